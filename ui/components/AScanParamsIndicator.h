#pragma once

#include "core/common/EDeviceOptions.h"

#include <QFont>
#include <QVector>
#include <QWidget>

class QLabel;

namespace ZData::Abstract {
class ARangeSliced;
}

namespace Ui::Components {

// One status-bar line of a network analyzer's sweep settings: start, stop,
// points and bandwidth, and a red "ED" while an electrical delay is
// applied. The range comes from the range slicer; a family supplies the
// bandwidth list, the bandwidth index and the delay state, and calls
// updateBandwidth and updateElDelay when its services report a change.
class AScanParamsIndicator : public QWidget {
    Q_OBJECT
public:
    enum ELabel : int {
        START_CAPTION,
        START_VALUE,
        STOP_CAPTION,
        STOP_VALUE,
        POINTS_CAPTION,
        POINTS_VALUE,
        BW_CAPTION,
        BW_VALUE,
        SEPARATOR,
        EL_DELAY_MARK,
        LABELS_COUNT,
    };

    ~AScanParamsIndicator() override;

    const QLabel* label(ELabel which) const { return _labels[which]; }
    // The labels' texts in a row, as the status bar shows them.
    QString text() const;

    // "<mantissa cut to two decimals> <prefix>Hz", as "8.8 GHz".
    static QString frequencyText(double hz);

protected:
    AScanParamsIndicator(ZData::Abstract::ARangeSliced* scan_range, QWidget* parent);

    // The device's bandwidths in hertz, empty before it reported them.
    virtual QVector<float> bandwidths() const = 0;
    virtual int bandwidthIdx() const = 0;
    // The delay step is on and its value is not zero.
    virtual bool isElDelayShown() const = 0;

    void updateBandwidth();
    void updateElDelay();

protected slots:
    void slotLangLoaded();
    void slotRangeUpdated();
    void slotChangedBandwidthIdx();
    void slotGotDeviceParams(ZData::EDeviceOptions option);
    void slotChangedElDelayValue();

private:
    void buildWidgets();
    QLabel* createLabel(const QColor& color);
    void updateRange();
    void setFrequencyText(QLabel* target_label_value, double hz);

    ZData::Abstract::ARangeSliced* const _scan_range;
    QFont _font;
    QLabel* _labels[LABELS_COUNT] = {};
};

} // namespace Ui::Components
