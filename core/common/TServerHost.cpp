#include "TServerHost.h"

namespace ZCore {

namespace {

QString& overriddenHost()
{
    static QString the_host;
    return the_host;
}

} // namespace

QString TServerHost::defaultHost()
{
#ifdef TESSALY_UPDATE_SERVER_HOST
    return QStringLiteral(TESSALY_UPDATE_SERVER_HOST);
#else
    // A reserved name: nothing leaves the machine until a deployment names
    // its server.
    return QStringLiteral("update.tessaly.example");
#endif
}

QString TServerHost::host()
{
    const QString& host = overriddenHost();
    return host.isEmpty() ? defaultHost() : host;
}

void TServerHost::setHost(const QString& host)
{
    overriddenHost() = host;
}

} // namespace ZCore
