#include "ZWBQMarksStore.h"

#include "charts/abstract/MarksListOps.h"
#include "charts/WBQ/AWBQMarkMove.h"
#include "charts/WBQ/ZWBQChartView.h"
#include "charts/WBQ/ZWBQMark.h"
#include "charts/WBQ/ntf/MarkSetChainedMode.h"
#include "charts/WBQ/ntf/MarkSyncChainedListRequest.h"
#include "core/common/EnumPrinter.h"
#include "core/common/ZAssert.h"
#include "core/managers/MNotify.h"
#include "core/managers/ntf/TSomeDerived.h"
#include "core/managers/stm/ZSettings.h"
#include "core/services/WBQ/SWBQTraces.h"
#include "core/services/WBQ/WBQServices.h"
#include "core/services/WBQ/trm/WBQTracesStore.h"

#include <QDebug>

namespace ZChart {
namespace WBQ {

namespace {

const char* const kPrecisionNote = "Amount of digits after decimal point of frequency in marks table";

QString marksKey()
{
    return ZCore::EnumPrinter<ZCore::ESettingsGroups>::toString(ZCore::ESettingsGroups::Marks);
}

} // namespace

ZWBQMarksStore::ZWBQMarksStore(ZWBQChartView* chart_view)
    : QObject(nullptr)
    , _chart_view(chart_view)
{
    Z_ASSERT_PTR(_chart_view);
    _marks.reserve(MAX_MARKS);
    _wbq_ds = ZData::WBQ::Services::dataScan();
    Z_ASSERT_PTR(_wbq_ds);
    _wbq_tr = ZData::WBQ::Services::traces();
    Z_ASSERT_PTR(_wbq_tr);
}

ZWBQMarksStore::~ZWBQMarksStore()
{
    unsubscribeAll();
    deleteAllMarks();
}

QString ZWBQMarksStore::tag() const
{
    return QStringLiteral("ZWBQMarksStore");
}

const QVector<QColor>& ZWBQMarksStore::palette()
{
    static const QVector<QColor> colors{{0, 153, 255},  {0, 200, 70},   {255, 165, 0},  {170, 70, 255},
                                        {255, 120, 220}, {80, 220, 220}, {220, 200, 40}, {168, 199, 26},
                                        {40, 160, 120},  {200, 141, 134}};
    return colors;
}

ZWBQMark* ZWBQMarksStore::createMark(double value, bool sync_chained)
{
    if (_marks.size() >= MAX_MARKS) {
        qWarning().noquote() << tag()
                             << ">> tried to create mark by target value [" + QString::number(value, 'f', 2)
                                    + "], but repo is full";
        return nullptr;
    }
    auto* mark = new ZWBQMark(_chart_view);
    const quint16 index = quint16(_marks.size());
    mark->setIndex(index);
    if (!mark->state()->isCustomOutlineColorsUsed()) {
        mark->state()->setDefaultOutlineColor(palette().at(index));
        mark->state()->setCurrentOutlineColor(palette().at(index));
    }
    mark->setSeriesIndex(_chart_view ? _chart_view->getMarkSeriesIndex() : 0, false);
    mark->moveStrategy()->moveToValue(value);
    mark->setVisible(_marks_visible);
    mark->state()->setFreqDecimalPrecision(_freq_precision);
    _marks.append(mark);
    connect(mark, &ZWBQMark::signalRequestingRemove, this, &ZWBQMarksStore::slotRequestingRemove);
    mark->state()->setReferenceMark(_marks.first()->state()->getReferenceMark());
    checkChainedIndex(mark, sync_chained);
    emit signalCreated(index);
    selectMark(mark);
    if (_marks.size() == MAX_MARKS)
        emit signalBecameFull();
    return mark;
}

void ZWBQMarksStore::checkChainedIndex(ZWBQMark* target_mark, bool sync_chained)
{
    if (!_chained_indices.contains(target_mark->getIndex()))
        return;
    target_mark->setChained(true);
    if (sync_chained)
        target_mark->postSyncPosRequest();
}

void ZWBQMarksStore::selectMark(ZWBQMark* target_mark)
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

void ZWBQMarksStore::removeMark(ZWBQMark* target_mark, bool renumber)
{
    if (_marks.isEmpty()) {
        qWarning().noquote() << tag() << ">> tried to remove mark from empty repo";
        return;
    }
    if (!target_mark) {
        qWarning().noquote() << tag() << ">> tried to remove empty mark";
        return;
    }
    const int k = _marks.indexOf(target_mark);
    if (k < 0)
        return;
    emit signalRemoving(k);
    _marks.removeAt(k);
    if (_selected_mark == target_mark)
        _selected_mark = nullptr;
    // No mark may keep pointing at the removed one, whatever its modifier.
    bool was_referenced = target_mark->getModType() == ZWBQMarkState::MOD_REFERENCE;
    for (ZWBQMark* mark : qAsConst(_marks)) {
        if (mark->state()->getReferenceMark() == target_mark) {
            mark->state()->setReferenceMark(nullptr);
            was_referenced = true;
        }
    }
    if (was_referenced && !_marks.isEmpty()) {
        emit signalRemovedRefMark();
        target_mark->state()->setModType(ZWBQMarkState::NONE);
    }
    if (target_mark->isChained())
        setMarkChained(target_mark, false);
    delete target_mark;
    if (_marks.isEmpty()) {
        emit signalBecameEmpty();
        return;
    }
    if (renumber) {
        reindexMarks();
        renumberDeltaMarks();
    }
    selectMark(_marks.at(qMax(k - 1, 0)));
}

void ZWBQMarksStore::slotRequestingRemove(ZWBQMark* target_mark)
{
    if (_marks.isEmpty()) {
        qWarning().noquote() << tag() << ">> requested removal of mark, but repo is empty";
        return;
    }
    removeMark(target_mark, true);
}

// A mark's chain is its index's: a renumbered mark leaves the chain of its
// old index and joins that of its new one, at the chain's position.
void ZWBQMarksStore::reindexMarks()
{
    for (int i = 0; i < _marks.size(); ++i) {
        ZWBQMark* mark = _marks.at(i);
        mark->setIndex(quint16(i));
        const bool chained = _chained_indices.contains(quint16(i));
        if (mark->isChained() == chained)
            continue;
        mark->setChained(chained);
        if (chained)
            mark->postSyncPosRequest();
    }
}

void ZWBQMarksStore::renumberDeltaMarks()
{
    Abstract::MarksListOps::renumberDeltas(_marks);
}

void ZWBQMarksStore::setReferenceMark(ZWBQMark* target_mark, bool on)
{
    if (_marks.isEmpty() || !target_mark)
        return;
    for (ZWBQMark* mark : qAsConst(_marks))
        mark->state()->setReferenceMark(on ? target_mark : nullptr);
    if (on)
        emit signalNewRefMark(target_mark);
    else
        emit signalRemovedRefMark();
    target_mark->setModType(on ? ZWBQMarkState::MOD_REFERENCE : ZWBQMarkState::NONE);
}

void ZWBQMarksStore::setDeltaMode(ZWBQMark* target_mark, bool on)
{
    if (_marks.isEmpty() || !target_mark)
        return;
    target_mark->setModType(on ? ZWBQMarkState::MOD_DELTA : ZWBQMarkState::NONE);
    renumberDeltaMarks();
}

void ZWBQMarksStore::clear()
{
    deleteAllMarks();
    _selected_mark = nullptr;
    emit signalCleared();
    emit signalBecameEmpty();
}

void ZWBQMarksStore::deleteAllMarks()
{
    const QVector<ZWBQMark*> marks = _marks;
    _marks.clear();
    qDeleteAll(marks);
}

void ZWBQMarksStore::setMarksVisible(bool visible)
{
    if (_marks_visible == visible)
        return;
    for (ZWBQMark* mark : qAsConst(_marks))
        mark->setVisible(visible);
    _marks_visible = visible;
    emit signalVisibilityChanged(visible);
}

void ZWBQMarksStore::removeMarksIf(const std::function<bool(const ZWBQMark*)>& matches)
{
    Abstract::MarksListOps::blockSignalsOf(_marks, true);
    for (int i = _marks.size() - 1; i >= 0; --i) {
        if (matches(_marks.at(i)))
            removeMark(_marks.at(i), false);
    }
    Abstract::MarksListOps::blockSignalsOf(_marks, false);
    reindexMarks();
    renumberDeltaMarks();
}

void ZWBQMarksStore::slotRemovingChartTrace(int removing_trace_data_index)
{
    const int series_idx = removing_trace_data_index + 1;
    removeMarksIf([series_idx](const ZWBQMark* mark) { return mark->getSeriesIndex() == series_idx; });
}

void ZWBQMarksStore::slotClearingTraces()
{
    removeMarksIf([](const ZWBQMark* mark) { return mark->getSeriesIndex() != 0; });
}

// The marks of later traces follow their trace down the list; a mark still
// on the removed trace (its view was off) goes to the live scan.
void ZWBQMarksStore::slotRemovedTrace(int removing_trace_data_index)
{
    Abstract::MarksListOps::followRemovedSeries(_marks, removing_trace_data_index + 1);
}

bool ZWBQMarksStore::switchOn()
{
    if (!ASwitchable::switchOn())
        return false;
    auto request = std::make_unique<ZCore::TSome::Derived<Ntf::MarkSyncChainedListRequest>>(
        Ntf::MarkSyncChainedListRequest{this, false, {}});
    std::unique_ptr<ZCore::TSome::Base> payload = std::move(request);
    ZCore::MNotify::instance()->notify(Ntf::MarkSyncChainedListRequest::key(), payload);
    for (ZWBQMark* mark : qAsConst(_marks)) {
        if (_chained_indices.contains(mark->getIndex())) {
            mark->setChained(true);
            mark->postSyncPosRequest();
        }
    }
    return true;
}

bool ZWBQMarksStore::switchOff()
{
    if (!ASwitchable::switchOff())
        return false;
    _chained_indices.clear();
    for (ZWBQMark* mark : qAsConst(_marks))
        mark->setChained(false);
    return true;
}

void ZWBQMarksStore::connectTracesStore()
{
    if (!_traces_store_connections.isEmpty() || !_wbq_tr || !_wbq_tr->getTracesStore())
        return;
    using Store = ZData::WBQ::TrM::WBQTracesStore;
    Store* traces_store = _wbq_tr->getTracesStore();
    _traces_store_connections << connect(traces_store, &Store::signalRemovedTrace, this,
                                         &ZWBQMarksStore::slotRemovedTrace);
    _traces_store_connections << connect(traces_store, &Store::signalClearingTraces, this,
                                         &ZWBQMarksStore::slotClearingTraces);
}

bool ZWBQMarksStore::loadActiveConnections()
{
    qDebug().noquote() << tag() << ">> ZChart::WBQ::ZWBQMarksStore::loadActiveConnections..";
    ZCore::MNotify::instance()->addListener(Ntf::MarkSyncChainedListRequest::key(), this);
    ZCore::MNotify::instance()->addListener(Ntf::MarkSetChainedMode::key(), this);
    disconnect(_removing_trace_connection);
    if (_chart_view)
        _removing_trace_connection = connect(_chart_view, &ZWBQChartView::signalRemovingTrace, this,
                                             &ZWBQMarksStore::slotRemovingChartTrace);
    connectTracesStore();
    return true;
}

bool ZWBQMarksStore::unloadActiveConnections()
{
    qDebug().noquote() << tag() << ">> ZChart::WBQ::ZWBQMarksStore::unloadActiveConnections..";
    unsubscribeAll();
    disconnect(_removing_trace_connection);
    return true;
}

void ZWBQMarksStore::setMarkChained(ZWBQMark* target_mark, bool on)
{
    if (!target_mark)
        return;
    const quint16 k = target_mark->getIndex();
    if (on && _chained_indices.contains(k))
        return;
    std::unique_ptr<ZCore::TSome::Base> payload
        = std::make_unique<ZCore::TSome::Derived<Ntf::MarkSetChainedMode>>(Ntf::MarkSetChainedMode{k, on});
    ZCore::MNotify::instance()->notify(Ntf::MarkSetChainedMode::key(), payload);
    if (on)
        target_mark->postChainMove();
}

void ZWBQMarksStore::applyChainedMode(quint16 mark_index, bool on)
{
    if (on)
        _chained_indices.insert(mark_index);
    else
        _chained_indices.remove(mark_index);
    if (ZWBQMark* mark = _marks.value(mark_index))
        mark->setChained(on);
}

void ZWBQMarksStore::processNotification(const ZCore::NM::ZNotification& key,
                                         std::unique_ptr<ZCore::TSome::Base>& payload)
{
    if (key == Ntf::MarkSyncChainedListRequest::key()) {
        auto* request = ZCore::TSome::valueIf<Ntf::MarkSyncChainedListRequest>(payload.get());
        if (!request)
            return;
        if (!request->answered) {
            request->answered = true;
            request->chained_indices = _chained_indices;
        } else if (request->sender == this) {
            _chained_indices = request->chained_indices;
        }
    } else if (key == Ntf::MarkSetChainedMode::key()) {
        if (const auto* mode = ZCore::TSome::valueIf<Ntf::MarkSetChainedMode>(payload.get()))
            applyChainedMode(mode->mark_index, mode->on);
    }
}

void ZWBQMarksStore::generateDefaultSettings(ZCore::ZSettings& settings)
{
    qInfo().noquote() << tag() << ">> ZChart::WBQ::ZWBQMarksStore::generateDefaultSettings..";
    settings.setValue(QStringLiteral("marks_visible"), true);
    settings.setValue(QStringLiteral("marks_freq_decimal_precision_NOTE"), kPrecisionNote);
    settings.setValue(QStringLiteral("marks_freq_decimal_precision"), 2);
}

void ZWBQMarksStore::saveSettings(ZCore::ZSettings& settings)
{
    qInfo().noquote() << tag() << ">> ZChart::WBQ::ZWBQMarksStore::saveSettings..";
    settings.setValue(QStringLiteral("marks_visible"), _marks_visible);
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

void ZWBQMarksStore::restoreSettings(ZCore::ZSettings& settings)
{
    qInfo().noquote() << tag() << ">> ZChart::WBQ::ZWBQMarksStore::restoreSettings..";
    _marks_visible = settings.value<bool>(QStringLiteral("marks_visible"), true);
    emit signalVisibilityChanged(_marks_visible);
    const auto precision = settings.value<quint16>(QStringLiteral("marks_freq_decimal_precision"), 2);
    _freq_precision = quint8(qMin<quint16>(precision, 255));
    restoreMarks(settings);
}

// The settings are the profile's copy inside the view's group.
void ZWBQMarksStore::restoreMarks(ZCore::ZSettings& settings)
{
    deleteAllMarks();
    _selected_mark = nullptr;
    emit signalCleared();
    emit signalBecameEmpty();
    if (!settings.value(marksKey()).IsMap())
        return;
    const int entries = settings.beginReadArray(marksKey());
    for (int i = 0; i < entries; ++i) {
        settings.setArrayIndex(unsigned(i));
        ZWBQMark* mark = createMark(0.0, false);
        if (!mark)
            continue;
        mark->blockSignals(true);
        mark->restoreSettings(settings);
        mark->state()->setFreqDecimalPrecision(_freq_precision);
        if (settings.value(QStringLiteral("is_chained")).IsScalar()
            && settings.value<bool>(QStringLiteral("is_chained"), false))
            setMarkChained(mark, true);
    }
    settings.endArray();
    for (ZWBQMark* mark : qAsConst(_marks)) {
        if (mark->getModType() == ZWBQMarkState::MOD_REFERENCE) {
            for (ZWBQMark* other : qAsConst(_marks))
                other->state()->setReferenceMark(mark);
            emit signalNewRefMark(mark);
            mark->state()->setModType(ZWBQMarkState::MOD_REFERENCE);
            break;
        }
    }
    renumberDeltaMarks();
    Abstract::MarksListOps::blockSignalsOf(_marks, false);
}

} // namespace WBQ
} // namespace ZChart
