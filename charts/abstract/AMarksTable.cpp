#include "AMarksTable.h"

#include "core/managers/stm/ZSettings.h"

#include <QDebug>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace ZChart {
namespace Abstract {

namespace {

const char* const kFontSizeNote = "Point size of font used in marks table";
constexpr int kScrollBarWidth = 4;
// Between the panel and the plot's edges.
constexpr int kPlotInset = 2;

// The plot areas' colours of the light and the dark theme, mostly opaque:
// the read-outs stay readable over the traces and the grid, which still
// show through.
QColor panelColor(int theme_index)
{
    return theme_index == 0 ? QColor(255, 255, 255, 200) : QColor(32, 32, 32, 200);
}

// Each line that is wider than the room loses its padding first; what still
// does not fit ends in a visible mark, so no value reads as a shorter one.
QString fittedLines(const QString& text, const QFontMetrics& metrics, int room)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        if (metrics.horizontalAdvance(line) <= room)
            continue;
        line = line.simplified();
        if (metrics.horizontalAdvance(line) > room)
            line = metrics.elidedText(line, Qt::ElideRight, qMax(0, room));
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace

AMarksTable::AMarksTable(const QString& qualified_name)
    : QWidget(nullptr)
    , _qualified_name(qualified_name)
{
    hide();
    _font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    _font.setStyleHint(QFont::TypeWriter, QFont::PreferDefault);
    _font.setPointSize(_font_size);
}

AMarksTable::~AMarksTable()
{
    delete _label;
}

void AMarksTable::buildLayout(const QMargins& content_margins)
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setStyleSheet(QStringLiteral("QScrollBar:vertical { width: 4px }"));
    // The panel takes the size the fit gives it, also below what a scroll
    // area asks (a large font on a low plot), so its scene item keeps to it.
    scroll->setMinimumSize(1, 1);
    grid->addWidget(scroll, 0, 0);
    auto* content = new QWidget(scroll);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(content_margins);
    _content_margins = content_margins;
    _label = new QLabel(content);
    _label->setStyleSheet(QStringLiteral("background-color: transparent"));
    _label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    column->addWidget(_label);
    scroll->setWidget(content);
    applyTheme(_theme_index);
    applyFontSize();
    setStyleSheet(QStringLiteral("border: none; background-color: rgba(0, 0, 0, 0);"));
}

QRect AMarksTable::placeInPlot(const QRectF& plot, const QSize& text, int line_height)
{
    const int plot_width = qMax(0, int(plot.width()) - 2 * kPlotInset);
    const int plot_height = qMax(0, int(plot.height()) - 2 * kPlotInset);
    const int width = qMin(text.width(), plot_width);
    const int height_limit = qMin(qMax(plot_height / 2, line_height), plot_height);
    const int height = qMax(0, qMin(text.height(), height_limit));
    const int right = int(plot.right()) - kPlotInset;
    return QRect(right - width, int(plot.top()) + kPlotInset, width, height);
}

int AMarksTable::textWidth(int points)
{
    ++_fit_layouts;
    QFont font = _font;
    font.setPointSize(points);
    const QFontMetrics metrics(font);
    int widest = 0;
    for (const QString& line : _readouts.split(QLatin1Char('\n')))
        widest = qMax(widest, metrics.horizontalAdvance(line));
    return widest;
}

int AMarksTable::fittingPointSize(int room)
{
    int points = qMax(int(_font_size), MIN_FIT_FONT_SIZE);
    const int width = textWidth(points);
    // A table with nothing to show is as narrow at any size; dividing by its
    // zero width in a plot of no room (a narrow view at scale 2) would crash.
    if (width <= room || width == 0 || points == MIN_FIT_FONT_SIZE)
        return points;
    // Fixed-pitch text widens with its size: one layout gives the size that
    // fits, give or take the rounding of the glyphs, which a few more check.
    points = qBound(MIN_FIT_FONT_SIZE, int(qint64(points) * qMax(room, 0) / width), points - 1);
    while (textWidth(points) > room && points > MIN_FIT_FONT_SIZE && _fit_layouts < MAX_FIT_LAYOUTS)
        --points;
    return points;
}

void AMarksTable::fitToPlot(const QRectF& plot)
{
    if (!_label)
        return;
    const QMargins& m = _content_margins;
    const int room = int(plot.width()) - 2 * kPlotInset - (m.left() + m.right() + kScrollBarWidth + 2);
    // A read-out wider than a narrow plot takes a smaller font before its
    // values are cut; the profile keeps the size asked.
    _fit_layouts = 0;
    QFont font = _font;
    font.setPointSize(fittingPointSize(room));
    if (_label->font() != font)
        _label->setFont(font);
    const QString shown = fittedLines(_readouts, QFontMetrics(font), room);
    if (_label->text() != shown)
        _label->setText(shown);
    _label->adjustSize();
    const QSize text(_label->sizeHint().width() + m.left() + m.right() + kScrollBarWidth + 2,
                     _label->sizeHint().height() + m.top() + m.bottom());
    const int line = QFontMetrics(font).lineSpacing();
    const int line_height = line + m.top() + m.bottom();
    QRect place = placeInPlot(plot, text, line_height);
    // A panel lower than its text ends where the first line it cannot hold
    // begins, and scrolls by lines: no line shows cut through its glyphs.
    if (place.height() < text.height()) {
        const int lines = line > 0 ? qMax(0, (place.height() - m.top()) / line) : 0;
        place.setHeight(lines > 0 ? m.top() + lines * line : 0);
    }
    if (auto* scroll = findChild<QScrollArea*>())
        scroll->verticalScrollBar()->setSingleStep(qMax(1, line));
    setFixedSize(place.size());
    move(place.topLeft());
}

void AMarksTable::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), panelColor(_theme_index));
}

void AMarksTable::applyFontSize()
{
    _font.setPointSize(_font_size);
    if (_label)
        _label->setFont(_font);
}

void AMarksTable::applyTheme(int theme_index)
{
    _theme_index = theme_index;
    if (!_label)
        return;
    QPalette palette = _label->palette();
    palette.setColor(QPalette::WindowText, theme_index == 0 ? Qt::black : Qt::white);
    _label->setPalette(palette);
    update();
}

void AMarksTable::generateDefaultSettings(ZCore::ZSettings& settings)
{
    qInfo().noquote() << tag() << ">> " + _qualified_name + "::generateDefaultSettings..";
    settings.setValue(QStringLiteral("marks_table_font_size_NOTE"), kFontSizeNote);
    settings.setValue(QStringLiteral("marks_table_font_size"), DEFAULT_FONT_SIZE);
}

void AMarksTable::saveSettings(ZCore::ZSettings& settings)
{
    qInfo().noquote() << tag() << ">> " + _qualified_name + "::saveSettings..";
    settings.setValue(QStringLiteral("marks_table_font_size_NOTE"), kFontSizeNote);
    settings.setValue(QStringLiteral("marks_table_font_size"), _font_size);
}

void AMarksTable::restoreSettings(ZCore::ZSettings& settings)
{
    qInfo().noquote() << tag() << ">> " + _qualified_name + "::restoreSettings..";
    const quint16 stored = settings.value<quint16>(QStringLiteral("marks_table_font_size"), DEFAULT_FONT_SIZE);
    _font_size = qBound(MIN_FONT_SIZE, stored, MAX_FONT_SIZE);
    if (_font_size != stored)
        qWarning().noquote() << tag()
                             << QStringLiteral(">> marks_table_font_size %1 in the profile is outside %2 .. %3, %4 taken")
                                    .arg(stored)
                                    .arg(MIN_FONT_SIZE)
                                    .arg(MAX_FONT_SIZE)
                                    .arg(_font_size);
    applyFontSize();
}

} // namespace Abstract
} // namespace ZChart
