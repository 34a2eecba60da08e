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
// the label, so that its last digits are cut unseen. Empty when all is well.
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
        const int width = metrics.horizontalAdvance(line);
        if (width > room)
            problems += QStringLiteral(" \"%1\" %2 px wide in %3 px;").arg(line).arg(width).arg(room);
    }
    return problems;
}

} // namespace TestSupport
