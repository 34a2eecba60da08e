/*
 * Answers which chart types a channel offers and which marks a chart type allows, and hands out
 * the settings object for a chart type. The two answers come from static tables that all instances
 * share and that the constructor fills. The getters by type assert and return null for a type they
 * do not serve. Saving and restoring walk the same list of persisted objects.
 */
#include "ZWBQChartConfig.h"

#include "charts/WBQ/config/WBQConfigBase.h"
#include "charts/WBQ/config/WBQConfigDTF.h"
#include "charts/WBQ/config/WBQConfigGridStep.h"
#include "charts/WBQ/config/WBQConfigLoss.h"
#include "charts/WBQ/config/WBQConfigPhase.h"
#include "charts/WBQ/config/WBQConfigSWRCircular.h"
#include "charts/WBQ/config/WBQConfigSWRLine.h"
#include "core/common/ZAssert.h"

namespace ZChart {
namespace WBQ {

QHash<quint16, QVector<EWBQChartType>> ZWBQChartConfig::s_channel_types;
QHash<EWBQChartType, QVector<EWBQMarkType>> ZWBQChartConfig::s_mark_types;

ZWBQChartConfig::ZWBQChartConfig()
    : QObject(nullptr)
    , WBQChartConfigObjects(new Config::WBQConfigDTF(QStringLiteral("DTF")),
                            new Config::WBQConfigGridStep(QStringLiteral("LOG_MAG"), 1.0),
                            new Config::WBQConfigGridStep(QStringLiteral("LIN_MAG"), 1000.0))
{
    // The first instance fills the tables and later ones find them filled. The static lookups
    // depend on this: before any instance exists they assert and return an empty list.
    if (s_mark_types.isEmpty())
        fillMarkTypesTable();
    if (s_channel_types.isEmpty())
        fillChannelTable();
}

ZWBQChartConfig::~ZWBQChartConfig() = default;

void ZWBQChartConfig::fillMarkTypesTable()
{
    using M = EWBQMarkType;
    using T = EWBQChartType;
    const QVector<M> circular{M::TRACE, M::RE_IM, M::MAG, M::LMAG, M::SWR, M::IMPED, M::ADMIT};
    QVector<M> linear = circular;
    // The copy keeps the shared marks in the same order and puts the minimum and maximum marks,
    // which the circular charts do not get, at the end.
    linear << M::MIN_VALUE << M::MAX_VALUE;
    s_mark_types.insert(T::SMITH, circular);
    s_mark_types.insert(T::POLAR, circular);
    for (T type : {T::LIN_PHASE, T::LIN_MAG, T::LOG_MAG, T::SWR, T::UNWRAP_PHASE, T::IMP_ABS, T::IMP_RE, T::IMP_IM})
        s_mark_types.insert(type, linear);
    s_mark_types.insert(T::LOSS, {M::TRACE, M::LOSS, M::MIN_VALUE, M::MAX_VALUE});
    s_mark_types.insert(T::DTF, {M::TRACE, M::DTF_POINT, M::DTF_PEAK, M::MIN_VALUE, M::MAX_VALUE});
    s_mark_types.insert(T::GROUP_DELAY, {M::TRACE, M::MIN_VALUE, M::MAX_VALUE});
}

void ZWBQChartConfig::fillChannelTable()
{
    using T = EWBQChartType;
    // SMITH, POLAR, SWR, DTF, LOSS and the three impedance types are listed for channel 1 alone,
    // UNWRAP_PHASE and GROUP_DELAY for channel 2 alone. A view that changes channel can therefore
    // hold a type the new channel does not offer.
    s_channel_types.insert(1, {T::SMITH, T::POLAR, T::LIN_PHASE, T::LIN_MAG, T::LOG_MAG, T::SWR, T::DTF, T::LOSS,
                               T::IMP_ABS, T::IMP_RE, T::IMP_IM});
    s_channel_types.insert(2, {T::LIN_PHASE, T::UNWRAP_PHASE, T::LIN_MAG, T::LOG_MAG, T::GROUP_DELAY});
}

QVector<EWBQChartType> ZWBQChartConfig::chartTypesForChannel(quint16 channel)
{
    // The unset channel 0xFFFF of a new view also lands in row 2.
    const quint16 row = channel <= 1 ? 1 : 2;
    const QVector<EWBQChartType> chart_types = s_channel_types.value(row);
    Z_ASSERT(!chart_types.empty());
    return chart_types;
}

QVector<EWBQMarkType> ZWBQChartConfig::markTypesForChartType(EWBQChartType chart_type)
{
    // value() leaves the table unchanged for an unknown type, where operator[] on a non-const
    // table would insert an empty row.
    const QVector<EWBQMarkType> mark_types = s_mark_types.value(chart_type);
    Z_ASSERT(!mark_types.isEmpty());
    return mark_types;
}

Config::WBQConfigGridStep* ZWBQChartConfig::getGridStepConfig(EWBQChartType type) const
{
    if (type == EWBQChartType::LIN_MAG)
        return getLinMagConfig();
    if (type == EWBQChartType::LOG_MAG)
        return getLogMagConfig();
    Z_ASSERT(false);
    return nullptr;
}

Config::WBQConfigSWRCircular* ZWBQChartConfig::getSWRCircularConfig(EWBQChartType type) const
{
    if (type == EWBQChartType::SMITH)
        return getSmithConfig();
    if (type == EWBQChartType::POLAR)
        return getPolarConfig();
    Z_ASSERT(false);
    return nullptr;
}

Config::WBQConfigSWR* ZWBQChartConfig::getSWRConfig(EWBQChartType type) const
{
    if (type == EWBQChartType::SWR)
        return getSWRLineConfig();
    // The circular types go through their own getter and come back as the common SWR base, so a
    // caller can treat the three types alike.
    if (type == EWBQChartType::SMITH || type == EWBQChartType::POLAR)
        return getSWRCircularConfig(type);
    Z_ASSERT(false);
    return nullptr;
}

void ZWBQChartConfig::saveSettings(ZCore::ZSettings& settings)
{
    for (ZCore::IComponentSettings* config : persistedConfigs())
        config->saveSettings(settings);
}

void ZWBQChartConfig::restoreSettings(ZCore::ZSettings& settings)
{
    for (ZCore::IComponentSettings* config : persistedConfigs())
        config->restoreSettings(settings);
    // Sent after the whole list is restored, so listeners do not read a half-restored set. If one
    // object throws, the signal is not sent and the objects before it keep their restored values.
    emit signalConfigChanged(_chart_type);
}

} // namespace WBQ
} // namespace ZChart
