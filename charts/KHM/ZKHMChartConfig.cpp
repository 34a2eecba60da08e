#include "ZKHMChartConfig.h"

#include "core/common/ZAssert.h"
#include "core/managers/stm/ZSettings.h"

#include <QDebug>
#include <cmath>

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
    restoreAxis(settings, 0, DEFAULT_POWER_AXIS_MIN, DEFAULT_POWER_AXIS_MAX, _power_axis_min, _power_axis_max);
    restoreAxis(settings, 2, DEFAULT_S21_POWER_AXIS_MIN, DEFAULT_S21_POWER_AXIS_MAX, _s21_power_axis_min,
                _s21_power_axis_max);
    emit signalConfigChanged(_chart_type);
}

// The axis is drawn from these two numbers: a NaN, an infinity or a pair
// without height would blank the view. The S21 pair has no boxes of its
// own and is held to the same range.
void ZKHMChartConfig::restoreAxis(ZCore::ZSettings& settings, int first_key, double default_min,
                                  double default_max, double& min, double& max)
{
    const char* min_key = LIMIT_KEYS[first_key].key;
    const char* max_key = LIMIT_KEYS[first_key + 1].key;
    const double stored_min = settings.value(QLatin1String(min_key), default_min);
    const double stored_max = settings.value(QLatin1String(max_key), default_max);
    // One warning names the stored pair and what is taken instead.
    const auto take = [&](const char* why, double taken_min, double taken_max) {
        qWarning().noquote() << QStringLiteral("ZKHMChartConfig >> %1 %2 .. %3 in the profile %4, %5 .. %6 taken")
                                    .arg(QLatin1String(min_key).chopped(4))
                                    .arg(stored_min)
                                    .arg(stored_max)
                                    .arg(QLatin1String(why))
                                    .arg(taken_min)
                                    .arg(taken_max);
        min = taken_min;
        max = taken_max;
    };
    if (!std::isfinite(stored_min) || !std::isfinite(stored_max)) {
        take("is not a number range", default_min, default_max);
        return;
    }
    const double fitted_min = qBound(double(LOWEST_POWER_LIMIT), stored_min, double(HIGHEST_POWER_LIMIT));
    const double fitted_max = qBound(double(LOWEST_POWER_LIMIT), stored_max, double(HIGHEST_POWER_LIMIT));
    if (!(fitted_min < fitted_max)) {
        take("leaves no axis", default_min, default_max);
        return;
    }
    if (fitted_min != stored_min || fitted_max != stored_max) {
        take("is outside what the charts page offers", fitted_min, fitted_max);
        return;
    }
    min = fitted_min;
    max = fitted_max;
}

} // namespace KHM
} // namespace ZChart
