/*
 * Picks the bandwidth index to send, putting 0 in place of one outside the device's list.
 */
#include "WBQScanBandwidth.h"

#include <QDebug>

namespace ZData {
namespace WBQ {
namespace DS {

WBQScanBandwidth::WBQScanBandwidth(const QString& tag)
    : _tag(tag)
{
}

quint8 WBQScanBandwidth::indexToSend(quint8 chosen, int listed)
{
    if (chosen < listed || chosen == 0) {
        _reported = -1;
        return chosen;
    }
    // One warning per bad index: with 5 listed, 7 warns and a repeated 7 is silent until another
    // bad index or a valid one comes between.
    if (_reported != chosen) {
        _reported = chosen;
        qWarning().noquote() << _tag
                             << QStringLiteral(">> bandwidth index %1 is outside the device's %2 bandwidths, 0 is sent")
                                    .arg(chosen)
                                    .arg(listed);
    }
    return 0;
}

} // namespace DS
} // namespace WBQ
} // namespace ZData
