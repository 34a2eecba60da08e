/*
 * Keeps translated texts in one array and refills them all from static tables, so that a lookup is
 * a plain index into memory. Three tables pair a slot with a translation id, and a fourth joins
 * two filled slots into a third. slotRetranslate walks the tables in an order that matters,
 * because joined texts and the copied time title read slots written earlier in the same pass.
 * Until that slot has run, text() returns empty strings for valid indices too.
 */
#include "TranslateRegistry.h"

#include "core/common/ZAssert.h"

#include <QDebug>

#include <iterator>

namespace ZCore {
namespace LM {

namespace {

// One row of a lookup table: the slot to fill and the id to look up for it. The slot is stored in
// the row, so rows may stand in any order.
struct TTranslatedEntry {
    int index;
    // Points to a string literal, so the tables own nothing and need no clean-up.
    const char* id;
};

// An entry joined from two refilled entries, with an optional separator.
struct TComposedEntry {
    int index;
    // Both parts must be slots that kUnits fills, because the composed rows are worked through
    // right after that table.
    int first;
    // An empty string joins the parts directly; it is read as Latin-1, so other characters do not
    // belong here.
    const char* separator;
    int second;
};

using R = TranslateRegistry;

// QT_TRID_NOOP only marks the id for Qt's translation tools and leaves the literal as it is; the
// lookup happens later, in translateAll.
const TTranslatedEntry kUnits[] = {
    {R::UNITS_PICO, QT_TRID_NOOP("ql_units_pico")},
    {R::UNITS_NANO, QT_TRID_NOOP("ql_units_nano")},
    {R::UNITS_MICRO, QT_TRID_NOOP("ql_units_micro")},
    {R::UNITS_MILLI, QT_TRID_NOOP("ql_units_milli")},
    {R::UNITS_KILO, QT_TRID_NOOP("ql_units_kilo")},
    {R::UNITS_MEGA, QT_TRID_NOOP("ql_units_mega")},
    {R::UNITS_GIGA, QT_TRID_NOOP("ql_units_giga")},
    {R::UNITS_TERA, QT_TRID_NOOP("ql_units_tera")},
    {R::UNITS_PETA, QT_TRID_NOOP("ql_units_peta")},
    {R::UNITS_EXA, QT_TRID_NOOP("ql_units_exa")},
    {R::UNITS_CELCIUS, QT_TRID_NOOP("ql_units_celcius")},
    {R::UNITS_DECIBEL, QT_TRID_NOOP("ql_units_decibel")},
    {R::UNITS_DECIBEL_MILLI_WATT, QT_TRID_NOOP("ql_units_decibel_milli_watt")},
    {R::UNITS_DEGREE, QT_TRID_NOOP("ql_units_degree")},
    {R::UNITS_FARAD, QT_TRID_NOOP("ql_units_farad")},
    {R::UNITS_HENRY, QT_TRID_NOOP("ql_units_henry")},
    {R::UNITS_HERTZ, QT_TRID_NOOP("ql_units_hertz")},
    {R::UNITS_METER, QT_TRID_NOOP("ql_units_meter")},
    {R::UNITS_OHM, QT_TRID_NOOP("ql_units_ohm")},
    {R::UNITS_PASCAL, QT_TRID_NOOP("ql_units_pascal")},
    {R::UNITS_SECOND, QT_TRID_NOOP("ql_units_second")},
    {R::UNITS_SIEMENS, QT_TRID_NOOP("ql_units_siemens")},
    {R::UNITS_VOLT, QT_TRID_NOOP("ql_units_volt")},
};

// For example, UNITS_DECIBEL_PER_METER becomes the decibel text, then "/", then the meter text,
// while UNITS_KILO_HERTZ is the two texts with nothing between them.
const TComposedEntry kComposedUnits[] = {
    {R::UNITS_KILO_HERTZ, R::UNITS_KILO, "", R::UNITS_HERTZ},
    {R::UNITS_MEGA_HERTZ, R::UNITS_MEGA, "", R::UNITS_HERTZ},
    {R::UNITS_GIGA_HERTZ, R::UNITS_GIGA, "", R::UNITS_HERTZ},
    {R::UNITS_NANO_HENRY, R::UNITS_NANO, "", R::UNITS_HENRY},
    {R::UNITS_MICRO_HENRY, R::UNITS_MICRO, "", R::UNITS_HENRY},
    {R::UNITS_PICO_FARAD, R::UNITS_PICO, "", R::UNITS_FARAD},
    {R::UNITS_NANO_FARAD, R::UNITS_NANO, "", R::UNITS_FARAD},
    {R::UNITS_MILLI_SIEMENS, R::UNITS_MILLI, "", R::UNITS_SIEMENS},
    {R::UNITS_DECIBEL_PER_METER, R::UNITS_DECIBEL, "/", R::UNITS_METER},
    {R::UNITS_PICO_SECOND, R::UNITS_PICO, "", R::UNITS_SECOND},
    {R::UNITS_NANO_SECOND, R::UNITS_NANO, "", R::UNITS_SECOND},
    {R::UNITS_MILLI_VOLT, R::UNITS_MILLI, "", R::UNITS_VOLT},
    {R::UNITS_MILLI_PASCAL, R::UNITS_MILLI, "", R::UNITS_PASCAL},
};

// AXIS_TITLE_TIME_COPY has no row here, since slotRetranslate copies it from AXIS_TITLE_TIME.
const TTranslatedEntry kAxisTitles[] = {
    {R::AXIS_TITLE_ANGLE, QT_TRID_NOOP("ql_axis_title_angle")},
    {R::AXIS_TITLE_DISTANCE, QT_TRID_NOOP("ql_axis_title_distance")},
    {R::AXIS_TITLE_FREQUENCY, QT_TRID_NOOP("ql_axis_title_frequency")},
    {R::AXIS_TITLE_HEIGHT, QT_TRID_NOOP("ql_axis_title_height")},
    {R::AXIS_TITLE_LEVEL, QT_TRID_NOOP("ql_axis_title_level")},
    {R::AXIS_TITLE_LOG_MAGNITUDE, QT_TRID_NOOP("ql_axis_title_log_magnitude")},
    {R::AXIS_TITLE_MAGNITUDE, QT_TRID_NOOP("ql_axis_title_magnitude")},
    {R::AXIS_TITLE_PRESSURE, QT_TRID_NOOP("ql_axis_title_pressure")},
    {R::AXIS_TITLE_RESISTANCE_SHORT, QT_TRID_NOOP("ql_axis_title_resistance_short")},
    {R::AXIS_TITLE_S21, QT_TRID_NOOP("ql_axis_title_s21")},
    {R::AXIS_TITLE_SWR, QT_TRID_NOOP("ql_axis_title_swr")},
    {R::AXIS_TITLE_TEMPERATURE, QT_TRID_NOOP("ql_axis_title_temperature")},
    {R::AXIS_TITLE_TIME, QT_TRID_NOOP("ql_axis_title_time")},
    {R::AXIS_TITLE_VOLTAGE, QT_TRID_NOOP("ql_axis_title_voltage")},
};

// With these 17 rows the sum checked below is 23 + 13 + 14 + 1 + 17 = 68. A new entry needs its
// enum value, a raised ENTRIES_AMOUNT and one row. The check compares amounts only, so each slot
// must be named by a single row.
const TTranslatedEntry kMarkLabels[] = {
    {R::MARK_ADM_B, QT_TRID_NOOP("ql_mark_adm_b")},
    {R::MARK_ADM_G, QT_TRID_NOOP("ql_mark_adm_g")},
    {R::MARK_CAP_C, QT_TRID_NOOP("ql_mark_cap_c")},
    {R::COMPLEX_IMAG, QT_TRID_NOOP("ql_complex_imag")},
    {R::COMPLEX_REAL, QT_TRID_NOOP("ql_complex_real")},
    {R::MARK_GROUP_DELAY, QT_TRID_NOOP("ql_mark_group_delay")},
    {R::MARK_IMP_R, QT_TRID_NOOP("ql_mark_imp_r")},
    {R::MARK_IMP_X, QT_TRID_NOOP("ql_mark_imp_x")},
    {R::MARK_IND_L, QT_TRID_NOOP("ql_mark_ind_l")},
    {R::MARK_MAG, QT_TRID_NOOP("ql_mark_mag")},
    {R::MARK_LMAG, QT_TRID_NOOP("ql_mark_lmag")},
    {R::MARK_LOSS, QT_TRID_NOOP("ql_mark_loss")},
    {R::MARK_PH, QT_TRID_NOOP("ql_mark_ph")},
    {R::MARK_RESISTANCE_SHORT, QT_TRID_NOOP("ql_mark_resistance_short")},
    {R::MARK_SWR, QT_TRID_NOOP("ql_mark_swr")},
    {R::MARK_INF, QT_TRID_NOOP("ql_mark_inf")},
    {R::MARK_NO_DATA, QT_TRID_NOOP("ql_mark_no_data")},
};

// Every entry is filled by exactly one table row, plus the time title copy.
static_assert(std::size(kUnits) + std::size(kComposedUnits) + std::size(kAxisTitles) + 1 + std::size(kMarkLabels)
                  == R::ENTRIES_AMOUNT,
              "the registry tables must cover every entry");

// N is deduced from the table, so adding a row needs no change here.
template <std::size_t N>
void translateAll(std::array<QString, R::ENTRIES_AMOUNT>& texts, const TTranslatedEntry (&entries)[N])
{
    // qtTrId gives back the id itself when no installed catalogue has it, so a missing translation
    // shows up as its id and not as empty text.
    for (const TTranslatedEntry& entry : entries)
        texts[entry.index] = qtTrId(entry.id);
}

} // namespace

TranslateRegistry::TranslateRegistry()
    : QObject(nullptr)
{
}

TranslateRegistry::~TranslateRegistry() = default;

QString TranslateRegistry::tag() const
{
    return QStringLiteral("TranslateRegistry");
}

bool TranslateRegistry::init()
{
    // Only logs: the texts are filled by slotRetranslate, not here.
    qDebug().noquote() << tag() << ">> ZCore::LM::TranslateRegistry::init..";
    return true;
}

QString TranslateRegistry::text(int index) const
{
    // Tested while index is still signed; after the cast below a negative index would be a huge
    // position.
    if (!Z_ASSERT(index >= 0 && index < ENTRIES_AMOUNT))
        return QString();
    // Returns a QString by value, so a text handed out earlier keeps its old language after a
    // refill and has to be asked for again.
    return _texts[static_cast<std::size_t>(index)];
}

void TranslateRegistry::slotRetranslate()
{
    translateAll(_texts, kUnits);
    // Composed texts only after all their parts hold the new language.
    for (const TComposedEntry& entry : kComposedUnits)
        _texts[entry.index] = _texts[entry.first] + QLatin1String(entry.separator) + _texts[entry.second];
    // Has to come before the copy below, which would otherwise keep the time title of the previous
    // language.
    translateAll(_texts, kAxisTitles);
    _texts[AXIS_TITLE_TIME_COPY] = _texts[AXIS_TITLE_TIME];
    translateAll(_texts, kMarkLabels);
}

} // namespace LM
} // namespace ZCore
