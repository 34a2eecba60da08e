#include "KhmPagesFixture.h"
#include "PageFit.h"
#include "PagesSetup.h"

#include "charts/KHM/ZKHMChartView.h"
#include "charts/abstract/AxisTickFit.h"
#include "core/services/khm/SKHMDataScan.h"
#include "core/services/khm/ds/KHMRangeSliced.h"
#include "support/TestRegistry.h"
#include "support/TestTiming.h"
#include "ui/configurator/UIPreset.h"

#include <QChart>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QTest>
#include <QValueAxis>

using ZChart::Abstract::AChartView;
using ZChart::Abstract::AxisTickFit;
using ZData::EDeviceClasses;

namespace {

constexpr int WAIT_MS = TestSupport::EVENT_WAIT_MS;

// What a person cannot read on a view: a text cut to "...", an axis with
// fewer than two numbers, a plot lower than the least the fit keeps.
QString unreadable(AChartView* view)
{
    QString problems;
    const QtCharts::QChart* chart = view->chart();
    int numbers = 0;
    for (QGraphicsItem* item : view->scene()->items()) {
        const auto* text = dynamic_cast<QGraphicsTextItem*>(item);
        if (!text || !text->isVisible())
            continue;
        const QString shown = text->toPlainText();
        if (shown.endsWith(QLatin1String("...")))
            problems += QStringLiteral(" cut \"%1\";").arg(shown);
        bool number = false;
        shown.toDouble(&number);
        numbers += number ? 1 : 0;
    }
    int axes = 0;
    const QtCharts::QValueAxis* y_axis = nullptr;
    for (QtCharts::QAbstractAxis* axis : chart->axes()) {
        auto* value_axis = qobject_cast<QtCharts::QValueAxis*>(axis);
        if (!value_axis || !value_axis->isVisible() || !value_axis->labelsVisible())
            continue;
        ++axes;
        if (value_axis->orientation() == Qt::Vertical)
            y_axis = value_axis;
    }
    if (numbers < 2 * axes)
        problems += QStringLiteral(" %1 numbers on %2 axes;").arg(numbers).arg(axes);
    const QRectF plot = chart->plotArea();
    if (y_axis && plot.height() < AxisTickFit::minPlotHeight(y_axis))
        problems += QStringLiteral(" plot %1 px high;").arg(plot.height());
    if (!problems.isEmpty())
        problems.prepend(QStringLiteral("%1 (%2x%3, plot %4x%5):")
                             .arg(view->tag())
                             .arg(view->width())
                             .arg(view->height())
                             .arg(plot.width())
                             .arg(plot.height()));
    return problems;
}

// A sweep of every KHM view's range with one tone, drawn with the waterfall
// on (1) or off (0).
void drawKhmWaterfalls(const QList<AChartView*>& views, int enabled)
{
    for (AChartView* view : views) {
        auto* khm = qobject_cast<ZChart::KHM::ZKHMChartView*>(view);
        if (!khm)
            continue;
        const ZData::KHM::DS::KHMRangeSliced* range
            = ZData::KHM::SKHMDataScan::instance()->getRangeSliced(khm->getTargetScanRange());
        if (!range)
            continue;
        QVector<ZData::KHM::DS::KHMScanPoint> points;
        const int count = range->getPointsCount();
        for (int i = 0; i < count; ++i) {
            const double mhz = range->getStart().mhz() + i * range->getStep().mhz();
            points.append({float(mhz), i == count / 2 ? -20.0f : -90.0f});
        }
        khm->setWaterfallEnabled(enabled);
        khm->drawWaterfallRow(points, enabled);
    }
}

} // namespace

class TestChartAxesReadable : public QObject {
    Q_OBJECT

    MainWindow* _window = nullptr;
    // The KHM views take their ranges from the instrument.
    std::unique_ptr<TestSupport::KhmPagesFixture> _khm;

    bool activate(EDeviceClasses family)
    {
        if (ZCore::AppConfigurator::instance()->activeDeviceClass() == family)
            return true;
        _khm.reset();
        if (family != EDeviceClasses::KHM) {
            ZCore::AppConfigurator::instance()->loadPreset(family);
            return true;
        }
        _khm = std::make_unique<TestSupport::KhmPagesFixture>();
        return _khm->plugAndStart();
    }

private slots:
    void initTestCase()
    {
        _window = TestSupport::ensureMainWindow();
        _window->showNormal();
        TestSupport::boundToSmallestScreen(_window);
    }

    void cleanupTestCase()
    {
        ZCore::MLocalization::instance()->loadLanguage(QStringLiteral(":/translation/quenlin_en.qm"));
        _khm.reset();
        ZCore::AppConfigurator::instance()->loadPreset(EDeviceClasses::DEFAULT);
    }

    void everyArrangementReads_data()
    {
        QTest::addColumn<EDeviceClasses>("family");
        QTest::addColumn<int>("arrangement");
        QTest::addColumn<bool>("waterfall");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QSize>("size");
        const QList<QPair<const char*, EDeviceClasses>> families{
            {"KHM", EDeviceClasses::KHM},   {"JNX", EDeviceClasses::VNA_JNX}, {"WBQ", EDeviceClasses::VNA_WBQ},
            {"FQT", EDeviceClasses::VNA_FQ_TEST}, {"MYB", EDeviceClasses::MYB},
        };
        const QList<QPair<const char*, QString>> languages{
            {"English", QStringLiteral(":/translation/quenlin_en.qm")},
            {"Russian", QStringLiteral(":/translation/quenlin_ru.qm")},
        };
        for (const auto& [name, family] : families) {
            const UI::UIPreset* preset = UI::UIConfigurator::instance()->preset(family);
            const int count = preset ? preset->arrangements().size() : 0;
            for (const auto& [screen, size] : TestSupport::fitSizes()) {
                for (const auto& [language, file] : languages) {
                    for (int arrangement = 0; arrangement < count; ++arrangement) {
                        QTest::addRow("%s, arrangement %d, %s, %s", name, arrangement, language, screen)
                            << family << arrangement << false << file << size;
                        if (family == EDeviceClasses::KHM)
                            QTest::addRow("%s, arrangement %d, waterfall, %s, %s", name, arrangement, language,
                                          screen)
                                << family << arrangement << true << file << size;
                    }
                }
            }
        }
    }
    // In a window of a 1024 x 600 screen, of the same under a title bar and
    // of 1920 x 1080 at scale 2, every view of every arrangement shows its
    // axis numbers and titles whole, above the least plot height: Qt
    // Charts cuts a label to "..." when the plot gives it less room than
    // its text, which once left every KHM power number "..." in views of
    // 250 px and less.
    void everyArrangementReads()
    {
        QFETCH(EDeviceClasses, family);
        QFETCH(int, arrangement);
        QFETCH(bool, waterfall);
        QFETCH(QString, language);
        QFETCH(QSize, size);
        QVERIFY(activate(family));
        QVERIFY(ZCore::MLocalization::instance()->loadLanguage(language));
        _window->resize(size);
        _window->applyChartArrangement(arrangement);
        // A waterfall from an earlier row goes, so that the row shows the
        // views as the arrangement alone leaves them.
        drawKhmWaterfalls(_window->chartViews(), 0);
        QList<AChartView*> shown;
        QVERIFY(QTest::qWaitFor(
            [&] {
                shown.clear();
                for (AChartView* view : _window->chartViews()) {
                    if (view->isVisible() && view->chart())
                        shown << view;
                }
                return !shown.isEmpty();
            },
            WAIT_MS));
        if (waterfall) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::processEvents();
            drawKhmWaterfalls(shown, 1);
        }
        // The fit follows the layout: the views settle within a few turns.
        QString problems;
        const bool readable = QTest::qWaitFor(
            [&] {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                problems.clear();
                for (AChartView* view : qAsConst(shown))
                    problems += unreadable(view);
                return problems.isEmpty();
            },
            2000);
        QVERIFY2(readable, qPrintable(problems));
    }
};

TESSALY_TEST_CLASS(TestChartAxesReadable)
#include "tst_ChartAxesReadable.moc"
