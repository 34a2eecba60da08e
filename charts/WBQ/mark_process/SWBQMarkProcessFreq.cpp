#include "SWBQMarkProcessFreq.h"

#include "charts/WBQ/AWBQMarkSource.h"
#include "charts/WBQ/WBQDataMarkProcessor.h"
#include "charts/WBQ/ZWBQChartView.h"
#include "charts/WBQ/ZWBQMark.h"
#include "core/common/modules/Generics.h"
#include "core/managers/lm/TranslateRegistry.h"

namespace ZChart {
namespace WBQ {
namespace MarkProcess {

namespace {

bool hasOwnPoint(const ZWBQMark& mark, quint16 channel)
{
    const AWBQMarkSource* source = mark.sourceStrategy();
    return source && source->hasPoint(channel, mark.state()->getFreqPointIndex());
}

} // namespace

SWBQMarkProcessFreq::SWBQMarkProcessFreq(ZWBQMark* target_mark)
    : AWBQMarkProcess(target_mark)
{
}

void SWBQMarkProcessFreq::updateReferenceOffset()
{
    const ZWBQMark* reference = _target_mark->state()->getReferenceMark();
    if (!reference || !hasOwnPoint(*_target_mark, _chart_view->getScanChannel()))
        return;
    _target_mark->state()->setFreqReferenceOffset(_target_mark->state()->getFrequency().mhz()
                                                  - reference->state()->getFrequency().mhz());
}

QString SWBQMarkProcessFreq::readout() const
{
    const quint16 channel = _chart_view->getScanChannel();
    if (!_mark_processor || !hasOwnPoint(*_target_mark, channel))
        return noValueText();
    const EWBQMarkType type = _target_mark->state()->getType();
    const ZData::TScanPoint point
        = _target_mark->sourceStrategy()->scanPointAt(channel, _target_mark->state()->getFreqPointIndex());
    return _mark_processor->label(_mark_processor->values(point, type), _target_mark->getPos(), false, type);
}

QString SWBQMarkProcessFreq::deltaReadout() const
{
    const quint16 channel = _chart_view->getScanChannel();
    const ZWBQMark* reference = _target_mark->state()->getReferenceMark();
    if (!_mark_processor || !hasOwnPoint(*_target_mark, channel) || !reference || !hasOwnPoint(*reference, channel))
        return noValueText();
    const EWBQMarkType type = _target_mark->state()->getType();
    const ZData::TScanPoint own
        = _target_mark->sourceStrategy()->scanPointAt(channel, _target_mark->state()->getFreqPointIndex());
    const ZData::TScanPoint other
        = reference->sourceStrategy()->scanPointAt(channel, reference->state()->getFreqPointIndex());
    return _mark_processor->label(_mark_processor->deltaValues(own, other, type),
                                  _target_mark->getPos() - reference->getPos(), true, type);
}

QString SWBQMarkProcessFreq::tableLine() const
{
    using ZCore::UtilityModules::Generics::justified;
    using ZCore::UtilityModules::Generics::numberText;
    using R = ZCore::LM::TranslateRegistry;
    const ZWBQMarkState* state = _target_mark->state();
    const int precision = state->getFreqDecimalPrecision();
    const QString frequency = state->getModType() == ZWBQMarkState::MOD_DELTA
        ? numberText(state->getFreqReferenceOffset(), 'f', precision, true)
        : QString::number(state->getFrequency().mhz(), 'f', precision);
    const QString unit = QLatin1Char(' ') + R::instance()->text(R::UNITS_MEGA) + R::instance()->text(R::UNITS_HERTZ);
    const QString line = justified(_target_mark->getLabelText(), frequency, unit, QLatin1Char(' '),
                                   WBQDataMarkProcessor::LINE_WIDTH);
    return QStringLiteral("%1\n%2\n\n").arg(line, _target_mark->readoutText());
}

} // namespace MarkProcess
} // namespace WBQ
} // namespace ZChart
