#include "DPParsePR.h"

#include <QDebug>

namespace ZData {
namespace DP {

DPParsePR::~DPParsePR() {}

QString DPParsePR::tag() const
{
    static const QString the_tag = QStringLiteral("DPParsePR");
    return the_tag;
}

DPResult DPParsePR::parse(const QVector<QStringRef>& values, std::optional<quint32>& count)
{
    if (values.isEmpty())
        return {};
    count.reset();
    bool ok = false;
    const quint32 value = values.first().toUInt(&ok, 10);
    if (!ok)
        return {};
    if (value > MAX_ADDRESSABLE_PRESETS) {
        qWarning().noquote() << DPParsePR().tag()
                             << QStringLiteral(">> presets count %1 is beyond 16-bit slot numbers: refused").arg(value);
        return {};
    }
    if (value > MAX_PRESETS) {
        qWarning().noquote() << DPParsePR().tag()
                             << QStringLiteral(">> presets count %1 cut to %2").arg(value).arg(MAX_PRESETS);
    }
    count = qMin(value, MAX_PRESETS);
    return {EDeviceOptions::PRESETS_COUNT, true};
}

} // namespace DP
} // namespace ZData
