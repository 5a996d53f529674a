#pragma once
// The sign-in, store choice and staff routes, and the wiring of the sign-in and staff controllers to
// the store controller.

#include "core/Navigator.h"

#include <vector>

class AuthRoutes
{
public:
    static inline const QString kPhone = QStringLiteral("/phoneScreen");
    static inline const QString kOtp = QStringLiteral("/otpScreen");
    static inline const QString kSignup = QStringLiteral("/storeSignup1");
    static inline const QString kWelcome = QStringLiteral("/storeWelcomeScreen");
    static inline const QString kRelatedStores = QStringLiteral("/relatedStoresScreen");
    static inline const QString kManageStaffs = QStringLiteral("/manageStaffs");
    static inline const QString kStaffDashboard = QStringLiteral("/staffDashboard");

    static std::vector<RouteEntry> routes();

    // Start-up: the sign-in controller (permanent) and the store context the staff and location features read.
    static void install();
    // The bindings: the controllers each screen finds (the registry keeps the first of each type).
    static void bindSignIn();
    // The phone login's binding: bindSignIn with the controllers looked up at once; a failure is written to
    // the error log ("Phone Screen navigaton") and the screen is still shown.
    static void bindPhoneScreen();
    static void bindStaff();
};
