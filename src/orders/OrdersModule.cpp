// The order screens' routes and the shells' order pages.

#include "core/Assembly.h"
#include "core/Modules.h"

namespace {
// Takes a bare file name, since the resource prefix is added here; the name is read as Latin-1.
QUrl screen(const char *file) { return QUrl(QStringLiteral("qrc:/Kiravo/orders/qml/") + QLatin1String(file)); }
} // namespace

void modules::orders::compose(Assembly &a)
{
    a.addRoutes("orders", {{QStringLiteral("/orderList"), screen("OrderList.qml"), {}, {}},
                           {QStringLiteral("/orderDetails"), screen("OrderDetailsScreen.qml"), {}, {}}});
    // The list is registered as a route and as a shell page, both opening the same QML file.
    a.addShellPage("orders", QStringLiteral("OrderList"), screen("OrderList.qml"));
    a.addShellPage("orders", QStringLiteral("OrderBottomPage"), screen("OrderBottomPage.qml"));
}
