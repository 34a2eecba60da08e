#include "DPParseRFI.h"

#include "DPParseByteList.h"

namespace ZData {
namespace DP {

DPParseRFI::~DPParseRFI() {}

QString DPParseRFI::tag() const
{
    static const QString the_tag = QStringLiteral("DPParseRFI");
    return the_tag;
}

DPResult DPParseRFI::parse(const QVector<QStringRef>& values, QVector<qint8>& settings)
{
    return DPParseByteList::parse(values, settings, EDeviceOptions::RF_INPUT);
}

} // namespace DP
} // namespace ZData
