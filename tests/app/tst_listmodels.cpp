// What a screen lays out in a list, grid, repeater or picker is an item model of its controller (a row read
// again changes in place and the view keeps its other delegates); only the small fixed choices named here stay
// arrays. Each row names a controller, the lists it shows as models and the arrays it keeps.
#include "addons/AddOnPicker.h"
#include "addons/AddOnsController.h"
#include "appointments/AddressPickerController.h"
#include "appointments/AppointmentDashboardController.h"
#include "appointments/AttachmentController.h"
#include "appointments/TileMap.h"
#include "auth/UserController.h"
#include "billing/BillingControllers.h"
#include "bulk/BulkUpdatePage.h"
#include "catalog/HSNController.h"
#include "contacts/CustomerController.h"
#include "core/KeyedRecordModel.h"
#include "expenses/ExpenseController.h"
#include "inventory/InventoryController.h"
#include "marketplace/BusinessCardController.h"
#include "marketplace/DocumentController.h"
#include "orders/OrderController.h"
#include "orders/OrderViewModels.h"
#include "printing/PaperSizePrintController.h"
#include "producteditor/PriceCategoryEditor.h"
#include "producteditor/ProductFormState.h"
#include "products/BatchController.h"
#include "products/CatalogSearch.h"
#include "products/OfflineStockHistory.h"
#include "products/ProductPicker.h"
#include "products/SerialNumberScreen.h"
#include "products/StockController.h"
#include "promotions/PromoBuilder.h"
#include "promotions/PromoNamesPager.h"
#include "purchases/ParsedBillEditor.h"
#include "purchases/PurchaseAIController.h"
#include "purchases/PurchaseController.h"
#include "reports/DailyReportSettings.h"
#include "reports/SalesSummaryFilters.h"
#include "stock/BatchSerialDialogModels.h"
#include "tables/TableBoard.h"
#include "tables/TableCategories.h"
#include "tables/TableService.h"
#include "tables/TableWrites.h"

#include <QHash>
#include <QMetaProperty>
#include <QTest>

class ListModelsTest : public QObject
{
    Q_OBJECT

    static const QMetaObject *controllerClass(const QString &name)
    {
        static const QHash<QString, const QMetaObject *> classes{
            {QStringLiteral("PurchaseController"), &PurchaseController::staticMetaObject},
            {QStringLiteral("PurchaseAIController"), &PurchaseAIController::staticMetaObject},
            {QStringLiteral("ParsedBillEditor"), &ParsedBillEditor::staticMetaObject},
            {QStringLiteral("OrderController"), &OrderController::staticMetaObject},
            {QStringLiteral("BillSearchModel"), &BillSearchModel::staticMetaObject},
            {QStringLiteral("SalesSummaryFiltersDraft"), &SalesSummaryFiltersDraft::staticMetaObject},
            {QStringLiteral("DailyReportSettingsController"), &DailyReportSettingsController::staticMetaObject},
            {QStringLiteral("UserController"), &UserController::staticMetaObject},
            {QStringLiteral("StockController"), &StockController::staticMetaObject},
            {QStringLiteral("CatalogSearch"), &CatalogSearch::staticMetaObject},
            {QStringLiteral("OfflineStockHistory"), &OfflineStockHistory::staticMetaObject},
            {QStringLiteral("BatchController"), &BatchController::staticMetaObject},
            {QStringLiteral("ProductPicker"), &ProductPicker::staticMetaObject},
            {QStringLiteral("HSNController"), &HSNController::staticMetaObject},
            {QStringLiteral("AppointmentDashboardController"), &AppointmentDashboardController::staticMetaObject},
            {QStringLiteral("TileMap"), &TileMap::staticMetaObject},
            {QStringLiteral("AddressPickerController"), &AddressPickerController::staticMetaObject},
            {QStringLiteral("AttachmentController"), &AttachmentController::staticMetaObject},
            {QStringLiteral("OtherChargesController"), &OtherChargesController::staticMetaObject},
            {QStringLiteral("GalleryController"), &GalleryController::staticMetaObject},
            {QStringLiteral("DocumentController"), &DocumentController::staticMetaObject},
            {QStringLiteral("CustomerController"), &CustomerController::staticMetaObject},
            {QStringLiteral("ExpenseController"), &ExpenseController::staticMetaObject},
            {QStringLiteral("InventoryController"), &InventoryController::staticMetaObject},
            {QStringLiteral("AddOnPicker"), &AddOnPicker::staticMetaObject},
            {QStringLiteral("CombinedBatchSerialState"), &CombinedBatchSerialState::staticMetaObject},
            {QStringLiteral("BatchListSelector"), &BatchListSelector::staticMetaObject},
            {QStringLiteral("SerialListSelector"), &SerialListSelector::staticMetaObject},
            {QStringLiteral("PromoBuilder"), &PromoBuilder::staticMetaObject},
            {QStringLiteral("PromoNamesPager"), &PromoNamesPager::staticMetaObject},
            {QStringLiteral("PaperSizePrintController"), &PaperSizePrintController::staticMetaObject},
            {QStringLiteral("TableBoard"), &TableBoard::staticMetaObject},
            {QStringLiteral("TableService"), &TableService::staticMetaObject},
            {QStringLiteral("TableCategoryController"), &TableCategoryController::staticMetaObject},
            {QStringLiteral("TableWrites"), &TableWrites::staticMetaObject},
            {QStringLiteral("AddOnsController"), &AddOnsController::staticMetaObject},
            {QStringLiteral("ProductFormState"), &ProductFormState::staticMetaObject},
            {QStringLiteral("BulkUpdatePage"), &BulkUpdatePage::staticMetaObject},
            {QStringLiteral("PriceCategoryEditor"), &PriceCategoryEditor::staticMetaObject},
            {QStringLiteral("SerialNumberScreen"), &SerialNumberScreen::staticMetaObject},
        };
        return classes.value(name);
    }

private Q_SLOTS:
    void listsAreModels_data()
    {
        QTest::addColumn<QString>("controller");
        QTest::addColumn<QStringList>("lists");
        QTest::addColumn<QStringList>("kept");
        QTest::newRow("purchase form") << "PurchaseController"
                                       << QStringList{"products", "otherCharges", "groupedPurchases"} << QStringList{};
        QTest::newRow("bill reading") << "PurchaseAIController" << QStringList{"parsedBills", "selectedFiles"}
                                      << QStringList{};
        QTest::newRow("bill editor") << "ParsedBillEditor"
                                     << QStringList{"lines", "supplierSuggestions", "smartSuggestions", "mappingResults"}
                                     << QStringList{};
        // A flag per category row, read by the row; the order statuses, a fixed handful.
        QTest::newRow("orders and sales figures")
            << "OrderController"
            << QStringList{"orderList", "onlineOrderList", "productSalesData", "topProducts", "productcategoryData",
                           "reportTypes"}
            << QStringList{"categoryExpanded", "orderStatusOptions"};
        QTest::newRow("bill search") << "BillSearchModel" << QStringList{"searchResults"} << QStringList{};
        // The chosen category ids (a selection, read with indexOf) and the loaded categories (read for
        // whether there are any; the shown ones are the model).
        QTest::newRow("sales filters") << "SalesSummaryFiltersDraft" << QStringList{"products", "shownCategories"}
                                       << QStringList{"categoryIds", "categories"};
        QTest::newRow("daily report") << "DailyReportSettingsController" << QStringList{"reportTypes"}
                                      << QStringList{};
        // The sort menus: a fixed handful of choices.
        QTest::newRow("staff") << "UserController" << QStringList{"staffGroups", "staffOrderDays"}
                               << QStringList{"sortOptions"};
        QTest::newRow("customers") << "CustomerController"
                                   << QStringList{"customerList", "customerSuggestions", "orderDays", "dueDays"}
                                   << QStringList{"sortOptions"};
        QTest::newRow("expenses") << "ExpenseController" << QStringList{"dateWiseExpenses", "expenseCategories"}
                                  << QStringList{"sortOptions"};
        QTest::newRow("stock history") << "StockController" << QStringList{"groupedStockByDate"} << QStringList{};
        QTest::newRow("offline stock history") << "OfflineStockHistory" << QStringList{"rows"} << QStringList{};
        QTest::newRow("ready-made catalogue") << "CatalogSearch" << QStringList{"catalogProducts"} << QStringList{};
        QTest::newRow("batches") << "BatchController"
                                 << QStringList{"batches", "expiringBatches", "availableBatches", "shownBatches"}
                                 << QStringList{};
        // The picker's rows are its own product model; `products` is the same listing as maps for a dairy form
        // that takes a list.
        QTest::newRow("product picker") << "ProductPicker" << QStringList{} << QStringList{"products"};
        QTest::newRow("HSN and GST") << "HSNController" << QStringList{"hsnList", "gstList"} << QStringList{};
        QTest::newRow("appointment dashboard") << "AppointmentDashboardController"
                                               << QStringList{"paymentDonutChart", "staffUtilization"} << QStringList{};
        QTest::newRow("map tiles") << "TileMap" << QStringList{"tiles"} << QStringList{};
        QTest::newRow("address search") << "AddressPickerController" << QStringList{"suggestions"} << QStringList{};
        QTest::newRow("attachments") << "AttachmentController" << QStringList{"allAttachments"} << QStringList{};
        QTest::newRow("store charges") << "OtherChargesController" << QStringList{"otherCharges"} << QStringList{};
        QTest::newRow("sample designs") << "GalleryController" << QStringList{"galleryList"} << QStringList{};
        // The chosen document types' ids: a selection read with indexOf, laid out by no view.
        QTest::newRow("document types") << "DocumentController" << QStringList{"documentTypeList"}
                                        << QStringList{"selectedIds"};
        // The catalogue's own listing, its searches, price categories and the picker's categories are also
        // read as arrays (looked up, filtered, handed on to other controllers) by the forms of other screens;
        // what its views lay out are the models.
        QTest::newRow("catalogue") << "InventoryController"
                                   << QStringList{"productRows", "priceCategoryRows", "priceMenuRows", "unitList",
                                                  "categoryFilterList", "filteredCategoryList", "lowStockProducts"}
                                   << QStringList{"productList", "localSearchResults", "catalogueMatches",
                                                  "priceCategories", "categoryPickerList"};
        // The chosen add-ons' ids: a selection read with indexOf, laid out by no view.
        QTest::newRow("add-on picker") << "AddOnPicker" << QStringList{"shownAddOns"} << QStringList{"selectedIds"};
        QTest::newRow("batch and serial checklist") << "CombinedBatchSerialState" << QStringList{"checks"}
                                                    << QStringList{};
        QTest::newRow("batch choice") << "BatchListSelector" << QStringList{"batches"} << QStringList{};
        QTest::newRow("serial choice") << "SerialListSelector" << QStringList{"availableSerials"} << QStringList{};
        // The server's quick styles, before they are sorted for the strip (the model), read by no view.
        QTest::newRow("poster builder")
            << "PromoBuilder"
            << QStringList{"filteredQuickStyles", "productCategoriesForPromo", "promptSuggestions", "dailySuggestions"}
            << QStringList{"quickStyles"};
        // The chosen categories' ids: the sheet's filter, laid out by no view.
        QTest::newRow("poster names") << "PromoNamesPager" << QStringList{} << QStringList{"categoryIds"};
        QTest::newRow("failed prints") << "PaperSizePrintController" << QStringList{"failedPrints"} << QStringList{};
        QTest::newRow("table board") << "TableBoard" << QStringList{"tiles", "selectedTileModel", "availableTables"}
                                     << QStringList{};
        QTest::newRow("store tables") << "TableService" << QStringList{"tables"} << QStringList{};
        QTest::newRow("table categories") << "TableCategoryController" << QStringList{"tableCategories"}
                                          << QStringList{};
        // The tables chosen for a merge: a selection read by id, laid out by no view.
        QTest::newRow("table writes") << "TableWrites" << QStringList{} << QStringList{"mergeSelectedTableIds"};
        QTest::newRow("add-ons") << "AddOnsController"
                                 << QStringList{"addOns", "allAddOns", "addOnCategories", "shownCategories"}
                                 << QStringList{};
        QTest::newRow("product form") << "ProductFormState" << QStringList{"variantRows"} << QStringList{};
        QTest::newRow("bulk update") << "BulkUpdatePage" << QStringList{"categories"} << QStringList{};
        QTest::newRow("price categories") << "PriceCategoryEditor" << QStringList{"priceCategories"} << QStringList{};
        QTest::newRow("serial numbers") << "SerialNumberScreen" << QStringList{"serialNumbers", "batches", "focusSerials"}
                                        << QStringList{};
    }
    void listsAreModels()
    {
        QFETCH(QString, controller);
        QFETCH(QStringList, lists);
        QFETCH(QStringList, kept);
        const QMetaObject *mo = controllerClass(controller);
        QVERIFY(mo);
        QStringList arrays;
        for (int i = mo->propertyOffset(); i < mo->propertyCount(); ++i)
            if (mo->property(i).metaType() == QMetaType::fromType<QVariantList>())
                arrays << QString::fromLatin1(mo->property(i).name());
        QCOMPARE(arrays, kept);
        for (const QString &name : lists) {
            const int at = mo->indexOfProperty(name.toLatin1().constData());
            QVERIFY2(at >= 0, qPrintable(name));
            QCOMPARE(mo->property(at).metaType(), QMetaType::fromType<KeyedRecordModel *>());
        }
    }
};

QTEST_GUILESS_MAIN(ListModelsTest)
#include "tst_listmodels.moc"
