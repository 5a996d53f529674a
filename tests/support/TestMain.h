#pragma once
// Runs several QtTest classes from one executable (Qt headers make each test unit costly to compile,
// so related classes share one file), on the production wiring of the composition root.
//
//   KIRAVO_TEST_MAIN(QCoreApplication, RegistryTest, NavigatorTest)

#include "app/Composition.h"
#include "core/Registry.h"
#include "Waits.h"

#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <execinfo.h>

namespace kiravo::test {
// An exception nothing caught (a coroutine's, most often) ends the test with its message and the stack on
// stderr, where a bare "Subprocess aborted" said nothing.
inline void reportTermination()
{
    if (auto e = std::current_exception()) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception &x) {
            std::fprintf(stderr, "terminate: uncaught %s\n", x.what());
        } catch (...) {
            std::fprintf(stderr, "terminate: uncaught exception of an unknown type\n");
        }
    } else {
        std::fprintf(stderr, "terminate: called without an exception\n");
    }
    void *frames[64];
    backtrace_symbols_fd(frames, backtrace(frames, 64), 2);
    std::abort();
}

template <class... Tests> int runAll(int argc, char **argv)
{
    int status = 0;
    auto one = [&](auto &&t) { status |= QTest::qExec(&t, argc, argv); };
    (one(Tests{}), ...);
    return status;
}
} // namespace kiravo::test

#define KIRAVO_TEST_MAIN(AppType, ...)                                                                                 \
    int main(int argc, char **argv)                                                                                    \
    {                                                                                                                  \
        std::set_terminate(kiravo::test::reportTermination);                                                           \
        AppType app(argc, argv);                                                                                       \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        kiravo::composeApplication();                                                                                  \
        const int status = kiravo::test::runAll<__VA_ARGS__>(argc, argv);                                              \
        ::Registry::instance().reset(); /* controllers go while the application stands */                            \
        return status;                                                                                                 \
    }
