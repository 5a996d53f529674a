// Named routes and shell pages of the marketplace link and the small store features.

#include "core/Assembly.h"
#include "core/Registry.h"
#include "core/Modules.h"
#include "help/HelpSupportController.h"
#include "marketplace/BusinessCardController.h"
#include "marketplace/DocumentController.h"
#include "marketplace/VendaloController.h"
#include "shell/ShellRoutes.h"

namespace {
QUrl market(const char *file) { return QUrl(QStringLiteral("qrc:/Kiravo/marketplace/qml/") + QLatin1String(file)); }
QUrl helpScreen(const char *file) { return QUrl(QStringLiteral("qrc:/Kiravo/help/qml/") + QLatin1String(file)); }

// The controllers are made inside the lambdas, so building this table creates none of them. The
// empty braces after "/collectRatings" mean that it brings no controller of its own.
std::vector<RouteEntry> marketplaceRoutes()
{
    return {
        {QStringLiteral("/vendaloScreen"), market("VendaloScreen.qml"),
         [] { Registry::instance().put(std::make_unique<VendaloController>(), true); }, {}},
        {QStringLiteral("/collectRatings"), market("CollectRatingUrl.qml"), {}, {}},
        {QStringLiteral("/registerDocuments"), market("DocumentRegistration.qml"),
         [] { Registry::instance().put(std::make_unique<DocumentController>()); }, {}},
        {QStringLiteral("/bookingContactUsScreen"), helpScreen("BookingScreen.qml"),
         [] { Registry::instance().put(std::make_unique<HelpSupportController>(), true); }, {}},
        {QStringLiteral("/helpSupport"), helpScreen("HelpSupportHomeScreen.qml"),
         [] { Registry::instance().put(std::make_unique<HelpSupportController>(), true); }, {}},
    };
}

} // namespace

void modules::marketplace::registerControllers()
{
    // The same type is put by the "/vendaloScreen" route, with the same second argument; keep the
    // two calls alike.
    Registry::instance().put(std::make_unique<VendaloController>(), true);
}

// The business card screen's controllers come to life when the screen first looks them up.
void modules::marketplace::registerLazyControllers()
{
    // Only the factory is handed over here. The object it returns has no QObject parent, and
    // nothing in this function keeps a pointer to it.
    Registry::instance().lazyPut<BusinessCardController>([] { return new BusinessCardController; });
    Registry::instance().lazyPut<GalleryController>([] { return new GalleryController; });
}

void modules::marketplace::compose(Assembly &a)
{
    // Routes carry a leading slash and a setup function, shell pages only a name and a URL.
    // VendaloScreen is offered both ways from one QML file; as a shell page it brings no setup, so
    // its controller has to come from registerControllers(), and those of the business card page
    // from registerLazyControllers().
    a.addRoutes("marketplace", marketplaceRoutes());
    a.addShellPage("marketplace", QStringLiteral("BusinessCardHomeScreen"), market("BusinessCardHomeScreen.qml"));
    a.addShellPage("marketplace", QStringLiteral("VendaloScreen"), market("VendaloScreen.qml"));
    a.addShellPage("help", QStringLiteral("HelpSupportHomeScreen"), helpScreen("HelpSupportHomeScreen.qml"));
    a.addShellPage("help", QStringLiteral("OtherHelpSection"), helpScreen("OtherHelpSection.qml"));
    a.addShellPage("help", QStringLiteral("FaqQuestionSection"), helpScreen("FaqQuestionSection.qml"));
    a.addShellPage("help", QStringLiteral("FaqVideoSection"), helpScreen("FaqVideoSection.qml"));
}
