/*
 * Holds what a view may show and the settings of each chart type. Two static tables, filled
 * together on first use, list the chart types and the marks each one allows. The typed getters
 * pick a settings object for a chart type out of those held by the base class. Saving and
 * restoring walk the base's persisted groups one by one, and a restore ends with a single change
 * signal.
 */
#include "ZJNXChartConfig.h"

#include "charts/JNX/config/JNXConfigDTF.h"
#include "charts/JNX/config/JNXConfigGridStep.h"
#include "charts/JNX/config/JNXConfigs.h"
#include "core/common/ZAssert.h"
#include "core/managers/stm/ZSettings.h"

#include <QDebug>

namespace ZChart {
namespace JNX {

QVector<EJNXChartType> ZJNXChartConfig::s_chart_types;
QHash<EJNXChartType, QVector<EJNXMarkType>> ZJNXChartConfig::s_mark_types;

// The getters below cast back to these concrete classes without a check, so an object passed to
// the base here must keep its type.
ZJNXChartConfig::ZJNXChartConfig()
    : QObject(nullptr)
    , WBQChartConfigObjects(new Config::JNXConfigDTF(QStringLiteral("DTF")),
                            new Config::JNXConfigGridStep(QStringLiteral("LOG_MAG"), 1.0),
                            new Config::JNXConfigGridStep(QStringLiteral("LIN_MAG"), 1000.0))
{
}

ZJNXChartConfig::~ZJNXChartConfig() = default;

void ZJNXChartConfig::fillTables()
{
    using M = EJNXMarkType;
    using T = EJNXChartType;
    // This relies on the enumerators running from 0 to END without gaps. It appends, so a second
    // run would list each type twice.
    for (int t = 0; t < int(T::END); ++t)
        s_chart_types << T(t);
    const QVector<M> circular{M::TRACE, M::RE_IM, M::MAG, M::LMAG, M::SWR, M::IMPED, M::ADMIT};
    // Appending detaches the copy: linear ends with nine mark types while circular keeps its
    // seven.
    QVector<M> linear = circular;
    linear << M::MIN_VALUE << M::MAX_VALUE;
    s_mark_types.insert(T::SMITH, circular);
    s_mark_types.insert(T::POLAR, circular);
    for (T type : {T::LIN_PHASE, T::LIN_MAG, T::LOG_MAG, T::SWR, T::IMP_ABS, T::IMP_RE, T::IMP_IM})
        s_mark_types.insert(type, linear);
    s_mark_types.insert(T::LOSS, {M::TRACE, M::LOSS, M::MIN_VALUE, M::MAX_VALUE});
    s_mark_types.insert(T::DTF, {M::TRACE, M::DTF_POINT, M::DTF_PEAK, M::MIN_VALUE, M::MAX_VALUE});
}

// The tables serve before any configuration exists: a view's helpers
// read them while the view is built.
QVector<EJNXChartType> ZJNXChartConfig::getChartTypes()
{
    if (s_chart_types.isEmpty())
        fillTables();
    return s_chart_types;
}

QVector<EJNXMarkType> ZJNXChartConfig::getMarkTypes(EJNXChartType chart_type)
{
    // One fill serves both tables, so after either getter has run first, the other finds its table
    // filled and does not fill again.
    if (s_mark_types.isEmpty())
        fillTables();
    // value() gives an empty list for a chart type that is not in the table, without adding an
    // entry for it.
    const QVector<EJNXMarkType> mark_types = s_mark_types.value(chart_type);
    Z_ASSERT(!mark_types.isEmpty());
    return mark_types;
}

Config::JNXConfigDTF* ZJNXChartConfig::getDTFConfig() const
{
    return static_cast<Config::JNXConfigDTF*>(WBQChartConfigObjects::getDTFConfig());
}

Config::JNXConfigGridStep* ZJNXChartConfig::getLogMagConfig() const
{
    return static_cast<Config::JNXConfigGridStep*>(WBQChartConfigObjects::getLogMagConfig());
}

Config::JNXConfigGridStep* ZJNXChartConfig::getLinMagConfig() const
{
    return static_cast<Config::JNXConfigGridStep*>(WBQChartConfigObjects::getLinMagConfig());
}

Config::JNXConfigGridStep* ZJNXChartConfig::getGridStepConfig(EJNXChartType type) const
{
    if (type == EJNXChartType::LIN_MAG)
        return getLinMagConfig();
    if (type == EJNXChartType::LOG_MAG)
        return getLogMagConfig();
    Z_ASSERT(false);
    return nullptr;
}

WBQ::Config::WBQConfigSWRCircular* ZJNXChartConfig::getSWRCircularConfig(EJNXChartType type) const
{
    if (type == EJNXChartType::SMITH)
        return getSmithConfig();
    if (type == EJNXChartType::POLAR)
        return getPolarConfig();
    Z_ASSERT(false);
    return nullptr;
}

WBQ::Config::WBQConfigSWR* ZJNXChartConfig::getSWRConfig(EJNXChartType type) const
{
    if (type == EJNXChartType::SWR)
        return getSWRLineConfig();
    // The circular object is returned through its WBQConfigSWR base, so a caller can handle the
    // SWR values of the line, Smith and polar charts alike.
    if (type == EJNXChartType::SMITH || type == EJNXChartType::POLAR)
        return getSWRCircularConfig(type);
    Z_ASSERT(false);
    return nullptr;
}

void ZJNXChartConfig::notifyConfigChanged(EJNXChartType chart_type)
{
    emit signalConfigChanged(chart_type);
}

void ZJNXChartConfig::saveSettings(ZCore::ZSettings& settings)
{
    for (ZCore::IComponentSettings* config : persistedConfigs())
        config->saveSettings(settings);
}

void ZJNXChartConfig::restoreSettings(ZCore::ZSettings& settings)
{
    // The restore runs inside a signal: one damaged group must not take the
    // others, or the caller, with it.
    for (ZCore::IComponentSettings* config : persistedConfigs()) {
        try {
            config->restoreSettings(settings);
        } catch (const std::exception& e) {
            // The cast gives null for a group that is not a JNXConfigBase; such a group is logged
            // as "?".
            const auto* named = dynamic_cast<const Config::JNXConfigBase*>(config);
            qWarning().noquote() << "ZJNXChartConfig >> unreadable group"
                                 << (named ? named->getName() : QStringLiteral("?")) << "keeps its values:" << e.what();
        }
    }
    // Sent once after the whole loop, also when a group failed. It names the current chart type,
    // although values of other types may have changed too.
    emit signalConfigChanged(_chart_type);
}

} // namespace JNX
} // namespace ZChart
