// The milk distribution module: its routes and shell pages, the access controller behind the shell's
// milk menu and the route guard.

#include "milk/core/MilkRouteGuard.h"
#include "core/Assembly.h"
#include "core/Modules.h"
#include "core/Registry.h"
#include "milk/MilkBindings.h"
#include "milk/MilkRoutes.h"
#include "milk/core/UserAccess.h"
#include "shell/HomeController.h"
#include "shell/MilkAccessSource.h"

#include <QDebug>
#include <QPointer>

void modules::milk::compose(Assembly &a)
{
    a.addRoutes("milk", MilkRoutes::routes());
    for (const auto &[name, url] : MilkRoutes::shellPages())
        a.addShellPage("milk", name, url);

    MilkAccessSource::setProvider([]() -> MilkAccessSource * {
        return Registry::instance().tryFind<UserAccessController>();
    });
    // The root page's controller: permanent, and the one every later lookup finds.
    MilkAccessSource::setFactory([]() -> MilkAccessSource * {
        Registry &r = Registry::instance();
        if (auto *c = r.tryFind<UserAccessController>())
            return c;
        auto *c = r.put(std::make_unique<UserAccessController>(), true);
        // A side menu built before the controller existed listens to it from its next build on: the
        // first answer of the check rebuilds it (not at once, which would rebuild the pages being made).
        if (auto *home = r.tryFind<HomeController>()) {
            auto rebuild = [home = QPointer<HomeController>(home)] {
                if (home)
                    home->rebuildMenu();
            };
            QObject::connect(c, &MilkAccessSource::moduleEnabledChanged, home, rebuild, Qt::SingleShotConnection);
            QObject::connect(c, &MilkAccessSource::accessChanged, home, rebuild, Qt::SingleShotConnection);
        }
        return c;
    });
    // The guard decides on the values of the moment; without a controller it registers a removable one
    // (its check starts) and refuses.
    MilkDistributionRouteGuard::setAccessProvider([] {
        try {
            MilkDistributionBindings::initCoreDependencies();
            auto *c = Registry::instance().tryFind<UserAccessController>();
            if (!c)
                return MilkAccess{};
            return MilkAccess{c->moduleEnabled(), c->isFactoryOwner(), c->userAccess().level()};
        } catch (const std::exception &e) {
            qWarning().noquote() << "❌ Milk route guard:" << e.what();
            return MilkAccess{};
        }
    });
}
