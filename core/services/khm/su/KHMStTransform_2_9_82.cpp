#include "KHMStTransform_2_9_82.h"

#include "core/common/AppVersions.h"

#include <QDebug>

namespace ZCore {
namespace KHM {
namespace SU {

KHMStTransform_2_9_82::KHMStTransform_2_9_82()
    : AStTransform(AppVersions::v2_9_82(), AppVersions::latest())
{
}

KHMStTransform_2_9_82::~KHMStTransform_2_9_82() {}

qint16 KHMStTransform_2_9_82::transform(ZSettings* settings)
{
    qDebug().noquote() << tag() << ">> ZCore::KHM::SU::KHMStTransform_2_9_82::transform..";
    return AStTransform::transform(settings);
}

} // namespace SU
} // namespace KHM
} // namespace ZCore
