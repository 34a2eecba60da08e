#pragma once

#include "core/services/abstract/AService.h"

#include <QObject>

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

protected:
    explicit ASCalibration(QObject* parent = nullptr);
};

} // namespace Abstract
} // namespace ZData
