#pragma once
// The receipt's item table over one InvoiceOrder (see InvoiceOrder.h).

#include "core/Property.h"
#include "invoices/InvoiceOrder.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <memory>

// The receipt's item table over one InvoiceOrder: one row per order line, each row's cells (as
// InvoiceDocuments::itemTable makes them) computed when the view reads the row; `columns` the heads.
class InvoiceLineTable : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    // (an InvoiceOrder)
    Q_PROPERTY(QObject *invoice READ invoice WRITE setInvoice NOTIFY invoiceChanged)
    // The table's shape: a change of any of them makes every row's cells again (shapeChanged).
    KV_PROPERTY(QStringList, sequence, setSequence, {})
    KV_PROPERTY(bool, hideRupeeSymbol, setHideRupeeSymbol, false)
    KV_PROPERTY(bool, serviceProvider, setServiceProvider, false)
    // The language's revision: the cells' own words are read again when it moves.
    KV_PROPERTY(int, revision, setRevision, 0)
    Q_PROPERTY(QVariantList columns READ columns NOTIFY shapeChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role { CellsRole = Qt::UserRole + 1 };
    explicit InvoiceLineTable(QObject *parent = nullptr);

    QObject *invoice() const { return m_invoice; }
    void setInvoice(QObject *invoice);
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
};
