#pragma once
// The tags of a product's stored tags text (a JSON array's text, else comma-separated), as
// Product::tagsList reads them.

#include <QStringList>

namespace producttags {
QStringList parse(const QString &text);
}
