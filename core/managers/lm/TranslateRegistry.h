#pragma once

#include "core/common/IInitializable.h"
#include "core/common/TSingleton.h"

#include <QObject>
#include <QString>

#include <array>

namespace ZCore {
namespace LM {

// Translated unit, axis and mark texts that charts and mark read-outs ask
// for many times per sweep. Kept in memory in the current language and
// refilled by slotRetranslate whenever a catalogue is installed; empty until
// the first installation.
class TranslateRegistry : public QObject,
                          public ZCore::TSingleton<TranslateRegistry>,
                          public ZCore::IInitializable {
    Q_OBJECT
    friend class ZCore::TSingleton<TranslateRegistry>;

public:
    // Entry indices. Names follow the translation ids; composed entries
    // join the prefix and unit names.
    enum ETrEntry : int {
        UNITS_PICO = 0,
        UNITS_NANO = 1,
        UNITS_MICRO = 2,
        UNITS_MILLI = 3,
        UNITS_KILO = 4,
        UNITS_MEGA = 5,
        UNITS_GIGA = 6,
        UNITS_TERA = 7,
        UNITS_PETA = 8,
        UNITS_EXA = 9,
        UNITS_CELCIUS = 10,
        UNITS_DECIBEL = 11,
        UNITS_DECIBEL_MILLI_WATT = 12,
        UNITS_DEGREE = 13,
        UNITS_FARAD = 14,
        UNITS_HENRY = 15,
        UNITS_HERTZ = 16,
        UNITS_METER = 17,
        UNITS_OHM = 18,
        UNITS_PASCAL = 19,
        UNITS_SECOND = 20,
        UNITS_SIEMENS = 21,
        UNITS_VOLT = 22,
        UNITS_KILO_HERTZ = 23,
        UNITS_MEGA_HERTZ = 24,
        UNITS_GIGA_HERTZ = 25,
        UNITS_NANO_HENRY = 26,
        UNITS_MICRO_HENRY = 27,
        UNITS_PICO_FARAD = 28,
        UNITS_NANO_FARAD = 29,
        UNITS_MILLI_SIEMENS = 30,
        UNITS_DECIBEL_PER_METER = 31,
        UNITS_PICO_SECOND = 32,
        UNITS_NANO_SECOND = 33,
        UNITS_MILLI_VOLT = 34,
        UNITS_MILLI_PASCAL = 35,
        AXIS_TITLE_ANGLE = 36,
        AXIS_TITLE_DISTANCE = 37,
        AXIS_TITLE_FREQUENCY = 38,
        AXIS_TITLE_HEIGHT = 39,
        AXIS_TITLE_LEVEL = 40,
        AXIS_TITLE_LOG_MAGNITUDE = 41,
        AXIS_TITLE_MAGNITUDE = 42,
        AXIS_TITLE_PRESSURE = 43,
        AXIS_TITLE_RESISTANCE_SHORT = 44,
        AXIS_TITLE_S21 = 45,
        AXIS_TITLE_SWR = 46,
        AXIS_TITLE_TEMPERATURE = 47,
        AXIS_TITLE_TIME = 48,
        AXIS_TITLE_VOLTAGE = 49,
        AXIS_TITLE_TIME_COPY = 50, // the group-delay axis reads this one
        MARK_ADM_B = 51,
        MARK_ADM_G = 52,
        MARK_CAP_C = 53,
        COMPLEX_IMAG = 54,
        COMPLEX_REAL = 55,
        MARK_GROUP_DELAY = 56,
        MARK_IMP_R = 57,
        MARK_IMP_X = 58,
        MARK_IND_L = 59,
        MARK_MAG = 60,
        MARK_LMAG = 61,
        MARK_LOSS = 62,
        MARK_PH = 63,
        MARK_RESISTANCE_SHORT = 64,
        MARK_SWR = 65,
        MARK_INF = 66,
        MARK_NO_DATA = 67,
    };
    static constexpr int ENTRIES_AMOUNT = 68;

    QString tag() const override;
    bool init() override;

    // The cached text of entry index (0 to ENTRIES_AMOUNT - 1). An index
    // outside the table fails a soft assertion and reads as empty text.
    QString text(int index) const;

public slots:
    // Re-reads every entry from the installed catalogue, composed entries
    // after the texts they are made of.
    void slotRetranslate();

private:
    TranslateRegistry();
    ~TranslateRegistry() override;

    std::array<QString, ENTRIES_AMOUNT> _texts;
};

} // namespace LM
} // namespace ZCore
