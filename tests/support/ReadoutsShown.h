#pragma once

#include "charts/abstract/AMarksTable.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QScrollArea>
#include <QStringList>

namespace TestSupport {

// What a marks table shows wrongly of the read-outs `full` (one line each):
// a line that is neither the read-out (its padding may go) nor a start of
// it ending in an elision mark, or one wider than what the panel shows of
// the label, so that its last digits are cut unseen, or a line cut through
// its glyphs at the panel's foot. Empty when all is well.
inline QString misshownReadouts(const ZChart::Abstract::AMarksTable* table, const QString& full)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QLabel* label = table->label();
    const auto* scroll = table->findChild<const QScrollArea*>();
    if (!label || !scroll)
        return QStringLiteral("no label in a scroll area");
    const QWidget* viewport = scroll->viewport();
    const int room = qMin(qMin(viewport->width(), table->width()) - label->mapTo(viewport, QPoint(0, 0)).x(),
                          label->contentsRect().right() + 1);
    const QFontMetrics metrics(label->font());
    const QStringList shown = label->text().split(QLatin1Char('\n'));
    // The panel shows the viewport's part inside it; a line is whole in it
    // or out of it.
    const int foot = qMin(viewport->height(), table->height() - viewport->mapTo(table, QPoint(0, 0)).y());
    const int first_top = label->mapTo(viewport, label->contentsRect().topLeft()).y();
    const QStringList whole = full.split(QLatin1Char('\n'));
    if (shown.size() != whole.size())
        return QStringLiteral("%1 lines shown of %2").arg(shown.size()).arg(whole.size());
    QString problems;
    for (int i = 0; i < shown.size(); ++i) {
        const QString& line = shown.at(i);
        const QString squeezed = whole.at(i).simplified();
        const bool intact = line == whole.at(i) || line == squeezed;
        const bool marked = (line.endsWith(QChar(0x2026)) && squeezed.startsWith(line.chopped(1)))
            || (line.endsWith(QLatin1String("...")) && squeezed.startsWith(line.chopped(3)));
        if (!intact && !marked)
            problems += QStringLiteral(" \"%1\" shown for \"%2\";").arg(line, whole.at(i));
        // A font of negative leading sets its lines closer than its glyph
        // boxes are high: a line takes its spacing.
        const int top = first_top + i * metrics.lineSpacing();
        const int bottom = top + qMin(metrics.height(), metrics.lineSpacing());
        if (top < foot && bottom > foot)
            problems += QStringLiteral(" \"%1\" cut at the panel's foot (%2 .. %3 px in %4);")
                            .arg(line)
                            .arg(top)
                            .arg(bottom)
                            .arg(foot);
        const int width = metrics.horizontalAdvance(line);
        if (width > room)
            problems += QStringLiteral(" \"%1\" %2 px wide in %3 px;").arg(line).arg(width).arg(room);
    }
    return problems;
}

} // namespace TestSupport
