// The fixture the milk road tests share: the application against its own stand-in, people signing in by
// typing, and presses that wait for the page stack to rest and the item to stand still, scrolled into view
// by wheel turns first.
#pragma once

#include "Render.h"
#include "SignIn.h"
#include "TextClip.h"
#include "TestBackend.h"
#include "Waits.h"
#include "WindowDriver.h"
#include "core/Navigator.h"
#include "core/Registry.h"
#include "milk/core/UserAccess.h"
#include "net/SessionExpiry.h"
#include "shell/HomeController.h"
#include "shell/ShellActions.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>
#include <memory>
#include <utility>

namespace kiravo::test {

class MilkRoad
{
protected:
    // `snapPrefix` names the renders KIRAVO_MILKROAD_RENDER asks for.
    explicit MilkRoad(QString snapPrefix) : m_snapPrefix(std::move(snapPrefix)) {}

    TestBackend backend;
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow *window = nullptr;
    WindowDriver driver{WindowDriver::Options{true, true, 0, 40}};
    QNetworkAccessManager network;

    // A request of the fixture's own, outside the window: the reply's body.
    Json api(const QByteArray &verb, const QString &path, const Json &body, const QString &token)
    {
        QNetworkRequest request(QUrl(backend.apiUrl(path)));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        if (!token.isEmpty())
            request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
        QNetworkReply *reply = network.sendCustomRequest(request, verb, json::dump(body));
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        if (!reply->isFinished())
            loop.exec();
        const Json out = json::parse(reply->readAll());
        reply->deleteLater();
        return out;
    }

    QQuickItem *root() const { return window->contentItem(); }
    QQuickItem *waitFor(const QString &name, int ms = 15000) const { return driver.waitFor(name, ms); }
    QQuickItem *shown(const QString &name) const { return driver.find(name); }
    // The item's text, or "" when it never came: a failed comparison, not a crash.
    QString textOf(const QString &name, int ms = 15000) const { return driver.textOf(name, ms); }
    bool toastShown(const QString &message) const
    {
        return QTest::qWaitFor([&] { return itemWithText(driver.top(), message, true) != nullptr; }, scaledWait(10000));
    }
    // The toast layer takes the presses under it: wait it out, until no bubble is left in its stack (one that
    // has only begun to fade in, or is all but faded out, counts too).
    void toastGone() const
    {
        (void)QTest::qWaitFor([&] {
            QQuickItem *stack = driver.find(QStringLiteral("toastStack"));
            const QList<QQuickItem *> bubbles = stack ? stack->childItems() : QList<QQuickItem *>();
            return std::none_of(bubbles.begin(), bubbles.end(), [](QQuickItem *b) { return b->objectName() == QLatin1String("toastBubble"); });
        }, scaledWait(6000));
    }
    static bool stackBusy(QQuickItem *from)
    {
        if (!from)
            return false;
        if (from->inherits("QQuickStackView") && from->property("busy").toBool())
            return true;
        for (QQuickItem *c : from->childItems())
            if (stackBusy(c))
                return true;
        return false;
    }
    void wheel(QQuickItem *area, int step)
    {
        const QPointF at = area->mapToScene(QPointF(area->width() / 2, area->height() / 2));
        QWheelEvent e(at, window->mapToGlobal(at), QPoint(), QPoint(0, step), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(window, &e);
        QTest::qWait(60);
    }
    void scrollIntoView(QPointer<QQuickItem> item)
    {
        for (QQuickItem *area = item ? item->parentItem() : nullptr; item && area; area = area->parentItem()) {
            if (!area->inherits("QQuickFlickable"))
                continue;
            for (int i = 0; i < 40 && item; ++i) {
                const qreal y = item->mapToItem(area, QPointF(0, item->height() / 2)).y();
                if (y >= 4 && y <= area->height() - 4)
                    break;
                wheel(area, y < 4 ? 120 : -120);
            }
        }
    }
    // Once the page stack rests and the item stands still.
    // False when the item went meanwhile (a screen or menu rebuilt under the pointer).
    bool click(QQuickItem *target)
    {
        QPointer<QQuickItem> item(target);
        if (!item)
            return false;
        (void)QTest::qWaitFor([&] { return !stackBusy(root()); }, 5000);
        if (!item)
            return false;
        QPointF at = item->mapToScene({0, 0});
        for (int i = 0; i < 30; ++i) {
            QTest::qWait(100);
            if (!item)
                return false;
            const QPointF now = item->mapToScene({0, 0});
            if (now == at)
                break;
            at = now;
        }
        scrollIntoView(item);
        return item && driver.click(item);
    }
    bool clickName(const QString &name)
    {
        for (int attempt = 0; attempt < 3; ++attempt)
            if (click(waitFor(name)))
                return true;
        return false;
    }
    bool typeInto(const QString &field, const QString &value, bool clear = false)
    {
        if (!clickName(field))
            return false;
        if (clear) {
            driver.key(Qt::Key_A, Qt::ControlModifier);
            driver.key(Qt::Key_Backspace);
        }
        driver.type(value);
        return true;
    }
    // A milk screen from the side menu: its group, its entry and the screen's objectName.
    bool openMilkScreen(const QString &group, const QString &entry, const QString &screen)
    {
        Navigator::instance().popUntil(QStringLiteral("/rootWebScreen"));
        // The pages left slide out, and the menu made again after the milk access last changed has been made
        // (a moment after the change: a press before it meets rows that go).
        (void)QTest::qWaitFor([&] { return !stackBusy(root()) && menuSettled(); }, scaledWait(5000));
        return driver.openMenu(QStringLiteral("Milk Distribution"), group, entry) && waitFor(screen);
    }
    // Whether the side menu has been made again since the milk access last changed (it is, a moment after).
    int m_rebuildsAtAccessChange = -1;
    QObject m_accessWatch; // the watch ends with the fixture
    bool m_watching = false;
    void watchAccess()
    {
        auto *home = Registry::instance().tryFind<HomeController>();
        if (!home || std::exchange(m_watching, true))
            return;
        QObject::connect(home, &HomeController::milkAccessRevisionChanged, &m_accessWatch,
                         [this, home] { m_rebuildsAtAccessChange = home->menuRebuildCount(); });
    }
    bool menuSettled() const
    {
        auto *home = Registry::instance().tryFind<HomeController>();
        return !home || home->menuRebuildCount() > m_rebuildsAtAccessChange;
    }
    void signIn(const char *mobile)
    {
        watchAccess();
        QVERIFY(typeInto(QStringLiteral("phoneField"), QString::fromLatin1(mobile)));
        driver.key(Qt::Key_Return);
        QVERIFY(typeInto(QStringLiteral("otpField"), TestBackend::devOtp()));
        driver.key(Qt::Key_Return);
        QVERIFY(waitFor(QStringLiteral("webRootPage"), 30000));
        QTRY_VERIFY_WITH_TIMEOUT(Registry::instance().tryFind<UserAccessController>()
                                     && !Registry::instance().tryFind<UserAccessController>()->isLoading(), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(driver.menuRow(QStringLiteral("menuRow_Milk Distribution")), 20000);
    }
    // Out through the menu's Logout row and its confirmation: "" once the sign-in page shows, else the step that
    // gave way and what stood over the window then.
    QString signOutThroughWindow()
    {
        Navigator::instance().popUntil(QStringLiteral("/rootWebScreen"));
        QString fault;
        if (!click(driver.menuRow(QStringLiteral("menuRow_Logout"))) && !click(driver.menuRow(QStringLiteral("menuRow_Logout"))))
            fault = QStringLiteral("the Logout row could not be pressed");
        else if (!clickName(QStringLiteral("confirmYes")))
            fault = QStringLiteral("no sign-out confirmation to press");
        else if (!waitFor(QStringLiteral("phoneField"), 20000))
            fault = QStringLiteral("no sign-in page after the confirmation");
        return fault.isEmpty() ? fault : fault + QStringLiteral(" [") + driver.overWindow() + QLatin1Char(']');
    }
    void signOut()
    {
        const QString fault = signOutThroughWindow();
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }
    // The sign-in page, whatever a case before left: signed out through the window, or where that gives way,
    // every popup left open closed and the shell's own sign-out called, both said. So a case that fails leaves
    // the next one its own start: one failure is one failure, not every case after it.
    void toSignInPage()
    {
        const auto popups = [this] {
            QList<QObject *> open;
            for (QObject *o : window->findChildren<QObject *>())
                if (o->inherits("QQuickPopup") && o->property("visible").toBool())
                    open << o;
            return open;
        };
        const auto free = [&] { return shown(QStringLiteral("phoneField")) && popups().isEmpty(); };
        (void)QTest::qWaitFor([&] { return free() || shown(QStringLiteral("webRootPage")); }, scaledWait(10000));
        if (free())
            return;
        qWarning().noquote() << "a case before left the window so:" << driver.overWindow();
        const QString fault = shown(QStringLiteral("phoneField")) ? QStringLiteral("the sign-in page is covered") : signOutThroughWindow();
        if (fault.isEmpty() && free())
            return;
        qWarning().noquote() << "the window does not reach its sign-in page (" + fault + "): its popups are closed and the shell signs out itself";
        for (QObject *o : popups())
            QMetaObject::invokeMethod(o, "close");
        SessionExpiry::instance().login(); // what the "Session expired" dialog's one button does, when it is up
        ShellActions::instance().signOut();
        QVERIFY2(QTest::qWaitFor(free, scaledWait(20000)), qPrintable(driver.overWindow()));
    }
    // A case's rows for each language of the app: the column "locale".
    static void everyLanguage()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("English") << QStringLiteral("en_US");
        QTest::newRow("Hindi") << QStringLiteral("hi_IN");
        QTest::newRow("Bengali") << QStringLiteral("bn_IN");
    }
    // A partner renamed on the server, as by another device: its name before, or "" when the partner or
    // the rename was not found. The caller gives the name back with the same call.
    QString renamePartner(const Json &partnerId, const QString &name)
    {
        QString before;
        const Json state = backend.state(); // held while its partners are read
        for (const Json &p : state["milkPartners"])
            if (p["id"] == partnerId)
                before = json::qs(p["name"].get<std::string>());
        if (before.isEmpty())
            return {};
        const int status = backend.control("POST", QStringLiteral("/__control/record"),
                                           Json{{"collection", "milkPartners"}, {"id", partnerId},
                                                {"fields", Json{{"name", name.toStdString()}}}})
                               .status;
        return status == 200 ? before : QString();
    }
    // A long line of a card on the list `milkList`, at 1366 and 1000 px: it reads `text`, takes more than one
    // line, nothing on the list crowds or cuts it, and it and each of `alsoInside` end inside its card (less
    // the card's padding). Fails the running case as QVERIFY does; the window's width is the caller's to give back.
    void longLineStaysWhole(const QString &lineName, const QString &text, const QString &cardName, const QString &snapName,
                            const QStringList &alsoInside = {})
    {
        for (const int width : {1366, 1000}) {
            window->resize(QSize(width, 768));
            QTRY_COMPARE(window->width(), width);
            QQuickItem *line = waitFor(lineName);
            QVERIFY(line);
            QTRY_COMPARE_WITH_TIMEOUT(line->property("text").toString(), text, 10000);
            QQuickItem *list = waitFor(QStringLiteral("milkList"));
            QVERIFY(list);
            QTRY_VERIFY2_WITH_TIMEOUT(crowdedTexts(list).isEmpty(), qPrintable(crowdedTexts(list).join(QStringLiteral("; "))), 5000);
            QVERIFY2(line->property("lineCount").toInt() > 1, "the line fits one line: the case shows nothing");
            QQuickItem *card = waitFor(cardName);
            QVERIFY(card);
            const qreal padding = card->property("padding").isValid() ? card->property("padding").toReal() : 0;
            QList<QQuickItem *> texts{line};
            for (const QString &name : alsoInside)
                texts << waitFor(name);
            for (QQuickItem *t : texts) {
                QVERIFY2(t, "a line of the card is not there");
                QVERIFY2(t->mapRectToItem(card, QRectF(0, 0, t->width(), t->height())).bottom() <= card->height() - padding + 0.5,
                         qPrintable(t->property("text").toString()));
            }
            snap(QStringLiteral("%1-%2").arg(snapName).arg(width));
        }
    }

    void snap(const QString &name)
    {
        if (qEnvironmentVariableIsSet("KIRAVO_MILKROAD_RENDER"))
            renderToPng(window, m_snapPrefix + name);
    }

private:
    QString m_snapPrefix;
};

} // namespace kiravo::test
