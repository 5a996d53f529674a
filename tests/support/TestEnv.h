#pragma once
#include <QString>

namespace kiravo::test {
// Points QStandardPaths and HOME at a fresh temporary folder for this process.
QString isolateHome();
// Path of a file under tests/ (fixtures, golden files).
QString testDataPath(const QString &relative);
} // namespace kiravo::test
