/*
 * Holds one range's sweep settings and cuts its pass into slices whose bounds go out in whole
 * hertz. The base class keeps the start, stop, step and slice position; this class adds the
 * bandwidth, RFI and scan-mode indices and announces their changes by signals. The generator mode
 * decides the point count and slice length, from which nextSlice moves the position on and works
 * out the slice's frequencies. Stored settings pass through checks on restore, which replace
 * unusable values before the range takes them.
 */
#include "KHMRangeSliced.h"

#include "core/managers/stm/ZSettings.h"

#include <QDebug>
#include <algorithm>

namespace ZData {
namespace KHM {
namespace DS {

namespace {

using ZCore::TFrequency;

// Narrowest span accepted from the profile; exactly 1 MHz still passes.
constexpr double MIN_STORED_SPAN_HZ = 1000000.0;

const QString kStartHz = QStringLiteral("start_hz");
const QString kStopHz = QStringLiteral("stop_hz");
const QString kBWIndex = QStringLiteral("bw_index");
const QString kScanMode = QStringLiteral("scan_mode");
const QString kRFIIndex = QStringLiteral("rfi_index");

// Both limits are inclusive.
bool withinStoredLimits(quint64 hz)
{
    return double(hz) >= KHMRangeSliced::MIN_FREQ_HZ && double(hz) <= KHMRangeSliced::MAX_FREQ_HZ;
}

} // namespace

// The base takes its limits in whole megahertz, so the casts drop any fraction of one.
KHMRangeSliced::KHMRangeSliced(EKHMRangeNo range_no)
    : ARangeSliced(quint64(MIN_FREQ_HZ / 1000000.0), quint64(MAX_FREQ_HZ / 1000000.0), POINTS,
                   QStringLiteral("KHMRangeSliced"), nullptr)
    , _range_no(range_no)
{
}

KHMRangeSliced::~KHMRangeSliced() {}

QString KHMRangeSliced::tag() const
{
    return QStringLiteral("KHMRangeSliced [ %1 ]").arg(ZCore::EnumPrinter<EKHMRangeNo>::toString(_range_no));
}

// The signal goes out even when the index is the same as before.
void KHMRangeSliced::setBWIndex(quint8 index)
{
    _bw_index = index;
    emit signalChangedBWIndex();
}

void KHMRangeSliced::setRFIIndex(quint8 index)
{
    _rfi_index = index;
    emit signalChangedRFIIndex();
}

void KHMRangeSliced::setScanMode(quint8 mode)
{
    _scan_mode = mode;
    emit signalChangedScanMode();
}

void KHMRangeSliced::applyScanLayout(quint8 generator_mode)
{
    // 2 is the value of EKHMGeneratorMode::S21; the other modes, POINT included, get the normal
    // layout.
    const bool s21 = generator_mode == 2;
    setSliceLength(s21 ? S21_SLICE_LENGTH : SLICE_LENGTH);
    setPoints(s21 ? S21_POINTS : POINTS, true);
}

void KHMRangeSliced::nextSlice(quint64& start_hz, quint64& stop_hz, quint16& count)
{
    // Must come before the start is read below, which then belongs to the slice just cut.
    count = quint16(advanceSlice());
    const double step = getStep().hz();
    const double first = getStart().hz() + ARangeSliced::getLastSliceStart() * step;
    start_hz = TFrequency::toWholeHz(first);
    // The end lies one step past the slice's last point, held at the range's stop. With a start of
    // 100 MHz, a step of 1000 Hz, slice start 200 and count 100, the slice runs from 100,200,000
    // to 100,300,000 Hz.
    stop_hz = TFrequency::toWholeHz(std::min(getStop().hz(), first + count * step));
}

void KHMRangeSliced::saveSettings(ZCore::ZSettings& settings)
{
    settings.setValue(kStartHz, getStart().wholeHz());
    settings.setValue(kStopHz, getStop().wholeHz());
    settings.setValue(kBWIndex, quint16(_bw_index));
    settings.setValue(kScanMode, quint16(_scan_mode));
    settings.setValue(kRFIIndex, quint16(_rfi_index));
}

// Each limit is checked alone first, then the two as a pair, because a default put in for one bad
// limit may not fit the stored other one; in that case both go to their defaults.
void KHMRangeSliced::restoreSettings(ZCore::ZSettings& settings)
{
    const quint64 default_start = quint64(DEFAULT_START_HZ);
    const quint64 default_stop = quint64(DEFAULT_STOP_HZ);
    quint64 start = settings.value<quint64>(kStartHz, default_start);
    quint64 stop = settings.value<quint64>(kStopHz, default_stop);
    bool reset = false;
    if (!withinStoredLimits(start)) {
        qWarning().noquote() << tag()
                             << QStringLiteral(">> invalid start frequency in settings: %1 Hz, resetting to default")
                                    .arg(start);
        start = default_start;
        reset = true;
    }
    if (!withinStoredLimits(stop)) {
        qWarning().noquote() << tag()
                             << QStringLiteral(">> invalid stop frequency in settings: %1 Hz, resetting to default")
                                    .arg(stop);
        stop = default_stop;
        reset = true;
    }
    // The order test must come first: the difference is unsigned, so a start of 3,000,000 and a
    // stop of 2,000,000 would wrap to a huge span and pass the width test.
    if (start >= stop || double(stop - start) < MIN_STORED_SPAN_HZ) {
        qWarning().noquote() << tag()
                             << QStringLiteral(">> invalid frequency range: start=%1 Hz, stop=%2 Hz (start >= stop or "
                                               "span < 1 MHz), resetting to defaults")
                                    .arg(start)
                                    .arg(stop);
        start = default_start;
        stop = default_stop;
        reset = true;
    }
    setStart(TFrequency(double(start)), false);
    setStop(TFrequency(double(stop)), false);

    // The indices are checked against the device's lists before they are
    // sent: one too large for a byte must not wrap into a listed one.
    const auto byteOf = [](quint16 stored) { return quint8(qMin<quint16>(stored, 255)); };
    // A stored 300 becomes 255 here, where a plain cast would give 44.
    _bw_index = byteOf(settings.value<quint16>(kBWIndex, 0));
    emit signalChangedBWIndex();
    // The scan page offers speed and precision; the mode goes to the
    // instrument with every slice.
    const auto scan_mode = settings.value<quint16>(kScanMode, 0);
    if (scan_mode >= SCAN_MODES)
        qWarning().noquote() << tag()
                             << QStringLiteral(">> scan mode %1 in the profile is not offered, 0 taken").arg(scan_mode);
    _scan_mode = scan_mode < SCAN_MODES ? quint8(scan_mode) : quint8(0);
    emit signalChangedScanMode();
    _rfi_index = byteOf(settings.value<quint16>(kRFIIndex, 0));
    emit signalChangedRFIIndex();

    // The normal point count; the slicing starts over.
    setPoints(POINTS, true);
    // Speaks of the frequencies only; a replaced scan mode has its own warning and does not set
    // the flag.
    if (reset)
        qWarning().noquote() << tag() << ">> KHM range was reset to defaults due to invalid settings";
}

} // namespace DS
} // namespace KHM
} // namespace ZData
