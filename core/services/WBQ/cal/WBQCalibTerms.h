#pragma once

#include "WBQCalibMath.h"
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

// The error terms of a calibration on the scan grid, by scan point: the
// corrections read them here instead of looking the standards up on the
// calibration grid and solving for every point of every slice. They are
// worked out again, as far as the points need them, when the calibration,
// the kit, the band edges or the scan grid change; the corrected values are
// those WBQCalibMath gives point by point.
class WBQCalibTerms {
public:
    // What the terms are worked out from. source_revision is the owner's
    // count of changes the calibration cannot see itself (another
    // calibration or kit object taken into use).
    struct TInputs {
        WBQCalibMath::TScanGrid scan;
        const WBQCalibData* calib = nullptr;
        const QVector<quint64>* band_edges = nullptr;
        const WBQCalibKit* kit = nullptr;
        quint64 source_revision = 0;
    };

    // What the one-port correction of the reflectometer works its terms out
    // from: the standards on their grid. arrays_revision changes whenever
    // the values of the three arrays do.
    struct TOnePortInputs {
        WBQCalibMath::TScanGrid scan;
        const WBQCalibRange* range = nullptr;
        const std::complex<float>* open = nullptr;
        const std::complex<float>* short_ = nullptr;
        const std::complex<float>* load = nullptr;
        quint64 arrays_revision = 0;
        const QVector<quint64>* break_freqs = nullptr;
        const WBQCalibKit* kit = nullptr;
        quint64 source_revision = 0;
    };

    // Forgets the terms when the inputs differ from those of the last call;
    // the generation then changes.
    void update(const TInputs& inputs);
    void update(const TOnePortInputs& inputs);
    // Changes whenever the terms are forgotten.
    quint64 generation() const { return _generation; }

    // As WBQCalibMath::applyCalibrationS11 and S21 with the inputs.
    void applyS11(QVector<ZData::TScanPoint>& points, quint32 start_idx, quint16 length, const TInputs& inputs);
    void applyS21(QVector<ZData::TScanPoint>& points, quint32 start_idx, quint16 length, const TInputs& inputs);
    // As WBQCalibMath::applyCalibrationOnePort with the inputs.
    void applyOnePort(QVector<ZData::TScanPoint>& points, quint32 start_idx, quint16 length,
                      const TOnePortInputs& inputs);

private:
    struct TKey {
        double start_hz = 0.0;
        double stop_hz = 0.0;
        double step_hz = 0.0;
        quint16 points = 0;
        // The calibration, or the one-port inputs' open array.
        const void* calib = nullptr;
        bool one_port = false;
        quint64 arrays_revision = 0;
        quint64 s11_range[3] = {0, 0, 0};
        quint64 s21_range[3] = {0, 0, 0};
        const WBQCalibKit* kit = nullptr;
        quint64 source_revision = 0;
        QVector<quint64> band_edges;

        bool operator==(const TKey& other) const;
    };

    static TKey keyOf(const TInputs& inputs);
    static TKey keyOf(const TOnePortInputs& inputs);
    void updateKey(TKey&& key);

    bool _known = false;
    TKey _key;
    quint64 _generation = 0;
    // Entries 0 .. size - 1 worked out so far.
    QVector<WBQCalibMath::TS11Terms> _s11;
    QVector<WBQCalibMath::TS21Divisor> _s21;
};

} // namespace CAL
} // namespace WBQ
} // namespace ZData
