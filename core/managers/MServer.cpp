#include "MServer.h"

#include "core/common/TVersion.h"
#include "core/managers/dm/CommandQueueElem.h"

#include <QDebug>

namespace ZData {

MServer::MServer() {}

MServer::~MServer() {}

QString MServer::tag() const
{
    static const QString the_tag = QStringLiteral("MServer");
    return the_tag;
}

bool MServer::init()
{
    qDebug().noquote() << tag() << " >> ZData::MServer::init..";
    return true;
}

// The requests are not posted yet: the device manager gets no reply.
void MServer::requestActualVersion() {}

void MServer::requestUpdate() {}

void MServer::sendActualVersion(const ZCore::TVersion&) {}

int MServer::lastCommand() const
{
    return _last_command;
}

const QString& MServer::lastMessage() const
{
    return _last_message;
}

const QByteArray& MServer::updateFile() const
{
    return _update_file;
}

void MServer::slotPrepareProcessData(DM::CommandQueueElem*) {}

} // namespace ZData
