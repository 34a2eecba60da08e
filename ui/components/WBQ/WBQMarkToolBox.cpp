/*
 * Supplies the WBQ-specific answers that the shared mark toolbox template needs: which services to
 * use, which sweep range applies, and which mark types and texts suit a view. The functions keep
 * no state; services are fetched on each call and the rest is derived from the arguments.
 */
#include "WBQMarkToolBox.h"

#include "charts/WBQ/AWBQMarkMove.h"
#include "charts/WBQ/EWBQChartTargetUnits.h"
#include "charts/WBQ/ZWBQChartConfig.h"
#include "charts/WBQ/ZWBQChartView.h"
#include "charts/WBQ/ZWBQMark.h"
#include "charts/WBQ/ZWBQMarkState.h"
#include "charts/WBQ/ZWBQMarksStore.h"
#include "charts/WBQ/ZWBQMarksTable.h"
#include "core/services/WBQ/SWBQDataScan.h"
#include "core/services/WBQ/SWBQTraces.h"
#include "core/services/WBQ/WBQServices.h"
#include "core/services/WBQ/ds/WBQRangeSliced.h"
#include "core/services/WBQ/trm/WBQTraceData.h"
#include "core/services/WBQ/trm/WBQTracesStore.h"

namespace Ui {
namespace Components {
namespace WBQ {

using Family = WBQMarkToolboxFamily;

Family::DataScan* Family::dataScan()
{
    return ZData::WBQ::Services::dataScan();
}

Family::Traces* Family::traces()
{
    return ZData::WBQ::Services::traces();
}

// One range for every view.
ZData::Abstract::ARangeSliced* Family::rangeOf(DataScan* data_scan, const View&)
{
    // The view is ignored because all views share the scan's range; without a scan service the
    // result is null, which callers have to expect.
    return data_scan ? data_scan->getRangeSliced() : nullptr;
}

QVector<Family::MarkType> Family::markTypes(const View& view)
{
    return ZChart::WBQ::ZWBQChartConfig::markTypesForChartType(view.getChartType());
}

QString Family::markTypeText(MarkType type)
{
    return ZCore::EnumPrinter<MarkType>::toString(type);
}

QString Family::unitText(const View& view)
{
    return ZCore::EnumPrinter<ZChart::WBQ::EWBQChartTargetUnits>::toString(view.getTargetUnits());
}

WBQMarkToolbox::WBQMarkToolbox(int pool_index)
    : TMarkToolbox(pool_index)
{
}

WBQMarkToolbox::~WBQMarkToolbox() = default;

} // namespace WBQ

// The header's extern declaration stops other sources from instantiating the template, so its
// non-inline members come from here; without this line they would be missing at link time.
template class TMarkToolbox<WBQ::WBQMarkToolbox, WBQ::WBQMarkToolboxFamily>;

} // namespace Components
} // namespace Ui
