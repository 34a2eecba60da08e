/*
 * Drives a real LogWindow and checks three things: that it stays inside the available screen area,
 * that lines written with qInfo show up in its text view, and that the view can be cleared and
 * saved. initTestCase runs first and prepares what the tests share: the English texts some of them
 * compare against, a temporary directory and the logger. Tests that need exact control of the
 * view's text cut the window off from the logger and feed its slot directly. Widgets are looked up
 * by object name, so renaming one in the form breaks these tests.
 */
#include "DownloadData.h"
#include "core/managers/Logger.h"
#include "support/DialogSpy.h"
#include "support/TestRegistry.h"
#include "support/TestTiming.h"
#include "ui/forms/LogWindow.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QTextBlock>
#include <QTextEdit>
#include <QThread>

namespace {

QStringList viewLines(const LogWindow& window)
{
    // Splitting an empty text would give one empty line, so an empty view is turned into an empty
    // list first. "a\nb" gives two lines.
    const QString text = window.findChild<QTextEdit*>(QStringLiteral("te_log_history"))->toPlainText();
    return text.isEmpty() ? QStringList() : text.split('\n');
}

int linesWith(const LogWindow& window, const QString& fragment)
{
    // Matches by substring, so whatever the logger puts around a message does not matter.
    return viewLines(window).filter(fragment).size();
}

using DownloadData::readFile;

} // namespace

// The log window follows the logger live and saves what it shows.
class TestLogWindow : public QObject {
    Q_OBJECT

    QTranslator _english;
    QTemporaryDir _dir;

    static QAbstractButton* button(const LogWindow& window, const char* name)
    {
        // Gives null when no button has that name, and callers use the result unchecked.
        return window.findChild<QAbstractButton*>(QLatin1String(name));
    }

    static void showLines(LogWindow& window, const QStringList& lines)
    {
        // Recording goes off before the view is cleared, so that no logged message can slip in
        // between the given lines. The slot is then called directly, which still adds lines while
        // the box is off. Afterwards the view holds exactly the given lines.
        window.findChild<QCheckBox*>(QStringLiteral("cb_enable_record"))->setChecked(false);
        window.slotClearHistory();
        for (const QString& line : lines)
            window.slotNewMessage(line);
    }

    void saveTo(LogWindow& window, const QString& path)
    {
        // The dialog is a child of the window and is never shown here: the path is selected in it
        // and the window's result slot is called as if the user had accepted. A failing QVERIFY
        // leaves only this helper, and the calling test runs on.
        auto* dialog = window.findChild<QFileDialog*>();
        QVERIFY(dialog);
        dialog->selectFile(path);
        window.slotProcessSaveHistory(QDialog::Accepted);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(_english.load(QStringLiteral(":/translation/quenlin_en.qm")));
        // Later tests compare English texts such as "Save log file". The translator is a member
        // because it has to outlive its installation.
        QCoreApplication::installTranslator(&_english);
        QVERIFY(_dir.isValid());
        // Later tests write with qInfo and expect the lines in the window, so the logger has to be
        // up before them.
        QVERIFY(ZCore::Logger::instance()->init());
    }

    // The form is 900 x 600: on a screen no larger than that its button row
    // (record, clear, save) once opened below the screen's edge.
    void opensInsideTheScreen()
    {
        QScreen* screen = QGuiApplication::primaryScreen();
        QVERIFY(screen);
        const QRect available = screen->availableGeometry();
        LogWindow window;
        window.move(available.topLeft() + QPoint(0, 40));
        // Guards the premise: at this position the window must not fit. With 600 pixels available,
        // a height of 600 plus the offset of 40 makes 640. On a larger screen the test fails here
        // instead of passing without having tested a thing.
        QVERIFY(window.width() > available.width() || window.height() + 40 > available.height());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The window may be moved or resized some time after it is exposed, so the geometry is
        // polled.
        QTRY_VERIFY_WITH_TIMEOUT(available.contains(window.frameGeometry()), TestSupport::EVENT_WAIT_MS);
        for (const char* name : {"cb_enable_record", "b_clear_history", "b_save_history"}) {
            const auto* control = window.findChild<QWidget*>(QLatin1String(name));
            QVERIFY(control);
            // The control's own geometry is relative to its parent; its corner is mapped to global
            // coordinates to compare it with the screen.
            const QRect on_screen(control->mapToGlobal(QPoint(0, 0)), control->size());
            QVERIFY2(available.contains(on_screen), name);
        }
    }

    // A window manager frames the window only after it is shown: a window
    // that fitted as a client then reached below the screen by its title
    // bar. Once the frame is known the window is fitted again, its button
    // row inside the available geometry. (Shown full screen, the test
    // platform draws no frame; back to normal it draws its frame.)
    void fitsAgainOnceFramed()
    {
        QScreen* screen = QGuiApplication::primaryScreen();
        QVERIFY(screen);
        const QRect available = screen->availableGeometry();
        LogWindow window;
        // Lowered so that the form's own minimum cannot enlarge the geometry set below.
        window.setMinimumSize(200, 200);
        // As a client it fits; framed it does not.
        const QRect client(available.left() + 10, available.top() + 10, 600, available.height() - 10);
        // The client's bottom edge falls exactly on that of the available area: with a top of 0
        // and a height of 600 it covers rows 10 to 599. That leaves no room for a frame at the
        // bottom and only 10 pixels above for a title bar.
        window.setGeometry(client);
        // Asking for the id creates the native window now, before the state is changed and the
        // window shown.
        window.winId();
        window.setWindowState(Qt::WindowFullScreen);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.frameGeometry(), window.geometry());
        window.setWindowState(Qt::WindowNoState);
        // Waits for the frame first. Without this the next check could pass on the still unframed
        // window, which fits anyway.
        QTRY_VERIFY_WITH_TIMEOUT(window.frameGeometry() != window.geometry(), TestSupport::EVENT_WAIT_MS);
        QTRY_VERIFY_WITH_TIMEOUT(available.contains(window.frameGeometry()), TestSupport::EVENT_WAIT_MS);
        for (const char* name : {"cb_enable_record", "b_clear_history", "b_save_history"}) {
            const auto* control = window.findChild<QWidget*>(QLatin1String(name));
            QVERIFY(control);
            const QRect on_screen(control->mapToGlobal(QPoint(0, 0)), control->size());
            QVERIFY2(available.contains(on_screen), name);
        }
    }

    void linesArriveAsTheyAreLogged()
    {
        LogWindow window;
        QVERIFY(!button(window, "b_save_history")->isEnabled());
        qInfo() << "first line from the GUI thread";
        // Compared without waiting: a line logged in the GUI thread is in the view by the time
        // qInfo returns.
        QCOMPARE(linesWith(window, "first line from the GUI thread"), 1);
        QVERIFY(button(window, "b_save_history")->isEnabled());
        QVERIFY(button(window, "b_clear_history")->isEnabled());

        QThread* worker = QThread::create([] {
            for (int i = 0; i < 5; ++i)
                qInfo().noquote() << QStringLiteral("worker line %1").arg(i);
        });
        worker->start();
        // Blocks the GUI thread without running its event loop, so lines handed over as queued
        // events reach the view only afterwards. Hence the retrying comparison below.
        QVERIFY(worker->wait(TestSupport::EVENT_WAIT_MS));
        delete worker;
        QTRY_COMPARE_WITH_TIMEOUT(linesWith(window, "worker line"), 5, TestSupport::EVENT_WAIT_MS);
        const QStringList worker_lines = viewLines(window).filter("worker line");
        for (int i = 0; i < 5; ++i)
            QVERIFY(worker_lines[i].endsWith(QStringLiteral("worker line %1").arg(i)));
    }

    // Off takes nothing; on again takes each line once.
    void recordingFollowsTheCheckBox()
    {
        LogWindow window;
        auto* record = window.findChild<QCheckBox*>(QStringLiteral("cb_enable_record"));
        QVERIFY(record->isChecked());
        record->setChecked(false);
        qInfo() << "while off";
        // Switched on, off and on again: if switching on connected to the logger once more without
        // switching off undoing it, the next line would appear twice.
        record->setChecked(true);
        record->setChecked(false);
        record->setChecked(true);
        qInfo() << "after toggling";
        QCOMPARE(linesWith(window, "while off"), 0);
        QCOMPARE(linesWith(window, "after toggling"), 1);
    }

    void clearDisablesUntilTheNextLine()
    {
        LogWindow window;
        qInfo() << "something";
        window.slotClearHistory();
        QVERIFY(viewLines(window).isEmpty());
        QVERIFY(!button(window, "b_save_history")->isEnabled());
        QVERIFY(!button(window, "b_clear_history")->isEnabled());
        window.slotNewMessage(QStringLiteral("next"));
        QVERIFY(button(window, "b_save_history")->isEnabled());
        QVERIFY(button(window, "b_clear_history")->isEnabled());
    }

    // UTF-8 without a byte-order mark, lines joined by line feeds, nothing
    // after the last; an earlier file of that name is replaced.
    void savesTheViewAsUtf8Text()
    {
        const QString path = _dir.filePath(QStringLiteral("saved.log"));
        QFile earlier(path);
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        // Longer than the 27 bytes saved below, so a file that was overwritten but not truncated
        // would still end in this filler.
        earlier.write(QByteArray(1000, 'z'));
        earlier.close();

        LogWindow window;
        showLines(window, {QStringLiteral("first"), QStringLiteral("второй ±"), QStringLiteral("third")});
        saveTo(window, path);
        QCOMPARE(readFile(path), QByteArray("first\n\xD0\xB2\xD1\x82\xD0\xBE\xD1\x80\xD0\xBE\xD0\xB9 \xC2\xB1\nthird"));
    }

    void rejectedOrFailedSaveWritesNothing()
    {
        LogWindow window;
        showLines(window, {QStringLiteral("kept")});
        TestSupport::DialogSpy dialogs;
        // The parent directories do not exist, so the file cannot be created.
        const QString path = _dir.filePath(QStringLiteral("missing/dir/saved.log"));
        saveTo(window, path);
        QVERIFY(!QFile::exists(path));
        QCOMPARE(dialogs.count(), 1);
        QCOMPARE(dialogs.last().text, "failed to create log file at: " + path);
        // A failed save leaves the view as it was, so the user can try another place.
        QCOMPARE(viewLines(window), QStringList{"kept"});

        // This path is writable, so only the Rejected result can keep the file from appearing.
        const QString other = _dir.filePath(QStringLiteral("rejected.log"));
        window.findChild<QFileDialog*>()->selectFile(other);
        window.slotProcessSaveHistory(QDialog::Rejected);
        QVERIFY(!QFile::exists(other));
    }

    void saveDialogOffersLogFiles()
    {
        LogWindow window;
        auto* dialog = window.findChild<QFileDialog*>();
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Save log file"));
        QCOMPARE(dialog->selectedNameFilter(), QStringLiteral("Log file (*.log)"));
        QCOMPARE(window.windowTitle(), QStringLiteral("Log window"));
        // An empty view opens no dialog.
        window.slotClearHistory();
        // Called directly, because the save button is disabled while the view is empty.
        window.slotSaveHistory();
        QVERIFY(!dialog->isVisible());
    }
};

TESSALY_TEST_CLASS(TestLogWindow)
#include "tst_LogWindow.moc"
