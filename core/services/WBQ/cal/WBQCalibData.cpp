#include "WBQCalibData.h"

#include "WBQCalibMath.h"
#include "core/common/ZAssert.h"

#include <QDataStream>
#include <QDebug>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <vector>

namespace ZData {
namespace WBQ {
namespace CAL {

namespace {

quint8 bits(EWBQCalibrationType type)
{
    return static_cast<quint8>(type);
}

} // namespace

WBQCalibData::WBQCalibData() = default;

WBQCalibData::~WBQCalibData() {}

void WBQCalibData::resetAll()
{
    resetReceived();
    clear();
    for (WBQCalibRange& range : _ranges)
        range.clear();
    _vco.resetAll();
    _bw_idx = 0;
    _description.clear();
}

void WBQCalibData::resetReceived()
{
    for (WBQCalibRange& range : _ranges)
        range.resetReceived();
}

void WBQCalibData::clear()
{
    ++_arrays_revision;
    std::fill(std::begin(_open), std::end(_open), TValue());
    std::fill(std::begin(_short), std::end(_short), TValue());
    std::fill(std::begin(_load), std::end(_load), TValue());
    std::fill(std::begin(_through), std::end(_through), TValue());
    _calib_type = bits(EWBQCalibrationType::FACTORY);
    _loaded_file.clear();
    _loaded_slot = -1;
}

WBQCalibRange* WBQCalibData::getRange(quint16 channel)
{
    if (!Z_ASSERT(channel < _ranges.size()))
        return nullptr;
    return &_ranges[channel];
}

const WBQCalibRange* WBQCalibData::getRange(quint16 channel) const
{
    if (!Z_ASSERT(channel < _ranges.size()))
        return nullptr;
    return &_ranges[channel];
}

WBQCalibRange* WBQCalibData::getRangeForCalibType(EWBQCalibrationType type)
{
    return &_ranges[bits(type) > bits(EWBQCalibrationType::BASIC) ? RANGE_S21 : RANGE_S11];
}

const WBQCalibRange* WBQCalibData::getRangeForCalibType(EWBQCalibrationType type) const
{
    return &_ranges[bits(type) > bits(EWBQCalibrationType::BASIC) ? RANGE_S21 : RANGE_S11];
}

void WBQCalibData::updateMatchStates(double scan_start_hz, double scan_stop_hz, quint32 scan_points)
{
    for (WBQCalibRange& range : _ranges)
        range.updateMatchState(scan_start_hz, scan_stop_hz, scan_points);
}

EWBQCalibrationType WBQCalibData::getCalibrationType() const
{
    return static_cast<EWBQCalibrationType>(_calib_type);
}

void WBQCalibData::setCalibrationType(EWBQCalibrationType type)
{
    _calib_type = bits(type);
    setPartLimitFromType();
}

void WBQCalibData::addCalibrationType(EWBQCalibrationType type)
{
    _calib_type = static_cast<quint8>(_calib_type | bits(type));
    setPartLimitFromType();
}

void WBQCalibData::removeCalibrationType(EWBQCalibrationType type)
{
    _calib_type = static_cast<quint8>(_calib_type & ~bits(type));
    setPartLimitFromType();
}

bool WBQCalibData::hasCalibrationType(EWBQCalibrationType type) const
{
    return (_calib_type & bits(type)) == bits(type);
}

bool WBQCalibData::isCompleteForSave() const
{
    return hasCalibrationType(EWBQCalibrationType::BASIC) || _calib_type == bits(EWBQCalibrationType::THROUGH);
}

quint8 WBQCalibData::getBandwidthIdx() const
{
    return _bw_idx;
}

void WBQCalibData::setBandwidthIdx(quint8 index)
{
    _bw_idx = index;
}

const ZCore::TVersion& WBQCalibData::getVersion() const
{
    return _version;
}

void WBQCalibData::setVersion(const ZCore::TVersion& version)
{
    _version = version;
}

QString WBQCalibData::getDescription() const
{
    return _description;
}

void WBQCalibData::setDescription(const QString& description)
{
    _description = description;
}

void WBQCalibData::setLoadedFile(const QString& path)
{
    _loaded_file = QFileInfo(path).fileName();
    _loaded_slot = -1;
}

void WBQCalibData::setLoadedSlot(qint32 slot)
{
    _loaded_file.clear();
    _loaded_slot = slot;
}

void WBQCalibData::clearLoadedFrom()
{
    _loaded_file.clear();
    _loaded_slot = -1;
}

QString WBQCalibData::getLoadedFile() const
{
    return _loaded_file;
}

qint32 WBQCalibData::getLoadedSlot() const
{
    return _loaded_slot;
}

QString WBQCalibData::getLoadedSlotText() const
{
    if (_loaded_slot >= 1)
        return qtTrId("ql_calib_loaded_slot") + QString::number(_loaded_slot);
    if (!_loaded_file.isEmpty())
        return _loaded_file;
    return qtTrId("ql_calib_loaded_none");
}

QString WBQCalibData::toString() const
{
    QString text = QStringLiteral("bw idx: %1, calib type: %2\n")
                       .arg(_bw_idx)
                       .arg(ZCore::EnumPrinter<EWBQCalibrationType>::toString(getCalibrationType()));
    for (const WBQCalibRange& range : _ranges)
        text += QStringLiteral("calib range: ") + range.toString() + QLatin1Char('\n');
    return text;
}

void WBQCalibData::storeStandardPoints(EWBQCalibrationType standard, const QVector<ZData::TScanPoint>& points,
                                       quint32 start_idx, quint16 count)
{
    // The array is the integer part of log2 of the standard: 1 open,
    // 2..3 short, 4..7 load, 8..15 through.
    const quint8 value = bits(standard);
    int array_index = -1;
    for (quint8 v = value; v != 0; v = static_cast<quint8>(v >> 1))
        ++array_index;
    TValue* data_arr = standardArray(array_index);
    if (!Z_ASSERT_PTR(data_arr))
        return;
    const quint32 available = static_cast<quint32>(points.size());
    for (quint32 i = 0; i < count && i < available; ++i) {
        const quint64 target = quint64(start_idx) + i;
        if (target >= maxScanPoints)
            break;
        data_arr[target] = points[int(i)].value;
    }
}

void WBQCalibData::parseDevicePart(QDataStream& stream, int start_idx, int count, int array_index)
{
    TValue* data_arr = standardArray(array_index);
    if (!Z_ASSERT_PTR(data_arr))
        return;
    // Start and count come from the instrument's exchange.
    if (!Z_ASSERT(start_idx >= 0 && count >= 0))
        return;
    const int end = std::min(start_idx + count, int(maxScanPoints));
    for (int i = start_idx; i < end; ++i) {
        float re = 0.0f;
        float im = 0.0f;
        stream >> re >> im;
        if (stream.status() != QDataStream::Ok)
            break;
        data_arr[i] = TValue(re, im);
    }
}

quint16 WBQCalibData::partBounds(quint16 range_index, quint16 count_asked, quint16& from)
{
    from = 0;
    WBQCalibRange* range = getRange(range_index);
    if (range == nullptr)
        return 0;
    // A received count beyond the points must not make the part negative.
    from = std::min(range->getReceived(), range->getPoints());
    const quint16 received = static_cast<quint16>(std::min<quint32>(quint32(from) + count_asked, range->getPoints()));
    range->setReceived(received);
    return static_cast<quint16>(received - from);
}

void WBQCalibData::copyStandardsFrom(const WBQCalibData& source, EWBQCalibrationType type,
                                     const QVector<quint64>& band_edges)
{
    // Resampling zeroes the destination first: a copy onto itself would
    // lose the data.
    if (&source == this)
        return;
    ++_arrays_revision;
    WBQCalibRange& s11 = _ranges[RANGE_S11];
    const WBQCalibRange& src_s11 = source._ranges[RANGE_S11];
    switch (type) {
    case EWBQCalibrationType::OPEN:
    case EWBQCalibrationType::SHORT:
    case EWBQCalibrationType::LOAD: {
        if (s11.isEmpty())
            s11 = src_s11;
        const int array_index = type == EWBQCalibrationType::OPEN ? ARRAY_OPEN
                                : type == EWBQCalibrationType::SHORT ? ARRAY_SHORT
                                                                     : ARRAY_LOAD;
        WBQCalibMath::resampleStandard(src_s11, source.standardArray(array_index), s11, standardArray(array_index),
                                       band_edges);
        break;
    }
    case EWBQCalibrationType::BASIC:
        s11 = src_s11;
        for (int array_index : {ARRAY_OPEN, ARRAY_SHORT, ARRAY_LOAD})
            WBQCalibMath::resampleStandard(src_s11, source.standardArray(array_index), s11,
                                           standardArray(array_index), band_edges);
        break;
    case EWBQCalibrationType::THROUGH:
        _ranges[RANGE_S21] = source._ranges[RANGE_S21];
        WBQCalibMath::resampleStandard(source._ranges[RANGE_S21], source._through, _ranges[RANGE_S21], _through,
                                       band_edges);
        break;
    default:
        break;
    }
}

void WBQCalibData::setRangeResampled(quint16 range_index, quint64 start_hz, quint64 stop_hz, quint16 points_count,
                                     const QVector<quint64>& band_edges)
{
    WBQCalibRange* range = getRange(range_index);
    if (range == nullptr)
        return;
    const WBQCalibRange before = *range;
    range->setRange(start_hz, stop_hz, points_count);
    if (before.isEmpty() || range->isEmpty()
        || (before.getStart() == range->getStart() && before.getStop() == range->getStop()
            && before.getPoints() == range->getPoints()))
        return;
    std::vector<TValue> kept(maxScanPoints);
    for (int array_index = ARRAY_OPEN; array_index <= ARRAY_THROUGH; ++array_index) {
        // The S11 range carries open, short and load, the S21 range the through.
        if ((array_index == ARRAY_THROUGH) != (range_index == RANGE_S21))
            continue;
        TValue* values = standardArray(array_index);
        std::copy(values, values + maxScanPoints, kept.begin());
        WBQCalibMath::resampleStandard(before, kept.data(), *range, values, band_edges);
    }
}

WBQCalibData::TValue* WBQCalibData::standardArray(int array_index)
{
    ++_arrays_revision;
    return const_cast<TValue*>(static_cast<const WBQCalibData*>(this)->standardArray(array_index));
}

const WBQCalibData::TValue* WBQCalibData::standardArray(int array_index) const
{
    switch (array_index) {
    case ARRAY_OPEN: return _open;
    case ARRAY_SHORT: return _short;
    case ARRAY_LOAD: return _load;
    case ARRAY_THROUGH: return _through;
    default: return nullptr;
    }
}

void WBQCalibData::setPartLimitFromType()
{
    switch (getCalibrationType()) {
    case EWBQCalibrationType::BASIC: _part_counter.setLimit(3); break;
    case EWBQCalibrationType::THROUGH: _part_counter.setLimit(1); break;
    case EWBQCalibrationType::FULL: _part_counter.setLimit(4); break;
    default: break;
    }
}

} // namespace CAL
} // namespace WBQ
} // namespace ZData
