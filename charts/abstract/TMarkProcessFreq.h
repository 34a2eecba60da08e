#pragma once

#include "charts/WBQ/WBQDataMarkProcessor.h"
#include "core/common/TScanPoint.h"
#include "core/common/modules/Generics.h"
#include "core/managers/lm/TranslateRegistry.h"

namespace ZChart {
namespace Abstract {

// Read-outs of the scan point under a mark on a frequency axis. Base is the
// family's process base; it gives pointOf(mark, &point), whether the mark's
// source holds a point at the mark's index (and which), and noValue().
template <typename Base>
class TMarkProcessFreq : public Base {
public:
    using Mark = typename Base::MarkType;

    explicit TMarkProcessFreq(Mark* target_mark)
        : Base(target_mark)
    {
    }

    void updateReferenceOffset() override
    {
        const Mark* reference = this->_target_mark->state()->getReferenceMark();
        if (!reference || !this->pointOf(*this->_target_mark, nullptr))
            return;
        this->_target_mark->state()->setFreqReferenceOffset(this->_target_mark->state()->getFrequency().mhz()
                                                            - reference->state()->getFrequency().mhz());
    }

    QString readout() const override
    {
        ZData::TScanPoint point;
        if (!this->_mark_processor || !this->pointOf(*this->_target_mark, &point))
            return Base::noValue();
        const auto type = this->_target_mark->state()->getType();
        return this->_mark_processor->label(this->_mark_processor->values(point, type), this->_target_mark->getPos(),
                                            false, type);
    }

    QString deltaReadout() const override
    {
        const Mark* reference = this->_target_mark->state()->getReferenceMark();
        ZData::TScanPoint own;
        ZData::TScanPoint other;
        if (!this->_mark_processor || !this->pointOf(*this->_target_mark, &own) || !reference
            || !this->pointOf(*reference, &other))
            return Base::noValue();
        const auto type = this->_target_mark->state()->getType();
        return this->_mark_processor->label(this->_mark_processor->deltaValues(own, other, type),
                                            this->_target_mark->getPos() - reference->getPos(), true, type);
    }

    // The label justified against the frequency (a delta mark's offset with
    // its sign) and MHz, then the read-out.
    QString tableLine() const override
    {
        using ZCore::UtilityModules::Generics::justified;
        using ZCore::UtilityModules::Generics::numberText;
        using R = ZCore::LM::TranslateRegistry;
        const auto* state = this->_target_mark->state();
        const int precision = state->getFreqDecimalPrecision();
        const QString frequency = state->getModType() == Mark::MOD_DELTA
            ? numberText(state->getFreqReferenceOffset(), 'f', precision, true)
            : QString::number(state->getFrequency().mhz(), 'f', precision);
        const QString unit
            = QLatin1Char(' ') + R::instance()->text(R::UNITS_MEGA) + R::instance()->text(R::UNITS_HERTZ);
        const QString line = justified(this->_target_mark->getLabelText(), frequency, unit, QLatin1Char(' '),
                                       WBQ::WBQDataMarkProcessor::LINE_WIDTH);
        return QStringLiteral("%1\n%2\n\n").arg(line, this->_target_mark->readoutText());
    }
};

} // namespace Abstract
} // namespace ZChart
