#include "DPParsePR.h"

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
    count = value;
    return {EDeviceOptions::PRESETS_COUNT, true};
}

} // namespace DP
} // namespace ZData
