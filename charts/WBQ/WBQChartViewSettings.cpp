#include "WBQChartViewSettings.h"

#include "charts/WBQ/ZWBQChartConfig.h"
#include "charts/WBQ/ZWBQChartView.h"
#include "charts/WBQ/ZWBQMarksStore.h"
#include "charts/WBQ/ZWBQMarksTable.h"
#include "core/common/EnumPrinter.h"
#include "core/managers/stm/ZSettings.h"

#include <QDebug>

namespace ZChart {
namespace WBQ {

namespace {

QString settingsGroup(ZCore::ESettingsGroups group)
{
    return ZCore::EnumPrinter<ZCore::ESettingsGroups>::toString(group);
}

} // namespace

WBQChartViewSettings::WBQChartViewSettings(ZCore::ZSettings& settings, const QString& corner)
    : _settings(settings)
{
    _settings.beginGroup(settingsGroup(ZCore::ESettingsGroups::Charts));
    _settings.beginGroup(corner);
}

WBQChartViewSettings::~WBQChartViewSettings()
{
    _settings.endGroup();
    _settings.endGroup();
}

TWBQChartViewKeys WBQChartViewSettings::currentKeys(const ZWBQChartView& view)
{
    TWBQChartViewKeys keys;
    const ZWBQChartConfig* config = view.getChartConfig();
    if (!config)
        return keys;
    static_cast<Abstract::TChartViewKeys&>(keys) = Abstract::TChartViewKeys::of(*config);
    keys.scan_channel = view.getScanChannel();
    keys.chart_type = quint16(config->getChartType());
    return keys;
}

void WBQChartViewSettings::writeDefaults(const ZWBQChartView& view)
{
    TWBQChartViewKeys().write(_settings);
    if (view.getMarksStore())
        view.getMarksStore()->generateDefaultSettings(_settings);
    if (view.getMarksTable())
        view.getMarksTable()->generateDefaultSettings(_settings);
}

void WBQChartViewSettings::write(const ZWBQChartView& view)
{
    currentKeys(view).write(_settings);
    if (view.getChartConfig())
        view.getChartConfig()->saveSettings(_settings);
    if (view.getMarksStore())
        view.getMarksStore()->saveSettings(_settings);
    if (view.getMarksTable())
        view.getMarksTable()->saveSettings(_settings);
}

void WBQChartViewSettings::restore(ZWBQChartView& view)
{
    const TWBQChartViewKeys keys = TWBQChartViewKeys::read(_settings);
    if (ZWBQChartConfig* config = view.getChartConfig()) {
        config->setXAltTickCount(keys.x_alt_ticks);
        config->setYAltTickCount(keys.y_alt_ticks);
    }
    view.setXAltTicksUsed(keys.x_use_alt_ticks);
    view.setYAltTicksUsed(keys.y_use_alt_ticks);
    view.setScanChannel(ZData::WBQ::EWBQScanChannels(keys.scan_channel));
    restoreChartType(view, EWBQChartType(keys.chart_type));
    try {
        if (view.getChartConfig())
            view.getChartConfig()->restoreSettings(_settings);
    } catch (const YAML::Exception& error) {
        qWarning().noquote() << view.tag()
                             << ">> chart configuration not restored, kept as it was: " + QString::fromStdString(error.what());
    }
    try {
        if (view.getMarksTable())
            view.getMarksTable()->restoreSettings(_settings);
    } catch (const YAML::Exception& error) {
        qWarning().noquote() << view.tag() << ">> marks table not restored: " + QString::fromStdString(error.what());
    }
}

// A chart type the channel does not offer would leave a fresh view without
// one, and every slice would then be refused: the channel's first type is
// shown instead.
void WBQChartViewSettings::restoreChartType(ZWBQChartView& view, EWBQChartType type)
{
    const QVector<EWBQChartType> offered = ZWBQChartConfig::chartTypesForChannel(view.getScanChannel());
    if (offered.contains(type) || offered.isEmpty()) {
        view.setChartType(type);
        return;
    }
    using Printer = ZCore::EnumPrinter<EWBQChartType>;
    const QString type_text = type < EWBQChartType::END ? Printer::toString(type) : QString::number(quint16(type));
    const QString channel_text
        = ZCore::EnumPrinter<ZData::WBQ::EWBQScanChannels>::toString(ZData::WBQ::EWBQScanChannels(view.getScanChannel()));
    qWarning().noquote() << view.tag()
                         << ">> chart type '" + type_text + "' of the profile is not offered for scan channel "
                                + channel_text + ", showing '" + Printer::toString(offered.first()) + "'";
    view.setChartType(offered.first());
}

void WBQChartViewSettings::restoreMarks(ZWBQChartView& view)
{
    if (view.getMarksStore())
        view.getMarksStore()->restoreSettings(_settings);
}

} // namespace WBQ
} // namespace ZChart
