/*
 * Supplies the JNX widgets to the markers page and compiles the page template for the JNX mark
 * toolbox. The page's behaviour comes from TPgMarkers, whose member bodies are built here and need
 * the full chart, mark and trace classes included above the code.
 */
#include "PCJNXMarkers.h"

#include "ui_MainWindow.h"

#include "charts/JNX/EJNXChartTargetLabels.h"
#include "charts/JNX/ZJNXChartView.h"
#include "charts/JNX/ZJNXMark.h"
#include "charts/JNX/ZJNXMarksStore.h"
#include "core/services/JNX/SJNXDataScan.h"
#include "core/services/JNX/SJNXTraces.h"
#include "core/services/JNX/trm/JNXTraceData.h"
#include "core/services/JNX/trm/JNXTracesStore.h"
#include "ui/components/ClampedLineEdit.h"

namespace Controller {
namespace JNX {

PCJNXMarkers::PCJNXMarkers(QWidget* main_window, QWidget* target_page, const QString& page_header_tr_id)
    : TPgMarkers(main_window, target_page, page_header_tr_id)
{
    setTag(QStringLiteral("PCJNXMarkers"));
}

PCJNXMarkers::~PCJNXMarkers() = default;

Abstract::APgMarkers::PageWidgets PCJNXMarkers::pageWidgets() const
{
    if (!_ui)
        return {};
    // Filled by position, so the order must match PageWidgets.
    return {_ui->le_jnx_add_mark_freq, _ui->b_jnx_add_mark_freq, _ui->comb_jnx_add_mark_series,
            _ui->cb_jnx_show_marks,    _ui->b_jnx_remove_marks,  _ui->gl_jnx_marks_list,
            _ui->l_jnx_add_mark_title, _ui->l_jnx_add_mark_units};
}

} // namespace JNX

namespace Abstract {
// Pairs with the extern declaration in the header, which stops other sources from building the
// template; without this line its members could be missing at link time. It must stand in the
// template's own namespace.
template class TPgMarkers<Ui::Components::JNX::JNXMarkToolbox, Ui::Components::JNX::JNXMarkToolboxFamily>;
}
} // namespace Controller
