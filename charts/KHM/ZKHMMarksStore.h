#pragma once

#include "core/common/IComponentSettings.h"
#include "core/services/abstract/ASwitchable.h"

#include <QColor>
#include <QMetaObject>
#include <QObject>
#include <QVector>

#include <functional>

namespace ZData {
namespace KHM {
class SKHMTraces;
}
}

namespace ZChart {
namespace KHM {

class ZKHMChartView;
class ZKHMMark;

// The marks of one KHM chart view, at most ten, numbered by their place:
// creation at a frequency, selection, removal, the reference and delta
// marks, visibility, the marks of stored traces and the trace holder as
// they leave, and the view's "Marks" settings.
class ZKHMMarksStore : public QObject, public ZCore::IComponentSettings, public ZCore::Abstract::ASwitchable {
    Q_OBJECT
public:
    static constexpr int MAX_MARKS = 10;

    explicit ZKHMMarksStore(ZKHMChartView* chart_view);
    ~ZKHMMarksStore() override;

    // One default outline colour per mark index.
    static const QVector<QColor>& palette();

    void generateDefaultSettings(ZCore::ZSettings& settings) override;
    void saveSettings(ZCore::ZSettings& settings) override;
    void restoreSettings(ZCore::ZSettings& settings) override;

    QString tag() const override;
    bool loadActiveConnections() override;
    bool unloadActiveConnections() override;

    // A new mark at the source point nearest to the value (MHz); null when
    // the store is full.
    ZKHMMark* createMark(double target_value_mhz);
    void removeMark(ZKHMMark* target_mark, bool renumber);
    void selectMark(ZKHMMark* target_mark);
    void clearMarks();
    void deleteAllMarks();
    void setMarksVisible(bool visible);
    void setRefMark(ZKHMMark* target_mark, bool on);
    void setDeltaMode(ZKHMMark* target_mark, bool on);
    void reindexMarks();
    void renumberDeltas();
    // Recreates the saved marks from the settings, positioned in the view's
    // group.
    void restoreMarks(ZCore::ZSettings& settings);

    bool isVisible() const { return _visible; }
    bool isEmpty() const { return _marks.isEmpty(); }
    bool isFull() const { return _marks.size() > MAX_MARKS - 1; }
    int count() const { return _marks.size(); }
    ZKHMMark* getMark(int i) const { return _marks.at(i); }
    const QVector<ZKHMMark*>& getMarks() const { return _marks; }
    ZKHMMark* getSelectedMark() const { return _selected_mark; }
    quint8 getFreqDecimalPrecision() const { return _freq_precision; }

signals:
    void signalCreated(int new_mark_index);
    void signalRemoving(int removing_mark_index);
    void signalSelectedMark(ZChart::KHM::ZKHMMark* new_selected_mark);
    void signalCleared();
    void signalVisibilityChanged(bool is_visible);
    void signalBecameFull();
    void signalBecameEmpty();
    void signalNewRefMark(ZChart::KHM::ZKHMMark* new_ref_mark);
    void signalRemovedRefMark();

public slots:
    void slotRequestingRemove(ZChart::KHM::ZKHMMark* target_mark);
    void slotRemovingChartTrace(int removing_trace_data_index);
    void slotClearingTraces();
    void slotRemovedTrace(int removing_trace_data_index);

private:
    void removeMarksIf(const std::function<bool(const ZKHMMark*)>& matches);
    void connectTracesStore();

    ZKHMChartView* _chart_view = nullptr;
    ZData::KHM::SKHMTraces* _khm_tr = nullptr;
    bool _visible = true;
    quint8 _freq_precision = 2;
    QVector<ZKHMMark*> _marks;
    ZKHMMark* _selected_mark = nullptr;
    QMetaObject::Connection _removing_trace_connection;
    // The traces store's connections live from the first switch-on to the
    // store's end, however often the view is switched: every change of the
    // trace list reaches the store once, also while its view is off.
    QVector<QMetaObject::Connection> _traces_store_connections;
};

} // namespace KHM
} // namespace ZChart
