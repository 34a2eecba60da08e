/*
 * Turns the scan point under a mark into text: a plain read-out, a read-out relative to a
 * reference mark, and the entry shown in the marks table. The numbers are formatted by the mark
 * processor, while this code checks that the points exist and chooses what to compare. It also
 * keeps the reference offset in the mark's state, which tableLine() later prints for delta marks.
 */
#include "SKHMMarkProcessFreq.h"

#include "charts/KHM/AKHMMarkSource.h"
#include "charts/KHM/KHMDataMarkProcessor.h"
#include "charts/KHM/ZKHMMark.h"
#include "core/common/modules/Generics.h"
#include "core/managers/lm/TranslateRegistry.h"

namespace ZChart {
namespace KHM {
namespace MarkProcess {

namespace {

using R = ZCore::LM::TranslateRegistry;

bool hasOwnPoint(const ZKHMMark& mark)
{
    const AKHMMarkSource* source = mark.getSource();
    return source && source->hasPoint(mark.getState()->getPointIndex());
}

// Call only after hasOwnPoint() returned true, because the source is used without a null check.
ZData::KHM::DS::KHMScanPoint ownPoint(const ZKHMMark& mark)
{
    return mark.getSource()->scanPointAt(mark.getState()->getPointIndex());
}

} // namespace

SKHMMarkProcessFreq::SKHMMarkProcessFreq(ZKHMMark* target_mark)
    : AKHMMarkProcess(target_mark)
{
}

QString SKHMMarkProcessFreq::noDataText()
{
    return R::instance()->text(R::MARK_NO_DATA);
}

QString SKHMMarkProcessFreq::frequencyText(double freq_mhz, double offset_mhz, bool is_delta, int precision)
{
    // A plain 100.5 at precision 3 becomes "100.500"; for a delta mark the frequency is ignored
    // and the offset is printed instead.
    if (is_delta)
        return ZCore::UtilityModules::Generics::numberText(offset_mhz, 'f', precision, true);
    return QString::number(freq_mhz, 'f', precision);
}

QString SKHMMarkProcessFreq::tableLineText(const QString& name, const QString& frequency, const QString& unit,
                                           const QString& readout)
{
    // With the name "M1", the frequency "100.500" and the unit " MHz", 13 of the 23 characters are
    // taken and 10 spaces fill the gap.
    const QString line = ZCore::UtilityModules::Generics::justified(name, frequency, unit, QLatin1Char(' '),
                                                                    LINE_WIDTH);
    // Both texts are passed to one arg() call, so a "%1" or "%2" inside the name is not taken for
    // a placeholder.
    return QStringLiteral("%1\n%2\n\n").arg(line, readout);
}

void SKHMMarkProcessFreq::updateReferenceOffset()
{
    const ZKHMMark* reference = _target_mark ? _target_mark->getState()->getReferenceMark() : nullptr;
    if (!reference || !hasOwnPoint(*_target_mark))
        return;
    // Own frequency minus the reference's: 102.4 against 100 gives 2.4. A mark without a point
    // keeps its previous offset.
    _target_mark->getState()->setReferenceOffset(_target_mark->getState()->getFreq().mhz()
                                                 - reference->getState()->getFreq().mhz());
}

QString SKHMMarkProcessFreq::readout() const
{
    if (!_mark_processor || !_target_mark || !hasOwnPoint(*_target_mark))
        return noDataText();
    const EKHMMarkType type = _target_mark->getType();
    return _mark_processor->label(_mark_processor->values(ownPoint(*_target_mark), type), _target_mark->getPos(),
                                  false, type);
}

QString SKHMMarkProcessFreq::deltaReadout() const
{
    const ZKHMMark* reference = _target_mark ? _target_mark->getState()->getReferenceMark() : nullptr;
    // The reference is tested for null before it is dereferenced, so the order of these conditions
    // matters. Both marks need a point of their own.
    if (!_mark_processor || !_target_mark || !hasOwnPoint(*_target_mark) || !reference || !hasOwnPoint(*reference))
        return noDataText();
    const EKHMMarkType type = _target_mark->getType();
    return _mark_processor->label(_mark_processor->deltaValues(ownPoint(*_target_mark), ownPoint(*reference), type),
                                  _target_mark->getPos() - reference->getPos(), true, type);
}

QString SKHMMarkProcessFreq::tableLine() const
{
    if (!_target_mark)
        return QString();
    const ZKHMMarkState* state = _target_mark->getState();
    const QString frequency = frequencyText(state->getFreq().mhz(), state->getReferenceOffset(),
                                            state->getModType() == ZKHMMarkState::MOD_DELTA,
                                            state->getFreqDecimalPrecision());
    const QString unit = QLatin1Char(' ') + R::instance()->text(R::UNITS_MEGA) + R::instance()->text(R::UNITS_HERTZ);
    return tableLineText(_target_mark->getName(), frequency, unit, _target_mark->getReadout());
}

} // namespace MarkProcess
} // namespace KHM
} // namespace ZChart
