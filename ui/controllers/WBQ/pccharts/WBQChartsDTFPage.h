#pragma once

#include "WBQChartsBasePage.h"

class QComboBox;
class QGridLayout;
class QLabel;

namespace Ui {
namespace Components {
class ClampedLineEdit;
}
namespace WBQ {
namespace PgCharts_Page {

// The window of the distance-to-fault chart (start, stop, center, span) in
// the units of its domain, the domain and the velocity factor. Every entry
// is written at once and the page reloads to show what the configuration
// made of it.
class WBQChartsDTFPage : public WBQChartsBasePage {
    Q_OBJECT
public:
    WBQChartsDTFPage(QWidget* main_window, const QString& chart_type_name);
    ~WBQChartsDTFPage() override;

    // The range the velocity factor is kept in: within (0, 1].
    static constexpr double VF_MIN = 0.1;
    static constexpr double VF_MAX = 1.0;

public slots:
    void slotDomainChanged(int domain_val);
    void slotStartChanged(double new_val);
    void slotStopChanged(double new_val);
    void slotCenterChanged(double new_val);
    void slotSpanChanged(double new_val);
    void slotVFChanged(double new_val);

protected:
    void initUi() override;
    void initConnections() override;
    void loadFromChartView() override;
    void updateControlsState() override;
    void retranslateUi() override;

private:
    enum class Field { START, STOP, CENTER, SPAN, VF };
    void writeField(Field field, double value);
    void submitField(Field field, Components::ClampedLineEdit* edit);
    void emitChanged();

    QGridLayout* _grid = nullptr;
    QLabel* _l_title = nullptr;
    QLabel* _l_start = nullptr;
    QLabel* _l_stop = nullptr;
    QLabel* _l_center = nullptr;
    QLabel* _l_span = nullptr;
    QLabel* _l_domain = nullptr;
    QLabel* _l_vf = nullptr;
    QLabel* _l_units[4] = {nullptr, nullptr, nullptr, nullptr};
    Components::ClampedLineEdit* _le_start = nullptr;
    Components::ClampedLineEdit* _le_stop = nullptr;
    Components::ClampedLineEdit* _le_center = nullptr;
    Components::ClampedLineEdit* _le_span = nullptr;
    Components::ClampedLineEdit* _le_vf = nullptr;
    QComboBox* _comb_domain = nullptr;
};

} // namespace PgCharts_Page
} // namespace WBQ
} // namespace Ui
