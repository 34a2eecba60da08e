#pragma once

#include "core/common/TSingleton.h"
#include "core/services/abstract/ASCalibration.h"
#include "core/services/khm/ds/KHMScanPoint.h"

#include <QVector>

namespace ZData {
namespace KHM {

class SKHMDataScan;

// Calibration service of the KHM spectrum analyzer.
class SKHMCalibration : public ZData::Abstract::ASCalibration,
                        public ZCore::TSingleton<SKHMCalibration> {
    Q_OBJECT
    friend class ZCore::TSingleton<SKHMCalibration>;

public:
    ~SKHMCalibration() override;

    // The through reference: one level per point index of range FIRST.
    static constexpr int REFERENCE_POINTS = 1000;

    QString tag() const override;
    void linkServices() override;

    bool isCalibrated() const;
    // Subtracts the reference from the levels of points start .. start +
    // count - 1; never reads past the reference.
    void applyCalibration(QVector<DS::KHMScanPoint>& points, quint16 start_idx, quint16 count) const;

private:
    SKHMCalibration();

    SKHMDataScan* _khm_ds = nullptr;
};

} // namespace KHM
} // namespace ZData
