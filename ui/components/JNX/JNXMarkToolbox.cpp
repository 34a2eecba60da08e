/*
 * Connects the generic mark toolbox to the JNX family: its services, its scan range, the mark
 * types a chart offers and the texts for types and units. The toolbox class itself adds only its
 * constructor and destructor to the template.
 */
#include "JNXMarkToolbox.h"

#include "charts/JNX/AJNXMarkMove.h"
#include "charts/JNX/EJNXChartTargetUnits.h"
#include "charts/JNX/ZJNXChartConfig.h"
#include "charts/JNX/ZJNXChartView.h"
#include "charts/JNX/ZJNXMark.h"
#include "charts/JNX/ZJNXMarkState.h"
#include "charts/JNX/ZJNXMarksStore.h"
#include "charts/JNX/ZJNXMarksTable.h"
#include "core/services/JNX/SJNXDataScan.h"
#include "core/services/JNX/SJNXTraces.h"
#include "core/services/JNX/JNXServices.h"
#include "core/services/JNX/ds/JNXRangeSliced.h"
#include "core/services/JNX/trm/JNXTraceData.h"
#include "core/services/JNX/trm/JNXTracesStore.h"

namespace Ui {
namespace Components {
namespace JNX {

using Family = JNXMarkToolboxFamily;

Family::DataScan* Family::dataScan()
{
    return ZData::JNX::Services::dataScan();
}

Family::Traces* Family::traces()
{
    return ZData::JNX::Services::traces();
}

// One range for every view.
ZData::Abstract::ARangeSliced* Family::rangeOf(DataScan* data_scan, const View&)
{
    return data_scan ? data_scan->getScanRange() : nullptr;
}

// The choice follows the view's chart type, so it has to be asked again when that type changes.
QVector<Family::MarkType> Family::markTypes(const View& view)
{
    return ZChart::JNX::ZJNXChartConfig::getMarkTypes(view.getChartType());
}

QString Family::markTypeText(MarkType type)
{
    return ZCore::EnumPrinter<MarkType>::toString(type);
}

QString Family::unitText(const View& view)
{
    return ZCore::EnumPrinter<ZChart::JNX::EJNXChartTargetUnits>::toString(view.getTargetUnits());
}

JNXMarkToolbox::JNXMarkToolbox(int pool_index)
    : TMarkToolbox(pool_index)
{
}

JNXMarkToolbox::~JNXMarkToolbox() = default;

} // namespace JNX

// Generates the template's member code here, where the headers above have been included. It stands
// outside the JNX namespace because an explicit instantiation must be placed in a namespace that
// encloses the template.
template class TMarkToolbox<JNX::JNXMarkToolbox, JNX::JNXMarkToolboxFamily>;

} // namespace Components
} // namespace Ui
