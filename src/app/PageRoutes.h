#pragma once
// The named-route table and the choice of the main shell.

#include "core/RootPage.h"

#include <vector>

class PageRoutes
{
public:
    static inline const QString &kSplash = rootpage::kSplash;
    static inline const QString &kRoot = rootpage::kRoot;
    static inline const QString &kRootWeb = rootpage::kRootWeb;

    // The splash and language routes; the composition root adds them with every feature's.
    static std::vector<RouteEntry> appRoutes();
    // The assembled table (after kiravo::composeApplication); the navigator keeps the first it receives.
    static std::vector<RouteEntry> getPageRoutes();

    // Clears the stack and opens the desktop shell (window at least 600 wide) or the compact one.
    static void navigateToRootPage(double windowWidth, Navigator &navigator = Navigator::instance())
    {
        rootpage::open(windowWidth, navigator);
    }
};
