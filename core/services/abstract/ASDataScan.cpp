#include "ASDataScan.h"

namespace ZData {
namespace Abstract {

ASDataScan::ASDataScan(QObject* parent)
    : QObject(parent)
{
}

ASDataScan::~ASDataScan() {}

bool ASDataScan::isPaused() const
{
    return _is_paused;
}

void ASDataScan::setIsPaused(bool paused, bool notify)
{
    applyPaused(paused);
    if (notify)
        emit signalScanPause(_is_paused);
}

void ASDataScan::setUserPaused(bool paused)
{
    applyPaused(paused);
    emit signalUserScanPause(paused);
}

void ASDataScan::dropIterationCalls()
{
    emit signalDroppedIterationCalls();
}

void ASDataScan::applyPaused(bool paused)
{
    const bool was_paused = _is_paused;
    _is_paused = paused;
    if (was_paused == paused)
        return;
    if (paused)
        slotStop();
    else
        slotStart();
}

} // namespace Abstract
} // namespace ZData
