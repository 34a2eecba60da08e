#include "TestRegistry.h"

#include <QTest>

namespace TestSupport {

TestRegistry& TestRegistry::instance()
{
    static TestRegistry registry;
    return registry;
}

void TestRegistry::add(const char* name, Factory factory)
{
    _entries.push_back({name, std::move(factory)});
}

int TestRegistry::runAll(int argc, char** argv)
{
    // TESSALY_TEST_CLASS=Name runs one class of the area (the arguments are
    // handed to every class, so they cannot select one).
    const QByteArray only = qgetenv("TESSALY_TEST_CLASS");
    int failed_classes = 0;
    int run_classes = 0;
    for (const Entry& entry : _entries) {
        if (!only.isEmpty() && only != entry.name)
            continue;
        ++run_classes;
        std::unique_ptr<QObject> test = entry.factory();
        if (QTest::qExec(test.get(), argc, argv) != 0)
            ++failed_classes;
    }
    // A filter that matches nothing is a renamed or misspelt class: a run
    // that tests nothing must not pass.
    if (run_classes == 0) {
        qCritical("No test class named %s is registered here", only.constData());
        return 1;
    }
    return failed_classes;
}

} // namespace TestSupport
