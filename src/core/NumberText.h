#pragma once
// Numbers that may come as text in a record: one reader for every place that takes "12.50" as 12.5.

#include "core/Json.h"

#include <QString>
#include <optional>

namespace json {
// A text that reads whole as one finite number (surrounding blanks allowed); none otherwise.
std::optional<double> parseNumber(const QString &text);
// A JSON number, or a text that parseNumber reads; none for anything else or no value.
std::optional<double> numberOf(const Json *value);
} // namespace json
