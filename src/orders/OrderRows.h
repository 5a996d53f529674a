#pragma once
// One tab's orders as a list model for the order list: a row per order, in the groups' order, with its
// day (`date`, the list's sections) and its shown values (`order`, read when the row is first drawn).
// A sync after a further page appends only the new rows; any other change resets the model.

#include "orders/OrderModel.h"

#include <QAbstractListModel>
#include <QColor>
#include <QList>
#include <QPair>
#include <QVariantMap>
#include <optional>
#include <vector>

// What a list row shows of its order (its pictures' texts and the status chip's colour), in the language in
// force: an online order's row shows its number as it came, with no type chip, table or staff.
struct OrderRowTexts
{
    QString bill, type, date, place, status, total, items, staff;
    QColor statusColor; // invalid where the order names none
};

class OrderRows : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    enum Role { OrderRole = Qt::UserRole + 1, DateRole, ViewRole };

    explicit OrderRows(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    // The record of a row (what OrderRole holds), for a row's actions; empty out of range.
    Q_INVOKABLE QVariantMap orderAt(int row) const;
    // A row's shown texts, made once a row and language (a reused row is given them, not made them again);
    // empty out of range.
    OrderRowTexts textsAt(int row, bool online) const;
    // The shown texts of an order's shown values (OrderScreens::viewOf's "view").
    static OrderRowTexts textsOf(const QVariantMap &view, bool online);

    // Brings the rows in step with the groups (day key, the day's orders).
    void sync(const QList<QPair<QString, QList<OrderModel>>> &groups);

Q_SIGNALS:
    void countChanged();

private:
    struct Row
    {
        QString date;
        OrderModel order;
        mutable std::optional<QVariantMap> shown;
        mutable std::optional<QVariant> view; // the record's "view" (OrderScreens::viewOf), made once
        mutable std::optional<OrderRowTexts> texts; // in the language of `textsRevision`, for `textsOnline`
        mutable int textsRevision = -1;
        mutable bool textsOnline = false;
    };
    static bool same(const Row &r, const QString &date, const OrderModel &o);
    std::vector<Row> m_rows;
};
