#pragma once

#include "core/common/TFrequency.h"
#include "core/services/khm/ds/KHMScanPoint.h"

#include <QFileInfo>
#include <QObject>
#include <QString>
#include <QVector>

class QFile;

namespace ZData {
namespace KHM {
namespace TrM {

// A stored spectrum trace: a copy of one scan range's points with the
// range's limits, the bandwidth it was measured with, a name and the file
// it was saved to or loaded from.
class KHMTraceData : public QObject {
    Q_OBJECT
public:
    KHMTraceData(ZCore::TFrequency start, ZCore::TFrequency stop, int points);
    ~KHMTraceData() override;

    // "mem_" and the time of day as "hh.mm.ss".
    virtual void makeMemoryName();
    virtual QVector<DS::KHMScanPoint>& getPoints();
    // The vector the trace's points are filled into; a holder takes a fresh
    // snapshot here.
    virtual QVector<DS::KHMScanPoint>& refreshPoints();
    // Both keep the span.
    virtual void setStartHz(ZCore::TFrequency start);
    virtual ZCore::TFrequency getStartHz() const;
    virtual void setStopHz(ZCore::TFrequency stop);
    virtual ZCore::TFrequency getStopHz() const;
    virtual void setSpanHz(ZCore::TFrequency span);
    virtual ZCore::TFrequency getSpanHz() const;
    virtual void setPointsCount(int points);
    // The points actually held, not the count given at construction.
    virtual int getPointsCount() const;
    // The count given at construction (a file's "!Points:").
    int getCountedPoints() const { return _points_count; }
    virtual QString getName() const;

    // True for every holder, whose own point vector stays empty.
    bool isEmpty() const;
    // Tied to a file that exists now.
    bool isLoadedFromFile() const;
    // Ties the trace to the file when the file exists.
    void setFileInfo(const QFile& file);
    QString getFilePath() const;
    // The file's name up to its first dot.
    void updateNameFromFile();
    int getBandwidthHz() const;
    void setBandwidthHz(int bandwidth);
    quint16 getRefImpedance() const;

signals:
    void signalSavedMemoryFile();

private:
    QVector<DS::KHMScanPoint> _points;
    ZCore::TFrequency _start;
    ZCore::TFrequency _stop;
    ZCore::TFrequency _span = ZCore::TFrequency(0.0);
    int _points_count;
    int _bandwidth = 0;
    quint16 _ref_impedance = 0;
    QFileInfo _file_info;
    QString _name;
};

} // namespace TrM
} // namespace KHM
} // namespace ZData
