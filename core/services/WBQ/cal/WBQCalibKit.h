#pragma once

#include <QString>

namespace ZData {
namespace WBQ {
namespace CAL {

// The models of a calibration kit's standards, in SI units, with the reader
// and writer of the kit file: a YAML map of the groups "Short", "Open",
// "Load" and "Through", each holding numbers in the units its keys name.
class WBQCalibKit {
public:
    // Reads the kit from a file. A missing key reads as 0 (logged). False,
    // with a logged reason and the kit unchanged, for an empty path, a
    // missing or unreadable file, text that is not a YAML map, or a group or
    // value of the wrong kind (a value must be a finite number).
    // A one-port kit (with_through false) has no "Through" group: it is
    // neither read nor written.
    bool readFromFile(const QString& path, bool with_through = true);
    // Writes every key in file units to the path; false when the path is
    // empty or the file could not be written.
    bool writeToFile(const QString& path, bool with_through = true);

    // Path of the file read or written.
    QString name;

    double short_l0 = 0.0; // H
    double short_l1 = 0.0; // H/Hz
    double short_l2 = 0.0; // H/Hz^2
    double short_l3 = 0.0; // H/Hz^3
    double short_delay = 0.0; // s, one way
    double open_c0 = 0.0; // F
    double open_c1 = 0.0; // F/Hz
    double open_c2 = 0.0; // F/Hz^2
    double open_c3 = 0.0; // F/Hz^3
    double open_delay = 0.0; // s
    double load_r = 0.0; // ohm
    double load_l = 0.0; // H
    double load_delay = 0.0; // s
    double through_delay = 0.0; // s
};

} // namespace CAL
} // namespace WBQ
} // namespace ZData
