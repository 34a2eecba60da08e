#pragma once

#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>

namespace TestSupport {

// Types the name into a non-native file dialog's file name field, in the
// path's folder, as a user does; the test then accepts the dialog.
inline void typeFileName(QFileDialog* dialog, const QString& path)
{
    dialog->setDirectory(QFileInfo(path).absolutePath());
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(edit);
    edit->setText(QFileInfo(path).fileName());
}

// Types the name and accepts, as a user does.
inline void chooseFile(QFileDialog* dialog, const QString& path)
{
    typeFileName(dialog, path);
    static_cast<QDialog*>(dialog)->accept();
}

} // namespace TestSupport
