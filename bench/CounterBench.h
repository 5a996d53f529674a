#pragma once
// The billing screen as the application assembles it, for the benchmarks of its roads: a session with a
// selected store, the store database (a file of `count` products of two variants each, written by bare
// inserts), the catalogue, the cart, the screen's model opened with its search index built, and the
// checkout panel beside it. One at a time (the registry and the store database are the process's).

#include "billingscreen/CartScreenModel.h"
#include "cart/CartController.h"
#include "checkout/CheckoutPanel.h"
#include "core/Modules.h"
#include "core/Preferences.h"
#include "core/Registry.h"
#include "core/TavoConfig.h"
#include "db/AppDatabase.h"
#include "db/DatabaseService.h"
#include "inventory/InventoryController.h"
#include "net/SessionManager.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <sqlite3.h>

namespace bench {

inline const char *const kWords[] = {"basmati", "rice", "atta",    "sugar", "salt",   "tea",    "coffee",
                                     "oil",     "ghee", "dal",     "soap",  "shampoo", "biscuit", "bread",
                                     "milk",    "paneer", "masala", "chilli", "jeera", "poha"};

// Product i's barcode and its variant k's (k = 1, 2).
inline QByteArray productCode(int i) { return QByteArray("89") + QByteArray::number(i).rightJustified(11, '0'); }
inline QByteArray variantCode(int i, int k)
{
    return QByteArray("77") + QByteArray::number(i).rightJustified(10, '0') + QByteArray::number(k);
}

// `count` products of the store with two variants each, in stock, by bare inserts in one transaction.
inline void fillCatalogue(sqlite3 *h, const QByteArray &store, int count)
{
    sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *p = nullptr, *v = nullptr;
    sqlite3_prepare_v2(h,
                       "INSERT INTO products (server_id, name, store_id, have_variant, barcode, hsn_code, "
                       "tags_json, product_category_id, price, current_stock_count) VALUES (?,?,?,1,?,?,?,?,?,100000)",
                       -1, &p, nullptr);
    sqlite3_prepare_v2(h,
                       "INSERT INTO product_variants (server_id, product_id, name, barcode, price, current_stock_count) "
                       "VALUES (?,?,?,?,?,100000)",
                       -1, &v, nullptr);
    for (int i = 1; i <= count; ++i) {
        const QByteArray name = QStringLiteral("%1 %2 premium pack %3")
                                    .arg(QLatin1String(kWords[i % 20]), QLatin1String(kWords[(i / 20) % 20]))
                                    .arg(i % 97)
                                    .toUtf8();
        const QByteArray code = productCode(i);
        const QByteArray hsn = QByteArray::number(1000 + i % 500);
        const QByteArray tags = QByteArray("grocery,") + kWords[(i * 7) % 20];
        sqlite3_bind_int64(p, 1, i);
        sqlite3_bind_text(p, 2, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(p, 3, store.constData(), int(store.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(p, 4, code.constData(), int(code.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(p, 5, hsn.constData(), int(hsn.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(p, 6, tags.constData(), int(tags.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(p, 7, 1 + i % 30);
        sqlite3_bind_double(p, 8, 10 + i % 50);
        sqlite3_step(p);
        sqlite3_reset(p);
        for (int k = 1; k <= 2; ++k) {
            const QByteArray vname = k == 1 ? QByteArray("500 g") : QByteArray("1 kg");
            const QByteArray vcode = variantCode(i, k);
            sqlite3_bind_int64(v, 1, qint64(i) * 10 + k);
            sqlite3_bind_int64(v, 2, i);
            sqlite3_bind_text(v, 3, vname.constData(), int(vname.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(v, 4, vcode.constData(), int(vcode.size()), SQLITE_TRANSIENT);
            sqlite3_bind_double(v, 5, 10 + k);
            sqlite3_step(v);
            sqlite3_reset(v);
        }
    }
    sqlite3_finalize(p);
    sqlite3_finalize(v);
    sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
}

// Runs the event loop until `done` holds (or 10 s pass); false on the time limit.
inline bool spinUntil(const std::function<bool()> &done)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > 10000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    return true;
}

class Counter
{
public:
    explicit Counter(int count) : products(count)
    {
        static QTemporaryDir home;
        qputenv("HOME", home.path().toUtf8());
        QStandardPaths::setTestModeEnabled(true);
        Preferences::resetShared(dir.filePath(QStringLiteral("prefs.json")));
        TavoConfig::instance().setUserType(QStringLiteral("OWNER"));
        const QString store = QStringLiteral("bench-%1").arg(count);
        const QString folder = dir.path();
        DatabaseService::setDatabaseFactory([folder](const QString &id) {
            AppDatabase::Options o;
            o.directory = folder;
            return std::make_shared<AppDatabase>(id, o);
        });
        Registry &r = Registry::instance();
        r.reset();
        session->setSelectedStoreId(store);
        r.putShared(session, true);
        auto inv = std::make_unique<InventoryController>();
        inv->isOffline = []() -> QCoro::Task<bool> { co_return true; };
        inventory = r.put(std::move(inv), true);
        modules::cart::registerControllers();
        modules::billing::registerControllers();
        cart = r.find<CartController>();
        await(DatabaseService::initialize());
        fillCatalogue(DatabaseService::database().connection().handle(), store.toUtf8(), count);
        CartScreenModel::index().clear();
        screen = std::make_unique<CartScreenModel>();
        screen->open();
        ok = spinUntil([&] { return CartScreenModel::index().size() == count; });
        panel = std::make_unique<CheckoutPanel>();
        settle(200);
    }
    ~Counter()
    {
        panel.reset();
        screen.reset();
        settle(200);
        await(DatabaseService::close());
        Registry::instance().reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    const int products;
    bool ok = false;
    CartController *cart = nullptr;
    InventoryController *inventory = nullptr;
    std::unique_ptr<CartScreenModel> screen;
    std::unique_ptr<CheckoutPanel> panel;

private:
    template <class T> static void await(QCoro::Task<T> task)
    {
        bool finished = false;
        auto wrap = [&]() -> QCoro::Task<> {
            co_await std::move(task);
            finished = true;
        };
        auto running = wrap();
        spinUntil([&] { return finished; });
    }
    // The event loop for `ms`: the screen's start-up reads and timers settle.
    static void settle(int ms)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    QTemporaryDir dir;
    std::shared_ptr<SessionManager> session{new SessionManager};
};

// The one counter of the process, made again for another catalogue size; released (nullptr) before
// the application object goes.
inline std::unique_ptr<Counter> &currentCounter()
{
    static std::unique_ptr<Counter> current;
    return current;
}
inline Counter &counter(int count)
{
    std::unique_ptr<Counter> &current = currentCounter();
    if (!current || current->products != count) {
        current.reset();
        current = std::make_unique<Counter>(count);
    }
    return *current;
}

} // namespace bench
