#pragma once

#include "charts/abstract/AChartView.h"
#include "core/common/ISettingsRestorable.h"
#include "core/services/fqtest/EFQTScanChannels.h"

#include <QColor>
#include <QMetaObject>
#include <QPointF>
#include <QVector>
#include <array>

namespace QtCharts {
class QChart;
class QLineSeries;
class QValueAxis;
}

namespace ZCore {
class ZSettings;
}

namespace ZData {
namespace FQT {
class SFQTDataScan;
}
}

namespace ZChart {
namespace FQT {

class FQTChartAxesTransformer;

// One level channel of the FQT data scan over frequency, with an upper and
// a lower limit curve that the user draws by clicking into the chart while
// drawing is on. The curves are kept in the profile; nothing compares the
// live line with them.
class ZFQTChartView : public ZChart::Abstract::AChartView, public ZCore::ISettingsRestorable {
    Q_OBJECT
public:
    enum ECurve { UPPER_CURVE = 0, LOWER_CURVE = 1 };

    explicit ZFQTChartView(QWidget* parent = nullptr);
    ~ZFQTChartView() override;

    QString tag() const override { return viewTag("ZFQTChartView"); }

    void initViewPolicies() override;
    void initComponents() override;
    void setupChart() override;
    void releaseChart() override;
    void setChartArrange(int chart_arrange) override;
    int getChartArrange() const override { return _chart_arrange; }

    void linkServices() override;
    bool loadConnections() override;
    bool unloadConnections() override;
    void loadResources() override;
    void unloadResources() override;
    bool loadActiveConnections() override;
    bool unloadActiveConnections() override;

    void generateDefaultSettings() override;
    void saveSettings() override;
    void restoreSettings() override;

    ZData::FQT::EFQTScanChannels getScanChannel() const { return _scan_channel; }
    QtCharts::QLineSeries* liveSeries() const { return _live_series; }
    QtCharts::QValueAxis* axisX() const { return _axis_x; }
    QtCharts::QValueAxis* axisY() const { return _axis_y; }
    // The curve's series; null while the slot holds none.
    QtCharts::QLineSeries* curveSeries(ECurve curve) const { return _curves[size_t(curve)]; }
    bool isDrawingUpperCurve() const { return _drawing_upper; }
    bool isDrawingLowerCurve() const { return _drawing_lower; }

    // Drawing a curve empties it first; at most one curve is drawn at a time.
    void startDrawingUpperCurve();
    void startDrawingLowerCurve();
    void endDrawingCurve();

    // The chart point of a level: x the frequency in whole MHz, y log10 of
    // the level held to [y_min, y_max]; a level of 0 or below gives y_min.
    static QPointF chartPoint(quint64 frequency_hz, float level, double y_min, double y_max);
    // The palette all FQT views share: live line, upper and lower curve, ...
    static const QVector<QColor>& palette();

public slots:
    void slotLangLoaded();
    void slotRangeUpdated();
    void slotGotScanChannelData();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyAxesAndTitles();
    void updateChartTitle();
    void setCurve(ECurve curve, const QVector<QPointF>& points);
    void removeCurve(ECurve curve);
    void writeCurve(ZCore::ZSettings& settings, const QString& key, const QVector<QPointF>& points) const;
    static QVector<QPointF> readCurve(ZCore::ZSettings& settings, const QString& key);
    void restoreFrom(ZCore::ZSettings& settings);

    int _chart_arrange = 0;
    ZData::FQT::SFQTDataScan* _fqt_ds = nullptr;
    // 65535 until the first restore, which thus always counts as a change.
    ZData::FQT::EFQTScanChannels _scan_channel = ZData::FQT::EFQTScanChannels(65535);
    FQTChartAxesTransformer* _axes_transformer = nullptr;
    QtCharts::QChart* _chart = nullptr;
    QtCharts::QLineSeries* _live_series = nullptr;
    QtCharts::QValueAxis* _axis_x = nullptr;
    QtCharts::QValueAxis* _axis_y = nullptr;
    std::array<QtCharts::QLineSeries*, 2> _curves{{nullptr, nullptr}};
    bool _drawing_upper = false;
    bool _drawing_lower = false;
    QVector<QMetaObject::Connection> _connections;
    QVector<QMetaObject::Connection> _active_connections;
    // Follows the range also while switched off.
    QMetaObject::Connection _range_connection;
    // Reused for every redraw.
    QVector<QPointF> _points;
};

} // namespace FQT
} // namespace ZChart
