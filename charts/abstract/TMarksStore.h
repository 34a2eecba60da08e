#pragma once

#include "charts/abstract/MarksListOps.h"
#include "core/common/ESettingsGroups.h"
#include "core/common/EnumPrinter.h"
#include "core/common/IComponentSettings.h"
#include "core/common/ZAssert.h"
#include "core/managers/stm/ZSettings.h"
#include "core/services/abstract/ASwitchable.h"

#include <QDebug>
#include <QMetaObject>
#include <QObject>
#include <QVector>

#include <functional>

namespace ZChart {
namespace Abstract {

// What the marks store of every chart family does: at most MAX_MARKS marks
// of one view, numbered by their place; creation at a value, selection,
// removal, the reference and delta marks, visibility, the marks of stored
// series as those leave the view, and the "Marks" settings.
//
// Store is the family's store (it declares the signals and derives from
// this), Mark its mark and View its chart view. Store gives
//   static const QVector<QColor>& palette();
//   static <the mark's state>* stateOf(const Mark*);
//   static void setPaletteColor(Mark*, const QColor&);   unless custom
//   static void moveToValue(Mark*, double value);
//   QVector<QMetaObject::Connection> connectTracesStore();
// and may hide createRestoredMark, markLeaving, markRestored and
// reindexMarks below with its own (they are called on Store).
template <typename Store, typename Mark, typename View>
class TMarksStore : public QObject, public ZCore::IComponentSettings, public ZCore::Abstract::ASwitchable {
public:
    static constexpr int MAX_MARKS = 10;
    // The decimals of the markers page's frequency fields: a stored
    // precision above them is taken down to them.
    static constexpr quint16 MAX_FREQ_DECIMAL_PRECISION = 2;

    bool isVisible() const { return _marks_visible; }
    bool isEmpty() const { return _marks.isEmpty(); }
    bool isFull() const { return _marks.size() >= MAX_MARKS; }
    int count() const { return _marks.size(); }
    quint8 getFreqDecimalPrecision() const { return _freq_precision; }

    void selectMark(Mark* target_mark);
    void removeMark(Mark* target_mark, bool renumber);
    void setMarksVisible(bool visible);
    void setDeltaMode(Mark* target_mark, bool on);
    void slotRequestingRemove(Mark* target_mark);
    void slotRemovingChartTrace(int removing_trace_data_index);
    void slotClearingTraces();

    // The marks of later entries follow their trace down the list, marks of
    // earlier ones stay; a mark still on the removed entry (its view was
    // off) goes to the live scan.
    void slotRemovedTrace(int removing_trace_data_index);

    bool loadActiveConnections() override;
    bool unloadActiveConnections() override;
    void generateDefaultSettings(ZCore::ZSettings& settings) override;
    void saveSettings(ZCore::ZSettings& settings) override;
    // The save of a store whose stored marks are not restored yet (its view
    // restores them at its first redraw): until then the profile's marks and
    // their settings are the ones to keep; only keys it lacks are written.
    void saveKeepingStoredMarks(ZCore::ZSettings& settings);
    void restoreSettings(ZCore::ZSettings& settings) override;

protected:
    explicit TMarksStore(View* chart_view);

    // A new mark at the value, on the view's series for new marks; null
    // when the store is full. announcing runs on the mark just before the
    // store announces it.
    Mark* addMark(double value, const std::function<void(Mark*)>& announcing = {});
    void clearMarksList();
    void deleteAllMarks();
    void setReference(Mark* target_mark, bool on);
    void reindexMarks();
    void renumberDeltas() { MarksListOps::renumberDeltas(_marks); }

    // Recreates the saved marks from the settings, positioned in the view's
    // group.
    void restoreMarks(ZCore::ZSettings& settings);

    // The family's own steps: a mark made for an entry of the settings, a
    // mark about to be deleted, a mark just read from the settings.
    Mark* createRestoredMark() { return addMark(0.0); }
    void markLeaving(Mark*) {}
    void markRestored(Mark*, ZCore::ZSettings&) {}

    View* _chart_view = nullptr;
    QVector<Mark*> _marks;
    Mark* _selected_mark = nullptr;
    bool _marks_visible = true;
    quint8 _freq_precision = 2;

private:
    Store& self() { return static_cast<Store&>(*this); }
    static auto* stateOf(const Mark* mark) { return Store::stateOf(mark); }

    static QString marksKey();
    static QString precisionNote();
    static QString qualifiedName(const char* step);
    void removeMarksIf(const std::function<bool(const Mark*)>& matches);

    QMetaObject::Connection _removing_trace_connection;
    QVector<QMetaObject::Connection> _traces_store_connections;
};

template <typename Store, typename Mark, typename View>
void TMarksStore<Store, Mark, View>::selectMark(Mark* target_mark)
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
    emit self().signalSelectedMark(_selected_mark);
    // A hidden item cannot hold the keyboard.
    if (_selected_mark->isVisible() && _selected_mark->scene())
        _selected_mark->grabKeyboard();
}

template <typename Store, typename Mark, typename View>
void TMarksStore<Store, Mark, View>::removeMark(Mark* target_mark, bool renumber)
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
    emit self().signalRemoving(k);
    _marks.removeAt(k);
    if (_selected_mark == target_mark)
        _selected_mark = nullptr;
    // No mark may keep pointing at the removed one, even when the
    // reference was turned into a delta mark meanwhile.
    bool was_reference = target_mark->getModType() == AChartMark::MOD_REFERENCE;
    for (Mark* mark : qAsConst(_marks)) {
        if (stateOf(mark)->getReferenceMark() == target_mark) {
            stateOf(mark)->setReferenceMark(nullptr);
            was_reference = true;
        }
    }
    if (was_reference && !_marks.isEmpty()) {
        emit self().signalRemovedRefMark();
        stateOf(target_mark)->setModType(AChartMark::MOD_NONE);
    }
    self().markLeaving(target_mark);
    delete target_mark;
    if (_marks.isEmpty()) {
        emit self().signalBecameEmpty();
        return;
    }
    if (renumber) {
        self().reindexMarks();
        renumberDeltas();
    }
    selectMark(_marks.at(qMax(k - 1, 0)));
}

template <typename Store, typename Mark, typename View>
void TMarksStore<Store, Mark, View>::setMarksVisible(bool visible)
{
    if (_marks_visible == visible)
        return;
    for (Mark* mark : qAsConst(_marks))
        mark->setVisible(visible);
    _marks_visible = visible;
    emit self().signalVisibilityChanged(visible);
}

template <typename Store, typename Mark, typename View>
void TMarksStore<Store, Mark, View>::setDeltaMode(Mark* target_mark, bool on)
{
    if (_marks.isEmpty() || !target_mark)
        return;
    target_mark->setModType(on ? AChartMark::MOD_DELTA : AChartMark::MOD_NONE);
    renumberDeltas();
}

template <typename Store, typename Mark, typename View>
void TMarksStore<Store, Mark, View>::slotRequestingRemove(Mark* target_mark)
{
    if (_marks.isEmpty()) {
        qWarning().noquote() << tag() << ">> requested removal of mark, but repo is empty";
        return;
    }
    removeMark(target_mark, true);
}

template <typename Store, typename Mark, typename View>
void TMarksStore<Store, Mark, View>::slotRemovingChartTrace(int removing_trace_data_index)
{
    const int series_idx = removing_trace_data_index + 1;
    removeMarksIf([series_idx](const Mark* mark) { return mark->getSeriesIndex() == series_idx; });
}

template <typename Store, typename Mark, typename View>
void TMarksStore<Store, Mark, View>::slotClearingTraces()
{
    removeMarksIf([](const Mark* mark) { return mark->getSeriesIndex() != 0; });
}

template <typename Store, typename Mark, typename View>
void TMarksStore<Store, Mark, View>::slotRemovedTrace(int removing_trace_data_index)
{
    MarksListOps::followRemovedSeries(_marks, removing_trace_data_index + 1);
}

template <typename Store, typename Mark, typename View>
bool TMarksStore<Store, Mark, View>::loadActiveConnections()
{
    qDebug().noquote() << tag() << ">> " + qualifiedName("loadActiveConnections..");
    QObject::disconnect(_removing_trace_connection);
    if (_chart_view)
        _removing_trace_connection = QObject::connect(_chart_view, &View::signalRemovingTrace, this,
                                                      &TMarksStore::slotRemovingChartTrace);
    // The traces store's connections live from the first switch-on to
    // the store's end, however often the view is switched: every change
    // of the trace list reaches the store once, also while its view is
    // off.
    if (_traces_store_connections.isEmpty())
        _traces_store_connections = self().connectTracesStore();
    return true;
}

template <typename Store, typename Mark, typename View>
bool TMarksStore<Store, Mark, View>::unloadActiveConnections()
{
    qDebug().noquote() << tag() << ">> " + qualifiedName("unloadActiveConnections..");
    QObject::disconnect(_removing_trace_connection);
    return true;
}

template <typename Store, typename Mark, typename View>
void TMarksStore<Store, Mark, View>::generateDefaultSettings(ZCore::ZSettings& settings)
{
    qInfo().noquote() << tag() << ">> " + qualifiedName("generateDefaultSettings..");
    settings.setValue(QStringLiteral("marks_visible"), true);
    settings.setValue(QStringLiteral("marks_freq_decimal_precision_NOTE"), precisionNote());
    settings.setValue(QStringLiteral("marks_freq_decimal_precision"), 2);
}

template <typename Store, typename Mark, typename View>
void TMarksStore<Store, Mark, View>::saveSettings(ZCore::ZSettings& settings)
{
    qInfo().noquote() << tag() << ">> " + qualifiedName("saveSettings..");
    settings.setValue(QStringLiteral("marks_visible"), _marks_visible);
    settings.setValue(QStringLiteral("marks_freq_decimal_precision_NOTE"), precisionNote());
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

template <typename Store, typename Mark, typename View>
void TMarksStore<Store, Mark, View>::saveKeepingStoredMarks(ZCore::ZSettings& settings)
{
    qInfo().noquote() << tag() << ">> " + qualifiedName("saveKeepingStoredMarks..");
    if (!settings.contains(QStringLiteral("marks_visible")))
        settings.setValue(QStringLiteral("marks_visible"), _marks_visible);
    settings.setValue(QStringLiteral("marks_freq_decimal_precision_NOTE"), precisionNote());
    if (!settings.contains(QStringLiteral("marks_freq_decimal_precision")))
        settings.setValue(QStringLiteral("marks_freq_decimal_precision"), quint16(_freq_precision));
}

template <typename Store, typename Mark, typename View>
void TMarksStore<Store, Mark, View>::restoreSettings(ZCore::ZSettings& settings)
{
    qInfo().noquote() << tag() << ">> " + qualifiedName("restoreSettings..");
    _marks_visible = settings.value<bool>(QStringLiteral("marks_visible"), true);
    emit self().signalVisibilityChanged(_marks_visible);
    const auto precision = settings.value<quint16>(QStringLiteral("marks_freq_decimal_precision"), 2);
    if (precision > MAX_FREQ_DECIMAL_PRECISION)
        qWarning().noquote() << tag()
                             << QStringLiteral(">> marks_freq_decimal_precision %1 in the profile is more than the "
                                               "markers page offers, %2 taken")
                                    .arg(precision)
                                    .arg(MAX_FREQ_DECIMAL_PRECISION);
    _freq_precision = quint8(qMin(precision, MAX_FREQ_DECIMAL_PRECISION));
    restoreMarks(settings);
}

template <typename Store, typename Mark, typename View>
TMarksStore<Store, Mark, View>::TMarksStore(View* chart_view)
    : QObject(nullptr)
    , _chart_view(chart_view)
{
    Z_ASSERT_PTR(_chart_view);
    _marks.reserve(MAX_MARKS);
}

template <typename Store, typename Mark, typename View>
Mark* TMarksStore<Store, Mark, View>::addMark(double value, const std::function<void(Mark*)>& announcing)
{
    if (_marks.size() >= MAX_MARKS) {
        qWarning().noquote() << tag()
                             << ">> tried to create mark by target value [" + QString::number(value, 'f', 2)
                                    + "], but repo is full";
        return nullptr;
    }
    auto* mark = new Mark(_chart_view);
    const int index = _marks.size();
    mark->setIndex(decltype(mark->getIndex())(index));
    if (index < Store::palette().size())
        Store::setPaletteColor(mark, Store::palette().at(index));
    mark->setSeriesIndex(_chart_view ? _chart_view->getMarkSeriesIndex() : 0, false);
    Store::moveToValue(mark, value);
    mark->setVisible(_marks_visible);
    stateOf(mark)->setFreqDecimalPrecision(_freq_precision);
    _marks.append(mark);
    QObject::connect(mark, &Mark::signalRequestingRemove, this, &TMarksStore::slotRequestingRemove);
    stateOf(mark)->setReferenceMark(stateOf(_marks.first())->getReferenceMark());
    if (announcing)
        announcing(mark);
    emit self().signalCreated(index);
    selectMark(mark);
    if (_marks.size() >= MAX_MARKS)
        emit self().signalBecameFull();
    return mark;
}

template <typename Store, typename Mark, typename View>
void TMarksStore<Store, Mark, View>::clearMarksList()
{
    deleteAllMarks();
    emit self().signalCleared();
    emit self().signalBecameEmpty();
}

template <typename Store, typename Mark, typename View>
void TMarksStore<Store, Mark, View>::deleteAllMarks()
{
    const QVector<Mark*> marks = _marks;
    _marks.clear();
    _selected_mark = nullptr;
    qDeleteAll(marks);
}

template <typename Store, typename Mark, typename View>
void TMarksStore<Store, Mark, View>::setReference(Mark* target_mark, bool on)
{
    if (_marks.isEmpty() || !target_mark)
        return;
    for (Mark* mark : qAsConst(_marks))
        stateOf(mark)->setReferenceMark(on ? target_mark : nullptr);
    if (on)
        emit self().signalNewRefMark(target_mark);
    else
        emit self().signalRemovedRefMark();
    target_mark->setModType(on ? AChartMark::MOD_REFERENCE : AChartMark::MOD_NONE);
}

template <typename Store, typename Mark, typename View>
void TMarksStore<Store, Mark, View>::reindexMarks()
{
    for (int i = 0; i < _marks.size(); ++i)
        _marks.at(i)->setIndex(decltype(_marks.at(i)->getIndex())(i));
}

template <typename Store, typename Mark, typename View>
void TMarksStore<Store, Mark, View>::restoreMarks(ZCore::ZSettings& settings)
{
    qInfo().noquote() << tag() << ">> " + qualifiedName("restoreMarks..");
    clearMarksList();
    if (settings.typeOf(marksKey()) != YAML::NodeType::Map)
        return;
    // No more entries are read than the store keeps, however many a
    // hand-edited profile holds.
    const int stored = settings.beginReadArray(marksKey());
    if (stored > MAX_MARKS)
        qWarning().noquote() << tag()
                             << QStringLiteral(">> %1 marks in the profile, the first %2 taken")
                                    .arg(stored)
                                    .arg(MAX_MARKS);
    const int entries = qMin(stored, int(MAX_MARKS));
    for (int i = 0; i < entries; ++i) {
        settings.setArrayIndex(unsigned(i));
        Mark* mark = self().createRestoredMark();
        if (!mark)
            continue;
        mark->blockSignals(true);
        mark->restoreSettings(settings);
        stateOf(mark)->setFreqDecimalPrecision(_freq_precision);
        self().markRestored(mark, settings);
    }
    settings.endArray();
    for (Mark* mark : qAsConst(_marks)) {
        if (mark->getModType() != AChartMark::MOD_REFERENCE)
            continue;
        for (Mark* other : qAsConst(_marks))
            stateOf(other)->setReferenceMark(mark);
        emit self().signalNewRefMark(mark);
        mark->setModType(AChartMark::MOD_REFERENCE);
        break;
    }
    renumberDeltas();
    MarksListOps::blockSignalsOf(_marks, false);
}

template <typename Store, typename Mark, typename View>
QString TMarksStore<Store, Mark, View>::marksKey()
{
    return ZCore::EnumPrinter<ZCore::ESettingsGroups>::toString(ZCore::ESettingsGroups::Marks);
}

template <typename Store, typename Mark, typename View>
QString TMarksStore<Store, Mark, View>::precisionNote()
{
    return QStringLiteral("Amount of digits after decimal point of frequency in marks table");
}

template <typename Store, typename Mark, typename View>
QString TMarksStore<Store, Mark, View>::qualifiedName(const char* step)
{
    return QLatin1String(Store::staticMetaObject.className()) + QLatin1String("::") + QLatin1String(step);
}

template <typename Store, typename Mark, typename View>
void TMarksStore<Store, Mark, View>::removeMarksIf(const std::function<bool(const Mark*)>& matches)
{
    MarksListOps::blockSignalsOf(_marks, true);
    for (int i = _marks.size() - 1; i >= 0; --i) {
        if (matches(_marks.at(i)))
            removeMark(_marks.at(i), false);
    }
    MarksListOps::blockSignalsOf(_marks, false);
    self().reindexMarks();
    renumberDeltas();
}

} // namespace Abstract
} // namespace ZChart
