#include "JNXTracesFormatter.h"

#include "IJNXTraceSource.h"
#include "JNXTraceData.h"
#include "core/common/ZAssert.h"
#include "core/services/JNX/SJNXDeviceParams.h"
#include "core/services/JNX/trm/formats/JNXTracesFormatStratS11Text.h"
#include "core/services/abstract/trm/TraceFileAccess.h"

#include <QDebug>
#include <QFile>

namespace ZData {
namespace JNX {
namespace TrM {

JNXTracesFormatter::JNXTracesFormatter(IJNXTraceSource* source, SJNXDeviceParams* jnx_dp)
    : _source(source)
    , _jnx_dp(jnx_dp)
    , _format(std::make_unique<Formats::JNXTracesFormatStratS11Text>())
{
    Z_ASSERT_PTR(source);
    Z_ASSERT_PTR(jnx_dp);
}

JNXTracesFormatter::~JNXTracesFormatter() {}

QString JNXTracesFormatter::tag() const
{
    static const QString the_tag = QStringLiteral("JNXTracesFormatter");
    return the_tag;
}

JNXTraceData* JNXTracesFormatter::createTrace()
{
    if (!Z_ASSERT_PTR(_source))
        return nullptr;
    if (!_source->hasScanRange()) {
        qWarning().noquote() << tag() << ">> no scan range to take a trace from";
        ZData::TrM::TraceFileAccess::reportNoScanRange(*this);
        return nullptr;
    }
    qInfo().noquote() << tag() << ">> creating new trace data..";
    const int points = qMax(_source->scanPoints(), 0);
    auto* trace = new JNXTraceData(_source->scanStartHz(), _source->scanStopHz(), points);
    // Mid-sweep the scan holds fewer points: the trace keeps those only.
    QVector<ZData::TScanPoint>& data = trace->getPoints();
    data = _source->processedPoints(points);
    const QVector<quint64> frequencies = _source->scanFrequencies();
    for (int i = 0; i < data.size() && i < frequencies.size(); ++i)
        data[i].frequency = frequencies.at(i);
    return trace;
}

JNXTraceData* JNXTracesFormatter::loadTrace(const QString& path)
{
    QFile file;
    if (!ZData::TrM::TraceFileAccess::openForReading(*this, path, MAX_FILE_BYTES, file))
        return nullptr;
    qInfo().noquote() << tag() << ">> loading trace data from: " + path;
    JNXTraceData* trace = _format->read(&file);
    if (!trace) {
        ZData::TrM::TraceFileAccess::reportDamagedHeader(*this, Formats::JNXTracesFormatStratS11Text::MAX_FILE_POINTS,
                                                         path);
        return nullptr;
    }
    // Any file reads as some header: one without all its points is no trace.
    if (!ZData::TrM::TraceFileAccess::holdsAllPoints(*this, trace->getPoints().size(), trace->getPointsCount(), path)) {
        delete trace;
        return nullptr;
    }
    trace->setFileInfo(file);
    return trace;
}

bool JNXTracesFormatter::saveTrace(JNXTraceData* trace, const QString& path)
{
    // Everything is checked before the file is opened, so that a refused
    // save leaves an existing file as it was.
    if (!Z_ASSERT_PTR(trace) || !Z_ASSERT_PTR(_jnx_dp) || !Z_ASSERT_PTR(_source))
        return false;
    // An empty list, or an index it does not hold (a profile of another
    // model), refuses the save with its reason.
    quint32 hz = 0;
    if (!ZData::TrM::TraceFileAccess::bandwidthHz(*this, _jnx_dp->getBandwidths(), _source->bandwidthIdx(), hz))
        return false;
    // The writer writes no more points than the trace holds.
    const int points = qMin(trace->getPointsCount(), trace->getPoints().size());
    if (!ZData::TrM::TraceFileAccess::hasPoints(*this, points, path))
        return false;
    const float ref_impedance = _source->refImpedance();
    const quint16 ohms = (ref_impedance >= 0.0f && ref_impedance < 65536.0f) ? quint16(ref_impedance) : 0;

    const quint32 old_bandwidth = trace->getBandwidthHz();
    const quint16 old_ohms = trace->getRefImpedance();
    const bool saved = ZData::TrM::TraceFileAccess::write(
        *this, path, QIODevice::Text,
        [&](QIODevice* device) {
            trace->setBandwidthHz(hz);
            trace->setRefImpedance(ohms);
            qInfo().noquote() << tag() << ">> saving trace data to: " + path;
            _format->write(trace, device);
        },
        [&] {
            trace->setBandwidthHz(old_bandwidth);
            trace->setRefImpedance(old_ohms);
        });
    if (!saved)
        return false;
    trace->setFileInfo(QFile(path));
    return true;
}

bool JNXTracesFormatter::saveScanToFile(const QString& path)
{
    std::unique_ptr<JNXTraceData> trace(createTrace());
    return trace && saveTrace(trace.get(), path);
}

} // namespace TrM
} // namespace JNX
} // namespace ZData
