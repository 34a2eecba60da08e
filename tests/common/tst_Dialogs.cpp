/*
 * These tests check the Dialogs functions from two sides: with a DialogSpy in place, which records
 * each request instead of opening a box, and without a hook, where real message boxes appear and
 * get clicked. Most of them send the same marked text through call() or directly, then compare the
 * recorded request and the captured log lines. The spy has to exist before a modal function is
 * called, because a real modal box would wait for a click. The tests of real boxes therefore first
 * check that no hook is set.
 */
#include "core/common/modules/Dialogs.h"
#include "support/DialogSpy.h"
#include "support/LogCapture.h"
#include "support/TestRegistry.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTranslator>

namespace Dialogs = ZCore::UtilityModules::Dialogs;

namespace {

// Lets a data row name the Dialogs function to run, since one test body serves them all. A new
// value needs a case in call() and a row in boxesShowAndLog_data().
enum class Call {
    CriticalWithTitle,
    Critical,
    Fatal,
    Information,
    Question,
    WarningWithTitle,
    Warning,
    InformationNonModal,
    WarningNonModalWithTitle,
    WarningNonModal,
};

// Carries a tag, a marker and outer blanks on purpose: the box must show "port lost", while the
// log line written before the box must hold this text unchanged.
const QString kText = QStringLiteral("  MDevice >> port lost  ");
const QString kTitle = QStringLiteral("Given title");

// Runs the function that the row names and drops its return value; the spy and the log tell the
// rest. Functions called without kTitle pick their own title, which the rows take from the
// translation ids.
void call(Call which)
{
    switch (which) {
    case Call::CriticalWithTitle: Dialogs::criticalWithTitle(kText, kTitle); break;
    case Call::Critical: Dialogs::critical(kText); break;
    case Call::Fatal: Dialogs::fatal(kText); break;
    case Call::Information: Dialogs::information(kText, kTitle); break;
    case Call::Question: Dialogs::question(kText, kTitle); break;
    case Call::WarningWithTitle: Dialogs::warningWithTitle(kText, kTitle); break;
    case Call::Warning: Dialogs::warning(kText); break;
    case Call::InformationNonModal: Dialogs::informationNonModal(kText, kTitle); break;
    case Call::WarningNonModalWithTitle: Dialogs::warningNonModalWithTitle(kText, kTitle); break;
    case Call::WarningNonModal: Dialogs::warningNonModal(kText); break;
    }
}

// Returns the first message box among the top-level widgets, or null if there is none. It serves
// both ways: boxesShowAndLog() needs null as proof that the spy kept the real box away, and the
// non-modal test uses it to find the box that did open.
QMessageBox* topLevelMessageBox()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget))
            return box;
    return nullptr;
}

} // namespace

// QTest keeps column values in QVariant, so these types must be declared as metatypes before
// addColumn and QFETCH use them. The macro specialises a Qt template and so has to stand outside
// the unnamed namespace.
Q_DECLARE_METATYPE(Call)
Q_DECLARE_METATYPE(QMessageBox::Icon)
Q_DECLARE_METATYPE(QMessageBox::StandardButtons)

class TestDialogs : public QObject {
    Q_OBJECT
private slots:
    // The rows fix the order of the rules. A "<<" at the very start is removed and the rest is
    // kept, even if it holds ">>"; otherwise the text is cut after the first ">>"; with neither,
    // it is just trimmed.
    void stripLogMarkers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("tag and marker") << "MDevice >> port lost" << "port lost";
        QTest::newRow("leading <<") << "<<   reply late " << "reply late";
        QTest::newRow("<< in the middle, no >>") << "old << new" << "old << new";
        QTest::newRow("no marker, trimmed") << "  plain text \n" << "plain text";
        // The cut is made once: "Tag " and the first ">>" go, and the second marker stays as part
        // of the message, giving "a >> b".
        QTest::newRow(">> twice: cut after the first") << "Tag >> a >> b" << "a >> b";
        QTest::newRow("leading << wins over >>") << "<< a >> b" << "a >> b";
        QTest::newRow(">> before <<") << "Tag >> a << b" << "a << b";
        // The test for a leading "<<" looks at the untrimmed text. With a blank in front the
        // marker does not count as leading, so trimming leaves "<< a".
        QTest::newRow("leading blank before <<") << " << a" << "<< a";
        QTest::newRow("marker only") << "Tag >>" << "";
        QTest::newRow("empty") << "" << "";
    }
    void stripLogMarkers()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(Dialogs::stripLogMarkers(text), shown);
    }

    // A row gives the function, the request it must make and the log lines around it. The critical
    // and fatal rows expect nothing before the box, the others a line at info or warning level;
    // the non-modal rows expect no result line.
    void boxesShowAndLog_data()
    {
        QTest::addColumn<Call>("which");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QMessageBox::Icon>("icon");
        QTest::addColumn<QMessageBox::StandardButtons>("buttons");
        QTest::addColumn<bool>("modal");
        QTest::addColumn<int>("before_level"); // -1: nothing logged before the box
        QTest::addColumn<QString>("result");   // empty: no result line

        // Without a matching catalogue qtTrId returns the id itself, so these rows check which
        // title is looked up and not its wording. The wording is covered by
        // titlesComeFromCatalogue().
        const QString critical = qtTrId("ql_err_critical_title");
        const QString warning = qtTrId("ql_err_warning_title");
        const QMessageBox::StandardButtons ok = QMessageBox::Ok;
        // This is how Qt's debug stream prints the button flags. Ok and FirstButton share one
        // value in QMessageBox, so both names appear for a single pressed button.
        const QString ok_result = QStringLiteral("QFlags<QMessageBox::StandardButton>(Ok|FirstButton)");
        QTest::newRow("criticalWithTitle") << Call::CriticalWithTitle << kTitle << QMessageBox::Critical << ok
                                           << true << -1 << ok_result;
        QTest::newRow("critical") << Call::Critical << critical << QMessageBox::Critical << ok << true << -1
                                  << ok_result;
        QTest::newRow("fatal") << Call::Fatal << qtTrId("ql_err_fatal_title") << QMessageBox::Critical << ok
                               << true << -1 << ok_result;
        QTest::newRow("information") << Call::Information << kTitle << QMessageBox::Information << ok << true
                                     << int(QtInfoMsg) << ok_result;
        // The result is No because that is what a DialogSpy made without arguments answers to a
        // question.
        QTest::newRow("question") << Call::Question << kTitle << QMessageBox::Question
                                  << QMessageBox::StandardButtons(QMessageBox::Yes | QMessageBox::No) << true
                                  << int(QtWarningMsg) << QStringLiteral("QFlags<QMessageBox::StandardButton>(No)");
        QTest::newRow("warningWithTitle") << Call::WarningWithTitle << kTitle << QMessageBox::Warning << ok
                                          << true << int(QtWarningMsg) << ok_result;
        QTest::newRow("warning") << Call::Warning << warning << QMessageBox::Warning << ok << true
                                 << int(QtWarningMsg) << ok_result;
        QTest::newRow("informationNonModal") << Call::InformationNonModal << kTitle << QMessageBox::Information
                                             << ok << false << int(QtInfoMsg) << QString();
        QTest::newRow("warningNonModalWithTitle") << Call::WarningNonModalWithTitle << kTitle
                                                  << QMessageBox::Warning << ok << false << int(QtWarningMsg)
                                                  << QString();
        QTest::newRow("warningNonModal") << Call::WarningNonModal << warning << QMessageBox::Warning << ok
                                         << false << int(QtWarningMsg) << QString();
    }
    void boxesShowAndLog()
    {
        QFETCH(Call, which);
        QFETCH(QString, title);
        QFETCH(QMessageBox::Icon, icon);
        QFETCH(QMessageBox::StandardButtons, buttons);
        QFETCH(bool, modal);
        QFETCH(int, before_level);
        QFETCH(QString, result);

        // Both helpers must be in place before call(): the spy keeps modal boxes from blocking the
        // test, and the capture has to see the line logged ahead of the box.
        TestSupport::DialogSpy spy;
        TestSupport::LogCapture log;
        call(which);

        QCOMPARE(spy.count(), 1);
        const Dialogs::BoxRequest request = spy.last();
        QCOMPARE(request.icon, icon);
        QCOMPARE(request.title, title);
        QCOMPARE(request.text, QStringLiteral("port lost"));
        QCOMPARE(request.buttons, buttons);
        QCOMPARE(request.modal, modal);
        // The request must have gone to the spy alone, with no real box opened beside it.
        QVERIFY(!topLevelMessageBox());

        QList<TestSupport::LogCapture::Entry> entries = log.entries();
        if (before_level >= 0) {
            QVERIFY(!entries.isEmpty());
            // Taking the first line out leaves just what was logged after it, so the checks below
            // work alike for rows with and without a line before the box.
            const TestSupport::LogCapture::Entry first = entries.takeFirst();
            QCOMPARE(int(first.type), before_level);
            // The log keeps the whole text, markers and blanks included.
            QCOMPARE(first.text, "[ " + title + " ] " + kText);
        }
        // Non-modal calls return without waiting for a button, so there is no result to log and
        // the list must now be empty.
        if (result.isEmpty()) {
            QVERIFY(entries.isEmpty());
        } else {
            QCOMPARE(entries.size(), 1);
            // The result line is logged as a warning whatever the kind of box, even for
            // information().
            QCOMPARE(entries.first().type, QtWarningMsg);
            QCOMPARE(entries.first().text, "[ " + title + " ] >> dialog result:  " + result);
        }
    }

    void questionReturnsPressedButton()
    {
        TestSupport::DialogSpy spy;
        TestSupport::LogCapture log;
        // A queued answer replaces the spy's default No, so both the returned button and the
        // logged name must change to Yes.
        spy.enqueueAnswer(QMessageBox::Yes);
        QCOMPARE(Dialogs::question(QStringLiteral("Updater >> install now?"), kTitle), QMessageBox::Yes);
        QVERIFY(log.contains(QtWarningMsg, "[ Given title ] >> dialog result:  "
                                           "QFlags<QMessageBox::StandardButton>(Yes)"));
    }

    void titlesComeFromCatalogue_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("critical");
        QTest::addColumn<QString>("fatal");
        QTest::addColumn<QString>("warning");
        QTest::newRow("en") << ":/translation/quenlin_en.qm" << "Critical error" << "Fatal error" << "Warning";
        QTest::newRow("ru") << ":/translation/quenlin_ru.qm" << QString::fromUtf8("Критическая ошибка")
                            << QString::fromUtf8("Фатальная ошибка") << QString::fromUtf8("Предупреждение");
    }
    // Installs one language at a time and checks the titles the functions choose themselves. The
    // three calls must stay in this order, as the requests are matched by position below.
    void titlesComeFromCatalogue()
    {
        QFETCH(QString, file);
        QTranslator translator;
        QVERIFY(translator.load(file));
        QCoreApplication::installTranslator(&translator);
        TestSupport::DialogSpy spy;
        Dialogs::critical(kText);
        Dialogs::fatal(kText);
        Dialogs::warningNonModal(kText);
        // The recorded requests hold the titles made while the catalogue was installed, so they
        // can still be compared after its removal.
        QCoreApplication::removeTranslator(&translator);

        QCOMPARE(spy.count(), 3);
        QTEST(spy.requests().at(0).title, "critical");
        QTEST(spy.requests().at(1).title, "fatal");
        QTEST(spy.requests().at(2).title, "warning");
    }

    // Spies nest. The inner one answers Yes and hides the outer; when its scope ends the outer
    // answers No again and has counted one question, its own. After the outer ends no hook is
    // left.
    void spyRestoresPreviousHook()
    {
        QVERIFY(!Dialogs::hasTestHook());
        {
            TestSupport::DialogSpy outer;
            {
                TestSupport::DialogSpy inner(QMessageBox::Yes);
                QCOMPARE(Dialogs::question(kText, kTitle), QMessageBox::Yes);
            }
            QCOMPARE(Dialogs::question(kText, kTitle), QMessageBox::No);
            QCOMPARE(outer.count(), 1);
        }
        QVERIFY(!Dialogs::hasTestHook());
    }

    // Without a hook the real box appears, does not block, and is deleted
    // once it is closed.
    void nonModalRealBoxDeletesItselfWhenFinished()
    {
        QVERIFY(!Dialogs::hasTestHook());
        Dialogs::warningNonModal(kText);
        // QPointer turns null when the box is destroyed, which lets the last check tell a deleted
        // box from one that is merely hidden.
        QPointer<QMessageBox> box = topLevelMessageBox();
        QVERIFY(box);
        QVERIFY(box->isVisible());
        QCOMPARE(box->windowModality(), Qt::NonModal);
        QCOMPARE(box->text(), QStringLiteral("port lost"));
        QCOMPARE(box->windowTitle(), qtTrId("ql_err_warning_title"));
        QCOMPARE(box->icon(), QMessageBox::Warning);
        QVERIFY(box->testAttribute(Qt::WA_DeleteOnClose));

        box->button(QMessageBox::Ok)->click();
        // Closing a box with WA_DeleteOnClose only queues its deletion. Sending the DeferredDelete
        // events by hand carries it out now, without returning to the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(box.isNull());
    }

    // Without a hook the real modal box is shown and its button is returned.
    void modalRealBoxReturnsClickedButton()
    {
        QVERIFY(!Dialogs::hasTestHook());
        bool clicked = false;
        // Must be queued before question() is called, because that call does not return until a
        // button is pressed. The zero timer fires inside the event loop that the modal box runs.
        QTimer::singleShot(0, this, [&clicked]() {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            // The text is read before the click, which closes the box. The flag becomes true only
            // if the "Updater >>" prefix was stripped.
            clicked = box->text() == QStringLiteral("install now?");
            box->button(QMessageBox::Yes)->click();
        });
        QCOMPARE(Dialogs::question(QStringLiteral("Updater >> install now?"), kTitle), QMessageBox::Yes);
        // Shows that the answer came from the click on the real box and that its text was right.
        QVERIFY(clicked);
    }
};

TESSALY_TEST_CLASS(TestDialogs)
#include "tst_Dialogs.moc"
