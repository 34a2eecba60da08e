#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <vector>

namespace TestSupport {

// Test classes register themselves here; the area's main() runs them all.
class TestRegistry {
public:
    using Factory = std::function<std::unique_ptr<QObject>()>;

    static TestRegistry& instance();
    void add(const char* name, Factory factory);
    // Runs every registered class with the given arguments; returns the
    // number of failed classes (0 on success).
    int runAll(int argc, char** argv);

private:
    struct Entry {
        const char* name;
        Factory factory;
    };
    std::vector<Entry> _entries;
};

template <typename T>
struct TestRegistrar {
    explicit TestRegistrar(const char* name)
    {
        TestRegistry::instance().add(name, [] { return std::unique_ptr<QObject>(new T); });
    }
};

} // namespace TestSupport

#define TESSALY_TEST_CLASS(Class) \
    static const TestSupport::TestRegistrar<Class> tessaly_test_registrar_##Class(#Class);
