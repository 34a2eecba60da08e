#pragma once

#include "core/common/TScanPoint.h"

#include <QVector>
#include <QtGlobal>
#include <complex>

namespace ZData {
namespace WBQ {
namespace CAL {

class WBQCalibData;
class WBQCalibKit;
class WBQCalibRange;

// The corrections of the WBQ calibration step: one-port three-term error
// correction of S11 points and normalisation of S21 points by the measured
// through, with ideal standards or the models of a calibration kit. The
// calibration service calls them with its current calibration, the band
// edges of the connected model and the kit in use.
class WBQCalibMath {
public:
    // The scan range of the data scan's range slicer.
    struct TScanGrid {
        double start_hz = 0.0;
        double stop_hz = 0.0;
        double step_hz = 0.0;
        quint16 points = 0;
    };

    // Error terms of a kit solution: measured m = Ed + Er*G / (1 - Es*G)
    // with Er = Ed*Es - delta.
    struct TKitErrorTerms {
        std::complex<double> ed;
        std::complex<double> es;
        std::complex<double> delta;
    };

    // The S11 error terms at one scan point (measured m = Ed + Er*G /
    // (1 - Es*G)). Not usable (logged) where the open and the short coincide
    // with ideal standards: such a point keeps its measured value.
    struct TS11Terms {
        std::complex<float> ed;
        std::complex<float> es;
        std::complex<float> er;
        bool usable = false;
    };
    // The divisor of the S21 correction at one scan point: the through, with
    // a kit its delay put back. Not usable (logged) near 0.
    struct TS21Divisor {
        std::complex<float> q;
        bool usable = false;
    };

    // Correct points[start_idx .. start_idx + length - 1] in place (values
    // only). Points whose correction is degenerate keep their measured value.
    // kit is the kit in use, null for ideal standards.
    static void applyCalibrationS11(QVector<ZData::TScanPoint>& points, quint32 start_idx, quint16 length,
                                    const TScanGrid& scan, const WBQCalibData& calib,
                                    const QVector<quint64>& band_edges, const WBQCalibKit* kit);
    static void applyCalibrationS21(QVector<ZData::TScanPoint>& points, quint32 start_idx, quint16 length,
                                    const TScanGrid& scan, const WBQCalibData& calib,
                                    const QVector<quint64>& band_edges, const WBQCalibKit* kit);

    // The terms of scan point idx from the standards of the channel's range
    // (which must hold points), as the corrections above use them.
    static TS11Terms s11TermsAt(quint32 idx, const TScanGrid& scan, const WBQCalibData& calib,
                                const QVector<quint64>& band_edges, const WBQCalibKit* kit);
    static TS21Divisor s21DivisorAt(quint32 idx, const TScanGrid& scan, const WBQCalibData& calib,
                                    const QVector<quint64>& band_edges, const WBQCalibKit* kit);
    // Corrects one measured value of scan point idx with its terms; a
    // non-finite result (logged) leaves the value as measured.
    static void correctS11(std::complex<float>& value, const TS11Terms& terms, quint32 idx, const TScanGrid& scan);
    static void correctS21(std::complex<float>& value, const TS21Divisor& divisor);
    // The end of the run start_idx + length, kept inside the points given.
    static quint32 runEnd(const QVector<ZData::TScanPoint>& points, quint32 start_idx, quint16 length);
    // The frequency the corrections give scan point idx.
    static float pointFrequency(const TScanGrid& scan, quint32 idx);

    // The one-port correction of the reflectometer: points[start_idx ..
    // start_idx + length - 1] corrected in place with the open, short and
    // load values kept on range (capacity entries each). Frequencies are
    // compared in whole hertz, so a break frequency one hertz below a point
    // still parts them; a point whose cell index falls on the last grid
    // point takes that point's values.
    static void applyCalibrationOnePort(QVector<ZData::TScanPoint>& points, quint32 start_idx, quint16 length,
                                        const TScanGrid& scan, const WBQCalibRange& range,
                                        const std::complex<float>* open, const std::complex<float>* short_,
                                        const std::complex<float>* load, const QVector<quint64>& break_freqs,
                                        const WBQCalibKit* kit);
    // The terms of scan point idx as applyCalibrationOnePort uses them.
    static TS11Terms onePortTermsAt(quint32 idx, const TScanGrid& scan, const WBQCalibRange& range,
                                    const std::complex<float>* open, const std::complex<float>* short_,
                                    const std::complex<float>* load, const QVector<quint64>& break_freqs,
                                    const WBQCalibKit* kit);
    // The S11 terms from the standards' values at one point.
    static TS11Terms termsFromStandards(std::complex<float> o, std::complex<float> s, std::complex<float> l,
                                        float freq_hz, quint32 idx, const WBQCalibKit* kit);

    // Solves the three-term model from the measured short, open and load
    // and the kit's models of them at the frequency. A singular system gives
    // the identity (Ed 0, Es 0, delta -1).
    static TKitErrorTerms computeKitErrorTerms(const WBQCalibKit& kit, float freq_hz, std::complex<float> s_meas,
                                               std::complex<float> o_meas, std::complex<float> l_meas);

    // Puts the values of a standard taken on the grid from onto the grid to,
    // each at its own frequency, looked up as the corrections look it up
    // (between grid points linearly, never across a band edge, beyond the
    // grid its end value). Entries of dst past the points of to become 0;
    // all of dst when from holds no point. src and dst must not overlap.
    static void resampleStandard(const WBQCalibRange& from, const std::complex<float>* src, const WBQCalibRange& to,
                                 std::complex<float>* dst, const QVector<quint64>& band_edges);

private:
    // Where a point's standards are read on a calibration grid: entry
    // lower alone, or lower and lower + 1 weighted by d / w.
    struct TLookup {
        quint32 lower = 0;
        bool interpolate = false;
        float d = 0.0f;
        float w = 1.0f;
    };

    static TLookup locate(const WBQCalibRange& range, const TScanGrid& scan, quint32 idx, float freq_hz,
                          const QVector<quint64>& band_edges);
    static TLookup locateHz(const WBQCalibRange& range, const TScanGrid& scan, quint32 idx, quint64 freq_hz,
                            const QVector<quint64>& break_freqs);
    static std::complex<float> valueAt(const std::complex<float>* entries, const TLookup& at);
};

} // namespace CAL
} // namespace WBQ
} // namespace ZData
