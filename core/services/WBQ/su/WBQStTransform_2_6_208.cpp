/*
 * The WBQ step from 2.6.208 to 2.7.293: the constructor gives the base both versions, and
 * transform() logs, then leaves the work and the result code to the base.
 */
#include "WBQStTransform_2_6_208.h"

#include "core/common/AppVersions.h"

#include <QDebug>

namespace ZCore {
namespace WBQ {
namespace SU {

WBQStTransform_2_6_208::WBQStTransform_2_6_208()
    : AStTransform(AppVersions::v2_6_208(), AppVersions::v2_7_293())
{
}

WBQStTransform_2_6_208::~WBQStTransform_2_6_208() {}

qint16 WBQStTransform_2_6_208::transform(ZSettings* settings)
{
    qDebug().noquote() << tag() << ">> ZCore::WBQ::SU::WBQStTransform_2_6_208::transform..";
    return AStTransform::transform(settings);
}

} // namespace SU
} // namespace WBQ
} // namespace ZCore
