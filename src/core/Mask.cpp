#include "core/Mask.h"

#include <QUrl>
#include <QUrlQuery>

namespace mask {

bool isSecretKey(QStringView key)
{
    const QString k = key.toString().toLower().remove(QLatin1Char('_')).remove(QLatin1Char('-'));
    if (k.isEmpty())
        return false;
    if (k == QLatin1String("authorization") || k == QLatin1String("auth") || k.contains(QLatin1String("token")) ||
        k.contains(QLatin1String("password")) || k.contains(QLatin1String("passwd")) ||
        k.contains(QLatin1String("secret")))
        return true;
    // Bank details: "accountNo", "accountNumber", "bankAccountNo", "ifsc", "ifscCode"; card codes.
    if (k.contains(QLatin1String("accountno")) || k.contains(QLatin1String("accountnumber")) ||
        k.contains(QLatin1String("ifsc")) || k == QLatin1String("cvv"))
        return true;
    // One-time passwords of every name ("otp", "userOtp", "otpCode", "deliveryOtp"), but not the facts about
    // one ("otpSentAt", "otpVerified", "requireOtp", "otpExpiresAt"), which are no secret.
    if (k.contains(QLatin1String("otp"))) {
        const bool fact = k.endsWith(QLatin1String("at")) || k.contains(QLatin1String("verified")) ||
                          k.startsWith(QLatin1String("require")) || k.startsWith(QLatin1String("is")) ||
                          k.startsWith(QLatin1String("has")) || k.contains(QLatin1String("sent")) ||
                          k.contains(QLatin1String("expir")) || k.contains(QLatin1String("attempt"));
        if (!fact)
            return true;
    }
    // "adminPin", "pin", "userPin" — but not "pincode", "shipping" or "enableAdminPin" (a switch)
    return k.endsWith(QLatin1String("pin")) && !k.startsWith(QLatin1String("enable"));
}

namespace {
QString maskedHeaderValue(const QString &key, const QString &value)
{
    if (key.compare(QLatin1String("authorization"), Qt::CaseInsensitive) == 0) {
        const qsizetype space = value.indexOf(QLatin1Char(' '));
        if (space > 0)
            return value.left(space + 1) + QLatin1String(kMasked);
    }
    return QString::fromLatin1(kMasked);
}
} // namespace

Json secrets(const Json &value)
{
    if (value.is_object()) {
        Json out = Json::object();
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (isSecretKey(QString::fromStdString(it.key())) && !it.value().is_null())
                out[it.key()] = kMasked;
            else
                out[it.key()] = secrets(it.value());
        }
        return out;
    }
    if (value.is_array()) {
        Json out = Json::array();
        for (const auto &item : value)
            out.push_back(secrets(item));
        return out;
    }
    return value;
}

QVariantMap secrets(const QVariantMap &headers)
{
    QVariantMap out;
    for (auto it = headers.begin(); it != headers.end(); ++it) {
        if (isSecretKey(it.key()))
            out.insert(it.key(), maskedHeaderValue(it.key(), it.value().toString()));
        else if (it.value().typeId() == QMetaType::QVariantMap)
            out.insert(it.key(), secrets(it.value().toMap()));
        else
            out.insert(it.key(), it.value());
    }
    return out;
}

QMap<QString, QString> secrets(const QMap<QString, QString> &headers)
{
    QMap<QString, QString> out;
    for (auto it = headers.begin(); it != headers.end(); ++it)
        out.insert(it.key(), isSecretKey(it.key()) ? maskedHeaderValue(it.key(), it.value()) : it.value());
    return out;
}

namespace {
QString maskQueryPart(const QString &query)
{
    QStringList parts = query.split(QLatin1Char('&'));
    for (QString &part : parts) {
        const qsizetype eq = part.indexOf(QLatin1Char('='));
        const QString key = QUrl::fromPercentEncoding((eq < 0 ? part : part.left(eq)).toUtf8());
        if (eq >= 0 && isSecretKey(key))
            part = part.left(eq + 1) + QLatin1String(kMasked);
    }
    return parts.join(QLatin1Char('&'));
}
} // namespace

QString secretsInQuery(const QString &urlOrQuery)
{
    const qsizetype q = urlOrQuery.indexOf(QLatin1Char('?'));
    if (q >= 0) {
        QString rest = urlOrQuery.mid(q + 1);
        QString fragment;
        const qsizetype hash = rest.indexOf(QLatin1Char('#'));
        if (hash >= 0) {
            fragment = rest.mid(hash);
            rest = rest.left(hash);
        }
        return urlOrQuery.left(q + 1) + maskQueryPart(rest) + fragment;
    }
    if (urlOrQuery.contains(QLatin1Char('=')) && !urlOrQuery.contains(QLatin1Char('/')))
        return maskQueryPart(urlOrQuery);
    return urlOrQuery;
}

QString secretsInText(const QString &text)
{
    const Json parsed = json::parse(text);
    if (!parsed.is_discarded() && (parsed.is_object() || parsed.is_array()))
        return json::dumpText(secrets(parsed));
    return secretsInQuery(text);
}

} // namespace mask
