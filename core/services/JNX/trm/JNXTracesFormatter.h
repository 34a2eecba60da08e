#pragma once

#include "core/common/ITaggable.h"
#include "core/services/abstract/trm/TraceTextLines.h"

#include <QString>
#include <memory>

namespace ZData {
namespace JNX {

class SJNXDeviceParams;

namespace TrM {

class IJNXTraceSource;
class JNXTraceData;

namespace Formats {
class JNXTracesFormatStratS11Text;
}

// Makes traces from the current scan and moves them to and from one-port
// trace files ("s1p"). Failures the user must see go to a warning box.
class JNXTracesFormatter : public ZCore::ITaggable {
public:
    // A larger file is refused before it is read, as every trace reader does.
    static constexpr qint64 MAX_FILE_BYTES = ZData::TrM::TraceTextLines::MAX_FILE_BYTES;

    // Neither is owned.
    JNXTracesFormatter(IJNXTraceSource* source, SJNXDeviceParams* jnx_dp);
    ~JNXTracesFormatter() override;

    QString tag() const override;

    // A new trace of the scan range filled with the processed points, owned
    // by the caller; null without a scan range.
    JNXTraceData* createTrace();
    // A new trace read from the file and tied to it, or null (reported).
    JNXTraceData* loadTrace(const QString& path);
    // Stamps the bandwidth in use and the reference impedance on the trace
    // and writes it. Everything is checked before the file is touched, and
    // the file is replaced only by a complete write: a refused or failed
    // save leaves the file and the trace as they were.
    bool saveTrace(JNXTraceData* trace, const QString& path);
    bool saveScanToFile(const QString& path);

private:
    IJNXTraceSource* _source;
    SJNXDeviceParams* _jnx_dp;
    std::unique_ptr<Formats::JNXTracesFormatStratS11Text> _format;
};

} // namespace TrM
} // namespace JNX
} // namespace ZData
