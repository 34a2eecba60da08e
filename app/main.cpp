#include "core/common/modules/Generics.h"
#include "core/managers/Logger.h"

#include <QApplication>
#include <QDebug>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tessaly"));
    QApplication::setApplicationVersion(QStringLiteral("2.11.10"));
    QApplication::setOrganizationName(QStringLiteral("Dornick"));

    // The logger comes first so that every later manager logs into the file.
    if (!ZCore::Logger::instance()->init())
        return 1;

    qInfo().noquote() << ZCore::UtilityModules::Generics::tag()
                      << ">> app full name: " + QApplication::applicationName() + " ver. "
                             + QApplication::applicationVersion();
    return 0;
}
