// What a screen lays out in a list, grid, repeater or picker is an item model of its object (a row read again
// changes in place and the view keeps its other delegates); only the arrays named here with their reason stay
// arrays. Every QObject class of the application can reach QML: as a registered element, through the
// registry (QML looks a controller up by its class name), or as another object's property. So the check walks
// every class moc describes for the library (its metatypes file), and a class with an array property that no
// row names fails, as does a row naming a list that is not a model.

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTest>

namespace {

struct Row
{
    const char *what;
    QString className;
    QStringList models; // list properties that must be item models
    QStringList kept;   // the class's array properties, all of them, each kept for the reason in the comment
};

// One row a class with a list or an array property.
const QList<Row> &table()
{
    static const QList<Row> rows{
        {"purchase form", "PurchaseController", {"products", "otherCharges", "groupedPurchases"}, {}},
        {"bill reading", "PurchaseAIController", {"parsedBills", "selectedFiles"}, {}},
        {"bill editor", "ParsedBillEditor", {"lines", "supplierSuggestions", "smartSuggestions", "mappingResults"}, {}},
        // A flag per category row, read by the row; the order statuses, a fixed handful.
        {"orders and sales figures", "OrderController",
         {"orderList", "onlineOrderList", "productSalesData", "topProducts", "productcategoryData", "reportTypes"},
         {"categoryExpanded", "orderStatusOptions"}},
        {"bill search", "BillSearchModel", {"searchResults"}, {}},
        // The chosen category ids (a selection, read with indexOf) and the loaded categories (read for whether
        // there are any; the shown ones are the model).
        {"sales filters", "SalesSummaryFiltersDraft", {"products", "shownCategories"}, {"categoryIds", "categories"}},
        {"daily report", "DailyReportSettingsController", {"reportTypes"}, {}},
        // The sort menus: a fixed handful of choices.
        {"staff", "UserController", {"staffGroups", "staffOrderDays"}, {"sortOptions"}},
        {"customers", "CustomerController", {"customerList", "customerSuggestions", "orderDays", "dueDays"},
         {"sortOptions"}},
        {"expenses", "ExpenseController", {"dateWiseExpenses", "expenseCategories"}, {"sortOptions"}},
        {"stock history", "StockController", {"groupedStockByDate"}, {}},
        {"offline stock history", "OfflineStockHistory", {"rows"}, {}},
        {"ready-made catalogue", "CatalogSearch", {"catalogProducts"}, {}},
        {"batches", "BatchController", {"batches", "expiringBatches", "availableBatches", "shownBatches"}, {}},
        {"HSN and GST", "HSNController", {"hsnList", "gstList"}, {}},
        {"appointment dashboard", "AppointmentDashboardController", {"paymentDonutChart", "staffUtilization"}, {}},
        {"map tiles", "TileMap", {"tiles"}, {}},
        {"address search", "AddressPickerController", {"suggestions"}, {}},
        {"attachments", "AttachmentController", {"allAttachments"}, {}},
        {"store charges", "OtherChargesController", {"otherCharges"}, {}},
        {"sample designs", "GalleryController", {"galleryList"}, {}},
        // The chosen document types' ids: a selection read with indexOf, laid out by no view.
        {"document types", "DocumentController", {"documentTypeList"}, {"selectedIds"}},
        // The catalogue's own listing, its searches, price categories and the picker's categories are also read
        // as arrays (looked up, filtered, handed on to other controllers) by the forms of other screens; what its
        // views lay out are the models.
        {"catalogue", "InventoryController",
         {"productRows", "priceCategoryRows", "priceMenuRows", "unitList", "categoryFilterList",
          "filteredCategoryList", "lowStockProducts", "catalogueMatches", "categoryPickerList", "priceCategories",
          "productList"},
         {}},
        // The chosen add-ons' ids: a selection read with indexOf, laid out by no view.
        {"add-on picker", "AddOnPicker", {"shownAddOns"}, {"selectedIds"}},
        {"batch and serial checklist", "CombinedBatchSerialState", {"checks"}, {}},
        {"batch choice", "BatchListSelector", {"batches"}, {}},
        {"serial choice", "SerialListSelector", {"availableSerials"}, {}},
        // The server's quick styles, before they are sorted for the strip (the model), read by no view.
        {"poster builder", "PromoBuilder",
         {"filteredQuickStyles", "productCategoriesForPromo", "promptSuggestions", "dailySuggestions"},
         {"quickStyles"}},
        // The chosen categories' ids: the sheet's filter, laid out by no view.
        {"poster names", "PromoNamesPager", {}, {"categoryIds"}},
        {"failed prints", "PaperSizePrintController", {"failedPrints"}, {}},
        // The same rows as the model itself, as one list, for readers that hand the whole listing on.
        {"paged list", "PagedListModel", {}, {"items"}},
        {"discount drafts", "DiscountCenterController", {"offers", "coupons", "conditions", "rules"}, {}},

        {"table board", "TableBoard", {"tiles", "selectedTileModel", "availableTables"}, {}},
        // The tables chosen for a merge: a selection read by id, laid out by no view.
        {"table merge", "TableWrites", {}, {"mergeSelectedTableIds"}},
        {"table categories", "TableCategoryController", {"tableCategories"}, {}},
        {"table service", "TableService", {"tables"}, {}},
        // The chosen add-ons and their ids: a selection, read by no view.
        {"add-on selection", "AddOnSelection", {}, {"addOns", "ids"}},
        {"add-ons", "AddOnsController", {"addOns", "allAddOns", "addOnCategories", "shownCategories"}, {}},
        {"serial numbers", "SerialNumberScreen", {"serialNumbers", "batches", "focusSerials"}, {}},
        // The ticked products' ids: a selection, laid out by no view.
        {"product selection", "ProductSelection", {}, {"ids"}},
        {"product form", "ProductFormState", {"variantRows"}, {}},
        {"price categories", "PriceCategoryEditor", {"priceCategories"}, {}},
        // The ten colours of A4 invoices: a constant palette.
        {"invoice settings", "InvoiceController", {"invoiceFormats"}, {"invoiceColors"}},
        // The receipt's few column heads, laid out once by a row of heads; its lines are the model itself.
        {"invoice line table", "InvoiceLineTable", {}, {"columns"}},
        {"bulk update", "BulkUpdatePage", {"categories"}, {}},

        {"cart screen", "CartScreenModel", {"customerTypeChips", "priceChips", "categories"}, {}},
        // The quick weights and amounts: a fixed handful of constant buttons.
        {"loose items", "WeightDialogModel", {}, {"weightPresets", "amountPresets"}},
        {"cart line edit", "LineEditModel", {"customFields"}, {}},
        // The banners are read by no view (the home and the store screens read their own).
        {"home", "HomeController", {"menuOptions"}, {"banners"}},
        {"dairy detail", "MilkDetailModel", {"actions"}, {}},
        {"dairy demands", "DemandController", {"demandsSummary", "catalogue", "catalogueMatches"}, {}},
        {"dairy drivers", "DriverController", {"availableDrivers"}, {}},
        {"dairy vehicles", "VehicleController", {"availableVehicles"}, {}},
        {"dairy territories", "TerritoryController", {"treeRows", "territories"}, {}},
        {"dairy batches", "milk::MilkBatchController", {"catalogue"}, {}},
        {"dairy transfers", "TransferController", {"transfers", "partners", "recipients"}, {}},
        {"dairy owner dashboard", "ComprehensiveDashboardController", {"ownerCards", "partnerCards"}, {}},
        // The order statuses: a fixed handful.
        {"checkout", "CheckoutPanel", {"quickActions", "summaryRows", "lineModel", "appliedCharges", "chargeCards"},
         {"statusOptions"}},
        {"appointment item", "AppointmentItemDialogs", {"variantRows"}, {}},
        // The three languages the application speaks: a fixed choice.
        {"languages", "LanguageSelectionController", {}, {"languages"}},
    };
    return rows;
}

struct ClassInfo
{
    QStringList superClasses;
    QHash<QString, QString> propertyTypes; // own properties: name -> type
    QStringList arrays;                    // own QVariantList properties, in declaration order
};

// Every class of the library as its metatypes file describes it, by qualified name.
const QHash<QString, ClassInfo> &classes()
{
    static const QHash<QString, ClassInfo> all = [] {
        QHash<QString, ClassInfo> out;
        QFile f(QStringLiteral(KIRAVO_METATYPES_FILE));
        if (!f.open(QIODevice::ReadOnly))
            return out;
        const QJsonArray files = QJsonDocument::fromJson(f.readAll()).array();
        for (const QJsonValue &file : files)
            for (const QJsonValue &c : file.toObject().value(QStringLiteral("classes")).toArray()) {
                const QJsonObject o = c.toObject();
                ClassInfo info;
                for (const QJsonValue &s : o.value(QStringLiteral("superClasses")).toArray())
                    info.superClasses << s.toObject().value(QStringLiteral("name")).toString();
                for (const QJsonValue &p : o.value(QStringLiteral("properties")).toArray()) {
                    const QString name = p.toObject().value(QStringLiteral("name")).toString();
                    const QString type = p.toObject().value(QStringLiteral("type")).toString();
                    info.propertyTypes.insert(name, type);
                    if (type == QStringLiteral("QVariantList") || type == QStringLiteral("QList<QVariant>"))
                        info.arrays << name;
                }
                out.insert(o.value(QStringLiteral("qualifiedClassName")).toString(), info);
            }
        return out;
    }();
    return all;
}

// Whether a property of this type hands QML an item model: a pointer to a class of the library that derives
// from one of Qt's model classes.
bool isModelType(QString type)
{
    if (!type.endsWith(QLatin1Char('*')))
        return false;
    type.chop(1);
    for (int depth = 0; depth < 8; ++depth) {
        if (type == QStringLiteral("QAbstractItemModel") || type == QStringLiteral("QAbstractListModel")
            || type == QStringLiteral("QAbstractTableModel"))
            return true;
        const auto it = classes().constFind(type);
        if (it == classes().cend() || it->superClasses.isEmpty())
            return false;
        type = it->superClasses.first();
    }
    return false;
}

} // namespace

class ListModelsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY2(classes().size() > 100, KIRAVO_METATYPES_FILE); }

    // Every class with an array property has its row, and no row names a class that is gone.
    void everyArrayIsNamed()
    {
        QSet<QString> named;
        for (const Row &row : table()) {
            QVERIFY2(!named.contains(row.className), qPrintable(row.className + QStringLiteral(" has two rows")));
            named.insert(row.className);
            QVERIFY2(classes().contains(row.className), qPrintable(row.className + QStringLiteral(" is no class")));
        }
        QStringList unnamed;
        for (auto it = classes().cbegin(); it != classes().cend(); ++it)
            if (!it->arrays.isEmpty() && !named.contains(it.key()))
                unnamed << it.key() + QLatin1Char('.') + it->arrays.join(QStringLiteral(", "));
        unnamed.sort();
        QVERIFY2(unnamed.isEmpty(), qPrintable(QStringLiteral("arrays no row names: ") + unnamed.join(QStringLiteral("; "))));
    }

    // A row's lists are models, and its kept arrays are all the arrays the class has.
    void listsAreModels_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QStringList>("models");
        QTest::addColumn<QStringList>("kept");
        for (const Row &row : table())
            QTest::newRow(row.what) << row.className << row.models << row.kept;
    }
    void listsAreModels()
    {
        QFETCH(QString, className);
        QFETCH(QStringList, models);
        QFETCH(QStringList, kept);
        const auto it = classes().constFind(className);
        QVERIFY(it != classes().cend());
        QStringList arrays = it->arrays;
        arrays.sort();
        kept.sort();
        QCOMPARE(arrays, kept);
        for (const QString &name : models) {
            QVERIFY2(it->propertyTypes.contains(name), qPrintable(name + QStringLiteral(" is no property")));
            QVERIFY2(isModelType(it->propertyTypes.value(name)),
                     qPrintable(name + QStringLiteral(" is a ") + it->propertyTypes.value(name)));
        }
    }
};

QTEST_GUILESS_MAIN(ListModelsTest)
#include "tst_listmodels.moc"
