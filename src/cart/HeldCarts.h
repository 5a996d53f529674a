#pragma once
// Parked carts as the box keeps them (a service; no QML): one list under "hold_carts_list" in the
// "hold_carts" box, each cart tagged with the store it was held in. A store sees its own carts and those held
// before carts carried a store. Parking the sale and bringing one back are `SaleHolding`'s.

#include "cart/HoldCart.h"
#include "core/Json.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace HeldCarts {

// Every parked cart as stored, of every store.
QList<Json> readAll();
// Replaces the stored list; false (with a toast) when it could not be saved.
bool writeAll(const QList<Json> &list);
// Appends one parked cart; false when it could not be saved.
bool add(const HoldCart &cart);
// The carts `storeId` may see, readable ones only.
QList<HoldCart> ofStore(const QString &storeId);
// Removes the carts held longer than a cart lives; how many went (nothing is written when none).
int removeExpired();
// Whole days a cart held at `createdAt` has left (0 once expired).
int daysUntilExpiration(const QDateTime &createdAt);
void remove(const QStringList &ids);
// Every cart of `storeId` and those without a store; other stores keep theirs.
void removeAllOf(const QString &storeId);
void rename(const QString &id, const QString &name);

} // namespace HeldCarts
