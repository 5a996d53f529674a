#pragma once
// Small texts the product form's files share (defined in ProductEditorForm.cpp).

#include <QString>
#include <optional>
#include <QVariant>
#include <QVariantMap>

namespace producteditortext {

// The language table's text of `key`.
QString trKey(const char *key);
// An id as text: a whole double without its decimals, empty for none.
QString idText(const QVariant &v);
// A unit map's "unit_name".
QString unitName(const QVariantMap &unit);
// An amount as the number fields' rule reads it: plain digits, one point, a sign; never an exponent, a hexadecimal
// or "inf" (a price saved as 1e5 was 100000).
std::optional<double> figure(const QString &text);
// Any finite number the text reads as (for figures only compared, never saved).
std::optional<double> number(const QString &text);

} // namespace producteditortext
