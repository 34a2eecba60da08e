#pragma once

#include "core/common/TFrequency.h"
#include "core/managers/TCommandHeader.h"

#include <QMetaObject>
#include <QObject>
#include <functional>

namespace ZData {
namespace WBQ {

class SWBQDataScan;

namespace DS {

// CW mode of the data scan: the generator holds one frequency instead of
// sweeping. The switch in waits for the end of the slice in flight; the
// instrument answers the CW request with an acknowledgement, not with data.
class WBQScanCWMode : public QObject {
    Q_OBJECT
public:
    // bandwidth_idx gives the index every CW request carries.
    WBQScanCWMode(SWBQDataScan* scan, std::function<quint8()> bandwidth_idx);
    ~WBQScanCWMode() override;

    // Whole hertz of a frequency that may come from a profile or a page: NaN
    // and negative values give 0, values past the 64-bit range its largest.
    static qint64 wholeHertz(double hz);

    bool isUsed() const;
    // The switch in still waits for the end of its slice.
    bool isSwitchPending() const;
    // A scan reply that answers the request numbered request (as the
    // device manager numbers them) is the acknowledgement of the CW request
    // still awaiting one. A slice and a CW request share the command: the
    // request answered tells them apart, whatever was sent since.
    bool isAcknowledgedBy(quint32 request) const;
    const ZCore::TFrequency* value() const;

    void setUsed(bool enabled);
    // While CW mode is used the new value goes out at once.
    void setValue(double hz);
    // Keeps the value within the device's scan range; nothing is sent.
    void clampValue(double lo_hz, double hi_hz);
    // A scan reply while active: the acknowledgement of the CW request.
    void acknowledge();
    // After a calibration in CW mode the CW request goes out again, unless
    // the switch in is still pending and sends it itself.
    void resendAfterCalibration();
    // Nothing active, no acknowledgement awaited; the mode stays as chosen.
    void deactivate();
    // The link closed: CW mode off and no switch pending.
    void reset();

signals:
    void signalChangedUseCWMode(bool cw_mode_enabled);
    void signalCWModeEnabledSent();

private:
    void pushGeneratorModeCommand();
    void requestSetGeneratorMode(const ZData::TCommandHeader& header);
    void disconnectHandlers();
    QString tag() const;

    SWBQDataScan* const _scan;
    const std::function<quint8()> _bandwidth_idx;
    bool _used = false;
    bool _enabled_pending = false;
    bool _awaiting_ack = false;
    // The number of the CW request sent last.
    quint32 _request = 0;
    ZCore::TFrequency _value{0.0};
    // One-shot handlers of a pending switch into CW mode.
    QMetaObject::Connection _on_preparing;
    QMetaObject::Connection _on_finished;
};

} // namespace DS
} // namespace WBQ
} // namespace ZData
