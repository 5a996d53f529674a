#pragma once
// The rights table: every request of the window that writes (every non-GET route of the server), with the
// right it needs. The same rows the server's role rules hold: owners may do everything, managers and staff
// what their rights map grants (one of the row's module/action pairs), some operations are the owner's alone,
// some are open to every signed-in user of the store, and the milk distribution's writes follow the milk
// access record instead.
//
// BaseService asks `refusal` before it sends a write (the composition fills its seam): a write the user's
// rights refuse is never sent, whichever road started it (a button, a shortcut key, a dialog, a live event,
// the offline queue). Screens ask `allows` (or Utils.checkForPermission) first and open the permission page.
//
// A row's `needs`:
//   "module.action|module.action"  one of these pairs must be granted
//   "owner"                       the store owner's alone
//   "open"                        every signed-in user of the store
//   "milk"                        the milk access record's rights (the milk screens and the server check them)
//   "sale"                        the sale's module follows the body's customerType: "deliverybill", "pickupbill"
//                                 or "order", with the action "add"
//   "settle"                      a table settlement: "order.add" or "order.edit"; one that writes part of the bill
//                                 off (a "discount" above 0) needs "order.edit"

#include "core/Json.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <span>

namespace writerights {

struct Row
{
    const char *route; // "METHOD /api/pattern", the server's pattern (":name" stands for one path segment)
    const char *needs;
};

// Every row, in the order of the server's features.
std::span<const Row> rows();

// The row of a request: its method and its path relative to the REST base ("order/deleteOrder/12", a query
// after "?" ignored); nullptr for a GET or a path no row names.
const Row *rowFor(const QByteArray &method, const QString &path);

// The module/action pairs a row asks for with this body (empty for "owner", "open" and "milk").
QList<QPair<QString, QString>> pairsOf(const Row &row, const Json *body = nullptr);

// Whether the signed-in user holds the right; without it the permission page opens. A service's own check
// before an operation a screen also guards (a shortcut key, a dialog or a live event may reach it another way).
// `orAction`: another action of the module that grants it as well.
bool permitted(const QString &module, const QString &action, const QString &orAction = {});

// Whether the signed-in user may send this write (true for a request without a row).
bool allows(const QByteArray &method, const QString &path, const Json *body = nullptr);

// Empty when the user may send it; else the words of the refusal, as the server would give them: the
// permission text and the module and action ("… : ORDER (delete)"), or the owner's-only text.
QString refusal(const QByteArray &method, const QString &path, const Json *body = nullptr);

// A missing right in words: the module and the action in the language's words, as the staff form names them
// ("उत्पाद (देखें)"); in English, or for a module the tables do not name, as the server names the right
// ("PRODUCT (view)"), never the code.
QString deniedRight(const QString &module, const QString &action);
// The refusal of a missing right, composed as the language in force composes it (`no_perm_tag`): the English
// permission text and the right ("You dont have permission to access this feature.: PRODUCT (view)"); in Hindi
// and Bengali a short label before the right ("अनुमति नहीं: उत्पाद (देखें)"), never a sentence's full stop
// before a colon.
QString deniedText(const QString &module, const QString &action);

// The side menu's entries: the page an entry opens with the right that offers it. An entry whose right fails is
// left out of the menu (its screen still refuses a navigation that reaches it another way).
// A menu row's `needs`: alternatives "a.b|c.d", each one "module.action" or several joined by "+" (all of them);
// "open": every signed-in user; "milk": the milk access record decides (the milk menu's own rules).
struct MenuRow
{
    const char *page; // the shell page the entry opens
    const char *needs;
};

std::span<const MenuRow> menuRows();
const MenuRow *menuRowFor(const QString &page);

using RightCheck = std::function<bool(const QString &module, const QString &action)>;
// Whether `hasRight` grants the row: false for no row, and for every row but "open" and "milk" when `hasRight`
// is unset.
bool menuAllows(const MenuRow *row, const RightCheck &hasRight);

} // namespace writerights
