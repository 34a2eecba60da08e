#pragma once

#include "core/common/ITaggable.h"
#include "core/services/WBQ/EWBQScanChannels.h"

#include <QHash>
#include <QObject>

namespace ZData {
namespace WBQ {
namespace DS {

// Counts the switched-on chart views per scan channel and derives the
// channels the data scan has to measure.
class WBQScanChannelCounter : public QObject, public ZCore::ITaggable {
    Q_OBJECT
public:
    explicit WBQScanChannelCounter(QObject* parent = nullptr);
    ~WBQScanChannelCounter() override;

    QString tag() const override;

    void incMaxUsers();
    // Stays at 0; returns the new value.
    quint16 decMaxUsers();

    // Channel 0 counts for S11; channels above 2 are ignored.
    void addUser(quint16 channel);
    void removeUser(quint16 channel);
    quint32 getTotalUsage() const;
    void checkUsage() const;
    void updateTargetChannel();

signals:
    void signalChangedTargetChannel(ZData::WBQ::EWBQScanChannels new_target_channel);

private:
    static quint16 channelKey(quint16 channel);

    quint16 _max_users = 0;
    QHash<quint16, quint16> _channel_users;
};

} // namespace DS
} // namespace WBQ
} // namespace ZData
