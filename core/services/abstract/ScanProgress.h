#pragma once

#include <QtGlobal>

namespace ZData {
namespace Abstract {

// How far the sweep being received has come, in whole percent of its
// slices; the count starts over after the sweep's last slice.
class ScanProgress {
public:
    // One more slice stored of slices in a sweep; returns the percentage
    // to report.
    quint16 addSlice(quint16 slices);
    void reset() { _slices = 0; }

private:
    quint16 _slices = 0;
};

} // namespace Abstract
} // namespace ZData
