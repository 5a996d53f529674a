#include "TestEnv.h"

#include "core/BoxStore.h"
#include "core/Preferences.h"
#include "core/Registry.h"
#include "core/TavoConfig.h"
#include "db/AppDatabase.h"
#include "db/DatabaseService.h"
#include "net/SessionManager.h"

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

void installOwnerFolder(const QString &folder, std::shared_ptr<SessionManager> session)
{
    Registry::instance().reset();
    Registry::instance().putShared(std::move(session), true);
    DatabaseService::setDatabaseFactory([folder](const QString &storeId) {
        AppDatabase::Options options;
        options.directory = folder;
        return std::make_shared<AppDatabase>(storeId, options);
    });
    TavoConfig::instance().setUserType(QStringLiteral("OWNER"));
    BoxStore::instance().closeAll();
    BoxStore::instance().setFolder(QDir(folder).filePath(QStringLiteral("boxes")));
    Preferences::resetShared(QDir(folder).filePath(QStringLiteral("prefs.json")));
}

} // namespace kiravo::test
