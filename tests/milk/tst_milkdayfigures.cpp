// A seeded dairy day made and read through the app's own milk services, against the dairy's own model: the day is
// played by the model's script (tests/milkmodel/days.js), which relays its writes from the demands to the trip's
// completion here, where each is made as its screen makes it, as the role that takes it (the demand form's save and
// submit, the decision, the dispatch created from the approved demands with its crates, the start, each stop, each
// delivery's cash, the partner's GRN receipt, the partner's return request with the factory's steps and quality
// check, the sender's transfer with its approval and execution, a ledger payment, the completion with the crates
// brought back); the script writes what the model says of the day. The trip is then closed and
// settled here through the dispatch controller as the owner, and each role (the owner,
// the admin, each partner's own user) reads the figures through the services its screens bind to: a partner's
// balance, available credit and share of its limit, its outstanding, the crates it holds, the trip's expected,
// collected and discrepancy and the cash handed over, the factory report, a partner's day sheet and both
// comprehensive dashboards with their charts, timelines and alerts. Every figure must be the model's.

#include "Await.h"
#include "TestBackend.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "core/QmlJson.h"
#include "core/Registry.h"
#include "db/DatabaseService.h"
#include "milk/MilkBindings.h"
#include "milk/analytics/ComprehensiveDashboardController.h"
#include "milk/analytics/DashboardModel.h"
#include "milk/analytics/FactoryDashboardController.h"
#include "milk/analytics/PartnerDashboardController.h"
#include "milk/core/MilkDistributionRepo.h"
#include "milk/core/UserAccess.h"
#include "milk/demands/Demands.h"
#include "milk/dispatch/Dispatch.h"
#include "milk/grn/GrnController.h"
#include "milk/partners/PartnerController.h"
#include "milk/partners/Pricing.h"
#include "milk/stock/ReturnsController.h"
#include "milk/stock/TransferController.h"
#include "net/BaseService.h"
#include "net/SessionManager.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cmath>

using namespace kiravo::test;
namespace demo = kiravo::test::demo;

namespace {
constexpr const char *kAdminMobile = "9876543213";
QString str(const Json &j) { return j.is_string() ? QString::fromStdString(j.get<std::string>()) : json::textForm(j); }
double num(const Json &j) { return j.is_number() ? j.get<double>() : str(j).toDouble(); }
bool near(double a, double b) { return std::abs(a - b) < 0.005; }
QString figure(const Json &j) { return QString::number(num(j), 'g', 12); }
// The day's activities of a timeline as the model names them, "kind:partner:litres" in order of the text.
QString activitiesOn(const Json &timeline, const QString &date)
{
    QStringList out;
    for (const Json &day : timeline["pastActivities"]["timeline"])
        if (str(day["date"]) == date)
            for (const Json &a : day["activities"]) {
                const QString type = str(a["type"]);
                const QString litres = type == QLatin1String("payment") || !a.contains("quantity") || a["quantity"].is_null() ? QString() : figure(a["quantity"]);
                out << QStringLiteral("%1:%2:%3").arg(type, a.contains("partnerId") && !a["partnerId"].is_null() ? str(a["partnerId"]) : QString(), litres);
            }
    out.sort();
    return out.join(QLatin1Char(','));
}
QString listed(const Json &list)
{
    QStringList out;
    for (const Json &x : list)
        out << str(x);
    out.sort();
    return out.join(QLatin1Char(','));
}
// The credit alerts of the partners named, "id=percent used", and the model's.
QString creditAlerts(const Json &alerts, const Json &ids)
{
    QStringList out;
    static const QRegularExpression used(QStringLiteral("(\\d+)%"));
    for (const Json &a : alerts)
        for (const auto &[id, _] : ids.items())
            if (str(a["id"]) == QStringLiteral("CREDIT-") + QString::fromStdString(id))
                out << QString::fromStdString(id) + QLatin1Char('=') + used.match(str(a["message"])).captured(1);
    out.sort();
    return out.join(QLatin1Char(','));
}
QString modelAlerts(const Json &alerts)
{
    QStringList out;
    for (const auto &[id, pct] : alerts.items())
        out << QString::fromStdString(id) + QLatin1Char('=') + figure(pct);
    out.sort();
    return out.join(QLatin1Char(','));
}
// The partner form's fields as it fills them from the partner and policy it loaded.
QVariantMap partnerForm(const QVariantMap &p, const QVariantMap &policy)
{
    auto text = [&p](const char *k) { return p.value(QLatin1String(k)).isNull() ? QString() : p.value(QLatin1String(k)).toString(); };
    const QString type = text("partnerType").isEmpty() ? QStringLiteral("DISTRIBUTOR") : text("partnerType");
    const QVariant limit = p.value(QStringLiteral("creditLimit"));
    return {{QStringLiteral("name"), text("name")}, {QStringLiteral("phone"), text("phone")}, {QStringLiteral("email"), text("email")},
            {QStringLiteral("address"), text("address")}, {QStringLiteral("gstNumber"), text("gstNumber")}, {QStringLiteral("partnerType"), type},
            {QStringLiteral("status"), text("status").isEmpty() ? QStringLiteral("ACTIVE") : text("status")},
            {QStringLiteral("creditLimit"), limit.isNull() || !limit.isValid() ? QString() : QString::number(limit.toDouble(), 'g', 12)},
            {QStringLiteral("crateLimit"), type == QLatin1String("AGENT") ? QStringLiteral("0") : text("crateLimit")}, {QStringLiteral("code"), text("code")},
            {QStringLiteral("ownershipModel"), text("ownershipModel")}, {QStringLiteral("parentPartnerId"), p.value(QStringLiteral("parentPartnerId"))},
            {QStringLiteral("allowDriverManagement"), policy.value(QStringLiteral("allowDriverManagement")).toBool()},
            {QStringLiteral("allowVehicleManagement"), policy.value(QStringLiteral("allowVehicleManagement")).toBool()}};
}
// The card of that title among the lists given.
Json card(const std::vector<const Json *> &lists, const char *title)
{
    for (const Json *l : lists)
        if (l && l->is_array())
            for (const Json &c : *l)
                if (c.value("title", Json()) == Json(title))
                    return c;
    return Json::object();
}
} // namespace

class MilkDayFiguresTest : public QObject
{
    Q_OBJECT
    TestBackend backend;
    std::shared_ptr<SessionManager> session;
    std::shared_ptr<MilkDistributionRepo> repo;
    QStringList differences;
    QString m_signedIn;
    QSet<QString> m_made;  // the kinds of write the app made this day
    QSet<QString> m_asked; // the kinds of write the day asked of the app
    Json m_answer;         // what a relayed read answers besides "ok" and "message"

    void same(const QString &what, const QString &model, const QString &seen)
    {
        if (model != seen)
            differences << QStringLiteral("%1: model %2, app %3").arg(what, model, seen);
    }
    void same(const QString &what, double model, double seen)
    {
        if (!near(model, seen))
            differences << QStringLiteral("%1: model %2, app %3").arg(what).arg(model).arg(seen);
    }

    // Signs `mobile` in and loads its access record afresh.
    void signInAs(const QString &mobile)
    {
        if (QTest::currentTestFailed())
            return;
        QVERIFY(session->saveToken(TestBackend::signInToken(mobile)));
        QVERIFY(session->setSelectedStoreId(QString::fromLatin1(demo::kStoreId)));
        Registry &r = Registry::instance();
        r.remove<UserAccessController>(true);
        MilkDistributionBindings::initCoreDependencies();
        auto *access = r.tryFind<UserAccessController>();
        QVERIFY(access);
        QTest::qWait(1);
        // Waited for as it ends rather than in a polling wait's 50 ms steps: a day signs in some forty times.
        QVERIFY(QTest::qWaitFor([access] { return !access->isLoading(); }, 10000));
        m_signedIn = mobile;
    }

    void actAs(const QString &mobile)
    {
        if (mobile != m_signedIn)
            signInAs(mobile);
        m_signedIn = mobile;
    }
    // One of the day's writes, made as the screen makes it: the demand form's save, the demand's submit and
    // decision, the dispatch screen's create from the approved demands with its crates, the trip's start, a
    // stop's delivery, a delivery's cash, the partner's GRN receipt, a return's request, steps and quality check,
    // a transfer's create, approval and execution, a ledger payment, the trip's completion. True when the app took it.
    bool makeStep(const Json &s, QString *said)
    {
        const QString step = str(s["step"]);
        const Json &a = s["args"];
        actAs(str(s["as"]));
        const QString id = a.contains("id") ? str(a["id"]) : QString();
        if (step == QLatin1String("createDemand") || step == QLatin1String("submitDemand") || step == QLatin1String("approveDemand")) {
            DemandController c(repo);
            bool ok = false;
            if (step == QLatin1String("createDemand"))
                ok = await(c.createFromForm(a["body"]));
            else if (await(c.getDemandById(id)))
                ok = step == QLatin1String("submitDemand") ? await(c.submitDemand(id)) : await(c.approveDemand(id, a["body"]));
            *said = c.errorMessage();
            return ok;
        }
        // The return's screens: the partner's request form, then the factory's buttons on the opened return and its
        // quality check, the lines typed as the QC screen takes them.
        if (step == QLatin1String("requestReturn") || step == QLatin1String("returnAction") || step == QLatin1String("returnQc")) {
            ReturnsController r(repo);
            bool ok = false;
            if (step == QLatin1String("requestReturn")) {
                ok = await(r.requestReturn(a["body"]));
            } else if (await(r.getReturnById(id))) {
                const QString action = step == QLatin1String("returnQc") ? QStringLiteral("qc") : str(a["action"]);
                QSignalSpy done(&r, &ReturnsController::actionFinished);
                if (step == QLatin1String("returnQc")) {
                    QStringList accepted, rejected;
                    for (const Json &x : a["accepted"])
                        accepted << str(x);
                    for (const Json &x : a["rejected"])
                        rejected << str(x);
                    const Json &qc = a["qc"];
                    r.submitQc(id, QVariantMap{{QStringLiteral("leakageCheck"), qc.value("leakageCheck", false)},
                                               {QStringLiteral("expiryVerified"), qc.value("expiryVerified", false)},
                                               {QStringLiteral("halfConsumedRejected"), qc.value("halfConsumedRejected", false)},
                                               {QStringLiteral("temperature"), str(qc["temperatureC"])},
                                               {QStringLiteral("damageReasonCode"), str(qc["damageReasonCode"])},
                                               {QStringLiteral("qcNotes"), str(qc["qcNotes"])}, {QStringLiteral("result"), str(qc["result"])}},
                                 accepted, rejected);
                } else {
                    r.act(action, id);
                }
                ok = QTest::qWaitFor([&done] { return !done.isEmpty(); }, 30000) && done.first().at(0).toString() == action &&
                     done.first().at(1).toBool();
            }
            *said = r.errorMessage();
            return ok;
        }
        // The transfer's screens: the sender's create form, then the buttons of the opened transfer.
        if (step == QLatin1String("createTransfer") || step == QLatin1String("transferAction")) {
            TransferController t(repo);
            bool ok = false;
            if (step == QLatin1String("createTransfer")) {
                QSignalSpy done(&t, &TransferController::createFinished);
                t.create(json::toVariant(a["body"]).toMap());
                ok = QTest::qWaitFor([&done] { return !done.isEmpty(); }, 30000) && done.first().first().toBool();
            } else if (await(t.getTransferById(id))) {
                QSignalSpy done(&t, &TransferController::actionFinished);
                t.act(str(a["action"]), id);
                ok = QTest::qWaitFor([&done] { return !done.isEmpty(); }, 30000) && done.first().at(1).toBool();
            }
            *said = t.errorMessage();
            return ok;
        }
        // The factory's price calculator, asked as its screen asks: the price it shows.
        if (step == QLatin1String("calculatePrice")) {
            PricingController c(repo);
            QSignalSpy done(&c, &PricingController::actionFinished);
            c.run(QStringLiteral("calculate"), QString(), json::toVariant(a["form"]));
            const bool ok = QTest::qWaitFor([&done] { return !done.isEmpty(); }, 30000) && done.first().at(2).toBool();
            if (ok)
                m_answer["price"] = c.calculatedPrice();
            *said = c.errorMessage();
            return ok;
        }
        // The partner's demand form: the prices its catalogue rows show, each marked when the server priced it.
        if (step == QLatin1String("formPrices")) {
            DemandController c(repo);
            await(c.loadCatalogue(qint64(num(a["partnerId"]))));
            Json items = Json::array();
            for (const Json &e : c.catalogue()) {
                const QVariantMap row = milk::demand::catalogueRow(e);
                const Json *given = e.contains("effectivePrice") ? &e["effectivePrice"] : nullptr;
                items.push_back(Json{{"productId", row.value(QStringLiteral("productId")).toLongLong()},
                                     {"variantId", json::fromQml(row.value(QStringLiteral("variantId")))},
                                     {"price", json::fromQml(row.value(QStringLiteral("price")))},
                                     {"priced", given && num(*given) > 0}});
            }
            m_answer["items"] = items;
            return true;
        }
        // The factory's rule form of a plan, saved as typed.
        if (step == QLatin1String("createPricingRule")) {
            PricingController c(repo);
            QSignalSpy done(&c, &PricingController::actionFinished);
            c.run(QStringLiteral("createRule"), QString(), json::toVariant(a["form"]));
            const bool ok = QTest::qWaitFor([&done] { return !done.isEmpty(); }, 30000) && done.first().at(2).toBool();
            *said = c.errorMessage();
            return ok;
        }
        // The partner's edit form: opened on the partner, filled from what it loaded as the form fills its fields,
        // the changed fields typed over them, then saved.
        if (step == QLatin1String("editPartner")) {
            PartnerController p(repo);
            const qint64 partner = qint64(num(a["id"]));
            p.openForm(partner);
            // The form fills once its loads ran and it holds the partner's record, as the screen does.
            if (!QTest::qWaitFor([&p, partner] { return p.formLoadedId() == partner; }, 30000) ||
                !p.selected()->holds(QString::number(partner))) {
                *said = QStringLiteral("the partner's form did not load");
                return false;
            }
            QVariantMap form = partnerForm(p.selected()->recordMap(), p.partnerPolicy());
            for (const auto &[key, value] : a["changes"].items())
                form.insert(QString::fromStdString(key), json::toVariant(value));
            if (const QVariantMap refused = p.formErrors(form); !refused.isEmpty()) {
                *said = refused.values().first().toString();
                return false;
            }
            QSignalSpy done(&p, &PartnerController::saveFinished);
            p.savePartner(partner, form);
            const bool ok = QTest::qWaitFor([&done] { return !done.isEmpty(); }, 30000) && done.first().first().toBool();
            *said = p.errorMessage();
            return ok;
        }
        // The partner's ledger: a payment typed into its dialog.
        if (step == QLatin1String("ledgerPayment")) {
            PartnerController p(repo);
            const qint64 partner = qint64(num(a["id"]));
            QSignalSpy done(&p, &PartnerController::paymentFinished);
            p.recordPayment(partner, str(a["amount"]), QStringLiteral("CREDIT"), str(a["method"]), QString());
            const bool ok = QTest::qWaitFor([&done] { return !done.isEmpty(); }, 30000) && done.first().at(1).toBool();
            *said = p.errorMessage();
            return ok;
        }
        if (step == QLatin1String("receiveGrn")) {
            GrnController g(repo);
            const bool ok = await(g.getGrnById(id)) && await(g.act(QStringLiteral("autoReceive"), id, a["input"]));
            *said = g.errorMessage();
            return ok;
        }
        DispatchController c(repo);
        if (step == QLatin1String("createDispatch")) {
            await(c.loadApprovedDemands(str(a["routeId"]), str(a["date"]), str(a["shift"])));
            for (const Json &k : a["crates"])
                if (!c.setCrateQuantity(str(k["demandId"]), json::toVariant(k["partnerId"]), json::toVariant(k["productId"]),
                                        json::toVariant(k["variantId"]), int(num(k["crates"])))) {
                    *said = QStringLiteral("crates refused");
                    return false;
                }
            QSignalSpy done(&c, &DispatchController::createFinished);
            c.create(QVariantMap{{QStringLiteral("routeId"), str(a["routeId"])}, {QStringLiteral("date"), str(a["date"])},
                                 {QStringLiteral("shift"), str(a["shift"])}, {QStringLiteral("mode"), str(a["deliveryMode"])},
                                 {QStringLiteral("vehicleId"), json::toVariant(a["vehicleId"])}, {QStringLiteral("driverId"), json::toVariant(a["driverId"])}});
            const bool finished = QTest::qWaitFor([&done] { return !done.isEmpty(); }, 30000);
            *said = c.errorMessage();
            return finished && done.first().first().toBool();
        }
        // The trip's screen opened: its record in, and on the road the deliveries the step names.
        QStringList named;
        if (a["input"].contains("deliveryId"))
            named << str(a["input"]["deliveryId"]);
        for (const Json &i : a["input"].value("items", Json::array()))
            named << str(i["deliveryId"]);
        c.open(id);
        const bool shown = QTest::qWaitFor([&] {
            if (c.selected()->recordId() != id || !c.selected()->record())
                return false;
            QStringList listed;
            for (const QVariant &d : c.deliveryList())
                listed << d.toMap().value(QStringLiteral("id")).toString();
            return std::all_of(named.begin(), named.end(), [&listed](const QString &n) { return listed.contains(n); });
        }, 20000);
        if (!shown) {
            *said = QStringLiteral("the trip's screen did not load");
            return false;
        }
        const bool ok = await(c.act(step, id, a["input"]));
        *said = c.errorMessage();
        return ok;
    }

    // Plays one seeded day against the stand-in with the model's script, making its writes through the app
    // (the script relays them here) and leaving the close and the settlement.
    Json playDay(int seed)
    {
        // The script resets the stand-in, which ends every session: each day's first write signs its user in.
        m_signedIn.clear();
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("day.json"));
        QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
        if (node.isEmpty())
            node = QStandardPaths::findExecutable(QStringLiteral("nodejs"));
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(node, {QDir(QStringLiteral(KIRAVO_SOURCE_DIR)).filePath(QStringLiteral("tests/milkmodel/days.js")), QStringLiteral("--days"),
                       QStringLiteral("1"), QStringLiteral("--seed"), QString::number(seed), QStringLiteral("--base"), backend.hostUrl(),
                       QStringLiteral("--leave-close"), QStringLiteral("--relay"), QStringLiteral("--emit"), out});
        QByteArray log;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 180000) {
            while (p.canReadLine()) {
                const QByteArray line = p.readLine();
                if (!line.startsWith("STEP ")) {
                    log += line;
                    continue;
                }
                QString said;
                const Json step = json::parse(line.mid(5));
                m_answer = Json::object();
                const bool ok = makeStep(step, &said);
                m_asked.insert(str(step["step"]));
                if (ok)
                    m_made.insert(str(step["step"]));
                Json answer = m_answer;
                answer["ok"] = ok;
                answer["message"] = said.toStdString();
                p.write(QByteArray::fromStdString(answer.dump()) + '\n');
            }
            if (p.state() == QProcess::NotRunning)
                break;
            p.waitForReadyRead(100);
        }
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished();
            return Json();
        }
        log += p.readAll();
        QFile f(out);
        if (!f.open(QIODevice::ReadOnly)) {
            qWarning().noquote() << log;
            return Json();
        }
        Json day = json::parse(f.readAll());
        day["log"] = log.toStdString();
        return day;
    }

    void readTrip(const Json &day)
    {
        const QString trip = str(day["trip"]);
        const Json &cash = day["tripCash"];
        DispatchController c(repo);
        c.open(trip);
        QVERIFY(await(c.loadDispatch(trip)));
        await(c.loadDeliveries(trip));
        await(c.loadTripDetails(trip));
        QVERIFY(c.tripDetailsJson().has_value());
        const Json t = *c.tripDetailsJson();
        same(QStringLiteral("trip expected"), num(cash["expected"]), num(t["expectedCash"]));
        same(QStringLiteral("trip collected"), num(cash["collected"]), num(t["collectedCash"]));
        same(QStringLiteral("trip discrepancy"), num(cash["discrepancy"]), num(t["discrepancy"]));
        same(QStringLiteral("cash to hand over"), num(cash["inHand"]), milk::dispatch::cashToHandOver(t));
        // Closed once, settled once, through the screens' own actions.
        Json close{{"endOdometer", 1060}};
        if (day["closeReason"].is_string())
            close["cashDiscrepancyReason"] = day["closeReason"];
        QVERIFY(await(c.act(QStringLiteral("closeTrip"), trip, close)));
        QVERIFY(milk::dispatch::tripClosed(*c.tripDetailsJson()));
        QVERIFY(!await(c.act(QStringLiteral("closeTrip"), trip, close)));
        const double handOver = milk::dispatch::cashToHandOver(*c.tripDetailsJson());
        same(QStringLiteral("cash to hand over after the close"), num(day["settled"]), handOver);
        QVERIFY(await(c.act(QStringLiteral("settle"), trip, Json{{"amount", handOver}, {"settlementType", "CASH_SETTLEMENT"}})));
        QVERIFY(milk::dispatch::tripSettled(*c.tripDetailsJson()));
        QVERIFY(!await(c.act(QStringLiteral("settle"), trip, Json{{"amount", handOver}, {"settlementType", "CASH_SETTLEMENT"}})));
        // One close and one settlement reached the server.
        QCOMPARE(backend.requests(QStringLiteral("distribution/trips/%1/close").arg(trip)).size(), size_t(1));
        QCOMPARE(backend.requests(QStringLiteral("distribution/trips/%1/settle").arg(trip)).size(), size_t(1));
    }

    // A partner's money, crates, day sheet and comprehensive dashboard as `who` reads them.
    void readPartner(const Json &day, const QString &id, const QString &who, bool factory)
    {
        const Json &m = day["partners"][id.toStdString()];
        const QString of = QStringLiteral(" of %1 (%2)").arg(id, who);
        PartnerController p(repo);
        await(p.loadPartnerCreditInfo(id.toLongLong(), QString::fromLatin1(demo::kStoreId)));
        const QVariantMap credit = p.credit();
        same(QStringLiteral("balance") + of, num(m["balance"]), credit.value(QStringLiteral("currentBalance")).toDouble());
        same(QStringLiteral("available credit") + of, num(m["available"]), credit.value(QStringLiteral("availableCredit")).toDouble());
        same(QStringLiteral("credit used %") + of, num(m["usedPercent"]), credit.value(QStringLiteral("creditLimitPercentage")).toDouble());
        await(p.loadPartnerLedger(id.toLongLong()));
        same(QStringLiteral("outstanding") + of, num(m["outstanding"]), p.ledgerTotalOutstanding());
        const BaseResponse crates = await(repo->call(QStringLiteral("getCrateLedger"), Json{{"partnerId", id.toLongLong()}}));
        same(QStringLiteral("crates held") + of, num(m["crates"]), crates.ok() ? num(crates.data.value("pending", Json())) : -1);

        // The day sheet.
        const BaseResponse sheet = await(repo->call(QStringLiteral("getPartnerDashboardReport"),
                                                    Json{{"storeId", demo::kStoreId}, {"partnerId", id.toLongLong()}}));
        const Json s = PartnerDashboardController::read(sheet.data)["summary"];
        const Json &r = m["report"];
        double stock = 0;
        for (const auto &[product, litres] : r["stock"].items())
            stock += num(litres);
        same(QStringLiteral("closing stock") + of, stock, num(s["totalClosingStock"]));
        same(QStringLiteral("sales today") + of, num(r["salesLitres"]), num(s["salesTodayQuantity"]));
        same(QStringLiteral("orders today") + of, num(r["orders"]), num(s["totalOrders"]));
        same(QStringLiteral("revenue today") + of, num(r["revenue"]), num(s["revenue"]));
        same(QStringLiteral("dues") + of, num(r["dues"]), num(s["customerDues"]));

        // The comprehensive partner dashboard over the day.
        ComprehensiveDashboardController d(repo);
        d.setStartDate(str(day["date"]));
        d.setEndDate(str(day["date"]));
        if (factory)
            d.setSelectedPartnerForDashboard(id);
        await(d.fetchPartner());
        QVERIFY2(d.partner().has_value(), qPrintable(d.errorMessage() + of));
        const Json &pd = m["dashboard"];
        const Json cards = (*d.partner())["summary"]["summaryCards"];
        const Json demands = card({&cards}, "Demands"), used = card({&cards}, "Credit Used");
        same(QStringLiteral("dashboard demands") + of, QStringLiteral("%1 / %2 pending").arg(str(pd["demands"])).arg(str(pd["pendingDemands"])),
             str(demands.value("value", Json())) + QStringLiteral(" / ") + str(demands.value("change", Json())));
        same(QStringLiteral("dashboard credit used") + of, str(pd["creditUsed"]) + QLatin1Char(' ') + str(pd["creditShare"]),
             str(used.value("value", Json())) + QLatin1Char(' ') + str(used.value("change", Json())));
        const Json b = (*d.partner())["charts"]["deliveryPerformance"]["breakdown"];
        for (const char *k : {"onTime", "delayed", "failed"})
            same(QStringLiteral("dashboard %1").arg(QLatin1String(k)) + of, num(pd[k]), num(b.value(k, Json())));
        // Its commission per day, its stock levels, its timeline and its credit alert.
        const Json &charts = (*d.partner())["charts"];
        QStringList commission;
        for (const Json &x : charts["commissionEarnings"]["data"])
            commission << str(x["date"]) + QLatin1Char('=') + figure(x["commission"]);
        same(QStringLiteral("dashboard commission") + of, str(day["date"]) + QLatin1Char('=') + figure(m["commission"]), commission.join(QLatin1Char(',')));
        for (const Json &x : charts["stockLevels"]["data"]) {
            const Json want = m["stockLevels"].value(str(x["product"]) == QLatin1String("Toned Milk") ? "3" : str(x["product"]).toStdString(), Json::object());
            same(QStringLiteral("dashboard stock of %1").arg(str(x["product"])) + of,
                 QStringLiteral("%1/%2 %3% %4").arg(figure(want.value("current", Json())), figure(want.value("capacity", Json())),
                                                   figure(want.value("percentage", Json())), str(want.value("status", Json()))),
                 QStringLiteral("%1/%2 %3% %4").arg(figure(x["current"]), figure(x["capacity"]), figure(x["percentage"]), str(x["status"])));
        }
        const Json timeline = milk::dash::activityTimeline((*d.partner())["activities"]);
        same(QStringLiteral("dashboard timeline") + of, listed(m["activities"]), activitiesOn(timeline, str(day["date"])));
        same(QStringLiteral("dashboard credit alert") + of, modelAlerts(m["creditAlert"]),
             creditAlerts(timeline["criticalAlerts"], Json::object({{id.toStdString(), 0}})));
    }

    // The factory's own views: the factory report and the owner's comprehensive dashboard.
    void readFactory(const Json &day, const QString &who)
    {
        const QString date = str(day["date"]);
        const BaseResponse report = await(repo->call(QStringLiteral("getFactoryDashboardReport"),
                                                     Json{{"storeId", demo::kStoreId}, {"startDate", date.toStdString()}, {"endDate", date.toStdString()}}));
        const Json f = FactoryDashboardController::read(report.data);
        const Json &mf = day["factoryReport"];
        for (const char *k : {"totalLitresDispatched", "totalLitresDelivered", "totalLitresMissing", "totalLitresWasted", "leakagePercentage",
                              "paymentOutstanding"})
            same(QStringLiteral("factory %1 (%2)").arg(QLatin1String(k), who), num(mf[k]), num(f["summary"][k]));
        // Lists as their figures, "4,2.5".
        auto figures = [](const Json &list, const char *key) {
            QStringList out;
            for (const Json &x : list)
                out << QString::number(num(key ? x[key] : x), 'g', 12);
            return out.join(QLatin1Char(','));
        };
        const QString route = figures(f["routeProfitability"], "totalQuantity"), ranking = figures(f["partnerRanking"], "totalReceived"),
                      delayed = figures(f["driverAccountability"], "delayedStops");
        auto joined = [&figures](const Json &list) { return figures(list, nullptr); };
        same(QStringLiteral("factory route litres (%1)").arg(who), joined(mf["routeLitres"]), route);
        same(QStringLiteral("factory partner ranking (%1)").arg(who), joined(mf["partnerLitres"]), ranking);
        same(QStringLiteral("factory delayed stops (%1)").arg(who), joined(mf["delayedStops"]), delayed);

        ComprehensiveDashboardController d(repo);
        d.setStartDate(date);
        d.setEndDate(date);
        await(d.fetchOwner());
        QVERIFY2(d.owner().has_value(), qPrintable(d.errorMessage()));
        const Json &o = *d.owner();
        const Json &od = day["ownerDashboard"];
        const Json &sm = o["summary"];
        const std::vector<const Json *> lists{&sm["revenueCards"], &sm["operationalCards"], &sm["financialCards"]};
        const Json demands = card(lists, "Demands"), trips = card(lists, "Dispatches"), cash = card(lists, "Cash Collected");
        same(QStringLiteral("owner demands (%1)").arg(who), QStringLiteral("%1 / %2 pending").arg(str(od["demands"])).arg(str(od["pendingDemands"])),
             str(demands.value("value", Json())) + QStringLiteral(" / ") + str(demands.value("change", Json())));
        same(QStringLiteral("owner dispatches (%1)").arg(who), str(od["dispatches"]), str(trips.value("value", Json())));
        same(QStringLiteral("owner cash card (%1)").arg(who), str(od["cashCollected"]) + QLatin1Char(' ') + str(od["cashShare"]),
             str(cash.value("value", Json())) + QLatin1Char(' ') + str(cash.value("change", Json())));
        const Json &g = o["charts"]["cashCollection"];
        same(QStringLiteral("owner cash gauge (%1)").arg(who), num(od["gauge"]), num(g["currentValue"]));
        for (const char *k : {"collected", "pending", "totalExpected"})
            same(QStringLiteral("owner cash %1 (%2)").arg(QLatin1String(k), who), str(od[k]), str(g["breakdown"].value(k, Json())));
        for (const Json &t : o["charts"]["demandByPartnerType"]["data"]) {
            const std::string type = t["partnerType"].get<std::string>();
            if (!od["byType"].contains(type))
                continue;
            same(QStringLiteral("owner %1 litres approved (%2)").arg(QString::fromStdString(type), who), num(od["byType"][type]["fulfilled"]),
                 num(t["fulfilledDemand"]));
            same(QStringLiteral("owner %1 litres asked (%2)").arg(QString::fromStdString(type), who), num(od["byType"][type]["pending"]),
                 num(t["pendingDemand"]));
        }
        // The revenue trend and its metrics, the trips on the road, the timeline and the credit alerts.
        const Json &oc = day["ownerCharts"];
        QStringList trend, wanted;
        for (const Json &p : o["charts"]["revenueTrend"]["data"])
            trend << QStringLiteral("%1 %2/%3").arg(str(p["date"]), figure(p["morningRevenue"]), figure(p["eveningRevenue"]));
        for (const Json &p : oc["trend"])
            wanted << QStringLiteral("%1 %2/%3").arg(str(p["date"]), figure(p["morningRevenue"]), figure(p["eveningRevenue"]));
        same(QStringLiteral("owner revenue trend (%1)").arg(who), wanted.join(QLatin1Char(',')), trend.join(QLatin1Char(',')));
        const Json &metrics = o["charts"]["revenueTrend"]["metrics"];
        for (const char *k : {"averageDaily", "growthRate", "bestDay"})
            same(QStringLiteral("owner revenue %1 (%2)").arg(QLatin1String(k), who), str(oc["metrics"].value(k, Json(""))),
                 str(metrics.value(k, Json("")).is_null() ? Json("") : metrics.value(k, Json(""))));
        same(QStringLiteral("owner trips on the road (%1)").arg(who), str(oc["onTheRoad"]),
             str(trips.value("change", Json())));
        same(QStringLiteral("owner timeline (%1)").arg(who), listed(day["activities"]), activitiesOn(o["activities"], date));
        same(QStringLiteral("owner credit alerts (%1)").arg(who), modelAlerts(day["creditAlerts"]),
             creditAlerts(o["activities"]["criticalAlerts"], day["partners"]));
        const Json table = milk::dash::partnerPerformanceTable(o["tables"].value("partnerPerformance", Json::object()));
        for (const auto &[id, row] : od["rows"].items())
            for (const Json &x : table["data"])
                if (x["partnerId"] == Json(id))
                    for (const char *k : {"revenue", "deliveryRate", "creditUsed"})
                        same(QStringLiteral("owner row %1 of %2 (%3)").arg(QLatin1String(k), QString::fromStdString(id), who), str(row[k]), str(x[k]));
    }

private Q_SLOTS:
    void initTestCase()
    {
        isolateHome();
        QVERIFY(backend.start());
        backend.pointClientHere();
        Registry &r = Registry::instance();
        if (!r.isRegistered<BaseService>())
            r.lazyPut<BaseService>([] { return new BaseService; });
        session.reset(new SessionManager);
        r.putShared(session, true);
        QVERIFY(session->saveToken(TestBackend::signInToken()));
        QVERIFY(session->setSelectedStoreId(QString::fromLatin1(demo::kStoreId)));
        session->saveUserData(Json{{"id", demo::kOwnerId}, {"mobile", demo::kOwnerMobile}});
        await(DatabaseService::initialize());
        QVERIFY(DatabaseService::isDatabaseInitialized());
        repo = std::make_shared<MilkDistributionRepo>();
    }

    // A few seeded days: paid demands and credit ones, short deliveries, rejections, a return, a transfer, a
    // payment; each with a trip. Each of these days has all three, so that every kind of write goes through the app.
    // On day 19 the factory edits the agent's credit limit to 0 in its partner form: the demand form then refuses
    // its credit demand, and it pays at dispatch. On day 51 the factory's rule form also prices partner 1's 1 l pack
    // at ₹53 (its 500 ml pack keeps its own ₹50).
    void aDayReadsTheSameForEveryRole_data()
    {
        QTest::addColumn<int>("seed");
        QTest::addColumn<QStringList>("factoryWrites"); // the day's factory writes besides the trip's
        QTest::newRow("seed 2") << 2 << QStringList();
        QTest::newRow("seed 19") << 19 << QStringList{QStringLiteral("editPartner")};
        QTest::newRow("seed 51") << 51 << QStringList{QStringLiteral("editPartner"), QStringLiteral("createPricingRule")};
    }
    void aDayReadsTheSameForEveryRole()
    {
        QFETCH(int, seed);
        QFETCH(QStringList, factoryWrites);
        differences.clear();
        m_made.clear();
        m_asked.clear();
        const Json day = playDay(seed);
        QVERIFY2(day.is_object(), "the model's script wrote no day");
        QVERIFY2(day["differences"] == Json(0), day.value("log", std::string()).c_str());
        // Every kind of the day's writes went through the app.
        for (const QString &kind : std::as_const(factoryWrites))
            QVERIFY2(m_made.contains(kind), qPrintable(kind));
        for (const char *kind : {"createDemand", "submitDemand", "approveDemand", "createDispatch", "start", "deliverStop", "recordCash", "receiveGrn",
                                 "requestReturn", "returnAction", "returnQc", "createTransfer", "transferAction", "ledgerPayment", "complete"})
            QVERIFY2(m_made.contains(QString::fromLatin1(kind)), kind);
        for (const QString &kind : std::as_const(m_asked))
            QVERIFY2(m_made.contains(kind), qPrintable(kind));
        QVERIFY(day["trip"].is_string());

        signInAs(QString::fromLatin1(demo::kOwnerMobile));
        readTrip(day);
        for (const auto &[mobile, who] : {std::pair{demo::kOwnerMobile, "owner"}, std::pair{kAdminMobile, "admin"}}) {
            signInAs(QString::fromLatin1(mobile));
            readFactory(day, QString::fromLatin1(who));
            for (const auto &[id, figures] : day["partners"].items())
                readPartner(day, QString::fromStdString(id), QString::fromLatin1(who), true);
        }
        for (const auto &[id, mobile] : day["users"].items()) {
            signInAs(str(mobile));
            readPartner(day, QString::fromStdString(id), QStringLiteral("partner %1").arg(QString::fromStdString(id)), false);
        }
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join(QLatin1Char('\n'))));
    }
};

KIRAVO_TEST_MAIN(QGuiApplication, MilkDayFiguresTest)
#include "tst_milkdayfigures.moc"
