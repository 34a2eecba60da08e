/*
 * Drives the number fields with synthetic key and focus events and checks what their owner
 * notices: the text, the number of returnPressed signals and the log. One large table pairs a
 * field and a validator with some typing and a final key, and a single slot plays each row.
 * Return, Enter and the arrow keys can clamp and reformat the text, while leaving the field
 * submits it as typed. Focus matters as well, since values set by the program do not show while
 * the user is in the field. The validator and the updates blocker also get short tests of their
 * own.
 */
#include "support/LogCapture.h"
#include "support/TestRegistry.h"
#include "ui/components/ClampedLineEdit.h"
#include "ui/components/UpdatesBlocker.h"
#include "ui/components/ZDoubleValidator.h"
#include "ui/components/ZFreqLineEdit.h"

#include <QFocusEvent>
#include <QIntValidator>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using Ui::Components::ClampedLineEdit;
using Ui::Components::UpdatesBlocker;
using Ui::Components::ZDoubleValidator;
using Ui::Components::ZFreqLineEdit;

namespace {

// The key pressed after the typing. NONE presses nothing, which shows what typing alone does to
// the text.
enum class Key { NONE, RETURN, ENTER, UP, DOWN };

// Delivers the event straight to the widget, and the handler has run when this returns. No window
// has to be shown or activated, so the tests do not depend on the desktop giving focus.
void sendFocus(QWidget* widget, QEvent::Type type)
{
    QFocusEvent event(type, Qt::TabFocusReason);
    QCoreApplication::sendEvent(widget, &event);
}

} // namespace

// Lets Qt Test store Key in a table column. It specializes a Qt template, so it has to stand
// outside the unnamed namespace and before the first addColumn<Key>.
Q_DECLARE_METATYPE(Key)

class TestClampedLineEdit : public QObject {
    Q_OBJECT

private slots:
    // One field, one validator, some typing and one key: the text the
    // owner reads, how often it was told, and what was logged.
    void inputs_data()
    {
        // initial is set by the program and typed goes in key by key after it. submits counts
        // returnPressed, and an empty logged means the log is not checked.
        QTest::addColumn<bool>("freq_field");
        QTest::addColumn<QString>("validator");
        QTest::addColumn<double>("bottom");
        QTest::addColumn<double>("top");
        QTest::addColumn<bool>("force_sign");
        QTest::addColumn<double>("step");
        QTest::addColumn<QString>("initial");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<Key>("key");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("submits");
        QTest::addColumn<QString>("logged");

        // Each double row runs under a locale with a decimal point and one with a decimal comma.
        // The expected text is the same for both, so the result must not depend on the validator's
        // locale.
        for (const QString& locale : {QStringLiteral("C"), QStringLiteral("de_DE")}) {
            const QString d = QStringLiteral("double ") + locale;
            // Puts the locale into the row name, as in "empty, Up [de_DE]", so the two passes can
            // be told apart.
            auto row = [&locale](const char* name) -> QTestData& {
                return QTest::newRow(qPrintable(QStringLiteral("%1 [%2]").arg(QLatin1String(name), locale)));
            };
            // The comma counts as a decimal separator: 12,5 is read as 12.5, clamped to 10 and
            // written with the validator's two decimals.
            row("comma above range, Return") << false << d << 1.0 << 10.0 << false << 5.0 << "" << "12,5"
                                              << Key::RETURN << "10.00" << 1 << "";
            row("apostrophe below range, Enter") << false << d << 1.0 << 10.0 << false << 5.0 << "" << "0'5"
                                                  << Key::ENTER << "1.00" << 1 << "";
            // Reformatting waits for a key: 2.5 stays as typed here and becomes 2.50 with Return
            // in the next row.
            row("point kept while typing") << false << d << 1.0 << 10.0 << false << 5.0 << "" << "2.5" << Key::NONE
                                            << "2.5" << 0 << "";
            row("point, Return") << false << d << 1.0 << 10.0 << false << 5.0 << "" << "2.5" << Key::RETURN
                                  << "2.50" << 1 << "";
            // 9.50 + 5 is 14.5, which stops at the top of 10. A step also submits, once.
            row("Up to the top") << false << d << 1.0 << 10.0 << false << 5.0 << "9.50" << "" << Key::UP << "10.00"
                                  << 1 << "";
            row("Down, comma in the text") << false << d << -100.0 << 100.0 << false << 0.25 << "3,5" << ""
                                            << Key::DOWN << "3.25" << 1 << "";
            // An empty field can't be clamped, but Return still submits it. An arrow key in the
            // next row has nothing to step from, so it logs and submits nothing.
            row("empty, Return") << false << d << 1.0 << 10.0 << false << 5.0 << "" << "" << Key::RETURN << "" << 1
                                  << ">> ZDoubleValidator was used but value cannot be casted to double type: ";
            row("empty, Up") << false << d << 1.0 << 10.0 << false << 5.0 << "" << "" << Key::UP << "" << 0
                              << ">> change value can't parse given text as double: ";
            row("rejected third decimal clamps") << false << d << 1.0 << 10.0 << false << 5.0 << "" << "5.123"
                                                  << Key::NONE << "5.12" << 0 << "";
            // The sign is forced on zero too, while a negative number keeps its own: -7 clamps to
            // -5.00.
            row("force sign, zero") << false << d << -5.0 << 5.0 << true << 5.0 << "" << "0" << Key::RETURN
                                     << "+0.00" << 1 << "";
            row("force sign, negative") << false << d << -5.0 << 5.0 << true << 5.0 << "" << "-7" << Key::RETURN
                                         << "-5.00" << 1 << "";
            row("frequency field, double") << true << d << 1.0 << 6000.0 << false << 5.0 << "" << "6500,125"
                                            << Key::RETURN << "6000.00" << 1 << "";
        }
        // 3 - 5 is -2, which clamps to 0.
        QTest::newRow("int Down clamps") << false << "int" << 0.0 << 100.0 << false << 5.0 << "3" << ""
                                         << Key::DOWN << "0" << 1 << "";
        // A step of 0.5 adds nothing to an integer, yet the key still rewrites 07 as 7 and
        // submits.
        QTest::newRow("int step below one") << false << "int" << 0.0 << 100.0 << false << 0.5 << "07" << ""
                                            << Key::UP << "7" << 1 << "";
        // A digit the validator rejects makes the field clamp while typing, without a submit.
        QTest::newRow("int rejected digit clamps") << false << "int" << 0.0 << 100.0 << false << 5.0 << ""
                                                   << "1500" << Key::NONE << "100" << 0 << "";
        QTest::newRow("int force sign zero") << false << "int" << -9.0 << 9.0 << true << 5.0 << "" << "0"
                                             << Key::RETURN << "+0" << 1 << "";
        // With no validator the text passes through as it is; the missing validator is logged and
        // the submit still happens.
        QTest::newRow("no validator") << false << "none" << 0.0 << 0.0 << false << 5.0 << "abc" << "" << Key::RETURN
                                      << "abc" << 1 << ">> validator is not set";
        // The frequency field wants a double validator. With an integer one it logs and submits
        // 500 unclamped, although the top is 100.
        QTest::newRow("frequency field, int validator")
            << true << "int" << 0.0 << 100.0 << false << 5.0 << "500" << "" << Key::RETURN << "500" << 1
            << ">> QDoubleValidator is not set";
        // Stepping refuses a plain QDoubleValidator: 12 stays above the top of 10 and nothing is
        // submitted.
        QTest::newRow("plain double validator is not stepped")
            << false << "plain double" << 0.0 << 10.0 << false << 5.0 << "12" << "" << Key::UP << "12" << 0
            << ">> current validator doesn't appear to be neither QIntValidator nor QDoubleValidator";
    }

    void inputs()
    {
        QFETCH(bool, freq_field);
        QFETCH(QString, validator);
        QFETCH(double, bottom);
        QFETCH(double, top);
        QFETCH(bool, force_sign);
        QFETCH(double, step);
        QFETCH(QString, initial);
        QFETCH(QString, typed);
        QFETCH(Key, key);
        QFETCH(QString, expected);
        QFETCH(int, submits);
        QFETCH(QString, logged);

        std::unique_ptr<ClampedLineEdit> edit(freq_field ? new ZFreqLineEdit : new ClampedLineEdit);
        edit->init();
        std::unique_ptr<QValidator> v;
        // "plain double" does not start with "double" and so reaches its own branch below. "none"
        // matches no branch and leaves the validator null.
        if (validator.startsWith(QLatin1String("double"))) {
            v.reset(new ZDoubleValidator(bottom, top, 2));
            // Takes everything after the first space, so "double de_DE" gives de_DE.
            v->setLocale(QLocale(validator.section(QLatin1Char(' '), 1)));
        } else if (validator == QLatin1String("int")) {
            v.reset(new QIntValidator(int(bottom), int(top)));
        } else if (validator == QLatin1String("plain double")) {
            v.reset(new QDoubleValidator(bottom, top, 2));
        }
        edit->setValidator(v.get());
        edit->setForceSign(force_sign);
        edit->setStep(float(step));
        edit->setText(initial);

        // The log and the spy start after the set-up, so only the typing and the key are counted.
        TestSupport::LogCapture log;
        QSignalSpy returned(edit.get(), &QLineEdit::returnPressed);
        QTest::keyClicks(edit.get(), typed);
        switch (key) {
        case Key::RETURN: QTest::keyClick(edit.get(), Qt::Key_Return); break;
        case Key::ENTER: QTest::keyClick(edit.get(), Qt::Key_Enter, Qt::KeypadModifier); break;
        case Key::UP: QTest::keyClick(edit.get(), Qt::Key_Up); break;
        case Key::DOWN: QTest::keyClick(edit.get(), Qt::Key_Down); break;
        case Key::NONE: break;
        }
        QCOMPARE(edit->text(), expected);
        QCOMPARE(returned.count(), submits);
        if (!logged.isEmpty())
            QVERIFY2(log.contains(QStringLiteral("ClampedLineEdit ") + logged), qPrintable(log.texts().join('\n')));
        // v was declared after edit and is destroyed before it, so the field lets go of the
        // validator first.
        edit->setValidator(nullptr);
    }

    // The locale writes a decimal comma, yet a typed point must be accepted and left in place;
    // validate could change the text, since it takes it by reference.
    void validatorKeepsTypedSeparator()
    {
        ZDoubleValidator v(0.0, 10.0, 3);
        v.setLocale(QLocale(QLocale::German, QLocale::Germany));
        QString text = QStringLiteral("2.5");
        int pos = 3;
        QCOMPARE(v.validate(text, pos), QValidator::Acceptable);
        QCOMPARE(text, QStringLiteral("2.5"));
        // Each comma, point and apostrophe is replaced one for one. Extra separators are not
        // removed, so the result need not be a number.
        QCOMPARE(v.normalized(QStringLiteral("1,2.3'4"), QStringLiteral(".")), QStringLiteral("1.2.3.4"));
        // The two-argument setRange must keep the 3 decimals given to the constructor.
        v.setRange(-1.0, 1.0);
        QCOMPARE(v.decimals(), 3);
        QCOMPARE(v.bottom(), -1.0);
        QCOMPARE(v.top(), 1.0);
    }

    // Covers both setValue overloads, the one with a number of decimals and the integer one.
    // Between FocusIn and FocusOut neither may touch the text, or it would overwrite what the user
    // is typing.
    void programValueWaitsForTyping()
    {
        ClampedLineEdit edit;
        edit.init();
        sendFocus(&edit, QEvent::FocusIn);
        edit.setValue(2.5, 2);
        edit.setValue(7);
        QCOMPARE(edit.text(), QString());
        sendFocus(&edit, QEvent::FocusOut);
        edit.setValue(2.5, 2);
        QCOMPARE(edit.text(), QStringLiteral("2.50"));
        edit.setValue(7);
        QCOMPARE(edit.text(), QStringLiteral("7"));
    }

    void leavingSubmitsOnceWithoutClamping_data()
    {
        QTest::addColumn<bool>("submit_on_focus_out");
        QTest::addColumn<int>("submits");
        QTest::newRow("on") << true << 1;
        QTest::newRow("off") << false << 0;
    }

    // 12,5 is above the top of 10 and must survive with its comma, because leaving does not clamp
    // or reformat.
    void leavingSubmitsOnceWithoutClamping()
    {
        QFETCH(bool, submit_on_focus_out);
        QFETCH(int, submits);
        ClampedLineEdit edit;
        edit.init();
        ZDoubleValidator v(1.0, 10.0, 2);
        edit.setValidator(&v);
        edit.setSubmitOnFocusOut(submit_on_focus_out);
        QSignalSpy returned(&edit, &QLineEdit::returnPressed);
        sendFocus(&edit, QEvent::FocusIn);
        QTest::keyClicks(&edit, QStringLiteral("12,5"));
        sendFocus(&edit, QEvent::FocusOut);
        QCOMPARE(returned.count(), submits);
        QCOMPARE(edit.text(), QStringLiteral("12,5"));
        // A second visit without typing must not submit again, so the count stays the same.
        sendFocus(&edit, QEvent::FocusIn);
        sendFocus(&edit, QEvent::FocusOut);
        QCOMPARE(returned.count(), submits);
    }

    // A null widget is accepted. For a real one, updates are off exactly as long as the blocker is
    // in scope.
    void updatesBlocker()
    {
        { UpdatesBlocker none(nullptr); }
        QWidget widget;
        {
            UpdatesBlocker blocker(&widget);
            QVERIFY(!widget.updatesEnabled());
        }
        QVERIFY(widget.updatesEnabled());
    }
};

TESSALY_TEST_CLASS(TestClampedLineEdit)
#include "tst_ClampedLineEdit.moc"
