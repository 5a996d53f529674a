#pragma once
// Routes of the start screens (onboarding, legal pages, web view, help-video player) with their
// bindings, and the QML singletons the screens use.

#include "core/Navigator.h"

#include <vector>

class StartRoutes
{
public:
    static inline const QString kOnBoarding = QStringLiteral("/onBoarding");
    static inline const QString kLegalPages = QStringLiteral("/legalPages");
    // Argument: {"url", "title"} (or the address as text).
    static inline const QString kCustomWebView = QStringLiteral("/customWebView");
    // Argument: {"videoUrl", "title"}.
    static inline const QString kKiravoPlayer = QStringLiteral("/kiravoPlayer");
    // Opened from these screens, owned elsewhere.
    static inline const QString kPhoneScreen = QStringLiteral("/phoneScreen");
    static inline const QString kContacts = QStringLiteral("/contacts");

    static std::vector<RouteEntry> routes();
    // The web view's binding: registers its WebViewController from the current navigation argument.
    static void bindCustomWebView();

    // Registers the singletons "WebPages" and "UpdateInstaller" in the QML module (once).
    static void registerQmlTypes();
};
