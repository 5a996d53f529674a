#pragma once
// A page of catalogue products read straight from the reply's text: one pass over the bytes, each
// product's record filled from the values where they lie (no tree of the page). The records are those
// ProductResponse::fromJson makes of the parsed page; a page outside the usual shapes (a mistyped or
// repeated key, malformed text, ...) is read through the tree instead, so its records, or its error, are
// the tree's.

#include "catalog/PagedResponses.h"

#include <QByteArray>
#include <optional>

namespace productpage {

// The page read straight from the text; none when it is not of the usual shapes (or not JSON at all).
// `expected`: the products the page is asked for (room made for them at once), 0 when not known.
// With `into`, the page's products are made at the end of that list and the response's list is left
// empty (there when the page has one); a page read through the tree instead leaves `into` as it was.
std::optional<ProductResponse> readDirect(const QByteArray &text, qsizetype expected = 0,
                                          QList<Product> *into = nullptr);
// Raises what ProductResponse::fromJson(json::parse(text)) raises.
ProductResponse read(const QByteArray &text);
// As read; `direct` tells whether the page was read straight from the text.
ProductResponse read(const QByteArray &text, bool &direct);

} // namespace productpage
