#pragma once

#include <QString>

namespace ZChart {
namespace Abstract {

// Read-outs of a mark's chart point on the distance-to-fault axis. Base is
// the family's process base; it gives noValue().
template <typename Base>
class TMarkProcessDTF : public Base {
public:
    using Mark = typename Base::MarkType;

    explicit TMarkProcessDTF(Mark* target_mark)
        : Base(target_mark)
    {
    }

    void updateReferenceOffset() override
    {
        const Mark* reference = this->_target_mark->state()->getReferenceMark();
        if (!reference)
            return;
        this->_target_mark->state()->setDTFReferenceOffset(this->_target_mark->state()->getDTFPosition()
                                                           - reference->state()->getDTFPosition());
    }

    QString readout() const override
    {
        if (!this->_mark_processor)
            return Base::noValue();
        return this->_mark_processor->label({}, this->_target_mark->getPos(), false,
                                            this->_target_mark->state()->getType());
    }

    QString deltaReadout() const override
    {
        const Mark* reference = this->_target_mark->state()->getReferenceMark();
        if (!this->_mark_processor || !reference)
            return Base::noValue();
        return this->_mark_processor->label({}, this->_target_mark->getPos() - reference->getPos(), true,
                                            this->_target_mark->state()->getType());
    }

    QString tableLine() const override
    {
        return QStringLiteral("%1\n%2\n\n").arg(this->_target_mark->getLabelText(), this->_target_mark->readoutText());
    }
};

} // namespace Abstract
} // namespace ZChart
