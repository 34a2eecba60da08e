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
namespace WBQ {
class ZWBQChartView;
}
} // namespace ZChart

namespace Ui {
namespace WBQ {
namespace PgCharts_Page {

// A title, field or units label: "font-size: <pt>pt", empty until retranslated.
QLabel* createLabel(const QString& text, Qt::Alignment alignment, int point_size);
// A value box of a page: "font-size: 14pt", English (US) number format.
QDoubleSpinBox* createSpinBox(QWidget* parent, const QString& name);
// One row of a page's grid: margins 0, spacing 6.
QHBoxLayout* createRow();
// A row of a field: its label on the left, the box (and its units) on the right.
QHBoxLayout* createFieldRow(QWidget* label, QWidget* field, QWidget* units = nullptr);

// The settings of one chart type of the selected chart view. The charts page
// shows the page of the view's type; each show reloads it from the view's
// configuration. This base is also the page of the types without settings.
class WBQChartsBasePage : public QWidget, public ZCore::IFactoryMethod, public ZCore::ITaggable {
    Q_OBJECT
public:
    WBQChartsBasePage(QWidget* main_window, const QString& chart_type_name);
    ~WBQChartsBasePage() override;

    void create() override { build(); }
    void build();
    QString tag() const override { return _tag; }

    ZChart::WBQ::ZWBQChartView* chartView() const { return _chart_view; }

public slots:
    void takeSelectedChartView();
    virtual void slotRetranslate();

protected:
    virtual void initUi();
    virtual void initConnections();
    virtual void applyToChartView() {}
    virtual void loadFromChartView() {}
    virtual void updateControlsState() {}
    virtual void retranslateUi();

    void showEvent(QShowEvent* event) override;

    QString _tag = QStringLiteral("WBQCharts_BasePage");
    MainWindow* _main_window = nullptr;
    ZChart::WBQ::ZWBQChartView* _chart_view = nullptr;

private:
    QLabel* _l_no_settings = nullptr;
};

} // namespace PgCharts_Page
} // namespace WBQ
} // namespace Ui
