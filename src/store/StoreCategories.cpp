/*
 * Keeps the category list read from the server and answers name lookups from it. load() fetches
 * the list for the parent id stored beforehand and raises changed() on success, while
 * ensureLoaded() goes to the server only when the list is empty. The lookups read memory alone, so
 * they give an empty name until a load has succeeded.
 */
#include "store/StoreCategories.h"

#include "core/Registry.h"
#include "i18n/LocalString.h"
#include "store/CurrentStore.h"
#include "store/StoreRepo.h"
#include "ui/Utils.h"

#include <QDebug>
#include <QPointer>
#include <optional>

StoreCategories::StoreCategories(QObject *parent) : QObject(parent) {}

StoreCategories *StoreCategories::find() { return Registry::instance().tryFind<StoreCategories>(); }

void StoreCategories::setLoading(bool on)
{
    if (m_loading == on)
        return;
    m_loading = on;
    Q_EMIT loadingChanged();
}

QCoro::Task<> StoreCategories::load()
{
    setLoading(true);
    QPointer<StoreCategories> self(this);
    try {
        // The argument built before the await: GCC 12 mishandles temporaries inside a co_await expression.
        const std::optional<QString> parentId =
            m_parentId == QLatin1String("0") ? std::nullopt : std::optional<QString>(m_parentId);
        StoreCategoryResponse answer = co_await StoreRepo().getStoreCategories(parentId);
        // The object can be destroyed while the request runs, so no member is touched after the
        // await before this test.
        if (!self)
            co_return;
        if (answer.status.value_or(false)) {
            // A positive answer without data empties the list, so the next ensureLoaded() asks the
            // server again.
            m_records = answer.data && answer.data->data ? *answer.data->data : std::vector<StoreCategory>();
            Q_EMIT changed();
            setLoading(false);
        } else {
            setLoading(false);
            Utils::showToast(LocalString::instance().tr(QStringLiteral("err")));
        }
    } catch (const std::exception &e) {
        if (self)
            setLoading(false);
        qWarning().noquote() << "Store categories: " + QString::fromUtf8(e.what());
    }
}

QCoro::Task<> StoreCategories::ensureLoaded()
{
    if (m_records.empty())
        co_await load();
}

QString StoreCategories::nameOf(qint64 id) const
{
    for (const StoreCategory &c : m_records)
        if (c.id && *c.id == id)
            return c.name.value_or(QString());
    return {};
}

QString StoreCategories::nameOfCurrentStore() const
{
    const CurrentStore *store = CurrentStore::find();
    return store ? nameOf(store->record().categoryId.value_or(-1)) : QString();
}
