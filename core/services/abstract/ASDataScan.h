#pragma once

#include "core/services/abstract/AService.h"

#include <QObject>

namespace ZData {
namespace Abstract {

// Data-scan role of a device class. One paused flag serves both the system
// pause and the user pause; every scan starts paused.
class ASDataScan : public QObject, public ZCore::Abstract::AService {
    Q_OBJECT
public:
    ~ASDataScan() override;

    bool isPaused() const;
    // A change calls slotStop() or slotStart() (the flag already holds the
    // new value then); with notify set, signalScanPause is emitted even when
    // nothing changed.
    void setIsPaused(bool paused, bool notify);
    // As setIsPaused, but always emits signalUserScanPause.
    void setUserPaused(bool paused);
    // Changes that pages left waiting for the end of an iteration belong to
    // the link or the family they were made for: they never run after it
    // is gone (see Controller::DeferredIterationCall).
    void dropIterationCalls();

public slots:
    virtual void slotStart() = 0;
    virtual void slotStop() = 0;
    virtual void slotResetScan() = 0;

signals:
    void signalScanPause(bool is_paused);
    void signalUserScanPause(bool is_paused);
    void signalProcessedLastSlice();
    void signalPreparingNextIteration();
    void signalFinishedIteration();
    void signalDroppedIterationCalls();

protected:
    explicit ASDataScan(QObject* parent = nullptr);

private:
    // Stores the flag and runs the matching slot when it changed.
    void applyPaused(bool paused);

    bool _is_paused = true;
};

} // namespace Abstract
} // namespace ZData
