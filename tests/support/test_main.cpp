#include "TestEnvironment.h"
#include "TestRegistry.h"

#include <QApplication>
#include <QLoggingCategory>

// The main() of every test executable: sandbox first, then one QApplication
// for all the registered test classes of the area.
int main(int argc, char** argv)
{
    TestSupport::TestEnvironment::instance().setUp();
    QApplication::setApplicationName(QStringLiteral("Tessaly"));
    QApplication::setOrganizationName(QStringLiteral("Dornick"));
    QApplication app(argc, argv);
    // Debug lines are part of what several behaviours promise; keep them
    // visible to LogCapture even if a test installed the production filter.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=true\nqt.*.debug=false"));
    return TestSupport::TestRegistry::instance().runAll(argc, argv);
}
