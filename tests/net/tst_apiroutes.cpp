/*
 * Checks the addresses and request paths that ApiRoutes hands out, in two test classes. The first
 * covers hosts: it works out the expected REST and socket addresses from the build's own macros,
 * then tries two process-wide settings, the port variables and the host override, which are undone
 * after every test so that no result leaks into the next. The second covers paths: ids are fed
 * through builder functions held as plain pointers, so one test body serves a whole table of
 * routes. Results are compared as strings and parsed URLs, without sending a request.
 */
#include "BuildConfig.h"
#include "TestMain.h"
#include "net/ApiRoutes.h"
#include "net/NetworkController.h"
#include "net/NetworkErrors.h"
#include "net/OutsideHosts.h"

#include <QCoreApplication>
#include <QSet>
#include <QUrl>
#include <optional>

using IdBuilder = QString (*)(const QString &);
// QTest::addColumn and QFETCH carry their values through QVariant, so the function pointer and the
// enum need a metatype. The macro specialises a Qt template and therefore has to stand at global
// scope, ahead of the unnamed namespace.
Q_DECLARE_METATYPE(IdBuilder)
Q_DECLARE_METATYPE(AppEnvironment)

namespace {

QString root(const char *configured)
{
    QString url = QString::fromUtf8(configured);
    return url.endsWith(u'/') ? url : url + u'/';
}

QString noSlash(QString url)
{
    while (url.endsWith(u'/'))
        url.chop(1);
    return url;
}

// Pairs a builder with a label, because a function pointer has no printable name and the generated
// rows need one to tell a failing route apart.
struct NamedBuilder
{
    const char *name;
    IdBuilder build;
};

// Feeds idStaysOneSegment_data, which crosses these entries with its awkward ids. The table is
// kept by hand, so a new id builder is covered by that test once it is added here. Builders must
// take one string; getCrateLedgerPath takes a qint64 and has its own test.
const NamedBuilder kBuilders[] = {
    {"getTransferById", &ApiRoutes::getTransferByIdPath},
    {"approveTransfer", &ApiRoutes::approveTransferPath},
    {"executeTransfer", &ApiRoutes::executeTransferPath},
    {"cancelTransfer", &ApiRoutes::cancelTransferPath},
    {"rejectTransfer", &ApiRoutes::rejectTransferPath},
    {"getTripDetails", &ApiRoutes::getTripDetailsPath},
    {"closeTrip", &ApiRoutes::closeTripPath},
    {"processSettlement", &ApiRoutes::processSettlementPath},
    {"deliveryPodSendOtp", &ApiRoutes::deliveryPodSendOtpPath},
    {"recordCash", &ApiRoutes::recordCashPath},
    {"getGrnById", &ApiRoutes::getGrnByIdPath},
    {"sendGrnOtp", &ApiRoutes::sendGrnOtpPath},
    {"receiveGrn", &ApiRoutes::receiveGrnPath},
    {"autoReceiveGrn", &ApiRoutes::autoReceiveGrnPath},
    {"forceGrn", &ApiRoutes::forceGrnPath},
    {"raiseDispute", &ApiRoutes::raiseDisputePath},
    {"getDispute", &ApiRoutes::getDisputePath},
    {"resolveDispute", &ApiRoutes::resolveDisputePath},
    {"reopenDispute", &ApiRoutes::reopenDisputePath},
    {"getPricingPlanById", &ApiRoutes::getPricingPlanByIdPath},
    {"updatePricingPlan", &ApiRoutes::updatePricingPlanPath},
    {"updatePricingRule", &ApiRoutes::updatePricingRulePath},
    {"getReturnById", &ApiRoutes::getReturnByIdPath},
    {"approveReturn", &ApiRoutes::approveReturnPath},
    {"rejectReturn", &ApiRoutes::rejectReturnPath},
    {"updateReturnTransit", &ApiRoutes::updateReturnTransitPath},
    {"arriveReturn", &ApiRoutes::arriveReturnPath},
    {"qcReturn", &ApiRoutes::qcReturnPath},
    {"closeReturn", &ApiRoutes::closeReturnPath},
};

} // namespace

// Qt Test calls initTestCase before the first test, cleanup after each test function and data row,
// and cleanupTestCase at the very end. The class leans on that order to save, clear and restore
// the environment.
class ApiEnvironmentTest : public QObject
{
    Q_OBJECT
    // The README's local ports (`KIRAVO_LOCAL_REST_PORT=18080 ... scripts/run-local`) may be exported where the
    // tests run: the rules of the build are read without them, and their own test sets them.
    static constexpr const char *kPortVariables[] = {"KIRAVO_LOCAL_REST_PORT", "KIRAVO_LOCAL_SOCKET_PORT"};
    // Runs parallel to kPortVariables: entry i is the saved value of variable i. A nullopt means
    // the variable was not set, which differs from being set to an empty value.
    QList<std::optional<QByteArray>> m_exported;

private Q_SLOTS:
    void initTestCase()
    {
        for (const char *name : kPortVariables) {
            // The value has to be read before the unset on the next line, or there would be
            // nothing left to restore.
            m_exported << (qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name)) : std::nullopt);
            qunsetenv(name);
        }
    }
    void cleanupTestCase()
    {
        // Variables that were unset at the start are skipped; cleanup has already removed whatever
        // a test put there, so they end as they began.
        for (int i = 0; i < m_exported.size(); ++i)
            if (m_exported[i])
                qputenv(kPortVariables[i], *m_exported[i]);
    }
    // A failing QCOMPARE returns from the test at once, so undoing the settings inside a test
    // would not be enough. Doing it here keeps a failed row from handing its override or ports to
    // the next one.
    void cleanup()
    {
        ApiRoutes::clearHostOverride();
        for (const char *name : kPortVariables)
            qunsetenv(name);
    }

    // The ports a local run picks at run time; a value that is no port leaves the build's.
    void localPortsFromTheEnvironment()
    {
        // The quoted names below are environment variables, while the bare macros of the same name
        // are the ports compiled into the build. Both forms appear in this test with different
        // meanings.
        const QString address = QString::fromUtf8(KIRAVO_LOCAL_ADDRESS);
        qputenv("KIRAVO_LOCAL_REST_PORT", "18080");
        qputenv("KIRAVO_LOCAL_SOCKET_PORT", "15003");
        QCOMPARE(ApiRoutes::hostUrlFor(AppEnvironment::DEV_LOCAL), QStringLiteral("http://%1:18080/").arg(address));
        QCOMPARE(ApiRoutes::socketUrlFor(AppEnvironment::DEV_LOCAL), QStringLiteral("http://%1:15003").arg(address));
        // Same process, new values: the expected results change between the two halves, so
        // hostUrlFor and socketUrlFor have to look at the variables on each call. Keeping the
        // first result would still give 18080 here.
        qputenv("KIRAVO_LOCAL_REST_PORT", "not a port");
        // A well-formed number can be refused too: 70000 lies above 65535, the highest port, so
        // the build's port is expected again.
        qputenv("KIRAVO_LOCAL_SOCKET_PORT", "70000");
        QCOMPARE(ApiRoutes::hostUrlFor(AppEnvironment::DEV_LOCAL), QStringLiteral("http://%1:%2/").arg(address).arg(KIRAVO_LOCAL_REST_PORT));
        QCOMPARE(ApiRoutes::socketUrlFor(AppEnvironment::DEV_LOCAL), QStringLiteral("http://%1:%2").arg(address).arg(KIRAVO_LOCAL_SOCKET_PORT));
    }

    // The expected addresses are put together from the build macros rather than written out, so
    // the table holds for a build configured with other hosts.
    void environmentRules_data()
    {
        QTest::addColumn<AppEnvironment>("environment");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("socket");

        const QString localAddress = QString::fromUtf8(KIRAVO_LOCAL_ADDRESS);
        const QString localRest = QStringLiteral("http://%1:%2/").arg(localAddress).arg(KIRAVO_LOCAL_REST_PORT);
        const QString localSocket = QStringLiteral("http://%1:%2").arg(localAddress).arg(KIRAVO_LOCAL_SOCKET_PORT);

        QTest::newRow("PROD") << AppEnvironment::PROD << "AppEnvironment.PROD" << root(KIRAVO_PROD_HOST)
                              << noSlash(root(KIRAVO_PROD_HOST));
        QTest::newRow("DEV") << AppEnvironment::DEV << "AppEnvironment.DEV" << root(KIRAVO_DEV_HOST)
                             << noSlash(root(KIRAVO_DEV_HOST));
        // The tunnel is the one hosted environment with separate REST and socket hosts, so its two
        // columns come from different macros.
        QTest::newRow("DEV_TUNNEL") << AppEnvironment::DEV_TUNNEL << "AppEnvironment.DEV_TUNNEL"
                                    << root(KIRAVO_TUNNEL_REST_HOST) << noSlash(root(KIRAVO_TUNNEL_SOCKET_HOST));
        QTest::newRow("DEV_LOCAL") << AppEnvironment::DEV_LOCAL << "AppEnvironment.DEV_LOCAL" << localRest
                                   << localSocket;
    }
    void environmentRules()
    {
        QFETCH(AppEnvironment, environment);
        QFETCH(QString, name);
        QFETCH(QString, host);
        QFETCH(QString, socket);

        QCOMPARE(environmentName(environment), name);
        const QString hostUrl = ApiRoutes::hostUrlFor(environment);
        const QString socketUrl = ApiRoutes::socketUrlFor(environment);
        QCOMPARE(hostUrl, host);
        QCOMPARE(socketUrl, socket);
        // The slash rules are opposite on purpose: REST paths are appended straight to the host,
        // while the socket address is used without a trailing slash.
        QVERIFY(hostUrl.endsWith(u'/'));
        QVERIFY(!socketUrl.endsWith(u'/'));
        // The prefix belongs to REST calls, where baseUrl adds it after the host. The socket
        // address must stay free of it.
        QVERIFY(!socketUrl.contains(ApiRoutes::apiPrefix()));
        QVERIFY(QUrl(hostUrl).isValid());
        QVERIFY(QUrl(socketUrl).isValid());
    }

    void localDefaultsAreLoopback()
    {
        // environmentRules would accept any configured address, as it reads the same macros. This
        // test pins the literal defaults instead, so it can only run when all three macros still
        // hold them, and skips otherwise.
        if (qstrcmp(KIRAVO_LOCAL_ADDRESS, "127.0.0.1") != 0 || KIRAVO_LOCAL_REST_PORT != 8080 ||
            KIRAVO_LOCAL_SOCKET_PORT != 5003)
            QSKIP("the build sets its own developer machine address");
        QCOMPARE(ApiRoutes::hostUrlFor(AppEnvironment::DEV_LOCAL), QStringLiteral("http://127.0.0.1:8080/"));
        QCOMPARE(ApiRoutes::socketUrlFor(AppEnvironment::DEV_LOCAL), QStringLiteral("http://127.0.0.1:5003"));
    }

    // Checks the environment chosen at build time through the functions without an environment
    // argument. It relies on no override being active, since hostUrl and socketUrl would then
    // differ from hostUrlFor and socketUrlFor.
    void buildEnvironmentInForce()
    {
        const AppEnvironment env = ApiRoutes::environment();
        // Adjacent string literals are joined by the compiler, so the macro has to expand to a
        // quoted name such as "DEV" to give "AppEnvironment.DEV".
        QCOMPARE(environmentName(env), QStringLiteral("AppEnvironment." KIRAVO_ENVIRONMENT_NAME));
        QCOMPARE(ApiRoutes::apiPrefix(), QStringLiteral("api/"));
        QCOMPARE(ApiRoutes::hostUrl(), ApiRoutes::hostUrlFor(env));
        QCOMPARE(ApiRoutes::baseUrl(), ApiRoutes::hostUrlFor(env) + QStringLiteral("api/"));
        QCOMPARE(ApiRoutes::socketUrl(), ApiRoutes::socketUrlFor(env));
        if (env == AppEnvironment::DEV_LOCAL) {
            // A local run reaches no outside host: each is the stand-in backend.
            QVERIFY(outside_hosts::areLocal());
            QCOMPARE(ApiRoutes::imageBaseUrl(), ApiRoutes::hostUrl());
            QCOMPARE(ApiRoutes::invoiceBaseUrl(), ApiRoutes::hostUrl());
            QCOMPARE(outside_hosts::connectivityProbeUrls(), QList<QUrl>{QUrl(ApiRoutes::hostUrl() + "generate_204")});
            QCOMPARE(outside_hosts::dnsProbeHost(), QStringLiteral("localhost"));
            // The thumbnail host carries no trailing slash, unlike hostUrl, hence the slash added
            // before comparing.
            QCOMPARE(outside_hosts::videoThumbnailHost() + "/", ApiRoutes::hostUrl());
            for (const QUrl &probe : OfflineProbeSettings{}.endpoints)
                QVERIFY2(probe.host() == QLatin1String(KIRAVO_LOCAL_ADDRESS), qPrintable(probe.toString()));
            QCOMPARE(defaultSpeedTestUrl().toString(), ApiRoutes::hostUrl() + "uploads/speedtest/100KB.bin");
            for (const QUrl &site : defaultProbeSites())
                QVERIFY2(site.host() == QLatin1String(KIRAVO_LOCAL_ADDRESS), qPrintable(site.toString()));
        } else {
            QVERIFY(!outside_hosts::areLocal());
            // Outside a local run images come from the PROD host whichever environment is built,
            // so a DEV build still expects PROD here.
            QCOMPARE(ApiRoutes::imageBaseUrl(), ApiRoutes::hostUrlFor(AppEnvironment::PROD));
            QCOMPARE(ApiRoutes::invoiceBaseUrl(), root(KIRAVO_INVOICE_HOST));
            QCOMPARE(outside_hosts::dnsProbeHost(), QStringLiteral("google.com"));
            for (const QUrl &probe : outside_hosts::connectivityProbeUrls())
                QCOMPARE(probe.scheme(), QStringLiteral("https"));
        }
    }

    // Columns hostIn and socketIn are what the override is given; host and socket are what must
    // come back out.
    void hostOverride_data()
    {
        QTest::addColumn<QString>("hostIn");
        QTest::addColumn<QString>("socketIn");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("socket");

        QTest::newRow("as given") << "http://127.0.0.1:41234/"
                                  << "http://127.0.0.1:41235"
                                  << "http://127.0.0.1:41234/"
                                  << "http://127.0.0.1:41235";
        // Each input breaks the slash rule in its own way: the host lacks its slash and gains one,
        // the socket has one too many and loses it.
        QTest::newRow("slashes normalised") << "http://127.0.0.1:41234"
                                            << "http://127.0.0.1:41235/"
                                            << "http://127.0.0.1:41234/"
                                            << "http://127.0.0.1:41235";
        // With no socket address given, the socket falls back to the override's host minus the
        // slash, not to the build's socket address.
        QTest::newRow("socket from host") << "http://127.0.0.1:41234/" << QString() << "http://127.0.0.1:41234/"
                                          << "http://127.0.0.1:41234";
        // The colons inside the brackets belong to the address; only the one after the bracket
        // starts the port, so normalising must leave the brackets alone.
        QTest::newRow("ipv6 loopback") << "http://[::1]:5000/"
                                       << "http://[::1]:5001"
                                       << "http://[::1]:5000/"
                                       << "http://[::1]:5001";
    }
    void hostOverride()
    {
        QFETCH(QString, hostIn);
        QFETCH(QString, socketIn);
        QFETCH(QString, host);
        QFETCH(QString, socket);
        // Taken before the override is set, as the values to compare with afterwards. Read later,
        // they would already reflect the override and the checks would prove nothing.
        const QString image = ApiRoutes::imageBaseUrl();
        const QString invoice = ApiRoutes::invoiceBaseUrl();
        const QString buildHost = ApiRoutes::hostUrlFor(ApiRoutes::environment());

        ApiRoutes::setHostOverride(hostIn, socketIn);
        QCOMPARE(ApiRoutes::hostUrl(), host);
        QCOMPARE(ApiRoutes::baseUrl(), host + QStringLiteral("api/"));
        QCOMPARE(ApiRoutes::socketUrl(), socket);
        // The outside hosts follow the backend only where they are the stand-in.
        QCOMPARE(ApiRoutes::imageBaseUrl(), outside_hosts::areLocal() ? host : image);
        QCOMPARE(ApiRoutes::invoiceBaseUrl(), outside_hosts::areLocal() ? host : invoice);
        // hostUrlFor answers for the build and must ignore the override, or there would be no way
        // back to the build's address once it is cleared.
        QCOMPARE(ApiRoutes::hostUrlFor(ApiRoutes::environment()), buildHost);

        ApiRoutes::clearHostOverride();
        QCOMPARE(ApiRoutes::hostUrl(), ApiRoutes::hostUrlFor(ApiRoutes::environment()));
        QCOMPARE(ApiRoutes::socketUrl(), ApiRoutes::socketUrlFor(ApiRoutes::environment()));
    }

    void emptyOverrideClears()
    {
        ApiRoutes::setHostOverride(QStringLiteral("http://127.0.0.1:41234/"), QStringLiteral("http://127.0.0.1:1"));
        // The first call sets a real override so that there is something to clear. An empty host
        // then drops the override as a whole: the socket address passed along with it, port 2,
        // must not take effect.
        ApiRoutes::setHostOverride(QString(), QStringLiteral("http://127.0.0.1:2"));
        QCOMPARE(ApiRoutes::hostUrl(), ApiRoutes::hostUrlFor(ApiRoutes::environment()));
        QCOMPARE(ApiRoutes::socketUrl(), ApiRoutes::socketUrlFor(ApiRoutes::environment()));
    }
};

class ApiPathsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The first rows run the plain id 42 through each builder to pin the route text. The later
    // ones pick a few builders and pin how particular characters are encoded.
    void builders_data()
    {
        QTest::addColumn<IdBuilder>("builder");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("expected");

        const QString id = QStringLiteral("42");
        QTest::newRow("getTransferById") << &ApiRoutes::getTransferByIdPath << id << "distribution/transfers/42";
        QTest::newRow("approveTransfer") << &ApiRoutes::approveTransferPath << id
                                         << "distribution/transfers/42/approve";
        QTest::newRow("executeTransfer") << &ApiRoutes::executeTransferPath << id
                                         << "distribution/transfers/42/transfer";
        QTest::newRow("cancelTransfer") << &ApiRoutes::cancelTransferPath << id << "distribution/transfers/42/cancel";
        QTest::newRow("rejectTransfer") << &ApiRoutes::rejectTransferPath << id << "distribution/transfers/42/reject";
        QTest::newRow("getTripDetails") << &ApiRoutes::getTripDetailsPath << id << "distribution/trips/42/details";
        QTest::newRow("closeTrip") << &ApiRoutes::closeTripPath << id << "distribution/trips/42/close";
        QTest::newRow("processSettlement") << &ApiRoutes::processSettlementPath << id << "distribution/trips/42/settle";
        QTest::newRow("deliveryPodSendOtp")
            << &ApiRoutes::deliveryPodSendOtpPath << id << "distribution/deliveries/42/pod/otp/send";
        QTest::newRow("recordCash") << &ApiRoutes::recordCashPath << id << "distribution/deliveries/42/cash";
        QTest::newRow("getGrnById") << &ApiRoutes::getGrnByIdPath << id << "distribution/grns/42";
        QTest::newRow("sendGrnOtp") << &ApiRoutes::sendGrnOtpPath << id << "distribution/grns/42/otp/send";
        QTest::newRow("receiveGrn") << &ApiRoutes::receiveGrnPath << id << "distribution/grns/42/receive";
        QTest::newRow("autoReceiveGrn") << &ApiRoutes::autoReceiveGrnPath << id << "distribution/grns/42/auto-receive";
        QTest::newRow("forceGrn") << &ApiRoutes::forceGrnPath << id << "distribution/grns/42/force";
        QTest::newRow("raiseDispute") << &ApiRoutes::raiseDisputePath << id << "distribution/grns/42/dispute";
        QTest::newRow("getDispute") << &ApiRoutes::getDisputePath << id << "distribution/grns/42/dispute";
        QTest::newRow("resolveDispute") << &ApiRoutes::resolveDisputePath << id
                                        << "distribution/grns/42/dispute/resolve";
        QTest::newRow("reopenDispute") << &ApiRoutes::reopenDisputePath << id << "distribution/grns/42/dispute/reopen";
        QTest::newRow("getPricingPlanById")
            << &ApiRoutes::getPricingPlanByIdPath << id << "distribution/pricing/plans/42";
        QTest::newRow("updatePricingPlan")
            << &ApiRoutes::updatePricingPlanPath << id << "distribution/pricing/plans/42";
        QTest::newRow("updatePricingRule")
            << &ApiRoutes::updatePricingRulePath << id << "distribution/pricing/rules/42";
        QTest::newRow("getReturnById") << &ApiRoutes::getReturnByIdPath << id << "distribution/returns/42";
        QTest::newRow("approveReturn") << &ApiRoutes::approveReturnPath << id << "distribution/returns/42/approve";
        QTest::newRow("rejectReturn") << &ApiRoutes::rejectReturnPath << id << "distribution/returns/42/reject";
        QTest::newRow("updateReturnTransit")
            << &ApiRoutes::updateReturnTransitPath << id << "distribution/returns/42/update-transit";
        QTest::newRow("arriveReturn") << &ApiRoutes::arriveReturnPath << id << "distribution/returns/42/arrive";
        QTest::newRow("qcReturn") << &ApiRoutes::qcReturnPath << id << "distribution/returns/42/qc";
        QTest::newRow("closeReturn") << &ApiRoutes::closeReturnPath << id << "distribution/returns/42/close";

        // The literal is a const char pointer turned into the QString column by QTestData, so the
        // row needs no QStringLiteral.
        QTest::newRow("object id") << &ApiRoutes::getGrnByIdPath << "65f1c0ffee0a1b2c3d4e5f60"
                                   << "distribution/grns/65f1c0ffee0a1b2c3d4e5f60";
        // Hyphen, dot, underscore and tilde are the unreserved marks of RFC 3986 and pass through
        // as they are.
        QTest::newRow("unreserved kept") << &ApiRoutes::updatePricingRulePath << "r-1_a.b~"
                                         << "distribution/pricing/rules/r-1_a.b~";
        // Left raw, the slash would add a path segment and the question mark would start a query,
        // so the request would reach another route.
        QTest::newRow("slash and query") << &ApiRoutes::approveTransferPath << "a/b?c"
                                         << "distribution/transfers/a%2Fb%3Fc/approve";
        QTest::newRow("space") << &ApiRoutes::getGrnByIdPath << "x y"
                               << "distribution/grns/x%20y";
        QTest::newRow("fragment") << &ApiRoutes::closeTripPath << "#1"
                                  << "distribution/trips/%231/close";
        // The percent sign itself must become %25. Otherwise a later decode would take it for the
        // start of an escape.
        QTest::newRow("percent") << &ApiRoutes::getReturnByIdPath << "100%"
                                 << "distribution/returns/100%25";
        QTest::newRow("query pair") << &ApiRoutes::recordCashPath << "a&b=c"
                                    << "distribution/deliveries/a%26b%3Dc/cash";
        // Characters beyond ASCII are encoded byte by byte from UTF-8: three letters of three
        // bytes each give nine escapes.
        QTest::newRow("unicode") << &ApiRoutes::recordCashPath << QStringLiteral("दूध")
                                 << "distribution/deliveries/%E0%A4%A6%E0%A5%82%E0%A4%A7/cash";
        // The dots stay, as they are unreserved, but the encoded slash keeps "..%2Fx" a single
        // segment, so it cannot be resolved as a step up the path.
        QTest::newRow("dot segment") << &ApiRoutes::resolveDisputePath << "../x"
                                     << "distribution/grns/..%2Fx/dispute/resolve";
        QTest::newRow("braces") << &ApiRoutes::updateReturnTransitPath << "{id}"
                                << "distribution/returns/%7Bid%7D/update-transit";
    }
    void builders()
    {
        QFETCH(IdBuilder, builder);
        QFETCH(QString, id);
        QFETCH(QString, expected);
        QCOMPARE(builder(id), expected);
    }

    // Whatever the id, every builder's URL keeps the id in one segment and gains no query or fragment.
    void idStaysOneSegment_data()
    {
        QTest::addColumn<IdBuilder>("builder");
        QTest::addColumn<QString>("id");

        // "50%2F" already looks encoded and must come back as that same text, so it travels as
        // "50%252F". The last id holds a backslash and a tab.
        const QString ids[] = {QStringLiteral("a/b?c"), QStringLiteral("x y"),  QStringLiteral("#top"),
                               QStringLiteral("50%2F"), QStringLiteral("দুধ/১"), QStringLiteral("a;b,c"),
                               QStringLiteral("\\x\t")};
        // Builds the full cross product: 29 builders times 7 ids gives 203 rows, named by builder
        // and id.
        for (const NamedBuilder &b : kBuilders) {
            for (const QString &id : ids)
                QTest::addRow("%s %s", b.name, qPrintable(id)) << b.build << id;
        }
    }
    void idStaysOneSegment()
    {
        QFETCH(IdBuilder, builder);
        QFETCH(QString, id);
        // A harmless id is built first to learn the route's shape. For approveTransfer it gives
        // "distribution/transfers/ID/approve", so the id sits at index 2 of four segments.
        const QString marker = QStringLiteral("ID");
        const QStringList plain = builder(marker).split(u'/');
        const int at = plain.indexOf(marker);
        // indexOf gives -1 when the id is missing from the path, and 0 would mean the id leads the
        // path with no route before it; both fail.
        QVERIFY(at > 0);

        const QString built = builder(id);
        const QUrl url(ApiRoutes::baseUrl() + built);
        QVERIFY(url.isValid());
        QVERIFY(!url.hasQuery());
        QVERIFY(!url.hasFragment());
        const QStringList segments = built.split(u'/');
        // An unescaped slash would raise the count. With "a/b?c" the path must still split into as
        // many parts as with the marker.
        QCOMPARE(segments.size(), plain.size());
        // Decoding the segment must return the exact id, which catches lost characters as well as
        // double encoding. Going through Latin-1 loses nothing, since an encoded segment is pure
        // ASCII.
        QCOMPARE(QUrl::fromPercentEncoding(segments.at(at).toLatin1()), id);
        for (int i = 0; i < segments.size(); ++i) {
            if (i != at)
                QCOMPARE(segments.at(i), plain.at(i));
        }
        // QUrl may rewrite what it parses. The fully encoded URL still ending in the built text
        // shows that the path goes out as the builder wrote it.
        QVERIFY(url.toString(QUrl::FullyEncoded).endsWith(built));
    }

    void crateLedger_data()
    {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("expected");
        QTest::newRow("7") << qint64(7) << "distribution/crates/ledger/7";
        QTest::newRow("0") << qint64(0) << "distribution/crates/ledger/0";
        QTest::newRow("negative") << qint64(-3) << "distribution/crates/ledger/-3";
        // 9007199254740993 is 2^53 + 1, the first whole number a double cannot hold. A detour
        // through double would print 9007199254740992.
        QTest::newRow("beyond 2^53") << qint64(9007199254740993LL) << "distribution/crates/ledger/9007199254740993";
    }
    void crateLedger()
    {
        QFETCH(qint64, id);
        QFETCH(QString, expected);
        QCOMPARE(ApiRoutes::getCrateLedgerPath(id), expected);
    }

    // These builders give the same text for reading and writing one resource, so the HTTP method
    // has to tell the calls apart.
    void sameTextPairs_data()
    {
        QTest::addColumn<IdBuilder>("first");
        QTest::addColumn<IdBuilder>("second");
        QTest::addColumn<QString>("id");
        QTest::newRow("dispute") << &ApiRoutes::raiseDisputePath << &ApiRoutes::getDisputePath << "g/1 x";
        QTest::newRow("pricing plan") << &ApiRoutes::getPricingPlanByIdPath << &ApiRoutes::updatePricingPlanPath
                                      << "p?1";
    }
    void sameTextPairs()
    {
        QFETCH(IdBuilder, first);
        QFETCH(IdBuilder, second);
        QFETCH(QString, id);
        QCOMPARE(first(id), second(id));
        // Guards against two builders that agree only because they ignore the id: one more
        // character in the id must change the path.
        QVERIFY(first(id) != first(id + u'x'));
    }

    void withId_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("placeholder");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("expected");

        QTest::newRow("bill id") << ApiRoutes::parsedBillSmartSuggestions << ApiRoutes::billIdPlaceholder << "B-17"
                                 << "purchase/parsed-bills/B-17/smart-suggestions";
        QTest::newRow("bill id encoded") << ApiRoutes::parsedBillSmartSuggestions << ApiRoutes::billIdPlaceholder
                                         << "a/b c"
                                         << "purchase/parsed-bills/a%2Fb%20c/smart-suggestions";
        QTest::newRow("id at end") << ApiRoutes::getParsedBill << ApiRoutes::idPlaceholder << "x?y#z"
                                   << "purchase/parsed-bills/x%3Fy%23z";
        QTest::newRow("id mid-path") << ApiRoutes::approveParsedBill << ApiRoutes::idPlaceholder << "9"
                                     << "purchase/parsed-bills/9/approve";
        // The inserted id is itself a placeholder's text. Its braces are encoded, so it cannot be
        // mistaken for a slot to fill.
        QTest::newRow("id holding a placeholder")
            << ApiRoutes::retryParsedBill << ApiRoutes::idPlaceholder << "{billId}"
            << "purchase/parsed-bills/%7BbillId%7D/retry";
        // Only the named placeholder is replaced. Asking for the wrong one leaves the path as it
        // was, braces included, and the id 9 appears nowhere.
        QTest::newRow("other placeholder untouched")
            << ApiRoutes::parsedBillSmartSuggestions << ApiRoutes::idPlaceholder << "9"
            << "purchase/parsed-bills/{billId}/smart-suggestions";
    }
    void withId()
    {
        QFETCH(QString, path);
        QFETCH(QString, placeholder);
        QFETCH(QString, id);
        QFETCH(QString, expected);
        QCOMPARE(ApiRoutes::withId(path, placeholder, id), expected);
    }

    void pathTable()
    {
        const QStringList &paths = ApiRoutes::allPaths();
        // The size and both ends are pinned, so adding or removing a route, or moving the first or
        // last one, means changing these lines as well.
        QCOMPARE(paths.size(), 347);
        QCOMPARE(paths.first(), QStringLiteral("auth/sendOtp"));
        QCOMPARE(paths.last(), QStringLiteral("notification/saveNotificationSettings"));

        QStringList trailing;
        QStringList withPlaceholder;
        for (const QString &path : paths) {
            QVERIFY2(!path.isEmpty(), "empty path");
            QVERIFY2(!path.startsWith(u'/'), qPrintable(path));
            QVERIFY2(!path.contains(QStringLiteral("//")), qPrintable(path));
            // Paths are appended to baseUrl, so a raw space, question mark or hash in the table
            // would corrupt the URL or cut the path short.
            QVERIFY2(!path.contains(u' ') && !path.contains(u'?') && !path.contains(u'#'), qPrintable(path));
            if (path.endsWith(u'/'))
                trailing << path;
            if (path.contains(u'{')) {
                withPlaceholder << path;
                // Summing both counts means one slot per path, of either kind; a path with two
                // slots would need two rounds of withId.
                QCOMPARE(path.count(ApiRoutes::idPlaceholder) + path.count(ApiRoutes::billIdPlaceholder), 1);
            }
        }
        // Collected in the loop and compared as a list, so a failure shows which path gained a
        // trailing slash. One route is expected to have it.
        QCOMPARE(trailing, QStringList{ApiRoutes::getKotList});
        QCOMPARE(ApiRoutes::getKotList, QStringLiteral("kot/getKotList/"));
        QCOMPARE(withPlaceholder.size(), 5);
        // Five entries but four distinct texts: one path with a placeholder is listed twice, so
        // the table is a list of routes and not a set.
        QCOMPARE(QSet<QString>(withPlaceholder.cbegin(), withPlaceholder.cend()).size(), 4);
    }

    void fixedNames()
    {
        QCOMPARE(ApiRoutes::product, QStringLiteral("product"));
        QCOMPARE(ApiRoutes::variant, QStringLiteral("variant"));
        QCOMPARE(ApiRoutes::unit, QStringLiteral("unit"));
        // The text "product" appears twice in the table, so looking up a route by its text alone
        // can be ambiguous.
        QCOMPARE(ApiRoutes::allPaths().count(QStringLiteral("product")), 2);
    }
};

KIRAVO_TEST_MAIN(QCoreApplication, ApiEnvironmentTest, ApiPathsTest)
#include "tst_apiroutes.moc"
