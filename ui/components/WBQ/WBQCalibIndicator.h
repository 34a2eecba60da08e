#pragma once

#include <QColor>
#include <QFont>
#include <QWidget>

class QMainWindow;
class QStatusBar;
class QTextEdit;

namespace ZData::WBQ {
class SWBQCalibration;
class SWBQDataScan;
} // namespace ZData::WBQ

namespace Ui::Components::WBQ {

// Read-only status-bar text of the calibration in use: the factory word,
// or one letter per measured standard ("SOL+T"), each coloured by how its
// calibration range matches the current sweep range.
class WBQCalibIndicator : public QWidget {
    Q_OBJECT
public:
    // Parentless: the status bar of the main window adopts it.
    WBQCalibIndicator(ZData::WBQ::SWBQCalibration* calibration, ZData::WBQ::SWBQDataScan* data_scan,
                      QMainWindow* main_window);
    ~WBQCalibIndicator() override;

    // Neutral, inside and outside colours, yellow for an unknown match state.
    QColor colorForMatchState(int match_state) const;

public slots:
    void slotLangLoaded();

private:
    void buildWidgets();
    void updateCalibText();
    void insertText(const QString& text, const QColor& color);

    ZData::WBQ::SWBQCalibration* const _wbq_calib;
    ZData::WBQ::SWBQDataScan* const _wbq_ds;
    QMainWindow* const _parent;
    QStatusBar* _status_bar = nullptr;
    const QColor _inside_color{0x89BAE8};
    const QColor _outside_color{Qt::red};
    const QColor _neutral_color{Qt::white};
    QFont _font;
    QTextEdit* _text_field = nullptr;
};

} // namespace Ui::Components::WBQ
