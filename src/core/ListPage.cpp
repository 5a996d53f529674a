#include "core/ListPage.h"

ListPage ListPage::of(const Json &data)
{
    ListPage p;
    p.ok = true;
    const Json *list = nullptr;
    if (data.is_object()) {
        const auto it = data.find("data");
        if (it != data.end() && it->is_array())
            list = &*it;
        else if (it == data.end() || it->is_null())
            throw JsonTypeError("the answer holds no list");
        else
            throw JsonTypeError(std::string("the answer's list is ") + it->type_name());
        const auto number = [&](const char *key) -> std::optional<int> {
            const auto v = data.find(key);
            if (v != data.end() && v->is_number())
                return int(v->get<double>());
            return std::nullopt;
        };
        p.currentPage = number("currentPage");
        p.totalPages = number("totalPages");
    } else if (data.is_array()) {
        list = &data;
    } else {
        throw JsonTypeError(std::string("the answer's list is ") + data.type_name());
    }
    p.rows.assign(list->begin(), list->end());
    return p;
}
