#pragma once
// The server's business categories (a service; no QML registration): the list under the chosen parent
// category, its loading state and the name of a category by id. `StoreController` owns it, registers it
// beside `CurrentStore` and shows it to the store editor and sign-up under its old names.

#include "store/StoreModels.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <vector>

class StoreCategories : public QObject
{
    Q_OBJECT

public:
    explicit StoreCategories(QObject *parent = nullptr);

    // The registered service: the registered store controller's, or null while none is registered.
    static StoreCategories *find();

    const std::vector<StoreCategory> &records() const { return m_records; }
    bool isLoading() const { return m_loading; }
    // The parent category the list is loaded under ("0": every category).
    QString parentId() const { return m_parentId; }
    void setParentId(const QString &id) { m_parentId = id; }

    // Loads the list under the parent category. A refusal keeps the list and shows "err"; a transport
    // failure keeps it too.
    QCoro::Task<> load();
    // Loads the list when none is loaded yet.
    QCoro::Task<> ensureLoaded();

    // The name of the category with this id ("" when it is not in the list).
    QString nameOf(qint64 id) const;
    // The selected store's category name ("" when no store is selected or the list lacks it).
    QString nameOfCurrentStore() const;

Q_SIGNALS:
    void changed();
    void loadingChanged();

private:
    void setLoading(bool on);

    std::vector<StoreCategory> m_records;
    QString m_parentId = QStringLiteral("0");
    bool m_loading = false;
};
