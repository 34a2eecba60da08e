#include "EnumPrinter.h"

#include <QDebug>

namespace ZCore {
namespace EnumPrinterSupport {

QString unknownValue(const char* type_name, const QString& value_text)
{
    qWarning().noquote() << "EnumPrinter"
                         << QStringLiteral(">> got unknown value of [ %1 ]: %2")
                                .arg(QString::fromLatin1(type_name), value_text);
    return value_text;
}

} // namespace EnumPrinterSupport
} // namespace ZCore
