#include "addons/AddOnsController.h"
#include "core/Toast.h"

#include "db/CreateOnce.h"

#include "addons/AddOnPropagation.h"
#include "addons/AddOnSelection.h"
#include "catalog/LocalProductRepository.h"

#include "catalog/CatalogJson.h"
#include "catalog/CatalogListing.h"
#include "catalog/InventoryRepo.h"
#include "catalog/PriceTaxUtils.h"
#include "core/QmlJson.h"
#include "core/Registry.h"
#include "catalog/LocalRepositories.h"
#include "db/DatabaseService.h"
#include "db/daos/AddonMasterDao.h"
#include "db/tables/AddonTables.h"
#include "i18n/LocalString.h"
#include "ui/NumberRules.h"
#include "net/NetworkErrors.h"
#include "stock/StockHistoryLogger.h"
#include "sync/SyncQueueService.h"
#include "sync/SyncSupport.h"
#include "ui/Utils.h"

#include <QDebug>
#include <QPointer>
#include <QHash>
#include <algorithm>
#include <stdexcept>
#include <cmath>

namespace {

bool isFallbackError(const std::exception &e)
{
    if (dynamic_cast<const kvsync::TimeoutError *>(&e))
        return true;
    return isNetworkError(e);
}

bool dbOpen() { return DatabaseService::isDatabaseInitialized(); }

void toast(const QString &text) { Utils::showToast(text); }

QString orText(const std::optional<QString> &message, const QString &fallback)
{
    return message && !message->isEmpty() ? *message : fallback;
}

std::optional<qint64> readInt(const QString &text)
{
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

double readNumber(const QString &text) { return catalogjson::parseDouble(text).value_or(0.0); }

QVariantList toVariants(const QList<AddOn> &list)
{
    QVariantList out;
    out.reserve(list.size());
    for (const AddOn &a : list)
        out.append(json::toVariant(a.toJson()));
    return out;
}

void sortCategories(QList<AddOnCategory> &list)
{
    std::stable_sort(list.begin(), list.end(), [](const AddOnCategory &a, const AddOnCategory &b) {
        return a.displayOrder.value_or(0) < b.displayOrder.value_or(0);
    });
}

} // namespace

AddOnsController::AddOnsController(QObject *parent)
    : QObject(parent), isOffline([]() -> QCoro::Task<bool> { co_return co_await ::isOffline(); }),
      m_repo(std::make_shared<AddOnsRepo>())
{
    const QString key = QStringLiteral("id");
    m_addOnRows.follow(this, &AddOnsController::addOnsChanged, [this] { return addOnsVariant(); }, key);
    m_allAddOnRows.follow(this, &AddOnsController::allAddOnsChanged, [this] { return allAddOnsVariant(); }, key);
    m_categoryRows.follow(this, &AddOnsController::addOnCategoriesChanged, [this] { return addOnCategoriesVariant(); },
                          key);
    const auto shownCategories = [this] {
        const QString query = categoryQuery();
        QVariantList out;
        for (const AddOnCategory &c : m_categories)
            if (query.isEmpty() || c.name.value_or(QString()).contains(query, Qt::CaseInsensitive))
                out.append(json::toVariant(c.toJson()));
        return out;
    };
    m_shownCategoryRows.follow(this, &AddOnsController::addOnCategoriesChanged, shownCategories, key);
    connect(this, &AddOnsController::categoryQueryChanged, this,
            [this, shownCategories] { m_shownCategoryRows.setRecords(shownCategories(), QStringLiteral("id")); });
}

AddOnsController::~AddOnsController() = default;

AddOnsController *AddOnsController::ensureRegistered()
{
    auto &registry = Registry::instance();
    AddOnsController *c = registry.tryFind<AddOnsController>();
    if (!c)
        c = registry.put(std::make_unique<AddOnsController>(), true);
    return c;
}

QString AddOnsController::storeId() const { return InventoryRepo::selectedStoreId().value_or(QString()); }

QCoro::Task<bool> AddOnsController::offline() { return InventoryRepo::offlineBy(isOffline); }

QVariantList AddOnsController::addOnsVariant() const { return toVariants(m_addOns); }
QVariantList AddOnsController::allAddOnsVariant() const { return toVariants(m_allAddOns); }
QVariantList AddOnsController::addOnCategoriesVariant() const
{
    QVariantList out;
    for (const AddOnCategory &c : m_categories)
        out.append(json::toVariant(c.toJson()));
    return out;
}

QVariantMap AddOnsController::addOnById(const QVariant &id) const
{
    for (int i = 0; i < m_allAddOnRows.rowCount(); ++i)
        if (const QVariantMap row = m_allAddOnRows.get(i); row.value(QStringLiteral("id")).toString() == id.toString())
            return row;
    return {};
}

std::optional<AddOnCategory> AddOnsController::getCategory(std::optional<qint64> id) const
{
    if (!id)
        return std::nullopt;
    for (const AddOnCategory &c : m_categories)
        if (c.id == id)
            return c;
    return std::nullopt;
}

void AddOnsController::setAddOns(QList<AddOn> list)
{
    m_addOns = std::move(list);
    Q_EMIT addOnsChanged();
}

void AddOnsController::setAllAddOns(QList<AddOn> list)
{
    m_allAddOns = std::move(list);
    Q_EMIT allAddOnsChanged();
}

void AddOnsController::setCategories(QList<AddOnCategory> list)
{
    m_categories = std::move(list);
    Q_EMIT addOnCategoriesChanged();
}

AddOn AddOnsController::addonFromDbAddon(const db::Addon &row)
{
    AddOn a;
    a.id = row.serverId;
    a.name = row.name;
    a.addOnImage = row.addOnImage;
    a.price = row.price;
    a.taxRate = row.taxRate;
    a.storeId = row.storeId;
    a.isIncludeTax = row.isIncludeTax;
    a.isActive = row.isActive;
    a.addOnCategoryId = row.addOnCategoryId;
    a.minQty = row.minQty;
    a.maxQty = row.maxQty;
    a.wantToManageStock = row.wantToManageStock;
    a.lowStockAlertQty = row.lowStockAlertQty;
    a.hsnCode = row.hsnCode;
    a.stockQty = row.stockQty ? row.stockQty : row.currentStockCount;
    a.currentStockCount = row.currentStockCount ? *row.currentStockCount : row.stockQty.value_or(0.0);
    if (row.additionalPriceCategory && !row.additionalPriceCategory->isEmpty()) {
        const Json decoded = json::parse(*row.additionalPriceCategory);
        a.additionalPriceCategory = decoded.is_discarded() ? Json(json::ss(*row.additionalPriceCategory)) : decoded;
    }
    a.selectedQuantity = 1;
    return a;
}

AddOnCategory AddOnsController::addOnCategoryFromDb(const db::AddonCategory &row)
{
    AddOnCategory c;
    c.id = row.serverId;
    c.name = row.name;
    c.storeId = row.storeId;
    c.displayOrder = row.displayOrder;
    c.isActive = row.isActive;
    return c;
}

// ---- loading ------------------------------------------------------------------------------------

QCoro::Task<> AddOnsController::storeReceived(const QList<AddOn> &list)
{
    if (!dbOpen() || list.isEmpty())
        co_return;
    try {
        AddonMasterDao dao(DatabaseService::database());
        for (const AddOn &a : list) {
            if (!a.id)
                continue;
            Json map = a.toJson();
            map["id"] = *a.id;
            dao.saveAddonFromApi(map);
        }
    } catch (const std::exception &e) {
        qWarning().noquote() << "⚠️ Storing add-ons stopped: " + QString::fromUtf8(e.what());
    }
}

QCoro::Task<> AddOnsController::fetchAllAddOns()
{
    setIsLoading(true);
    try {
        const QString store = storeId();
        if (store.isEmpty()) {
            setAllAddOns({});
        } else {
            bool done = false;
            if (dbOpen()) {
                try {
                    const auto rows = AddonMasterDao(DatabaseService::database()).getAllAddonsByStoreId(store);
                    if (!rows.isEmpty()) {
                        QList<AddOn> list;
                        for (const auto &row : rows)
                            list.append(addonFromDbAddon(row));
                        setAllAddOns(list);
                        setAddOns(list);
                        done = true;
                    }
                } catch (const std::exception &) {
                }
            }
            // Awaited into a local: GCC 12 mishandles a co_await inside && or ?:.
            bool goneOffline = false;
            if (!done)
                goneOffline = co_await offline();
            if (goneOffline) {
                setAllAddOns({});
                done = true;
            }
            if (!done) {
                const BaseResponse r = co_await m_repo->getAllAddOns(store);
                if (!r.ok() || r.data.is_null()) {
                    setErrorMessage(orText(r.message, "Failed to fetch add-ons."));
                } else {
                    QList<AddOn> list;
                    if (r.data.is_array())
                        for (const Json &e : r.data)
                            if (e.is_object())
                                list.append(AddOn::fromJson(e));
                    setAllAddOns(list);
                    setAddOns(list);
                    co_await storeReceived(list);
                }
            }
        }
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ Add-ons load failed: " + QString::fromUtf8(e.what());
        setErrorMessage(QStringLiteral("Failed to fetch add-ons."));
    }
    setIsLoading(false);
}

QCoro::Task<> AddOnsController::fetchAddOns(QString store)
{
    setIsLoading(true);
    try {
        bool done = false;
        if (dbOpen() && !store.isEmpty()) {
            try {
                const auto rows = AddonMasterDao(DatabaseService::database()).getAllAddonsByStoreId(store);
                if (!rows.isEmpty()) {
                    QList<AddOn> list;
                    for (const auto &row : rows)
                        list.append(addonFromDbAddon(row));
                    setAddOns(list);
                    done = true;
                }
            } catch (const std::exception &) {
            }
            bool goneOffline = false;
            if (!done)
                goneOffline = co_await offline();
            if (goneOffline) {
                setAddOns({});
                done = true;
            }
        }
        if (!done) {
            const BaseResponse r = co_await m_repo->getAllAddOns(store);
            if (!r.ok() || r.data.is_null()) {
                setErrorMessage(orText(r.message, "Failed to fetch add-ons."));
            } else {
                if (!r.data.is_array())
                    throw JsonTypeError("add-ons are not a list");
                QList<AddOn> list;
                for (const Json &e : r.data) {
                    if (!e.is_object())
                        throw JsonTypeError("an add-on is not an object");
                    list.append(AddOn::fromJson(e));
                }
                setAddOns(list);
                co_await storeReceived(list);
            }
        }
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ Add-ons load failed: " + QString::fromUtf8(e.what());
        setErrorMessage(QStringLiteral("Failed to fetch add-ons."));
    }
    setIsLoading(false);
}

QCoro::Task<> AddOnsController::fetchAllAddOnCategories(bool forceFromApi)
{
    const QString store = storeId();
    if (store.isEmpty()) {
        setCategories({});
        co_return;
    }
    setIsCategoryLoading(true);
    try {
        bool done = false;
        if (!forceFromApi && dbOpen()) {
            try {
                const auto rows = AddonCategoryDao(DatabaseService::database()).getAllByStoreId(store);
                if (!rows.isEmpty()) {
                    QList<AddOnCategory> list;
                    for (const auto &row : rows)
                        list.append(addOnCategoryFromDb(row));
                    sortCategories(list);
                    setCategories(list);
                    done = true;
                }
            } catch (const std::exception &) {
            }
        }
        bool goneOffline = false;
        if (!done)
            goneOffline = co_await offline();
        if (goneOffline) {
            setCategories({});
            done = true;
        }
        if (!done) {
            const BaseResponse r = co_await m_repo->getAllAddOnCategories(store);
            if (!r.ok() || r.data.is_null()) {
                setCategoryErrorMessage(orText(r.message, "Failed to fetch add-on categories."));
            } else {
                QList<AddOnCategory> list;
                if (r.data.is_array())
                    for (const Json &e : r.data)
                        if (e.is_object())
                            list.append(AddOnCategory::fromJson(e));
                sortCategories(list);
                setCategories(list);
                if (dbOpen()) {
                    try {
                        AddonCategoryDao dao(DatabaseService::database());
                        for (const AddOnCategory &c : list)
                            if (c.id)
                                dao.saveFromApi(c.toJson());
                    } catch (const std::exception &) {
                    }
                }
            }
        }
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ Add-on categories load failed: " + QString::fromUtf8(e.what());
        setCategoryErrorMessage(QStringLiteral("Failed to fetch add-on categories."));
    }
    setIsCategoryLoading(false);
}

QCoro::Task<> AddOnsController::refreshAddonsStockFromDb(QList<qint64> addonIds)
{
    if (!dbOpen() || addonIds.isEmpty())
        co_return;
    try {
        QHash<qint64, AddOn> fresh;
        AddonMasterDao dao(DatabaseService::database());
        for (qint64 id : addonIds)
            if (auto row = dao.getAddonByServerId(id))
                fresh.insert(id, addonFromDbAddon(*row));
        if (fresh.isEmpty())
            co_return;
        const auto patch = [&](QList<AddOn> copy, bool &changed) {
            for (AddOn &entry : copy) {
                if (!entry.id || !fresh.contains(*entry.id))
                    continue;
                AddOn next = fresh.value(*entry.id);
                next.selectedQuantity = entry.selectedQuantity;
                next.variantPrice = entry.variantPrice ? entry.variantPrice : next.variantPrice;
                entry = next;
                changed = true;
            }
            for (qint64 id : addonIds) {
                if (!fresh.contains(id))
                    continue;
                const bool present = std::any_of(copy.begin(), copy.end(), [id](const AddOn &a) { return a.id == id; });
                if (!present) {
                    copy.append(fresh.value(id));
                    changed = true;
                }
            }
            return copy;
        };
        bool changed = false;
        QList<AddOn> next = patch(m_addOns, changed);
        if (changed)
            setAddOns(next);
        changed = false;
        next = patch(m_allAddOns, changed);
        if (changed)
            setAllAddOns(next);
    } catch (const std::exception &e) {
        qWarning().noquote() << "⚠️ Add-on stock refresh stopped: " + QString::fromUtf8(e.what());
    }
}

void AddOnsController::loadAll()
{
    loadCategories(false);
    loadAllAddOns();
}

void AddOnsController::loadAllAddOns()
{
    if (!isLoading())
        kvsync::startDetached(fetchAllAddOns(), QStringLiteral("Add-ons load"));
}

void AddOnsController::loadCategories(bool forceFromApi)
{
    if (!isCategoryLoading())
        kvsync::startDetached(fetchAllAddOnCategories(forceFromApi), QStringLiteral("Add-on categories load"));
}

// ---- writes -------------------------------------------------------------------------------------

QString AddOnsController::convertedPrice(const QString &price, const QString &taxRate, bool isIncludeTax, bool forEdit)
{
    if (isIncludeTax) {
        const double base = PriceTaxUtils::basePriceFromDisplay(true, readNumber(price), readNumber(taxRate));
        return QString::number(base, 'f', 2);
    }
    if (!forEdit)
        return price;
    return QString::number(readNumber(price), 'f', 2);
}

namespace {
void putCommon(Json &j, const AddOnForm &f, const QString &price)
{
    const auto flag = [](bool b) { return std::string(b ? "true" : "false"); };
    j["name"] = json::ss(f.name);
    j["price"] = json::ss(price);
    j["storeId"] = json::ss(f.storeId);
    j["taxRate"] = json::ss(f.taxRate);
    j["isIncludeTax"] = flag(f.isIncludeTax);
    j["wantToManageStock"] = flag(f.wantToManageStock);
    j["stockQty"] = json::ss(f.stockQty);
    j["lowStockAlertQty"] = json::ss(f.lowStockAlertQty);
    j["hsnCode"] = json::ss(f.hsnCode);
    j["minQty"] = json::ss(f.minQty);
    j["maxQty"] = json::ss(f.maxQty);
}
} // namespace

Json AddOnsController::createPayload(qint64 tempId, const AddOnForm &form, const QString &price)
{
    Json j = Json::object();
    j["id"] = tempId;
    putCommon(j, form, price);
    if (form.addOnCategoryId)
        j["addOnCategoryId"] = *form.addOnCategoryId;
    if (form.additionalPriceCategory.is_object() && !form.additionalPriceCategory.empty())
        j["additionalPriceCategory"] = json::dump(form.additionalPriceCategory).toStdString();
    return j;
}

Json AddOnsController::editPayload(qint64 id, const AddOnForm &form, const QString &price)
{
    Json j = Json::object();
    j["id"] = id;
    putCommon(j, form, price);
    if (form.addOnCategoryId && *form.addOnCategoryId > 0)
        j["addOnCategoryId"] = *form.addOnCategoryId;
    if (form.additionalPriceCategory.is_object() && !form.additionalPriceCategory.empty())
        j["additionalPriceCategory"] = json::dump(form.additionalPriceCategory).toStdString();
    return j;
}

double AddOnsController::previousStockOf(std::optional<qint64> id) const
{
    if (!id || *id < 1)
        return 0;
    for (const QList<AddOn> *list : {&m_addOns, &m_allAddOns})
        for (const AddOn &a : *list)
            if (a.id == id)
                return a.currentStockCount;
    return 0;
}

void AddOnsController::logStockEdit(double before, std::optional<qint64> id, const QString &name, bool manageStock,
                                    double after)
{
    if (!manageStock || !id)
        return;
    if (std::fabs(after - before) < 1e-9)
        return;
    stock::logStockChange(QStringLiteral("update"), QString::number(*id), name, QString::fromLatin1(stock::kItemAddon),
                   QStringLiteral("addon_edit"), after, before, after - before);
}

// One write of an add-on or an add-on category: to the server unless offline. A connection failure or
// a time-out takes the local road, where the row and its queue entry commit together or not at all.
struct AddOnsController::Write
{
    bool category = false; // reloads and reports on the category list
    std::function<QCoro::Task<BaseResponse>()> send;
    std::function<void(AppDatabase &, const BaseResponse &)> keep; // the accepted answer into the database
    QString acceptedText, refusedText, failedText;
    bool failureShowsReason = false; // the toast names the failure itself
    bool spendsImage = false;        // an accepted write has used the picked image
    std::function<void(SyncQueueService &)> local; // empty: no local road (the id is not a stored one)
    QString invalidText, localText, localFailedText;
    std::function<void()> done; // after the write is kept, on either road
};

QCoro::Task<> AddOnsController::reloadAfterWrite(bool category)
{
    if (category)
        co_await fetchAllAddOnCategories();
    else
        co_await fetchAllAddOns();
}

QCoro::Task<> AddOnsController::runWrite(Write w)
{
    QPointer<AddOnsController> self(this);
    const auto report = [this, &w](const QString &text) {
        if (w.category)
            setCategoryErrorMessage(text);
        else
            setErrorMessage(text);
    };
    bool offlineRoad = false;
    if (dbOpen())
        offlineRoad = co_await offline();
    if (!self)
        co_return;
    if (!offlineRoad) {
        try {
            const BaseResponse r = co_await w.send();
            if (!self)
                co_return;
            if (!r.ok()) {
                const QString text = orText(r.message, w.refusedText);
                report(text);
                toast(text);
                co_return;
            }
            ToastBus::showAsSent(orText(r.message, w.acceptedText)); // the server's message
            if (w.spendsImage)
                setSelectedImage(QString());
            report(QString());
            if (w.keep && dbOpen()) {
                try {
                    w.keep(DatabaseService::database(), r);
                } catch (const std::exception &e) {
                    qWarning().noquote() << "⚠️ Storing the saved add-on failed: " + QString::fromUtf8(e.what());
                }
            }
            co_await reloadAfterWrite(w.category);
            if (self && w.done)
                w.done();
            co_return;
        } catch (const std::exception &e) {
            if (!self)
                co_return;
            if (!(isFallbackError(e) && dbOpen())) {
                report(w.failedText);
                toast(w.failureShowsReason ? QString::fromUtf8(e.what()) : w.failedText);
                co_return;
            }
        }
    }
    if (!w.local) {
        report(w.invalidText);
        toast(w.refusedText);
        co_return;
    }
    try {
        SyncQueueService *queue = dbOpen() ? DatabaseService::syncQueueService() : nullptr;
        if (!queue)
            throw std::runtime_error("the sync queue is not open");
        w.local(*queue);
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ Offline add-on write failed: " + QString::fromUtf8(e.what());
        report(w.localFailedText);
        toast(w.localFailedText);
        co_return;
    }
    report(QString());
    co_await reloadAfterWrite(w.category);
    if (!self)
        co_return;
    if (w.done)
        w.done();
    toast(w.localText);
}

QCoro::Task<> AddOnsController::addAddOn(AddOnForm form)
{
    // The typed price is asked here as well as on the form: nothing the rule refuses is sent.
    if (const QString said = priceError(form.price); !said.isEmpty()) {
        setErrorMessage(said);
        ToastBus::show(said);
        co_return;
    }
    setIsLoading(true);
    try {
        const QString price = convertedPrice(form.price, form.taxRate, form.isIncludeTax, false);
        AddOnForm sent = form;
        sent.price = price;
        Write w;
        // A new add-on goes exactly once: a lost reply is looked up before anything is sent again.
        w.send = [this, sent, image = selectedImage()] {
            return createonce::sendAsReply("addAddons", Json{{"name", json::ss(sent.name)}},
                                           [repo = m_repo, sent, image]() { return repo->addAddons(sent, image); });
        };
        w.keep = [](AppDatabase &db, const BaseResponse &r) {
            if (r.data.is_object())
                AddonMasterDao(db).saveAddonFromApi(r.data);
        };
        w.acceptedText = QStringLiteral("Added Successfully");
        w.refusedText = QStringLiteral("Error");
        w.failedText = w.localFailedText = QStringLiteral("Failed to add add-on.");
        w.spendsImage = true;
        w.local = [form, price](SyncQueueService &queue) {
            AddonMasterDao dao(queue.database());
            const qint64 tempId = dao.getNextTempServerId();
            const Json payload = createPayload(tempId, form, price);
            queue.writeAndEnqueue([&] { dao.saveAddonFromApi(payload); }, QStringLiteral("addon"), payload,
                                  QStringLiteral("addon_create"), std::nullopt, tempId);
        };
        w.localText = QStringLiteral("Addon saved offline. Will sync when online.");
        co_await runWrite(std::move(w));
    } catch (const std::exception &) {
        setErrorMessage(QStringLiteral("Failed to add add-on."));
    }
    setIsLoading(false);
}

QCoro::Task<> AddOnsController::editAddOn(QString id, AddOnForm form, bool hasNewImage)
{
    if (const QString said = priceError(form.price); !said.isEmpty()) {
        setErrorMessage(said);
        ToastBus::show(said);
        co_return;
    }
    const std::optional<qint64> idNumber = readInt(id);
    const double before = previousStockOf(idNumber);
    const double after = before + readNumber(form.stockQty);
    setIsLoading(true);
    try {
        const QString price = convertedPrice(form.price, form.taxRate, form.isIncludeTax, true);
        AddOnForm sent = form;
        sent.price = price;
        Write w;
        w.send = [this, id, sent, image = hasNewImage ? selectedImage() : QString()] {
            return m_repo->editAddons(id, sent, image);
        };
        w.keep = [idNumber](AppDatabase &db, const BaseResponse &r) {
            if (!r.data.is_object())
                return;
            Json data = r.data;
            if (!data.contains("id") && idNumber)
                data["id"] = *idNumber;
            AddonMasterDao(db).saveAddonFromApi(data);
        };
        w.acceptedText = QStringLiteral("Edited Successfully");
        w.refusedText = QStringLiteral("Error in Editing");
        w.failedText = w.localFailedText = QStringLiteral("Failed to edit add-on.");
        w.failureShowsReason = true;
        w.spendsImage = true;
        if (idNumber && *idNumber >= 1) {
            w.local = [id = *idNumber, form, price, after](SyncQueueService &queue) {
                const Json payload = editPayload(id, form, price);
                // The form's stock value is a change: the local row takes the previous stock plus that change.
                Json local = payload;
                if (form.wantToManageStock) {
                    local["stockQty"] = after;
                    local["currentStockCount"] = after;
                }
                queue.writeAndEnqueue([&] { AddonMasterDao(queue.database()).saveAddonFromApi(local); },
                                      QStringLiteral("addon"), payload, QStringLiteral("addon_edit"), id, std::nullopt);
            };
        }
        w.invalidText = QStringLiteral("Invalid addon ID");
        w.localText = QStringLiteral("Addon updated offline. Will sync when online.");
        w.done = [this, before, idNumber, name = form.name, manage = form.wantToManageStock, after] {
            logStockEdit(before, idNumber, name, manage, after);
        };
        co_await runWrite(std::move(w));
    } catch (const std::exception &e) {
        setErrorMessage(QStringLiteral("Failed to edit add-on."));
        toast(QString::fromUtf8(e.what()));
    }
    setIsLoading(false);
}

QCoro::Task<> AddOnsController::deleteAddOn(QString id)
{
    const std::optional<qint64> idNumber = readInt(id);
    setIsLoading(true);
    setErrorMessage(QString());
    try {
        Write w;
        w.send = [this, id] { return m_repo->deleteAddOn(id); };
        w.keep = [idNumber](AppDatabase &db, const BaseResponse &) {
            if (idNumber)
                AddonMasterDao(db).deleteByServerId(*idNumber);
        };
        w.acceptedText = QStringLiteral("Deleted Successfully");
        w.refusedText = w.failedText = w.localFailedText = QStringLiteral("Failed to delete add-on.");
        if (idNumber) {
            w.local = [id = *idNumber](SyncQueueService &queue) {
                queue.writeAndEnqueue([&] { AddonMasterDao(queue.database()).deleteByServerId(id); },
                                      QStringLiteral("addon"), Json{{"id", id}}, QStringLiteral("addon_delete"), id,
                                      std::nullopt);
            };
        }
        w.invalidText = QStringLiteral("Invalid addon ID");
        w.localText = QStringLiteral("Addon deleted offline. Will sync when online.");
        co_await runWrite(std::move(w));
    } catch (const std::exception &) {
        setErrorMessage(QStringLiteral("Failed to delete add-on."));
    }
    setIsLoading(false);
}

namespace {
Json categoryRow(qint64 id, const QString &name, const QString &store, qint64 displayOrder, bool isActive)
{
    Json row = Json::object();
    row["id"] = id;
    row["name"] = json::ss(name);
    row["storeId"] = json::ss(store);
    row["displayOrder"] = displayOrder;
    row["isActive"] = isActive;
    return row;
}
} // namespace

QCoro::Task<> AddOnsController::addAddOnCategory(QString name, qint64 displayOrder, bool isActive)
{
    setIsCategoryLoading(true);
    setIsCategorySaving(true);
    setCategoryErrorMessage(QString());
    try {
        const QString store = storeId();
        if (store.isEmpty()) {
            setCategoryErrorMessage(QStringLiteral("No store selected"));
        } else {
            Write w;
            w.category = true;
            // A new category goes exactly once: a lost reply is looked up before anything is sent again.
            w.send = [this, name, store, displayOrder, isActive] {
                return createonce::sendAsReply("addAddOnCategory", Json{{"name", json::ss(name)}},
                                               [repo = m_repo, name, store, displayOrder, isActive]() {
                                                   return repo->addAddOnCategory(name, store, displayOrder, isActive);
                                               });
            };
            w.keep = [](AppDatabase &db, const BaseResponse &r) {
                if (!r.data.is_null())
                    AddonCategoryDao(db).saveFromApi(r.data);
            };
            w.acceptedText = QStringLiteral("Category Added Successfully");
            w.refusedText = QStringLiteral("Error adding category");
            w.failedText = w.localFailedText = QStringLiteral("Failed to add add-on category.");
            w.local = [name, store, displayOrder, isActive](SyncQueueService &queue) {
                AddonCategoryDao dao(queue.database());
                const qint64 tempId = dao.getNextTempServerId(store);
                const Json row = categoryRow(tempId, name, store, displayOrder, isActive);
                Json payload = row;
                payload.erase("id");
                payload.erase("storeId");
                queue.writeAndEnqueue([&] { dao.saveFromApi(row); }, QStringLiteral("addon_category"), payload,
                                      QStringLiteral("addon_category_create"), std::nullopt, tempId);
            };
            w.localText = QStringLiteral("Category saved offline. Will sync when online.");
            co_await runWrite(std::move(w));
        }
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ Add-on category create failed: " + QString::fromUtf8(e.what());
    }
    setIsCategoryLoading(false);
    setIsCategorySaving(false);
}

QCoro::Task<> AddOnsController::editAddOnCategory(QString id, QString name, qint64 displayOrder, bool isActive)
{
    setIsCategoryLoading(true);
    setIsCategorySaving(true);
    setCategoryErrorMessage(QString());
    try {
        const std::optional<qint64> idNumber = readInt(id);
        const QString store = storeId();
        if (!idNumber || *idNumber <= 0) {
            setCategoryErrorMessage(QStringLiteral("Invalid category ID"));
        } else if (store.isEmpty()) {
            setCategoryErrorMessage(QStringLiteral("Invalid store"));
        } else {
            const Json row = categoryRow(*idNumber, name, store, displayOrder, isActive);
            Write w;
            w.category = true;
            w.send = [this, id, name, displayOrder, isActive] {
                return m_repo->editAddOnCategory(id, name, displayOrder, isActive);
            };
            w.keep = [idNumber](AppDatabase &db, const BaseResponse &r) {
                if (!r.data.is_object())
                    return;
                Json data = r.data;
                if (!data.contains("id") || data["id"].is_null())
                    data["id"] = *idNumber;
                AddonCategoryDao(db).saveFromApi(data);
            };
            w.acceptedText = QStringLiteral("Category Edited Successfully");
            w.refusedText = QStringLiteral("Error in Editing");
            w.failedText = w.localFailedText = QStringLiteral("Failed to edit add-on category.");
            w.failureShowsReason = true;
            w.local = [row, id = *idNumber](SyncQueueService &queue) {
                Json payload = row;
                payload.erase("storeId");
                queue.writeAndEnqueue([&] { AddonCategoryDao(queue.database()).saveFromApi(row); },
                                      QStringLiteral("addon_category"), payload, QStringLiteral("addon_category_edit"),
                                      id, std::nullopt);
            };
            w.localText = QStringLiteral("Category updated offline. Will sync when online.");
            co_await runWrite(std::move(w));
        }
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ Add-on category edit failed: " + QString::fromUtf8(e.what());
    }
    setIsCategoryLoading(false);
    setIsCategorySaving(false);
}

QCoro::Task<> AddOnsController::deleteAddOnCategory(QString id)
{
    const std::optional<qint64> idNumber = readInt(id);
    setIsCategoryLoading(true);
    setCategoryErrorMessage(QString());
    try {
        Write w;
        w.category = true;
        w.send = [this, id] { return m_repo->deleteAddOnCategory(id); };
        w.keep = [idNumber](AppDatabase &db, const BaseResponse &) {
            if (idNumber)
                AddonCategoryDao(db).deleteByServerId(*idNumber);
        };
        w.acceptedText = QStringLiteral("Deleted Successfully");
        w.refusedText = w.failedText = w.localFailedText = QStringLiteral("Failed to delete add-on category.");
        if (idNumber && *idNumber >= 1) {
            w.local = [id = *idNumber](SyncQueueService &queue) {
                queue.writeAndEnqueue([&] { AddonCategoryDao(queue.database()).deleteByServerId(id); },
                                      QStringLiteral("addon_category"), Json{{"id", id}},
                                      QStringLiteral("addon_category_delete"), id, std::nullopt);
            };
        }
        w.invalidText = QStringLiteral("Invalid category ID");
        w.localText = QStringLiteral("Category deleted offline. Will sync when online.");
        co_await runWrite(std::move(w));
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ Add-on category delete failed: " + QString::fromUtf8(e.what());
    }
    setIsCategoryLoading(false);
}

// ---- QML entry points ---------------------------------------------------------------------------

AddOnForm AddOnsController::formFromVariant(const QVariantMap &m)
{
    AddOnForm f;
    const auto text = [&](const char *key) { return m.value(QLatin1String(key)).toString(); };
    f.name = text("name");
    f.price = text("price");
    f.storeId = m.contains(QStringLiteral("storeId")) ? text("storeId") : InventoryRepo::selectedStoreId().value_or(QString());
    f.taxRate = text("taxRate");
    f.stockQty = text("stockQty");
    f.lowStockAlertQty = text("lowStockAlertQty");
    f.hsnCode = text("hsnCode");
    f.minQty = text("minQty");
    f.maxQty = text("maxQty");
    f.isIncludeTax = m.value(QStringLiteral("isIncludeTax")).toBool();
    f.wantToManageStock = m.value(QStringLiteral("wantToManageStock")).toBool();
    const QVariant cat = m.value(QStringLiteral("addOnCategoryId"));
    if (cat.isValid() && !cat.isNull() && cat.toLongLong() != 0)
        f.addOnCategoryId = cat.toLongLong();
    const QVariantMap prices = m.value(QStringLiteral("additionalPriceCategory")).toMap();
    if (!prices.isEmpty())
        f.additionalPriceCategory = json::fromQml(prices);
    return f;
}

void AddOnsController::submitAddOn(const QVariantMap &form)
{
    kvsync::startDetached(addAddOn(formFromVariant(form)), QStringLiteral("Add-on creation"));
}

void AddOnsController::submitEditAddOn(const QString &id, const QVariantMap &form, bool hasNewImage)
{
    kvsync::startDetached(editAddOn(id, formFromVariant(form), hasNewImage), QStringLiteral("Add-on edit"));
}

void AddOnsController::removeAddOnById(const QString &id)
{
    kvsync::startDetached(deleteAddOn(id), QStringLiteral("Add-on delete"));
}

QString AddOnsController::displayOrderError(const QString &text)
{
    return NumberRules::error(text, LocalString::instance().tr(QStringLiteral("addons_display_order")), QStringLiteral("count"));
}

QString AddOnsController::priceError(const QString &text)
{
    return NumberRules::error(text, LocalString::instance().tr(QStringLiteral("price")), QStringLiteral("amountOrZero"));
}

bool AddOnsController::submitCategory(const QString &name, const QString &displayOrder, bool isActive)
{
    if (const QString said = displayOrderError(displayOrder); !said.isEmpty()) {
        setCategoryErrorMessage(said);
        ToastBus::show(said);
        return false;
    }
    const qint64 order = qint64(NumberRules::value(displayOrder, QStringLiteral("count")));
    kvsync::startDetached(addAddOnCategory(name, order, isActive), QStringLiteral("Add-on category creation"));
    return true;
}

bool AddOnsController::submitEditCategory(const QString &id, const QString &name, const QString &displayOrder, bool isActive)
{
    if (const QString said = displayOrderError(displayOrder); !said.isEmpty()) {
        setCategoryErrorMessage(said);
        ToastBus::show(said);
        return false;
    }
    const qint64 order = qint64(NumberRules::value(displayOrder, QStringLiteral("count")));
    kvsync::startDetached(editAddOnCategory(id, name, order, isActive), QStringLiteral("Add-on category edit"));
    return true;
}

void AddOnsController::removeCategory(const QString &id)
{
    kvsync::startDetached(deleteAddOnCategory(id), QStringLiteral("Add-on category delete"));
}

void AddOnsController::removeAddOn(const QVariantMap &addOn)
{
    auto *selection = AddOnSelection::find();
    if (!selection)
        return;
    const QVariant id = addOn.value(QStringLiteral("id"));
    QVariantList ids = selection->ids();
    qsizetype at = -1;
    for (qsizetype i = 0; i < ids.size(); ++i)
        if (ids[i].toLongLong() == id.toLongLong()) {
            at = i;
            break;
        }
    if (at < 0)
        return;
    QVariantList list = selection->addOns();
    list.removeOne(QVariant(addOn));
    ids.removeAt(at);
    selection->setAddOns(list);
    selection->setIds(ids);
}

// ---- copies in products and variants ------------------------------------------------------------

QCoro::Task<QList<Product>> AddOnsController::loadAllProductsFromApi()
{
    QPointer<CatalogListing> inventory = CatalogListing::find();
    if (!inventory)
        co_return QList<Product>();
    const QList<Product> listing = inventory->products();
    const int listingPage = inventory->currentPage();
    QList<Product> collected;
    std::exception_ptr failure;
    try {
        for (int page = 1; page <= 100 && inventory; ++page) {
            co_await inventory->getProductList(false, page);
            if (!inventory)
                break;
            collected += inventory->products();
            if (page >= inventory->totalPages())
                break;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (inventory) {
        inventory->setProducts(listing);
        inventory->setCurrentPage(listingPage);
    }
    if (failure)
        std::rethrow_exception(failure);
    // One entry per id, where the id first appeared, holding the latest copy read.
    QList<Product> out;
    QHash<qint64, qsizetype> at;
    for (const Product &p : collected) {
        if (!p.id)
            continue;
        if (const auto it = at.constFind(*p.id); it != at.constEnd()) {
            out[*it] = p;
            continue;
        }
        at.insert(*p.id, out.size());
        out.append(p);
    }
    co_return out;
}

QCoro::Task<QVariantList> AddOnsController::findAffectedProducts(qint64 addOnId)
{
    // The store database first; the server's pages when it holds no product of the store (or no store
    // is known); the listing in hand when neither can be read.
    QList<Product> products;
    bool read = false;
    try {
        const QString store = storeId();
        if (!store.isEmpty()) {
            if (!dbOpen())
                throw std::runtime_error("LocalProductRepository not initialized. Call DatabaseService.initialize() first.");
            products = co_await catalog::localProductRepository().getAllProducts(store);
        }
        if (products.isEmpty())
            products = co_await loadAllProductsFromApi();
        read = true;
    } catch (const std::exception &e) {
        qWarning().noquote() << "⚠️ Products for the add-on check: " + QString::fromUtf8(e.what());
    }
    if (!read) {
        products = m_affectedCheck;
        if (auto *inventory = CatalogListing::find(); inventory && !inventory->products().isEmpty())
            products = inventory->products();
    }
    m_affectedCheck = products;
    QVariantList out;
    for (const AffectedProduct &e : addonpropagation::findAffected(products, addOnId)) {
        QVariantList variants;
        for (const Variants &v : e.affectedVariants)
            variants.append(v.name.value_or(LocalString::instance().tr(QStringLiteral("ao_unnamed_variant"))));
        out.append(QVariantMap{{QStringLiteral("name"), e.product.name.value_or(LocalString::instance().tr(QStringLiteral("ao_unnamed_product")))},
                               {QStringLiteral("hasDirectAddon"), e.hasDirectAddon},
                               {QStringLiteral("variants"), variants}});
    }
    co_return out;
}

void AddOnsController::checkAffectedProducts(qint64 addOnId)
{
    QCoro::Task<> task = [](AddOnsController *self, qint64 id) -> QCoro::Task<> {
        QVariantList entries;
        try {
            entries = co_await self->findAffectedProducts(id);
        } catch (const std::exception &) {
            toast(LocalString::instance().tr(QStringLiteral("ao_load_products_failed")));
            co_return;
        }
        Q_EMIT self->affectedProductsReady(id, entries);
    }(this, addOnId);
    kvsync::startDetached(std::move(task), QStringLiteral("Add-on product check"));
}

QCoro::Task<int> AddOnsController::updateAffectedProducts(qint64 addOnId)
{
    std::optional<AddOn> updated;
    for (const AddOn &a : m_allAddOns)
        if (a.id == addOnId) {
            updated = a;
            break;
        }
    auto *inventory = CatalogListing::find();
    // Every product of the store carrying the add-on, not only the loaded page.
    QList<Product> source = m_affectedCheck;
    if (source.isEmpty()) {
        try {
            const QString store = storeId();
            if (!store.isEmpty() && dbOpen())
                source = co_await catalog::localProductRepository().getAllProducts(store);
        } catch (const std::exception &e) {
            qWarning().noquote() << "⚠️ Products for the add-on update: " + QString::fromUtf8(e.what());
        }
    }
    if (source.isEmpty() && inventory)
        source = inventory->products();
    int count = 0;
    if (updated) {
        const QList<Product> changed = addonpropagation::rewrite(source, *updated);
        count = int(changed.size());
        if (inventory) {
            QList<Product> listing = inventory->products();
            for (const Product &p : changed)
                for (Product &l : listing)
                    if (l.id && l.id == p.id) {
                        l = p;
                        break;
                    }
            inventory->setProducts(listing);
        }
        if (!changed.isEmpty()) {
            try {
                if (!dbOpen())
                    throw std::runtime_error("no store database");
                catalog::localProductRepository().saveProductsBatch(changed, storeId());
                toast(LocalString::instance().text(QStringLiteral("Updated %1 products with new add-on data")).arg(changed.size()));
            } catch (const std::exception &) {
                toast(QStringLiteral("Warning: Changes saved but may not persist after app restart"));
            }
        }
    }
    m_affectedCheck.clear();
    co_return count;
}

void AddOnsController::propagateEditedAddOn(qint64 addOnId)
{
    QCoro::Task<> task = [](AddOnsController *self, qint64 id) -> QCoro::Task<> {
        co_await self->updateAffectedProducts(id);
    }(this, addOnId);
    kvsync::startDetached(std::move(task), QStringLiteral("Add-on copies update"));
}
