#pragma once
// One invoice template of the store, as the template list sends it. Every key is optional; `slug` is
// the key the invoice service knows the template by and reads as empty text when absent.

#include "core/Json.h"

#include <QColor>
#include <QString>
#include <QVariantMap>
#include <optional>
#include <vector>

struct InvoiceFormat
{
    std::optional<QString> name;
    std::optional<QString> path;
    std::optional<QString> samplePath;
    std::optional<QString> image;
    std::optional<bool> status;
    std::optional<QString> slug;

    // Lenient: a key of another type than its field's is left absent.
    static InvoiceFormat fromJson(const Json &json);
    // All six keys, absent ones as null.
    Json toJson() const;
    QVariantMap toVariant() const;

    QString slugText() const { return slug.value_or(QString()); }
    bool selectable() const { return status.value_or(false); }

    // The templates of a list answer; anything that is not an array of objects gives none (non-object
    // elements are skipped).
    static std::vector<InvoiceFormat> listFromJson(const Json &json);
};

namespace invoicecolors {
// The ten colour choices of A4 invoices, in display order.
const std::vector<QColor> &all();
// Six upper-case hex digits of the colour's RGB (alpha dropped): white gives "FFFFFF".
QString code(const QColor &color);
// The code of choice `index`; empty when the index is outside the list.
QString codeAt(int index);
} // namespace invoicecolors
