#pragma once
// One order as its invoice shows it, held in C++: the order's own fields without its lines (`head`, what
// the receipt's header and the invoice's actions read), the item table's rows made one by one as the list
// asks for them (`InvoiceLineTable`), and the price summary. A long bill reaches the screen without its
// lines crossing into QML; the whole order is converted only when an action asks for it (`whole`: print,
// share, edit).

#include "orders/OrderModel.h"

#include <QAbstractListModel>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <memory>

class InvoiceOrder : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made from an order")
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

private:
    std::shared_ptr<const OrderModel> m_order;
    mutable std::optional<QVariantMap> m_head;
};

// The receipt's item table over one InvoiceOrder: one row per order line, each row's cells (as
// InvoiceDocuments::itemTable makes them) computed when the view reads the row; `columns` the heads.
class InvoiceLineTable : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(InvoiceOrder *invoice READ invoice WRITE setInvoice NOTIFY invoiceChanged)
    Q_PROPERTY(QStringList sequence READ sequence WRITE setSequence NOTIFY shapeChanged)
    Q_PROPERTY(bool hideRupeeSymbol READ hideRupeeSymbol WRITE setHideRupeeSymbol NOTIFY shapeChanged)
    Q_PROPERTY(bool serviceProvider READ serviceProvider WRITE setServiceProvider NOTIFY shapeChanged)
    // The language's revision: the cells' own words are read again when it moves.
    Q_PROPERTY(int revision READ revision WRITE setRevision NOTIFY shapeChanged)
    Q_PROPERTY(QVariantList columns READ columns NOTIFY shapeChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role { CellsRole = Qt::UserRole + 1 };
    explicit InvoiceLineTable(QObject *parent = nullptr);

    InvoiceOrder *invoice() const { return m_invoice; }
    void setInvoice(InvoiceOrder *invoice);
    QStringList sequence() const { return m_sequence; }
    void setSequence(const QStringList &sequence);
    bool hideRupeeSymbol() const { return m_hideRupee; }
    void setHideRupeeSymbol(bool hide);
    bool serviceProvider() const { return m_serviceProvider; }
    void setServiceProvider(bool on);
    int revision() const { return m_revision; }
    void setRevision(int revision);
    QVariantList columns() const;
    int count() const { return rowCount(); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void invoiceChanged();
    void shapeChanged();
    void countChanged();

private:
    void relayout();
    QPointer<InvoiceOrder> m_invoice;
    // The lines shown (kept with the table: the invoice may go before the view does).
    std::shared_ptr<const OrderModel> m_order;
    QStringList m_sequence;
    bool m_hideRupee = false;
    bool m_serviceProvider = false;
    int m_revision = 0;
};
