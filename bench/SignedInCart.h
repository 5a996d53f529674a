#pragma once
// The benches' signed-in owner beside the stand-in: the demo store chosen, a cart made, and a day of store bills
// filled on demand.

#include "TestBackend.h"
#include "TestEnv.h"
#include "cart/CartController.h"
#include "net/SessionManager.h"

#include <QTemporaryDir>
#include <memory>

namespace bench {

struct SignedInCart
{
    kiravo::test::TestBackend backend;
    QTemporaryDir dir;
    std::unique_ptr<CartController> cart;
    std::shared_ptr<SessionManager> session = std::make_shared<SessionManager>();
    QString error;

    SignedInCart()
    {
        kiravo::test::isolateHome();
        if (!backend.start()) {
            error = QStringLiteral("the stand-in backend did not start");
            return;
        }
        backend.pointClientHere();
        kiravo::test::installOwnerFolder(dir.path(), session);
        session->saveToken(kiravo::test::TestBackend::signInToken());
        session->setSelectedStoreId(QString::fromLatin1(kiravo::test::demo::kStoreId));
        cart = std::make_unique<CartController>();
    }
    // The day holds `orders` store bills (the demo's own and copies of its first, made in the hours before now).
    bool fillDay(int orders)
    {
        if (backend.control("POST", QStringLiteral("/__control/reset"), Json::object()).status != 200)
            return false;
        session->saveToken(kiravo::test::TestBackend::signInToken());
        int held = 0;
        for (const Json &o : backend.state()["orders"])
            held += o.value("deletedAt", Json()).is_null();
        return orders <= held
               || backend.control("POST", QStringLiteral("/__control/bulkOrders"), Json{{"count", orders - held}}).status == 200;
    }
};

} // namespace bench
