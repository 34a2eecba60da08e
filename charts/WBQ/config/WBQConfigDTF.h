#pragma once

#include "WBQConfigBase.h"
#include "charts/WBQ/EWBQDTFDomain.h"
#include "core/common/IComponentSettings.h"

namespace ZData {
namespace Abstract {
class ARangeSliced;
}
namespace WBQ {
class SWBQDataScan;
}
}

namespace ZChart {
namespace WBQ {
namespace Config {

// The distance-to-fault window: the time range the sweep allows, the
// visible window in it and the domain it is shown in. The window is held in
// ns; getters and the ...InDomainUnits setters convert to and from the
// domain (ns, or metres at the velocity factor).
class WBQConfigDTF : public WBQConfigBase, public ZCore::IComponentSettings {
public:
    static constexpr double SPEED_OF_LIGHT = 299792458.0;
    static constexpr double RESTORED_VELOCITY_FACTOR = 0.66;
    // What the DTF page offers; the distances are scaled by the factor.
    static constexpr double MIN_VELOCITY_FACTOR = 0.1;
    static constexpr double MAX_VELOCITY_FACTOR = 1.0;

    // The window over the WBQ data scan's sweep.
    explicit WBQConfigDTF(const QString& name);
    ~WBQConfigDTF() override;

    double getStart() const { return toDomainUnits(_start); }
    double getStop() const { return toDomainUnits(_stop); }
    double getCenter() const { return toDomainUnits(_center); }
    double getWidth() const { return toDomainUnits(_width); }
    // The time range T.
    double getMaxRange() const { return toDomainUnits(timeRangeNs()); }
    void getFullLimits(double& low, double& high) const;
    void getStartLimits(double& low, double& high) const;
    void getWidthLimits(double& low, double& high) const;
    void getCenterLimits(double& low, double& high) const;

    EWBQDTFDomain getDomain() const { return _domain; }
    void setDomain(EWBQDTFDomain domain) { _domain = domain; }
    double getVelocityFactor() const { return _velocity_factor; }
    void setVelocityFactor(double factor) { _velocity_factor = factor; }

    void setStart(double ns);
    void setStop(double ns);
    void setWidth(double ns);
    void setStartInDomainUnits(double value);
    void setStopInDomainUnits(double value);
    void setWidthInDomainUnits(double value);
    void setCenterInDomainUnits(double value);

    // T and the minimum window from the data scan's sweep range.
    void updateFromScanRange();
    // The same from the given sweep (points over span_hz); nothing unless
    // the span is above 0.
    void updateFromRange(quint32 points, double span_hz);
    // updateFromScanRange, then the window opens to [0, T].
    void resetToScanRange();
    // Whether the window was ever opened over a sweep: a window never fitted
    // to a range nor restored onto one is empty.
    bool hasWindow() const { return _time_range > 0.0 && _stop > _start; }

    // One-way time range of a sweep, (points - 1) / (2 span), in seconds
    // rounded down to 0.01 ns; 0 for a span that is not above 0 or fewer
    // than two points.
    static double timeRangeOf(quint32 points, double span_hz);
    // The same for a sweep whose range counts steps of the span.
    static double timeRangeOfSteps(double steps, double span_hz);
    // The time range of a sweep by this window's family rule, in seconds.
    double sweepTimeRange(quint32 points, double span_hz) const;
    // ns to the domain's units and back.
    double toDomainUnits(double ns) const;
    double fromDomainUnits(double value) const;

    void saveSettings(ZCore::ZSettings& settings) override;
    void restoreSettings(ZCore::ZSettings& settings) override;

protected:
    // A window over another family's sweep; uncounted_points is how many of
    // a sweep's points are not a step of its time range (1 counts the steps
    // between the points, 0 every point).
    WBQConfigDTF(const QString& name, quint32 uncounted_points);

    // The sweep the window follows; null when there is none.
    virtual const ZData::Abstract::ARangeSliced* scanRange() const;

private:
    double timeRangeNs() const { return _time_range * 1e9; }
    double minWindowNs() const { return _min_window * 1e9; }
    // The stored factor taken into what the page offers, with one warning;
    // one that is no number gives the restore's default.
    double restoredVelocityFactor(double stored) const;
    // A factor that is not a positive number converts as 1, so no
    // conversion divides by zero.
    double usableVelocityFactor() const;

    ZData::WBQ::SWBQDataScan* _wbq_ds = nullptr;
    quint32 _uncounted_points = 1;
    double _min_window = 0.0; // s
    double _time_range = 0.0; // s
    EWBQDTFDomain _domain = EWBQDTFDomain::TIME;
    double _start = 0.0;  // ns
    double _stop = 0.0;   // ns
    double _center = 0.0; // ns
    double _width = 250.0; // ns
    double _velocity_factor = 1.0;
};

} // namespace Config
} // namespace WBQ
} // namespace ZChart
