#pragma once
// The application's add-ons and add-on categories: the lists the management screens, the picker and the
// product editor show, loaded local-first (store database, else the server, whose answer is stored), and
// the writes. Writes go to the server first; offline, or when the call meets a connection error or a
// time-out while the store database is open, the change is made in the store database (new rows under a
// temporary negative id) and queued for the push.

#include "addons/AddOnsRepo.h"
#include "catalog/AddOn.h"
#include "catalog/AddOnCategory.h"
#include "catalog/Product.h"
#include "core/KeyedRecordModel.h"
#include "core/Property.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QSet>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>

namespace db {
struct Addon;
struct AddonCategory;
}

class AddOnsController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Found in the registry")

    // The store's add-ons, every add-on and the categories as rows keyed by id: a reload updates a kept
    // row in place.
    Q_PROPERTY(KeyedRecordModel *addOns READ addOnRows CONSTANT)
    Q_PROPERTY(KeyedRecordModel *allAddOns READ allAddOnRows CONSTANT)
    Q_PROPERTY(KeyedRecordModel *addOnCategories READ categoryRows CONSTANT)
    // The categories whose name holds `categoryQuery` (any case); all of them for an empty query.
    KV_PROPERTY(QString, categoryQuery, setCategoryQuery, {})
    Q_PROPERTY(KeyedRecordModel *shownCategories READ shownCategoryRows CONSTANT)
    KV_READONLY_PROPERTY(bool, isLoading, setIsLoading, false)
    KV_PROPERTY(QString, errorMessage, setErrorMessage, {})
    KV_READONLY_PROPERTY(bool, isCategoryLoading, setIsCategoryLoading, false)
    KV_PROPERTY(QString, categoryErrorMessage, setCategoryErrorMessage, {})
    KV_READONLY_PROPERTY(bool, isCategorySaving, setIsCategorySaving, false)
    KV_PROPERTY(QString, selectedImage, setSelectedImage, {})

public:
    explicit AddOnsController(QObject *parent = nullptr);
    ~AddOnsController() override;

    // Registers the process-wide instance (kept when one exists).
    static AddOnsController *ensureRegistered();

    // The offline test (tests replace it).
    std::function<QCoro::Task<bool>()> isOffline;
    void setRepo(std::shared_ptr<AddOnsRepo> repo) { m_repo = std::move(repo); }
    std::shared_ptr<AddOnsRepo> repo() const { return m_repo; }

    const QList<AddOn> &addOnList() const { return m_addOns; }
    const QList<AddOn> &allAddOnList() const { return m_allAddOns; }
    const QList<AddOnCategory> &categoryList() const { return m_categories; }
    QVariantList addOnsVariant() const;
    QVariantList allAddOnsVariant() const;
    QVariantList addOnCategoriesVariant() const;
    KeyedRecordModel *addOnRows() { return &m_addOnRows; }
    KeyedRecordModel *allAddOnRows() { return &m_allAddOnRows; }
    KeyedRecordModel *categoryRows() { return &m_categoryRows; }
    KeyedRecordModel *shownCategoryRows() { return &m_shownCategoryRows; }
    // The add-on of every add-on with this id (empty when none).
    Q_INVOKABLE QVariantMap addOnById(const QVariant &id) const;
    // The first category with the id; none for no id or no match.
    std::optional<AddOnCategory> getCategory(std::optional<qint64> id) const;

    // ---- loading -------------------------------------------------------------------------------
    QCoro::Task<> fetchAllAddOns();
    QCoro::Task<> fetchAddOns(QString storeId);
    QCoro::Task<> fetchAllAddOnCategories(bool forceFromApi = false);
    QCoro::Task<> refreshAddonsStockFromDb(QList<qint64> addonIds);
    Q_INVOKABLE void loadAll();
    Q_INVOKABLE void loadAllAddOns();
    Q_INVOKABLE void loadCategories(bool forceFromApi = false);

    // ---- writes (never raise; report through toasts, errorMessage and the busy flags) ------------
    // `price` as typed (tax-inclusive when isIncludeTax).
    QCoro::Task<> addAddOn(AddOnForm form);
    // `form.stockQty` is a signed change of stock.
    QCoro::Task<> editAddOn(QString id, AddOnForm form, bool hasNewImage);
    QCoro::Task<> deleteAddOn(QString id);
    QCoro::Task<> addAddOnCategory(QString name, qint64 displayOrder, bool isActive);
    QCoro::Task<> editAddOnCategory(QString id, QString name, qint64 displayOrder, bool isActive);
    QCoro::Task<> deleteAddOnCategory(QString id);
    // QML entry points (the screens poll isLoading / isCategoryLoading, then read the error texts).
    Q_INVOKABLE void submitAddOn(const QVariantMap &form);
    Q_INVOKABLE void submitEditAddOn(const QString &id, const QVariantMap &form, bool hasNewImage);
    Q_INVOKABLE void removeAddOnById(const QString &id);
    // The category's typed display order is a whole number, 0 or more: another is refused with the field's name
    // (categoryErrorMessage and a toast) and nothing is sent; false then.
    Q_INVOKABLE bool submitCategory(const QString &name, const QString &displayOrder, bool isActive);
    Q_INVOKABLE bool submitEditCategory(const QString &id, const QString &name, const QString &displayOrder, bool isActive);
    static QString displayOrderError(const QString &text);
    // Why a typed price is no price (0 or more), naming the field; "" when it is one.
    static QString priceError(const QString &text);
    Q_INVOKABLE void removeCategory(const QString &id);
    // Takes the add-on off the product form's selection (by the id; see the inventory controller).
    Q_INVOKABLE void removeAddOn(const QVariantMap &addOn);

    // ---- copies in products and variants ---------------------------------------------------------
    // Loads the store's products (store database, else the current listing) and answers the entries
    // {product, name, hasDirectAddon, variants: [names]} of those that carry the add-on.
    QCoro::Task<QVariantList> findAffectedProducts(qint64 addOnId);
    // Every product of the store through the catalogue listing's pages (at most 100), each once; the
    // listing and its page are put back afterwards, also after a failure (which goes on to the caller).
    QCoro::Task<QList<Product>> loadAllProductsFromApi();
    Q_INVOKABLE void checkAffectedProducts(qint64 addOnId);
    // After a successful edit: writes the reloaded master into those copies, the listing and the store
    // database; answers the number of changed products.
    QCoro::Task<int> updateAffectedProducts(qint64 addOnId);
    Q_INVOKABLE void propagateEditedAddOn(qint64 addOnId);

    // The price sent: tax-inclusive prices converted to the base with two decimals; otherwise the typed
    // text (add) or the number with two decimals (edit).
    static QString convertedPrice(const QString &price, const QString &taxRate, bool isIncludeTax, bool forEdit);
    // The queued payloads.
    static Json createPayload(qint64 tempId, const AddOnForm &form, const QString &price);
    static Json editPayload(qint64 id, const AddOnForm &form, const QString &price);

    static AddOn addonFromDbAddon(const db::Addon &row);
    static AddOnCategory addOnCategoryFromDb(const db::AddonCategory &row);
    static AddOnForm formFromVariant(const QVariantMap &form);

Q_SIGNALS:
    void addOnsChanged();
    void allAddOnsChanged();
    void addOnCategoriesChanged();
    void affectedProductsReady(qint64 addOnId, const QVariantList &entries);

private:
    QString storeId() const;
    QCoro::Task<bool> offline();
    QCoro::Task<> storeReceived(const QList<AddOn> &list);
    void setAddOns(QList<AddOn> list);
    void setAllAddOns(QList<AddOn> list);
    void setCategories(QList<AddOnCategory> list);
    struct Write;
    QCoro::Task<> runWrite(Write w);
    QCoro::Task<> reloadAfterWrite(bool category);
    double previousStockOf(std::optional<qint64> id) const;
    void logStockEdit(double before, std::optional<qint64> id, const QString &name, bool manageStock, double after);

    std::shared_ptr<AddOnsRepo> m_repo;
    QList<AddOn> m_addOns;
    QList<AddOn> m_allAddOns;
    QList<AddOnCategory> m_categories;
    QList<Product> m_affectedCheck;
    KeyedRecordModel m_addOnRows;
    KeyedRecordModel m_allAddOnRows;
    KeyedRecordModel m_categoryRows;
    KeyedRecordModel m_shownCategoryRows;
};
