#include "discounts/DiscountRoutes.h"

#include "core/Assembly.h"
#include "core/Modules.h"
#include "core/Registry.h"
#include "discounts/DiscountCenterController.h"

#include <QQmlEngine>

namespace {
QUrl screen(const char *file) { return QUrl(QString::fromUtf8("qrc:/Kiravo/discounts/qml/") + QLatin1String(file)); }
} // namespace

void modules::discounts::compose(Assembly &a)
{
    a.addRoutes("discounts", DiscountRoutes::routes());
    a.addShellPage("discounts", QStringLiteral("DiscountCenterManagementScreen"),
                   screen("DiscountCenterManagementScreen.qml"));
}

std::vector<RouteEntry> DiscountRoutes::routes()
{
    // The screen registers its controller itself (DiscountScreens::acquire) and gives it back when it goes.
    return {{kDiscountCenter, screen("DiscountCenterManagementScreen.qml"), {}, {}}};
}

DiscountCenterController *DiscountRoutes::controller()
{
    if (auto *c = Registry::instance().tryFind<DiscountCenterController>())
        return c;
    // Not owned by the route: the screen's items outlive the route's disposal by a transition, and
    // they read the controller until they go.
    return Registry::instance().put(std::make_unique<DiscountCenterController>(), true);
}

DiscountScreens *DiscountScreens::create(QQmlEngine *, QJSEngine *)
{
    auto *s = new DiscountScreens;
    QQmlEngine::setObjectOwnership(s, QQmlEngine::CppOwnership);
    static DiscountScreens *keep = s;
    return keep;
}

// A screen that opens while the last one is still closing shares its controller: the controller goes
// when the last screen holding it has gone.
static const char *kHolds = "discountScreenHolds";

QObject *DiscountScreens::acquire() const
{
    QObject *c = DiscountRoutes::controller();
    QQmlEngine::setObjectOwnership(c, QQmlEngine::CppOwnership);
    c->setProperty(kHolds, c->property(kHolds).toInt() + 1);
    return c;
}

void DiscountScreens::release(QObject *controller) const
{
    if (!controller || Registry::instance().tryFind<DiscountCenterController>() != controller)
        return;
    const int holds = controller->property(kHolds).toInt() - 1;
    controller->setProperty(kHolds, holds);
    if (holds <= 0)
        Registry::instance().remove<DiscountCenterController>(true);
}

int DiscountScreens::initialTab(const QVariant &argument)
{
    bool ok = false;
    const int tab = argument.toInt(&ok);
    return ok ? std::clamp(tab, 0, 2) : 0;
}
