#pragma once

#include "charts/MYB/ZMYBChartView.h"
#include "core/common/IFactoryMethod.h"
#include "core/common/ITaggable.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class MainWindow;
class QLabel;

namespace Ui {
namespace MYB {
namespace PgCharts_Page {

// The settings of one MYB chart type for the selected MYB view; every page
// follows the main window's selection itself. This base is the page of the
// types without settings.
class MYBChartsBasePage : public QWidget, public ZCore::IFactoryMethod, public ZCore::ITaggable {
    Q_OBJECT
public:
    MYBChartsBasePage(QWidget* main_window, const QString& page_name);
    ~MYBChartsBasePage() override;

    void create() override { build(); }
    void build();
    QString tag() const override { return _tag; }

    ZChart::MYB::ZMYBChartView* chartView() const { return _chart_view; }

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

    QString _tag = QStringLiteral("MYBCharts_BasePage");
    MainWindow* _main_window = nullptr;
    QPointer<ZChart::MYB::ZMYBChartView> _chart_view;

private:
    QLabel* _l_no_settings = nullptr;
};

} // namespace PgCharts_Page
} // namespace MYB
} // namespace Ui
