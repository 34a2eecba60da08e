#include "ColorDialogAnswer.h"

#include <QApplication>
#include <QColorDialog>
#include <QTimer>

namespace TestSupport {

void ColorDialogAnswer::answerNext(const QColor& color)
{
    QTimer::singleShot(0, [color] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<QColorDialog*>(widget)) {
                if (!dialog->isVisible())
                    continue;
                if (color.isValid()) {
                    dialog->setCurrentColor(color);
                    dialog->accept();
                } else {
                    dialog->reject();
                }
            }
        }
    });
}

} // namespace TestSupport
