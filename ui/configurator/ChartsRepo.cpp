/*
 * Builds a numbered list of chart layouts and groups them into sets, one of which is looked up for
 * a device class. At start-up init maps each class to the set with its own number and then fills
 * the sets. Callers turn a class into a set id and the id into a list of layouts. Before init has
 * run, that list is empty.
 */
#include "ChartsRepo.h"

#include "core/common/modules/UI.h"

#include <QDebug>

namespace UI {
namespace UIConfig {

namespace {

using TCell = ChartArrangement::TCell;

// The hidden row makes isShown return false for the view; the other numbers then have no effect.
constexpr TCell NONE{ChartArrangement::HIDDEN_ROW, 0, 0, 0};

// One picture serves several layouts by being turned. Cells are given in view order as row,
// column, row span, column span, so {1, 0, 1, 2} is the second row across two columns. QPixmap
// needs a running QGuiApplication, so init must come after that.
ChartArrangement arrangement(const QString& picture, qreal angle, const TCell& v0, const TCell& v1,
                             const TCell& v2, const TCell& v3)
{
    ChartArrangement out;
    const QPixmap pixmap(QStringLiteral(":/arrange/images/arrangement/") + picture + QStringLiteral(".png"));
    out.icon = ZCore::UtilityModules::UI::rotatedPixmap(pixmap, angle);
    out.cells = {v0, v1, v2, v3};
    return out;
}

// The numbers of the full list that a set offers, in list order.
QVector<int> range(int first, int last)
{
    // Both ends are included: range(0, 4) gives five numbers.
    QVector<int> out;
    for (int i = first; i <= last; ++i)
        out.append(i);
    return out;
}

} // namespace

QString ChartsRepo::tag() const
{
    return QStringLiteral("ChartsRepo");
}

bool ChartsRepo::init()
{
    qDebug().noquote() << tag() << ">> UI::UIConfig::ChartsRepo::init..";
    // The class number doubles as the set id, so reordering the enum changes which layouts a class
    // gets.
    for (quint16 i = 0; i < quint16(ZData::EDeviceClasses::_COUNT); ++i)
        _class_sets.insert(ZData::EDeviceClasses(i), i);
    populateArrangements();
    return true;
}

quint16 ChartsRepo::arrangementSet(ZData::EDeviceClasses device_class) const
{
    return _class_sets.value(device_class, 0);
}

QVector<ChartArrangement> ChartsRepo::arrangements(quint16 set_id) const
{
    const auto it = _arrangement_sets.constFind(set_id);
    if (it != _arrangement_sets.constEnd())
        return it.value();
    // A class may map to an id that has no set; it then gets the single-chart list of set 0.
    return _arrangement_sets.value(0);
}

void ChartsRepo::populateArrangements()
{
    // The sets below refer to these entries by position, so inserting or moving one shifts every
    // number after it. A view may be skipped: entry 5 shows views 0, 2 and 3, and leaves out view
    // 1.
    const QVector<ChartArrangement> all = {
        arrangement(QStringLiteral("charts_1"), 0, {0, 0, 1, 1}, NONE, NONE, NONE),
        arrangement(QStringLiteral("charts_2"), 0, {0, 0, 1, 2}, {1, 0, 1, 2}, NONE, NONE),
        arrangement(QStringLiteral("charts_2"), 90, {0, 0, 2, 1}, {0, 1, 2, 1}, NONE, NONE),
        arrangement(QStringLiteral("charts_3"), 0, {0, 0, 1, 3}, {1, 0, 1, 3}, {2, 0, 1, 3}, NONE),
        arrangement(QStringLiteral("charts_3"), 90, {0, 0, 3, 1}, {0, 1, 3, 1}, {0, 2, 3, 1}, NONE),
        arrangement(QStringLiteral("charts_3_half"), 0, {0, 0, 1, 2}, NONE, {1, 0, 1, 1}, {1, 1, 1, 1}),
        arrangement(QStringLiteral("charts_3_half"), 90, {0, 0, 1, 1}, {0, 1, 2, 1}, {1, 0, 1, 1}, NONE),
        arrangement(QStringLiteral("charts_3_half"), 180, {0, 0, 1, 1}, {0, 1, 1, 1}, {1, 0, 1, 2}, NONE),
        arrangement(QStringLiteral("charts_3_half"), 270, {0, 0, 2, 1}, {0, 1, 1, 1}, NONE, {1, 1, 1, 1}),
        arrangement(QStringLiteral("charts_4"), 0, {0, 0, 1, 4}, {1, 0, 1, 4}, {2, 0, 1, 4}, {3, 0, 1, 4}),
        arrangement(QStringLiteral("charts_4"), 90, {0, 0, 4, 1}, {0, 1, 4, 1}, {0, 2, 4, 1}, {0, 3, 4, 1}),
        arrangement(QStringLiteral("charts_4_cross"), 0, {0, 0, 1, 1}, {0, 1, 1, 1}, {1, 0, 1, 1}, {1, 1, 1, 1}),
    };
    // The spectrum analyzer has no use for the half-width three-chart layout.
    QVector<int> khm = range(0, 4) + range(6, 11);
    // Set 3 offers only the three stacked rows and set 5 only the two-by-two grid. Set 4 leaves
    // out entry 5, so position 5 in its list is entry 6 of the full one; a position is meaningful
    // only together with its set.
    const QHash<quint16, QVector<int>> sets = {
        {0, {0}}, {1, range(0, 11)}, {2, range(0, 11)}, {3, {3}}, {4, khm}, {5, {11}},
    };
    for (auto it = sets.constBegin(); it != sets.constEnd(); ++it) {
        QVector<ChartArrangement> list;
        // The at call needs a valid index, so the numbers in the sets must stay within 0 to 11.
        for (int number : it.value())
            list.append(all.at(number));
        _arrangement_sets.insert(it.key(), list);
    }
}

} // namespace UIConfig
} // namespace UI
