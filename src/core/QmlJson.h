#pragma once
// Records handed over by the screens. A script number is a double, so a QML record carries its ids and
// counts as 5.0, which the strict integer readers (`json::optInt`, `reqInt`) refuse. Every place where a
// QML value becomes JSON for a reader goes through `json::fromQml`.

#include "core/Json.h"

namespace json {

// As `fromVariant`, with every whole number within ±2^53 made an integer at any depth, and a wrapped
// script value (QJSValue) unwrapped first.
Json fromQml(const QVariant &value);
// The same step on JSON already built from such a value.
Json wholeNumbers(Json value);

} // namespace json
