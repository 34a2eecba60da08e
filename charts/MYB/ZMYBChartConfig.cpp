/*
 * Reads and writes no settings: restoring only emits the type held in memory, so the wanted type
 * must be set beforehand.
 */
#include "ZMYBChartConfig.h"

namespace ZChart {
namespace MYB {

ZMYBChartConfig::ZMYBChartConfig(QObject* parent)
    : QObject(parent)
{
}

ZMYBChartConfig::~ZMYBChartConfig() {}

void ZMYBChartConfig::generateDefaultSettings(ZCore::ZSettings&) {}

void ZMYBChartConfig::saveSettings(ZCore::ZSettings&) {}

void ZMYBChartConfig::restoreSettings(ZCore::ZSettings&)
{
    emit signalConfigChanged(_chart_type);
}

} // namespace MYB
} // namespace ZChart
