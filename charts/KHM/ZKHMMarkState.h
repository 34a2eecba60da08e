/*
 * Holds the data of a single mark behind plain getters and setters. The setters do not check,
 * signal or repaint, so callers such as ZKHMMark must update the label, colour or position
 * themselves afterwards. Setting the type is the one change with a side effect, as it also sets
 * the movable flag. The marks store writes colours here directly.
 */
#pragma once

#include "charts/KHM/EKHMMarkType.h"
#include "core/common/TFrequency.h"

#include <QColor>
#include <QPair>
#include <QPointF>
#include <QVector>

namespace ZChart {
namespace KHM {

class ZKHMMark;

// Everything one KHM mark knows about itself: its point on the frequency
// axis, its place in the store, its type and modifier, and its colours.
class ZKHMMarkState {
public:
    // Serves two fields: no modifier in _mod_type and no series in _series_index.
    static constexpr quint16 NONE = 0xFFFF;
    static constexpr quint16 MOD_REFERENCE = 0;
    static constexpr quint16 MOD_DELTA = 1;

    explicit ZKHMMarkState(ZKHMMark* target_mark);

    // Types placed by the marks table after every scan; never moved by hand.
    static const QVector<EKHMMarkType>& getAutoPositionTypes();

    ZKHMMark* getMark() const { return _target_mark; }

    // In chart values, not scene coordinates; ZKHMMark does the mapping.
    QPointF getPos() const { return _pos; }
    void setPos(const QPointF& pos) { _pos = pos; }
    int getZValue() const { return _z_value; }
    int getSelectedZValue() const { return _selected_z_value; }
    QPair<double, double> getFreqMargins() const { return {_freq_margin_x, _freq_margin_y}; }
    int getPointIndex() const { return _point_index; }
    void setPointIndex(int index) { _point_index = index; }
    ZCore::TFrequency getFreq() const { return _freq; }
    void setFreq(ZCore::TFrequency freq) { _freq = freq; }
    double getReferenceOffset() const { return _reference_offset; }
    void setReferenceOffset(double offset_mhz) { _reference_offset = offset_mhz; }
    quint8 getFreqDecimalPrecision() const { return _freq_precision; }
    void setFreqDecimalPrecision(quint8 precision) { _freq_precision = precision; }
    qint16 getIndex() const { return _index; }
    void setIndex(qint16 index) { _index = index; }
    qint16 getDeltaNumber() const { return _delta_number; }
    void setDeltaNumber(qint16 number) { _delta_number = number; }
    quint16 getSeriesIndex() const { return _series_index; }
    void setSeriesIndex(quint16 index) { _series_index = index; }
    EKHMMarkType getType() const { return _type; }
    // Also decides whether the mark can be moved by hand.
    void setType(EKHMMarkType type);
    quint16 getModType() const { return _mod_type; }
    void setModType(quint16 mod_type) { _mod_type = mod_type; }
    // True for 0 (reference) and 1 (delta); NONE is 65535 and so falls outside.
    bool isReferenceOrDelta() const { return _mod_type < 2; }
    bool isModTypeNone() const { return _mod_type == NONE; }
    bool isSelected() const { return _selected; }
    void setSelected(bool selected) { _selected = selected; }
    bool isMovable() const { return _movable; }

    QColor getOutlineColor() const { return _outline_color; }
    void setOutlineColor(const QColor& color) { _outline_color = color; }
    bool usesCustomOutlineColors() const { return _use_custom_outline; }
    void setUseCustomOutlineColors(bool used) { _use_custom_outline = used; }
    QColor getCustomDefaultOutlineColor() const { return _custom_default_outline; }
    void setCustomDefaultOutlineColor(const QColor& color) { _custom_default_outline = color; }
    QColor getCustomSelectedOutlineColor() const { return _custom_selected_outline; }
    void setCustomSelectedOutlineColor(const QColor& color) { _custom_selected_outline = color; }
    ZKHMMark* getReferenceMark() const { return _reference_mark; }
    void setReferenceMark(ZKHMMark* mark) { _reference_mark = mark; }

    // The palette's or the profile's colours; custom colours take over.
    QColor getDefaultOutlineColor() const { return _default_outline; }
    void setDefaultOutlineColor(const QColor& color) { _default_outline = color; }
    QColor getSelectedOutlineColor() const { return _selected_outline; }
    void setSelectedOutlineColor(const QColor& color) { _selected_outline = color; }

private:
    // Not owned: the mark owns this state, so the pointer stays valid for the state's whole life.
    ZKHMMark* _target_mark = nullptr;
    QPointF _pos;
    // Higher than _z_value, so that a selected mark is drawn over the others.
    int _selected_z_value = 42;
    int _z_value = 40;
    double _freq_margin_x = 0.005;
    double _freq_margin_y = 0.005;
    // -1 stands for no point chosen yet.
    int _point_index = -1;
    ZCore::TFrequency _freq{0.0};
    double _reference_offset = 0.0;
    quint8 _freq_precision = 255;
    qint16 _index = -1;
    qint16 _delta_number = -1;
    // Stays NONE only briefly, as the mark's constructor selects series 0.
    quint16 _series_index = NONE;
    EKHMMarkType _type = EKHMMarkType::TRACE;
    quint16 _mod_type = NONE;
    bool _selected = false;
    // Must agree with _type; the starting pair, a trace mark that is movable, does. Change it
    // through setType only.
    bool _movable = true;
    // The colour painted now, chosen from the default, selected and custom colours kept below.
    QColor _outline_color{145, 145, 145, 255};
    bool _use_custom_outline = false;
    // Invalid until set, as is the selected one, so turn custom colours on together with real
    // values.
    QColor _custom_default_outline;
    QColor _custom_selected_outline;
    // Another mark, neither owned nor cleared by this class.
    ZKHMMark* _reference_mark = nullptr;
    QColor _default_outline{145, 145, 145, 255};
    QColor _selected_outline{255, 0, 0, 255};
};

} // namespace KHM
} // namespace ZChart
