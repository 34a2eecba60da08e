#include "WBQCalibIndicator.h"

#include "core/common/ZAssert.h"
#include "core/common/modules/UI.h"
#include "core/managers/MDevice.h"
#include "core/managers/MLocalization.h"
#include "core/services/WBQ/SWBQCalibration.h"
#include "core/services/WBQ/cal/WBQCalibData.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMainWindow>
#include <QStatusBar>
#include <QTextEdit>

namespace Ui::Components::WBQ {

using ZData::WBQ::EWBQCalibrationType;

namespace {

// The model that ships without a calibration of its own.
constexpr quint16 DEVICE_TYPE_VNA_FQ = 23;
constexpr int WIDTH_IN_LETTERS = 18;

} // namespace

WBQCalibIndicator::WBQCalibIndicator(ZData::WBQ::SWBQCalibration* calibration, ZData::WBQ::SWBQDataScan* data_scan,
                                     QMainWindow* main_window)
    : _wbq_calib(calibration)
    , _wbq_ds(data_scan)
    , _parent(main_window)
    , _font(QFontDatabase::systemFont(QFontDatabase::FixedFont))
{
    _font.setStyleHint(QFont::TypeWriter, QFont::PreferDefault);
    _font.setPointSize(15);
    _font.setWeight(75);
    _font.setLetterSpacing(QFont::AbsoluteSpacing, 1.0);
    if (_parent)
        _status_bar = _parent->statusBar();
    Z_ASSERT_PTR(_wbq_calib);
    Z_ASSERT_PTR(_wbq_ds);
    Z_ASSERT_PTR(_parent);
    Z_ASSERT_PTR(_status_bar);
    buildWidgets();
    connect(ZCore::MLocalization::instance(), &ZCore::MLocalization::signalLoadedLang, this,
            &WBQCalibIndicator::slotLangLoaded);
    if (_wbq_calib) {
        connect(_wbq_calib, &ZData::WBQ::SWBQCalibration::signalUpdatedRangeMatches, this,
                &WBQCalibIndicator::updateCalibText);
    }
}

WBQCalibIndicator::~WBQCalibIndicator()
{
    delete _text_field;
}

void WBQCalibIndicator::buildWidgets()
{
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    _text_field = new QTextEdit();
    _text_field->setReadOnly(true);
    _text_field->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _text_field->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _text_field->setFrameShape(QFrame::NoFrame);
    _text_field->setLineWrapMode(QTextEdit::NoWrap);
    _text_field->document()->setMaximumBlockCount(1);
    _text_field->setContentsMargins(5, 0, 5, 0);
    _text_field->document()->setDocumentMargin(0);
    _text_field->setTextInteractionFlags(Qt::NoTextInteraction);
    _text_field->setTabChangesFocus(true);
    _text_field->setFocusPolicy(Qt::NoFocus);
    _text_field->viewport()->setCursor(Qt::ArrowCursor);
    _text_field->setFont(_font);
    // Blends into the status bar.
    if (_status_bar)
        ZCore::UtilityModules::UI::copyPaletteBrush(_status_bar, QPalette::Window, _text_field, QPalette::Base);
    layout->addWidget(_text_field);

    const QFontMetrics metrics(_font);
    setFixedWidth(metrics.horizontalAdvance(QString(WIDTH_IN_LETTERS, QLatin1Char('w'))));
    setFixedHeight(metrics.lineSpacing());
    updateCalibText();
}

void WBQCalibIndicator::slotLangLoaded()
{
    updateCalibText();
}

QColor WBQCalibIndicator::colorForMatchState(int match_state) const
{
    switch (match_state) {
    case 0:
    case 1:
        return _neutral_color;
    case 2:
        return _inside_color;
    case 3:
        return _outside_color;
    default:
        return QColor(Qt::yellow);
    }
}

void WBQCalibIndicator::insertText(const QString& text, const QColor& color)
{
    _text_field->setTextColor(color);
    _text_field->insertPlainText(text);
}

void WBQCalibIndicator::updateCalibText()
{
    if (!_text_field)
        return;
    _text_field->clear();
    const ZData::WBQ::CAL::WBQCalibData* data = _wbq_calib ? _wbq_calib->getCalibData() : nullptr;
    // Without a loaded WBQ preset there is no calibration to show.
    if (!data)
        return;
    const auto type = quint8(data->getCalibrationType());
    const auto match_of = [data](EWBQCalibrationType range_type) {
        const ZData::WBQ::CAL::WBQCalibRange* range = data->getRangeForCalibType(range_type);
        return range ? int(range->getMatchState()) : 0;
    };

    if (type == quint8(EWBQCalibrationType::FACTORY)) {
        const bool no_calibration = ZData::MDevice::instance()->deviceInfo().type == DEVICE_TYPE_VNA_FQ;
        insertText(qtTrId(no_calibration ? "ql_calib_no_data" : "ql_calib_factory"), _neutral_color);
        return;
    }
    const bool through_only = type == quint8(EWBQCalibrationType::THROUGH);
    if (!through_only) {
        const QColor reflection = colorForMatchState(match_of(EWBQCalibrationType::BASIC));
        if (data->hasCalibrationType(EWBQCalibrationType::SHORT))
            insertText(QStringLiteral("S"), reflection);
        if (data->hasCalibrationType(EWBQCalibrationType::OPEN))
            insertText(QStringLiteral("O"), reflection);
        if (data->hasCalibrationType(EWBQCalibrationType::LOAD))
            insertText(QStringLiteral("L"), reflection);
    }
    const QColor through = colorForMatchState(match_of(EWBQCalibrationType::THROUGH));
    if (!data->hasCalibrationType(EWBQCalibrationType::THROUGH))
        return;
    if (!through_only)
        insertText(QStringLiteral("+"), _neutral_color);
    insertText(QStringLiteral("T"), through);
}

} // namespace Ui::Components::WBQ
