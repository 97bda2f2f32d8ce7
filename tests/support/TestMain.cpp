#include "TestRegistry.h"
#include <QApplication>
#include <QTest>
#include <cstring>

std::vector<std::pair<const char*, testsupport::Factory>>& testsupport::registry()
{
    static std::vector<std::pair<const char*, Factory>> r;
    return r;
}

// Runs every registered class; "-only Name" limits the run to one class, the
// remaining arguments go to Qt Test as usual.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const char* only = nullptr;
    QStringList args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "-only") == 0 && i + 1 < argc) {
            only = argv[++i];
            continue;
        }
        args << QString::fromLocal8Bit(argv[i]);
    }
    int failed = 0, ran = 0;
    for (auto& [name, make] : testsupport::registry()) {
        if (only && std::strcmp(only, name) != 0)
            continue;
        auto obj = make();
        failed += QTest::qExec(obj.get(), args) != 0 ? 1 : 0;
        ++ran;
    }
    return failed == 0 ? 0 : 1;
}
