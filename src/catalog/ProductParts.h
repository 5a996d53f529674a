#pragma once
// The product record's values made from several keys or kinds, shared by the record's readers (from a
// parsed tree and straight from a page's text). A value given is present and not null.

#include "catalog/AddOn.h"
#include "core/Json.h"

#include <QList>
#include <QString>
#include <optional>

namespace productparts {

// The price-category prices as JSON object text: "{}" when absent or not an object's text.
QString additionalPriceOf(const Json *value);
QString additionalPriceOfText(const QString &text);
// Absent: none; a list: its objects (others skipped); anything else: an empty list.
std::optional<QList<AddOn>> addonsOf(const Json *value);
// A text trimmed, a list's items joined by commas, anything else empty.
QString tagsOf(const Json *value);

} // namespace productparts
