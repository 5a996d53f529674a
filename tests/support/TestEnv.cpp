#include "TestEnv.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace kiravo::test {

QString isolateHome()
{
    static QTemporaryDir dir;
    qputenv("HOME", dir.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (dir.path() + "/.config").toUtf8());
    qputenv("XDG_DATA_HOME", (dir.path() + "/.local/share").toUtf8());
    qputenv("XDG_CACHE_HOME", (dir.path() + "/.cache").toUtf8());
    QStandardPaths::setTestModeEnabled(true);
    return dir.path();
}

QString testDataPath(const QString &relative)
{
    return QDir(QStringLiteral(KIRAVO_TEST_DATA_DIR)).filePath(relative);
}

} // namespace kiravo::test
