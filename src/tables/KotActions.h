#pragma once
// The store's running kitchen tickets as the board and the cart act on them (a service; no QML
// registration): the list of open KOTs with its loading flag, and the removal of a ticket's items. Creating
// and updating a ticket are cart/TableSale's (they read and rebuild the sale's lines and totals).

#include "core/Property.h"
#include "net/BaseResponse.h"
#include "orders/Kot.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <optional>

class KotActions : public QObject
{
    Q_OBJECT
    KV_READONLY_PROPERTY(bool, isKotListLoading, setIsKotListLoading, false)

public:
    explicit KotActions(QObject *parent = nullptr) : QObject(parent) {}

    // The registered service; made and registered when none is.
    static KotActions *instance();

    const QList<KOT> &kotList() const { return m_kotList; }
    // The selected store's open tickets; an unreadable answer leaves the list empty.
    QCoro::Task<> loadKotList();
    // A ticket the server took a change of, as it now stands.
    void replaceKot(const KOT &kot);

    // Removes `quantity` of a line from ticket `kotId`; when the server takes it, the list and the board's
    // tables are loaded again. Toasts the outcome; a refusal is a failed envelope.
    QCoro::Task<BaseResponse> deleteKotItems(qint64 kotId, std::optional<qint64> variantId, qint64 productId,
                                             qint64 quantity);

Q_SIGNALS:
    void kotListChanged();
    // A load of the list ended (after kotListChanged).
    void kotListLoaded();

private:
    QList<KOT> m_kotList;
};
