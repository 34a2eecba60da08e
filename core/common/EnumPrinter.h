#pragma once

#include <QString>

namespace ZCore {

// Text of an enum value: one explicit specialization per enum, each with a
// static toString(E). A value outside the enum goes through
// EnumPrinterSupport::unknownValue, which logs and prints the number.
template <typename E>
struct EnumPrinter;

namespace EnumPrinterSupport {

// Logs "EnumPrinter >> got unknown value of [ <type_name> ]: <value>" at
// warning level and returns the value text. type_name is the readable
// qualified name, as "enum ZData::EDeviceClasses".
QString unknownValue(const char* type_name, const QString& value_text);

} // namespace EnumPrinterSupport

} // namespace ZCore
