#pragma once
// Goods-received notes: the server makes one for each delivered stop (and each verified pickup); the
// partner receives it with the one-time password sent to it (STRICT) or at once (AUTO), the factory
// may force a pending one; a received AUTO GRN may be disputed within its window and the factory
// resolves the dispute (optionally locked against reopening).
//
// `GrnController` holds the list (the kit's list model: generations, de-duplicated pages) and the GRN
// opened by id in a record slot; every action names its GRN and is refused unless that GRN is loaded.
// The OTP state is kept per GRN. `GrnDisputeController` raises, resolves and reopens disputes;
// `GrnConfigController` holds the factory's receipt settings.
//
// This file holds the records and rules; the controllers are `GrnController`, `GrnDisputeController` and
// `GrnConfigController`, a file each.

#include "core/Json.h"

#include <QDateTime>
#include <QHash>
#include <QVariantMap>
#include <optional>

namespace milk::grn {

// The GRN record; never raises: the first value of the wrong kind ends the reading (logged), the
// fields read before it are kept and "partial" is true. Items and the dispute are read on their own.
Json readGrn(const Json &json);
Json readItem(const Json &json);
Json readDispute(const Json &json);
Json readConfig(const Json &json);
// The records written back: every key of the record in its order, null where it holds none; a GRN's
// "items" and "dispute" only when it holds them; its amounts and delivery are not written.
Json grnToJson(const Json &grn);
Json itemToJson(const Json &item);
Json disputeToJson(const Json &dispute);
Json configToJson(const Json &config);
// "26h 4m 5s" while the instant lies ahead (or now); empty once it has passed.
QString countdown(const QDateTime &until, const QDateTime &now);
// The dispute window left: "Xh Ym left", or empty once passed.
QString windowLeft(const QDateTime &receivedAt, qint64 hours, const QDateTime &now);
// The item entries of a receive: received/accepted/rejected per item, defaults from the dispatched quantity.
Json receiveItems(const Json &items, const QVariantMap &entered);

// An item's received quantity: quantityReceived, else quantityDispatched, else 0.
double receivedOf(const Json &item);
// The stock adjustment of a resolution, one entry per item: the rejected quantity typed (0..received)
// or the item's own, the rest accepted, the reason trimmed when not blank.
Json adjustmentItems(const Json &items, const QVariantMap &rejected, const QVariantMap &reasons);
// The resolve body: storeId, resolution, resolutionNotes, adjustStock, reopenDisabled and, with adjust
// stock on and entries, "adjustment": {"items"}.
Json resolveBody(const QString &storeId, const QString &resolution, const QString &notes, bool adjustStock,
                 const Json &items, bool reopenDisabled);
// "Dispute resolved successfully", with the ledger change the reply reports (|delta| > 0.001).
QString resolveToast(const Json &data);
// The result dialogs of the POS stock sync tools.
QString backfillText(const Json &result);
QString reconcileText(const Json &result);

} // namespace milk::grn
