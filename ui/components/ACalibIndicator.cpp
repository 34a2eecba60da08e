/*
 * Shows one line of coloured letters in a flat, read-only text edit. The constructor fixes the
 * font and builds the field, but the text comes from the subclass, whose updateCalibText also runs
 * again on each language load. insertText and clearText keep the minimum width in step with the
 * text, and sizeHint hands that minimum to the surrounding layout.
 */
#include "ACalibIndicator.h"

#include "core/common/ZAssert.h"
#include "core/common/modules/UI.h"
#include "core/managers/MLocalization.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMainWindow>
#include <QStatusBar>
#include <QTextDocument>
#include <QTextEdit>
#include <QtMath>

namespace Ui::Components {

namespace {

constexpr int WIDTH_IN_LETTERS = 18;

} // namespace

// Does not call updateCalibText, which is still pure virtual here; the subclass makes the first
// call.
ACalibIndicator::ACalibIndicator(QMainWindow* main_window)
    : _parent(main_window)
    , _font(QFontDatabase::systemFont(QFontDatabase::FixedFont))
{
    _font.setStyleHint(QFont::TypeWriter, QFont::PreferDefault);
    _font.setPointSize(15);
    _font.setWeight(75);
    _font.setLetterSpacing(QFont::AbsoluteSpacing, 1.0);
    if (_parent)
        _status_bar = _parent->statusBar();
    Z_ASSERT_PTR(_parent);
    Z_ASSERT_PTR(_status_bar);
    buildWidgets();
    connect(ZCore::MLocalization::instance(), &ZCore::MLocalization::signalLoadedLang, this,
            &ACalibIndicator::slotLangLoaded);
}

ACalibIndicator::~ACalibIndicator()
{
    // Deleting a child detaches it from its parent, so the QWidget destructor does not delete the
    // field twice.
    delete _text_field;
}

void ACalibIndicator::buildWidgets()
{
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    _text_field = new QTextEdit();
    _text_field->setReadOnly(true);
    _text_field->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _text_field->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _text_field->setFrameShape(QFrame::NoFrame);
    _text_field->setLineWrapMode(QTextEdit::NoWrap);
    // Keeps one paragraph: a line break in inserted text would push the earlier letters out.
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
    // Measured with the letter spacing already set on _font: at 12 px per letter plus 1 px
    // spacing, 18 letters give 234.
    _full_width = metrics.horizontalAdvance(QString(WIDTH_IN_LETTERS, QLatin1Char('w')));
    // On a narrow screen the indicator gives up its empty end, never its
    // text, before the process state at the status bar's other end is cut.
    setMaximumWidth(_full_width);
    setFixedHeight(metrics.lineSpacing());
}

void ACalibIndicator::slotLangLoaded()
{
    updateCalibText();
}

QColor ACalibIndicator::colorForMatchState(int match_state) const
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

QSize ACalibIndicator::sizeHint() const
{
    // The letters alone: the empty end widens only in room the sweep
    // settings beside it leave free.
    return QSize(qMax(minimumWidth(), 1), maximumHeight());
}

// Appends, so several calls build a row of differently coloured letters; the colour applies only
// to text inserted after it is set.
void ACalibIndicator::insertText(const QString& text, const QColor& color)
{
    _text_field->setTextColor(color);
    _text_field->insertPlainText(text);
    const QMargins margins = _text_field->contentsMargins();
    // Measures the whole document, not just the new piece: an ideal width of 40.2 rounds up to 41,
    // and the two side margins of 5 make 51.
    const int text_width = qCeil(_text_field->document()->idealWidth()) + margins.left() + margins.right();
    setMinimumWidth(qMin(_full_width, text_width));
}

bool ACalibIndicator::clearText()
{
    if (!_text_field)
        return false;
    _text_field->clear();
    // Without this the emptied field would still claim the width of its old text.
    setMinimumWidth(0);
    return true;
}

} // namespace Ui::Components
