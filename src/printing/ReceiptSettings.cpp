/*
 * Answers with the receipt settings in force, asking the provider afresh on each call.
 */
#include "printing/ReceiptSettings.h"
#include "core/Seam.h"

#include "i18n/LocalString.h"

namespace {
Seam<ReceiptSettings()> g_provider("ReceiptSettings.provider");
Seam<ReceiptSettings()> &provider() { return g_provider; }
} // namespace

ReceiptSettings ReceiptSettings::current()
{
    if (provider())
        return provider()();
    // The footer is filled here because its default is a translation looked up at call time.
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
