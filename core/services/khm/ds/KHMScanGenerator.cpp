#include "KHMScanGenerator.h"

#include "core/common/ZAssert.h"
#include "core/managers/stm/ZSettings.h"
#include "core/services/khm/SKHMDataScan.h"
#include "core/services/khm/SKHMDeviceParams.h"
#include "core/services/khm/ds/EKHMGeneratorMode.h"
#include "core/services/khm/ds/KHMRangeSliced.h"

#include <QDebug>
#include <QtEndian>
#include <algorithm>

namespace ZData {
namespace KHM {
namespace DS {

namespace {

using ZCore::TFrequency;

const QString kGroup = QStringLiteral("generator");
const QString kMode = QStringLiteral("mode");
const QString kTargetFreq = QStringLiteral("target_freq");
const QString kRFOIndex = QStringLiteral("rfo_index");

constexpr quint8 S21 = quint8(EKHMGeneratorMode::S21);

} // namespace

KHMScanGenerator::KHMScanGenerator(SKHMDataScan* khm_ds, SKHMDeviceParams* khm_dp)
    : _khm_ds(khm_ds)
    , _khm_dp(khm_dp)
    , _target_freq(0.0)
    , _freq_min(KHMRangeSliced::MIN_FREQ_HZ)
    , _freq_max(KHMRangeSliced::MAX_FREQ_HZ)
{
    Z_ASSERT_PTR(_khm_ds);
    Z_ASSERT_PTR(_khm_dp);
    // A mode change left waiting belongs to the family it was asked on: it
    // goes with it, never running at a later iteration's end. The link's
    // end ends the iteration: the mode is taken then, and the next link
    // sweeps with it.
    if (_khm_ds) {
        connect(_khm_ds, &SKHMDataScan::signalDroppedIterationCalls, this, [this] {
            disconnect(_deferred_mode);
            _waiting_mode = -1;
        });
        // The sweep resumes with the next link's start-up.
        connect(_khm_ds, &SKHMDataScan::signalLinkEndedIteration, this, [this] {
            if (_waiting_mode >= 0)
                takeWaitingMode(false);
        });
    }
    emit signalFreqMinMaxChanged();
}

KHMScanGenerator::~KHMScanGenerator() {}

QString KHMScanGenerator::tag() const
{
    static const QString the_tag = QStringLiteral("KHMScanGenerator");
    return the_tag;
}

void KHMScanGenerator::setRFOIndex(int index)
{
    _rfo_index = quint8(index);
    emit signalRFOIndexChanged();
}

void KHMScanGenerator::setTargetFreq(const TFrequency& requested)
{
    const bool was_high = _target_freq.hz() >= BOUNDARY_HZ;
    const bool crossing = was_high != (requested.hz() >= BOUNDARY_HZ);
    TFrequency value = requested;
    if (value > _freq_max)
        value = _freq_max;
    if (!(value > _freq_min))
        value = _freq_min;
    _target_freq = value;
    emit signalTargetFreqChanged();
    if (crossing)
        updateAllowedRFOutputs();
}

void KHMScanGenerator::setFreqMinMax(const TFrequency& min, const TFrequency& max)
{
    _freq_min = min;
    _freq_max = max;
    emit signalFreqMinMaxChanged();
}

void KHMScanGenerator::setMode(quint8 requested)
{
    if (requested != S21 && _mode != S21) {
        assignMode(requested);
        return;
    }
    // To, from or within S21: the sweep is re-laid at the end of the
    // iteration. A newer request replaces one still waiting.
    if (!Z_ASSERT_PTR(_khm_ds)) {
        assignMode(requested);
        return;
    }
    disconnect(_deferred_mode);
    _waiting_mode = std::min(requested, S21);
    // The rewind pauses the sweep: a sweep that ran runs on, and a pause of
    // the user's, made before the change or while it waited, stays live.
    const bool was_running = !_khm_ds->isPaused();
    _deferred_mode = connect(_khm_ds, &SKHMDataScan::signalFinishedIteration, this,
                             [this, was_running] { takeWaitingMode(was_running); });
    _khm_ds->requestRewind(EKHMRangeNo::FIRST);
}

void KHMScanGenerator::takeWaitingMode(bool was_running)
{
    disconnect(_deferred_mode);
    const quint8 mode = quint8(_waiting_mode);
    _waiting_mode = -1;
    assignMode(mode);
    if (was_running || _khm_ds->isUserPaused())
        _khm_ds->resumeAfterChange();
}

void KHMScanGenerator::assignMode(quint8 requested)
{
    _mode = std::min(requested, S21);
    emit signalModeChanged();
}

void KHMScanGenerator::updateAllowedRFOutputs()
{
    Z_ASSERT_PTR(_khm_dp);
    _allowed_rfo_indexes.clear();
    if (!_khm_dp)
        return;
    const QVector<qint8>& outputs = _khm_dp->getRFOutputs();
    if (outputs.isEmpty())
        return;
    if (_target_freq.hz() >= BOUNDARY_HZ) {
        const int position = outputs.indexOf(HIGH_BAND_RFO_LEVEL);
        _allowed_rfo_indexes.append(position < 0 ? NO_RFO : quint8(position));
        emit signalAllowedRFOIndexesChanged();
        return;
    }
    for (int i = 0; i < outputs.size(); ++i)
        _allowed_rfo_indexes.append(quint8(i));
    emit signalAllowedRFOIndexesChanged();
    if (_rfo_index >= outputs.size()) {
        _rfo_index = DEFAULT_RFO_INDEX;
        emit signalRFOIndexChanged();
    }
}

// The restore runs once the device's outputs are known: an index past them
// selects nothing the generator page offers and is not sent. Without
// outputs the page offers nothing, so only the default goes out.
quint8 KHMScanGenerator::offeredRFOIndex(quint16 stored) const
{
    const int outputs = _khm_dp ? _khm_dp->getRFOutputs().size() : 0;
    const bool offered = outputs == 0
        ? stored == DEFAULT_RFO_INDEX
        : stored < outputs || (stored <= NO_RFO && _allowed_rfo_indexes.contains(quint8(stored)));
    if (offered)
        return quint8(stored);
    const quint8 index = outputs == 0 || DEFAULT_RFO_INDEX < outputs ? DEFAULT_RFO_INDEX
        : _allowed_rfo_indexes.isEmpty()             ? quint8(0)
                                                     : _allowed_rfo_indexes.first();
    qWarning().noquote() << tag()
                         << QStringLiteral(">> RF output %1 in the profile is not offered, %2 taken").arg(stored).arg(index);
    return index;
}

// The generator page offers the three modes only; another stored value is
// no mode, not S21.
quint8 KHMScanGenerator::offeredMode(quint16 stored) const
{
    if (stored <= S21)
        return quint8(stored);
    const quint8 mode = quint8(EKHMGeneratorMode::DISABLED);
    qWarning().noquote() << tag()
                         << QStringLiteral(">> generator mode %1 in the profile is not offered, %2 taken").arg(stored).arg(mode);
    return mode;
}

QByteArray KHMScanGenerator::setupPayload() const
{
    QByteArray payload(PAYLOAD_SIZE, Qt::Uninitialized);
    char* out = payload.data();
    qToLittleEndian<quint64>(_target_freq.wholeHz(), out);
    out[8] = char(_rfo_index);
    out[9] = char(_mode);
    return payload;
}

void KHMScanGenerator::generateDefaultSettings(ZCore::ZSettings& settings)
{
    settings.beginGroup(kGroup);
    settings.setValue(kMode, quint16(0));
    settings.setValue(kTargetFreq, quint64(DEFAULT_TARGET_HZ));
    settings.setValue(kRFOIndex, quint16(DEFAULT_RFO_INDEX));
    settings.endGroup();
}

void KHMScanGenerator::saveSettings(ZCore::ZSettings& settings)
{
    settings.beginGroup(kGroup);
    // A mode still waiting for the iteration's end is the one asked for.
    settings.setValue(kMode, quint16(_waiting_mode >= 0 ? _waiting_mode : _mode));
    settings.setValue(kTargetFreq, _target_freq.wholeHz());
    settings.setValue(kRFOIndex, quint16(_rfo_index));
    settings.endGroup();
}

void KHMScanGenerator::restoreSettings(ZCore::ZSettings& settings)
{
    // Quiet: the data scan sends the restored state once, and applies a
    // mode its signal did not carry.
    const bool was_blocked = blockSignals(true);
    settings.beginGroup(kGroup);
    const quint64 stored_hz = settings.value<quint64>(kTargetFreq, quint64(DEFAULT_TARGET_HZ));
    setTargetFreq(TFrequency(double(stored_hz)));
    if (_target_freq.wholeHz() != stored_hz)
        qWarning().noquote() << tag()
                             << QStringLiteral(">> target_freq %1 Hz in the profile is outside %2 .. %3 Hz, %4 Hz taken")
                                    .arg(stored_hz)
                                    .arg(_freq_min.wholeHz())
                                    .arg(_freq_max.wholeHz())
                                    .arg(_target_freq.wholeHz());
    setRFOIndex(offeredRFOIndex(settings.value<quint16>(kRFOIndex, DEFAULT_RFO_INDEX)));
    setMode(offeredMode(settings.value<quint16>(kMode, 0)));
    settings.endGroup();
    blockSignals(was_blocked);
}

} // namespace DS
} // namespace KHM
} // namespace ZData
