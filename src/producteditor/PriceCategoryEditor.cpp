#include "producteditor/PriceCategoryEditor.h"

#include "core/QmlJson.h"
#include "core/Registry.h"
#include "core/Toast.h"
#include "sync/SyncSupport.h"

namespace {
QCoro::Task<> ignore(QCoro::Task<CatalogWriteResult> task) { co_await std::move(task); }
} // namespace

PriceCategoryEditor::PriceCategoryEditor(QObject *parent)
    : PriceCategoryEditor(Registry::instance().tryFind<InventoryController>(), parent)
{
}

PriceCategoryEditor::PriceCategoryEditor(InventoryController *inventory, QObject *parent)
    : QObject(parent), m_inventory(inventory)
{
}

int PriceCategoryEditor::columnsFor(double width) { return width < 600 ? 1 : (width < 900 ? 2 : 3); }

QString PriceCategoryEditor::validateName(const QString &name)
{
    return name.trimmed().isEmpty() ? QStringLiteral("Please enter category name") : QString();
}

void PriceCategoryEditor::refresh(bool force)
{
    if (m_inventory)
        m_inventory->loadPriceCategories(force);
}

QCoro::Task<CatalogWriteResult> PriceCategoryEditor::addCategory(QString name, QString description)
{
    CatalogWriteResult refused;
    refused.message = validateName(name);
    if (!refused.message.isEmpty() || !m_inventory) {
        ToastBus::show(refused.message);
        co_return refused;
    }
    QPointer<InventoryController> inv = m_inventory;
    co_return co_await inv->addPriceCategory(name.trimmed(), description.trimmed());
}

QCoro::Task<CatalogWriteResult> PriceCategoryEditor::editCategory(QVariantMap category, QString name,
                                                                  QString description)
{
    CatalogWriteResult refused;
    refused.message = validateName(name);
    if (!refused.message.isEmpty() || !m_inventory) {
        ToastBus::show(refused.message);
        co_return refused;
    }
    PriceCategory c = PriceCategory::fromJson(json::fromQml(category));
    c.name = name.trimmed();
    c.discription = description.trimmed();
    QPointer<InventoryController> inv = m_inventory;
    co_return co_await inv->editPriceCategory(c);
}

bool PriceCategoryEditor::add(const QString &name, const QString &description)
{
    if (!validateName(name).isEmpty()) {
        ToastBus::show(validateName(name));
        return false;
    }
    kvsync::startDetached(ignore(addCategory(name, description)), QStringLiteral("Price category add"));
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
    if (!m_inventory)
        return;
    kvsync::startDetached(ignore(m_inventory->updatePriceCategory(category.value(QStringLiteral("id")).toLongLong(), active)),
                          QStringLiteral("Price category status"));
}

void PriceCategoryEditor::remove(const QVariantMap &category)
{
    if (!m_inventory)
        return;
    kvsync::startDetached(ignore(m_inventory->deletePriceCategory(category.value(QStringLiteral("id")).toLongLong())),
                          QStringLiteral("Price category delete"));
}
