/*
 * Keeps the full wording of the status-bar labels in _texts and copies to the labels only as much
 * as the current width holds. Language, range and device signals lead to an update method, which
 * formats a value and hands it to setLabelText. A real change goes on to changedLength, which
 * shows the full line, asks the layout for new room and queues one more fitting pass. Label texts
 * are written in fitToWidth alone, which resizeEvent calls too.
 */
#include "AScanParamsIndicator.h"

#include "core/common/ZAssert.h"
#include "core/common/ZMath.h"
#include "core/common/modules/UI.h"
#include "core/managers/MDevice.h"
#include "core/managers/MLocalization.h"
#include "core/managers/lm/TranslateRegistry.h"
#include "core/services/abstract/ARangeSliced.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>

namespace Ui::Components {

namespace {

const QChar ELLIPSIS(0x2026);

} // namespace

// Only the separator gets its text here; captions and values wait for the slots. The bandwidth and
// delay getters are pure virtual, so nothing called from this constructor may reach them.
AScanParamsIndicator::AScanParamsIndicator(ZData::Abstract::ARangeSliced* scan_range, QWidget* parent)
    : QWidget(parent)
    , _scan_range(scan_range)
    , _font(QFontDatabase::systemFont(QFontDatabase::GeneralFont))
{
    _font.setStyleHint(QFont::Serif, QFont::PreferDefault);
    _font.setPointSize(14);
    buildWidgets();
    connect(ZCore::MLocalization::instance(), &ZCore::MLocalization::signalLoadedLang, this,
            &AScanParamsIndicator::slotLangLoaded);
    connect(ZData::MDevice::instance(), &ZData::MDevice::signalGotDeviceParam, this,
            &AScanParamsIndicator::slotGotDeviceParams);
    if (_scan_range)
        connect(_scan_range, &ZData::Abstract::ARangeSliced::signalUpdated, this,
                &AScanParamsIndicator::slotRangeUpdated);
}

// The layout has made this widget the labels' parent; deleting them here also takes them off its
// child list, so QWidget does not delete them again.
AScanParamsIndicator::~AScanParamsIndicator()
{
    for (QLabel* label : _labels)
        delete label;
}

// Needs the row layout to be installed already, since layout() is null before that.
QLabel* AScanParamsIndicator::createLabel(const QColor& color)
{
    auto* label = new QLabel();
    label->setFont(_font);
    ZCore::UtilityModules::UI::setTextColorStyle(label, color);
    layout()->addWidget(label);
    return label;
}

void AScanParamsIndicator::buildWidgets()
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // ELabel values index _labels and _texts and also give the order on screen, so a new label
    // must take its place in the enum.
    for (int i = START_CAPTION; i <= SEPARATOR; ++i)
        _labels[i] = createLabel(Qt::white);
    _labels[EL_DELAY_MARK] = createLabel(Qt::red);
    // The room an elided line leaves stays at its end, not between labels;
    // free room in the status bar goes to the process bar, not to this line.
    row->addStretch(1);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    // Must follow the creation of every label, because setLabelText ends in fitToWidth, which
    // touches them all.
    setLabelText(SEPARATOR, QStringLiteral(" | "));
}

QString AScanParamsIndicator::text() const
{
    QString out;
    for (const QLabel* label : _labels) {
        if (!label->isHidden())
            out += label->text();
    }
    return out;
}

QSize AScanParamsIndicator::sizeHint() const
{
    // Measured from the full texts, not from what the labels show, so that a shortened line still
    // asks for the room it needs. The separator is left to markWidth, which counts it only while
    // shown.
    int width = markWidth();
    for (int i = START_CAPTION; i < SEPARATOR; ++i)
        width += textWidth(_texts[i]);
    return QSize(width, QWidget::sizeHint().height());
}

QSize AScanParamsIndicator::minimumSizeHint() const
{
    return QSize(markWidth() + textWidth(QString(ELLIPSIS)), QWidget::minimumSizeHint().height());
}

void AScanParamsIndicator::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Fits directly instead of through changedLength, whose updateGeometry would ask for another
    // layout on each resize.
    fitToWidth(width());
}

void AScanParamsIndicator::slotLangLoaded()
{
    // The row has no spacing, so the captions after the first bring their own leading space. The
    // values are formatted again because the hertz unit is a translated text too.
    const QString space = QStringLiteral(" ");
    setLabelText(START_CAPTION, qtTrId("ql_pscan_params_indicator_start"));
    setLabelText(STOP_CAPTION, space + qtTrId("ql_pscan_params_indicator_stop"));
    setLabelText(POINTS_CAPTION, space + qtTrId("ql_pscan_params_indicator_points"));
    setLabelText(BW_CAPTION, space + qtTrId("ql_pscan_params_indicator_bw"));
    setLabelText(EL_DELAY_MARK, qtTrId("ql_pscan_params_indicator_ed"));
    updateRange();
    updateBandwidth();
}

void AScanParamsIndicator::slotRangeUpdated()
{
    updateRange();
}

void AScanParamsIndicator::slotChangedBandwidthIdx()
{
    updateBandwidth();
}

void AScanParamsIndicator::slotGotDeviceParams(ZData::EDeviceOptions option)
{
    if (option == ZData::EDeviceOptions::BANDWIDTH)
        updateBandwidth();
}

void AScanParamsIndicator::slotChangedElDelayValue()
{
    updateElDelay();
}

void AScanParamsIndicator::updateRange()
{
    if (!Z_ASSERT_PTR(_scan_range))
        return;
    setFrequencyText(START_VALUE, _scan_range->getStart().hz());
    setFrequencyText(STOP_VALUE, _scan_range->getStop().hz());
    setLabelText(POINTS_VALUE, QString::number(_scan_range->getPoints()));
}

void AScanParamsIndicator::updateBandwidth()
{
    const QVector<float> list = bandwidths();
    const int index = bandwidthIdx();
    // An index the device's list does not have shows nothing new.
    if (index < 0 || index >= list.size())
        return;
    setFrequencyText(BW_VALUE, double(list.at(index)));
}

void AScanParamsIndicator::updateElDelay()
{
    const bool shown = isElDelayShown();
    _labels[SEPARATOR]->setVisible(shown);
    _labels[EL_DELAY_MARK]->setVisible(shown);
    // Showing or hiding the mark changes markWidth and so the room left for the white labels,
    // though no text has changed.
    changedLength();
}

QString AScanParamsIndicator::frequencyText(double hz)
{
    using namespace ZCore::UtilityModules;
    double mantissa = 0.0;
    const QString prefix = ZMath::unitPrefix(hz, mantissa);
    // Cutting instead of rounding keeps a value from reading higher than it is: a mantissa of
    // 2.999 prints as 2.99, not 3. The 'g' format then drops trailing zeros, and six digits are
    // enough for 999.99.
    const double cut = ZMath::roundDown(mantissa, 2);
    return QString::number(cut, 'g', 6) + QLatin1Char(' ') + prefix
           + ZCore::LM::TranslateRegistry::instance()->text(ZCore::LM::TranslateRegistry::UNITS_HERTZ);
}

void AScanParamsIndicator::setFrequencyText(ELabel which, double hz)
{
    setLabelText(which, frequencyText(hz));
}

void AScanParamsIndicator::setLabelText(ELabel which, const QString& text)
{
    // Compares with the full text, since the label itself may hold a shortened one. An unchanged
    // value costs no new layout.
    if (_texts[which] == text)
        return;
    _texts[which] = text;
    changedLength();
}

void AScanParamsIndicator::changedLength()
{
    // The line in full until the status bar has laid it out anew; a line
    // that does not fit its new width then elides.
    fitToWidth(QWIDGETSIZE_MAX);
    updateGeometry();
    // Several texts changed in one go, as on a language load, share one queued pass. It is needed
    // even beside resizeEvent: if the layout keeps the old width, no resize comes and the full
    // line would stay unelided.
    if (_fit_queued)
        return;
    _fit_queued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            _fit_queued = false;
            fitToWidth(width());
        },
        Qt::QueuedConnection);
}

void AScanParamsIndicator::fitToWidth(int line_width)
{
    // For example, a line width of 120 with a mark of 20 gives a room of 100. Labels of 40, 30 and
    // 60 need 130, so with an ellipsis of 10 there is 90 to spend; the first two leave 20, the
    // third is cut to fit that, and the later ones become empty.
    const int room = line_width - markWidth();
    int full = 0;
    for (int i = START_CAPTION; i < SEPARATOR; ++i)
        full += textWidth(_texts[i]);
    // Where the line is cut the ellipsis shows it, so that no number cut
    // short reads as whole.
    int left = full <= room ? full : room - textWidth(QString(ELLIPSIS));
    bool cut = false;
    for (int i = START_CAPTION; i < SEPARATOR; ++i) {
        QString shown = cut ? QString() : _texts[i];
        const int needs = textWidth(shown);
        if (!cut && needs > left) {
            int n = shown.size();
            while (n > 0 && textWidth(shown.left(n)) > left)
                --n;
            // Trailing spaces go so that the ellipsis follows a visible character; one character
            // is kept even if it is a space.
            while (n > 1 && shown.at(n - 1).isSpace())
                --n;
            shown = shown.left(n) + ELLIPSIS;
            cut = true;
        } else {
            left -= needs;
        }
        _labels[i]->setText(shown);
    }
    _labels[SEPARATOR]->setText(_texts[SEPARATOR]);
    _labels[EL_DELAY_MARK]->setText(_texts[EL_DELAY_MARK]);
    QString line;
    if (cut) {
        for (int i = START_CAPTION; i < LABELS_COUNT; ++i) {
            if (!_labels[i]->isHidden())
                line += _texts[i];
        }
    }
    // An uncut line passes an empty string, which clears the tooltip of an earlier cut.
    setToolTip(line);
}

int AScanParamsIndicator::textWidth(const QString& text) const
{
    // As a label measures its plain text.
    return _labels[START_CAPTION]->fontMetrics().boundingRect(QRect(0, 0, 2000, 2000), Qt::AlignLeft, text).width();
}

int AScanParamsIndicator::markWidth() const
{
    int width = 0;
    for (int i : {SEPARATOR, EL_DELAY_MARK}) {
        // isHidden asks about the label's own state; isVisible would also be false while the
        // window is not shown.
        if (!_labels[i]->isHidden())
            width += textWidth(_texts[i]);
    }
    return width;
}

} // namespace Ui::Components
