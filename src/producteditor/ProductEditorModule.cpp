// The product editor's entry points into the composition root: the "/addProduct" and "/addVariant"
// routes and the main menu's "Price Category" page.

#include "core/Assembly.h"
#include "core/Modules.h"

namespace {
QUrl screen(const char *file) { return QUrl(QStringLiteral("qrc:/Kiravo/producteditor/qml/") + QLatin1String(file)); }
} // namespace

void modules::producteditor::compose(Assembly &a)
{
    a.addRoutes("producteditor", {
                                     {QStringLiteral("/addProduct"), screen("ProductEditorScreen.qml"), {}, {}},
                                     {QStringLiteral("/addVariant"), screen("VariantEditor.qml"), {}, {}},
                                 });
    a.addShellPage("producteditor", QStringLiteral("PriceCategoryScreen"), screen("PriceCategoryScreen.qml"));
}
