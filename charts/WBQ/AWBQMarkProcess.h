#pragma once

#include <QString>

namespace ZChart {
namespace WBQ {

class WBQDataMarkProcessor;
class ZWBQChartView;
class ZWBQMark;

namespace MarkProcess {
// The read-out of a mark without data.
QString noValueText();
}

// A mark's read-out, its delta read-out against the reference mark and its
// lines in the marks table, through the view's data-mark processor.
class AWBQMarkProcess {
public:
    explicit AWBQMarkProcess(ZWBQMark* target_mark);
    virtual ~AWBQMarkProcess();
    AWBQMarkProcess(const AWBQMarkProcess&) = delete;
    AWBQMarkProcess& operator=(const AWBQMarkProcess&) = delete;

    virtual void updateReferenceOffset() = 0;
    virtual QString readout() const = 0;
    virtual QString deltaReadout() const = 0;
    virtual QString tableLine() const = 0;

protected:
    ZWBQChartView* _chart_view = nullptr;
    ZWBQMark* _target_mark = nullptr;
    WBQDataMarkProcessor* _mark_processor = nullptr;
};

} // namespace WBQ
} // namespace ZChart
