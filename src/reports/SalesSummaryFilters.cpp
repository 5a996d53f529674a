/*
 * Converts the dashboard's sales filter choices to query parameters and lets a dialog edit them on
 * a separate copy. The applied value travels as a variant map into the draft's open(), is changed
 * there by the toggles and leaves through result() or resultMap(); the caller then hands it to the
 * controller, since the draft never does so itself. The controller is looked up in the Registry,
 * so its parameters can be read without holding a pointer to it. The category and product lists
 * are loaded by coroutines that can outlast the dialog and therefore test that the draft still
 * exists before writing to it.
 */
#include "reports/SalesSummaryFilters.h"
#include "core/Seam.h"

#include "catalog/InventoryRepo.h"
#include "core/Registry.h"
#include "i18n/LocalString.h"
#include "net/SessionManager.h"

#include <QCoroTask>
#include <QPointer>

namespace {
// The ids 4, 9 and 12 give "4,9,12". An empty list gives an empty string, which toQueryParams
// keeps out of the map by testing the list first.
QString joined(const QList<qint64> &ids)
{
    QStringList parts;
    for (qint64 id : ids)
        parts << QString::number(id);
    return parts.join(QLatin1Char(','));
}

// Without a provider the filter offers the master list of customer types.
Seam<QStringList()> g_customerTypesProvider("SalesSummaryFilters.customerTypesProvider", SeamBase::Optional);
Seam<QStringList()> &customerTypesProvider() { return g_customerTypesProvider; }

// Lets a task run on after its caller has returned. The context guards only the empty callback:
// destroying it does not stop the coroutine, so a task body that uses the context has to test its
// own QPointer after co_await.
void detach(QCoro::Task<> task, QObject *context)
{
    QCoro::connect(std::move(task), context, [] {});
}
} // namespace

// ---- value ------------------------------------------------------------------------------------

QVariantMap SalesSummaryFilters::toQueryParams() const
{
    // The customer types go out under the singular "customerType", unlike the plural key in
    // toVariant, so the two maps are not interchangeable.
    QVariantMap q;
    if (!customerTypes.isEmpty())
        q.insert(QStringLiteral("customerType"), customerTypes.join(QLatin1Char(',')));
    if (!paymentMethods.isEmpty())
        q.insert(QStringLiteral("paymentMethods"), paymentMethods.join(QLatin1Char(',')));
    if (!categoryIds.isEmpty())
        q.insert(QStringLiteral("categoryIds"), joined(categoryIds));
    if (!productKeys.isEmpty())
        q.insert(QStringLiteral("productKeys"), productKeys.join(QLatin1Char(',')));
    return q;
}

bool SalesSummaryFilters::isEmpty() const
{
    return customerTypes.isEmpty() && paymentMethods.isEmpty() && categoryIds.isEmpty() && productKeys.isEmpty();
}

// All four keys are present even when their lists are empty. fromVariant reads the same names, so
// a key renamed here has to be renamed there too.
QVariantMap SalesSummaryFilters::toVariant() const
{
    QVariantList ids;
    for (qint64 id : categoryIds)
        ids << id;
    return {{QStringLiteral("customerTypes"), customerTypes},
            {QStringLiteral("paymentMethods"), paymentMethods},
            {QStringLiteral("categoryIds"), ids},
            {QStringLiteral("productKeys"), productKeys}};
}

// A missing key yields an empty list, because an invalid QVariant converts to one. An id that
// cannot be read as a number becomes 0.
SalesSummaryFilters SalesSummaryFilters::fromVariant(const QVariantMap &map)
{
    SalesSummaryFilters f;
    f.customerTypes = map.value(QStringLiteral("customerTypes")).toStringList();
    f.paymentMethods = map.value(QStringLiteral("paymentMethods")).toStringList();
    for (const QVariant &v : map.value(QStringLiteral("categoryIds")).toList())
        f.categoryIds << v.toLongLong();
    f.productKeys = map.value(QStringLiteral("productKeys")).toStringList();
    return f;
}

QString SalesSummaryFilters::productKey(qint64 productId)
{
    return QString::number(productId);
}

// The product id comes first, so both kinds of key can share productKeys without clashing: product
// 12 is "12" and its variant 34 is "12$$34".
QString SalesSummaryFilters::variantKey(qint64 productId, qint64 variantId)
{
    return QString::number(productId) + QStringLiteral("$$") + QString::number(variantId);
}

// ---- applied filters --------------------------------------------------------------------------

int SalesSummaryFilterController::selectionCount() const
{
    return int(m_filters.customerTypes.size() + m_filters.paymentMethods.size() + m_filters.categoryIds.size() +
               m_filters.productKeys.size());
}

// The value is replaced before the signal, since both properties are read again in response to it.
// The signal is sent even if the new filters equal the old ones.
void SalesSummaryFilterController::setFilters(SalesSummaryFilters filters)
{
    m_filters = std::move(filters);
    Q_EMIT filtersChanged();
}

QVariantMap SalesSummaryFilterController::registeredQueryParams()
{
    auto *c = Registry::instance().tryFind<SalesSummaryFilterController>();
    return c ? c->filters().toQueryParams() : QVariantMap();
}

// Looks for an existing controller before creating one, so repeated calls keep the filters already
// applied. The unique_ptr hands ownership to the registry.
SalesSummaryFilterController *SalesSummaryFilterController::ensureRegistered()
{
    Registry &r = Registry::instance();
    if (auto *c = r.tryFind<SalesSummaryFilterController>())
        return c;
    return r.put(std::make_unique<SalesSummaryFilterController>(), true);
}

// ---- dialog working copy ----------------------------------------------------------------------

SalesSummaryFiltersDraft::SalesSummaryFiltersDraft(QObject *parent) : QObject(parent)
{
    // Both a new search text and a new category list change what shownCategories() returns, so
    // both are forwarded to the one signal that the row model follows. Without either link the
    // shown rows would go stale.
    connect(this, &SalesSummaryFiltersDraft::categorySearchChanged, this,
            &SalesSummaryFiltersDraft::shownCategoriesChanged);
    connect(this, &SalesSummaryFiltersDraft::categoriesChanged, this,
            &SalesSummaryFiltersDraft::shownCategoriesChanged);
    // The last argument names the field that identifies a row; it has to match the "id" and "key"
    // entries written by loadCategories and loadProducts.
    m_shownCategoryRows.follow(this, &SalesSummaryFiltersDraft::shownCategoriesChanged, [this] { return shownCategories(); },
                               QStringLiteral("id"));
    m_productRows.follow(this, &SalesSummaryFiltersDraft::productsChanged, [this] { return products(); },
                         QStringLiteral("key"));
}

const QStringList &SalesSummaryFiltersDraft::masterCustomerTypes()
{
    static const QStringList list{"PICKUP",         "DINE_IN", "DELIVERY", "ZOMATO",   "SWIGGY",
                                  "ZOMATO_DINE_IN", "SWIGGY_DINE_IN", "APPOINTMENT", "RETAIL", "WHOLESALE",
                                  "IN_STORE",       "HOME_VISIT", "CONSULTATION", "OTHERS"};
    return list;
}

const QStringList &SalesSummaryFiltersDraft::paymentMethodList()
{
    static const QStringList list{"CASH", "CARD", "UPI", "CASH + UPI", "CREDIT", "OTHER"};
    return list;
}

// The provider is shared by all drafts, not held per dialog. customerTypeChoices is a CONSTANT
// property, so set the provider before a dialog binds to it: no signal announces a later change.
void SalesSummaryFiltersDraft::setCustomerTypesProvider(std::function<QStringList()> provider)
{
    customerTypesProvider() = std::move(provider);
}

QStringList SalesSummaryFiltersDraft::customerTypeChoices() const
{
    const auto &provider = customerTypesProvider();
    return provider ? provider() : masterCustomerTypes();
}

void SalesSummaryFiltersDraft::open(const QVariantMap &filters)
{
    open(SalesSummaryFilters::fromVariant(filters));
}

// Replaces the whole selection, keeping the first occurrence of each entry: RETAIL, DELIVERY,
// RETAIL becomes RETAIL, DELIVERY. The toggles depend on the lists being free of duplicates. One
// signal at the end covers all four lists; search texts and loaded rows stay as they are.
void SalesSummaryFiltersDraft::open(const SalesSummaryFilters &filters)
{
    m_customerTypes.clear();
    m_paymentMethods.clear();
    m_categoryIds.clear();
    m_productKeys.clear();
    for (const QString &t : filters.customerTypes)
        if (!m_customerTypes.contains(t))
            m_customerTypes << t;
    for (const QString &t : filters.paymentMethods)
        if (!m_paymentMethods.contains(t))
            m_paymentMethods << t;
    for (qint64 id : filters.categoryIds)
        if (!m_categoryIds.contains(id))
            m_categoryIds << id;
    for (const QString &k : filters.productKeys)
        if (!m_productKeys.contains(k))
            m_productKeys << k;
    Q_EMIT selectionChanged();
}

QVariantList SalesSummaryFiltersDraft::categoryIdList() const
{
    QVariantList out;
    for (qint64 id : m_categoryIds)
        out << id;
    return out;
}

int SalesSummaryFiltersDraft::selectionCount() const
{
    return int(m_customerTypes.size() + m_paymentMethods.size() + m_categoryIds.size() + m_productKeys.size());
}

QString SalesSummaryFiltersDraft::headerText() const
{
    const int n = selectionCount();
    const LocalString &l = LocalString::instance();
    return n == 0 ? l.text(QStringLiteral("No filters applied"))
                  : LocalString::fill(l.text(QStringLiteral("%s selections")), QString::number(n));
}

// Two customer types and one category give "Apply (3)"; with nothing selected the count is left
// out.
QString SalesSummaryFiltersDraft::applyText() const
{
    const int n = selectionCount();
    return n == 0 ? QStringLiteral("Apply") : QStringLiteral("Apply (") + QString::number(n) + QLatin1Char(')');
}

QVariantList SalesSummaryFiltersDraft::shownCategories() const
{
    // Matching ignores case and outer spaces, so " dri" finds "Drinks". A blank search shows every
    // category, including unnamed ones, whose empty name matches no other search.
    const QString needle = categorySearch().trimmed().toLower();
    QVariantList out;
    for (const QVariant &c : categories())
        if (needle.isEmpty() || c.toMap().value(QStringLiteral("name")).toString().toLower().contains(needle))
            out << c;
    return out;
}

QString SalesSummaryFiltersDraft::chipLabel(const QString &type)
{
    // Works on a copy, so the stored type keeps its underscores: HOME_VISIT is shown as "HOME
    // VISIT".
    return QString(type).replace(QLatin1Char('_'), QLatin1Char(' ')).trimmed();
}

// Removing a single occurrence is enough because the lists hold no duplicates. A value switched
// off and on again moves to the end: A, B becomes B, then B, A. Filter equality compares order, so
// those two selections count as different.
void SalesSummaryFiltersDraft::toggle(QStringList &list, const QString &value)
{
    if (!list.removeOne(value))
        list << value;
}

void SalesSummaryFiltersDraft::toggleCustomerType(const QString &type)
{
    toggle(m_customerTypes, type);
    Q_EMIT selectionChanged();
}

void SalesSummaryFiltersDraft::togglePaymentMethod(const QString &method)
{
    toggle(m_paymentMethods, method);
    Q_EMIT selectionChanged();
}

void SalesSummaryFiltersDraft::toggleCategory(qint64 id)
{
    if (id == 0)
        return; // a category without id cannot be chosen
    if (!m_categoryIds.removeOne(id))
        m_categoryIds << id;
    Q_EMIT selectionChanged();
}

void SalesSummaryFiltersDraft::toggleProductKey(const QString &key)
{
    toggle(m_productKeys, key);
    Q_EMIT selectionChanged();
}

// Empties the searches as well as the selections, but keeps the loaded lists. The applied filters
// are untouched until the caller passes on the result.
void SalesSummaryFiltersDraft::clearAll()
{
    m_customerTypes.clear();
    m_paymentMethods.clear();
    m_categoryIds.clear();
    m_productKeys.clear();
    setCategorySearch({});
    setProductSearch({});
    Q_EMIT selectionChanged();
}

SalesSummaryFilters SalesSummaryFiltersDraft::result() const
{
    // Filled by position in the order the struct declares its members. Three of the four are
    // QStringList, so swapping two of them would still compile.
    return {m_customerTypes, m_paymentMethods, m_categoryIds, m_productKeys};
}

void SalesSummaryFiltersDraft::loadCategories()
{
    if (categoriesLoading())
        return;
    // The old rows go first, so a failed load leaves an empty list.
    setCategories({});
    setCategoriesLoading(true);
    QPointer<SalesSummaryFiltersDraft> self(this);
    // The pointer is passed as a parameter, not captured: parameters are copied into the coroutine
    // frame, while captures would die with the temporary lambda at the end of this statement.
    detach(
        [](QPointer<SalesSummaryFiltersDraft> self) -> QCoro::Task<> {
            ProductCategoryResponse r;
            try {
                r = co_await InventoryRepo().getProductCategory(1, 50);
            } catch (const std::exception &) {
                // A thrown error is turned into a failed reply, so it takes the same path below
                // and the loading flag is still cleared.
                r.status = false;
            }
            if (!self)
                co_return; // the dialog closed meanwhile
            // An empty list passes this test too, so categoriesLoaded with no rows means there are
            // none, while a failed reply does not set it.
            if (r.status.value_or(false) && r.data && r.data->data) {
                QVariantList rows;
                // A category without an id gets 0, which toggleCategory refuses. hasName lets the
                // view tell a missing name from an empty one.
                for (const ProductCategory &c : *r.data->data)
                    rows << QVariantMap{{QStringLiteral("id"), c.id.value_or(0)},
                                        {QStringLiteral("name"), c.name.value_or(QString())},
                                        {QStringLiteral("hasName"), c.name.has_value()}};
                self->setCategories(rows);
                self->setCategoriesLoaded(true);
            }
            self->setCategoriesLoading(false);
        }(self),
        this);
}

void SalesSummaryFiltersDraft::loadProducts(const QString &keyword)
{
    if (productsLoading())
        return;
    SessionManager session;
    // Without a selected store the call returns before clearing anything, so earlier results stay
    // and the loading flag is not raised.
    const auto storeId = session.getSelectedStoreId();
    if (!storeId || storeId->isEmpty())
        return;
    setProducts({});
    setProductsLoading(true);
    QPointer<SalesSummaryFiltersDraft> self(this);
    // Store id and keyword are taken by value, because the caller's keyword reference may be gone
    // when the coroutine resumes.
    detach(
        [](QPointer<SalesSummaryFiltersDraft> self, QString storeId, QString keyword) -> QCoro::Task<> {
            ProductListOptions options;
            if (!keyword.isEmpty())
                options.keyWord = keyword;
            ProductResponse r;
            try {
                r = co_await InventoryRepo().getProductList(storeId, 1, 30, options);
            } catch (const std::exception &) {
                r.status = false;
            }
            if (!self)
                co_return;
            if (r.status.value_or(false) && r.data && r.data->data) {
                QVariantList rows;
                for (const Product &p : *r.data->data) {
                    // Selection works by key and the key needs the id, so a product without one is
                    // dropped with its variants; below, a variant without an id is dropped alone.
                    if (!p.id)
                        continue;
                    QVariantList variants;
                    for (const Variants &v : p.variants.value_or(QList<Variants>()))
                        if (v.id)
                            variants << QVariantMap{
                                {QStringLiteral("key"), SalesSummaryFilters::variantKey(*p.id, *v.id)},
                                {QStringLiteral("name"), v.name.value_or(QStringLiteral("-"))}};
                    rows << QVariantMap{{QStringLiteral("key"), SalesSummaryFilters::productKey(*p.id)},
                                        {QStringLiteral("name"), p.name.value_or(QStringLiteral("-"))},
                                        {QStringLiteral("variants"), variants}};
                }
                self->setProducts(rows);
            }
            // Reached after success and failure alike; otherwise the check at the top would block
            // every later search.
            self->setProductsLoading(false);
        }(self, *storeId, keyword),
        this);
}
