#pragma once
// Features register their start-up controllers from a static registrar, at their place in the start-up
// order, so the start-up sequence needs no edit per feature:
//   static const ControllerProvider kPrinting(startup_order::Printer, [] { ... Registry::instance().put(...); });

#include <functional>

namespace startup_order {
// Slots of the start-up registration order (gaps leave room for neighbours).
enum Slot : int {
    Store = 100,
    Home = 200,
    Cart = 300,
    Inventory = 400,
    Order = 500,
    Printer = 600,
    PrinterManager = 700,
    PaperSizePrinting = 800,
    InvoiceSettings = 900,
    Discount = 1000,
    Socket = 1100,
    Network = 1200,
    SyncStatus = 1300,
    AddOns = 1400,
    Keyboard = 1500,
    HelpAndSupport = 1600,
    DateRange = 1700,
    Appointment = 1800,
    Marketplace = 1900,
    Late = 10000,
};
} // namespace startup_order

struct ControllerProvider
{
    ControllerProvider(int slot, std::function<void()> registerFn);
    // Runs, in slot order (then registration order), every provider with from <= slot < to.
    static void run(int from, int to);
};
