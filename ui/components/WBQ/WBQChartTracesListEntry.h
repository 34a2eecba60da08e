#pragma once

#include "charts/WBQ/WBQTraceSeriesStore.h"
#include "ui/components/TChartTracesListEntry.h"
#include "ui/components/WBQ/WBQTracesListEntry.h"

namespace ZChart {
namespace WBQ {
class ZWBQChartView;
}
}

namespace Ui {
namespace Components {
namespace WBQ {

// A WBQ trace has a series per scan channel: the row shows the one of the
// view's channel, and then whatever its store last announced for a channel.
struct WBQChartSeries {
    using View = ZChart::WBQ::ZWBQChartView;
    using Store = ZChart::WBQ::WBQTraceSeriesStore;

    static QColor color(const Store& store, const View& view);
    static bool isVisible(const Store& store, const View& view);
    static void setVisible(Store& store, const View& view, bool visible);
    template <class Row>
    static void connectStore(Store* store, Row* row)
    {
        using ZData::WBQ::EWBQScanChannels;
        QObject::connect(store, &Store::signalChangedSeriesColor, row,
                         [store, row](EWBQScanChannels channel) { row->showColor(store->seriesColor(channel)); });
        QObject::connect(store, &Store::signalChangedSeriesVisibility, row, [store, row](EWBQScanChannels channel) {
            row->showVisibility(store->isSeriesVisible(channel));
        });
    }
};

// One row of the WBQ charts page's trace list: the trace as drawn on one
// chart view.
class WBQChartTracesListEntry : public TChartTracesListEntry<WBQTracesListEntry, WBQChartSeries> {
    Q_OBJECT
public:
    explicit WBQChartTracesListEntry(int pool_index);
    ~WBQChartTracesListEntry() override;
};

} // namespace WBQ
} // namespace Components
} // namespace Ui
