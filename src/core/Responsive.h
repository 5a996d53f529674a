#pragma once
#include <QString>

namespace responsive {
// Window class by logical width: "mobile" below 600, "tablet" below 1024, "web" from 1024.
inline QString windowClass(double width)
{
    if (width < 600)
        return QStringLiteral("mobile");
    if (width < 1024)
        return QStringLiteral("tablet");
    return QStringLiteral("web");
}
} // namespace responsive
