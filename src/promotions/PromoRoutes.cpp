#include "core/Assembly.h"
#include "core/Modules.h"

#include <QUrl>

// The poster builder is the shell page the side menu's "Business Promotions" and the home screen's card
// open; its screen makes its own builder state (PromoBuilder) and finds the permanent PromoController.
void modules::promotions::compose(Assembly &a)
{
    a.addShellPage("promotions", QStringLiteral("PromoHomeScreen"),
                   QUrl(QStringLiteral("qrc:/Kiravo/promotions/qml/PromoHomeScreen.qml")));
}
