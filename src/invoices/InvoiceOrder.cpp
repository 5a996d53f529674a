/*
 * Serves one order to the invoice screen as a header map, a summary and a list model of its lines.
 * The order is immutable and held by shared pointer, so InvoiceOrder and InvoiceLineTable read the
 * same copy and neither has to outlive the other. Cells and columns come from InvoiceDocuments on
 * each read, so a change of a shape setting needs only a model reset.
 */
#include "invoices/InvoiceOrder.h"

#include "core/Json.h"
#include "invoices/InvoiceDocuments.h"
#include "invoices/InvoiceLineTable.h"

InvoiceOrder::InvoiceOrder(OrderModel order, QObject *parent)
    : QObject(parent), m_order(std::make_shared<const OrderModel>(std::move(order)))
{
}

QVariantMap InvoiceOrder::head() const
{
    // Converted on the first read and kept, so a later change of screensMap() does not reach a
    // head that was already read.
    if (!m_head) {
        // The order's fields as the screens' map holds them, less the lines (the lists share their data:
        // the copy is cheap).
        OrderModel fields = *m_order;
        fields.orderProducts.reset();
        QVariantMap map = screensMap()(fields);
        map.remove(QStringLiteral("orderProducts"));
        m_head = std::move(map);
    }
    return *m_head;
}

int InvoiceOrder::lineCount() const { return m_order->orderProducts ? int(m_order->orderProducts->size()) : 0; }

QVariantMap InvoiceOrder::whole() const { return screensMap()(*m_order); }

// Returns a reference to the one stored function, so assigning to the result replaces the
// conversion for head() and whole() of all orders.
std::function<QVariantMap(const OrderModel &)> &InvoiceOrder::screensMap()
{
    static std::function<QVariantMap(const OrderModel &)> made = [](const OrderModel &o) {
        return json::toVariant(o.toJson()).toMap();
    };
    return made;
}

QVariantList InvoiceOrder::summaryLines(const QVariantMap &settings, bool expanded) const
{
    return InvoiceDocuments::summaryLinesOf(*m_order, settings, expanded);
}

InvoiceLineTable::InvoiceLineTable(QObject *parent) : QAbstractListModel(parent)
{
    // A shape setting changed: every row's cells are made again.
    for (auto changed : {&InvoiceLineTable::sequenceChanged, &InvoiceLineTable::hideRupeeSymbolChanged,
                         &InvoiceLineTable::serviceProviderChanged, &InvoiceLineTable::revisionChanged})
        connect(this, changed, this, &InvoiceLineTable::relayout);
}

void InvoiceLineTable::setInvoice(QObject *object)
{
    // An object of another type casts to null and so empties the table.
    auto *invoice = qobject_cast<InvoiceOrder *>(object);
    if (m_invoice == invoice)
        return;
    m_invoice = invoice;
    // Counted before m_order is replaced, because rowCount() reads m_order; countChanged then
    // fires only when the number of rows really differs.
    const int before = rowCount();
    beginResetModel();
    m_order = invoice ? invoice->shared() : nullptr;
    endResetModel();
    Q_EMIT invoiceChanged();
    if (rowCount() != before)
        Q_EMIT countChanged();
}

void InvoiceLineTable::relayout()
{
    // The rows stay the same, but a reset makes attached views read the cells of each row again.
    beginResetModel();
    endResetModel();
    Q_EMIT shapeChanged();
}

QVariantList InvoiceLineTable::columns() const { return InvoiceDocuments::itemColumns(m_sequence, m_serviceProvider); }

int InvoiceLineTable::rowCount(const QModelIndex &parent) const
{
    // The list is flat, so a valid parent, which is one of its rows, has no children.
    if (parent.isValid() || !m_order || !m_order->orderProducts)
        return 0;
    return int(m_order->orderProducts->size());
}

QVariant InvoiceLineTable::data(const QModelIndex &index, int role) const
{
    // The row check also covers a missing order or line list, since rowCount() is then 0; the
    // dereference below relies on it.
    if (role != CellsRole || !index.isValid() || index.row() >= rowCount())
        return {};
    return InvoiceDocuments::itemCells(m_order->orderProducts->at(index.row()), m_sequence, m_hideRupeeSymbol);
}

QHash<int, QByteArray> InvoiceLineTable::roleNames() const { return {{CellsRole, "cells"}}; }
