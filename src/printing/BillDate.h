#pragma once
// The text a bill's date and time are read from, on both printing roads.

#include <QString>

namespace billdate {
// The order's date (forDate), else its creation; a date without a time (a booking's bill) takes its time
// from the creation, never midnight.
QString source(const QString &forDate, const QString &createdAt);
} // namespace billdate
