#include "charts/KHM/KHMWaterfall.h"
#include "charts/KHM/ZKHMChartView.h"
#include "charts/KHM/ZKHMMark.h"
#include "charts/KHM/ZKHMMarksStore.h"
#include "charts/KHM/ZKHMMarksTable.h"
#include "core/configurator/AppConfigurator.h"
#include "core/configurator/ServicesRepo.h"
#include "core/services/khm/SKHMTraces.h"
#include "core/services/khm/ds/KHMScanPoint.h"

#include <QApplication>
#include <QImage>
#include <QLineSeries>
#include <QLoggingCategory>
#include <benchmark/benchmark.h>
#include <cmath>

namespace {

using ZChart::KHM::KHMWaterfall;
using ZChart::KHM::ZKHMChartView;
using ZData::KHM::DS::KHMScanPoint;

constexpr int POINTS = 1000;
// The very-fast speed: 25 rows per scan.
constexpr quint8 VERY_FAST = 2;

void ensureApplication()
{
    static int argc = 1;
    static char name[] = "bench_khm_charts";
    static char* argv[] = {name, nullptr};
    // Kept to the end of the process: destroyed at exit it would outlive
    // the singletons it reaches.
    static QApplication* app = nullptr;
    if (!app) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app = new QApplication(argc, argv);
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false\n*.warning=false"));
        ZCore::ServicesRepo::init();
        ZCore::AppConfigurator::instance()->init();
        ZCore::AppConfigurator::instance()->loadPreset(ZData::EDeviceClasses::KHM);
    }
}

// A 1000-point scan over 100..200 MHz: a noise floor with a tone, shifted a
// little from scan to scan.
QVector<KHMScanPoint> spectrum(int scan_no)
{
    QVector<KHMScanPoint> points(POINTS);
    for (int i = 0; i < POINTS; ++i) {
        const float mhz = 100.0f + 100.0f * float(i) / float(POINTS - 1);
        const float tone = -30.0f - 0.05f * float(std::abs(i - 400));
        const float noise = -110.0f + 3.0f * float(std::sin(0.37 * i + scan_no));
        points[i] = {mhz, std::max(tone, noise)};
    }
    return points;
}

// Ten marks on the view's live series, spread over the range: a reference,
// two delta marks, the automatic minimum and maximum and five plain ones, so
// that every scan moves marks and rebuilds a full on-chart table.
bool placeTenMarks(ZKHMChartView* view)
{
    ZChart::KHM::ZKHMMarksStore* store = view->getMarksStore();
    if (!store)
        return false;
    for (int i = 0; i < ZChart::KHM::ZKHMMarksStore::MAX_MARKS; ++i)
        store->createMark(105.0 + 9.0 * i);
    if (!store->isFull())
        return false;
    store->setRefMark(store->getMark(0), true);
    store->setDeltaMode(store->getMark(1), true);
    store->setDeltaMode(store->getMark(2), true);
    store->getMark(3)->setType(ZChart::KHM::EKHMMarkType::MIN_VALUE);
    store->getMark(4)->setType(ZChart::KHM::EKHMMarkType::MAX_VALUE);
    return view->getMarksTable() && view->getMarksTable()->isVisible();
}

// The newest rows of a waterfall of the same scan again and again: row 0
// black, the tone's column unlike one far down its skirt in the scan's
// rows, and the update before it the same rows further down.
bool waterfallShowsScan(const QImage& image, const KHMWaterfall::TColumns& columns, int rows)
{
    const int tone = int(std::lround(KHMWaterfall::pointX(100.0 + 100.0 * 400 / (POINTS - 1), columns)));
    const int skirt = int(std::lround(KHMWaterfall::pointX(100.0 + 100.0 * 900 / (POINTS - 1), columns)));
    if (image.height() < 2 * rows + 1 || image.pixel(tone, 0) != qRgb(0, 0, 0)
        || image.pixel(tone, 1) == image.pixel(skirt, 1))
        return false;
    for (int y = 1; y <= rows; ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != image.pixel(x, 1) || image.pixel(x, y + rows) != image.pixel(x, y))
                return false;
        }
    }
    return true;
}

} // namespace

// One waterfall row update of a 1,000 x 500 image at the very-fast speed
// (25 rows): the history moved down in one block, the new rows written
// through scanLine. The argument is the number of
// updates the image has had before the timed one: the cost must not grow
// with the history.
static void BM_KHMWaterfallImageRow(benchmark::State& state)
{
    const QVector<KHMScanPoint> points = spectrum(0);
    const KHMWaterfall::TBounds bounds = KHMWaterfall::bounds(points);
    const KHMWaterfall::TColumns columns{92.0, 958.0, double(bounds.min_freq), double(bounds.max_freq),
                                         double(bounds.max_freq - bounds.min_freq) / double(points.size() - 1)};
    QImage history(1000, 500, QImage::Format_ARGB32);
    history.fill(Qt::black);
    QImage next;
    for (int k = 1; k < state.range(0); ++k) {
        KHMWaterfall::nextImage(history, next, points, bounds, columns, KHMWaterfall::rowsForSpeed(VERY_FAST), 20, 0);
        std::swap(history, next);
    }
    for (auto _ : state) {
        KHMWaterfall::nextImage(history, next, points, bounds, columns, KHMWaterfall::rowsForSpeed(VERY_FAST), 20, 0);
        std::swap(history, next);
        benchmark::DoNotOptimize(history.constBits());
    }
    if (!waterfallShowsScan(history, columns, KHMWaterfall::rowsForSpeed(VERY_FAST)))
        state.SkipWithError("the image does not show the scans moved down row by row");
}
BENCHMARK(BM_KHMWaterfallImageRow)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);

// The same row drawn by a view of 1,000 x 1,000 px (its chart's upper half
// and the image's lower half of 1,000 x 500): the whole step with the chart
// resize, the pixmap and its scene item. The longer history is 100 updates,
// five times what fills the image: every update allocates a whole image,
// which the sanitizer build of scripts/test.sh makes slow.
static void BM_KHMWaterfallViewRow(benchmark::State& state)
{
    ensureApplication();
    auto* view = new ZKHMChartView();
    view->setChartArrange(0);
    view->resize(1000, 1000);
    view->show();
    view->load();
    view->setSiblingViews({view});
    view->setWaterfallSpeed(VERY_FAST);
    QCoreApplication::processEvents();
    const QVector<KHMScanPoint> points = spectrum(0);
    for (int k = 1; k < state.range(0); ++k)
        view->drawWaterfallRow(points, 1);
    for (auto _ : state)
        view->drawWaterfallRow(points, 1);
    if (view->getWaterfallImage().size() != QSize(1000, 500))
        state.SkipWithError("the waterfall image is not 1000 x 500");
    view->unload();
    delete view;
}
BENCHMARK(BM_KHMWaterfallViewRow)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

// A whole sweep redrawn by the four views (UL, UR, BL, BR), each with its
// 1000-point scan: the holder averaging over 20 scans, the live series
// replaced in one call, the marks and the table, and the waterfall row of
// 1,000 x 500 at the very-fast speed. "marks" 10 puts ten marks on every
// view with its on-chart marks table shown; "paint" 1 also paints each view
// into an image of its size.
static void BM_KHMFourViewsSweep(benchmark::State& state)
{
    ensureApplication();
    ZData::KHM::SKHMTraces::instance()->setHolderMode(5);
    QVector<ZKHMChartView*> views;
    for (int corner = 0; corner < 4; ++corner) {
        auto* view = new ZKHMChartView();
        view->setChartArrange(corner);
        view->resize(1000, 1000);
        view->show();
        view->load();
        view->setChartType(0);
        views << view;
    }
    QList<ZKHMChartView*> siblings;
    for (ZKHMChartView* view : views)
        siblings << view;
    for (ZKHMChartView* view : views) {
        view->setSiblingViews(siblings);
        view->setWaterfallSpeed(VERY_FAST);
        view->setWaterfallEnabled(1);
    }
    QCoreApplication::processEvents();
    QVector<QVector<KHMScanPoint>> scans;
    for (int s = 0; s < 25; ++s)
        scans << spectrum(s);
    const bool with_marks = state.range(0) != 0;
    const bool paint = state.range(1) != 0;
    for (ZKHMChartView* view : views) {
        // Marks sit on drawn points.
        view->drawScanPoints(scans.first());
        if (with_marks && !placeTenMarks(view))
            state.SkipWithError("a view did not take ten marks and show its table");
    }
    QVector<QImage> images;
    for (ZKHMChartView* view : views)
        images << QImage(view->size(), QImage::Format_ARGB32_Premultiplied);
    int scan_no = 0;
    for (auto _ : state) {
        const QVector<KHMScanPoint>& points = scans.at(scan_no++ % scans.size());
        for (int i = 0; i < views.size(); ++i) {
            views[i]->drawScanPoints(points);
            if (paint)
                views[i]->QWidget::render(&images[i]);
        }
    }
    for (ZKHMChartView* view : views) {
        if (view->getHolderSeries()->count() != POINTS || view->getWaterfallImage().size() != QSize(1000, 500))
            state.SkipWithError("a view did not draw the averaged sweep and its waterfall row");
        if (with_marks && (view->getMarksStore()->count() != 10 || !view->getMarksTable()->isVisible()))
            state.SkipWithError("a view lost its marks or its marks table");
        view->unload();
        delete view;
    }
    ZData::KHM::SKHMTraces::instance()->setHolderMode(0);
}
BENCHMARK(BM_KHMFourViewsSweep)
    ->ArgNames({"marks", "paint"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({10, 0})
    ->Args({10, 1})
    ->Unit(benchmark::kMillisecond);
