#pragma once

#include "core/common/IFactoryMethod.h"
#include "core/common/ITaggable.h"

#include <QString>
#include <QWidget>

class MainWindow;
class QDoubleSpinBox;
class QHBoxLayout;
class QLabel;

namespace ZChart {
namespace Abstract {
class AChartView;
}
} // namespace ZChart

namespace Ui {
namespace Abstract {

// The settings of one chart type of the selected chart view, as every
// family's charts page stacks them. Each show reloads the page from the
// view's configuration; a family's base page (also the page of the types
// without settings) only says how to take its view from the main window.
class AChartsSettingsPage : public QWidget, public ZCore::IFactoryMethod, public ZCore::ITaggable {
    Q_OBJECT
public:
    AChartsSettingsPage(QWidget* main_window, const QString& tag);
    ~AChartsSettingsPage() override;

    void create() override { build(); }
    void build();
    QString tag() const override { return _tag; }

    int chartType() const { return _chart_type; }
    // The chart type of a page that serves more than one; stored only.
    virtual void setChartType(int chart_type) { _chart_type = chart_type; }

public slots:
    virtual void slotRetranslate();

protected:
    static constexpr int NO_TYPE = -1;

    virtual void initUi();
    virtual void initConnections();
    virtual void applyToChartView() {}
    virtual void loadFromChartView() {}
    virtual void updateControlsState() {}
    virtual void retranslateUi();

    // Takes the main window's selected view as the family's view type.
    virtual void takeSelectedChartView() = 0;
    ZChart::Abstract::AChartView* selectedChartView() const;

    void showEvent(QShowEvent* event) override;

    // A title, field or units label: "font-size: <pt>pt", empty until retranslated.
    static QLabel* createLabel(const QString& text, Qt::Alignment alignment, int point_size);
    // A value box of a page: "font-size: 14pt", English (US) number format.
    static QDoubleSpinBox* createSpinBox(QWidget* parent, const QString& name);
    // One row of a page's grid: margins 0, spacing 6.
    static QHBoxLayout* createRow();
    // A row of a field: its label on the left, the box (and its units) on the right.
    static QHBoxLayout* createFieldRow(QWidget* label, QWidget* field, QWidget* units = nullptr);

    MainWindow* _main_window = nullptr;
    int _chart_type = NO_TYPE;

private:
    QLabel* _l_no_settings = nullptr;
    QString _tag;
};

} // namespace Abstract
} // namespace Ui
