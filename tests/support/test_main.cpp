#include "NetworkManagerCensus.h"
#include "TestEnvironment.h"
#include "TestRegistry.h"

#include <QApplication>
#include <QLoggingCategory>

#include <cstdio>
#include <memory>

namespace {

bool network_managers_left = false;

// Registered before any other post routine, so run after all of them: what
// is alive here outlives the application's shutdown step.
void reportNetworkManagersLeft()
{
    const QStringList left = TestSupport::NetworkManagerCensus::alive();
    network_managers_left = !left.isEmpty();
    for (const QString& name : left)
        std::fprintf(stderr, "FAIL: a network manager outlives the shutdown step: %s\n", qPrintable(name));
}

} // namespace

// The main() of every test executable: sandbox first, then one QApplication
// for all the registered test classes of the area.
int main(int argc, char** argv)
{
    TestSupport::TestEnvironment::instance().setUp();
    TestSupport::NetworkManagerCensus::install();
    QApplication::setApplicationName(QStringLiteral("Tessaly"));
    QApplication::setOrganizationName(QStringLiteral("Dornick"));
    auto app = std::make_unique<QApplication>(argc, argv);
    qAddPostRoutine(&reportNetworkManagersLeft);
    // Debug lines are part of what several behaviours promise; keep them
    // visible to LogCapture even if a test installed the production filter.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=true\nqt.*.debug=false"));
    const int result = TestSupport::TestRegistry::instance().runAll(argc, argv);
    app.reset();
    return network_managers_left && result == 0 ? 1 : result;
}
