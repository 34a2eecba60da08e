#include "DPParseRFO.h"

#include "DPParseByteList.h"

namespace ZData {
namespace DP {

DPParseRFO::~DPParseRFO() {}

QString DPParseRFO::tag() const
{
    static const QString the_tag = QStringLiteral("DPParseRFO");
    return the_tag;
}

DPResult DPParseRFO::parse(const QVector<QStringRef>& values, QVector<qint8>& settings)
{
    return DPParseByteList::parse(values, settings, EDeviceOptions::RF_OUTPUT);
}

} // namespace DP
} // namespace ZData
