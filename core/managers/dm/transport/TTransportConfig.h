#pragma once

#include <QString>
#include <QVariantMap>
#include <QtGlobal>

namespace ZData::Transport {

// What a transport needs to reach its peer.
struct TTransportConfig {
    quint8 type = 0;    // kind of link, set by the owner; transports do not read it
    QString name;       // the peer's address
    QVariantMap params; // transport-specific settings by key
};

} // namespace ZData::Transport
