#pragma once
// Reading a screen's inputs from the navigation arguments, as the route table takes them.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace routeargs {

// The first of `keys` present in a map argument, turned into text; the empty text when none is.
QString textFromMap(const QVariant &args, const QStringList &keys);
// The argument itself as text (a map: its "id" entry); the empty text when absent.
QString idText(const QVariant &args);
// A whole number under `key`, also given as text (e.g. "42"); nothing when absent or not a number.
std::optional<qint64> wholeNumber(const QVariant &args, const QString &key);
// A real number under `key`; `fallback` when absent.
double realNumber(const QVariant &args, const QString &key, double fallback = 0.0);

} // namespace routeargs
