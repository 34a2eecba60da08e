#pragma once

#include "charts/KHM/EKHMChartType.h"
#include "core/common/IFactoryMethod.h"

#include <QHash>
#include <QString>
#include <functional>

namespace ZData {
namespace KHM {
class SKHMCalibration;
class SKHMDataScan;
}
}

namespace ZChart {
namespace KHM {

class ZKHMChartView;

// Ranges, label formats and titles of a KHM view's axes, by chart type and
// by the state of the tracking generator and of the through calibration.
class KHMChartAxesTransformer : public ZCore::IFactoryMethod {
public:
    explicit KHMChartAxesTransformer(ZKHMChartView* chart_view);
    ~KHMChartAxesTransformer() override;

    void create() override;
    void applyAxes();
    void applyTitles();

    // ---- the rules, without a chart ----
    // [start, stop + points × 1e-9] in MHz: the stored traces' x offset.
    static void frequencyAxisRange(double start_hz, double stop_hz, quint16 points, double& min, double& max);
    // The S21 limits only in S21 mode with a valid through calibration.
    static bool usesS21Limits(quint8 generator_mode, bool calibrated);
    static QString powerAxisTitle(quint8 generator_mode, bool calibrated);
    static QString frequencyAxisTitle();

private:
    void setupAxesSpectrum();
    void setTitlesSpectrum();
    quint8 generatorMode() const;
    bool isCalibrated() const;

    ZData::KHM::SKHMCalibration* _khm_calib = nullptr;
    ZData::KHM::SKHMDataScan* _khm_ds = nullptr;
    ZKHMChartView* _chart_view = nullptr;
    QHash<EKHMChartType, std::function<void()>> _axes;
    QHash<EKHMChartType, std::function<void()>> _titles;
};

} // namespace KHM
} // namespace ZChart
