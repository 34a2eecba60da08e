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
    int failed_classes = 0;
    for (const Entry& entry : _entries) {
        std::unique_ptr<QObject> test = entry.factory();
        if (QTest::qExec(test.get(), argc, argv) != 0)
            ++failed_classes;
    }
    return failed_classes;
}

} // namespace TestSupport
