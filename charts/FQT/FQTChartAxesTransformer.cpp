/*
 * Formats, ranges and titles the two axes of an FQT chart view. create() fetches the data scan;
 * before that, applyAxes() still sets the label formats but leaves the x range alone.
 * applyTitles() reads its texts from the translate registry on every call, so after a language
 * change it is enough to call it again.
 */
#include "FQTChartAxesTransformer.h"

#include "charts/abstract/AxisTickFit.h"
#include "charts/FQT/ZFQTChartView.h"
#include "core/common/ZAssert.h"
#include "core/managers/lm/TranslateRegistry.h"
#include "core/services/fqtest/FQTServices.h"
#include "core/services/fqtest/SFQTDataScan.h"
#include "core/services/fqtest/ds/FQTRangeSliced.h"

#include <QValueAxis>

namespace ZChart {
namespace FQT {

namespace {

using R = ZCore::LM::TranslateRegistry;

QString registryText(R::ETrEntry entry)
{
    return R::instance()->text(entry);
}

} // namespace

FQTChartAxesTransformer::FQTChartAxesTransformer(ZFQTChartView* chart_view)
    : _chart_view(chart_view)
{
    Z_ASSERT_PTR(_chart_view);
}

FQTChartAxesTransformer::~FQTChartAxesTransformer() {}

void FQTChartAxesTransformer::create()
{
    _fqt_ds = ZData::FQT::Services::dataScan();
    Z_ASSERT_PTR(_fqt_ds);
}

void FQTChartAxesTransformer::applyAxes()
{
    // The view can be asked while it has no axes; the call then does nothing and has to be
    // repeated once they exist.
    if (!_chart_view || !_chart_view->axisX() || !_chart_view->axisY())
        return;
    Abstract::AxisTickFit::askLabelFormat(_chart_view->axisX(), QStringLiteral("%.2f"));
    Abstract::AxisTickFit::askLabelFormat(_chart_view->axisY(), QStringLiteral("%.3f"));
    const ZData::FQT::DS::FQTRangeSliced* range = _fqt_ds ? _fqt_ds->getRangeSliced() : nullptr;
    // A floating division keeps the part below one megahertz: 1500500000 Hz becomes 1500.5.
    if (range)
        _chart_view->axisX()->setRange(range->getStart().hz() / 1000000.0, range->getStop().hz() / 1000000.0);
}

void FQTChartAxesTransformer::applyTitles()
{
    if (!_chart_view || !_chart_view->axisX() || !_chart_view->axisY())
        return;
    _chart_view->axisX()->setTitleText(
        QStringLiteral("%1 (%2)").arg(registryText(R::AXIS_TITLE_FREQUENCY), registryText(R::UNITS_MEGA_HERTZ)));
    _chart_view->axisY()->setTitleText(registryText(R::AXIS_TITLE_LEVEL));
}

} // namespace FQT
} // namespace ZChart
