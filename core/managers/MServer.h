#pragma once

#include "core/common/IInitializable.h"
#include "core/common/TSingleton.h"

#include <QByteArray>
#include <QObject>
#include <QString>

namespace ZCore {
class TVersion;
}

namespace ZData {

namespace DM {
class CommandQueueElem;
}

// Client of the update server: the latest firmware version of a device, its
// firmware image, and the version a device reports.
class MServer : public QObject, public ZCore::TSingleton<MServer>, public ZCore::IInitializable {
    Q_OBJECT
    friend class ZCore::TSingleton<MServer>;

public:
    QString tag() const override;
    bool init() override;

    void requestActualVersion();
    void requestUpdate();
    void sendActualVersion(const ZCore::TVersion& version);

    // Code of the last handled reply (an EServerCommands value, -1 before any).
    int lastCommand() const;
    const QString& lastMessage() const;
    const QByteArray& updateFile() const;

signals:
    void signalSentRequest();
    void signalGotReply();
    void signalDisabledUpdate();

public slots:
    void slotPrepareProcessData(ZData::DM::CommandQueueElem* current_process);

private:
    MServer();
    ~MServer() override;

    int _last_command = -1;
    QString _last_message;
    QByteArray _update_file;
};

} // namespace ZData
