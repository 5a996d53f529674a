// Named routes and shell pages of the marketplace link and the small store features.

#include "core/ControllerProviders.h"
#include "core/Registry.h"
#include "core/RouteProviders.h"
#include "help/HelpSupportController.h"
#include "marketplace/BusinessCardController.h"
#include "marketplace/DocumentController.h"
#include "marketplace/VendaloController.h"
#include "shell/ShellRoutes.h"

namespace {
QUrl market(const char *file) { return QUrl(QStringLiteral("qrc:/Kiravo/marketplace/qml/") + QLatin1String(file)); }
QUrl help(const char *file) { return QUrl(QStringLiteral("qrc:/Kiravo/help/qml/") + QLatin1String(file)); }

std::vector<RouteEntry> marketplaceRoutes()
{
    return {
        {QStringLiteral("/vendaloScreen"), market("VendaloScreen.qml"),
         [] { Registry::instance().put(std::make_unique<VendaloController>(), true); }, {}},
        {QStringLiteral("/collectRatings"), market("CollectRatingUrl.qml"), {}, {}},
        {QStringLiteral("/registerDocuments"), market("DocumentRegistration.qml"),
         [] { Registry::instance().put(std::make_unique<DocumentController>()); }, {}},
        {QStringLiteral("/bookingContactUsScreen"), help("BookingScreen.qml"),
         [] { Registry::instance().put(std::make_unique<HelpSupportController>(), true); }, {}},
        {QStringLiteral("/helpSupport"), help("HelpSupportHomeScreen.qml"),
         [] { Registry::instance().put(std::make_unique<HelpSupportController>(), true); }, {}},
    };
}

const RouteProvider kRoutes(&marketplaceRoutes);
// The business card screen's controllers come to life when the screen first looks them up.
const ControllerProvider kBusinessCard(startup_order::Late, [] {
    Registry::instance().lazyPut<BusinessCardController>([] { return new BusinessCardController; });
    Registry::instance().lazyPut<GalleryController>([] { return new GalleryController; });
});
const ShellPage kBusinessCardPage(QStringLiteral("BusinessCardHomeScreen"), market("BusinessCardHomeScreen.qml"));
const ShellPage kVendaloPage(QStringLiteral("VendaloScreen"), market("VendaloScreen.qml"));
const ShellPage kHelpPage(QStringLiteral("HelpSupportHomeScreen"), help("HelpSupportHomeScreen.qml"));
const ShellPage kOtherHelp(QStringLiteral("OtherHelpSection"), help("OtherHelpSection.qml"));
const ShellPage kFaqQuestions(QStringLiteral("FaqQuestionSection"), help("FaqQuestionSection.qml"));
const ShellPage kFaqVideos(QStringLiteral("FaqVideoSection"), help("FaqVideoSection.qml"));
} // namespace
