// The product form's saving: the body, the stock entry kept beside it, and the write.
#include "producteditor/ProductEditorForm.h"
#include "producteditor/ProductEditorText.h"

#include "cart/Sale.h"
#include "catalog/CatalogListing.h"
#include "stock/StockUpdates.h"
#include "catalog/BatchRepo.h"
#include "catalog/UnitHelper.h"
#include "core/Navigator.h"
#include "core/QmlJson.h"
#include "core/Registry.h"
#include "core/Toast.h"
#include "catalog/InventoryRepo.h"
#include "catalog/LocalRepositories.h"
#include "db/DatabaseService.h"
#include "catalog/LocalProductRepository.h"
#include "i18n/LocalString.h"
#include "sync/SyncSupport.h"
#include "ui/Utils.h"

#include <QDebug>
#include <QSet>
#include <QTimer>
#include <cmath>

using namespace producteditortext;

// ---- saving ---------------------------------------------------------------------------------------

Json ProductEditorForm::buildBody() const
{
    if (!m_s.form)
        return Json::object();
    Json body = m_s.form->createProduct();
    const UnitList storeUnits = units();
    const QVariantMap unit = selectedUnit();
    // A built-in unit (a new store has no units of its own) has no id: its name and factor still go out.
    const QString chosenUnitId = idText(unit.value(QStringLiteral("id")));
    if (!chosenUnitId.isEmpty() || !unitName(unit).trimmed().isEmpty()) {
        body["unitId"] = chosenUnitId.isEmpty() ? Json(nullptr) : Json(json::ss(chosenUnitId));
        body["unitName"] = json::ss(unitName(unit));
        body["unit"] = unit.value(QStringLiteral("unit")).toDouble();
    }
    // Price-category prices of the product, and of each row under its own key.
    const QVariantMap prices = priceCategoryPrices();
    // Every price the form holds goes out, whether or not the price categories have loaded yet.
    auto pricesFor = [&](const QString &prefix, const Json &stored) {
        // A price equal to the stored one goes back in its stored form (415 stays 415, not 415.0).
        Json was = Json::object();
        if (stored.is_object() && stored.contains("additionalPrice") && stored["additionalPrice"].is_string())
            was = json::parse(QString::fromStdString(stored["additionalPrice"].get<std::string>()));
        Json out = Json::object();
        for (auto it = prices.cbegin(); it != prices.cend(); ++it) {
            if (!it.key().startsWith(prefix))
                continue;
            const QString id = it.key().mid(prefix.size());
            if (id.isEmpty() || id.contains(QLatin1Char('_')))
                continue;
            const Json base = m_s.form->basePrice(QStringLiteral("pc.") + it.key(), it.value().toString());
            if (!base.is_number())
                continue;
            const std::string k = json::ss(id);
            const bool same = was.is_object() && was.contains(k) && was[k].is_number() &&
                              std::fabs(was[k].get<double>() - base.get<double>()) < 1e-9;
            out[k] = same ? was[k] : Json(base.get<double>());
        }
        return out;
    };
    body["additionalPrice"] = json::dumpText(pricesFor(QString(), isEdit() ? json::fromQml(product()) : Json())).toStdString();
    // Extra images: the uploaded ones kept, then the picked files (uploaded when the product is sent).
    const QStringList images = m_s.form->galleryUrls() + m_s.form->editAdditionalImageFiles() +
                               m_s.form->additionalImageFiles();
    if (!images.isEmpty() || isEdit()) {
        Json list = Json::array();
        for (const QString &i : images)
            list.push_back(json::ss(i));
        body["additionalImages[]"] = std::move(list);
    }
    // A new product sends its opening stock. An edit leaves the count out: it is the server's own (another
    // counter may have sold since the last pull), and the typed change goes as a stock change after the save
    // (so the server writes its history and the chosen or new batch takes it).
    if (isEdit())
        body.erase("currentStockCount");
    else if (m_s.form->wantToManageStock())
        body["currentStockCount"] = productStockFigure();
    if (!body.contains("variants") || !body["variants"].is_array())
        return body;
    const QVariantList list = rows();
    for (int i = 0; i < list.size() && i < int(body["variants"].size()); ++i) {
        const QVariantMap row = list[i].toMap();
        Json &v = body["variants"][size_t(i)];
        v["additionalPrice"] = json::dumpText(pricesFor(variantPriceKey(i, QString()), storedVariant(i))).toStdString();
        // Each row maps its own add-ons, with the price it carries for this variant.
        Json addons = Json::array();
        for (const QVariant &a : row.value(QStringLiteral("addOns")).toList()) {
            const QVariantMap m = a.toMap();
            Json entry = Json::object();
            entry["addonId"] = m.value(QStringLiteral("id")).toLongLong();
            entry["variantPrice"] = m.contains(QStringLiteral("variantPrice"))
                                        ? Json(m.value(QStringLiteral("variantPrice")).toDouble())
                                        : Json();
            addons.push_back(std::move(entry));
        }
        v["addons"] = std::move(addons);
        const QVariantMap rowUnit = row.value(QStringLiteral("unit")).toMap();
        // The row's unit factor is the form's own ("unitFactor", set when a unit is chosen).
        if (!rowUnit.isEmpty() && !idText(rowUnit.value(QStringLiteral("id"))).isEmpty())
            v["unitId"] = json::ss(idText(rowUnit.value(QStringLiteral("id"))));
        if (row.value(QStringLiteral("wantToManageStock")).toBool()) {
            const QVariantMap stockIn = rowHasStoredVariant(i) ? json::toVariant(storedVariant(i)).toMap()
                                                                      .value(QStringLiteral("unitDetails")).toMap()
                                                               : rowUnit;
            const double figure =
                stockFigure(row.value(QStringLiteral("stock")).toString(),
                            row.value(QStringLiteral("stockInBaseUnit")).toBool(),
                            unitName(stockIn.isEmpty() ? rowUnit : stockIn), storeUnits, isEdit(),
                            row.value(QStringLiteral("isStockIn"), true).toBool());
            // A stored variant's count is the server's own (another counter may have sold since the last
            // pull): the edit leaves it out and the typed change goes as a stock change after the save.
            if (isEdit() && rowHasStoredVariant(i))
                v.erase("currentStockCount");
            else
                v["currentStockCount"] = figure;
        }
    }
    return body;
}

QVariantMap ProductEditorForm::variantStockChanges() const
{
    QVariantMap changes;
    if (!isEdit() || !m_s.form)
        return changes;
    const qint64 productId = json::lenient::toInt(json::fromQml(product()), "id");
    const UnitList storeUnits = units();
    const QVariantList list = rows();
    for (int i = 0; i < list.size(); ++i) {
        const QVariantMap row = list[i].toMap();
        if (!rowHasStoredVariant(i) || !row.value(QStringLiteral("wantToManageStock")).toBool())
            continue;
        const Json stored = storedVariant(i);
        const qint64 variantId = json::lenient::toInt(stored, "id");
        if (variantId == 0)
            continue;
        const QVariantMap rowUnit = row.value(QStringLiteral("unit")).toMap();
        const QVariantMap stockIn = json::toVariant(stored).toMap().value(QStringLiteral("unitDetails")).toMap();
        const double figure = stockFigure(row.value(QStringLiteral("stock")).toString(),
                                          row.value(QStringLiteral("stockInBaseUnit")).toBool(),
                                          unitName(stockIn.isEmpty() ? rowUnit : stockIn), storeUnits, true,
                                          row.value(QStringLiteral("isStockIn"), true).toBool());
        if (figure == 0)
            continue;
        changes.insert(StockUpdates::stockKey(productId, variantId),
                       QVariantMap{{QStringLiteral("wantToManageStock"), true}, {QStringLiteral("stockCount"), figure}});
    }
    return changes;
}

void ProductEditorForm::submit(bool closeAfter)
{
    kvsync::startDetached(saveDetached(QPointer<ProductEditorForm>(this), closeAfter), QStringLiteral("Product save"));
}

QCoro::Task<> ProductEditorForm::refreshStock(QPointer<ProductEditorForm> form, qint64 id)
{
    if (!DatabaseService::isDatabaseInitialized())
        co_return;
    try {
        const std::optional<Product> fresh = co_await catalog::localProductRepository().getProductByServerId(id);
        if (form && fresh && json::lenient::toInt(json::fromQml(form->product()), "id") == id) {
            Json j = fresh->toJson();
            form->setStockProduct(json::toVariant(j).toMap());
        }
    } catch (const std::exception &e) {
        qWarning().noquote() << "⚠️ Product editor: stock not re-read: " + QString::fromUtf8(e.what());
    }
}

double ProductEditorForm::storedStock() const
{
    const QVariantMap fresh = stockProduct();
    const Json p = json::fromQml(fresh.isEmpty() ? product() : fresh);
    return json::lenient::toDouble(p, "currentStockCount", 0);
}

QCoro::Task<> ProductEditorForm::keepStockEntry(ProductEditorServices s, bool edit, qint64 id, bool queued,
                                                Json body, double figure, std::optional<Json> batch)
{
    if (!s.form || !s.writes)
        co_return;
    if (edit && queued) {
        // Saved offline: the queued edit carries the changed stock, as the push can send no stock change.
        body["currentStockCount"] = storedStock() + figure;
        co_await s.writes->editProduct(id, body, QString());
        co_return;
    }
    if (edit) {
        if (s.stock)
            co_await s.stock->updateStockCount(id, figure);
        co_return;
    }
    // A new product's opening stock is its first batch when batches are tracked.
    if (queued || !batch || figure <= 0 || batch->contains("batchId"))
        co_return;
    NewBatch b;
    b.productId = id;
    b.initialQuantity = figure;
    if (batch->contains("batchNumber"))
        b.batchNumber = json::qs((*batch)["batchNumber"].get<std::string>());
    auto day = [&](const char *key) -> std::optional<QDateTime> {
        if (!batch->contains(key))
            return std::nullopt;
        return QDateTime(QDate::fromString(json::qs((*batch)[key].get<std::string>()), Qt::ISODate), QTime(0, 0));
    };
    b.expiryDate = day("expiryDate");
    b.manufacturingDate = day("manufacturingDate");
    if (batch->contains("purchasePrice"))
        b.purchasePrice = (*batch)["purchasePrice"].get<double>();
    const BaseResponse r = co_await BatchRepo().createBatch(b);
    if (!r.ok())
        ToastBus::showAsSent(r.message.value_or(QStringLiteral("Failed to create batch")));
}

QCoro::Task<> ProductEditorForm::saveDetached(QPointer<ProductEditorForm> form, bool closeAfter)
{
    if (form)
        co_await form->save(closeAfter);
}

QCoro::Task<CatalogWriteResult> ProductEditorForm::save(bool closeAfter)
{
    CatalogWriteResult refused;
    // A second tap while a save runs would create the product twice.
    if (saving() || !m_s.form)
        co_return refused;
    const QVariantMap errors = formErrors();
    if (!errors.isEmpty()) {
        refused.message = errors.contains(QStringLiteral("name")) ? errors.value(QStringLiteral("name")).toString()
                                                                  : trKey("fill_all_fields");
        ToastBus::showAsSent(refused.message);
        co_return refused;
    }
    if (!isEdit() && m_s.form->wantToManageStock() && m_s.form->currentStockController().trimmed().isEmpty()) {
        refused.message = QStringLiteral("Please enter stock value or mark don't want to manage stock");
        ToastBus::showAsSent(refused.message);
        co_return refused;
    }
    if (!Utils::checkForPermission(QStringLiteral("product"), isEdit() ? QStringLiteral("edit") : QStringLiteral("add"))) {
        refused.message = QStringLiteral("Permission Denied");
        if (!isEdit() && closeAfter)
            Navigator::instance().toNamed(Navigator::kPermissionDenied);
        else
            ToastBus::showAsSent(refused.message);
        co_return refused;
    }
    QPointer<ProductEditorForm> self(this);
    const ProductEditorServices s = m_s;
    if (!s.writes)
        co_return refused;
    setSaving(true);
    const Json body = buildBody();
    const QString image = s.form->productImageFile();
    const bool edit = isEdit();
    const qint64 id = json::lenient::toInt(json::fromQml(product()), "id");
    // Read before the save empties the form: the typed stock change and its batch.
    const double figure = s.form->wantToManageStock() ? productStockFigure() : 0;
    const std::optional<Json> batch = s.form->getBatchDataForStockUpdate();
    const QVariantMap variantChanges = edit ? variantStockChanges() : QVariantMap();
    CatalogWriteResult result;
    if (edit)
        result = co_await s.writes->editProduct(id, body, image);
    else
        result = co_await s.writes->addProduct(body, image);
    if (!self || !s.form)
        co_return result;
    if (result.ok && figure != 0 && result.id)
        co_await keepStockEntry(s, edit, *result.id, result.queued, body, figure, batch);
    // Each stored variant's typed change, as a change (online, or queued with the edit offline).
    if (result.ok && !variantChanges.isEmpty() && self && s.stock)
        co_await s.stock->addVariantStockAndCloseForm(variantChanges, 2);
    if (!self || !s.form)
        co_return result;
    if (result.ok) {
        if (!edit) {
            setSavedProductName(s.form->productNameController().trimmed());
            setSavedProductId(result.id.value_or(0));
        }
        // The sale in progress may hold the old product: emptied, but only once the edit is saved.
        if (edit)
            co_await Sale::clear();
        if (!self || !s.form)
            co_return result;
        s.form->clearProductControllers();
        clearPriceCategoryPrices();
        setIsStockIn(true);
        // The new or changed product shows in the listings (billing included) at once.
        if (s.listing)
            s.listing->refreshProducts(false);
        setSaving(false);
        Q_EMIT saved(true, result.queued);
        if (edit || closeAfter)
            Q_EMIT closeRequested();
        else
            resetNewProductDefaults();
        co_return result;
    }
    setSaving(false);
    Q_EMIT saved(false, false);
    co_return result;
}
