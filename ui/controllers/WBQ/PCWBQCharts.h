#pragma once

#include "charts/WBQ/EWBQChartType.h"
#include "ui/controllers/abstract/TPgVnaCharts.h"

namespace ZChart {
namespace WBQ {
class ZWBQChartView;
}
} // namespace ZChart
namespace ZData {
namespace WBQ {
class SWBQDataScan;
class SWBQTraces;
namespace TrM {
class WBQTracesStore;
}
} // namespace WBQ
} // namespace ZData
namespace Ui {
namespace Components {
namespace WBQ {
class WBQChartTracesListEntry;
}
} // namespace Components
namespace WBQ {
namespace PgCharts_Page {
class WBQChartsBasePage;
}
} // namespace WBQ
} // namespace Ui

namespace Controller {
namespace WBQ {

// The WBQ charts page: the network analyzers' charts page with the scan
// channel of the selected view, whose chart types and listed traces follow
// it.
class PCWBQCharts : public Abstract::TPgVnaCharts<ZChart::WBQ::ZWBQChartView, ZChart::WBQ::EWBQChartType> {
    Q_OBJECT
public:
    PCWBQCharts(QWidget* main_window, QWidget* target_page, const QString& page_header_tr_id);
    ~PCWBQCharts() override;

    void initDependencies() override;
    void initPage() override;
    bool loadConnections() override;
    bool unloadConnections() override;
    bool loadUIConnections() override;
    bool unloadUIConnections() override;
    void loadResources() override;
    void unloadResources() override;

    // The settings page of a chart type; null while unloaded.
    Ui::WBQ::PgCharts_Page::WBQChartsBasePage* chartPage(ZChart::WBQ::EWBQChartType type) const;
    // The list's entries in list order.
    QList<Ui::Components::WBQ::WBQChartTracesListEntry*> traceEntries() const;

public slots:
    void slotUIChartScanChannelChanged(int target_idx);
    void slotTracesSavedMemoryFile();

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
    // The view's scan channel.
    void showViewControls() override;

private:

    ZData::WBQ::SWBQDataScan* _wbq_ds = nullptr;
    ZData::WBQ::SWBQTraces* _wbq_traces = nullptr;
    ZData::WBQ::TrM::WBQTracesStore* _traces_store = nullptr;
};

} // namespace WBQ
} // namespace Controller
