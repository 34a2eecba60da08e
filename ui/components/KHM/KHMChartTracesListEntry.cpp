#include "KHMChartTracesListEntry.h"

#include "charts/KHM/KHMTraceSeriesStore.h"
#include "core/common/modules/UI.h"
#include "core/managers/MLocalization.h"

#include <QFileDialog>
#include <QIcon>
#include <QPushButton>

namespace Ui {
namespace Components {
namespace KHM {

using ZChart::KHM::KHMTraceSeriesStore;

KHMChartTracesListEntry::KHMChartTracesListEntry(int pool_index)
    : KHMTracesListEntry(pool_index, QStringLiteral("KHMChartTracesListEntry"))
{
}

KHMChartTracesListEntry::~KHMChartTracesListEntry() = default;

void KHMChartTracesListEntry::build()
{
    KHMTracesListEntry::build();
    delete _save_dialog;
    _save_dialog = nullptr;
}

void KHMChartTracesListEntry::initWidgets()
{
    KHMTracesListEntry::initWidgets();
    _action_button->setIcon(ZCore::UtilityModules::UI::loadIcon(QStringLiteral(":/ui/shown")));
    _save_button->hide();
}

void KHMChartTracesListEntry::initConnections()
{
    KHMTracesListEntry::initConnections();
    disconnect(_save_button, &QPushButton::released, this, nullptr);
    if (_save_dialog)
        disconnect(_save_dialog, &QFileDialog::finished, this, nullptr);
    disconnect(ZCore::MLocalization::instance(), &ZCore::MLocalization::signalLoadedLang, this, nullptr);
}

void KHMChartTracesListEntry::setTraceData(ZData::KHM::TrM::KHMTraceData* trace_data)
{
    KHMTracesListEntry::setTraceData(trace_data);
    if (_save_button)
        _save_button->hide();
}

void KHMChartTracesListEntry::setSeriesStore(KHMTraceSeriesStore* series_store)
{
    disconnectSeriesStore();
    _series_store = series_store;
    if (_series_store) {
        connect(_series_store, &KHMTraceSeriesStore::signalChangedSeriesColor, this,
                &KHMChartTracesListEntry::updateColor);
        connect(_series_store, &KHMTraceSeriesStore::signalChangedSeriesVisibility, this,
                &KHMChartTracesListEntry::updateVisibility);
    }
    if (_chart_view) {
        updateVisibility();
        updateColor();
    }
}

void KHMChartTracesListEntry::slotUiActionButtonPressed()
{
    if (!_series_store || !_chart_view)
        return;
    // The icon follows from the store's signal, not from the press.
    _series_store->setVisible(!_series_store->isVisible());
}

void KHMChartTracesListEntry::resetForReuse()
{
    KHMTracesListEntry::resetForReuse();
    disconnectSeriesStore();
    _series_store = nullptr;
}

void KHMChartTracesListEntry::disconnectSeriesStore()
{
    if (!_series_store)
        return;
    disconnect(_series_store, &KHMTraceSeriesStore::signalChangedSeriesColor, this,
               &KHMChartTracesListEntry::updateColor);
    disconnect(_series_store, &KHMTraceSeriesStore::signalChangedSeriesVisibility, this,
               &KHMChartTracesListEntry::updateVisibility);
}

void KHMChartTracesListEntry::updateColor()
{
    if (_series_store && _action_button)
        ZCore::UtilityModules::UI::setButtonColor(_action_button, _series_store->getColor());
}

void KHMChartTracesListEntry::updateVisibility()
{
    if (!_series_store || !_action_button)
        return;
    _action_button->setIcon(ZCore::UtilityModules::UI::loadIcon(
        _series_store->isVisible() ? QStringLiteral(":/ui/shown") : QStringLiteral(":/ui/hidden")));
}

} // namespace KHM
} // namespace Components
} // namespace Ui
