#include "KHMChartMarks.h"

#include "charts/KHM/ZKHMMark.h"
#include "charts/KHM/ZKHMMarksStore.h"
#include "charts/KHM/ZKHMMarksTable.h"

namespace ZChart {
namespace KHM {

KHMChartMarks::KHMChartMarks(ZKHMChartView* chart_view)
    : _chart_view(chart_view)
{
}

KHMChartMarks::~KHMChartMarks()
{
    destroy();
}

// The table reads the store from the view, so the store comes first.
void KHMChartMarks::create()
{
    if (_store)
        return;
    _store = new ZKHMMarksStore(_chart_view);
    _table = new ZKHMMarksTable(_chart_view);
}

void KHMChartMarks::destroy()
{
    delete _store;
    _store = nullptr;
    _table = nullptr;
}

QWidget* KHMChartMarks::tableWidget() const
{
    return _table;
}

void KHMChartMarks::switchOn()
{
    if (_store)
        _store->switchOn();
}

void KHMChartMarks::switchOff()
{
    if (_store)
        _store->switchOff();
}

void KHMChartMarks::updateGeometry()
{
    if (_table)
        _table->updateGeometry();
}

void KHMChartMarks::updateAutoMarks()
{
    if (_table)
        _table->updateAutoMarks();
}

void KHMChartMarks::updateText()
{
    if (_table)
        _table->updateText();
}

void KHMChartMarks::updateMarksOnRangeChange()
{
    if (_table)
        _table->updateMarksOnRangeChange();
}

void KHMChartMarks::applyTheme(int theme_index)
{
    if (_table)
        _table->applyTheme(theme_index);
}

void KHMChartMarks::generateDefaultSettings(ZCore::ZSettings& settings)
{
    if (_store)
        _store->generateDefaultSettings(settings);
    if (_table)
        _table->generateDefaultSettings(settings);
}

void KHMChartMarks::saveSettings(ZCore::ZSettings& settings, bool store_restored)
{
    if (_store && store_restored)
        _store->saveSettings(settings);
    else if (_store)
        _store->saveKeepingStoredMarks(settings);
    if (_table)
        _table->saveSettings(settings);
}

void KHMChartMarks::restoreTableSettings(ZCore::ZSettings& settings)
{
    if (_table)
        _table->restoreSettings(settings);
}

void KHMChartMarks::restoreStoreSettings(ZCore::ZSettings& settings)
{
    if (_store)
        _store->restoreSettings(settings);
}

bool KHMChartMarks::selectMarkAt(QGraphicsItem* item)
{
    auto* mark = dynamic_cast<ZKHMMark*>(item);
    if (!mark || !_store)
        return false;
    _store->selectMark(mark);
    return true;
}

void KHMChartMarks::createMark(double freq_mhz)
{
    if (_store)
        _store->createMark(freq_mhz);
}

} // namespace KHM
} // namespace ZChart
