#pragma once

#include <QString>
#include <QtGlobal>

namespace ZData {
namespace Abstract {

// The bandwidth index a scan request carries. The chosen index comes from a
// profile or a calibration file; one the device does not list would have
// the instrument measure with a bandwidth it does not have.
class ScanBandwidth {
public:
    // Log lines go out under the caller's tag.
    explicit ScanBandwidth(const QString& tag);

    // The chosen index when the device lists it (or it is 0), else 0; a
    // refused index is said once until another one is refused.
    quint8 indexToSend(quint8 chosen, int listed);

private:
    const QString _tag;
    // The refused index last said; -1 when none.
    int _reported = -1;
};

} // namespace Abstract
} // namespace ZData
