#pragma once
// Runs several QtTest classes from one executable (Qt headers make each test unit costly to compile,
// so related classes share one file), on the production wiring of the composition root.
//
//   KIRAVO_TEST_MAIN(QCoreApplication, RegistryTest, NavigatorTest)

#include "app/Composition.h"

#include <QTest>

namespace kiravo::test {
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
        AppType app(argc, argv);                                                                                       \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        kiravo::composeApplication();                                                                                  \
        return kiravo::test::runAll<__VA_ARGS__>(argc, argv);                                                          \
    }
