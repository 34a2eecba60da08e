#pragma once

#include "core/common/TFrequency.h"
#include "core/common/ZAssert.h"

#include <QColor>
#include <QPointF>
#include <QVector>

namespace ZChart {
namespace Abstract {

// Everything one mark knows about itself: where it sits on the frequency
// and on the distance-to-fault axis (both kept, so a view can switch between
// them), its place in the store, its type and modifier, and its colours.
// Mark is the family's mark, MarkType its mark types (with DTF_PEAK,
// MIN_VALUE and MAX_VALUE, the types placed by the marks table).
template <typename Mark, typename MarkType>
class TMarkState {
public:
    static constexpr quint16 NONE = 0xFFFF;
    static constexpr quint16 MOD_REFERENCE = 0;
    static constexpr quint16 MOD_DELTA = 1;

    explicit TMarkState(Mark* target_mark)
        : _target_mark(target_mark)
    {
        Z_ASSERT_PTR(_target_mark);
    }

    // Types placed by the marks table after every scan; never moved by hand.
    static const QVector<MarkType>& autoPositionedMarkTypes()
    {
        static const QVector<MarkType> types{MarkType::DTF_PEAK, MarkType::MIN_VALUE, MarkType::MAX_VALUE};
        return types;
    }

    Mark* getMark() const { return _target_mark; }

    QPointF getValuePos() const { return _value_pos; }
    void setValuePos(const QPointF& pos) { _value_pos = pos; }
    int getSelectedZValue() const { return _selected_z_value; }
    int getZValue() const { return _z_value; }

    double getFreqAxisMarginX() const { return _freq_margin_x; }
    double getFreqAxisMarginY() const { return _freq_margin_y; }
    int getFreqPointIndex() const { return _freq_point_index; }
    void setFreqPointIndex(int index) { _freq_point_index = index; }
    ZCore::TFrequency getFrequency() const { return _frequency; }
    void setFrequency(ZCore::TFrequency frequency) { _frequency = frequency; }
    double getFreqReferenceOffset() const { return _freq_ref_offset; }
    void setFreqReferenceOffset(double offset_mhz) { _freq_ref_offset = offset_mhz; }
    quint8 getFreqDecimalPrecision() const { return _freq_precision; }
    void setFreqDecimalPrecision(quint8 precision) { _freq_precision = precision; }

    double getDTFAxisMarginX() const { return _dtf_margin_x; }
    double getDTFAxisMarginY() const { return _dtf_margin_y; }
    int getDTFPointIndex() const { return _dtf_point_index; }
    void setDTFPointIndex(int index) { _dtf_point_index = index; }
    double getDTFPosition() const { return _dtf_position; }
    void setDTFPosition(double position) { _dtf_position = position; }
    double getDTFReferenceOffset() const { return _dtf_ref_offset; }
    void setDTFReferenceOffset(double offset) { _dtf_ref_offset = offset; }

    quint16 getIndex() const { return _index; }
    void setIndex(quint16 index) { _index = index; }
    quint16 getDeltaNumber() const { return _delta_number; }
    void setDeltaNumber(quint16 number) { _delta_number = number; }
    quint16 getSeriesIndex() const { return _series_index; }
    void setSeriesIndex(quint16 index) { _series_index = index; }
    MarkType getType() const { return _type; }
    // Also decides whether the mark can be moved by hand.
    void setType(MarkType type)
    {
        _type = type;
        _movable = !autoPositionedMarkTypes().contains(type);
    }
    quint16 getModType() const { return _mod_type; }
    void setModType(quint16 mod_type) { _mod_type = mod_type; }
    bool isReferenceOrDelta() const { return _mod_type < 2; }
    bool hasNoModifier() const { return _mod_type == NONE; }

    bool isSelected() const { return _selected; }
    void setSelected(bool selected) { _selected = selected; }
    bool isMovable() const { return _movable; }
    bool isChained() const { return _chained; }
    void setChained(bool chained) { _chained = chained; }

    QColor getCurrentOutlineColor() const { return _current_outline; }
    void setCurrentOutlineColor(const QColor& color) { _current_outline = color; }
    bool isCustomOutlineColorsUsed() const { return _use_custom_outline; }
    void setCustomOutlineColorsUsed(bool used) { _use_custom_outline = used; }
    QColor getCustomDefaultOutlineColor() const { return _custom_default_outline; }
    void setCustomDefaultOutlineColor(const QColor& color) { _custom_default_outline = color; }
    QColor getCustomSelectedOutlineColor() const { return _custom_selected_outline; }
    void setCustomSelectedOutlineColor(const QColor& color) { _custom_selected_outline = color; }
    QColor getDefaultOutlineColor() const { return _default_outline; }
    void setDefaultOutlineColor(const QColor& color) { _default_outline = color; }
    QColor getSelectedOutlineColor() const { return _selected_outline; }
    void setSelectedOutlineColor(const QColor& color) { _selected_outline = color; }

    Mark* getReferenceMark() const { return _reference_mark; }
    void setReferenceMark(Mark* mark) { _reference_mark = mark; }

private:
    Mark* _target_mark = nullptr;
    QPointF _value_pos;
    int _selected_z_value = 42;
    int _z_value = 40;
    double _freq_margin_x = 0.005;
    double _freq_margin_y = 0.005;
    int _freq_point_index = -1;
    ZCore::TFrequency _frequency{0.0};
    double _freq_ref_offset = 0.0;
    quint8 _freq_precision = 255;
    double _dtf_margin_x = 0.005;
    double _dtf_margin_y = 0.005;
    int _dtf_point_index = -1;
    double _dtf_position = 0.0;
    double _dtf_ref_offset = 0.0;
    quint16 _index = NONE;
    quint16 _delta_number = NONE;
    quint16 _series_index = NONE;
    MarkType _type = MarkType::TRACE;
    quint16 _mod_type = NONE;
    bool _selected = false;
    bool _movable = true;
    bool _chained = false;
    QColor _current_outline{145, 145, 145};
    bool _use_custom_outline = false;
    QColor _custom_default_outline;
    QColor _custom_selected_outline;
    Mark* _reference_mark = nullptr;
    QColor _default_outline{145, 145, 145};
    QColor _selected_outline{255, 0, 0};
};

} // namespace Abstract
} // namespace ZChart
