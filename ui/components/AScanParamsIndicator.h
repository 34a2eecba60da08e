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
// Where the status bar is short of room the line gives way before the
// process state beside it: the white labels elide from the right with a
// visible ellipsis, the red mark stays, and the tooltip holds the line.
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

    // The whole line; the narrowest keeps the ellipsis and the delay mark.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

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

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildWidgets();
    QLabel* createLabel(const QColor& color);
    void updateRange();
    void setFrequencyText(ELabel which, double hz);
    void setLabelText(ELabel which, const QString& text);
    // Shows the full texts where they fit the width, else elides them.
    void fitToWidth(int line_width);
    void changedLength();
    int textWidth(const QString& text) const;
    // The separator and the mark while shown.
    int markWidth() const;

    ZData::Abstract::ARangeSliced* const _scan_range;
    QFont _font;
    QLabel* _labels[LABELS_COUNT] = {};
    // What each label says in full; it shows less where the line is elided.
    QString _texts[LABELS_COUNT];
    bool _fit_queued = false;
};

} // namespace Ui::Components
