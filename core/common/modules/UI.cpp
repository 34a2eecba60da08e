#include "UI.h"

#include "core/common/ZAssert.h"
#include "core/common/modules/TextColorIconEngine.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDebug>
#include <QDesktopWidget>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPen>
#include <QScreen>
#include <QStandardItemModel>
#include <QTimer>
#include <QTransform>
#include <QWindow>
#include <memory>

namespace ZCore {
namespace UtilityModules {
namespace UI {

QString tag()
{
    return QStringLiteral("Utility::UI");
}

QString timestampText()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_hh.mm.ss"));
}

QString timeText()
{
    return QTime::currentTime().toString(QStringLiteral("hh.mm.ss"));
}

void loadStyleSheet(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << tag() << ">> style from given path cannot be loaded: " + path;
        return;
    }
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        app->setStyleSheet(QString::fromUtf8(file.readAll()));
}

void setTextColor(QWidget* widget, const QColor& color)
{
    if (!widget)
        return;
    widget->setStyleSheet(QStringLiteral("color: rgb(%1, %2, %3)")
                              .arg(color.red())
                              .arg(color.green())
                              .arg(color.blue()));
}

void setTextColorStyle(QWidget* widget, const QColor& color)
{
    if (!widget)
        return;
    widget->setStyleSheet(QStringLiteral("color: rgb(%1, %2, %3); %4")
                              .arg(color.red())
                              .arg(color.green())
                              .arg(color.blue())
                              .arg(widget->styleSheet()));
}

void setButtonColor(QWidget* widget, const QColor& color)
{
    if (!widget)
        return;
    QPalette palette = widget->palette();
    palette.setBrush(QPalette::All, QPalette::Button, QBrush(color, Qt::SolidPattern));
    widget->setPalette(palette);
}

void copyPaletteBrush(QWidget* source, QPalette::ColorRole source_role, QWidget* target,
                      QPalette::ColorRole target_role)
{
    if (!source || !target)
        return;
    const QBrush brush = source->palette().brush(QPalette::Active, source_role);
    QPalette palette = target->palette();
    palette.setBrush(QPalette::All, target_role, brush);
    target->setPalette(palette);
}

void setComboItemEnabled(QComboBox* combo, int row, bool enabled)
{
    if (!combo)
        return;
    auto* model = qobject_cast<QStandardItemModel*>(combo->model());
    if (!model)
        return;
    if (QStandardItem* item = model->item(row, 0))
        item->setEnabled(enabled);
}

void drawBorder(QPixmap& pixmap, int w, const QColor& color, Qt::PenJoinStyle join)
{
    QPainter painter(&pixmap);
    QPen pen = painter.pen();
    pen.setWidth(w);
    pen.setColor(color);
    pen.setJoinStyle(join);
    painter.setPen(pen);
    painter.drawRect(w - 1, w - 1, pixmap.width() - w, pixmap.height() - w);
}

QPixmap centeredPixmap(const QString& image_path, const QSize& size, const QColor& color)
{
    QPixmap result(size);
    result.fill(color);
    const QPixmap image(image_path);
    QPainter painter(&result);
    painter.drawPixmap((size.width() - image.width()) / 2, (size.height() - image.height()) / 2, image);
    return result;
}

// Callers always pass a label; a missing one is reported, not fatal.
void prependLabelText(QLabel* label, const QString& text)
{
    if (!Z_ASSERT_PTR(label))
        return;
    label->setText(text + label->text());
}

QPixmap rotatedPixmap(const QPixmap& pixmap, qreal degrees)
{
    QTransform transform;
    transform.translate(pixmap.width() / 2.0, pixmap.height() / 2.0);
    transform.rotate(degrees);
    return pixmap.transformed(transform, Qt::FastTransformation);
}

QPixmap loadPixmap(const QString& path)
{
    return QPixmap(path);
}

QPixmap iconPixmap(const QIcon& icon, const QSize& size)
{
    return icon.pixmap(size, QIcon::Normal, QIcon::Off);
}

QIcon loadIcon(const QString& path)
{
    return QIcon(new TextColorIconEngine(QIcon(path)));
}

void useTextColorIcons(QWidget* root)
{
    if (!root)
        return;
    const QList<QAbstractButton*> buttons = root->findChildren<QAbstractButton*>();
    for (QAbstractButton* button : buttons) {
        static const char* const themed = "textColorIcon";
        const QIcon icon = button->icon();
        if (icon.isNull() || button->property(themed).toBool())
            continue;
        button->setIcon(QIcon(new TextColorIconEngine(icon)));
        button->setProperty(themed, true);
    }
}

void setWidgetAtScreenCenter(QWidget* widget, QScreen* screen)
{
    qWarning().noquote() << tag() << ">> ZCore::UtilityModules::UI::setWidgetAtScreenCenter..";
    if (!widget) {
        qWarning().noquote() << tag() << ">> given widget is nullptr";
        return;
    }
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QPoint center = screen->geometry().center();
    widget->move(center - QPoint(qRound(widget->width() / 2.0), qRound(widget->height() / 2.0)));
}

void tryToFixWidgetScreenPos(QWidget* widget)
{
    qDebug().noquote() << tag() << ">> ZCore::UtilityModules::UI::tryToFixWidgetScreenPos";
    if (!widget) {
        qWarning().noquote() << tag() << ">> given widget is nullptr";
        return;
    }
    if (QApplication::desktop()->screenNumber(widget) < 0) {
        qWarning().noquote() << tag()
                             << ">> target widget appears to be missing on any screen. Resetting its postition..";
        setWidgetAtScreenCenter(widget, nullptr);
    } else {
        qDebug().noquote() << tag() << ">> no need to fix pos of the given widget";
    }
}

void fitWindowIntoScreen(QWidget* window)
{
    if (!window) {
        qWarning().noquote() << tag() << ">> given widget is nullptr";
        return;
    }
    QScreen* screen = QGuiApplication::screenAt(window->frameGeometry().center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    // What the window system puts around the window; until it has framed
    // the window, what it typically will. A window on screen without a
    // frame has none to get (no window manager, as in a kiosk session).
    const QRect known_frame = window->frameGeometry();
    // Not on Wayland, where a compositor may draw the frame without telling.
    const bool unframed = known_frame == window->geometry() && window->windowHandle()
                          && window->windowHandle()->isExposed()
                          && !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    const QRect frame = known_frame != window->geometry() || unframed
                            ? known_frame
                            : window->geometry().marginsAdded(typicalFrameMargins());
    const QPoint inset = window->geometry().topLeft() - frame.topLeft();
    const QSize room = (available.size() - (frame.size() - window->size())).expandedTo(QSize(0, 0));
    window->setMinimumSize(window->minimumSize().boundedTo(room));
    if (window->isMaximized() || window->isFullScreen()) {
        // Nothing maximises an unframed window: it takes the room itself.
        if (unframed && window->isMaximized() && window->geometry() != available)
            window->setGeometry(available);
        return;
    }
    if (frame.width() > available.width() || frame.height() > available.height()) {
        // The normal geometry fits as well: a window system that does not
        // maximise leaves the window at that.
        qInfo().noquote() << tag() << ">> window does not fit its screen; maximising it";
        window->setGeometry(QRect(available.topLeft() + inset, room));
        window->setWindowState(window->windowState() | Qt::WindowMaximized);
        return;
    }
    const QPoint inside(qBound(available.left(), frame.left(), available.right() - frame.width() + 1),
                        qBound(available.top(), frame.top(), available.bottom() - frame.height() + 1));
    if (inside == frame.topLeft())
        return;
    if (known_frame != window->geometry())
        window->move(inside); // a framed window's position is its frame's
    else
        window->setGeometry(QRect(inside + inset, window->size()));
}

QMargins typicalFrameMargins()
{
    return QMargins(4, 32, 4, 4);
}

void showTemporarily(QWidget* widget, int ms)
{
    if (!widget)
        return;
    widget->show();
    QTimer::singleShot(ms, widget, [widget]() { widget->hide(); });
}

void showAndDeleteOnFinish(QDialog* dialog)
{
    if (!dialog)
        return;
    // The slot owns its own connection handle so it can drop itself.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(dialog, &QDialog::finished, dialog, [dialog, connection](int) {
        QObject::disconnect(*connection);
        dialog->deleteLater();
    });
    dialog->show();
}

} // namespace UI
} // namespace UtilityModules
} // namespace ZCore
