#pragma once
// Announces writes to the store database's catalogue (products by server id, or a whole replace), so
// views kept beside it (the billing screen's search index) follow every change, whoever makes it.
// Delivered queued: a receiver reads the rows after the writing transaction has ended.

#include <QList>
#include <QObject>

class CatalogueChanges : public QObject
{
    Q_OBJECT
public:
    static CatalogueChanges &instance();
    static void productsChanged(const QList<qint64> &serverIds);
    static void replaced();

Q_SIGNALS:
    void changed(const QList<qint64> &serverIds);
    void catalogueReplaced();

private:
    CatalogueChanges() = default;
};
