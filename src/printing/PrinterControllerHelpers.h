#pragma once
// Small helpers shared by the files of `PrinterController` (PrinterController.cpp, PrinterReceipt.cpp,
// PrinterLayout.cpp, PrinterKitchenTicket.cpp).

#include "i18n/LocalString.h"
#include "printing/EscPos.h"

#include <QLocale>
#include <QString>
#include <cmath>

namespace printerfiles {
inline QString someWrong()
{
    return LocalString::instance().tr(QStringLiteral("some_wrong"));
}

// Plain decimal form with at least one decimal: 10 -> "10.0", 12.5 -> "12.5".
inline QString decimalText(double v)
{
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15)
        return QString::number(v, 'f', 1);
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

inline PosColumn col(const QString &text, int width, PosStyles styles = {})
{
    return PosColumn{text, width, styles};
}
} // namespace printerfiles

using printerfiles::col;
using printerfiles::decimalText;
using printerfiles::someWrong;
