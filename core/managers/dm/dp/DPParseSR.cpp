#include "DPParseSR.h"

#include <QDebug>

namespace ZData {
namespace DP {

DPParseSR::~DPParseSR() {}

QString DPParseSR::tag() const
{
    static const QString the_tag = QStringLiteral("DPParseSR");
    return the_tag;
}

DPResult DPParseSR::parse(const QVector<QStringRef>& values, std::optional<quint64>& minimum_hz,
                          std::optional<quint64>& maximum_hz)
{
    if (values.isEmpty())
        return {};
    minimum_hz.reset();
    maximum_hz.reset();
    if (values.size() < 2)
        return {};
    bool min_ok = false;
    bool max_ok = false;
    const quint64 minimum = values.at(0).toULongLong(&min_ok, 10);
    const quint64 maximum = values.at(1).toULongLong(&max_ok, 10);
    // A reversed range would give the scan a negative span and break clamping
    // into the limits.
    if (!min_ok || !max_ok || minimum > maximum)
        return {};
    if (maximum > MAX_FREQUENCY_HZ) {
        qWarning().noquote() << DPParseSR().tag()
                             << QStringLiteral(">> scan range up to %1 Hz is beyond what a frequency holds: refused")
                                    .arg(maximum);
        return {};
    }
    minimum_hz = minimum;
    maximum_hz = maximum;
    return {EDeviceOptions::SCAN_RANGE, true};
}

} // namespace DP
} // namespace ZData
