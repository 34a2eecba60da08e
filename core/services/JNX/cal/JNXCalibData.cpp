/*
 * Holds the open, short and load values of a one-port calibration on one frequency grid and keeps
 * them in step with it when the grid moves or standards are copied in. Values arrive from scan
 * points, instrument replies or another calibration, and leave through the stream writer or the
 * array getters. The type bits are kept apart from the data: storing points does not set them, so
 * callers maintain them. Each path that may change the arrays also advances the revision, which
 * lets users of the arrays notice stale results.
 */
#include "JNXCalibData.h"

#include "core/common/ZAssert.h"
#include "core/services/WBQ/cal/WBQCalibMath.h"

#include <QDataStream>
#include <QDebug>
#include <QFileInfo>
#include <algorithm>
#include <vector>

namespace ZData {
namespace JNX {
namespace CAL {

namespace {

constexpr quint8 kFull = quint8(EJNXCalibrationType::FULL);

} // namespace

JNXCalibData::JNXCalibData()
    : AJNXCalibData(1, 3)
{
    clearData();
}

JNXCalibData::~JNXCalibData() {}

void JNXCalibData::resetAll()
{
    resetCursor();
    clearData();
    _range.clear();
    _vco.resetAll();
    _bw_idx = 0;
}

void JNXCalibData::resetCursor()
{
    _range.resetReceived();
}

void JNXCalibData::clearData()
{
    ++_arrays_revision;
    std::fill(std::begin(_open), std::end(_open), TValue());
    std::fill(std::begin(_short), std::end(_short), TValue());
    std::fill(std::begin(_load), std::end(_load), TValue());
    _calib_type = quint8(EJNXCalibrationType::FACTORY);
    clearLoadedSource();
}

quint8 JNXCalibData::getCalibrationType() const
{
    return _calib_type;
}

void JNXCalibData::setCalibrationType(quint8 type)
{
    _calib_type = type;
}

void JNXCalibData::addCalibrationType(quint8 type)
{
    _calib_type = quint8(_calib_type | type);
}

void JNXCalibData::removeCalibrationType(quint8 type)
{
    _calib_type = quint8(_calib_type & ~type);
}

bool JNXCalibData::hasCalibrationType(quint8 type) const
{
    // Compares with the whole mask rather than testing for a nonzero result: with only OPEN (1)
    // held, asking for 3 gives 1, not 3, and so false.
    return (_calib_type & type) == type;
}

bool JNXCalibData::isFull() const
{
    return (_calib_type & kFull) == kFull;
}

quint8 JNXCalibData::getBandwidthIdx() const
{
    return _bw_idx;
}

void JNXCalibData::setBandwidthIdx(quint8 index)
{
    _bw_idx = index;
}

QString JNXCalibData::getDescription() const
{
    return _description;
}

void JNXCalibData::setDescription(const QString& description)
{
    _description = description;
}

void JNXCalibData::clearLoadedSource()
{
    _loaded_file.clear();
    _loaded_slot = -1;
}

void JNXCalibData::setLoadedSlot(int slot)
{
    // Slot and file exclude each other: setting one clears the other, so the text never shows an
    // outdated source.
    _loaded_file.clear();
    _loaded_slot = slot;
}

void JNXCalibData::setLoadedFile(const QString& path)
{
    _loaded_file = QFileInfo(path).fileName();
    _loaded_slot = -1;
}

QString JNXCalibData::getLoadedSlotText() const
{
    if (_loaded_slot > 0)
        return qtTrId("ql_calib_loaded_slot") + QString::number(_loaded_slot);
    if (!_loaded_file.isEmpty())
        return _loaded_file;
    return qtTrId("ql_calib_loaded_none");
}

void JNXCalibData::copyFrom(const JNXCalibData& source, quint8 type, const QVector<quint64>& break_freqs)
{
    // Resampling writes the destination first: a copy onto itself would lose
    // the data.
    if (&source == this)
        return;
    ++_arrays_revision;
    using ZData::WBQ::CAL::WBQCalibMath;
    switch (type) {
    case quint8(EJNXCalibrationType::OPEN):
    case quint8(EJNXCalibrationType::SHORT):
    case quint8(EJNXCalibrationType::LOAD):
        // With no grid of its own there is nothing to resample onto, so the source's grid is
        // adopted first.
        if (_range.isEmpty())
            _range = source._range;
        WBQCalibMath::resampleStandard(source._range, source.standardArray(type), _range, standardArray(type),
                                       break_freqs);
        break;
    case kFull:
        // The grid is taken over along with the values, so the arrays are copied index by index
        // without resampling.
        _range = source._range;
        _vco = source._vco;
        std::copy(std::begin(source._open), std::end(source._open), std::begin(_open));
        std::copy(std::begin(source._short), std::end(source._short), std::begin(_short));
        std::copy(std::begin(source._load), std::end(source._load), std::begin(_load));
        break;
    default:
        break;
    }
}

void JNXCalibData::setRangeResampled(quint64 start_hz, quint64 stop_hz, quint16 points,
                                     const QVector<quint64>& break_freqs)
{
    // The old grid must be saved before setRange overwrites it, since the held values still belong
    // to it.
    const TRange before = _range;
    _range.setRange(start_hz, stop_hz, points);
    // Nothing is resampled when there was no grid before, when the new one was refused, or when
    // start, stop and point count are unchanged.
    if (before.isEmpty() || _range.isEmpty()
        || (before.getStart() == _range.getStart() && before.getStop() == _range.getStop()
            && before.getPoints() == _range.getPoints()))
        return;
    ++_arrays_revision;
    std::vector<TValue> kept(POINTS_CAPACITY);
    for (TValue* values : {_open, _short, _load}) {
        // Resampling needs the old values while it writes the new ones into the same array, so
        // each standard is first copied to the buffer.
        std::copy(values, values + POINTS_CAPACITY, kept.begin());
        ZData::WBQ::CAL::WBQCalibMath::resampleStandard(before, kept.data(), _range, values, break_freqs);
    }
}

void JNXCalibData::setStandardPoints(quint8 standard, const QVector<ZData::TScanPoint>& points, quint32 start,
                                     quint16 count)
{
    TValue* data_arr = standardArray(standard);
    if (!Z_ASSERT_PTR(data_arr))
        return;
    const quint32 available = static_cast<quint32>(points.size());
    for (quint32 i = 0; i < count && i < available; ++i) {
        // Added in 64 bits: in 32 bits a start near the maximum would wrap to a small index and
        // overwrite the first points.
        const quint64 target = quint64(start) + i;
        if (target >= POINTS_CAPACITY)
            break;
        data_arr[target] = points[int(i)].value;
    }
}

void JNXCalibData::readDataPart(QDataStream& stream, int start, int count)
{
    // Start and count come from the instrument's exchange.
    if (!Z_ASSERT(start >= 0 && count >= 0))
        return;
    // This assertion does not stop the read: points past the range are still stored, up to the
    // capacity.
    Z_ASSERT((start + count) <= _range.getPoints());
    // The arrays are written directly below, not through standardArray, so the revision is
    // advanced by hand.
    ++_arrays_revision;
    const int end = std::min(start + count, int(POINTS_CAPACITY));
    for (int i = start; i < end; ++i) {
        float values[6] = {};
        for (float& value : values)
            stream >> value;
        // Checked before storing, so a point cut off in the middle is dropped whole; the points
        // before it stay.
        if (stream.status() != QDataStream::Ok)
            break;
        _open[i] = TValue(values[0], values[1]);
        _short[i] = TValue(values[2], values[3]);
        _load[i] = TValue(values[4], values[5]);
    }
}

void JNXCalibData::writeStandardPoints(QDataStream& stream, int start, int count, quint8 standard) const
{
    const TValue* data_arr = standardArray(standard);
    if (!Z_ASSERT_PTR(data_arr) || !Z_ASSERT(start >= 0 && count >= 0))
        return;
    // A request past the capacity is shortened, so the stream may get fewer than count points.
    const int end = std::min(start + count, int(POINTS_CAPACITY));
    for (int i = start; i < end; ++i)
        stream << data_arr[i].real() << data_arr[i].imag();
}

quint16 JNXCalibData::nextRangeChunk(quint16 max_count, quint16& start)
{
    // The cursor is capped to the range, so the difference below cannot go negative. With 201
    // points and parts of 100, successive calls return 100, 100 and 1 points from 0, 100 and 200,
    // then 0 points.
    start = std::min(_range.getReceived(), _range.getPoints());
    const quint16 cursor = static_cast<quint16>(std::min<quint32>(quint32(start) + max_count, _range.getPoints()));
    _range.setReceived(cursor);
    return static_cast<quint16>(cursor - start);
}

QString JNXCalibData::headerText() const
{
    // The range text is appended after the arguments are filled in, so its content is never taken
    // for a placeholder.
    return QStringLiteral("bw idx: %1, calib type: %2\n")
               .arg(_bw_idx)
               .arg(ZCore::EnumPrinter<EJNXCalibrationType>::toString(EJNXCalibrationType(_calib_type)))
           + QStringLiteral("calib range: ") + _range.toString() + QLatin1Char('\n');
}

JNXCalibData::TValue* JNXCalibData::standardArray(quint8 standard)
{
    // Counted at hand-out because writes through the pointer cannot be seen. Writing later through
    // a kept pointer is not counted again, and merely reading through this overload is counted as
    // a change.
    ++_arrays_revision;
    return const_cast<TValue*>(static_cast<const JNXCalibData*>(this)->standardArray(standard));
}

const JNXCalibData::TValue* JNXCalibData::standardArray(quint8 standard) const
{
    switch (standard) {
    case quint8(EJNXCalibrationType::OPEN): return _open;
    case quint8(EJNXCalibrationType::SHORT): return _short;
    case quint8(EJNXCalibrationType::LOAD): return _load;
    default: return nullptr;
    }
}

} // namespace CAL
} // namespace JNX
} // namespace ZData
