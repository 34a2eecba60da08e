#include "SFQTDataScan.h"

namespace ZData {
namespace FQT {

SFQTDataScan::SFQTDataScan() {}

SFQTDataScan::~SFQTDataScan() {}

QString SFQTDataScan::tag() const
{
    static const QString the_tag = QStringLiteral("SFQTDataScan");
    return the_tag;
}

void SFQTDataScan::slotStart() {}

void SFQTDataScan::slotStop() {}

void SFQTDataScan::slotResetScan() {}

} // namespace FQT
} // namespace ZData
