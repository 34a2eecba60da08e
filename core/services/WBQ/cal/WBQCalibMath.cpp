/*
 * Turns raw scan values into corrected ones with the measured standards of a calibration. For each
 * scan point the frequency is located on the calibration grid, the standards are read there
 * directly or by linear interpolation, and error terms or a divisor are derived from them and
 * applied to the value in place. S11 and the one-port path share the steps that form and apply the
 * terms, but differ in how they compare frequencies. A kit replaces the ideal standards by
 * modelled reflections and a 3x3 linear system. The functions keep no state between calls, and a
 * point without a usable correction stays as measured.
 */
#include "WBQCalibMath.h"

#include "WBQCalibData.h"
#include "WBQCalibKit.h"
#include "WBQCalibRange.h"
#include "core/common/ZAssert.h"
#include "core/services/WBQ/WBQScanLimits.h"

#include <QDebug>
#include <algorithm>
#include <cmath>
#include <limits>

namespace ZData {
namespace WBQ {
namespace CAL {

namespace {

using cf = std::complex<float>;
using cd = std::complex<double>;

constexpr double kTwoPi = 6.283185307179586;
// Two pi for each of the two passes a reflected wave makes through the offset delay.
constexpr double kMinusFourPi = -12.566370614359172;
constexpr double kRefImpedance = 50.0;

// Truncation to whole hertz that stays defined for values out of range.
quint64 truncatedHz(double hz)
{
    // Written as a negation so that NaN also gives 0.
    if (!(hz > 0.0))
        return 0;
    // The constant is 2^64, the first value that does not fit; converting it or anything larger to
    // quint64 would be undefined.
    if (hz >= 18446744073709551616.0)
        return std::numeric_limits<quint64>::max();
    return static_cast<quint64>(hz);
}

// Reflection of an impedance against the reference, turned by the offset
// delay (there and back).
cd reflection(const cd& z, double freq_hz, double delay_s)
{
    // The impedance is in ohms like the reference: 0 gives -1, 50 gives 0, and a very large one
    // approaches 1. A delay of 5 ps at 1 GHz turns the result by about -0.063 rad.
    return std::polar(1.0, kMinusFourPi * freq_hz * delay_s) * (z - kRefImpedance) / (z + kRefImpedance);
}

// Expansion along the first row.
cd det3(const cd m[3][3])
{
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0])
           + m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

// Plain a / b: the Annex G handling of infinities in __divsc3 costs more
// than the correction itself; a zero or non-finite divisor still ends in a
// non-finite result that the callers test for.
inline cf divide(const cf& a, const cf& b)
{
    // Multiplies by the conjugate of b over its squared magnitude. For 1 / 2i, r is 0.25 and the
    // result is -0.5i.
    const float r = 1.0f / (b.real() * b.real() + b.imag() * b.imag());
    return cf((a.real() * b.real() + a.imag() * b.imag()) * r, (a.imag() * b.real() - a.real() * b.imag()) * r);
}

} // namespace

quint32 WBQCalibMath::runEnd(const QVector<ZData::TScanPoint>& points, quint32 start_idx, quint16 length)
{
    // Added in 64 bits, because a start near the top of quint32 would wrap and pass the test. With
    // 200 points, start 150 and length 100 give 250, which is cut to 200; a start beyond the
    // points gives an end below it, so the callers' loops do not run.
    const quint64 end = quint64(start_idx) + length;
    const quint64 size = static_cast<quint64>(points.size());
    if (!Z_ASSERT(end <= size))
        return static_cast<quint32>(std::min(end, size));
    return static_cast<quint32>(end);
}

float WBQCalibMath::pointFrequency(const TScanGrid& scan, quint32 idx)
{
    return float(double(idx) * scan.step_hz) + float(scan.start_hz);
}

// Chooses the grid entries for one frequency. The range must hold at least one point, since points
// - 1 would wrap for 0; the apply functions leave early on an empty range for this reason.
WBQCalibMath::TLookup WBQCalibMath::locate(const WBQCalibRange& range, const TScanGrid& scan, quint32 idx,
                                           float freq_hz, const QVector<quint64>& band_edges)
{
    const quint64 start = range.getStart();
    const quint64 stop = range.getStop();
    const quint64 step = range.getStep();
    const quint32 points = range.getPoints();
    const quint32 last = points - 1;
    TLookup at;

    // Measured on the scan's own grid: the raw entry of the same index.
    if (start == truncatedHz(scan.start_hz) && stop == truncatedHz(scan.stop_hz) && points == scan.points) {
        // The same grid needs no frequency comparison, so entries are taken as measured; the bound
        // guards against an index past the last entry.
        at.lower = std::min(idx, last);
        return at;
    }
    if (float(start) < freq_hz && freq_hz < float(stop)) {
        // A grid without cells (one point, or a step truncated to 0) has
        // nothing to interpolate between.
        if (step == 0 || points < 2)
            return at;
        // The step is truncated to whole hertz, so the grid may end below
        // the stop; the cell index stays where entry k + 1 exists.
        const quint32 last_cell = points - 2;
        // With start 1000, step 100 and 11 points, 1250 Hz gives cell 2.5, so k is 2, cell_lo 1200
        // and d 50 of w 100: halfway between entries 2 and 3.
        const float cell = (freq_hz - float(start)) / float(step);
        const quint32 k = cell >= float(last_cell) ? last_cell : static_cast<quint32>(cell);
        const quint64 cell_lo = start + k * step;
        const quint64 cell_hi = cell_lo + step;
        // Never interpolate across a band edge: take the grid point on the
        // same side of the edge (f on the edge counts with the lower one).
        bool edge_in_cell = false;
        // Both ends of the cell count as inside. The loop runs on after a match, so with several
        // edges in one cell the last one listed decides.
        for (const quint64 edge : band_edges) {
            if (cell_lo <= edge && edge <= cell_hi) {
                edge_in_cell = true;
                // In the cell 1200 to 1300 with an edge at 1230, a point at 1220 takes entry k and
                // a point at 1250 takes entry k + 1.
                at.lower = double(edge) >= double(freq_hz) ? k : k + 1;
            }
        }
        if (edge_in_cell)
            return at;
        at.lower = k;
        at.interpolate = true;
        at.w = float(step);
        // Keeps the weights between 0 and 1 when k was held back above. With start 0, stop 1000
        // and 4 points the step is 333: at 999.5 Hz k stays 2 and d is cut from 333.5 to 333,
        // which gives entry 3 and no extrapolation.
        at.d = std::min(std::max(freq_hz - float(cell_lo), 0.0f), at.w);
        return at;
    }
    // Frequencies at or below the start match neither branch and keep the default entry 0.
    if (freq_hz >= float(stop))
        at.lower = last;
    return at;
}

inline std::complex<float> WBQCalibMath::valueAt(const std::complex<float>* entries, const TLookup& at)
{
    const cf a = entries[at.lower];
    // Returning here matters for the last grid point, where lower + 1 would lie past the measured
    // entries.
    if (!at.interpolate)
        return a;
    const cf b = entries[at.lower + 1];
    // With a = 1, b = 3, d = 50 and w = 200 this gives (150 + 150) / 200 = 1.5.
    return cf((b.real() * at.d + a.real() * (at.w - at.d)) / at.w,
              (b.imag() * at.d + a.imag() * (at.w - at.d)) / at.w);
}

WBQCalibMath::TS11Terms WBQCalibMath::s11TermsAt(quint32 idx, const TScanGrid& scan, const WBQCalibData& calib,
                                                  const QVector<quint64>& band_edges, const WBQCalibKit* kit)
{
    // The range is dereferenced untested; applyCalibrationS11 rules out a null or empty one, and
    // other callers must do the same.
    const WBQCalibRange& range = *calib.getRange(WBQCalibData::RANGE_S11);
    const float f = pointFrequency(scan, idx);
    const TLookup at = locate(range, scan, idx, f, band_edges);
    const cf o = valueAt(calib.getOpen(), at);
    const cf s = valueAt(calib.getShort(), at);
    const cf l = valueAt(calib.getLoad(), at);

    return termsFromStandards(o, s, l, f, idx, kit);
}

// Forms the terms in one of two ways: by solving the kit's models, or in closed form for an ideal
// open (+1), short (-1) and load (0).
WBQCalibMath::TS11Terms WBQCalibMath::termsFromStandards(std::complex<float> o, std::complex<float> s,
                                                         std::complex<float> l, float f, quint32 idx,
                                                         const WBQCalibKit* kit)
{
    TS11Terms terms;
    if (kit != nullptr) {
        // The measured values go in as short, open, load, while this method receives open, short,
        // load; swapping them would still compile.
        const TKitErrorTerms kit_terms = computeKitErrorTerms(*kit, f, s, o, l);
        terms.ed = cf(kit_terms.ed);
        terms.es = cf(kit_terms.es);
        // A singular kit system returns Ed 0, Es 0 and delta -1, which makes Er 1, so correctS11
        // then gives back the measured value.
        terms.er = terms.es * terms.ed - cf(kit_terms.delta);
        terms.usable = true;
        return terms;
    }
    const cf os = o - s;
    // std::norm is the squared magnitude, so the limit means a distance of 1e-6 between open and
    // short. Below it the division by their difference would blow up.
    if (std::norm(os) < 1e-12f) {
        qWarning().noquote() << "SWBQCalibration: open/short S11 values are equal or too close at idx" << idx << "freq"
                             << f << "S11_8_real:" << o.real() << "S11_8_imag:" << o.imag()
                             << "S11_0_real:" << s.real() << "S11_0_imag:" << s.imag()
                             << "-> skipping calibration for this point";
        return terms;
    }
    // An ideal load reflects nothing, so what is measured on it is Ed itself.
    terms.ed = l;
    const cf inv = divide(cf(1.0f), os);
    // Follows from o - l = Er / (1 - Es) and s - l = -Er / (1 + Es). With o = 0.9, s = -1.1 and l
    // = 0, os is 2, Es is -0.1 and Er is 0.99.
    terms.es = (o + s - 2.0f * l) * inv;
    terms.er = -2.0f * (o - l) * (s - l) * inv;
    terms.usable = true;
    return terms;
}

void WBQCalibMath::correctS11(std::complex<float>& value, const TS11Terms& terms, quint32 idx, const TScanGrid& scan)
{
    if (!terms.usable)
        return;
    const cf m = value;
    // The model solved for G: (m - Ed) / (Es * (m - Ed) + Er). With Ed 0, Es -0.1 and Er 0.99, the
    // open's 0.9 gives 0.9 / 0.9 = 1, the ideal open again.
    const cf denom = terms.es * (m - terms.ed) + terms.er;
    const cf g = divide(m - terms.ed, denom);
    // A vanishing denominator shows up here as infinity or NaN, and value has not been touched
    // yet.
    if (!std::isfinite(g.real()) || !std::isfinite(g.imag())) {
        qWarning().noquote() << "SWBQCalibration: computed scan_result is non-finite at idx" << idx << "freq"
                             << pointFrequency(scan, idx) << "denom_real:" << denom.real()
                             << "denom_imag:" << denom.imag() << "old_real:" << m.real() << "old_imag:" << m.imag()
                             << "Ed_real:" << terms.ed.real() << "Ed_imag:" << terms.ed.imag()
                             << "Es_real:" << terms.es.real() << "Es_imag:" << terms.es.imag()
                             << "Er_real:" << terms.er.real() << "Er_imag:" << terms.er.imag();
        return;
    }
    value = g;
}

WBQCalibMath::TS21Divisor WBQCalibMath::s21DivisorAt(quint32 idx, const TScanGrid& scan, const WBQCalibData& calib,
                                                     const QVector<quint64>& band_edges, const WBQCalibKit* kit)
{
    const WBQCalibRange& range = *calib.getRange(WBQCalibData::RANGE_S21);
    const float f = pointFrequency(scan, idx);
    const cf t = valueAt(calib.getThrough(), locate(range, scan, idx, f, band_edges));
    TS21Divisor divisor;
    // With a kit the through's own delay is put back.
    divisor.q = t;
    // The wave passes the through once, hence two pi and not four pi. Dividing by the delay's
    // phase turns the measured through forward: 100 ps at 1 GHz is about 0.63 rad, or 36 degrees.
    if (kit != nullptr)
        divisor.q = divide(t, cf(std::polar(1.0, -kTwoPi * double(f) * kit->through_delay)));
    if (std::abs(divisor.q.real()) < 1e-12f && std::abs(divisor.q.imag()) < 1e-12f) {
        // Logs at indexes divisible by 128, so that a through which is near zero over the whole
        // range does not flood the log; the other points are skipped silently.
        if (idx % 128 == 0)
            qWarning().noquote() << "SWBQCalibration"
                                 << QStringLiteral(">> applyCalibrationS21: divisor is near-zero at idx: %1, skipping")
                                        .arg(idx);
        return divisor;
    }
    divisor.usable = true;
    return divisor;
}

void WBQCalibMath::correctS21(std::complex<float>& value, const TS21Divisor& divisor)
{
    if (divisor.usable)
        value = divide(value, divisor.q);
}

void WBQCalibMath::applyCalibrationS11(QVector<ZData::TScanPoint>& points, quint32 start_idx, quint16 length,
                                       const TScanGrid& scan, const WBQCalibData& calib,
                                       const QVector<quint64>& band_edges, const WBQCalibKit* kit)
{
    const WBQCalibRange* range = calib.getRange(WBQCalibData::RANGE_S11);
    if (range == nullptr || range->isEmpty() || length == 0)
        return;
    // Taken once before the loop, which is sound because the corrections change values and never
    // the number of points.
    const quint32 end = runEnd(points, start_idx, length);
    for (quint32 i = start_idx; i < end; ++i)
        correctS11(points[int(i)].value, s11TermsAt(i, scan, calib, band_edges, kit), i, scan);
}

void WBQCalibMath::applyCalibrationS21(QVector<ZData::TScanPoint>& points, quint32 start_idx, quint16 length,
                                       const TScanGrid& scan, const WBQCalibData& calib,
                                       const QVector<quint64>& band_edges, const WBQCalibKit* kit)
{
    // S21 has a range of its own, so its correction depends on that range alone and not on the S11
    // one.
    const WBQCalibRange* range = calib.getRange(WBQCalibData::RANGE_S21);
    if (range == nullptr || range->isEmpty() || length == 0)
        return;
    const quint32 end = runEnd(points, start_idx, length);
    for (quint32 i = start_idx; i < end; ++i)
        correctS21(points[int(i)].value, s21DivisorAt(i, scan, calib, band_edges, kit));
}

// Works like locate but compares integers. At 1 GHz neighbouring floats lie 64 Hz apart, so a
// float comparison could put a point on the wrong side of a break. The range must hold at least
// one point here too.
WBQCalibMath::TLookup WBQCalibMath::locateHz(const WBQCalibRange& range, const TScanGrid& scan, quint32 idx,
                                             quint64 freq_hz, const QVector<quint64>& break_freqs)
{
    const quint64 start = range.getStart();
    const quint64 stop = range.getStop();
    const quint64 step = range.getStep();
    const quint32 points = range.getPoints();
    const quint32 last = points - 1;
    TLookup at;

    if (start == truncatedHz(scan.start_hz) && stop == truncatedHz(scan.stop_hz) && points == scan.points) {
        at.lower = std::min(idx, last);
        return at;
    }
    if (start < freq_hz && freq_hz < stop) {
        if (step == 0 || points < 2)
            return at;
        // Cannot wrap, since freq_hz is above start here; the division rounds down, so the point
        // lies at or above the start of its cell.
        const quint64 cell = (freq_hz - start) / step;
        // The step is truncated to whole hertz, so the grid may end below
        // the stop: a cell index on the last point has no upper neighbour.
        if (cell >= last) {
            // With start 0, stop 1000 and 4 points the step is 333 and the grid ends at 999: a
            // point at 999 Hz has cell 3, which is the last entry.
            at.lower = last;
            return at;
        }
        const quint32 k = static_cast<quint32>(cell);
        const quint64 cell_lo = start + cell * step;
        const quint64 cell_hi = cell_lo + step;
        bool break_in_cell = false;
        for (const quint64 edge : break_freqs) {
            if (cell_lo <= edge && edge <= cell_hi) {
                break_in_cell = true;
                // A break equal to the point's frequency counts with the lower entry; a break one
                // hertz lower moves the point to k + 1.
                at.lower = edge >= freq_hz ? k : k + 1;
            }
        }
        if (break_in_cell)
            return at;
        at.lower = k;
        at.interpolate = true;
        at.w = float(step);
        // Subtracted as integers before the conversion, so no precision is lost to large
        // frequencies. The rounding down of cell keeps d below the step, and no clamp is needed.
        at.d = float(freq_hz - cell_lo);
        return at;
    }
    if (freq_hz >= stop)
        at.lower = last;
    return at;
}

// The three arrays are read with one lookup per point, so they must all have been taken on this
// range.
void WBQCalibMath::applyCalibrationOnePort(QVector<ZData::TScanPoint>& points, quint32 start_idx, quint16 length,
                                           const TScanGrid& scan, const WBQCalibRange& range, const cf* open,
                                           const cf* short_, const cf* load, const QVector<quint64>& break_freqs,
                                           const WBQCalibKit* kit)
{
    if (range.isEmpty() || length == 0)
        return;
    const quint32 end = runEnd(points, start_idx, length);
    for (quint32 i = start_idx; i < end; ++i)
        correctS11(points[int(i)].value, onePortTermsAt(i, scan, range, open, short_, load, break_freqs, kit), i, scan);
}

WBQCalibMath::TS11Terms WBQCalibMath::onePortTermsAt(quint32 idx, const TScanGrid& scan, const WBQCalibRange& range,
                                                     const cf* open, const cf* short_, const cf* load,
                                                     const QVector<quint64>& break_freqs, const WBQCalibKit* kit)
{
    // Rounded first, because a product that ends just below a whole hertz, such as 1999999.9999,
    // would otherwise be truncated to 1999999. The kit models are evaluated at this rounded
    // frequency as well.
    const quint64 f_hz = truncatedHz(std::round(double(idx) * scan.step_hz + scan.start_hz));
    const TLookup at = locateHz(range, scan, idx, f_hz, break_freqs);
    return termsFromStandards(valueAt(open, at), valueAt(short_, at), valueAt(load, at), float(f_hz), idx, kit);
}

void WBQCalibMath::resampleStandard(const WBQCalibRange& from, const std::complex<float>* src,
                                    const WBQCalibRange& to, std::complex<float>* dst,
                                    const QVector<quint64>& band_edges)
{
    const quint32 points = std::min<quint32>(to.getPoints(), maxScanPoints);
    // dst must have room for maxScanPoints entries, however few points the target range has. It is
    // cleared before src is read, so overlapping arrays would lose the source.
    std::fill(dst, dst + maxScanPoints, cf());
    if (from.isEmpty() || points == 0)
        return;
    // The grid's points as the scan would place them for the same range.
    TScanGrid grid;
    // The target range plays the part of the scan, so when start, stop and number of points equal
    // those of the source, locate takes its same-grid branch and the entries are copied unchanged.
    grid.start_hz = double(to.getStart());
    grid.stop_hz = double(to.getStop());
    grid.points = quint16(points);
    // Kept with its fraction, unlike the range's own step, so the last point falls on the stop up
    // to rounding. A single point has no spacing, and 0 avoids the division by points - 1.
    grid.step_hz = (points >= 2 && to.getStop() > to.getStart())
        ? double(to.getStop() - to.getStart()) / double(points - 1)
        : 0.0;
    for (quint32 i = 0; i < points; ++i)
        dst[i] = valueAt(src, locate(from, grid, i, pointFrequency(grid, i), band_edges));
}

WBQCalibMath::TKitErrorTerms WBQCalibMath::computeKitErrorTerms(const WBQCalibKit& kit, float freq_hz,
                                                                std::complex<float> s_meas,
                                                                std::complex<float> o_meas,
                                                                std::complex<float> l_meas)
{
    // The work is done in double, because coefficients on the order of 1e-42 or 1e-45 lie at or
    // below the smallest values a float can hold.
    const double f = freq_hz;
    const double w = kTwoPi * f;
    const cd j(0.0, 1.0);

    // The inductance is a cubic in frequency, and its impedance j * w * L goes into the
    // reflection.
    const double ls = kit.short_l0 + kit.short_l1 * f + kit.short_l2 * f * f + kit.short_l3 * f * f * f;
    const cd g_short = reflection(j * (w * ls), f, kit.short_delay);

    const double co = kit.open_c0 + kit.open_c1 * f + kit.open_c2 * f * f + kit.open_c3 * f * f * f;
    // Stands for an open without capacitance, or any open at 0 Hz, where 1 / (j * w * C) would
    // divide by zero.
    cd g_open(1.0, 0.0);
    if (std::abs(w * co) >= 1e-300)
        g_open = reflection(1.0 / (j * (w * co)), f, kit.open_delay);

    const cd g_load = reflection(cd(kit.load_r, w * kit.load_l), f, kit.load_delay);

    // Ed + (G*m)*Es - G*delta = m for each standard.
    const cd g[3] = {g_short, g_open, g_load};
    // Must keep the order of g, since row r pairs a model with its measurement.
    const cd m[3] = {cd(s_meas), cd(o_meas), cd(l_meas)};
    cd a[3][3];
    // Multiplying the model m = Ed + Er*G / (1 - Es*G) out with delta = Ed*Es - Er makes it linear
    // in Ed, Es and delta, with one row per standard.
    for (int r = 0; r < 3; ++r) {
        a[r][0] = 1.0;
        a[r][1] = g[r] * m[r];
        a[r][2] = -g[r];
    }
    const cd det = det3(a);
    // The negated comparison sends a NaN determinant here too. Two standards with the same model
    // and the same measurement give equal rows and thus a zero determinant.
    if (!(std::abs(det) > 1e-300))
        return {cd(0.0, 0.0), cd(0.0, 0.0), cd(-1.0, 0.0)};

    cd x[3];
    // Cramer's rule: unknown c is the determinant with column c replaced by the measurements,
    // divided by the full one. The column order Ed, Es, delta is also the field order of the
    // returned struct.
    for (int c = 0; c < 3; ++c) {
        cd ac[3][3];
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k)
                ac[r][k] = (k == c) ? m[r] : a[r][k];
        x[c] = det3(ac) / det;
    }
    return {x[0], x[1], x[2]};
}

} // namespace CAL
} // namespace WBQ
} // namespace ZData
