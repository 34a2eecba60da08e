/*
 * Corrects runs of scan points in place with error terms that are computed once per scan point and
 * then reused. Each apply method first condenses its inputs into a key; a key that differs from
 * the last one empties both term caches. It then extends its cache up to the end of the run and
 * corrects the run's points from it. The caches are indexed by scan point and grow from index 0
 * without gaps. The one-port correction shares the S11 cache, and a flag in the key keeps the two
 * kinds of terms apart.
 */
#include "WBQCalibTerms.h"

#include "WBQCalibData.h"
#include "WBQCalibRange.h"

#include <algorithm>
#include <iterator>

namespace ZData {
namespace WBQ {
namespace CAL {

bool WBQCalibTerms::TKey::operator==(const TKey& other) const
{
    // The calibration is compared by address, so changes made inside the same object show only
    // through its revision and its ranges.
    return start_hz == other.start_hz && stop_hz == other.stop_hz && step_hz == other.step_hz
        && points == other.points && calib == other.calib && one_port == other.one_port
        && arrays_revision == other.arrays_revision
        && std::equal(std::begin(s11_range), std::end(s11_range), std::begin(other.s11_range))
        && std::equal(std::begin(s21_range), std::end(s21_range), std::begin(other.s21_range))
        && kit == other.kit && source_revision == other.source_revision && band_edges == other.band_edges;
}

WBQCalibTerms::TKey WBQCalibTerms::keyOf(const TInputs& inputs)
{
    TKey key;
    key.start_hz = inputs.scan.start_hz;
    key.stop_hz = inputs.scan.stop_hz;
    key.step_hz = inputs.scan.step_hz;
    key.points = inputs.scan.points;
    key.calib = inputs.calib;
    if (inputs.calib) {
        key.arrays_revision = inputs.calib->arraysRevision();
        // The range's step is left out because setRange() derives it from these three values.
        for (quint16 channel : {WBQCalibData::RANGE_S11, WBQCalibData::RANGE_S21}) {
            const WBQCalibRange* range = inputs.calib->getRange(channel);
            quint64* values = channel == WBQCalibData::RANGE_S11 ? key.s11_range : key.s21_range;
            values[0] = range->getStart();
            values[1] = range->getStop();
            values[2] = range->getPoints();
        }
    }
    key.kit = inputs.kit;
    key.source_revision = inputs.source_revision;
    // Copied by value, so an edit to the caller's list shows as a difference on the next call. The
    // terms are computed from this copy too.
    if (inputs.band_edges)
        key.band_edges = *inputs.band_edges;
    return key;
}

WBQCalibTerms::TKey WBQCalibTerms::keyOf(const TOnePortInputs& inputs)
{
    TKey key;
    key.start_hz = inputs.scan.start_hz;
    key.stop_hz = inputs.scan.stop_hz;
    key.step_hz = inputs.scan.step_hz;
    key.points = inputs.scan.points;
    // The open array stands in for the calibration object. The short and load arrays are not part
    // of the key, so a change to either must come with a new arrays_revision, or the old terms
    // stay in use.
    key.calib = inputs.open;
    key.one_port = true;
    key.arrays_revision = inputs.arrays_revision;
    if (inputs.range) {
        key.s11_range[0] = inputs.range->getStart();
        key.s11_range[1] = inputs.range->getStop();
        key.s11_range[2] = inputs.range->getPoints();
    }
    key.kit = inputs.kit;
    key.source_revision = inputs.source_revision;
    // The break frequencies take the place of the band edges and reach the one-port terms through
    // the same field.
    if (inputs.break_freqs)
        key.band_edges = *inputs.break_freqs;
    return key;
}

void WBQCalibTerms::update(const TInputs& inputs)
{
    updateKey(keyOf(inputs));
}

void WBQCalibTerms::update(const TOnePortInputs& inputs)
{
    updateKey(keyOf(inputs));
}

void WBQCalibTerms::updateKey(TKey&& key)
{
    // Before the first update there is no key to compare with, so even a key holding only defaults
    // counts as new.
    if (_known && key == _key)
        return;
    _known = true;
    _key = std::move(key);
    // Rises with each change of key, the first included, and stays put while terms are reused.
    ++_generation;
    // Both caches hang on the one key, so a change to the S21 range alone also drops the S11
    // terms.
    _s11.clear();
    _s21.clear();
}

void WBQCalibTerms::applyS11(QVector<ZData::TScanPoint>& points, quint32 start_idx, quint16 length,
                             const TInputs& inputs)
{
    // Must come before the cache size is read below, or terms of the previous inputs would be kept
    // and extended. It also runs when the method then returns without correcting.
    update(inputs);
    const WBQCalibRange* range = inputs.calib ? inputs.calib->getRange(WBQCalibData::RANGE_S11) : nullptr;
    if (range == nullptr || range->isEmpty() || length == 0)
        return;
    const quint32 end = WBQCalibMath::runEnd(points, start_idx, length);
    // Starts at the cache size rather than at start_idx, so that the index of a term stays its
    // scan point. With 100 terms cached and a run from 150 to an end of 200, terms 100 to 199 are
    // added and points 150 to 199 corrected; the same run again computes nothing.
    for (quint32 i = quint32(_s11.size()); i < end; ++i)
        _s11.append(WBQCalibMath::s11TermsAt(i, inputs.scan, *inputs.calib, _key.band_edges, inputs.kit));
    // The result replaces the measured value, so a run must be passed once only, uncorrected.
    for (quint32 i = start_idx; i < end; ++i)
        WBQCalibMath::correctS11(points[int(i)].value, _s11.at(int(i)), i, inputs.scan);
}

void WBQCalibTerms::applyS21(QVector<ZData::TScanPoint>& points, quint32 start_idx, quint16 length,
                             const TInputs& inputs)
{
    update(inputs);
    const WBQCalibRange* range = inputs.calib ? inputs.calib->getRange(WBQCalibData::RANGE_S21) : nullptr;
    if (range == nullptr || range->isEmpty() || length == 0)
        return;
    const quint32 end = WBQCalibMath::runEnd(points, start_idx, length);
    // Grows independently of the S11 cache: S11 and S21 runs may alternate without recomputing as
    // long as their inputs give equal keys.
    for (quint32 i = quint32(_s21.size()); i < end; ++i)
        _s21.append(WBQCalibMath::s21DivisorAt(i, inputs.scan, *inputs.calib, _key.band_edges, inputs.kit));
    for (quint32 i = start_idx; i < end; ++i)
        WBQCalibMath::correctS21(points[int(i)].value, _s21.at(int(i)));
}

void WBQCalibTerms::applyOnePort(QVector<ZData::TScanPoint>& points, quint32 start_idx, quint16 length,
                                 const TOnePortInputs& inputs)
{
    update(inputs);
    // The three standards are needed together; if one is absent the points stay as measured.
    if (inputs.range == nullptr || inputs.range->isEmpty() || length == 0 || inputs.open == nullptr
        || inputs.short_ == nullptr || inputs.load == nullptr)
        return;
    const quint32 end = WBQCalibMath::runEnd(points, start_idx, length);
    // Alternating between this method and applyS11() on one object changes the key each time, so
    // the terms are computed anew at every switch.
    for (quint32 i = quint32(_s11.size()); i < end; ++i)
        _s11.append(WBQCalibMath::onePortTermsAt(i, inputs.scan, *inputs.range, inputs.open, inputs.short_,
                                                 inputs.load, _key.band_edges, inputs.kit));
    for (quint32 i = start_idx; i < end; ++i)
        WBQCalibMath::correctS11(points[int(i)].value, _s11.at(int(i)), i, inputs.scan);
}

} // namespace CAL
} // namespace WBQ
} // namespace ZData
