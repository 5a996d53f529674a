#include "printing/ReceiptSettings.h"

#include "i18n/LocalString.h"

namespace {
std::function<ReceiptSettings()> &provider()
{
    static std::function<ReceiptSettings()> fn;
    return fn;
}
} // namespace

ReceiptSettings ReceiptSettings::current()
{
    if (provider())
        return provider()();
    ReceiptSettings s;
    s.footerText = LocalString::instance().tr(QStringLiteral("thanks"));
    return s;
}

void ReceiptSettings::setProvider(std::function<ReceiptSettings()> fn)
{
    provider() = std::move(fn);
}

bool ReceiptSettings::hasProvider()
{
    return bool(provider());
}
