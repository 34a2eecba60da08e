#include "ZJNXChartView.h"

#include "charts/JNX/ZJNXChartConfig.h"

namespace ZChart {
namespace JNX {

ZJNXChartView::ZJNXChartView(QWidget* parent)
    : AChartView(parent)
{
}

ZJNXChartView::~ZJNXChartView() = default;

QString ZJNXChartView::tag() const
{
    return QStringLiteral("ZJNXChartView [ %1 ]").arg(cornerText());
}

QString ZJNXChartView::cornerText() const
{
    return cornerTextOf(_chart_arrange);
}

void ZJNXChartView::linkServices() {}
void ZJNXChartView::loadResources() {}
void ZJNXChartView::unloadResources() {}
bool ZJNXChartView::loadConnections() { return true; }
bool ZJNXChartView::unloadConnections() { return true; }
bool ZJNXChartView::switchOn() { return ASwitchable::switchOn(); }
bool ZJNXChartView::switchOff() { return ASwitchable::switchOff(); }
bool ZJNXChartView::loadActiveConnections() { return true; }
bool ZJNXChartView::unloadActiveConnections() { return true; }
void ZJNXChartView::initViewPolicies() { AChartView::initViewPolicies(); }
void ZJNXChartView::initComponents() { AChartView::initComponents(); }
void ZJNXChartView::destroyComponents() { AChartView::destroyComponents(); }
void ZJNXChartView::setupChart() {}
void ZJNXChartView::releaseChart() {}
void ZJNXChartView::setChartArrange(int chart_arrange) { _chart_arrange = chart_arrange; }
void ZJNXChartView::generateDefaultSettings() {}
void ZJNXChartView::saveSettings() {}
void ZJNXChartView::restoreSettings() {}
EJNXChartType ZJNXChartView::getChartType() const
{
    return _chart_config ? _chart_config->getChartType() : EJNXChartType::NONE;
}
void ZJNXChartView::setChartType(EJNXChartType) {}
void ZJNXChartView::setXAltTicksUsed(bool) {}
void ZJNXChartView::setYAltTicksUsed(bool) {}
bool ZJNXChartView::isXAltTicksUsed() const { return false; }
bool ZJNXChartView::isYAltTicksUsed() const { return false; }
double ZJNXChartView::circularZoomFactor() const { return 1.0; }
void ZJNXChartView::setCircularZoom(double) {}
EJNXChartTargetUnits ZJNXChartView::getTargetUnits() const { return EJNXChartTargetUnits::FREQUENCY; }
void ZJNXChartView::getVisibleXRange(double& min, double& max) const { min = max = 0.0; }
const QVector<QVector<int>>& ZJNXChartView::peakIndicesList() const
{
    static const QVector<QVector<int>> none;
    return none;
}
const QVector<QPair<int, int>>& ZJNXChartView::minMaxIndicesList() const
{
    static const QVector<QPair<int, int>> none;
    return none;
}
QtCharts::QLineSeries* ZJNXChartView::seriesAt(quint16) const { return nullptr; }
bool ZJNXChartView::isSeriesIndexValid(quint16 series_idx) const { return series_idx == 0; }
QPointF ZJNXChartView::chartPointAt(quint16, int) const { return {}; }
double ZJNXChartView::pointFrequencyMHz(quint16, int) const { return 0.0; }
double ZJNXChartView::nearestPointValue(quint16, const QPointF&) const { return 0.0; }
JNXTraceSeriesStore* ZJNXChartView::traceSeriesStore(int) const { return nullptr; }
int ZJNXChartView::traceSeriesCount() const { return 0; }
void ZJNXChartView::setTracesVisible(bool) {}
void ZJNXChartView::recolorTraceSeries() {}
void ZJNXChartView::refreshTraceSeries() {}
void ZJNXChartView::clearTraceSeries() {}
bool ZJNXChartView::isRedrawPending() const { return false; }
void ZJNXChartView::applyAxes(bool) {}
void ZJNXChartView::redrawLiveSeries() {}
void ZJNXChartView::updateSeriesExtrema(quint16) {}
void ZJNXChartView::updateTitle() {}
void ZJNXChartView::updateChartLayout() {}
void ZJNXChartView::updateBackgroundImage() {}
void ZJNXChartView::updateLimitLine() {}
void ZJNXChartView::slotThemeChanged(int theme_index) { AChartView::slotThemeChanged(theme_index); }
void ZJNXChartView::slotLangLoaded() {}
void ZJNXChartView::slotRangeChanged() {}
void ZJNXChartView::slotGotScanChannelData() {}
void ZJNXChartView::slotConfigChanged() {}
void ZJNXChartView::slotPlotAreaChanged() {}
void ZJNXChartView::slotTracesRestoringSettings() {}
void ZJNXChartView::slotLoadedTrace(int) {}
void ZJNXChartView::slotRemovingTrace(int) {}
void ZJNXChartView::slotClearedTraces() {}
void ZJNXChartView::resizeEvent(QResizeEvent* event) { AChartView::resizeEvent(event); }
void ZJNXChartView::mouseDoubleClickEvent(QMouseEvent* event) { AChartView::mouseDoubleClickEvent(event); }
void ZJNXChartView::mousePressEvent(QMouseEvent* event) { AChartView::mousePressEvent(event); }

} // namespace JNX
} // namespace ZChart
