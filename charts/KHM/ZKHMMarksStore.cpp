#include "ZKHMMarksStore.h"

#include "charts/KHM/AKHMMarkMove.h"
#include "charts/KHM/ZKHMChartView.h"
#include "charts/KHM/ZKHMMark.h"
#include "charts/abstract/MarksListOps.h"
#include "core/common/EnumPrinter.h"
#include "core/common/ZAssert.h"
#include "core/managers/stm/ZSettings.h"
#include "core/services/khm/KHMServices.h"
#include "core/services/khm/SKHMTraces.h"
#include "core/services/khm/trm/KHMTracesStore.h"

#include <QDebug>

namespace ZChart {
namespace KHM {

namespace {

const char* const kPrecisionNote = "Amount of digits after decimal point of frequency in marks table";

QString marksKey()
{
    return ZCore::EnumPrinter<ZCore::ESettingsGroups>::toString(ZCore::ESettingsGroups::Marks);
}

} // namespace

ZKHMMarksStore::ZKHMMarksStore(ZKHMChartView* chart_view)
    : QObject(nullptr)
    , _chart_view(chart_view)
{
    Z_ASSERT_PTR(_chart_view);
    _khm_tr = ZData::KHM::Services::traces();
    Z_ASSERT_PTR(_khm_tr);
    _marks.reserve(MAX_MARKS);
}

ZKHMMarksStore::~ZKHMMarksStore()
{
    deleteAllMarks();
}

QString ZKHMMarksStore::tag() const
{
    return QStringLiteral("ZKHMMarksStore");
}

const QVector<QColor>& ZKHMMarksStore::palette()
{
    static const QVector<QColor> colors{{0, 153, 255},   {0, 200, 70},   {255, 165, 0}, {170, 70, 255},
                                        {255, 120, 220}, {80, 220, 220}, {255, 255, 0}, {255, 174, 133},
                                        {40, 160, 120},  {154, 102, 87}};
    return colors;
}

ZKHMMark* ZKHMMarksStore::createMark(double target_value_mhz)
{
    if (_marks.size() >= MAX_MARKS) {
        qWarning().noquote() << tag()
                             << ">> tried to create mark by target value [" + QString::number(target_value_mhz, 'f', 2)
                                    + "], but repo is full";
        return nullptr;
    }
    auto* mark = new ZKHMMark(_chart_view);
    const int index = _marks.size();
    mark->setIndex(qint16(index));
    ZKHMMarkState* state = mark->getState();
    if (index < palette().size() && !state->usesCustomOutlineColors()) {
        state->setDefaultOutlineColor(palette().at(index));
        state->setOutlineColor(palette().at(index));
    }
    mark->setSeriesIndex(_chart_view ? _chart_view->getMarkSeriesIndex() : 0, false);
    mark->getMove()->moveToValue(target_value_mhz);
    mark->setVisible(_visible);
    state->setFreqDecimalPrecision(_freq_precision);
    _marks.append(mark);
    connect(mark, &ZKHMMark::signalRequestingRemove, this, &ZKHMMarksStore::slotRequestingRemove);
    state->setReferenceMark(_marks.first()->getState()->getReferenceMark());
    emit signalCreated(index);
    selectMark(mark);
    if (_marks.size() >= MAX_MARKS)
        emit signalBecameFull();
    return mark;
}

void ZKHMMarksStore::selectMark(ZKHMMark* target_mark)
{
    if (!target_mark) {
        qWarning().noquote() << tag() << ">> tried to select empty mark";
        return;
    }
    if (_selected_mark) {
        _selected_mark->setSelected(false);
        _selected_mark->ungrabKeyboard();
    }
    _selected_mark = target_mark;
    _selected_mark->setSelected(true);
    emit signalSelectedMark(_selected_mark);
    // A hidden item cannot hold the keyboard.
    if (_selected_mark->isVisible() && _selected_mark->scene())
        _selected_mark->grabKeyboard();
}

void ZKHMMarksStore::removeMark(ZKHMMark* target_mark, bool renumber)
{
    if (_marks.isEmpty()) {
        qWarning().noquote() << tag() << ">> tried to remove mark from empty repo";
        return;
    }
    if (!target_mark) {
        qWarning().noquote() << tag() << ">> tried to remove empty mark";
        return;
    }
    const int i = _marks.indexOf(target_mark);
    if (i < 0)
        return;
    emit signalRemoving(i);
    _marks.removeAt(i);
    if (_selected_mark == target_mark)
        _selected_mark = nullptr;
    // No mark may keep pointing at the removed one, even when the reference
    // was turned into a delta mark meanwhile.
    bool was_reference = target_mark->getModType() == ZKHMMarkState::MOD_REFERENCE;
    for (ZKHMMark* mark : qAsConst(_marks)) {
        if (mark->getState()->getReferenceMark() == target_mark) {
            mark->getState()->setReferenceMark(nullptr);
            was_reference = true;
        }
    }
    if (was_reference && !_marks.isEmpty()) {
        emit signalRemovedRefMark();
        target_mark->getState()->setModType(ZKHMMarkState::NONE);
    }
    delete target_mark;
    if (_marks.isEmpty()) {
        emit signalBecameEmpty();
        return;
    }
    if (renumber) {
        reindexMarks();
        renumberDeltas();
    }
    selectMark(_marks.at(qMax(i - 1, 0)));
}

void ZKHMMarksStore::clearMarks()
{
    deleteAllMarks();
    _selected_mark = nullptr;
    emit signalCleared();
    emit signalBecameEmpty();
}

void ZKHMMarksStore::deleteAllMarks()
{
    const QVector<ZKHMMark*> marks = _marks;
    _marks.clear();
    _selected_mark = nullptr;
    qDeleteAll(marks);
}

void ZKHMMarksStore::setMarksVisible(bool visible)
{
    if (_visible == visible)
        return;
    for (ZKHMMark* mark : qAsConst(_marks))
        mark->setVisible(visible);
    _visible = visible;
    emit signalVisibilityChanged(visible);
}

void ZKHMMarksStore::setRefMark(ZKHMMark* target_mark, bool on)
{
    if (_marks.isEmpty() || !target_mark)
        return;
    for (ZKHMMark* mark : qAsConst(_marks))
        mark->getState()->setReferenceMark(on ? target_mark : nullptr);
    if (on)
        emit signalNewRefMark(target_mark);
    else
        emit signalRemovedRefMark();
    target_mark->setModType(on ? ZKHMMarkState::MOD_REFERENCE : ZKHMMarkState::NONE);
}

void ZKHMMarksStore::setDeltaMode(ZKHMMark* target_mark, bool on)
{
    if (_marks.isEmpty() || !target_mark)
        return;
    target_mark->setModType(on ? ZKHMMarkState::MOD_DELTA : ZKHMMarkState::NONE);
    renumberDeltas();
}

void ZKHMMarksStore::reindexMarks()
{
    for (int i = 0; i < _marks.size(); ++i)
        _marks.at(i)->setIndex(qint16(i));
}

void ZKHMMarksStore::renumberDeltas()
{
    Abstract::MarksListOps::renumberDeltas(_marks);
}

void ZKHMMarksStore::slotRequestingRemove(ZKHMMark* target_mark)
{
    if (_marks.isEmpty()) {
        qWarning().noquote() << tag() << ">> requested removal of mark, but repo is empty";
        return;
    }
    removeMark(target_mark, true);
}

void ZKHMMarksStore::removeMarksIf(const std::function<bool(const ZKHMMark*)>& matches)
{
    Abstract::MarksListOps::blockSignalsOf(_marks, true);
    for (int i = _marks.size() - 1; i >= 0; --i) {
        if (matches(_marks.at(i)))
            removeMark(_marks.at(i), false);
    }
    Abstract::MarksListOps::blockSignalsOf(_marks, false);
    reindexMarks();
    renumberDeltas();
}

void ZKHMMarksStore::slotRemovingChartTrace(int removing_trace_data_index)
{
    const int series_idx = removing_trace_data_index + 1;
    removeMarksIf([series_idx](const ZKHMMark* mark) { return mark->getSeriesIndex() == series_idx; });
}

void ZKHMMarksStore::slotClearingTraces()
{
    removeMarksIf([](const ZKHMMark* mark) { return mark->getSeriesIndex() != 0; });
}

// Marks of later entries follow their trace down the list, marks of earlier
// ones stay; a mark still on the removed entry (its view was off) goes to
// the live scan.
void ZKHMMarksStore::slotRemovedTrace(int removing_trace_data_index)
{
    Abstract::MarksListOps::followRemovedSeries(_marks, removing_trace_data_index + 1);
}

void ZKHMMarksStore::connectTracesStore()
{
    if (!_traces_store_connections.isEmpty() || !_khm_tr || !_khm_tr->getTracesStore())
        return;
    using Store = ZData::KHM::TrM::KHMTracesStore;
    Store* traces_store = _khm_tr->getTracesStore();
    _traces_store_connections << connect(traces_store, &Store::signalRemovedTrace, this,
                                         &ZKHMMarksStore::slotRemovedTrace);
    _traces_store_connections << connect(traces_store, &Store::signalRemovedTraceHolder, this,
                                         &ZKHMMarksStore::slotRemovedTrace);
    _traces_store_connections << connect(traces_store, &Store::signalClearingTraces, this,
                                         &ZKHMMarksStore::slotClearingTraces);
}

bool ZKHMMarksStore::loadActiveConnections()
{
    qDebug().noquote() << tag() << ">> ZChart::KHM::ZKHMMarksStore::loadActiveConnections..";
    disconnect(_removing_trace_connection);
    if (_chart_view)
        _removing_trace_connection = connect(_chart_view, &ZKHMChartView::signalRemovingTrace, this,
                                             &ZKHMMarksStore::slotRemovingChartTrace);
    connectTracesStore();
    return true;
}

bool ZKHMMarksStore::unloadActiveConnections()
{
    qDebug().noquote() << tag() << ">> ZChart::KHM::ZKHMMarksStore::unloadActiveConnections..";
    disconnect(_removing_trace_connection);
    return true;
}

void ZKHMMarksStore::generateDefaultSettings(ZCore::ZSettings& settings)
{
    qInfo().noquote() << tag() << ">> ZChart::KHM::ZKHMMarksStore::generateDefaultSettings..";
    settings.setValue(QStringLiteral("marks_visible"), true);
    settings.setValue(QStringLiteral("marks_freq_decimal_precision_NOTE"), kPrecisionNote);
    settings.setValue(QStringLiteral("marks_freq_decimal_precision"), 2);
}

void ZKHMMarksStore::saveSettings(ZCore::ZSettings& settings)
{
    qInfo().noquote() << tag() << ">> ZChart::KHM::ZKHMMarksStore::saveSettings..";
    settings.setValue(QStringLiteral("marks_visible"), _visible);
    settings.setValue(QStringLiteral("marks_freq_decimal_precision_NOTE"), kPrecisionNote);
    settings.setValue(QStringLiteral("marks_freq_decimal_precision"), quint16(_freq_precision));
    settings.remove(marksKey());
    if (_marks.isEmpty())
        return;
    settings.beginWriteArray(marksKey());
    for (int i = 0; i < _marks.size(); ++i) {
        settings.setArrayIndex(unsigned(i));
        _marks.at(i)->saveSettings(settings);
    }
    settings.endArray();
}

void ZKHMMarksStore::restoreSettings(ZCore::ZSettings& settings)
{
    qInfo().noquote() << tag() << ">> ZChart::KHM::ZKHMMarksStore::restoreSettings..";
    _visible = settings.value<bool>(QStringLiteral("marks_visible"), true);
    emit signalVisibilityChanged(_visible);
    _freq_precision = quint8(settings.value<quint16>(QStringLiteral("marks_freq_decimal_precision"), 2));
    restoreMarks(settings);
}

void ZKHMMarksStore::restoreMarks(ZCore::ZSettings& settings)
{
    qInfo().noquote() << tag() << ">> ZChart::KHM::ZKHMMarksStore::restoreMarks..";
    deleteAllMarks();
    emit signalCleared();
    emit signalBecameEmpty();
    if (!settings.value(marksKey()).IsMap())
        return;
    const int entries = settings.beginReadArray(marksKey());
    for (int i = 0; i < qMin(entries, MAX_MARKS + 1); ++i) {
        settings.setArrayIndex(unsigned(i));
        ZKHMMark* mark = createMark(0.0);
        if (!mark)
            continue;
        mark->blockSignals(true);
        mark->restoreSettings(settings);
        mark->getState()->setFreqDecimalPrecision(_freq_precision);
    }
    settings.endArray();
    for (ZKHMMark* mark : qAsConst(_marks)) {
        if (mark->getModType() != ZKHMMarkState::MOD_REFERENCE)
            continue;
        for (ZKHMMark* other : qAsConst(_marks))
            other->getState()->setReferenceMark(mark);
        emit signalNewRefMark(mark);
        mark->setModType(ZKHMMarkState::MOD_REFERENCE);
        break;
    }
    renumberDeltas();
    Abstract::MarksListOps::blockSignalsOf(_marks, false);
}

} // namespace KHM
} // namespace ZChart
