#pragma once

#include "core/common/IComponentSettings.h"
#include "core/services/WBQ/EWBQScanChannels.h"

#include <QColor>
#include <QObject>
#include <QVector>

namespace QtCharts {
class QLineSeries;
}

namespace ZChart {
namespace WBQ {

class WBQTraceDataCache;
class ZWBQChartView;

// The two line series (S11, S21) of one stored trace on a WBQ chart view;
// the series of the view's channel sits in the view's chart while it holds
// points. Its visibility per channel is kept in the trace's settings entry.
class WBQTraceSeriesStore : public QObject, public ZCore::IComponentSettings {
    Q_OBJECT
public:
    WBQTraceSeriesStore(ZWBQChartView* chart_view, WBQTraceDataCache* trace_cache);
    ~WBQTraceSeriesStore() override;

    // Null for a value that names no single channel (BOTH, unset).
    QtCharts::QLineSeries* series(ZData::WBQ::EWBQScanChannels channel) const;
    QColor seriesColor(ZData::WBQ::EWBQScanChannels channel) const;
    bool isSeriesVisible(ZData::WBQ::EWBQScanChannels channel) const;
    bool isSeriesEmpty(ZData::WBQ::EWBQScanChannels channel) const;
    void setSeriesColor(ZData::WBQ::EWBQScanChannels channel, const QColor& color);
    void setSeriesVisible(ZData::WBQ::EWBQScanChannels channel, bool visible);
    WBQTraceDataCache* traceCache() const { return _trace_cache; }

    // Both series leave whatever chart they are in.
    void detachSeries();
    // Converts the trace again for the view's chart type and channel.
    void refresh();

    void saveSettings(ZCore::ZSettings& settings) override;
    void restoreSettings(ZCore::ZSettings& settings) override;

signals:
    void signalChangedSeriesVisibility(ZData::WBQ::EWBQScanChannels target_scan_channel);
    void signalChangedSeriesColor(ZData::WBQ::EWBQScanChannels target_scan_channel);

private:
    ZWBQChartView* _chart_view = nullptr;
    WBQTraceDataCache* _trace_cache = nullptr;
    QVector<QtCharts::QLineSeries*> _series;
};

} // namespace WBQ
} // namespace ZChart
