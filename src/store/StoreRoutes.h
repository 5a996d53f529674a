#pragma once
// The named routes of the store screens.

#include "core/Navigator.h"

#include <vector>

struct StoreRoutes
{
    static inline const QString kEditStore = QStringLiteral("/editStore");
    static inline const QString kCatalog = QStringLiteral("/catalog");
    static inline const QString kSettings = QStringLiteral("/settingScreen");
    static std::vector<RouteEntry> routes();
};
