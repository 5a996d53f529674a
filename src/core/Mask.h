#pragma once
// The one masking rule for everything printed: header maps, JSON bodies and query strings.
// Values under secret keys (authorization, tokens, passwords, one-time passwords of every name, PINs, bank
// account numbers and IFSC codes) become "***";
// an "Authorization" value keeps only its scheme ("Bearer ***").

#include "core/Json.h"

#include <QMap>
#include <QString>
#include <QVariantMap>

namespace mask {

inline constexpr const char *kMasked = "***";

bool isSecretKey(QStringView key);

Json secrets(const Json &value);
QVariantMap secrets(const QVariantMap &headers);
QMap<QString, QString> secrets(const QMap<QString, QString> &headers);
// A URL or a bare query string ("a=1&token=x"): secret parameters masked, the rest unchanged.
QString secretsInQuery(const QString &urlOrQuery);
// A body given as text: masked as JSON when it parses, as a form/query string otherwise.
QString secretsInText(const QString &text);

} // namespace mask
