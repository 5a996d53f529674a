// The rights table (ui/WriteRights.h) against the stand-in: every write route the server registers has a row
// and every row names a route; for every row the server refuses (403) a staff member without the row's right
// and lets one with it through, and the client's own check says the same with the same rights map; a write the
// rights refuse is never sent.

#include "Await.h"
#include "TestBackend.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "auth/UserController.h"
#include "core/Preferences.h"
#include "i18n/LocalString.h"
#include "core/TavoConfig.h"
#include "net/BaseService.h"
#include "net/HttpTypes.h"
#include "net/SessionManager.h"
#include "ui/Utils.h"
#include "ui/WriteRights.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>
#include <QGuiApplication>
#include <QTest>

using kiravo::test::TestBackend;
namespace demo = kiravo::test::demo;

namespace {

const QStringList kActions = {QStringLiteral("view"), QStringLiteral("add"), QStringLiteral("edit"),
                              QStringLiteral("delete")};

QString routeOf(const Json &r)
{
    return QString::fromStdString(r["method"].get<std::string>()) + u' ' +
           QString::fromStdString(r["pattern"].get<std::string>());
}

// The module spellings the server and the client look a key up under.
QStringList spellings(const QString &module) { return Utils::generateKeyVariants(module); }

// Every module any row names, each granted every action.
Json everything()
{
    Json map = Json::object();
    for (const writerights::Row &row : writerights::rows())
        for (const auto &body : {Json::object(), Json{{"customerType", "DELIVERY"}}, Json{{"customerType", "PICKUP"}},
                                 Json{{"discount", 5}}})
            for (const auto &[module, action] : writerights::pairsOf(row, &body))
                for (const QString &key : spellings(module))
                    for (const QString &a : kActions)
                        map[key.toStdString()][a.toStdString()] = true;
    return map;
}

Json without(Json map, const QList<QPair<QString, QString>> &pairs)
{
    for (const auto &[module, action] : pairs)
        for (const QString &key : spellings(module))
            map[key.toStdString()][action.toStdString()] = false;
    return map;
}

Json onlyThis(const QString &module, const QString &action)
{
    Json map = Json::object();
    map[module.toStdString()][action.toStdString()] = true;
    return map;
}

// The route's path with its parameters filled: the demo store where it names a store, else an id nothing has.
QString pathOf(const QString &route)
{
    QStringList parts = route.section(u' ', 1).split(u'/');
    const bool storeRoute = route.contains(QLatin1String("/api/store/:id"));
    for (QString &p : parts) {
        if (p == QLatin1String(":storeId") || (storeRoute && p == QLatin1String(":id")))
            p = QString::fromLatin1(demo::kStoreId);
        else if (p == QLatin1String(":action"))
            p = QStringLiteral("activate");
        else if (p.startsWith(u':'))
            p = QStringLiteral("999999");
    }
    return parts.join(u'/');
}

// The bodies a row is tried with: the ones its rule reads.
QList<Json> bodiesOf(const writerights::Row &row)
{
    const Json base{{"storeId", demo::kStoreId}, {"ownerId", 1}};
    const QString needs = QString::fromLatin1(row.needs);
    QList<Json> out;
    if (needs == QLatin1String("sale")) {
        for (const char *type : {"DINE_IN", "DELIVERY", "PICKUP"}) {
            Json b = base;
            b["customerType"] = type;
            out << b;
        }
    } else if (needs == QLatin1String("settle")) {
        for (int discount : {0, 86}) {
            Json b = base;
            b["discount"] = discount;
            out << b;
        }
    } else if (needs == QLatin1String("open")) {
        // An open route is sent by the staff member, as himself (a route of the user's own records asks it).
        Json b = base;
        b["userId"] = demo::kStaffId;
        out << b;
    } else {
        out << base;
    }
    return out;
}

} // namespace

class WriteRightsTest : public QObject
{
    Q_OBJECT

    TestBackend backend;
    QTemporaryDir files;
    QString staffToken;
    QString ownerToken;

    void signIn()
    {
        staffToken = TestBackend::signInToken(QString::fromLatin1(demo::kStaffMobile));
        ownerToken = TestBackend::signInToken();
        QVERIFY(!staffToken.isEmpty() && !ownerToken.isEmpty());
    }

    bool grant(const Json &map)
    {
        return backend.control("POST", QStringLiteral("/__control/record"),
                               Json{{"collection", "staff"}, {"id", 7}, {"fields", {{"assignedPermissions", map}}}})
                   .status == 200;
    }

    int send(const QString &route, const Json &body, const QString &token)
    {
        const QByteArray method = route.section(u' ', 0, 0).toLatin1();
        const int status = backend.control(method, pathOf(route), method == "DELETE" ? Json(nullptr) : body, token).status;
        // A sign-out or a token exchange ends the session it was sent with.
        if (route.contains(QLatin1String("/api/auth/")))
            signIn();
        return status;
    }

    // The client's answer for the staff member holding `map`.
    QString clientRefusal(const writerights::Row &row, const Json &body, const Json &map)
    {
        TavoConfig::instance().setUserType(QStringLiteral("STAFF"));
        Utils::setAssignedPermissions(map);
        const QString route = QString::fromLatin1(row.route);
        return writerights::refusal(route.section(u' ', 0, 0).toLatin1(), pathOf(route).mid(5), &body);
    }

private Q_SLOTS:
    void initTestCase()
    {
        kiravo::test::isolateHome();
        QVERIFY(backend.start());
        backend.pointClientHere();
        QVERIFY(backend.control("POST", QStringLiteral("/__control/settings"), Json{{"contract", "off"}}).status == 200);
    }

    void cleanup()
    {
        TavoConfig::instance().setUserType(QString());
        Utils::clearAssignedPermissions();
    }

    void everyWriteRouteHasItsRow()
    {
        const Json routes = backend.control("GET", QStringLiteral("/__control/routes")).body["routes"];
        QVERIFY(routes.size() > 300);
        QSet<QString> writes;
        for (const Json &r : routes)
            if (r["method"] != "GET" && QString::fromStdString(r["pattern"].get<std::string>()).startsWith(QLatin1String("/api/")))
                writes.insert(routeOf(r));
        QSet<QString> rows;
        QStringList bad;
        for (const writerights::Row &row : writerights::rows()) {
            const QString route = QString::fromLatin1(row.route);
            if (rows.contains(route))
                bad << QStringLiteral("twice: ") + route;
            rows.insert(route);
            const QString needs = QString::fromLatin1(row.needs);
            static const QSet<QString> words{"owner", "open", "milk", "sale", "settle"};
            if (!words.contains(needs))
                for (const QString &pair : needs.split(u'|'))
                    if (pair.count(u'.') != 1 || !kActions.contains(pair.section(u'.', 1)))
                        bad << QStringLiteral("unreadable right: ") + route + u' ' + needs;
        }
        for (const QString &r : writes)
            if (!rows.contains(r))
                bad << QStringLiteral("write route without a row: ") + r;
        for (const QString &r : rows)
            if (!writes.contains(r))
                bad << QStringLiteral("row of no route: ") + r;
        QVERIFY2(bad.isEmpty(), qPrintable(bad.join(u'\n')));
        // Each request the client builds finds its row, the literal route before the one with a parameter.
        QCOMPARE(QString::fromLatin1(writerights::rowFor("DELETE", QStringLiteral("staff/blockStaff/7"))->route),
                 QStringLiteral("DELETE /api/staff/blockStaff/:id"));
        QCOMPARE(QString::fromLatin1(writerights::rowFor("POST", QStringLiteral("order/deleteBulkOrders?x=1"))->route),
                 QStringLiteral("POST /api/order/deleteBulkOrders"));
        QVERIFY(!writerights::rowFor("GET", QStringLiteral("order/getOrderDateWise")));
    }

    // For every row: without its right the server answers 403 and the client refuses; with one of its pairs
    // neither does. The owner's rows refuse a staff member holding every right; the open rows let one
    // holding none through.
    void theServerAndTheClientAskTheRowsRight()
    {
        QVERIFY(backend.reset());
        signIn();
        const Json all = everything();
        QStringList bad;
        int tried = 0;
        auto check = [&](bool ok, const QString &what) {
            if (!ok)
                bad << what;
        };
        for (const writerights::Row &row : writerights::rows()) {
            const QString route = QString::fromLatin1(row.route);
            const QString needs = QString::fromLatin1(row.needs);
            if (needs == QLatin1String("milk"))
                continue; // the milk access record's rights: tests/milk (milk-roles, the role roads)
            for (const Json &body : bodiesOf(row)) {
                ++tried;
                const QString label = route + u' ' + QString::fromUtf8(json::dump(body));
                if (needs == QLatin1String("owner")) {
                    QVERIFY(grant(all));
                    check(send(route, body, staffToken) == 403, QStringLiteral("staff with every right not refused: ") + label);
                    check(!clientRefusal(row, body, all).isEmpty(), QStringLiteral("client lets staff send: ") + label);
                    check(send(route, body, ownerToken) != 403, QStringLiteral("owner refused: ") + label);
                    QVERIFY(backend.reset()); // the owner's removals took the store's records
                    signIn();
                    continue;
                }
                if (needs == QLatin1String("open")) {
                    QVERIFY(grant(Json::object()));
                    check(clientRefusal(row, body, Json::object()).isEmpty(), QStringLiteral("client refuses open: ") + label);
                    check(send(route, body, staffToken) != 403, QStringLiteral("open route refused: ") + label);
                    continue;
                }
                const auto pairs = writerights::pairsOf(row, &body);
                const Json lacking = without(all, pairs);
                QVERIFY(grant(lacking));
                check(send(route, body, staffToken) == 403, QStringLiteral("server lets staff without the right: ") + label);
                check(!clientRefusal(row, body, lacking).isEmpty(),
                      QStringLiteral("client lets staff without the right: ") + label);
                for (const auto &[module, action] : pairs) {
                    const Json one = onlyThis(module, action);
                    QVERIFY(grant(one));
                    check(send(route, body, staffToken) != 403,
                          QStringLiteral("server refuses ") + module + u'.' + action + QStringLiteral(": ") + label);
                    check(clientRefusal(row, body, one).isEmpty(),
                          QStringLiteral("client refuses ") + module + u'.' + action + QStringLiteral(": ") + label);
                }
            }
        }
        QVERIFY(tried > 150);
        QVERIFY2(bad.isEmpty(), qPrintable(bad.join(u'\n')));
    }

    // The staff form names each module it grants in words of the language in force: never the map's key
    // ("Onlineorder", "Pickupbill"), and the print switch's label is no field name.
    void theStaffFormNamesEachModule_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("English") << QStringLiteral("en_US");
        QTest::newRow("Hindi") << QStringLiteral("hi_IN");
        QTest::newRow("Bengali") << QStringLiteral("bn_IN");
    }
    void theStaffFormNamesEachModule()
    {
        QFETCH(QString, locale);
        LocalString::instance().setLocale(locale);
        const auto english = qScopeGuard([] { LocalString::instance().setLocale(QStringLiteral("en_US")); });
        QStringList bad;
        QSet<QString> titles;
        UserController users;
        QVERIFY(users.permissionModules().size() > 20);
        for (const QString &module : users.permissionModules()) {
            const QString title = UserController::moduleTitle(module);
            // Its words come from the language tables, not from the map's key cased ("Onlineorder").
            const QString key = QStringLiteral("staff_module_") + module;
            if (title.isEmpty() || LocalString::instance().tr(key) == key || title != LocalString::instance().tr(key))
                bad << module + QStringLiteral(" shows as ") + title;
            if (titles.contains(title))
                bad << module + QStringLiteral(" shares its title ") + title;
            titles.insert(title);
            // Hindi and Bengali say it in their own script.
            if (locale != QLatin1String("en_US") && !title.contains(QRegularExpression(QStringLiteral(R"([\x{0900}-\x{09FF}])"))))
                bad << module + QStringLiteral(" is not in the language: ") + title;
        }
        // Every right a write asks for can be granted on the form: an owner can give the discount center's.
        const QStringList formModules = users.permissionModules();
        for (const writerights::Row &row : writerights::rows())
            for (const auto &body : {Json::object(), Json{{"customerType", "DELIVERY"}}, Json{{"customerType", "PICKUP"}}})
                for (const auto &[module, action] : writerights::pairsOf(row, &body)) {
                    bool offered = false;
                    for (const QString &key : spellings(module))
                        offered = offered || formModules.contains(key);
                    if (!offered && !bad.contains(module + QStringLiteral(" is not on the form")))
                        bad << module + QStringLiteral(" is not on the form");
                }
        for (const char *key : {"staff_print_notification", "staff_module_product_note"}) {
            const QString text = LocalString::instance().tr(QString::fromLatin1(key));
            if (text == QLatin1String(key) || text.contains(QLatin1String("isEnable")))
                bad << QString::fromLatin1(key) + QStringLiteral(" has no words");
        }
        QVERIFY2(bad.isEmpty(), qPrintable(bad.join(u'\n')));
    }

    // A write the rights refuse fails at once as the server would refuse it, and nothing reaches the server;
    // the same write with the right goes out.
    void aRefusedWriteIsNeverSent()
    {
        QVERIFY(backend.reset());
        Preferences::resetShared(files.filePath(QStringLiteral("prefs.json")));
        SessionManager session;
        QVERIFY(session.saveToken(TestBackend::signInToken(QString::fromLatin1(demo::kStaffMobile))));
        QVERIFY(session.setSelectedStoreId(demo::kStoreId));
        TavoConfig::instance().setUserType(QStringLiteral("STAFF"));
        Utils::setAssignedPermissions(Json{{"order", {{"view", true}, {"add", true}}}});
        const Json writeOff{{"tableId", 1}, {"tableNo", 1}, {"paymentMethod", "CASH"}, {"paymentSplit", Json::array()},
                            {"orderId", 1}, {"storeId", demo::kStoreId}, {"amountCollected", 100},
                            {"discount", 86}, {"grandTotal", 186}};
        int status = 0;
        QString message;
        try {
            kiravo::test::await(BaseService().postData(writeOff, QStringLiteral("order/markTablePaid"), true));
        } catch (const HttpError &e) {
            status = e.statusCode();
            message = QString::fromStdString(e.failure().jsonBody["message"].get<std::string>());
        }
        QCOMPARE(status, 403);
        QVERIFY2(message.contains(QLatin1String("ORDER (edit)")), qPrintable(message));
        int deletes = 0;
        try {
            kiravo::test::await(BaseService().deleteData(QStringLiteral("order/deleteOrder/1")));
        } catch (const HttpError &e) {
            deletes = e.statusCode();
        }
        QCOMPARE(deletes, 403);
        QVERIFY(backend.requests(QStringLiteral("order/markTablePaid")).empty());
        QVERIFY(backend.requests(QStringLiteral("order/deleteOrder/1")).empty());
        // With the right it is sent (what the server then answers is its own).
        Utils::setAssignedPermissions(Json{{"order", {{"view", true}, {"add", true}, {"edit", true}}}});
        try {
            kiravo::test::await(BaseService().postData(writeOff, QStringLiteral("order/markTablePaid"), true));
        } catch (const HttpError &) {
        }
        QCOMPARE(backend.requests(QStringLiteral("order/markTablePaid")).size(), size_t(1));
    }

    // Every row of the table, through the service every request goes out by: without the row's right (a staff
    // member holding every other right; for the owner's rows one holding every right) the write fails at once
    // with the server's 403 and nothing reaches the server; with one of its rights it goes out. A row added to
    // the table is checked here as well. The open rows are everyone's (the stand-in's half above), and the
    // milk distribution's writes follow the milk access record (tests/milk).
    void everyRowIsRefusedBeforeItIsSent_data()
    {
        QTest::addColumn<int>("index");
        int index = 0;
        for (const writerights::Row &row : writerights::rows()) {
            const QString needs = QString::fromLatin1(row.needs);
            if (needs != QLatin1String("open") && needs != QLatin1String("milk"))
                QTest::newRow(row.route) << index;
            ++index;
        }
    }
    void everyRowIsRefusedBeforeItIsSent()
    {
        QFETCH(int, index);
        const writerights::Row &row = writerights::rows()[size_t(index)];
        static bool started = false;
        if (!started) {
            QVERIFY(backend.reset());
            Preferences::resetShared(files.filePath(QStringLiteral("prefs.json")));
            started = true;
        }
        SessionManager session;
        QVERIFY(session.saveToken(TestBackend::signInToken(QString::fromLatin1(demo::kStaffMobile))));
        QVERIFY(session.setSelectedStoreId(demo::kStoreId));
        const QString route = QString::fromLatin1(row.route);
        const QByteArray method = route.section(u' ', 0, 0).toLatin1();
        const QString path = pathOf(route).mid(5);
        // The requests the stand-in received to this row's route.
        auto received = [&] {
            int n = 0;
            for (const Json &r : backend.requests()) {
                const QByteArray m = QByteArray::fromStdString(r["method"].get<std::string>());
                const QString p = QString::fromStdString(r["path"].get<std::string>()).section(QStringLiteral("/api/"), 1);
                n += writerights::rowFor(m, p) == &row ? 1 : 0;
            }
            return n;
        };
        // Sends the write as the service sends it; the status it failed with, 0 when it did not.
        auto sent = [&](const Json &body) {
            auto task = [&]() -> QCoro::Task<HttpResponse> {
                if (method == "POST")
                    return BaseService().postData(body, path, true);
                if (method == "PUT")
                    return BaseService().putData(body, path);
                if (method == "PATCH")
                    return BaseService().patchData(path, body);
                return BaseService().deleteData(path, body);
            };
            try {
                kiravo::test::await(task());
            } catch (const HttpError &e) {
                return e.statusCode();
            } catch (const std::exception &) {
                return -1;
            }
            return 0;
        };
        TavoConfig::instance().setUserType(QStringLiteral("STAFF"));
        const Json all = everything();
        const bool ownersOnly = QLatin1String(row.needs) == QLatin1String("owner");
        for (const Json &body : bodiesOf(row)) {
            const QString label = QString::fromUtf8(json::dump(body));
            const auto pairs = writerights::pairsOf(row, &body);
            QVERIFY2(ownersOnly || !pairs.isEmpty(), qPrintable(label + QStringLiteral(": a row that asks for no right")));
            Utils::setAssignedPermissions(ownersOnly ? all : without(all, pairs));
            const int before = received();
            QCOMPARE(sent(body), 403);
            QVERIFY2(received() == before, qPrintable(label + QStringLiteral(": sent without its right")));
            if (ownersOnly)
                continue;
            // With one of its rights it goes out (what the server answers is its own).
            Utils::setAssignedPermissions(onlyThis(pairs.first().first, pairs.first().second));
            sent(body);
            QVERIFY2(received() == before + 1, qPrintable(label + QStringLiteral(": not sent with ") + pairs.first().first +
                                                          u'.' + pairs.first().second));
        }
    }
};

KIRAVO_TEST_MAIN(QGuiApplication, WriteRightsTest)
#include "tst_writerights.moc"
