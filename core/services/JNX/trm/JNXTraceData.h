#pragma once

#include "core/common/TFrequency.h"
#include "core/common/TScanPoint.h"

#include <QFileInfo>
#include <QObject>
#include <QString>
#include <QVector>

class QFile;

namespace ZData {
namespace JNX {
namespace TrM {

// A frozen one-port sweep kept beside the live one: S11 points of one scan
// range, taken from the current scan (a memory trace) or tied to a trace
// file it was loaded from or saved to.
class JNXTraceData : public QObject {
    Q_OBJECT
public:
    JNXTraceData(double start_hz, double stop_hz, int points);
    ~JNXTraceData() override;

    ZCore::TFrequency getStartHz() const { return _start; }
    ZCore::TFrequency getStopHz() const { return _stop; }
    ZCore::TFrequency getSpanHz() const { return _span; }
    // Both recompute the span.
    void setStartHz(ZCore::TFrequency start);
    void setStopHz(ZCore::TFrequency stop);

    // The number of points the trace was made for.
    int getPointsCount() const { return _points_count; }
    QVector<ZData::TScanPoint>& getPoints() { return _points; }
    const QVector<ZData::TScanPoint>& getPoints() const { return _points; }
    bool isEmpty() const { return _points.isEmpty(); }

    quint32 getBandwidthHz() const { return _bandwidth; }
    void setBandwidthHz(quint32 bandwidth) { _bandwidth = bandwidth; }
    quint16 getRefImpedance() const { return _ref_impedance; }
    void setRefImpedance(quint16 ohms) { _ref_impedance = ohms; }

    QString getName() const { return _name; }
    // "mem_" and the time as "hh.mm.ss".
    void makeMemoryName();
    // The file's base name.
    void updateNameFromFile();

    // The file exists now (it may have gone since the trace was tied to it).
    bool isLoadedFromFile() const;
    QString getFilePath() const;
    // Ties the trace to the file when the file exists.
    void setFileInfo(const QFile& file);

signals:
    void signalSavedMemoryFile();

private:
    QVector<ZData::TScanPoint> _points;
    ZCore::TFrequency _start;
    ZCore::TFrequency _stop;
    ZCore::TFrequency _span;
    int _points_count;
    quint32 _bandwidth = 0;
    quint16 _ref_impedance = 0;
    QFileInfo _file_info;
    QString _name;
};

} // namespace TrM
} // namespace JNX
} // namespace ZData
