#include "WBQChartTracesListEntry.h"

#include "charts/WBQ/WBQTraceSeriesStore.h"
#include "charts/WBQ/ZWBQChartView.h"
#include "core/common/modules/UI.h"
#include "core/managers/MLocalization.h"

#include <QFileDialog>
#include <QIcon>
#include <QPushButton>

namespace Ui {
namespace Components {
namespace WBQ {

using ZChart::WBQ::WBQTraceSeriesStore;
using ZData::WBQ::EWBQScanChannels;

WBQChartTracesListEntry::WBQChartTracesListEntry(int pool_index)
    : WBQTracesListEntry(pool_index)
{
    _tag = QStringLiteral("WBQChartTracesListEntry");
}

WBQChartTracesListEntry::~WBQChartTracesListEntry() = default;

void WBQChartTracesListEntry::build()
{
    WBQTracesListEntry::build();
    delete _save_dialog;
    _save_dialog = nullptr;
}

void WBQChartTracesListEntry::initWidgets()
{
    WBQTracesListEntry::initWidgets();
    _action_button->setIcon(ZCore::UtilityModules::UI::loadIcon(QStringLiteral(":/ui/shown")));
    _save_button->hide();
}

void WBQChartTracesListEntry::initConnections()
{
    WBQTracesListEntry::initConnections();
    disconnect(_save_button, &QPushButton::released, this, nullptr);
    if (_save_dialog)
        disconnect(_save_dialog, &QFileDialog::finished, this, nullptr);
    disconnect(ZCore::MLocalization::instance(), &ZCore::MLocalization::signalLoadedLang, this, nullptr);
}

void WBQChartTracesListEntry::setTraceData(ZData::WBQ::TrM::WBQTraceData* trace_data)
{
    WBQTracesListEntry::setTraceData(trace_data);
    if (_save_button)
        _save_button->hide();
}

void WBQChartTracesListEntry::setSeriesStore(WBQTraceSeriesStore* series_store)
{
    disconnectSeriesStore();
    _series_store = series_store;
    if (_series_store) {
        connect(_series_store, &WBQTraceSeriesStore::signalChangedSeriesColor, this,
                &WBQChartTracesListEntry::updateColor);
        connect(_series_store, &WBQTraceSeriesStore::signalChangedSeriesVisibility, this,
                &WBQChartTracesListEntry::updateVisibility);
    }
    if (_chart_view) {
        const EWBQScanChannels channel = EWBQScanChannels(_chart_view->getScanChannel());
        updateVisibility(channel);
        if (_series_store)
            updateColor(channel);
    }
}

void WBQChartTracesListEntry::slotUiActionButtonPressed()
{
    if (!_series_store || !_chart_view)
        return;
    // The icon follows from the store's signal, not from the press.
    const EWBQScanChannels channel = EWBQScanChannels(_chart_view->getScanChannel());
    _series_store->setSeriesVisible(channel, !_series_store->isSeriesVisible(channel));
}

void WBQChartTracesListEntry::resetForReuse()
{
    WBQTracesListEntry::resetForReuse();
    disconnectSeriesStore();
    _series_store = nullptr;
}

void WBQChartTracesListEntry::disconnectSeriesStore()
{
    if (!_series_store)
        return;
    disconnect(_series_store, &WBQTraceSeriesStore::signalChangedSeriesColor, this,
               &WBQChartTracesListEntry::updateColor);
    disconnect(_series_store, &WBQTraceSeriesStore::signalChangedSeriesVisibility, this,
               &WBQChartTracesListEntry::updateVisibility);
}

void WBQChartTracesListEntry::updateColor(EWBQScanChannels channel)
{
    if (_series_store && _action_button)
        ZCore::UtilityModules::UI::setButtonColor(_action_button, _series_store->seriesColor(channel));
}

void WBQChartTracesListEntry::updateVisibility(EWBQScanChannels channel)
{
    if (!_series_store || !_action_button)
        return;
    const bool visible = _series_store->isSeriesVisible(channel);
    _action_button->setIcon(
        ZCore::UtilityModules::UI::loadIcon(visible ? QStringLiteral(":/ui/shown") : QStringLiteral(":/ui/hidden")));
}

} // namespace WBQ
} // namespace Components
} // namespace Ui
