#pragma once
// Small field helpers shared by the files of `CustomerController` (CustomerController.cpp, CustomerLedger.cpp).

#include "core/Json.h"
#include "i18n/LocalString.h"

#include <QDate>
#include <QString>
#include <optional>

namespace customerfields {
// A text of the language tables.
inline QString localText(const char *key) { return LocalString::instance().text(QString::fromLatin1(key)); }

inline Json textOrNull(const std::optional<QString> &v) { return v ? Json(json::ss(*v)) : Json(); }

// A form's "dd-MM-yyyy" date as the server's "yyyy-MM-dd"; none when blank or not a date.
inline std::optional<QString> serverDate(const QString &formText)
{
    if (formText.isEmpty())
        return std::nullopt;
    const QDate d = QDate::fromString(formText.trimmed(), QStringLiteral("dd-MM-yyyy"));
    if (!d.isValid())
        return std::nullopt;
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}
} // namespace customerfields
