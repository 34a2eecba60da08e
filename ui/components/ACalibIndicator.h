#pragma once

#include <QColor>
#include <QFont>
#include <QWidget>

class QMainWindow;
class QStatusBar;
class QTextEdit;

namespace Ui::Components {

// Read-only status-bar text of the calibration in use: the factory word,
// or one letter per measured standard, each coloured by how its
// calibration range matches the current sweep range. A family writes the
// text in updateCalibText, and runs it once its own members are set.
class ACalibIndicator : public QWidget {
    Q_OBJECT
public:
    ~ACalibIndicator() override;

    // Neutral, inside and outside colours, yellow for an unknown match state.
    QColor colorForMatchState(int match_state) const;
    // Up to 18 letters wide where the status bar has room to spare.
    QSize sizeHint() const override;

public slots:
    void slotLangLoaded();

protected:
    // Parentless: the status bar of the main window adopts it.
    explicit ACalibIndicator(QMainWindow* main_window);

    virtual void updateCalibText() = 0;
    // Empties the text; false when there is no text field.
    bool clearText();
    void insertText(const QString& text, const QColor& color);
    QColor neutralColor() const { return _neutral_color; }

    QMainWindow* const _parent;

private:
    void buildWidgets();

    QStatusBar* _status_bar = nullptr;
    const QColor _inside_color{0x89BAE8};
    const QColor _outside_color{Qt::red};
    const QColor _neutral_color{Qt::white};
    QFont _font;
    QTextEdit* _text_field = nullptr;
    int _full_width = 0;
};

} // namespace Ui::Components
