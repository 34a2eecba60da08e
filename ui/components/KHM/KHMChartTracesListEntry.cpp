/*
 * Hands the pool index and this class's own tag to the chart-row template, which supplies the
 * row's behaviour.
 */
#include "KHMChartTracesListEntry.h"

namespace Ui {
namespace Components {
namespace KHM {

KHMChartTracesListEntry::KHMChartTracesListEntry(int pool_index)
    : TChartTracesListEntry(pool_index, QStringLiteral("KHMChartTracesListEntry"))
{
}

KHMChartTracesListEntry::~KHMChartTracesListEntry() = default;

} // namespace KHM
} // namespace Components
} // namespace Ui
