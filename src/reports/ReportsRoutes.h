#pragma once
// The sales screens' named routes and shell pages, and the start-up registrations of their controllers.

#include "core/Navigator.h"

#include <QString>
#include <vector>

class ReportsRoutes
{
public:
    static inline const QString kDashboard = QStringLiteral("/dashboard");
    static inline const QString kZReportSales = QStringLiteral("/zReportSales");
    static inline const QString kReportScreen = QStringLiteral("/reportScreen");
    static std::vector<RouteEntry> routes();
    // Sales figures, filters and the daily schedule built on first lookup, for the rest of the process;
    // the home and order controllers read the applied filters.
    static void registerControllers();
};
