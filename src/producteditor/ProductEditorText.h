#pragma once
// Small texts the product form's files share (defined in ProductEditorForm.cpp).

#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace producteditortext {

// The language table's text of `key`.
QString trKey(const char *key);
// An id as text: a whole double without its decimals, empty for none.
QString idText(const QVariant &v);
// A unit map's "unit_name".
QString unitName(const QVariantMap &unit);

} // namespace producteditortext
