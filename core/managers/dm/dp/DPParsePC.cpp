#include "DPParsePC.h"

namespace ZData {
namespace DP {

DPParsePC::~DPParsePC() {}

QString DPParsePC::tag() const
{
    static const QString the_tag = QStringLiteral("DPParsePC");
    return the_tag;
}

DPResult DPParsePC::parse(const QVector<QStringRef>& values, std::optional<quint16>& points)
{
    if (values.isEmpty())
        return {};
    points.reset();
    bool ok = false;
    const quint16 value = values.first().toUShort(&ok, 10);
    if (!ok)
        return {};
    points = value;
    return {EDeviceOptions::MAX_SLICE_POINTS, true};
}

} // namespace DP
} // namespace ZData
