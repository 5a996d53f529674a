#pragma once
// The state and link handling behind the web-view screen: one page with a toolbar title. Telephone and
// e-mail links go to the operating system and never change the page shown; everything else is followed.
// Without an in-app backend the page opens in the system browser.

#include "core/Property.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariant>

class WebViewController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString url READ url CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    // Whether the page is shown inside the window (an in-app backend is installed).
    Q_PROPERTY(bool inApp READ inApp CONSTANT)
    // The in-app view runs without Chromium's sandbox (see WebViewBackend::runsWithoutSandbox).
    Q_PROPERTY(bool withoutSandbox READ withoutSandbox CONSTANT)
    Q_PROPERTY(QUrl viewComponent READ viewComponent CONSTANT)
    // The page was handed to the system browser (or mail/telephone handler).
    KV_READONLY_PROPERTY(bool, openedOutside, setOpenedOutside, false)
    // Why the page could not be opened outside; empty when it could.
    KV_READONLY_PROPERTY(QString, openError, setOpenError, {})
    KV_READONLY_PROPERTY(int, loadProgress, setLoadProgress, 0)

public:
    enum class LinkAction { Follow, HandToSystem };

    // "mailto:" and "tel:" (any letter case) go to the system; everything else is followed.
    static LinkAction linkAction(const QString &address);

    WebViewController(QString url, QString title, QObject *parent = nullptr);
    // From navigation arguments: a map (or a screen's script object) with "url" and "title", or the address as text.
    static WebViewController *fromArguments(const QVariant &arguments);

    QString url() const { return m_url; }
    QString title() const { return m_title; }
    bool inApp() const;
    bool withoutSandbox() const;
    QUrl viewComponent() const;

    // The decision for one navigation the page starts: false cancels it (the address went to the system).
    Q_INVOKABLE bool allowNavigation(const QString &address);
    Q_INVOKABLE void onLoadStart(const QString &address);
    Q_INVOKABLE void onLoadError(const QString &address, int code, const QString &description);
    Q_INVOKABLE void onProgressChanged(int percent);

    // Called when the screen is shown: without an in-app backend the page is opened outside.
    Q_INVOKABLE void showPage();
    // Opens `url` outside the application: web pages ("http", "https") in the browser, "mailto"/"tel" with
    // the system's handler; other addresses are refused. False (with openError set) when it did not open.
    Q_INVOKABLE bool openOutside();
    // One step back on the navigation stack.
    Q_INVOKABLE void close();

private:
    QString m_url;
    QString m_title;
};
