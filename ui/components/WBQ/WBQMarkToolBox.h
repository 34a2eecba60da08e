#pragma once

#include "core/common/IObjectPoolItem.h"
#include "ui/components/MarkToolboxWidgets.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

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
class ZWBQMarksStore;
class ZWBQMarksTable;
}
}

namespace Ui {
namespace Components {

class ClampedLineEdit;
class ZDoubleValidator;

namespace WBQ {

// The control panel of one WBQ chart mark on the markers page, pooled ten to
// a page: label, type, position and colours of the mark, its reference,
// delta and chained modes, its series and its removal. It works only through
// the mark, its move strategy, the marks store and table and the chart view,
// and follows them through their signals.
class WBQMarkToolbox : public QWidget, public ZCore::IObjectPoolItem {
    Q_OBJECT
public:
    explicit WBQMarkToolbox(int pool_index);
    ~WBQMarkToolbox() override;

    void setChartView(ZChart::WBQ::ZWBQChartView* chart_view);
    void setMark(ZChart::WBQ::ZWBQMark* mark);
    ZChart::WBQ::ZWBQMark* getMark() const;

    void setVisible(bool visible) override;
    void resetForReuse() override;

public slots:
    void slotRetranslate();
    void slotLoadedTrace(int new_trace_data_index);
    void slotRemovingTrace(int removing_trace_data_index);
    void slotClearedTraces();
    void slotRangeUpdated();
    void slotChangedChartType();
    void slotChartConfigChangesApplied();
    void slotSelectedMark(ZChart::WBQ::ZWBQMark* new_selected_mark);
    void slotRemovingMark(int removing_mark_index);
    void slotMarkUpdated(ZChart::WBQ::ZWBQMark* target_mark);
    void slotMarkUpdatedSeriesIdx(ZChart::WBQ::ZWBQMark* target_mark);
    void slotMarkChangedPos();
    void slotEnteredNewMarkPos();
    void slotMarkTypeChanged(int new_comb_index);
    void slotMarkRemovePressed();
    void slotUiChangedSelectMarkSeries(int new_index);
    void slotConfigurePressed();
    void slotSelectMarkPressed();
    void slotUiChangedModRef();
    void slotNewRefMark(ZChart::WBQ::ZWBQMark* new_ref_mark);
    void slotRemovedRefMark();
    void slotUiChangedModDelta();
    void slotUiChangedModChained();
    void slotMarksUpdatedPos();
    void slotPickDefaultColor();
    void slotPickSelectedColor();
    void slotResetCustomColors();

private:
    void connectWidgets();
    void connectTracesStore();
    void disconnectMark();
    void updateFromMark();
    void updateUnitLabel();
    void updateSeriesSelection();
    void updatePositionRange();
    void updatePositionValue();
    void updatePositionEditEnabled();
    void updateModCheckBoxes();
    void updateSelectButtonColor(bool selected);

    int _pool_index = 0;
    ZData::WBQ::SWBQDataScan* _wbq_ds = nullptr;
    ZData::WBQ::SWBQTraces* _wbq_tr = nullptr;
    // Guarded: a mark, a view's store or a view may go while the page still
    // holds the toolbox.
    QPointer<ZChart::WBQ::ZWBQMark> _mark;
    QPointer<ZChart::WBQ::ZWBQChartView> _chart_view;
    QPointer<ZChart::WBQ::ZWBQMarksStore> _marks_store;
    QPointer<ZChart::WBQ::ZWBQMarksTable> _marks_table;
    // 0: the edit holds the mark's value; 1: its offset from the reference.
    quint16 _position_mode = 0;
    QColor _neutral_button_color;

    MarkToolboxWidgets _w;
};

} // namespace WBQ
} // namespace Components
} // namespace Ui
