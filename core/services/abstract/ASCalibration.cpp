#include "ASCalibration.h"

namespace ZData {
namespace Abstract {

ASCalibration::ASCalibration(QObject* parent)
    : QObject(parent)
{
}

ASCalibration::~ASCalibration() {}

} // namespace Abstract
} // namespace ZData
