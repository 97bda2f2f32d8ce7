#pragma once
// Several Qt Test classes per executable: each test file registers its class
// with CLGL_TEST(Class) and the shared main runs them all.
#include <QObject>
#include <functional>
#include <memory>
#include <vector>

namespace testsupport {
using Factory = std::function<std::unique_ptr<QObject>()>;
std::vector<std::pair<const char*, Factory>>& registry();
struct Registrar {
    Registrar(const char* name, Factory f) { registry().emplace_back(name, std::move(f)); }
};
}

#define CLGL_TEST(Class) \
    static testsupport::Registrar clglRegistrar_##Class(#Class, [] { return std::unique_ptr<QObject>(new Class); });
