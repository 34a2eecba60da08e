#include "SNullDataScan.h"

namespace ZData {
namespace NullImpl {

SNullDataScan::SNullDataScan() {}

SNullDataScan::~SNullDataScan() {}

QString SNullDataScan::tag() const
{
    static const QString the_tag = QStringLiteral("SNullDataScan");
    return the_tag;
}

void SNullDataScan::slotStart() {}

void SNullDataScan::slotStop() {}

void SNullDataScan::slotResetScan() {}

} // namespace NullImpl
} // namespace ZData
