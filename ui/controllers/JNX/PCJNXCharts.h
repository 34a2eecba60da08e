#pragma once

#include "charts/JNX/EJNXChartType.h"
#include "ui/controllers/abstract/TPgVnaCharts.h"

namespace ZChart {
namespace JNX {
class ZJNXChartView;
}
} // namespace ZChart
namespace ZData {
namespace JNX {
class SJNXDataScan;
class SJNXTraces;
namespace TrM {
class JNXTracesStore;
}
} // namespace JNX
} // namespace ZData
namespace Ui {
namespace Components {
namespace JNX {
class JNXChartTracesListEntry;
}
} // namespace Components
namespace JNX {
namespace PgCharts_Page {
class JNXChartsBasePage;
}
} // namespace JNX
} // namespace Ui

namespace Controller {
namespace JNX {

// The JNX charts page: the network analyzers' charts page on the JNX views,
// one port, so no scan channel.
class PCJNXCharts : public Abstract::TPgVnaCharts<ZChart::JNX::ZJNXChartView, ZChart::JNX::EJNXChartType> {
    Q_OBJECT
public:
    PCJNXCharts(QWidget* main_window, QWidget* target_page, const QString& page_header_tr_id);
    ~PCJNXCharts() override;

    void initDependencies() override;
    void initPage() override;
    bool loadConnections() override;
    bool unloadConnections() override;
    bool loadUIConnections() override;
    bool unloadUIConnections() override;
    void loadResources() override;
    void unloadResources() override;

    // The settings page of a chart type; null while unloaded.
    Ui::JNX::PgCharts_Page::JNXChartsBasePage* chartPage(ZChart::JNX::EJNXChartType type) const;
    // The list's rows in list order.
    QList<Ui::Components::JNX::JNXChartTracesListEntry*> traceEntries() const;

protected:
    PageWidgets pageWidgets() const override;
    ZData::Abstract::ARangeSliced* scanRange() const override;
    ZChart::Abstract::AChartView* familyView(ZChart::Abstract::AChartView* view) const override;
    void connectChartView() override;
    void disconnectChartView() override;
    QVector<uint> chartTypes() const override;
    void createChartPages() override;
    void createTraceRows() override;
    int tracesCount() const override;
    bool isTraceListed(int trace_index) const override;
    void bindTraceRow(Ui::Components::ATracesListEntry* row, int trace_index) override;

private:

    ZData::JNX::SJNXDataScan* _jnx_ds = nullptr;
    ZData::JNX::SJNXTraces* _jnx_traces = nullptr;
    ZData::JNX::TrM::JNXTracesStore* _traces_store = nullptr;
};

} // namespace JNX
} // namespace Controller
