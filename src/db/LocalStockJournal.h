#pragma once
// The stock the device wrote (a sale, a stock update) while a full pull read its pages. The pull's
// replace writes pages read before those writes, so it keeps these values: a sale's decrement made
// during the minutes of page reads would otherwise be undone on this device.

#include <QtGlobal>
#include <optional>

namespace localstock {
// A pull starts reading pages: writes from now on are kept; earlier ones are forgotten.
void open();
// The replace is over (or the pull failed): nothing is kept any more.
void close();
bool isOpen();
void noteProduct(qint64 serverId, double stock);
void noteVariant(qint64 serverId, double stock);
std::optional<double> product(qint64 serverId);
std::optional<double> variant(qint64 serverId);
bool empty();
} // namespace localstock
