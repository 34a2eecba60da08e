#pragma once

#include "core/common/ITaggable.h"

#include <QDialog>
#include <QMargins>
#include <QString>

class QFileDialog;

namespace Ui {
class LogWindow;
}

// Shows the log lines live as the logger formats them, and clears or saves
// the view. Recording follows the check box; it starts on.
class LogWindow : public QDialog, public ZCore::ITaggable {
    Q_OBJECT

public:
    explicit LogWindow(QWidget* parent = nullptr);
    ~LogWindow() override;

    QString tag() const override;

public slots:
    void slotRetranslate();
    void slotNewMessage(const QString& new_message);
    void slotSaveHistory();
    void slotProcessSaveHistory(int dialog_result);
    void slotClearHistory();
    void slotToggleEnableRecord();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // What the window system puts around the window; none before it is framed.
    QMargins frameMargins() const;
    void fitIntoScreen();
    void writeHistory(const QString& path);

    Ui::LogWindow* _ui = nullptr;
    QFileDialog* _save_dialog = nullptr;
    // The frame the window was last fitted with.
    QMargins _fitted_frame;
};
