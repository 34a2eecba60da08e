#pragma once

#include "ui/components/ClampedLineEdit.h"

#include <QComboBox>
#include <QStringList>
#include <QTest>
#include <QWidget>

namespace TestSupport {

// Types the text into a markers page's add-mark field and submits it with
// Return, as a user does.
inline void typeMarkValue(Ui::Components::ClampedLineEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

// The child of a mark toolbox that shows the text of that id.
template <class Widget>
Widget* toolboxChild(const QWidget* toolbox, const char* text_id)
{
    for (Widget* child : toolbox->findChildren<Widget*>()) {
        if (child->text() == qtTrId(text_id))
            return child;
    }
    return nullptr;
}

inline QStringList comboItems(const QComboBox* combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

} // namespace TestSupport
