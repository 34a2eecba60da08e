#include "ATransport.h"

namespace ZData::Transport::Abstract {

ATransport::ATransport(QObject* parent)
    : QObject(parent)
{
}

ATransport::~ATransport() = default;

QString ATransport::stateTextOf(EState state, const QString& peer)
{
    switch (state) {
    case DISCONNECTED: return QStringLiteral("Disconnected");
    case CONNECTING: return QStringLiteral("Connecting...");
    case CONNECTED: return QStringLiteral("Connected to %1").arg(peer);
    case CONNECTION_ERROR: return QStringLiteral("Connection Error");
    }
    return QStringLiteral("Unknown");
}

} // namespace ZData::Transport::Abstract
