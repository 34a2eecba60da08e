/*
 * Sets the value axes of a chart view to the fixed ranges, label formats and titles of its current
 * chart type. create() fills two tables with one action per type, and applyAxes() and
 * applyTitles() run the action that matches the view's type. Until create() has run the tables are
 * empty and applying does nothing. The static lookups hold the actual values and can be used
 * without a view.
 */
#include "MYBChartAxesTransformer.h"

#include "charts/abstract/AxisTickFit.h"
#include "charts/MYB/ZMYBChartView.h"
#include "core/common/ZAssert.h"
#include "core/managers/lm/TranslateRegistry.h"

#include <QValueAxis>

namespace ZChart {
namespace MYB {

namespace {

using R = ZCore::LM::TranslateRegistry;
using E = EMYBChartType;

QString titled(R::ETrEntry title, R::ETrEntry unit)
{
    // The translation is fetched here, so titles already on the axes keep their old language until
    // applyTitles() runs again.
    return QStringLiteral("%1 (%2)").arg(R::instance()->text(title), R::instance()->text(unit));
}

// Holds registry entries rather than texts, which leaves the translation to titled().
struct TTitles {
    R::ETrEntry x_title;
    R::ETrEntry x_unit;
    R::ETrEntry y_title;
    R::ETrEntry y_unit;
};

bool titleEntries(E chart_type, TTitles& out)
{
    switch (chart_type) {
    case E::SPECTRUM:
        out = {R::AXIS_TITLE_HEIGHT, R::UNITS_METER, R::AXIS_TITLE_LEVEL, R::UNITS_DECIBEL};
        return true;
    case E::OSCILL:
        out = {R::AXIS_TITLE_TIME, R::UNITS_SECOND, R::AXIS_TITLE_VOLTAGE, R::UNITS_MILLI_VOLT};
        return true;
    case E::ALTIMETER:
        out = {R::AXIS_TITLE_HEIGHT, R::UNITS_METER, R::AXIS_TITLE_TIME, R::UNITS_SECOND};
        return true;
    case E::PRESSURE:
        out = {R::AXIS_TITLE_TIME, R::UNITS_SECOND, R::AXIS_TITLE_PRESSURE, R::UNITS_MILLI_PASCAL};
        return true;
    case E::TEMPERATURE:
        out = {R::AXIS_TITLE_TIME, R::UNITS_SECOND, R::AXIS_TITLE_TEMPERATURE, R::UNITS_CELCIUS};
        return true;
    case E::CALIB:
        out = {R::AXIS_TITLE_TIME, R::UNITS_SECOND, R::AXIS_TITLE_VOLTAGE, R::UNITS_MILLI_VOLT};
        return true;
    case E::END:
        break;
    }
    // Reached for END and for numbers outside the enum; out is then left unwritten and must not be
    // read.
    return false;
}

} // namespace

MYBChartAxesTransformer::MYBChartAxesTransformer(ZMYBChartView* chart_view)
    : _chart_view(chart_view)
{
    Z_ASSERT_PTR(_chart_view);
}

MYBChartAxesTransformer::~MYBChartAxesTransformer() {}

bool MYBChartAxesTransformer::axesOf(EMYBChartType chart_type, TAxes& axes)
{
    switch (chart_type) {
    case E::SPECTRUM:
        axes = {0, 1600, "%i", -140, 0, "%i"};
        return true;
    case E::OSCILL:
        // The y range is only 0.005 wide, so its labels need three decimals; with two,
        // neighbouring values would look alike.
        axes = {0, 4500, "%i", -0.025, -0.02, "%.3f"};
        return true;
    case E::PRESSURE:
    case E::TEMPERATURE:
        axes = {0, 60, "%i", 40, 100, "%i"};
        return true;
    case E::CALIB:
        axes = {0, 4500, "%i", 0, 5, "%.2f"};
        return true;
    // ALTIMETER ends here along with END and unknown values. The result is false and axes stays
    // unwritten.
    default:
        break;
    }
    return false;
}

bool MYBChartAxesTransformer::titlesOf(EMYBChartType chart_type, QString& x_title, QString& y_title)
{
    TTitles entries;
    if (!titleEntries(chart_type, entries))
        return false;
    x_title = titled(entries.x_title, entries.x_unit);
    y_title = titled(entries.y_title, entries.y_unit);
    return true;
}

void MYBChartAxesTransformer::create()
{
    // Emptying both tables first lets create() be called again without keeping old actions.
    _axes.clear();
    _titles.clear();
    // END is the exclusive bound, so i runs from 0 (SPECTRUM) to 5 (CALIB). The types must stay
    // numbered without gaps for this loop to cover them.
    for (int i = 0; i < int(E::END); ++i) {
        const E chart_type = E(i);
        _axes.insert(chart_type, [this, chart_type] {
            TAxes axes;
            QtCharts::QValueAxis* x = _chart_view->axisX();
            QtCharts::QValueAxis* y = _chart_view->axisY();
            // The axes are fetched when the action runs, not when it is stored. ALTIMETER has an
            // action too, but axesOf() returns false for it and both axes keep their range and
            // format.
            if (!x || !y || !axesOf(chart_type, axes))
                return;
            x->setRange(axes.x_min, axes.x_max);
            Abstract::AxisTickFit::askLabelFormat(x, QLatin1String(axes.x_format));
            y->setRange(axes.y_min, axes.y_max);
            Abstract::AxisTickFit::askLabelFormat(y, QLatin1String(axes.y_format));
        });
        _titles.insert(chart_type, [this, chart_type] {
            QString x_title, y_title;
            QtCharts::QValueAxis* x = _chart_view->axisX();
            QtCharts::QValueAxis* y = _chart_view->axisY();
            if (!x || !y || !titlesOf(chart_type, x_title, y_title))
                return;
            x->setTitleText(x_title);
            y->setTitleText(y_title);
        });
    }
}

void MYBChartAxesTransformer::applyAxes()
{
    if (!_chart_view)
        return;
    // A type outside the enum, such as the 0xFFFF a config starts with, has no entry, so the axes
    // stay as they are.
    const auto entry = _axes.constFind(_chart_view->getChartType());
    if (entry != _axes.constEnd())
        (*entry)();
}

void MYBChartAxesTransformer::applyTitles()
{
    if (!_chart_view)
        return;
    const auto entry = _titles.constFind(_chart_view->getChartType());
    if (entry != _titles.constEnd())
        (*entry)();
}

} // namespace MYB
} // namespace ZChart
