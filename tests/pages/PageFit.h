#pragma once

#include "PagesSetup.h"

#include "core/services/abstract/ARangeSliced.h"
#include "ui/components/AProcessIndicator.h"
#include "ui/components/AScanParamsIndicator.h"
#include "ui/controllers/abstract/APgController.h"
#include "ui/forms/MainWindow.h"

#include "ui_MainWindow.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLayout>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QSize>
#include <QStatusBar>
#include <QString>
#include <QTest>
#include <QVector>

namespace TestSupport {

// The client areas the window gets on the screens a user has: a 1024 x 600
// screen in full, the same under a title bar, and 1920 x 1080 at scale 2.
inline QVector<QPair<const char*, QSize>> fitSizes()
{
    return {{"1024x600", QSize(1024, 600)}, {"1024x560", QSize(1024, 560)}, {"960x540", QSize(960, 540)}};
}

// The widths of those screens' client areas; a window of either width is
// as high as the title bar and the desktop's panels leave, anything from
// FIT_LOWEST to FIT_HIGHEST.
inline QVector<QPair<const char*, int>> fitWidths()
{
    return {{"1024 wide", 1024}, {"960 wide", 960}};
}
constexpr int FIT_LOWEST = 540;
constexpr int FIT_HIGHEST = 600;

// The window's least size as the smallest of those screens leaves it: the
// window bounds its least size to the screen's room when shown
// (fitWindowIntoScreen), and the offscreen screen, 800 x 600, leaves more
// height than a 960 x 540 one.
inline void boundToSmallestScreen(QWidget* window)
{
    window->setMinimumSize(window->minimumSize().boundedTo(QSize(960, FIT_LOWEST)));
}

// The page's scroll area in the menu panel.
inline QScrollArea* scrollAreaOf(const QWidget* page)
{
    const QList<QScrollArea*> areas = page->findChildren<QScrollArea*>();
    return areas.isEmpty() ? nullptr : areas.first();
}

// The shown page's scroll area, laid out; null when the page has none or it
// does not show.
inline QScrollArea* shownPageArea(MainWindow* window, int wait_ms)
{
    QWidget* shown = window->ui()->nav_bar_menu->currentWidget();
    QScrollArea* area = scrollAreaOf(shown);
    if (!area || !QTest::qWaitFor([area] { return area->isVisible() && area->widget()->isVisible(); }, wait_ms))
        return nullptr;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
    return area;
}

// Empty when the page's contents fit its panel beside the vertical scroll bar
// (when the page shows one) with no horizontal bar; else the controls and
// rows that take the room.
inline QString pageFitProblem(const QScrollArea* area)
{
    const QWidget* contents = area->widget();
    const int room = area->viewport()->width();
    const bool fits = contents->minimumSizeHint().width() <= room && contents->width() <= room
        && !area->horizontalScrollBar()->isVisible();
    // The rows go where the layout put them, whatever the contents' size:
    // a control past the contents' right edge is cut.
    QString cut;
    for (const QWidget* control : contents->findChildren<QWidget*>()) {
        const int right = control->mapTo(contents, QPoint(control->width(), 0)).x();
        if (control->isVisible() && right > contents->width())
            cut += QStringLiteral(" %1 %2:%3").arg(QString::fromLatin1(control->metaObject()->className()),
                                                  control->objectName()).arg(right);
    }
    if (fits && cut.isEmpty())
        return QString();
    if (fits)
        return QStringLiteral("contents %1 wide, viewport %2; cut:%3").arg(contents->width()).arg(room).arg(cut);
    QString wide;
    for (const QWidget* control : contents->findChildren<QWidget*>()) {
        if (control->isVisible() && control->minimumSizeHint().width() > room / 2)
            wide += QStringLiteral(" %1:%2").arg(control->objectName()).arg(control->minimumSizeHint().width());
    }
    for (const QLayout* row : contents->findChildren<QLayout*>()) {
        if (row->minimumSize().width() > room * 3 / 4)
            wide += QStringLiteral(" %1:%2").arg(row->objectName()).arg(row->minimumSize().width());
    }
    return QStringLiteral("contents minimum %1 (laid out %2), viewport %3, vertical bar %4;%5")
        .arg(contents->minimumSizeHint().width())
        .arg(contents->width())
        .arg(room)
        .arg(area->verticalScrollBar()->isVisible() ? QStringLiteral("shown") : QStringLiteral("hidden"))
        .arg(wide);
}

// Empty when the shown page fits its panel at every height of a window of
// the given width; else the problems at each height. The one laid-out
// window is resized from the highest to the lowest, as a user's would be:
// the vertical bar comes and goes on the way.
inline QString pageFitProblemAtHeights(MainWindow* window, int width, int wait_ms)
{
    QString problems;
    for (int height = FIT_HIGHEST; height >= FIT_LOWEST; --height) {
        window->resize(width, height);
        if (window->size() != QSize(width, height))
            return QStringLiteral("the window is %1 x %2, not %3 x %4")
                .arg(window->width()).arg(window->height()).arg(width).arg(height);
        const QScrollArea* area = shownPageArea(window, wait_ms);
        if (!area)
            return QStringLiteral("no page shown at %1 x %2").arg(width).arg(height);
        const QString problem = pageFitProblem(area);
        if (!problem.isEmpty())
            problems += QStringLiteral("\n at %1 x %2: %3").arg(width).arg(height).arg(problem);
    }
    return problems;
}

// Empty when the page, never shown before, fits its panel on its first
// show in a window of the given width; else what is wrong. Rows that come
// with the first show make the contents taller than they were while hidden:
// the window is made as high as leaves the panel room for the contents as
// they were, so that the vertical bar comes only with the show. (An already
// shown page is laid out while hidden and gets its bar before it shows.)
inline QString pageFitProblemOnFirstShow(MainWindow* window, Controller::Abstract::APgController* page,
                                         Controller::Abstract::APgController* shown_before, int width, int wait_ms)
{
    const QScrollArea* area = scrollAreaOf(window->ui()->nav_bar_menu->widget(page->pageIndex()));
    if (!area || !area->widget()->layout() || !area->widget()->layout()->geometry().isNull())
        return QStringLiteral("the page has been shown before");
    // Every page's panel is as high, under the same header: an other page's
    // tells how much of the window is left for the contents.
    window->resize(width, FIT_HIGHEST);
    if (!openByMenu(window, shown_before))
        return QStringLiteral("the other page does not open");
    const QScrollArea* other = shownPageArea(window, wait_ms);
    if (!other)
        return QStringLiteral("the other page shows no panel");
    const int around = FIT_HIGHEST - other->viewport()->height();
    const int before = area->widget()->minimumSizeHint().height();
    const int height = around + before + 1;
    if (height < FIT_LOWEST || height > FIT_HIGHEST)
        return QStringLiteral("the contents need %1 before the show: no window from %2 to %3 high fits them")
            .arg(before).arg(FIT_LOWEST).arg(FIT_HIGHEST);
    window->openNavPage(0);
    window->resize(width, height);
    if (!openByMenu(window, page))
        return QStringLiteral("the page does not open");
    const QScrollArea* shown = shownPageArea(window, wait_ms);
    if (!shown)
        return QStringLiteral("the page shows no panel");
    if (!shown->verticalScrollBar()->isVisible())
        return QStringLiteral("the contents (%1 high before the show, %2 after) bring no vertical bar at %3 x %4")
            .arg(before).arg(shown->widget()->minimumSizeHint().height()).arg(width).arg(height);
    const QString problem = pageFitProblem(shown);
    return problem.isEmpty() ? problem : QStringLiteral("at %1 x %2: %3").arg(width).arg(height).arg(problem);
}

// The most the status bar leaves between its parts: their spacing.
constexpr int MAX_STATUS_GAP = 16;

// Empty when the window fits a screen of the given width, the status bar's
// process state reads in full inside it and the progress bar takes the room
// the sweep settings leave; else what cuts it.

inline QString processStateProblem(const MainWindow* window, const Ui::Components::AProcessIndicator* indicator,
                                   int screen_width)
{
    if (!indicator || !indicator->isVisible())
        return QStringLiteral("no process indicator shown");
    const QLabel* label = indicator->statusLabel();
    const int right = label->mapTo(window, QPoint(label->width(), 0)).x();
    const int needs = qMax(window->minimumSizeHint().width(), window->width());
    if (needs <= screen_width && label->width() >= label->sizeHint().width() && right <= screen_width) {
        // The room the sweep settings leave is the bar's: a narrow bar
        // beside an empty stretch hides the progress for nothing.
        const QProgressBar* bar = indicator->progressBar();
        if (!bar->isVisible() || bar->width() >= bar->maximumWidth())
            return QString();
        int left_end = 0;
        for (const QWidget* part : window->statusBar()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (part->isVisible() && part->x() < indicator->x())
                left_end = qMax(left_end, part->geometry().right() + 1);
        }
        const int gap = indicator->x() - left_end;
        if (gap <= MAX_STATUS_GAP)
            return QString();
        return QStringLiteral("the progress bar is %1 wide of %2 beside %3 px left empty")
            .arg(bar->width()).arg(bar->maximumWidth()).arg(gap);
    }
    QString parts;
    for (const QWidget* part : window->statusBar()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (part->isVisible())
            parts += QStringLiteral(" %1:%2").arg(QString::fromLatin1(part->metaObject()->className()))
                         .arg(qMax(part->minimumWidth(), part->minimumSizeHint().width()));
    }
    return QStringLiteral("\"%1\": label %2 wide of %3, right edge %4; the window needs %5 of %6;%7")
        .arg(label->text())
        .arg(label->width())
        .arg(label->sizeHint().width())
        .arg(right)
        .arg(needs)
        .arg(screen_width)
        .arg(parts);
}

// Rows of the process-state fit: every screen and language, with and
// without the delay mark, and the longest state (a calibration read); that
// state again over a user's own sweep and over the widest sweep texts the
// scan page accepts (six-digit frequencies, 1000 points), both at the
// device's widest bandwidth. A zero start keeps the sweep as it is.
inline void processStateRows(const QList<QPair<const char*, QString>>& languages)
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("delay");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("requesting");
    QTest::addColumn<qint64>("start");
    QTest::addColumn<qint64>("stop");
    QTest::addColumn<int>("points");
    const qint64 none = 0;
    for (const auto& [screen, size] : fitSizes()) {
        for (const auto& [language, file] : languages) {
            QTest::addRow("%s, %s", language, screen) << file << false << size << false << none << none << 0;
            QTest::addRow("%s, electrical delay, %s", language, screen)
                << file << true << size << false << none << none << 0;
            QTest::addRow("%s, electrical delay, requesting, %s", language, screen)
                << file << true << size << true << none << none << 0;
            QTest::addRow("%s, user's sweep, electrical delay, requesting, %s", language, screen)
                << file << true << size << true << qint64(433920000) << qint64(2487650000) << 200;
            QTest::addRow("%s, widest sweep, electrical delay, requesting, %s", language, screen)
                << file << true << size << true << qint64(888880000) << qint64(988880000) << 1000;
        }
    }
}

// Sets a row's range as the scan page does; a zero start leaves it alone.
inline void setProcessStateRange(ZData::Abstract::ARangeSliced* range, qint64 start, qint64 stop, int points)
{
    if (start == 0)
        return;
    range->setStart(ZCore::TFrequency(double(start)), false);
    range->setStop(ZCore::TFrequency(double(stop)), false);
    range->setPoints(quint32(points), true);
}

// The window laid out at a screen's size with the indicator in the row's
// state, as the calibration transfer sets it, and back; empty when the
// state reads in full, else what is wrong.
inline QString processStateAt(MainWindow* window, Ui::Components::AProcessIndicator* indicator,
                              const Ui::Components::AScanParamsIndicator* parameters, QSize size, bool delay,
                              bool requesting)
{
    if (requesting)
        QMetaObject::invokeMethod(indicator, "slotInitRequestCalibData");
    window->resize(size);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
    const QString state =
        qtTrId(requesting ? "ql_pscan_process_indicator_request_calib" : "ql_pscan_process_indicator_scan");
    QString problem;
    if (indicator->statusLabel()->text() != state)
        problem = QStringLiteral("the state reads \"%1\", not \"%2\"").arg(indicator->statusLabel()->text(), state);
    else if (parameters->label(Ui::Components::AScanParamsIndicator::EL_DELAY_MARK)->isVisible() != delay)
        problem = QStringLiteral("the delay mark is not as the row sets it");
    else
        problem = processStateProblem(window, indicator, size.width());
    if (requesting)
        QMetaObject::invokeMethod(indicator, "slotFinishedSendCalibData");
    window->resize(1024, 600);
    return problem;
}

} // namespace TestSupport
