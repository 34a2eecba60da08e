#pragma once

#include "core/common/IComponentSettings.h"
#include "core/managers/ntf/ANotificationListener.h"
#include "core/services/abstract/ASwitchable.h"

#include <QColor>
#include <QMetaObject>
#include <QObject>
#include <QSet>
#include <QVector>

namespace ZData {
namespace WBQ {
class SWBQDataScan;
class SWBQTraces;
}
}

namespace ZChart {
namespace WBQ {

class ZWBQChartView;
class ZWBQMark;

// The marks of one WBQ chart view, at most ten, numbered by their place:
// creation, selection, removal, the reference and delta marks, visibility,
// the stored traces' marks, and the view's settings. Switched on with the
// view, it runs the chained marks with the other active views' stores
// through the notification hub.
class ZWBQMarksStore : public QObject,
                       public ZCore::IComponentSettings,
                       public ZCore::Abstract::ASwitchable,
                       public ZCore::ANotificationListener {
    Q_OBJECT
public:
    static constexpr int MAX_MARKS = 10;

    explicit ZWBQMarksStore(ZWBQChartView* chart_view);
    ~ZWBQMarksStore() override;

    QString tag() const override;
    bool switchOn() override;
    bool switchOff() override;
    bool loadActiveConnections() override;
    bool unloadActiveConnections() override;

    // One colour per mark index.
    static const QVector<QColor>& palette();

    bool isVisible() const { return _marks_visible; }
    bool isEmpty() const { return _marks.isEmpty(); }
    bool isFull() const { return _marks.size() >= MAX_MARKS; }
    int count() const { return _marks.size(); }
    ZWBQMark* mark(int index) const { return _marks.value(index); }
    ZWBQMark* selectedMark() const { return _selected_mark; }
    const QSet<quint16>& chainedIndices() const { return _chained_indices; }
    quint8 getFreqDecimalPrecision() const { return _freq_precision; }

    // A new mark at the value (as the move strategy takes it); null when full.
    ZWBQMark* createMark(double value, bool sync_chained);
    void selectMark(ZWBQMark* target_mark);
    void removeMark(ZWBQMark* target_mark, bool renumber);
    void clear();
    void setReferenceMark(ZWBQMark* target_mark, bool on);
    void setDeltaMode(ZWBQMark* target_mark, bool on);
    void setMarkChained(ZWBQMark* target_mark, bool on);
    void setMarksVisible(bool visible);

    void generateDefaultSettings(ZCore::ZSettings& settings) override;
    void saveSettings(ZCore::ZSettings& settings) override;
    void restoreSettings(ZCore::ZSettings& settings) override;

    void processNotification(const ZCore::NM::ZNotification& key,
                             std::unique_ptr<ZCore::TSome::Base>& payload) override;

signals:
    void signalCreated(int new_mark_index);
    void signalRemoving(int removing_mark_index);
    void signalSelectedMark(ZChart::WBQ::ZWBQMark* new_selected_mark);
    void signalCleared();
    void signalVisibilityChanged(bool is_visible);
    void signalBecameFull();
    void signalBecameEmpty();
    void signalNewRefMark(ZChart::WBQ::ZWBQMark* new_ref_mark);
    void signalRemovedRefMark();

public slots:
    void slotRequestingRemove(ZChart::WBQ::ZWBQMark* target_mark);
    void slotRemovingChartTrace(int removing_trace_data_index);
    void slotClearingTraces();
    void slotRemovedTrace(int removing_trace_data_index);

private:
    void restoreMarks(ZCore::ZSettings& settings);
    void deleteAllMarks();
    void reindexMarks();
    void renumberDeltaMarks();
    void checkChainedIndex(ZWBQMark* target_mark, bool sync_chained);
    void applyChainedMode(quint16 mark_index, bool on);
    void removeMarksIf(const std::function<bool(const ZWBQMark*)>& matches);
    void connectTracesStore();

    ZWBQChartView* _chart_view = nullptr;
    ZData::WBQ::SWBQDataScan* _wbq_ds = nullptr;
    ZData::WBQ::SWBQTraces* _wbq_tr = nullptr;
    bool _marks_visible = true;
    quint8 _freq_precision = 2;
    QVector<ZWBQMark*> _marks;
    QSet<quint16> _chained_indices;
    ZWBQMark* _selected_mark = nullptr;
    QMetaObject::Connection _removing_trace_connection;
    // The traces store's connections live from the first switch-on to the
    // store's end: every change of the trace list reaches the store once.
    QVector<QMetaObject::Connection> _traces_store_connections;
};

} // namespace WBQ
} // namespace ZChart
