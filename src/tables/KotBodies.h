#pragma once
// The body of a running ticket's update, as sent (a service of tables/, plain C++): its lines with their
// add-ons, as the server's text field "kotItems".

#include "core/Json.h"
#include "orders/Kot.h"

#include <QString>

namespace KotBodies {

Json update(const KOT &kot, const QString &storeId);

} // namespace KotBodies
