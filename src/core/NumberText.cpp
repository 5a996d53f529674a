#include "core/NumberText.h"

#include <charconv>
#include <cmath>

namespace json {

std::optional<double> parseNumber(const QString &text)
{
    // Plain decimals ("12", "12.50"): read straight, as toDouble reads them.
    if (const qsizetype n = text.size(); n > 0 && n <= 15) {
        char buf[16];
        bool plain = true;
        int dots = 0;
        for (qsizetype i = 0; i < n && plain; ++i) {
            const char16_t c = text[i].unicode();
            dots += c == u'.';
            plain = (c >= u'0' && c <= u'9') || (c == u'.' && dots == 1);
            buf[i] = char(c);
        }
        if (plain && text[0] != u'.' && text[n - 1] != u'.') {
            double d = 0;
            const auto [end, ec] = std::from_chars(buf, buf + n, d);
            if (ec == std::errc() && end == buf + n)
                return d;
        }
    }
    bool ok = false;
    const QString t = text.trimmed();
    const double d = t.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

std::optional<double> numberOf(const Json *v)
{
    if (!v)
        return std::nullopt;
    if (v->is_number())
        return v->get<double>();
    if (!v->is_string())
        return std::nullopt;
    return parseNumber(qs(v->get<std::string>()));
}
} // namespace json
