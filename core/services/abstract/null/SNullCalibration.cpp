#include "SNullCalibration.h"

namespace ZData {
namespace NullImpl {

SNullCalibration::SNullCalibration() {}

SNullCalibration::~SNullCalibration() {}

QString SNullCalibration::tag() const
{
    static const QString the_tag = QStringLiteral("SNullCalibration");
    return the_tag;
}

} // namespace NullImpl
} // namespace ZData
