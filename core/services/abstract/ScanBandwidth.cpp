/*
 * Checks a chosen bandwidth index against the number the device lists: with 4 listed, 0 to 3 pass
 * and 4 becomes 0.
 */
#include "ScanBandwidth.h"

#include <QDebug>

namespace ZData {
namespace Abstract {

ScanBandwidth::ScanBandwidth(const QString& tag)
    : _tag(tag)
{
}

quint8 ScanBandwidth::indexToSend(quint8 chosen, int listed)
{
    // Index 0 passes even when nothing is listed, being the fallback itself.
    if (chosen < listed || chosen == 0) {
        _reported = -1;
        return chosen;
    }
    if (_reported != chosen) {
        _reported = chosen;
        qWarning().noquote() << _tag
                             << QStringLiteral(">> bandwidth index %1 is outside the device's %2 bandwidths, 0 is sent")
                                    .arg(chosen)
                                    .arg(listed);
    }
    return 0;
}

} // namespace Abstract
} // namespace ZData
