/*
 * Turns a widget's updates off on construction and back on at destruction; a null widget is
 * skipped.
 */
#include "UpdatesBlocker.h"

#include <QWidget>

namespace Ui {
namespace Components {

UpdatesBlocker::UpdatesBlocker(QWidget* widget)
    : _widget(widget)
{
    if (_widget)
        _widget->setUpdatesEnabled(false);
}

UpdatesBlocker::~UpdatesBlocker()
{
    if (_widget)
        _widget->setUpdatesEnabled(true);
}

} // namespace Components
} // namespace Ui
