#pragma once
// Small helpers shared by the files of `DiscountCenterController` (DiscountCenterController.cpp,
// DiscountCoupons.cpp): texts of the server's values, envelope messages, toasts and ids.

#include "core/Json.h"
#include "core/Detached.h"
#include "core/QmlJson.h"
#include "core/Toast.h"
#include "discounts/DiscountCenterController.h"
#include "i18n/LocalString.h"
#include "net/BaseResponse.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QString>
#include <QVariant>
#include <cmath>
#include <optional>

namespace discountfields {
using namespace json;

// A toast in the language in force (a server text without a table entry shows as it is).
inline void showText(const QString &t) { ToastBus::show(LocalString::instance().text(t)); }

inline const QString kBadStore = QStringLiteral("Please select a valid 36-char UUID store id");

inline Json keyOf(const Json &obj, const char *key)
{
    if (!obj.is_object())
        return Json();
    auto it = obj.find(key);
    return it == obj.end() ? Json() : *it;
}

// The envelope's message when it carries one (an empty text included), else `fallback`.
inline QString messageOr(const BaseResponse &r, const QString &fallback) { return r.message ? *r.message : fallback; }

// A value's usual text: numbers as the server sent them ("10.0" for a real ten).
inline QString textOf(const Json &v)
{
    if (v.is_null())
        return {};
    if (v.is_string())
        return qs(v.get<std::string>());
    if (v.is_number_float()) {
        const double d = v.get<double>();
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
            return QString::number(d, 'f', 1);
        return QString::number(d, 'g', 15);
    }
    return dumpText(v);
}

inline Json nullableText(const QString &text)
{
    const QString t = text.trimmed();
    return t.isEmpty() ? Json() : Json(ss(t));
}

inline Json listOf(const Json &v) { return v.is_array() ? v : Json::array(); }

inline QVariant idVariant(const std::optional<qint64> &id) { return id ? QVariant::fromValue(*id) : QVariant(); }

inline std::optional<qint64> variantId(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return DiscountCenterController::readId(fromQml(v));
}
} // namespace discountfields
