#pragma once

class QWidget;

namespace Ui {
namespace Components {

// Keeps a widget from repainting while it lives, so a change made in
// several steps is painted once.
class UpdatesBlocker {
public:
    explicit UpdatesBlocker(QWidget* widget);
    ~UpdatesBlocker();
    UpdatesBlocker(const UpdatesBlocker&) = delete;
    UpdatesBlocker& operator=(const UpdatesBlocker&) = delete;

private:
    QWidget* _widget = nullptr;
};

} // namespace Components
} // namespace Ui
