#pragma once

#include "core/managers/MLocalization.h"
#include "core/services/abstract/AService.h"
#include "core/services/abstract/ASwitchable.h"

#include <QChartView>
#include <QColor>
#include <QMetaObject>
#include <QVector>

#include <initializer_list>

class QGraphicsRectItem;

namespace QtCharts {
class QLineSeries;
class QValueAxis;
}

namespace ZCore {
class ISettingsRestorable;
class ZSettings;
}

namespace ZChart {
namespace Abstract {

// Every chart view: a Qt Charts view that is a service of its device class
// (loaded while the class is active) and a switchable (data connections only
// while placed in the chart grid), with a selection frame and the themes.
class AChartView : public QtCharts::QChartView,
                   public ZCore::Abstract::AService,
                   public ZCore::Abstract::ASwitchable {
    Q_OBJECT
public:
    explicit AChartView(QWidget* parent = nullptr);
    ~AChartView() override;

    QString tag() const override;

    virtual void initViewPolicies();
    virtual void initComponents();
    virtual void destroyComponents();
    virtual void setupChart();
    virtual void releaseChart();
    virtual void selectView();
    virtual void setChartArrange(int chart_arrange) = 0;
    virtual int getChartArrange() const = 0;

    bool load() override;
    bool unload() override;

    // The main window deselects the other views; no signal.
    void setSelected(bool selected);
    bool isSelected() const { return _selected; }

    // The plot area's colour of a theme (0 light, 1 dark); invalid for any
    // other index.
    static QColor plotAreaColor(int theme_index);
    // New x and y axes with 16 px titles and the tick counts, added at the
    // bottom and on the left.
    static void addValueAxes(QtCharts::QChart* chart, QtCharts::QValueAxis*& x_axis, QtCharts::QValueAxis*& y_axis,
                             int x_ticks, int y_ticks);

signals:
    void signalWasSelected();

public slots:
    virtual void slotThemeChanged(int theme_index);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    QGraphicsRectItem* selectionRect() const { return _selection_rect; }

    // "UL" .. "BR" for a corner of the grid, the number for any other value
    // (a view not placed yet).
    static QString cornerTextOf(int chart_arrange);
    QString cornerText() const { return cornerTextOf(getChartArrange()); }
    // A family view's tag: "<class name> [ <corner> ]".
    QString viewTag(const char* class_name) const;
    // A helper of the view (processor, transformer) made once.
    template <typename Helper, typename View>
    static void createHelper(Helper*& helper, View* view)
    {
        if (helper)
            return;
        helper = new Helper(view);
        helper->create();
    }
    // The profile's default, save and restore requests, and the view's
    // connections to them.
    QVector<QMetaObject::Connection> connectSettingsRequests(ZCore::ISettingsRestorable* target);
    // What every view's loadConnections makes: the profile's requests, and
    // the language to the view's slotLangLoaded.
    template <typename View>
    QVector<QMetaObject::Connection> connectViewRequests(View* view)
    {
        QVector<QMetaObject::Connection> connections = connectSettingsRequests(view);
        connections << connect(ZCore::MLocalization::instance(), &ZCore::MLocalization::signalLoadedLang, view,
                               &View::slotLangLoaded);
        return connections;
    }
    static void disconnectAll(QVector<QMetaObject::Connection>& connections);
    // The current profile to write into; null, logged with the text id,
    // while there is none.
    ZCore::ZSettings* writableSettings(const char* error_text_id) const;
    // A copy of the current profile to read from; false, logged, while there
    // is none.
    bool copyCurrentSettings(ZCore::ZSettings& settings) const;
    // The view's own chart in place of the one a chart view starts with.
    QtCharts::QChart* installOwnChart();
    // The view's own chart, made once, in the dark theme with the frame.
    void prepareOwnChart(QtCharts::QChart*& chart);
    // What every family's chart looks like around its plot: no animation,
    // no margins or rounded corners, an 18 px title, no legend.
    static void applyChartFrame(QtCharts::QChart* chart);
    // Takes the series and axes out of the chart, deletes them and clears
    // the pointers; null ones are passed over.
    static void releaseSeries(QtCharts::QChart* chart, std::initializer_list<QtCharts::QLineSeries**> series);
    static void releaseAxes(QtCharts::QChart* chart, std::initializer_list<QtCharts::QValueAxis**> axes);

private:
    QGraphicsRectItem* _selection_rect = nullptr;
    bool _selected = false;
};

} // namespace Abstract
} // namespace ZChart
