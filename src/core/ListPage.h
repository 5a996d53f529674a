#pragma once
// One page of a list answer, as every paged list takes it: the rows, and the page figures when the list pages.

#include "core/Json.h"

#include <QString>
#include <optional>
#include <vector>

struct ListPage
{
    bool ok = false;
    QString message;
    std::vector<Json> rows;
    std::optional<int> currentPage; // none: the list does not page
    std::optional<int> totalPages;

    // The rows of a list answer: data's "data" entry when data is a map, else data itself when it is a list
    // (JsonTypeError otherwise); with the map's "currentPage" and "totalPages" when they are numbers.
    static ListPage of(const Json &data);
    // A refusal with this text (the list shows it as its error).
    static ListPage refused(const QString &message) { return ListPage{false, message, {}, {}, {}}; }
};
