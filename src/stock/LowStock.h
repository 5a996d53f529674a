#pragma once
// The store's products under their low-stock alert, as the server lists them (a service; no QML
// registration; made and registered by the inventory facade, which shows it to QML as `lowStockProducts`,
// `lowStockCount`, `isLowStockLoading`).

#include <QCoroTask>
#include <QObject>
#include <QVariantList>
#include <memory>

class InventoryRepo;

class LowStock : public QObject
{
    Q_OBJECT

public:
    explicit LowStock(std::shared_ptr<InventoryRepo> repo = {}, QObject *parent = nullptr);
    ~LowStock() override;

    // The registered service, or null before the inventory is composed.
    static LowStock *find();

    void setRepo(std::shared_ptr<InventoryRepo> repo) { m_repo = std::move(repo); }

    const QVariantList &products() const { return m_products; }
    bool isLoading() const { return m_loading; }

    // A refusal or failure empties the list and is shown as a toast.
    QCoro::Task<> load();
    // The same, started without waiting (the service may be gone when the reply comes).
    void loadDetached();

Q_SIGNALS:
    void changed(); // the list or the loading flag

private:
    void setLoading(bool loading);

    std::shared_ptr<InventoryRepo> m_repo;
    QVariantList m_products;
    bool m_loading = false;
};
