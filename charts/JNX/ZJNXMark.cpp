/*
 * Binds the shared chart mark to the JNX view. The mark types on offer and whether the mark is on
 * a DTF chart are read from the view's current chart type at each call, and the view's signal
 * tells the mark when that type changes.
 */
#include "ZJNXMark.h"

#include "charts/JNX/AJNXMarkMove.h"
#include "charts/JNX/AJNXMarkProcess.h"
#include "charts/JNX/AJNXMarkSource.h"
#include "charts/JNX/ZJNXChartConfig.h"
#include "charts/JNX/ZJNXChartView.h"
#include "charts/JNX/ZJNXMarksStore.h"
#include "charts/JNX/config/JNXConfigDTF.h"
#include "charts/JNX/mark_move/SJNXMarkMoveDTF.h"
#include "charts/JNX/mark_move/SJNXMarkMoveFreq.h"
#include "charts/JNX/mark_process/SJNXMarkProcessDTF.h"
#include "charts/JNX/mark_process/SJNXMarkProcessFreq.h"
#include "charts/JNX/mark_source/SJNXMarkSourceScan.h"
#include "charts/JNX/mark_source/SJNXMarkSourceTrace.h"
#include "charts/JNX/ntf/MarkChainMove.h"
#include "charts/JNX/ntf/MarkSyncPosRequest.h"

namespace ZChart {
namespace JNX {

bool JNXMarkFamily::isDTF(const ZJNXChartView& view)
{
    return view.getChartType() == EJNXChartType::DTF;
}

QVector<EJNXMarkType> JNXMarkFamily::markTypes(const ZJNXChartView& view)
{
    return ZJNXChartConfig::getMarkTypes(view.getChartType());
}

ZJNXMark::ZJNXMark(ZJNXChartView* chart_view)
    : TChartMark(chart_view)
{
    init();
    // Connecting needs a view to listen to, and it follows init() so that the slot cannot run on a
    // mark that is not yet set up.
    if (chart_view) {
        connect(chart_view, &ZJNXChartView::signalChangedChartType, this, &ZJNXMark::slotChangedChartType);
    }
}

ZJNXMark::~ZJNXMark() = default;

} // namespace JNX

namespace Abstract {
// Needs the complete move, process, source and notification classes, which is why their headers
// are included above.
template class TChartMark<JNX::ZJNXMark, JNX::JNXMarkFamily>;
}
} // namespace ZChart
