/*
 * Feeds the price categories screen and passes its actions on to CatalogPriceCategories. The
 * service's change signal is relayed as priceCategoriesChanged, on which m_rows reads
 * priceCategories() again. The invokable actions start their work detached and drop the result,
 * while addCategory and editCategory can be awaited for it. Without a service the list is empty
 * and nothing is written.
 */
#include "producteditor/PriceCategoryEditor.h"

#include "core/QmlJson.h"
#include "core/Toast.h"
#include "sync/SyncSupport.h"

namespace {
// Awaits the write to its end and discards the result. The task is taken by value, so this
// coroutine's frame keeps it alive until then.
QCoro::Task<> ignore(QCoro::Task<CatalogWriteResult> task) { co_await std::move(task); }
} // namespace

PriceCategoryEditor::PriceCategoryEditor(QObject *parent) : PriceCategoryEditor(CatalogPriceCategories::find(), parent) {}

PriceCategoryEditor::PriceCategoryEditor(CatalogPriceCategories *service, QObject *parent)
    : QObject(parent), m_service(service)
{
    // Set up before the null check, so the rows model also works, with an empty list, when there
    // is no service.
    m_rows.follow(this, &PriceCategoryEditor::priceCategoriesChanged, [this] { return priceCategories(); },
                  QStringLiteral("id"));
    if (!service)
        return;
    connect(service, &CatalogPriceCategories::changed, this, &PriceCategoryEditor::priceCategoriesChanged);
    connect(service, &CatalogPriceCategories::loadingChanged, this, &PriceCategoryEditor::loadingChanged);
}

QVariantList PriceCategoryEditor::priceCategories() const
{
    QVariantList out;
    // m_service is a QPointer and turns null if the service is destroyed, which gives an empty
    // list instead of a dangling access.
    if (m_service)
        for (const PriceCategory &p : m_service->priceCategories())
            out.append(json::toVariant(p.toJson()));
    return out;
}

// The limits belong to the wider layout: 599 gives 1 column, 600 gives 2 and 900 gives 3.
int PriceCategoryEditor::columnsFor(double width) { return width < 600 ? 1 : (width < 900 ? 2 : 3); }

QString PriceCategoryEditor::validateName(const QString &name)
{
    return name.trimmed().isEmpty() ? QStringLiteral("Please enter category name") : QString();
}

void PriceCategoryEditor::refresh(bool force)
{
    if (m_service)
        kvsync::startDetached(m_service->load(force), QStringLiteral("Price categories"));
}

// The strings are taken by value because the coroutine may outlive the references add() was called
// with. The name is checked again here since this method can also be called directly.
QCoro::Task<CatalogWriteResult> PriceCategoryEditor::addCategory(QString name, QString description)
{
    CatalogWriteResult refused;
    refused.message = validateName(name);
    if (!refused.message.isEmpty() || !m_service) {
        ToastBus::showAsSent(refused.message);
        co_return refused;
    }
    QString trimmedName = name.trimmed(), trimmedDescription = description.trimmed();
    co_return co_await m_service->add(std::move(trimmedName), std::move(trimmedDescription));
}

QCoro::Task<CatalogWriteResult> PriceCategoryEditor::editCategory(QVariantMap category, QString name,
                                                                  QString description)
{
    CatalogWriteResult refused;
    refused.message = validateName(name);
    if (!refused.message.isEmpty() || !m_service) {
        ToastBus::showAsSent(refused.message);
        co_return refused;
    }
    // Starts from the record the screen holds and replaces just the name and description, so the
    // other fields PriceCategory reads go back as they were.
    PriceCategory c = PriceCategory::fromJson(json::fromQml(category));
    c.name = name.trimmed();
    c.discription = description.trimmed();
    co_return co_await m_service->edit(c);
}

bool PriceCategoryEditor::add(const QString &name, const QString &description)
{
    if (!validateName(name).isEmpty()) {
        ToastBus::show(validateName(name));
        return false;
    }
    kvsync::startDetached(ignore(addCategory(name, description)), QStringLiteral("Price category add"));
    // True means the write was started, not that it succeeded; its outcome is not reported back to
    // this caller.
    return true;
}

bool PriceCategoryEditor::edit(const QVariantMap &category, const QString &name, const QString &description)
{
    if (!validateName(name).isEmpty()) {
        ToastBus::show(validateName(name));
        return false;
    }
    kvsync::startDetached(ignore(editCategory(category, name, description)), QStringLiteral("Price category edit"));
    return true;
}

void PriceCategoryEditor::setActive(const QVariantMap &category, bool active)
{
    if (!m_service)
        return;
    // Only the id is taken from the map, so its other fields have no influence on the write.
    kvsync::startDetached(ignore(m_service->setActive(category.value(QStringLiteral("id")).toLongLong(), active)),
                          QStringLiteral("Price category status"));
}

void PriceCategoryEditor::remove(const QVariantMap &category)
{
    if (!m_service)
        return;
    kvsync::startDetached(ignore(m_service->remove(category.value(QStringLiteral("id")).toLongLong())),
                          QStringLiteral("Price category delete"));
}
