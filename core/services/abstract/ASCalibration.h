#pragma once

#include "core/services/abstract/AService.h"

#include <QObject>
#include <QString>

namespace ZData {
namespace Abstract {

// Calibration role of a device class.
class ASCalibration : public QObject, public ZCore::Abstract::AService {
    Q_OBJECT
public:
    ~ASCalibration() override;

signals:
    void signalStartedCalibration();
    void signalFinishedCalibration();
    // A standard's measurement ended without being stored (the sweep left
    // its grid, the link was lost); reason is for the user.
    void signalAbandonedCalibType(int calib_type, const QString& reason);

protected:
    explicit ASCalibration(QObject* parent = nullptr);
};

} // namespace Abstract
} // namespace ZData
