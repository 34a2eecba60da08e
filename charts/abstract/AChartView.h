#pragma once

#include "core/services/abstract/AService.h"
#include "core/services/abstract/ASwitchable.h"

#include <QChartView>
#include <QColor>

class QGraphicsRectItem;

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

signals:
    void signalWasSelected();

public slots:
    virtual void slotThemeChanged(int theme_index);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    QGraphicsRectItem* selectionRect() const { return _selection_rect; }

private:
    QGraphicsRectItem* _selection_rect = nullptr;
    bool _selected = false;
};

} // namespace Abstract
} // namespace ZChart
