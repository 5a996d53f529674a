#pragma once
// One order as its invoice shows it, held in C++: the order's own fields without its lines (`head`, what
// the receipt's header and the invoice's actions read), the item table's rows made one by one as the list
// asks for them (`InvoiceLineTable`), and the price summary. A long bill reaches the screen without its
// lines crossing into QML; the whole order is converted only when an action asks for it (`whole`: print,
// share, edit). QML reads it as the object it is given (no QML type of its own).

#include "orders/OrderModel.h"

#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

class InvoiceOrder : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariantMap head READ head CONSTANT)
    Q_PROPERTY(int lineCount READ lineCount CONSTANT)
public:
    explicit InvoiceOrder(OrderModel order, QObject *parent = nullptr);

    const OrderModel &order() const { return *m_order; }
    std::shared_ptr<const OrderModel> shared() const { return m_order; }
    QVariantMap head() const;
    int lineCount() const;
    // The whole order as the screens' maps hold it (with its lines).
    Q_INVOKABLE QVariantMap whole() const;
    // The price summary's lines (`settings` as InvoiceDocuments::summaryLinesOf takes them).
    Q_INVOKABLE QVariantList summaryLines(const QVariantMap &settings, bool expanded) const;
    // How an order becomes the screens' map (the composition root sets the order screens' own; the order's
    // JSON without it).
    static std::function<QVariantMap(const OrderModel &)> &screensMap();

private:
    std::shared_ptr<const OrderModel> m_order;
    mutable std::optional<QVariantMap> m_head;
};
