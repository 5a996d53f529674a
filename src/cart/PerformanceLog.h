#pragma once
// The order road's performance log (a service; no QML): a file under the documents folder's logs/, one
// timed line per step, and a system-information block at the start of each press.

#include <QString>

namespace PerformanceLog {

QString path();
// One line, also to the debug output.
void line(const QString &message);
// The six system-information lines and the system-information block.
void systemInfo();

} // namespace PerformanceLog
