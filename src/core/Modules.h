#pragma once
// Every feature's entry points into the composition root (src/app/Composition.cpp), defined in the
// feature's own folder. `compose` adds the feature's routes and shell pages and fills the seams it
// offers to others; `registerControllers` puts its start-up controllers in the registry, called at the
// feature's place in the start-up order. Nothing registers itself from a static initialiser.

class Assembly;

namespace modules {
namespace addons { void compose(Assembly &); void registerControllers(); }
namespace appointments { void compose(Assembly &); void registerControllers(); }
namespace auth { void compose(Assembly &); void registerControllers(); }
namespace billing { void compose(Assembly &); void registerControllers(); }
namespace billingscreen { void compose(Assembly &); void registerControllers(); }
namespace bulk { void compose(Assembly &); void registerControllers(); }
namespace cart { void registerControllers(); }
namespace contacts { void compose(Assembly &); }
namespace database { void compose(Assembly &); }
namespace expenses { void compose(Assembly &); }
namespace discounts { void compose(Assembly &); }
namespace promotions { void compose(Assembly &); }
namespace purchases { void compose(Assembly &); }
namespace help { void registerControllers(); }
namespace inventory { void compose(Assembly &); void registerControllers(); }
namespace invoices { void compose(Assembly &); void registerControllers(); }
namespace marketplace { void compose(Assembly &); void registerControllers(); void registerLazyControllers(); }
namespace milk { void compose(Assembly &); }
namespace notify { void compose(Assembly &); }
namespace orders { void compose(Assembly &); }
namespace producteditor { void compose(Assembly &); }
namespace products { void compose(Assembly &); void registerControllers(); }
namespace printing { void compose(Assembly &); void registerPrinter(); void registerPrinterManager(); void registerPaperSize(); }
namespace reports { void compose(Assembly &); void registerControllers(); }
namespace shell { void compose(Assembly &); }
namespace stock { void compose(Assembly &); }
namespace store { void compose(Assembly &); void registerControllers(); } // the store controller, when none is
namespace sync { void compose(Assembly &); void registerControllers(); }
namespace tables { void compose(Assembly &); void registerControllers(); }
} // namespace modules
