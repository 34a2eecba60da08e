#include "SWBQMarkProcessDTF.h"

#include "charts/WBQ/WBQDataMarkProcessor.h"
#include "charts/WBQ/ZWBQMark.h"

namespace ZChart {
namespace WBQ {
namespace MarkProcess {

SWBQMarkProcessDTF::SWBQMarkProcessDTF(ZWBQMark* target_mark)
    : AWBQMarkProcess(target_mark)
{
}

void SWBQMarkProcessDTF::updateReferenceOffset()
{
    const ZWBQMark* reference = _target_mark->state()->getReferenceMark();
    if (!reference)
        return;
    _target_mark->state()->setDTFReferenceOffset(_target_mark->state()->getDTFPosition()
                                                 - reference->state()->getDTFPosition());
}

QString SWBQMarkProcessDTF::readout() const
{
    if (!_mark_processor)
        return noValueText();
    return _mark_processor->label({}, _target_mark->getPos(), false, _target_mark->state()->getType());
}

QString SWBQMarkProcessDTF::deltaReadout() const
{
    const ZWBQMark* reference = _target_mark->state()->getReferenceMark();
    if (!_mark_processor || !reference)
        return noValueText();
    return _mark_processor->label({}, _target_mark->getPos() - reference->getPos(), true,
                                  _target_mark->state()->getType());
}

QString SWBQMarkProcessDTF::tableLine() const
{
    return QStringLiteral("%1\n%2\n\n").arg(_target_mark->getLabelText(), _target_mark->readoutText());
}

} // namespace MarkProcess
} // namespace WBQ
} // namespace ZChart
