#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace TestSupport {

// What a fake instrument says about itself. The presets describe one
// instrument of each family with the firmware it needs and a typical
// options text.
struct FakeDeviceModel {
    QString family;                      // preset name, "wbq", "jnx", "khm" or "myb"
    std::array<quint32, 3> id{};         // unique device id, reported as three numbers
    quint16 type = 0;                    // device type (low 12 bits of the full type)
    bool bootloader = false;             // runs its bootloader instead of the main application
    std::array<quint32, 3> firmware{};   // major, minor, patch
    QString options;                     // answer to the options query (UTF-8)

    quint16 fulltype() const;
    // "a-b-c", as the host shows the id.
    QString idText() const;
    // "x.y.z".
    QString firmwareText() const;

    // Parses "a-b-c" (decimal) into id; false leaves id unchanged.
    bool setIdText(const QString& text);
    // Parses "x.y.z" into firmware; false leaves it unchanged.
    bool setFirmwareText(const QString& text);

    static FakeDeviceModel wbq(); // type 100, two-port network analyzer
    static FakeDeviceModel jnx(); // type 8, reflectometer
    static FakeDeviceModel khm(); // type 104, spectrum analyzer with tracking generator
    static FakeDeviceModel myb(); // type 140, sensor without options
    // The preset of that name (case-insensitive), if there is one.
    static std::optional<FakeDeviceModel> preset(const QString& family);
    static QStringList presetNames();
};

} // namespace TestSupport
