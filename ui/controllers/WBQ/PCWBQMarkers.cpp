/*
 * Hands the form's WBQ marker widgets to the shared markers page and holds the one instantiation
 * of that page's template.
 */
#include "PCWBQMarkers.h"

#include "ui_MainWindow.h"

#include "charts/WBQ/EWBQChartTargetLabels.h"
#include "charts/WBQ/ZWBQChartView.h"
#include "charts/WBQ/ZWBQMark.h"
#include "charts/WBQ/ZWBQMarksStore.h"
#include "core/services/WBQ/SWBQDataScan.h"
#include "core/services/WBQ/SWBQTraces.h"
#include "core/services/WBQ/trm/WBQTraceData.h"
#include "core/services/WBQ/trm/WBQTracesStore.h"
#include "ui/components/ClampedLineEdit.h"

namespace Controller {
namespace WBQ {

PCWBQMarkers::PCWBQMarkers(QWidget* main_window, QWidget* target_page, const QString& page_header_tr_id)
    : TPgMarkers(main_window, target_page, page_header_tr_id)
{
    setTag(QStringLiteral("PCWBQMarkers"));
}

PCWBQMarkers::~PCWBQMarkers() = default;

Abstract::APgMarkers::PageWidgets PCWBQMarkers::pageWidgets() const
{
    if (!_ui)
        return {};
    // The widgets are matched by position, so their order must follow PageWidgets.
    return {_ui->le_wbq_add_mark_freq, _ui->b_wbq_add_mark_freq, _ui->comb_wbq_add_mark_series,
            _ui->cb_wbq_show_marks,    _ui->b_wbq_remove_marks,  _ui->gl_wbq_marks_list,
            _ui->l_wbq_add_mark_title, _ui->l_wbq_add_mark_units};
}

} // namespace WBQ

namespace Abstract {
// Counterpart of the extern declaration in the header: without it, the linker would find no code
// for the template's members. It needs the full chart, mark and trace classes included above.
template class TPgMarkers<Ui::Components::WBQ::WBQMarkToolbox, Ui::Components::WBQ::WBQMarkToolboxFamily>;
}
} // namespace Controller
