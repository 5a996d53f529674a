#pragma once
// The named-route table and the choice of the main shell.

#include "core/Navigator.h"

#include <vector>

class PageRoutes
{
public:
    static inline const QString kSplash = QStringLiteral("/splashScreen");
    static inline const QString kRoot = QStringLiteral("/rootScreen");
    static inline const QString kRootWeb = QStringLiteral("/rootWebScreen");

    // The splash and language routes; the composition root adds them with every feature's.
    static std::vector<RouteEntry> appRoutes();
    // The assembled table (after kiravo::composeApplication); the navigator keeps the first it receives.
    static std::vector<RouteEntry> getPageRoutes();

    // Clears the stack and opens the desktop shell (window at least 600 wide) or the compact one.
    static void navigateToRootPage(double windowWidth, Navigator &navigator = Navigator::instance());
};
