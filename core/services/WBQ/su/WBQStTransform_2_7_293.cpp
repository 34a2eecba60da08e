/*
 * The WBQ step that starts from 2.7.293: transform() logs, then returns the result of the shared
 * transformProfile(), with no WBQ work of its own.
 */
#include "WBQStTransform_2_7_293.h"

#include <QDebug>

namespace ZCore {
namespace WBQ {
namespace SU {

WBQStTransform_2_7_293::WBQStTransform_2_7_293()
    : AVnaStTransform_2_7_293(true)
{
}

WBQStTransform_2_7_293::~WBQStTransform_2_7_293() {}

qint16 WBQStTransform_2_7_293::transform(ZSettings* settings)
{
    qDebug().noquote() << tag() << ">> ZCore::WBQ::SU::WBQStTransform_2_7_293::transform..";
    return transformProfile(settings);
}

} // namespace SU
} // namespace WBQ
} // namespace ZCore
