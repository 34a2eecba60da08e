#include "PagesSetup.h"

#include "support/TestRegistry.h"
#include "ui/controllers/JNX/pccharts/JNXChartsBasePage.h"
#include "ui/controllers/WBQ/pccharts/WBQChartsBasePage.h"

#include <QLabel>
#include <QScopedPointer>
#include <QTest>

namespace {

const QString kEn = QStringLiteral(":/translation/quenlin_en.qm");
const QString kRu = QStringLiteral(":/translation/quenlin_ru.qm");

enum class Family { WBQ, JNX };

Ui::Abstract::AChartsSettingsPage* makeBasePage(Family family, QWidget* main_window)
{
    switch (family) {
    case Family::WBQ: return new Ui::WBQ::PgCharts_Page::WBQChartsBasePage(main_window, QStringLiteral("IMP_ABS"));
    case Family::JNX: return new Ui::JNX::PgCharts_Page::JNXChartsBasePage(main_window, QStringLiteral("IMP_ABS"));
    }
    return nullptr;
}

} // namespace

Q_DECLARE_METATYPE(Family)

class TestAChartsSettingsPage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(TestSupport::ensureMainWindow()); }

    void cleanup() { QVERIFY(ZCore::MLocalization::instance()->loadLanguage(kEn)); }

    void noSettingsLabelFollowsTheLanguage_data()
    {
        QTest::addColumn<Family>("family");
        QTest::newRow("WBQ") << Family::WBQ;
        QTest::newRow("JNX") << Family::JNX;
    }
    // The page of a type without settings says so once built, and a language
    // change retranslates it while it stays hidden.
    void noSettingsLabelFollowsTheLanguage()
    {
        QFETCH(Family, family);
        QVERIFY(ZCore::MLocalization::instance()->loadLanguage(kEn));
        QScopedPointer<Ui::Abstract::AChartsSettingsPage> page(
            makeBasePage(family, TestSupport::ensureMainWindow()));
        page->create();
        QVERIFY(page->isHidden());
        auto* label = page->findChild<QLabel*>();
        QVERIFY(label);
        QCOMPARE(label->text(), QStringLiteral("No settings available."));
        QCOMPARE(label->styleSheet(), QStringLiteral("font-size: 14pt"));

        QVERIFY(ZCore::MLocalization::instance()->loadLanguage(kRu));
        QVERIFY(page->isHidden());
        QCOMPARE(label->text(), QString::fromUtf8("Нет настроек для этого графика."));
    }
};

TESSALY_TEST_CLASS(TestAChartsSettingsPage)
#include "tst_AChartsSettingsPage.moc"
