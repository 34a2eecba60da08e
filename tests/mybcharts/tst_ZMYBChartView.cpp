/*
 * Checks the MYB chart views themselves: the default type of each corner, the axes and titles that
 * come with a type, what happens to a stored type on restore and save, and the change of language.
 * init() loads the MYB preset before each test; cleanup() returns to English and the DEFAULT
 * preset and deletes the profile, so that types stored by one test do not reach the next. The
 * tests of stored types edit the current settings directly, under the group "Charts" and the
 * corner's short name, and then call restoreSettings() on the view.
 */
#include "charts/MYB/ZMYBChartConfig.h"
#include "charts/MYB/ZMYBChartView.h"
#include "core/configurator/AppConfigurator.h"
#include "core/managers/MLocalization.h"
#include "core/managers/MSettings.h"
#include "core/managers/stm/ZSettings.h"
#include "pages/PagesSetup.h"
#include "support/LogCapture.h"
#include "support/TestRegistry.h"
#include "ui/configurator/UIConfigurator.h"
#include "ui/configurator/UIPreset.h"
#include "ui/forms/MainWindow.h"

#include <QChart>
#include <QDir>
#include <QFile>
#include <QLineSeries>
#include <QSignalSpy>
#include <QTest>
#include <QValueAxis>

using ZChart::MYB::EMYBChartType;
using ZChart::MYB::ZMYBChartView;
using ZCore::AppConfigurator;
using ZData::EDeviceClasses;

namespace {

// Corners 0 to 3 are UL, UR, BL and BR, as the rows of freshProfile_data() pair them. The short
// names serve as settings groups too, so view 2 reads from "BL" and view 3 from "BR".
ZMYBChartView* mybView(int corner)
{
    const UI::UIPreset* preset = UI::UIConfigurator::instance()->preset(EDeviceClasses::MYB);
    return preset ? qobject_cast<ZMYBChartView*>(preset->chartViews().value(corner)) : nullptr;
}

// The stored profile of the MYB class: the enum's printed name is the directory below the profiles
// root.
QString mybProfile()
{
    const QString code = ZCore::EnumPrinter<EDeviceClasses>::toString(EDeviceClasses::MYB);
    return QDir(ZCore::MSettings::instance()->profilesRootPath()).filePath(code + "/current.yaml");
}

// An axis state copied by value, so that the state before a restore can be held against the one
// after it. Two reads through the axis pointer would both show the present state.
struct TAxis {
    double min;
    double max;
    QString format;
    QString title;
};

TAxis axisOf(const QtCharts::QValueAxis* axis)
{
    return {axis->min(), axis->max(), axis->labelFormat(), axis->titleText()};
}

} // namespace

// The MYB views in the main window with the MYB preset loaded.
class TestZMYBChartView : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { TestSupport::ensureMainWindow(); }

    // Does not wait for the delayed selection of a view, as the tests here read types, axes and
    // texts and not which view is selected.
    void init() { AppConfigurator::instance()->loadPreset(EDeviceClasses::MYB); }

    void cleanup()
    {
        QVERIFY(ZCore::MLocalization::instance()->loadLanguage(QStringLiteral(":/translation/quenlin_en.qm")));
        AppConfigurator::instance()->loadPreset(EDeviceClasses::DEFAULT);
        // freshProfile() depends on this: with a profile left over, the corners could come up with
        // stored types in place of their defaults.
        QFile::remove(mybProfile());
    }

    void freshProfile_data()
    {
        // Other tests build on these defaults: typeAxes() starts from the spectrum in corner 0,
        // and a missing type in corner 3 must give the calibration.
        QTest::addColumn<int>("corner");
        QTest::addColumn<int>("chart_type");
        QTest::addColumn<QString>("title");
        QTest::newRow("UL") << 0 << int(EMYBChartType::SPECTRUM) << "Spectr.";
        QTest::newRow("UR") << 1 << int(EMYBChartType::ALTIMETER) << "Altitude";
        QTest::newRow("BL") << 2 << int(EMYBChartType::PRESSURE) << "Pressure";
        QTest::newRow("BR") << 3 << int(EMYBChartType::CALIB) << "Calibration";
    }

    void freshProfile()
    {
        QFETCH(int, corner);
        QFETCH(int, chart_type);
        QFETCH(QString, title);
        ZMYBChartView* view = mybView(corner);
        QVERIFY(view);
        QCOMPARE(int(view->getChartType()), chart_type);
        QCOMPARE(view->chart()->title(), title);
        // Three empty series, the first drawn last.
        const QList<QtCharts::QAbstractSeries*> series = view->chart()->series();
        QCOMPARE(series.size(), 3);
        // The chart lists its series in the order they were added, so the view's series 0 must
        // have been added after the other two to be drawn over them.
        QCOMPARE(series.last(), view->seriesList().at(0));
        for (QtCharts::QLineSeries* one : view->seriesList()) {
            QVERIFY(one->pointsVector().isEmpty());
            // One horizontal and one vertical axis: a series is scaled by the axes attached to it,
            // not merely by those the chart shows.
            QCOMPARE(one->attachedAxes().size(), 2);
        }
        QCOMPARE(view->seriesList().at(1)->color(), ZMYBChartView::palette().at(1));
    }

    // Each type's fixed axes and titles; the altitude type keeps what the
    // axes had (here: the spectrum's).
    void typeAxes_data()
    {
        QTest::addColumn<int>("chart_type");
        QTest::addColumn<double>("x_min");
        QTest::addColumn<double>("x_max");
        QTest::addColumn<QString>("x_format");
        QTest::addColumn<QString>("x_title");
        QTest::addColumn<double>("y_min");
        QTest::addColumn<double>("y_max");
        QTest::addColumn<QString>("y_format");
        QTest::addColumn<QString>("y_title");

        // The Y range spans only 0.005, from -0.025 to -0.02, so the labels need three decimals;
        // as whole numbers they would not tell the ticks apart.
        QTest::newRow("oscillogram") << int(EMYBChartType::OSCILL) << 0.0 << 4500.0 << "%i" << "Time (s)" << -0.025
                                     << -0.02 << "%.3f" << "Voltage (mV)";
        // Ranges and formats are those the spectrum left behind, but the Y title is the type's
        // own: "Time (s)" replaces "Level (dB)". The row holds only for a view that starts as the
        // spectrum.
        QTest::newRow("altitude") << int(EMYBChartType::ALTIMETER) << 0.0 << 1600.0 << "%i" << "Height (m)"
                                  << -140.0 << 0.0 << "%i" << "Time (s)";
        // Pressure and temperature share their ranges, formats and X title; y_title is the one
        // column that tells the two rows apart.
        QTest::newRow("pressure") << int(EMYBChartType::PRESSURE) << 0.0 << 60.0 << "%i" << "Time (s)" << 40.0
                                  << 100.0 << "%i" << "Pressure (mPa)";
        QTest::newRow("temperature") << int(EMYBChartType::TEMPERATURE) << 0.0 << 60.0 << "%i" << "Time (s)"
                                     << 40.0 << 100.0 << "%i" << "Temperature (°C)";
        QTest::newRow("calibration") << int(EMYBChartType::CALIB) << 0.0 << 4500.0 << "%i" << "Time (s)" << 0.0
                                     << 5.0 << "%.2f" << "Voltage (mV)";
    }

    void typeAxes()
    {
        QFETCH(int, chart_type);
        QFETCH(double, x_min);
        QFETCH(double, x_max);
        QFETCH(QString, x_format);
        QFETCH(QString, x_title);
        QFETCH(double, y_min);
        QFETCH(double, y_max);
        QFETCH(QString, y_format);
        QFETCH(QString, y_title);
        ZMYBChartView* view = mybView(0);
        // A precondition of the data rows and not a result: the altitude row expects the ranges of
        // the spectrum.
        QCOMPARE(view->getChartType(), EMYBChartType::SPECTRUM);
        QCOMPARE(view->axisX()->titleText(), QStringLiteral("Height (m)"));
        QCOMPARE(view->axisY()->titleText(), QStringLiteral("Level (dB)"));
        // Counts over both calls below: one signal for the real change, and still one after the
        // repeated type.
        QSignalSpy changed(view, &ZMYBChartView::signalChangedChartType);
        view->setChartType(EMYBChartType(chart_type));
        QCOMPARE(changed.count(), 1);
        const TAxis x = axisOf(view->axisX());
        const TAxis y = axisOf(view->axisY());
        QCOMPARE(x.min, x_min);
        QCOMPARE(x.max, x_max);
        QCOMPARE(x.format, x_format);
        QCOMPARE(x.title, x_title);
        QCOMPARE(float(y.min), float(y_min));
        QCOMPARE(float(y.max), float(y_max));
        QCOMPARE(y.format, y_format);
        QCOMPARE(y.title, y_title);

        // The same type again changes and announces nothing.
        TestSupport::LogCapture log;
        view->setChartType(EMYBChartType(chart_type));
        QCOMPARE(changed.count(), 1);
        // The log line proves that the second call was recognised as a repeat, which a missing
        // signal alone would not show.
        QVERIFY(log.contains(QtDebugMsg, ">> tried to set same chart type: "));
    }

    // A stored type outside the six is kept and saved again, without a
    // title or axes of its own.
    void storedTypeOutsideTheSix()
    {
        ZMYBChartView* view = mybView(2);
        const TAxis before = axisOf(view->axisX());
        ZCore::ZSettings* settings = ZCore::MSettings::instance()->settings();
        QVERIFY(settings);
        // Opens Charts/BL in the shared current settings. Both groups are closed again before the
        // restore, since a group left open would shift the keys of whoever uses the object next.
        settings->beginGroup(QStringLiteral("Charts"));
        settings->beginGroup(QStringLiteral("BL"));
        // Written as quint32, the type it is read back with at the end of the test.
        settings->setValue(QStringLiteral("chart_type"), quint32(9));
        settings->endGroup();
        settings->endGroup();
        TestSupport::LogCapture log;
        QSignalSpy changed(view, &ZMYBChartView::signalChangedChartType);
        view->restoreSettings();
        // The failed range condition is logged but does not stop the change: the view takes on 9
        // and signals once.
        QVERIFY(log.contains("new_type < EMYBChartType::END"));
        QCOMPARE(int(view->getChartType()), 9);
        QCOMPARE(changed.count(), 1);
        // Title and axes stay those of the pressure type, which the view had before the restore.
        QCOMPARE(view->chart()->title(), QStringLiteral("Pressure"));
        const TAxis after = axisOf(view->axisX());
        QCOMPARE(after.max, before.max);
        QCOMPARE(after.title, before.title);

        view->saveSettings();
        // Reads the saved value from a separate copy of the current settings, independent of what
        // the view holds in memory.
        ZCore::ZSettings stored;
        QVERIFY(ZCore::MSettings::instance()->copyCurrentTo(stored));
        stored.beginGroup(QStringLiteral("Charts"));
        stored.beginGroup(QStringLiteral("BL"));
        // The fallback 0 differs from 9, so a missing key fails here as well.
        QCOMPARE(stored.value<quint32>(QStringLiteral("chart_type"), 0), 9u);
    }

    // A missing type gives the corner's default.
    void missingTypeGivesTheCornersDefault()
    {
        ZMYBChartView* view = mybView(3);
        // Moves the view away from its default first. Otherwise it would be CALIB already and the
        // test would pass whatever restoreSettings() did.
        view->setChartType(EMYBChartType::OSCILL);
        ZCore::ZSettings* settings = ZCore::MSettings::instance()->settings();
        settings->beginGroup(QStringLiteral("Charts"));
        settings->beginGroup(QStringLiteral("BR"));
        settings->remove(QStringLiteral("chart_type"));
        settings->endGroup();
        settings->endGroup();
        view->restoreSettings();
        QCOMPARE(view->getChartType(), EMYBChartType::CALIB);
    }

    void textsFollowTheLanguage()
    {
        ZMYBChartView* view = mybView(0);
        view->setChartType(EMYBChartType::OSCILL);
        QVERIFY(ZCore::MLocalization::instance()->loadLanguage(QStringLiteral(":/translation/quenlin_ru.qm")));
        QCOMPARE(view->chart()->title(), QStringLiteral("Осцил."));
        // Checks only that the English title is gone, not which words replace it.
        QVERIFY(view->axisX()->titleText() != QStringLiteral("Time (s)"));
        // A translation may change texts only: the oscillogram's range must still be there
        // afterwards.
        QCOMPARE(view->axisX()->max(), 4500.0);
        QCOMPARE(float(view->axisY()->min()), -0.025f);
    }
};

TESSALY_TEST_CLASS(TestZMYBChartView)
#include "tst_ZMYBChartView.moc"
