#pragma once

#include <QColor>
#include <QIcon>
#include <QMargins>
#include <QPalette>
#include <QPixmap>
#include <QSize>
#include <QString>

class QComboBox;
class QDialog;
class QLabel;
class QScreen;
class QWidget;

// Time stamps, style sheets, palettes, pixmaps, widget placement and
// one-shot dialogs.
namespace ZCore {
namespace UtilityModules {
namespace UI {

QString tag();

// Current local date and time as "yyyy-MM-dd_hh.mm.ss".
QString timestampText();
// Current local time as "hh.mm.ss".
QString timeText();

// Reads the file as UTF-8 and makes it the application's style sheet.
void loadStyleSheet(const QString& path);
// Replaces the widget's style sheet by a text colour rule.
void setTextColor(QWidget* widget, const QColor& color);
// Puts a text colour rule in front of the widget's current style sheet.
void setTextColorStyle(QWidget* widget, const QColor& color);
// Button role, all colour groups, solid brush of the colour.
void setButtonColor(QWidget* widget, const QColor& color);
// Active-group brush of source_role -> target_role in all groups of target.
void copyPaletteBrush(QWidget* source, QPalette::ColorRole source_role, QWidget* target,
                      QPalette::ColorRole target_role);
// Needs a QStandardItemModel behind the combo; otherwise nothing happens.
void setComboItemEnabled(QComboBox* combo, int row, bool enabled);
void prependLabelText(QLabel* label, const QString& text);

// Draws a frame of pen width w on the pixmap in place.
void drawBorder(QPixmap& pixmap, int w, const QColor& color, Qt::PenJoinStyle join);
// A pixmap of the size filled with the colour, the image drawn unscaled in its centre.
QPixmap centeredPixmap(const QString& image_path, const QSize& size, const QColor& color);
QPixmap rotatedPixmap(const QPixmap& pixmap, qreal degrees);
QPixmap loadPixmap(const QString& path);
// Normal mode, off state.
QPixmap iconPixmap(const QIcon& icon, const QSize& size);
// The glyph icon of the resource path, drawn in the theme's button text
// colour (TextColorIconEngine).
QIcon loadIcon(const QString& path);
// Every button under root whose icon is a glyph of the resources takes it
// in the theme's button text colour.
void useTextColorIcons(QWidget* root);

// Null screen: the primary screen.
void setWidgetAtScreenCenter(QWidget* widget, QScreen* screen = nullptr);
// Centres the widget on the primary screen when it lies on no screen.
void tryToFixWidgetScreenPos(QWidget* widget);
// Keeps a top-level window inside the available geometry of its screen (the
// primary screen when it lies on none), frame included: a window that fits
// keeps its size and is moved in; one that does not is maximised, and its
// minimum size bounded by that room so that it can be. Before the window
// system has framed the window, a typical frame is assumed, so that the
// normal geometry left behind a maximised window keeps its title bar on the
// screen. A window already exposed without a frame gets none (X11 without a
// window manager): it is fitted as it is, and takes the whole room when
// maximised, since nothing else will maximise it. Wayland tells no frames,
// so there the typical one is always assumed.
void fitWindowIntoScreen(QWidget* window);
// What fitWindowIntoScreen assumes a window system puts around a window it
// has not framed yet: a title bar and thin borders, generous at scale 1.
QMargins typicalFrameMargins();
// Shows the widget and hides it again after ms milliseconds.
void showTemporarily(QWidget* widget, int ms);
// Shows the dialog; when it finishes the connection is dropped and the
// dialog deleted later.
void showAndDeleteOnFinish(QDialog* dialog);

} // namespace UI
} // namespace UtilityModules
} // namespace ZCore
