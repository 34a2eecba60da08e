#include "ZKHMChartConfig.h"

#include "core/common/ZAssert.h"
#include "core/managers/stm/ZSettings.h"

namespace ZChart {
namespace KHM {

namespace {

struct TLimitKey {
    const char* key;
    const char* note;
};

const TLimitKey LIMIT_KEYS[] = {
    {"power_axis_min", "Minimum value of power axis (dBm)"},
    {"power_axis_max", "Maximum value of power axis (dBm)"},
    {"s21_power_axis_min", "Minimum value of S21 power axis (dB)"},
    {"s21_power_axis_max", "Maximum value of S21 power axis (dB)"},
};

} // namespace

QHash<EKHMChartType, QVector<EKHMMarkType>> ZKHMChartConfig::_mark_types;

ZKHMChartConfig::ZKHMChartConfig()
{
    if (_mark_types.isEmpty())
        _mark_types.insert(EKHMChartType::SPECTRUM,
                           {EKHMMarkType::TRACE, EKHMMarkType::MIN_VALUE, EKHMMarkType::MAX_VALUE});
}

ZKHMChartConfig::~ZKHMChartConfig() = default;

QVector<EKHMMarkType> ZKHMChartConfig::getMarkTypes(EKHMChartType chart_type)
{
    const QVector<EKHMMarkType> mark_types = _mark_types.value(chart_type);
    Z_ASSERT(!mark_types.isEmpty());
    return mark_types;
}

void ZKHMChartConfig::saveSettings(ZCore::ZSettings& settings)
{
    const double values[] = {_power_axis_min, _power_axis_max, _s21_power_axis_min, _s21_power_axis_max};
    for (int i = 0; i < 4; ++i) {
        settings.setValue(QLatin1String(LIMIT_KEYS[i].key) + QLatin1String("_NOTE"), LIMIT_KEYS[i].note);
        settings.setValue(QLatin1String(LIMIT_KEYS[i].key), values[i]);
    }
}

void ZKHMChartConfig::restoreSettings(ZCore::ZSettings& settings)
{
    _power_axis_min = settings.value(QLatin1String(LIMIT_KEYS[0].key), DEFAULT_POWER_AXIS_MIN);
    _power_axis_max = settings.value(QLatin1String(LIMIT_KEYS[1].key), DEFAULT_POWER_AXIS_MAX);
    _s21_power_axis_min = settings.value(QLatin1String(LIMIT_KEYS[2].key), DEFAULT_S21_POWER_AXIS_MIN);
    _s21_power_axis_max = settings.value(QLatin1String(LIMIT_KEYS[3].key), DEFAULT_S21_POWER_AXIS_MAX);
    emit signalConfigChanged(_chart_type);
}

} // namespace KHM
} // namespace ZChart
