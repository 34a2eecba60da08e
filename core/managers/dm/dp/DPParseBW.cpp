#include "DPParseBW.h"

#include <cmath>

namespace ZData {
namespace DP {

DPParseBW::~DPParseBW() {}

QString DPParseBW::tag() const
{
    static const QString the_tag = QStringLiteral("DPParseBW");
    return the_tag;
}

DPResult DPParseBW::parse(const QVector<QStringRef>& values, QVector<float>& bandwidths_hz)
{
    if (values.isEmpty())
        return {};
    bandwidths_hz.clear();
    QVector<float> parsed;
    parsed.reserve(values.size());
    for (const QStringRef& value : values) {
        bool ok = false;
        const float hz = value.toFloat(&ok) * 1000.0f;
        // "nan" and "inf" convert successfully, and a huge kHz value
        // overflows once scaled; neither is a bandwidth, nor is a width of
        // zero or below.
        if (!ok || !std::isfinite(hz) || !(hz > 0.0f))
            return {};
        parsed.append(hz);
    }
    bandwidths_hz = parsed;
    return {EDeviceOptions::BANDWIDTH, true};
}

} // namespace DP
} // namespace ZData
