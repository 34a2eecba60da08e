/*
 * Answers a trace row's questions about colour and visibility from the trace's series store, using
 * the view's scan channel as the key. The view is only read; a visibility change goes to the
 * store.
 */
#include "WBQChartTracesListEntry.h"

#include "charts/WBQ/ZWBQChartView.h"

namespace Ui {
namespace Components {
namespace WBQ {

using ZData::WBQ::EWBQScanChannels;

namespace {
// The channel is read from the view on each call and never cached, so a later call follows a view
// whose channel has changed.
EWBQScanChannels viewChannel(const ZChart::WBQ::ZWBQChartView& view)
{
    return EWBQScanChannels(view.getScanChannel());
}
} // namespace

QColor WBQChartSeries::color(const Store& store, const View& view)
{
    return store.seriesColor(viewChannel(view));
}

bool WBQChartSeries::isVisible(const Store& store, const View& view)
{
    return store.isSeriesVisible(viewChannel(view));
}

void WBQChartSeries::setVisible(Store& store, const View& view, bool visible)
{
    store.setSeriesVisible(viewChannel(view), visible);
}

WBQChartTracesListEntry::WBQChartTracesListEntry(int pool_index)
    : TChartTracesListEntry(pool_index, QStringLiteral("WBQChartTracesListEntry"))
{
}

WBQChartTracesListEntry::~WBQChartTracesListEntry() = default;

} // namespace WBQ
} // namespace Components
} // namespace Ui
