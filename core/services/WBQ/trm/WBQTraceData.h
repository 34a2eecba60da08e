#pragma once

#include "core/common/TFrequency.h"
#include "core/common/TScanPoint.h"
#include "core/services/WBQ/EWBQScanChannels.h"

#include <QFileInfo>
#include <QObject>
#include <QString>
#include <QVector>

class QFile;

namespace ZData {
namespace WBQ {
namespace TrM {

// A stored copy of a sweep shown beside the live one: a memory trace taken
// from the current scan, or a trace loaded from or saved to a trace file.
// Creators construct it, call setChannels, fill the channel vectors and only
// then name it, so that the name shows the channels actually filled.
class WBQTraceData : public QObject {
    Q_OBJECT
public:
    // Channel count of a trace whose channels were never set.
    static constexpr quint16 CHANNELS_UNSET = 0xFFFF;

    WBQTraceData(double startHz, double stopHz, int points);
    ~WBQTraceData() override;

    ZCore::TFrequency getStartHz() const;
    ZCore::TFrequency getStopHz() const;
    ZCore::TFrequency getSpanHz() const;
    // Both recompute the span.
    void setStartHz(ZCore::TFrequency start);
    void setStopHz(ZCore::TFrequency stop);

    int getPoints() const;
    void setPoints(int points);
    int getBandwidthHz() const;
    void setBandwidthHz(int bandwidth);
    quint16 getRefImpedance() const;
    void setRefImpedance(quint16 ohms);

    quint16 getChannels() const;
    // Clamps the count to 1..2 and replaces the channel vectors by that many
    // empty ones.
    void setChannels(quint16 channels);
    // The vector of the channel clamped to 1..2 (1 is S11, 2 is S21). Asking
    // for a channel the trace does not hold is a soft assertion and gives an
    // empty scratch vector that belongs to no channel.
    QVector<ZData::TScanPoint>& getChannelData(quint16 channel);
    // True when the channel is not held or holds no point.
    bool isChannelEmpty(quint16 channel) const;
    // S21 when only S21 holds points, BOTH when both do, else S11.
    EWBQScanChannels getEffectiveChannel() const;

    QString getName() const;
    // "base [ channels ]" for the effective channel; nothing is stored.
    QString makeName(const QString& base) const;
    void markAsMemoryTrace();
    void updateNameFromFile();

    bool isLoadedFromFile() const;
    QString getFilePath() const;
    // Ties the trace to the file when the file exists.
    void setFileInfo(const QFile& file);

signals:
    void signalSavedMemoryFile();

private:
    static quint16 clampChannel(quint16 channel);

    QVector<QVector<ZData::TScanPoint>> _channel_data;
    ZCore::TFrequency _start;
    ZCore::TFrequency _stop;
    ZCore::TFrequency _span;
    int _points;
    int _bandwidth = 0;
    quint16 _ref_impedance = 0;
    QFileInfo _file_info;
    QString _name;
    quint16 _channels = CHANNELS_UNSET;
    QVector<ZData::TScanPoint> _no_channel;
};

} // namespace TrM
} // namespace WBQ
} // namespace ZData
