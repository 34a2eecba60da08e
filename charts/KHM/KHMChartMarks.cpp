#include "KHMChartMarks.h"

namespace ZChart {
namespace KHM {

// The view's side of the marks; the store and the table fill these in.
KHMChartMarks::KHMChartMarks(ZKHMChartView* chart_view)
    : _chart_view(chart_view)
{
}

KHMChartMarks::~KHMChartMarks()
{
    destroy();
}

void KHMChartMarks::create() {}

void KHMChartMarks::destroy()
{
    _store = nullptr;
    _table = nullptr;
}

QWidget* KHMChartMarks::tableWidget() const
{
    return nullptr;
}

void KHMChartMarks::switchOn() {}
void KHMChartMarks::switchOff() {}
void KHMChartMarks::updateGeometry() {}
void KHMChartMarks::updateAutoMarks() {}
void KHMChartMarks::updateText() {}
void KHMChartMarks::updateMarksOnRangeChange() {}
void KHMChartMarks::applyTheme(int) {}
void KHMChartMarks::generateDefaultSettings(ZCore::ZSettings&) {}
void KHMChartMarks::saveSettings(ZCore::ZSettings&) {}
void KHMChartMarks::restoreTableSettings(ZCore::ZSettings&) {}
void KHMChartMarks::restoreStoreSettings(ZCore::ZSettings&) {}

bool KHMChartMarks::selectMarkAt(QGraphicsItem*)
{
    return false;
}

void KHMChartMarks::createMark(double) {}

} // namespace KHM
} // namespace ZChart
