/*
 * Passes the pool index and this class's tag to the chart-row template, which supplies the rest of
 * the row.
 */
#include "JNXChartTracesListEntry.h"

namespace Ui {
namespace Components {
namespace JNX {

JNXChartTracesListEntry::JNXChartTracesListEntry(int pool_index)
    : TChartTracesListEntry(pool_index, QStringLiteral("JNXChartTracesListEntry"))
{
}

JNXChartTracesListEntry::~JNXChartTracesListEntry() = default;

} // namespace JNX
} // namespace Components
} // namespace Ui
