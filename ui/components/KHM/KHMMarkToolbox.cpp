/*
 * Gives the shared mark toolbox template its access to the KHM services, chart view, marks and
 * mark state. The template is written against the family's static functions, so each one here is a
 * thin adapter to a KHM call and keeps no state. The toolbox class itself adds just its
 * constructor and destructor, and the template is instantiated at the end.
 */
#include "KHMMarkToolbox.h"

#include "charts/KHM/AKHMMarkMove.h"
#include "charts/KHM/EKHMChartTargetUnits.h"
#include "charts/KHM/EKHMChartType.h"
#include "charts/KHM/ZKHMChartConfig.h"
#include "charts/KHM/ZKHMChartView.h"
#include "charts/KHM/ZKHMMark.h"
#include "charts/KHM/ZKHMMarkState.h"
#include "charts/KHM/ZKHMMarksStore.h"
#include "charts/KHM/ZKHMMarksTable.h"
#include "core/services/khm/KHMServices.h"
#include "core/services/khm/SKHMDataScan.h"
#include "core/services/khm/SKHMTraces.h"
#include "core/services/khm/ds/KHMRangeSliced.h"
#include "core/services/khm/trm/KHMTraceData.h"
#include "core/services/khm/trm/KHMTraceHolderData.h"
#include "core/services/khm/trm/KHMTracesStore.h"

namespace Ui {
namespace Components {
namespace KHM {

using Family = KHMMarkToolboxFamily;

Family::DataScan* Family::dataScan()
{
    return ZData::KHM::Services::dataScan();
}

Family::Traces* Family::traces()
{
    return ZData::KHM::Services::traces();
}

// Each corner's view shows a range of its own.
ZData::Abstract::ARangeSliced* Family::rangeOf(DataScan* data_scan, const View& view)
{
    // Null when the scan service is missing, so callers have to check the result.
    return data_scan ? data_scan->getRangeSliced(view.getTargetScanRange()) : nullptr;
}

QVector<Family::MarkType> Family::markTypes(const View& view)
{
    // The view's chart type is cast without a range check, so it must hold an EKHMChartType value.
    return ZChart::KHM::ZKHMChartConfig::getMarkTypes(ZChart::KHM::EKHMChartType(view.getChartType()));
}

QString Family::markTypeText(MarkType type)
{
    return ZCore::EnumPrinter<MarkType>::toString(type);
}

// A KHM chart only has frequencies.
QString Family::unitText(const View&)
{
    return ZCore::EnumPrinter<ZChart::KHM::EKHMChartTargetUnits>::toString(ZChart::KHM::EKHMChartTargetUnits(0));
}

Family::State* Family::state(const Mark& mark)
{
    // A const mark still hands out a changeable state, which is what setCustomColorsUsed() needs.
    return mark.getState();
}

ZChart::KHM::AKHMMarkMove* Family::move(const Mark& mark)
{
    return mark.getMove();
}

void Family::applyOutlineColor(Mark& mark)
{
    mark.updateOutlineColor();
}

bool Family::customColorsUsed(const State& state)
{
    return state.usesCustomOutlineColors();
}

void Family::setCustomColorsUsed(State& state, bool used)
{
    // Passes on the flag alone; updating the mark's outline is a separate call,
    // applyOutlineColor().
    state.setUseCustomOutlineColors(used);
}

const QVector<Family::MarkType>& Family::autoPositionedTypes()
{
    // The list is returned by reference without a copy, so State must keep it alive beyond this
    // call.
    return State::getAutoPositionTypes();
}

void Family::setReference(Store& store, Mark* mark, bool on)
{
    store.setRefMark(mark, on);
}

void Family::xRange(const View& view, double& min, double& max)
{
    view.getTargetRangeBounds(min, max);
}

// A mark on "Holder" reads the trace holder: the view must know the name
// before the mark changes series.
void Family::nameSeries(View& view, const QString& name)
{
    view.setMarkSeriesName(name);
}

KHMMarkToolbox::KHMMarkToolbox(int pool_index)
    : TMarkToolbox(pool_index)
{
}

KHMMarkToolbox::~KHMMarkToolbox() = default;

} // namespace KHM

// Stands outside the KHM namespace because an explicit instantiation belongs in the template's own
// namespace. The header's extern declaration stops other sources from building the template, so
// without this line they would fail to link.
template class TMarkToolbox<KHM::KHMMarkToolbox, KHM::KHMMarkToolboxFamily>;

} // namespace Components
} // namespace Ui
