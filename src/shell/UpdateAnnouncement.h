#pragma once
// The Windows version the server announces with the help-and-support data, and the rule that decides
// whether the desktop shell offers an update: only a version greater than the running one is offered,
// and only an explicit true force flag makes the update mandatory. The download never starts by itself.

#include "core/Json.h"
#include "core/Property.h"

#include <QCoroTask>
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <optional>

class Timer;

class UpdateAnnouncement : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Found through the registry")
    KV_READONLY_PROPERTY(QString, version, setVersion, QStringLiteral("2.0.7"))
    KV_READONLY_PROPERTY(QString, latestVersion, setLatestVersion, QString())
    KV_READONLY_PROPERTY(bool, windowsForceUpdate, setWindowsForceUpdate, false)
    KV_READONLY_PROPERTY(QString, windowsAppLink, setWindowsAppLink, QString())
    KV_READONLY_PROPERTY(QString, releaseMessage, setReleaseMessage, QString())
    // Raised when an answer has been read.
    KV_READONLY_PROPERTY(int, answerCount, setAnswerCount, 0)
    Q_PROPERTY(QString runningVersion READ runningVersion CONSTANT)
    Q_PROPERTY(bool updateAvailable READ updateAvailable NOTIFY versionChanged)
    Q_PROPERTY(QStringList releaseItems READ releaseItems NOTIFY releaseMessageChanged)

public:
    static constexpr int kRefreshMs = 14'400'000;

    explicit UpdateAnnouncement(QObject *parent = nullptr);

    // Registry start hook: first load and the four-hour refresh.
    void onInit();
    void setLoadOnInit(bool load) { m_loadOnInit = load; }
    QCoro::Task<> load();
    // Reads the data of a help-and-support answer.
    void applyAnswer(const Json &data);

    QString runningVersion() const;
    bool updateAvailable() const { return isNewer(version(), runningVersion()); }
    QStringList releaseItems() const { return listItems(releaseMessage()); }

    // Dotted numeric versions compared part by part ("2.0.10" > "2.0.9", "2.1" == "2.1.0"); none when
    // either is not a version.
    static std::optional<int> compareVersions(const QString &a, const QString &b);
    static bool isNewer(const QString &announced, const QString &running);
    // The texts of "<li>…</li>" items on one line each, tags inside kept as they are.
    static QStringList listItems(const QString &html);
    // Starts the installer download when a link is known; the toast otherwise.
    Q_INVOKABLE void handleAppDownload();

private:
    bool m_loadOnInit = true;
    Timer *m_refresh = nullptr;
};
