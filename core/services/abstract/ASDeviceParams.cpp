#include "ASDeviceParams.h"

namespace ZData {
namespace Abstract {

ASDeviceParams::ASDeviceParams(QObject* parent)
    : QObject(parent)
{
}

ASDeviceParams::~ASDeviceParams() {}

} // namespace Abstract
} // namespace ZData
