#include "TestEnv.h"

#include "core/BoxStore.h"
#include "core/Preferences.h"
#include "core/Registry.h"
#include "core/TavoConfig.h"
#include "db/AppDatabase.h"
#include "db/DatabaseService.h"
#include "net/SessionManager.h"

#include <QDir>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace kiravo::test {

QString isolateHome()
{
    // A child process its parent may kill is given a home inside the parent's (KIRAVO_TEST_CHILD_HOME): a
    // killed child never removes a folder of its own, the parent's is removed with everything in it.
    static const QString home = [] {
        const QString given = qEnvironmentVariable("KIRAVO_TEST_CHILD_HOME");
        if (!given.isEmpty())
            return given;
        static QTemporaryDir own;
        return own.path();
    }();
    QDir().mkpath(home + "/.config");
    // Temporary files too: two suites on one machine never see each other's (a poster a test counts, say).
    QDir().mkpath(home + "/tmp");
    qputenv("TMPDIR", (home + "/tmp").toUtf8());
    qputenv("HOME", home.toUtf8());
    qputenv("XDG_CONFIG_HOME", (home + "/.config").toUtf8());
    qputenv("XDG_DATA_HOME", (home + "/.local/share").toUtf8());
    qputenv("XDG_CACHE_HOME", (home + "/.cache").toUtf8());
    QStandardPaths::setTestModeEnabled(true);
    return home;
}

QProcessEnvironment childEnvironment(const QString &name)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString home = QDir(isolateHome()).filePath(QStringLiteral("children/") + name);
    QDir().mkpath(home);
    env.insert(QStringLiteral("KIRAVO_TEST_CHILD_HOME"), home);
    return env;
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
