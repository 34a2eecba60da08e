#pragma once

#include "EChartArrangeCorners.h"
#include "EDeviceClasses.h"
#include "EDeviceCommands.h"
#include "EDeviceOptions.h"
#include "EDeviceStates.h"
#include "EServerCommands.h"
#include "ESettingsGroups.h"
#include "EStates.h"
#include "EUpdateChannel.h"

#include <QString>
#include <cstdint>

namespace ZCore {

// Text of an enum value: one explicit specialization per enum, each with a
// static toString(E). A value outside the enum goes through
// EnumPrinterSupport::unknownValue, which logs and prints the number.
//
// The device-model printers are not tied to an enum; they live in the
// EnumPrinter<void> specialization, so callers write
// EnumPrinter<>::modelDisplayName(type).
template <typename E = void>
struct EnumPrinter;

namespace EnumPrinterSupport {

// Logs "EnumPrinter >> got unknown value of [ <type_name> ]: <value>" at
// warning level and returns the value text. type_name is the readable
// qualified name, as "enum ZData::EDeviceClasses".
QString unknownValue(const char* type_name, const QString& value_text);

} // namespace EnumPrinterSupport

// Section names of a settings profile (keys in stored files).
template <>
struct EnumPrinter<ESettingsGroups> {
    static QString toString(ESettingsGroups value);
};

// Chart-grid cell names (settings group names of the chart views).
template <>
struct EnumPrinter<ZCommon::EChartArrangeCorners> {
    static QString toString(ZCommon::EChartArrangeCorners value);
};

template <>
struct EnumPrinter<ZData::EDeviceClasses> {
    // The class code: profile directory, app_module key, calibration files.
    static QString toString(ZData::EDeviceClasses value);
    static QString toDisplayName(ZData::EDeviceClasses value);
};

// Translated text of the current language.
template <>
struct EnumPrinter<ZData::EDeviceStates> {
    static QString toString(ZData::EDeviceStates value);
};

template <>
struct EnumPrinter<ZData::EDeviceOptions> {
    static QString toString(ZData::EDeviceOptions value);
};

// The two connection failures print translated texts, the rest their names.
template <>
struct EnumPrinter<ZData::EServerCommands> {
    static QString toString(ZData::EServerCommands value);
};

template <>
struct EnumPrinter<ZData::DMM::EStates> {
    static QString toString(ZData::DMM::EStates value);
};

// Node names of the update manifest.
template <>
struct EnumPrinter<ZApp::Updater::EUpdateChannel> {
    static QString toString(ZApp::Updater::EUpdateChannel value);
};

// START_UPDATE, STARTUP_VERIFY, D_KEEP_ALIVE, D_SET_CW_MODE and
// DA_SET_GENERATOR have no printed name: they print as numbers, with the
// unknown-value warning.
template <>
struct EnumPrinter<ZData::EDeviceCommands> {
    static QString toString(ZData::EDeviceCommands value);
};

// Instrument models by device type (the low 12 bits of the full type). Types
// without a model print "Default" / "DEFAULT" silently, since an
// unidentified device (type 0xFFFF) is an ordinary case.
template <>
struct EnumPrinter<void> {
    static QString modelDisplayName(uint16_t device_type);
    static QString modelCode(uint16_t device_type);
};

} // namespace ZCore
