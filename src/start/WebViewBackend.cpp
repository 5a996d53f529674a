#include "start/WebViewBackend.h"

#include "start/ExternalOpener.h"

namespace {
std::unique_ptr<WebViewBackend> &slot()
{
    static std::unique_ptr<WebViewBackend> backend;
    return backend;
}
} // namespace

WebViewBackend &WebViewBackend::current()
{
    if (!slot())
        slot() = std::make_unique<SystemBrowserBackend>();
    return *slot();
}

void WebViewBackend::install(std::unique_ptr<WebViewBackend> backend)
{
    slot() = std::move(backend);
}

bool SystemBrowserBackend::openOutside(const QUrl &url)
{
    return ExternalOpener::open(url);
}
