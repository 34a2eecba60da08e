#pragma once

#include <QString>

namespace ZChart {
namespace KHM {

class KHMDataMarkProcessor;
class ZKHMChartView;
class ZKHMMark;

// A mark's read-out, its delta read-out against the reference mark and its
// entry in the marks table, through the view's data-mark processor.
class AKHMMarkProcess {
public:
    explicit AKHMMarkProcess(ZKHMMark* target_mark);
    virtual ~AKHMMarkProcess();
    AKHMMarkProcess(const AKHMMarkProcess&) = delete;
    AKHMMarkProcess& operator=(const AKHMMarkProcess&) = delete;

    virtual void updateReferenceOffset() = 0;
    virtual QString readout() const = 0;
    virtual QString deltaReadout() const = 0;
    virtual QString tableLine() const = 0;

protected:
    ZKHMChartView* _chart_view = nullptr;
    ZKHMMark* _target_mark = nullptr;
    KHMDataMarkProcessor* _mark_processor = nullptr;
};

} // namespace KHM
} // namespace ZChart
