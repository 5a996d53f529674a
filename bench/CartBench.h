#pragma once
// Helpers shared by the cart benchmarks: a task run to its end on the event loop, the priced lines of a
// synthetic sale, and a cart filled with them.

#include "cart/CartController.h"
#include "catalog/Product.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <benchmark/benchmark.h>

namespace bench {

// `sleeping`: the loop sleeps between events, where a loop that spins would count its own turns as the app's work
// and take a core from the stand-in.
template <class T> void await(QCoro::Task<T> task, bool sleeping = false)
{
    bool done = false;
    auto wrap = [&]() -> QCoro::Task<> {
        co_await std::move(task);
        done = true;
    };
    auto running = wrap();
    const QEventLoop::ProcessEventsFlags flags =
        sleeping ? QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents : QEventLoop::AllEvents;
    while (!done)
        QCoreApplication::processEvents(flags);
}

// Line i of the sale: a counted product at 10–26 with 0, 6 or 12 % tax.
inline Product line(int i)
{
    Product p;
    p.id = i;
    p.name = QStringLiteral("Item %1").arg(i);
    p.price = 10 + i % 17;
    p.mrp = p.price;
    p.taxRate = (i % 3) * 6;
    p.unitName = QStringLiteral("PCS");
    p.unit = 1.0;
    return p;
}

inline int lineQuantity(int i)
{
    return 1 + i % 3;
}

// Lines 1..lines added without a rebuild each, then built once.
inline void fill(CartController &cart, int lines)
{
    CartAddOptions o;
    o.checkStock = false;
    o.setItem = false;
    for (int i = 1; i <= lines; ++i)
        await(cart.sale()->addItem(line(i), std::nullopt, lineQuantity(i), o));
    await(cart.sale()->setCartItems());
}

inline void dropMessages(QtMsgType, const QMessageLogContext &, const QString &) {}

// The benchmarks' main: a core application, no log lines, a GST store.
inline int cartBenchMain(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    qInstallMessageHandler(dropMessages);
    Product::setStoreGstEnabled(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace bench
