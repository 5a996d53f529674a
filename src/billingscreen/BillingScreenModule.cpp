// The billing screen's entry points into the composition root: the "/cartScreen" route and the pages
// both shells open for a sale (compose); the weighing-scale label rule kept in step with this device's
// label settings and the store settings (start-up, after the store controller).

#include "billingscreen/BarcodeWedge.h"
#include "billingscreen/ScaleLabelSettings.h"
#include "core/Assembly.h"
#include "core/Modules.h"
#include "core/Registry.h"
#include "store/CurrentStore.h"

namespace {
QUrl screen(const char *file) { return QUrl(QStringLiteral("qrc:/Kiravo/billingscreen/qml/") + QLatin1String(file)); }
} // namespace

void modules::billingscreen::compose(Assembly &a)
{
    a.addRoutes("billingscreen", {{QStringLiteral("/cartScreen"), screen("CartScreen.qml"), {}, {}}});
    a.addShellPage("billingscreen", QStringLiteral("WebCartPage"), screen("WebCartPage.qml"));
    a.addShellPage("billingscreen", QStringLiteral("CartScreen"), screen("CartScreen.qml"));
    a.addShellPage("billingscreen", QStringLiteral("CartScreenGridView"), screen("CartScreenGridView.qml"));
}

void modules::billingscreen::registerControllers()
{
    ScaleLabelSettings::applySaved();
    if (auto *store = CurrentStore::find())
        QObject::connect(store, &CurrentStore::settingsApplied, store, [](const QVariantMap &settings) {
            ScaleLabelSettings::applyStoreSettings(settings);
        });
}
