#pragma once

#include "core/common/modules/UI.h"
#include "core/managers/MLocalization.h"

#include <QColor>
#include <QFileDialog>
#include <QIcon>
#include <QPushButton>

#include <type_traits>
#include <utility>

namespace Ui {
namespace Components {

// One row of a charts page's trace list: the trace as drawn on one chart
// view. Its button shows the series' colour and visibility there and
// toggles the visibility; the row neither removes nor saves the trace, so
// it drops the save dialog and the language connection of its family's
// row (FamilyEntry). Series says how the family's series store is asked:
//   View, Store,
//   static QColor color(const Store&, const View&),
//   static bool isVisible(const Store&, const View&),
//   static void setVisible(Store&, const View&, bool),
//   static void connectStore(Store*, Row*): the store's colour and
//     visibility signals to the row's showColor and showVisibility, with
//     the row as context.
template <class FamilyEntry, class Series>
class TChartTracesListEntry : public FamilyEntry {
public:
    using View = typename Series::View;
    using Store = typename Series::Store;
    using TraceData = std::remove_pointer_t<decltype(std::declval<const FamilyEntry&>().traceData())>;

    ~TChartTracesListEntry() override = default;

    void build() override
    {
        FamilyEntry::build();
        delete this->_save_dialog;
        this->_save_dialog = nullptr;
    }

    void initWidgets() override
    {
        FamilyEntry::initWidgets();
        this->_action_button->setIcon(ZCore::UtilityModules::UI::loadIcon(QStringLiteral(":/ui/shown")));
        this->_save_button->hide();
    }

    void initConnections() override
    {
        FamilyEntry::initConnections();
        QObject::disconnect(this->_save_button, &QPushButton::released, this, nullptr);
        if (this->_save_dialog)
            QObject::disconnect(this->_save_dialog, &QFileDialog::finished, this, nullptr);
        QObject::disconnect(ZCore::MLocalization::instance(), &ZCore::MLocalization::signalLoadedLang, this,
                            nullptr);
    }

    void setTraceData(TraceData* trace_data) override
    {
        FamilyEntry::setTraceData(trace_data);
        if (this->_save_button)
            this->_save_button->hide();
    }

    void slotUiActionButtonPressed() override
    {
        if (!_series_store || !_chart_view)
            return;
        // The icon follows from the store's signal, not from the press.
        Series::setVisible(*_series_store, *_chart_view, !Series::isVisible(*_series_store, *_chart_view));
    }

    void resetForReuse() override
    {
        FamilyEntry::resetForReuse();
        disconnectSeriesStore();
        _series_store = nullptr;
    }

    void setChartView(View* chart_view) { _chart_view = chart_view; }
    // Null leaves the row unbound, keeping its icon and colour.
    void setSeriesStore(Store* series_store)
    {
        disconnectSeriesStore();
        _series_store = series_store;
        if (_series_store)
            Series::connectStore(_series_store, this);
        if (!_chart_view || !_series_store)
            return;
        showVisibility(Series::isVisible(*_series_store, *_chart_view));
        showColor(Series::color(*_series_store, *_chart_view));
    }

    void showColor(const QColor& color)
    {
        if (_series_store && this->_action_button)
            ZCore::UtilityModules::UI::setButtonColor(this->_action_button, color);
    }

    void showVisibility(bool visible)
    {
        if (_series_store && this->_action_button)
            this->_action_button->setIcon(ZCore::UtilityModules::UI::loadIcon(
                visible ? QStringLiteral(":/ui/shown") : QStringLiteral(":/ui/hidden")));
    }

protected:
    TChartTracesListEntry(int pool_index, const QString& tag)
        : FamilyEntry(pool_index, tag)
    {
    }

private:
    void disconnectSeriesStore()
    {
        if (_series_store)
            QObject::disconnect(_series_store, nullptr, this, nullptr);
    }

    View* _chart_view = nullptr;
    Store* _series_store = nullptr;
};

// The series of families whose store draws one series per trace: its
// colour and visibility are the row's, whatever the view.
template <class ChartView, class SeriesStore>
struct TOneSeries {
    using View = ChartView;
    using Store = SeriesStore;

    static QColor color(const Store& store, const View&) { return store.getColor(); }
    static bool isVisible(const Store& store, const View&) { return store.isVisible(); }
    static void setVisible(Store& store, const View&, bool visible) { store.setVisible(visible); }
    template <class Row>
    static void connectStore(Store* store, Row* row)
    {
        QObject::connect(store, &Store::signalChangedSeriesColor, row,
                         [store, row] { row->showColor(store->getColor()); });
        QObject::connect(store, &Store::signalChangedSeriesVisibility, row,
                         [store, row] { row->showVisibility(store->isVisible()); });
    }
};

} // namespace Components
} // namespace Ui
