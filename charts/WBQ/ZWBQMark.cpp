/*
 * Binds the shared mark template to the WBQ classes. The family functions answer the template's
 * questions about the view's chart type, and the constructor ties the mark to its view's signals.
 * TChartMark is instantiated here, where the includes complete the types that the header only
 * forward declares.
 */
#include "ZWBQMark.h"

#include "charts/WBQ/AWBQMarkMove.h"
#include "charts/WBQ/AWBQMarkProcess.h"
#include "charts/WBQ/AWBQMarkSource.h"
#include "charts/WBQ/ZWBQChartConfig.h"
#include "charts/WBQ/ZWBQChartView.h"
#include "charts/WBQ/ZWBQMarksStore.h"
#include "charts/WBQ/config/WBQConfigDTF.h"
#include "charts/WBQ/mark_move/SWBQMarkMoveDTF.h"
#include "charts/WBQ/mark_move/SWBQMarkMoveFreq.h"
#include "charts/WBQ/mark_process/SWBQMarkProcessDTF.h"
#include "charts/WBQ/mark_process/SWBQMarkProcessFreq.h"
#include "charts/WBQ/mark_source/SWBQMarkSourceScan.h"
#include "charts/WBQ/mark_source/SWBQMarkSourceTrace.h"
#include "charts/WBQ/ntf/MarkChainMove.h"
#include "charts/WBQ/ntf/MarkSyncPosRequest.h"

namespace ZChart {
namespace WBQ {

bool WBQMarkFamily::isDTF(const ZWBQChartView& view)
{
    return view.getChartType() == EWBQChartType::DTF;
}

QVector<EWBQMarkType> WBQMarkFamily::markTypes(const ZWBQChartView& view)
{
    return ZWBQChartConfig::markTypesForChartType(view.getChartType());
}

ZWBQMark::ZWBQMark(ZWBQChartView* chart_view)
    : TChartMark(chart_view)
{
    init();
    if (chart_view) {
        // Both signals end in onChartTypeChanged(), so a new scan channel is handled just like a
        // new chart type. Without a view there is nothing to follow.
        connect(chart_view, &ZWBQChartView::signalChangedScanChannel, this, &ZWBQMark::slotChangedScanChannel);
        connect(chart_view, &ZWBQChartView::signalChangedChartType, this, &ZWBQMark::slotChangedScanChannel);
    }
}

ZWBQMark::~ZWBQMark() = default;

} // namespace WBQ

namespace Abstract {
template class TChartMark<WBQ::ZWBQMark, WBQ::WBQMarkFamily>;
}
} // namespace ZChart
