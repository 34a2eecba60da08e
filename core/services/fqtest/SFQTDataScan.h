#pragma once

#include "core/common/ISettingsRestorable.h"
#include "core/common/TSingleton.h"
#include "core/managers/TCommandHeader.h"
#include "core/managers/TDeviceReply.h"
#include "core/services/abstract/ASDataScan.h"
#include "core/services/fqtest/EFQTScanChannels.h"
#include "core/services/fqtest/TFQTScanPoint.h"

#include <QMetaObject>
#include <QVector>
#include <array>

namespace ZData {
namespace DM {
class CommandQueueElem;
}
namespace FQT {
namespace DS {
class FQTRangeSliced;
}

// Data scan of the FQT test analyzer: reflected, incident and transmitted
// levels read slice by slice with DA_GET_DBG_DATA into three channel
// buffers, one request out at a time, each reply checked before it is
// stored. No calibration and no post-processing.
class SFQTDataScan : public ZData::Abstract::ASDataScan,
                     public ZCore::TSingleton<SFQTDataScan>,
                     public ZCore::ISettingsRestorable {
    Q_OBJECT
    friend class ZCore::TSingleton<SFQTDataScan>;

public:
    // Room every channel keeps from loadResources on.
    static constexpr int CHANNEL_RESERVE = 1024;

    ~SFQTDataScan() override;

    QString tag() const override;
    bool loadConnections() override;
    bool unloadConnections() override;
    void loadResources() override;
    void unloadResources() override;

    void generateDefaultSettings() override;
    void saveSettings() override;
    void restoreSettings() override;

    // Owned; exists from loadResources to unloadResources.
    DS::FQTRangeSliced* getRangeSliced() const { return _range; }
    // A slice was stored since the range was last updated or rewound.
    bool isRangeDataReady() const;
    // Channels above Transmitted read Transmitted.
    quint32 getChannelLength(EFQTScanChannels channel) const;
    // Empties out, then copies up to count points from first on.
    void copyChannelPoints(EFQTScanChannels channel, quint32 first, quint32 count,
                           QVector<TFQTScanPoint>& out) const;

signals:
    void signalParsedScanData();

public slots:
    void slotProcessDeviceReply(ZData::DM::CommandQueueElem* current_process, ZData::TDeviceReply device_reply);
    void slotProcessScanData(ZData::TDeviceReply device_reply);
    void slotPostDeviceStartup();
    void slotSerialPortClosed();
    void slotStart() override;
    void slotStop() override;
    void slotRewind();
    void slotResetScan() override;
    void slotClearBuffersData();

private:
    SFQTDataScan();

    void enqueueRequestScan();
    void requestDataScan(const ZData::TCommandHeader& header);
    void dropReplyAndRequestAgain(const QString& reason);
    void disconnectAll();
    const QVector<TFQTScanPoint>& channel(EFQTScanChannels channel) const;

    DS::FQTRangeSliced* _range = nullptr;
    std::array<QVector<TFQTScanPoint>, 3> _channels;
    QVector<QMetaObject::Connection> _connections;
};

} // namespace FQT
} // namespace ZData
