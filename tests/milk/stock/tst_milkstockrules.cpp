// The rules of milk returns, transfers, crates, batches and expiry that decide what is sent and what is
// shown: request bodies and their key order, the quality-check quantities, the transfer direction,
// batch filter and credit block, the crate answers and forms, and the expiry tests at their edges.

#include "TestMain.h"
#include "milk/stock/MilkStock.h"
#include "milk/stock/MilkProductMatches.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTest>

namespace {
// Turns a raw string literal into the QByteArray handed to json::parse, so the tests below can
// write their JSON inline.
Json parse(const char *text) { return json::parse(QByteArray(text)); }
// Product maps of "id:name" entries.
QVariantList productMaps(const QStringList &entries)
{
    // The text is cut at its first colon only: "3:Toned Milk" gives id 3 and name "Toned Milk",
    // and a later colon would stay in the name. An id that is no number would become 0, as toInt
    // does.
    QVariantList out;
    for (const QString &e : entries)
        out << QVariantMap{{QStringLiteral("id"), e.section(QLatin1Char(':'), 0, 0).toInt()},
                           {QStringLiteral("name"), e.section(QLatin1Char(':'), 1)}};
    return out;
}
// Lists an object's keys in iteration order. The order checks below depend on Json keeping the
// order of insertion: a type that sorts its keys would give "status" before "storeId" and fail
// returnsQuery.
QStringList keys(const Json &o)
{
    QStringList out;
    for (auto it = o.begin(); it != o.end(); ++it)
        out << QString::fromStdString(it.key());
    return out;
}
} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data fills the table for the
// slot of the same name, which then runs once per row. QFETCH finds a column by its name and type,
// so a column renamed or retyped in one slot has to change in the other too.
class MilkStockRulesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void returnRequestBody_data()
    {
        QTest::addColumn<bool>("factory");
        QTest::addColumn<QString>("given");
        // An empty error marks a row whose body is checked. In the rows with an error the partner
        // is 0 only to fill the column, since the test returns before comparing it.
        QTest::addColumn<QString>("error");
        QTest::addColumn<qint64>("partner");
        QTest::newRow("factory text id") << true << R"({"partnerId":"17","reason":"EXPIRY","items":[]})" << "" << qint64(17);
        QTest::newRow("factory integer") << true << R"({"reason":"DAMAGE","partnerId":9})" << "" << qint64(9);
        QTest::newRow("factory word") << true << R"({"partnerId":"seventeen","reason":"EXPIRY"})" << "Invalid partner selected" << qint64(0);
        QTest::newRow("factory none") << true << R"({"reason":"EXPIRY"})" << "Please select a partner for this return" << qint64(0);
        // The given body names partner 99, but a user who is not the factory gets the partner id
        // passed as the caller's own, 4.
        QTest::newRow("partner own") << false << R"({"partnerId":99,"reason":"QUALITY"})" << "" << qint64(4);
    }
    void returnRequestBody()
    {
        QFETCH(bool, factory);
        QFETCH(QString, given);
        QFETCH(QString, error);
        QFETCH(qint64, partner);
        // Partner 4 is passed in the factory rows as well, so their expected 17 and 9 also show
        // that the factory's partner comes from the given body and not from this argument.
        const milk::Built b = milk::returnRequestBody(json::parse(given.toUtf8()), QStringLiteral("S1"), factory, qint64(4));
        QCOMPARE(b.error, error);
        if (!error.isEmpty())
            return;
        // The store must lead and the partner must close the body, wherever the partner stood in
        // the input. The first row has it in front, so it has to be moved to the end and turned
        // from the text "17" into a number.
        const QStringList k = keys(b.body);
        QCOMPARE(k.first(), QStringLiteral("storeId"));
        QCOMPARE(k.last(), QStringLiteral("partnerId"));
        QCOMPARE(k.count(QStringLiteral("partnerId")), 1);
        QVERIFY(b.body["partnerId"].is_number_integer());
        QCOMPARE(b.body["partnerId"].get<qint64>(), partner);
        // Between the two ends the given keys must keep their own order. Dropping the first and
        // last key leaves size - 2 of them, and the pattern keeps each given key that is not
        // exactly partnerId. For the first row both sides are reason, items.
        QCOMPARE(k.mid(1, k.size() - 2), keys(json::parse(given.toUtf8())).filter(QRegularExpression("^(?!partnerId$)")));
    }
    // The product picker narrows the listing's loaded page and, for the text the catalogue was searched for,
    // adds the catalogue's matches the page lacks (a product on a page not loaded yet can be picked).
    void productMatchesReachTheCatalogue_data()
    {
        QTest::addColumn<QStringList>("page");
        QTest::addColumn<QStringList>("found");
        QTest::addColumn<QString>("foundText");
        QTest::addColumn<int>("limit");
        // The ids expected from the text "Toned", in the order they are shown.
        QTest::addColumn<QList<int>>("shown");
        const QStringList page{"1:Amul Butter", "2:Buffalo Milk", "5:Cow Ghee"};
        const QStringList withIt = page + QStringList{"3:Toned Milk"};
        QTest::newRow("on the page") << withIt << QStringList{} << "" << 50 << QList<int>{3};
        QTest::newRow("only in the catalogue") << page << QStringList{"3:Toned Milk"} << "Toned" << 50 << QList<int>{3};
        // The search text differs from the typed "Toned" by case and a trailing space, and still
        // counts as the same text.
        QTest::newRow("letter case of the search") << page << QStringList{"3:Toned Milk"} << "toned " << 50 << QList<int>{3};
        // These matches were found for "Milk" while the field holds "Toned". They are left out
        // although the name would fit, because they answer another search.
        QTest::newRow("the answer of another text") << page << QStringList{"3:Toned Milk"} << "Milk" << 50 << QList<int>{};
        // Product 3 is on the page and in the catalogue's answer. It is listed once, in the page's
        // place, and 9 follows although the catalogue gave 9 first.
        QTest::newRow("once, the page's first") << withIt
                                                << QStringList{"9:Double Toned Milk", "3:Toned Milk"} << "Toned" << 50
                                                << QList<int>{3, 9};
        // Being in the catalogue's answer is not enough: the name itself has to contain the typed
        // text.
        QTest::newRow("a found name without the text") << page << QStringList{"7:Curd 8901"} << "Toned" << 50 << QList<int>{};
        // The limit counts page and catalogue rows together. The page's 3 and the catalogue's 9
        // fill the two places, so 11 is cut.
        QTest::newRow("within the limit") << withIt << QStringList{"9:Double Toned Milk", "11:Toned Curd"}
                                          << "Toned" << 2 << QList<int>{3, 9};
    }
    void productMatchesReachTheCatalogue()
    {
        QFETCH(QStringList, page);
        QFETCH(QStringList, found);
        QFETCH(QString, foundText);
        QFETCH(int, limit);
        QFETCH(QList<int>, shown);
        MilkProductMatches matches;
        matches.setLimit(limit);
        matches.setSource(productMaps(page));
        matches.setText(QStringLiteral("Toned"));
        // Given as the listing gives them: a keyed model whose rows come after the text was typed.
        KeyedRecordModel catalogue;
        matches.setFound(QVariant::fromValue<QObject *>(&catalogue));
        matches.setFoundText(foundText);
        // Filled last on purpose. The matches have to follow the model's change, since nothing is
        // set on them after this line; a result computed once when the model was attached would
        // lack the catalogue's rows.
        catalogue.setRecords(productMaps(found), QStringLiteral("id"));
        QList<int> ids;
        for (const QVariant &r : matches.records())
            ids << r.toMap().value(QStringLiteral("id")).toInt();
        QCOMPARE(ids, shown);
        // A shown row must also be found by its id, including one that came from the catalogue
        // alone, or it could be seen but not picked.
        for (int id : shown)
            QCOMPARE(matches.find(id).value(QStringLiteral("id")).toInt(), id);
    }
    void returnRequestRefusals()
    {
        // The empty body has no partner either, so this also fixes the order of the checks: the
        // missing store is reported before the missing partner.
        QCOMPARE(milk::returnRequestBody(parse("{}"), QString(), true, qint64(1)).error, QStringLiteral("Store ID not found"));
        QCOMPARE(milk::returnRequestBody(parse("{}"), QStringLiteral("S1"), false, std::nullopt).error,
                 QStringLiteral("Partner ID not found for current user"));
    }

    // The return line's variant choice: the variants the partner was assigned for that product, every
    // variant when its entries name none (ids as integers or text; other products' entries ignored).
    void assignedVariants_data()
    {
        QTest::addColumn<QString>("assigned");
        QTest::addColumn<QList<qint64>>("offered");
        // The product has the variants 4, 7 and 9. An entry for it without a variantId narrows
        // nothing, so all three are offered.
        QTest::newRow("no entry names a variant") << R"([{"productId":3}])" << QList<qint64>{4, 7, 9};
        // The second entry writes both ids as text, and "3" and "9" must match the numbers 3 and
        // 9.
        QTest::newRow("two named") << R"([{"productId":3,"variantId":4},{"productId":"3","variantId":"9"}])" << QList<qint64>{4, 9};
        QTest::newRow("another product's entry") << R"([{"productId":5,"variantId":4},{"productId":3,"variantId":7}])" << QList<qint64>{7};
        // Neither "x" nor null can be read as an id. With both dropped no variant is named, so the
        // choice falls back to all three and does not end up empty.
        QTest::newRow("unreadable ids dropped") << R"([{"productId":3,"variantId":"x"},{"productId":3,"variantId":null}])" << QList<qint64>{4, 7, 9};
        QTest::newRow("no entry for the product") << R"([{"productId":8,"variantId":1}])" << QList<qint64>{4, 7, 9};
    }
    void assignedVariants()
    {
        QFETCH(QString, assigned);
        QFETCH(QList<qint64>, offered);
        const QVariantMap product = json::toVariant(parse(
            R"({"id":3,"name":"Toned Milk","haveVariant":true,"variants":[{"id":4,"name":"500 ml"},{"id":7,"name":"1 l"},{"id":9,"name":"2 l"}]})")).toMap();
        // Ids are collected in the order returned, so the comparison also holds the result to the
        // product's own order of variants.
        QList<qint64> got;
        for (const QVariant &v : milk::assignedVariants(product, json::toVariant(parse(assigned.toUtf8().constData())).toList()))
            got << v.toMap().value(QStringLiteral("id")).toLongLong();
        QCOMPARE(got, offered);
    }

    // The two status arguments serve different users: the fourth is the factory's tab, the fifth
    // the partner's filter. "ALL" and empty dates leave their keys out of the query.
    void returnsQuery()
    {
        // The factory sees its tab, whatever the partner filter says.
        milk::Built q = milk::returnsQuery("S1", true, std::nullopt, "REQUESTED", "IN_TRANSIT", "ALL", "", "");
        // IN_TRANSIT is the partner's filter and has no effect here. The reason ALL and the two
        // empty dates add no key, so the store and the tab's status remain.
        QCOMPARE(keys(q.body), QStringList({"storeId", "status"}));
        QCOMPARE(q.body["status"], Json("REQUESTED"));
        // A partner with every filter open sends its partner only.
        q = milk::returnsQuery("S1", false, qint64(12), "REQUESTED", "ALL", "ALL", "", "");
        // The tab's REQUESTED must not leak into a partner's query: with the filter at ALL there
        // is no status key at all.
        QCOMPARE(keys(q.body), QStringList({"storeId", "partnerId"}));
        q = milk::returnsQuery("S1", false, qint64(12), "REQUESTED", "CLOSED", "EXPIRY", "2026-01-01", "2026-01-31");
        // With everything set, the full order of the keys is fixed, the partner directly after the
        // store.
        QCOMPARE(keys(q.body), QStringList({"storeId", "partnerId", "status", "reason", "startDate", "endDate"}));
        // No store-wide list for a partner without a partner id.
        q = milk::returnsQuery("S1", false, std::nullopt, "REQUESTED", "ALL", "ALL", "", "");
        QCOMPARE(q.error, QStringLiteral("Partner ID not found for current user"));
        QCOMPARE(milk::returnsQuery("", true, std::nullopt, "REQUESTED", "ALL", "ALL", "", "").error, QStringLiteral("Store ID not found"));
    }

    void qcQuantities()
    {
        // The third line has no id and is used for the refusal further down. The copy without it
        // serves the checks of the quantities.
        const Json ret = parse(R"({"items":[{"id":1,"quantityRequested":10},{"id":2,"quantityRequested":10},{"quantityRequested":5}]})");
        Json two = ret;
        two["items"].erase(2);
        // Accepted and rejected come as two lists of field texts, matched to the lines by
        // position. Here 6 + 4 is exactly the 10 requested, which is the highest sum that passes.
        milk::Built b = milk::qcItems(two, {"6", "6"}, {"4", "4"});
        QVERIFY2(b.ok(), qPrintable(b.error));
        QCOMPARE(b.body.size(), size_t(2));
        QCOMPARE(keys(b.body[0]), QStringList({"id", "quantityAccepted", "quantityRejected"}));
        QCOMPARE(b.body[0]["quantityAccepted"].get<double>(), 6.0);
        // The second line has 6 + 5 = 11 against 10 requested. The message counts lines from 1, so
        // index 1 is called item 2.
        b = milk::qcItems(two, {"6", "6"}, {"4", "5"});
        QCOMPARE(b.error, QStringLiteral("Item 2: accepted + rejected cannot exceed requested"));
        // Below the requested quantity passes; fields left at 0 send 0.
        QVERIFY(milk::qcItems(two, {"0", "3"}, {"0", "1"}).ok());
        // A line without its id stops the check once its quantities passed.
        QCOMPARE(milk::qcItems(ret, {"1", "1", "1"}, {"1", "1", "1"}).error, QStringLiteral("Item 3: missing returnItem id from backend"));
        // A word, a negative number, an exponent, a hexadecimal or "inf" is invalid and nothing is built.
        for (const char *bad : {"-1", "abc", "1e999", "1e5", "0x10", "inf", "12.345.6"}) {
            QCOMPARE(milk::qcFieldError(QString::fromLatin1(bad)), QStringLiteral("Invalid"));
            // The bad text sits in the first accepted field while all others are 0, so the refusal
            // can come from that text alone. It ties the field's own message to the building of
            // the list: what one calls invalid the other must not send.
            QVERIFY(!milk::qcItems(two, {QString::fromLatin1(bad), "0"}, {"0", "0"}).ok());
        }
        // An empty field is not an error, and spaces around a number are ignored.
        QCOMPARE(milk::qcFieldError(""), QString());
        QCOMPARE(milk::qcFieldError(" 4.5 "), QString());
    }

    void returnRecord()
    {
        // The two lines test different fallbacks: the first lacks its flat name and requested
        // quantity, the second has both, though its quantity cannot be read.
        const Json r = milk::readReturn(parse(R"({"id":42,"partnerId":"17","createdAt":"2026-02-03T04:05:00Z","evidencePhotos":[1,"u"],
            "items":[{"quantity":5,"product":{"name":"Toned"},"batch":{"expiryAt":"E1","batchNumber":"B"},"expiryDate":"E2"},
                     {"quantityRequested":"many","quantity":3,"productName":"Flat","product":{"name":"Nested"}}],"metadata":[]})"));
        // The kinds are settled whichever way the answer writes them: the record's id becomes text
        // and the partner's id becomes a number.
        QCOMPARE(r["id"], Json("42"));
        QCOMPARE(r["partnerId"], Json(17));
        // There is no requestedAt in the input, so createdAt takes its place.
        QCOMPARE(r["requestedAt"], Json("2026-02-03T04:05:00Z"));
        // Photo entries become text, the number 1 turning into "1". Metadata that is a list and
        // not a record becomes null.
        QCOMPARE(r["evidencePhotos"], parse(R"(["1","u"])"));
        QVERIFY(r["metadata"].is_null());
        // Without quantityRequested the line's quantity, 5, is used.
        QCOMPARE(r["items"][0]["quantityRequested"].get<double>(), 5.0);
        QCOMPARE(r["items"][0]["productName"], Json("Toned"));
        // Both dates are present and the batch's E1 wins over the line's own E2.
        QCOMPARE(r["items"][0]["expiryDate"], Json("E1"));
        // The fallback is for a missing key only. "many" is present but unreadable, so the result
        // is null and not the 3 under quantity.
        QVERIFY(r["items"][1]["quantityRequested"].is_null());
        QCOMPARE(r["items"][1]["productName"], Json("Flat"));
        // An unreadable partner id and an items value that is not a list are tolerated, and the
        // items become an empty list. An entry in the list that is not a record does throw.
        QCOMPARE(milk::readReturn(parse(R"({"partnerId":"word","items":{}})"))["items"].size(), size_t(0));
        QVERIFY_THROWS_EXCEPTION(std::exception, milk::readReturn(parse(R"({"items":["text"]})")));
    }

    void transferDirection_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<bool>("hasPartner");
        QTest::addColumn<QString>("direction");
        // A JSON list with one element per request, holding the partner key that request carries.
        // "[{}]" is one request without a partner key, and "[]" is no request, so the two must not
        // be confused.
        QTest::addColumn<QString>("sent");
        QTest::newRow("distributor sent") << "DISTRIBUTOR" << true << "SENT" << R"([{"senderPartnerId":12}])";
        QTest::newRow("distributor received") << "DISTRIBUTOR" << true << "RECEIVED" << R"([{"recipientPartnerId":12}])";
        // Both sides of its own: two requests, never the whole store's list.
        QTest::newRow("distributor all") << "DISTRIBUTOR" << true << "ALL" << R"([{"senderPartnerId":12},{"recipientPartnerId":12}])";
        // A partner-side user without a partner id is refused: no request at all.
        QTest::newRow("no partner id") << "BOOTH" << false << "SENT" << "[]";
        // The owner has partner id 12 as well, but the level decides: no partner key is sent.
        QTest::newRow("owner") << "FACTORY_OWNER" << true << "SENT" << "[{}]";
        // The level is written in lower case here and must be recognised all the same.
        QTest::newRow("admin") << "admin" << true << "RECEIVED" << "[{}]";
    }
    void transferDirection()
    {
        QFETCH(QString, level);
        QFETCH(bool, hasPartner);
        QFETCH(QString, direction);
        QFETCH(QString, sent);
        // This local list hides the helper function keys inside this method. Put into one Json it
        // becomes an array, so the number of requests, their order and their keys are compared at
        // once.
        const std::vector<Json> keys = milk::transferPartnerKeys(level, hasPartner ? std::optional<qint64>(12) : std::nullopt, direction);
        QCOMPARE(Json(keys), json::parse(sent.toUtf8()));
    }

    // The sent and received lists as one: a transfer to itself is listed once, newest request first.
    void transferMerge()
    {
        // Transfer 3 stands in both lists, and transfer 2 has no requestedAt.
        const std::vector<Json> sent{parse(R"({"id":"3","requestedAt":"2026-01-03T08:00:00Z"})"),
                                     parse(R"({"id":"1","requestedAt":"2026-01-01T08:00:00Z"})")};
        const std::vector<Json> received{parse(R"({"id":"4","requestedAt":"2026-01-04T08:00:00Z"})"),
                                         parse(R"({"id":"3","requestedAt":"2026-01-03T08:00:00Z"})"), parse(R"({"id":"2"})")};
        std::vector<QString> ids;
        for (const Json &r : milk::mergeTransferRows({sent, received}))
            ids.push_back(QString::fromStdString(r["id"].get<std::string>()));
        // By date the order is 4, 3, 1, and the undated 2 goes last. The outer parentheses are
        // needed because a macro would split its arguments at the commas between the braces.
        QCOMPARE(ids, (std::vector<QString>{"4", "3", "1", "2"}));
    }

    void transferSearch()
    {
        const std::vector<Json> rows{parse(R"({"id":"1","transferNumber":"TRF-0001","senderPartnerName":"Sharma","recipientPartnerName":"Gupta"})"),
                                     parse(R"({"id":"2","transferNumber":null,"senderPartnerName":"Verma","recipientPartnerName":"Sharma"})")};
        // The search ignores letter case, here in the transfer's number.
        QCOMPARE(milk::searchTransfers(rows, "trf-0001").size(), size_t(1));
        // Sharma sends the first transfer and receives the second, so both sides' names are
        // searched.
        QCOMPARE(milk::searchTransfers(rows, "sharma").size(), size_t(2));
        QCOMPARE(milk::searchTransfers(rows, "2").size(), size_t(1)); // the id stands in for a missing number
        // A text of spaces only counts as no search and keeps all rows.
        QCOMPARE(milk::searchTransfers(rows, "  ").size(), size_t(2));
        QCOMPARE(milk::searchTransfers(rows, "nobody").size(), size_t(0));
    }

    void transferBatches()
    {
        // A fixed noon makes the expiry of batch 1, at 11:00 the same day, independent of when the
        // test runs.
        const QDateTime now(QDate(2026, 3, 10), QTime(12, 0));
        const Json batches = parse(R"([
            {"id":1,"productId":3,"availableQuantity":10,"expiryDate":"2026-03-10T11:00:00","productionDate":"2026-03-08"},
            {"id":2,"productId":3,"availableQuantity":0,"expiryDate":"2026-03-20","productionDate":"2026-03-01"},
            {"id":3,"productId":4,"availableQuantity":10,"expiryDate":"2026-03-20","productionDate":"2026-03-01"},
            {"id":4,"productId":3,"availableQuantity":"5","expiryDate":"2026-03-20"},
            {"id":5,"productId":3,"availableQuantity":5,"expiryDate":"not a date","productionDate":"2026-03-05"},
            {"id":6,"productId":3,"availableQuantity":5,"expiryDate":"2026-03-12","productionDate":"2026-03-02","variantId":7}])");
        // Traced by id: 1 has expired, 2 is empty and 3 is another product. Batch 4 stays with its
        // quantity written as text, and 5 stays although its expiry date cannot be read. By
        // production date 6 (2 March) comes before 5 (5 March), and 4 has no date.
        QStringList ids;
        for (const Json &b : milk::transferBatches(batches, 3, std::nullopt, now))
            ids << QString::number(b["id"].get<int>());
        // expired an hour ago, empty and another product are left out; oldest production first, undated last
        QCOMPARE(ids, QStringList({"6", "5", "4"}));
        // With variant 7 asked for, only batch 6 remains, since batches that name no variant do
        // not match a given one.
        QCOMPARE(milk::transferBatches(batches, 3, qint64(7), now).size(), size_t(1));
    }

    // A transfer's lines against the sender's stock read from its day sheet: each product's litres summed over
    // its lines, packs by their size; a product the sender does not hold, or holds below zero, has none.
    void stockShortfall_data()
    {
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<QString>("shortOf"); // "product:held:wanted", empty when the lines fit
        // Builds one transfer line as JSON text. The name is made from the id, "P3" for product 3,
        // so that the test can check that the name reported belongs to the product reported.
        const auto line = [](int product, double q, const char *unit, const char *variant = "") {
            return QByteArray::fromStdString(Json{{"productId", product}, {"productName", "P" + std::to_string(product)}, {"quantity", q},
                                                  {"unit", unit}, {"variantName", variant}}.dump());
        };
        QTest::newRow("within the stock") << "[" + line(3, 40, "LITER") + "]" << QString();
        // Neither line alone exceeds the 40 held, but 30 + 11 = 41 does. Checking line by line
        // would miss it.
        QTest::newRow("two lines of one product beyond it") << "[" + line(3, 30, "LITER") + "," + line(3, 11, "LITER") + "]" << "3:40:41";
        // The first line fits, so the one reported must be product 9, which the stock does not
        // list and which therefore counts as 0 held.
        QTest::newRow("a product not held") << "[" + line(3, 1, "LITER") + "," + line(9, 0.5, "LITER") + "]" << "9:0:0.5";
        // The sheet says -2 for product 5, but the shortfall names 0 as held.
        QTest::newRow("a stock below zero is none") << "[" + line(5, 1, "LITER") + "]" << "5:0:1";
        // 80 packs of 500 ml are 40 litres, exactly the stock, and that still fits. One pack more
        // makes 40.5 litres.
        QTest::newRow("packs by their size") << "[" + line(3, 80, "PCS", "500 ml") + "]" << QString();
        QTest::newRow("packs beyond it") << "[" + line(3, 81, "PCS", "500 ml") + "]" << "3:40:40.5";
        // 2500 ML are 2.5 litres against the 2 held.
        QTest::newRow("millilitres") << "[" + line(7, 2500, "ML") + "]" << "7:2:2.5";
    }
    void stockShortfall()
    {
        QFETCH(QByteArray, lines);
        QFETCH(QString, shortOf);
        const QMap<qint64, double> stock = milk::closingStock(json::parse(QByteArray(
            R"({"closingStock":[{"productId":3,"totalStock":40},{"productId":5,"totalStock":-2},{"productId":"7","totalStock":"2"},{"productId":null,"totalStock":9}]})")));
        // Of the four entries the one with a null product id is dropped. Product 7 stays, with
        // both its id and its stock written as text, and product 5 stays with its negative stock.
        QCOMPARE(stock.size(), 3);
        const auto found = milk::stockShortfall(stock, json::parse(lines));
        // The numbers are written in their shortest form, so 40.0 reads "40" and 40.5 reads
        // "40.5", as in the table. No shortfall gives the empty text.
        const QString seen = found ? QStringLiteral("%1:%2:%3").arg(found->productId).arg(found->held).arg(found->wanted) : QString();
        QCOMPARE(seen, shortOf);
        if (found)
            QCOMPARE(found->productName, QStringLiteral("P%1").arg(found->productId));
    }

    void creditBlock_data()
    {
        QTest::addColumn<QVariant>("limit");
        QTest::addColumn<double>("used");
        QTest::addColumn<double>("total");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("show");
        QTest::addColumn<bool>("exceeds");
        QTest::addColumn<bool>("warning");
        QTest::addColumn<double>("over");
        // 150 of 1000 is left, 15 %, which is below the 20 % that sets off the warning.
        QTest::newRow("below 20 %") << QVariant(1000) << 850.0 << 0.0 << "CUSTOM" << true << false << true << 0.0;
        // 200 of 1000 is exactly 20 %, and the edge itself does not warn.
        QTest::newRow("exactly 20 %") << QVariant(1000) << 800.0 << 0.0 << "CUSTOM" << true << false << false << 0.0;
        // 900 + 250 = 1150, which is 150 over the limit. Once the limit is exceeded the warning is
        // off, so the two are not shown together.
        QTest::newRow("exceeded") << QVariant(1000) << 900.0 << 250.0 << "CUSTOM" << true << true << false << 150.0;
        // The same amounts in FREE mode: nothing is exceeded and over stays 0, but with 900 of
        // 1000 used the warning still applies.
        QTest::newRow("free never exceeds") << QVariant(1000) << 900.0 << 250.0 << "FREE" << true << false << true << 0.0;
        // The block is hidden without a limit, yet exceeds is true and over is the whole total of
        // 10, as against a limit of zero. A caller must not take a hidden block to mean that
        // nothing is exceeded.
        QTest::newRow("no limit") << QVariant() << 0.0 << 10.0 << "FACTORY_PRICE" << false << true << false << 10.0;
        // Reaching the limit exactly does not exceed it, and a limit given as text is read. The
        // warning is off although this total would use up the credit, as it goes by what was used
        // before.
        QTest::newRow("at the limit") << QVariant("500") << 0.0 << 500.0 << "CUSTOM" << true << false << false << 0.0;
    }
    void creditBlock()
    {
        QFETCH(QVariant, limit);
        QFETCH(double, used);
        QFETCH(double, total);
        QFETCH(QString, mode);
        QFETCH(bool, show);
        QFETCH(bool, exceeds);
        QFETCH(bool, warning);
        QFETCH(double, over);
        const QVariantMap c = milk::creditBlock(limit, used, total, mode, true);
        QCOMPARE(c.value("show").toBool(), show);
        QCOMPARE(c.value("exceeds").toBool(), exceeds);
        QCOMPARE(c.value("warning").toBool(), warning);
        QCOMPARE(c.value("over").toDouble(), over);
    }

    void crateAnswers()
    {
        // The object maps partner ids to pending crates. A key that is no number, "x", is dropped,
        // while a value that is no whole number, such as 1.5 or null, keeps its key and counts 0.
        const QMap<qint64, int> m = milk::pendingMap(parse(R"({"3":5,"12":"2","x":4,"7":1.5,"9":null})"));
        // QMap keeps its keys sorted as numbers, so 12 comes last and not first as it would among
        // texts.
        QCOMPARE(m.keys(), QList<qint64>({3, 7, 9, 12}));
        QCOMPARE(m.value(3), 5);
        QCOMPARE(m.value(12), 2);
        QCOMPARE(m.value(7), 0);
        QCOMPARE(m.value(9), 0);
        // An answer that is not an object gives an empty map and no error.
        QVERIFY(milk::pendingMap(parse("[1,2]")).isEmpty());
        QCOMPARE(milk::inventoryCount(parse(R"({"a":"40"})"), "a"), 40);
        // A count written with a decimal point is not taken as an integer, even when it is whole,
        // and reads as 0 like a missing one. The text "40" is accepted.
        QCOMPARE(milk::inventoryCount(parse(R"({"a":40.0})"), "a"), 0);
        QCOMPARE(milk::inventoryCount(parse(R"({})"), "a"), 0);
        QCOMPARE(milk::inventoryCount(parse(R"({"a":25})"), "a"), 25);
        // Strict crate records.
        QVERIFY_THROWS_EXCEPTION(std::exception, milk::readCrateLedger(parse(R"({"issued":3.0})")));
        // Unlike the lenient counts above, the ledger does not accept a number written as text for
        // issued.
        QVERIFY_THROWS_EXCEPTION(std::exception, milk::readCrateLedger(parse(R"({"issued":"3"})")));
        QVERIFY_THROWS_EXCEPTION(std::exception, milk::readCrateLedger(parse(R"({"partnerPhone":98})")));
        QVERIFY_THROWS_EXCEPTION(std::exception, milk::readCratePolicy(parse(R"({"updatedAt":5})")));
        // The deposit is an amount and may come as text, "125.50" giving 125.5. A null count is
        // allowed where one of the wrong kind throws.
        const Json l = milk::readCrateLedger(parse(R"({"outstandingDeposit":"125.50","issued":null})"));
        QCOMPARE(l["outstandingDeposit"].get<double>(), 125.5);
        // A missing list stays missing and an empty one stays present, so the two can be told
        // apart.
        QVERIFY(!l.contains("transactions"));
        QCOMPARE(milk::readCrateLedger(parse(R"({"transactions":[]})"))["transactions"].size(), size_t(0));
    }

    void crateHubFace_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<QString>("face");
        QTest::newRow("admin") << "ADMIN" << true << "owner";
        QTest::newRow("owner") << "FACTORY_OWNER" << true << "owner";
        QTest::newRow("booth") << "BOOTH" << true << "partner";
        // The level's letter case does not matter.
        QTest::newRow("distributor") << "distributor" << true << "partner";
        // Before loading has finished there is no face, even for a known level, and an empty level
        // gives none either.
        QTest::newRow("not loaded") << "ADMIN" << false << "";
        QTest::newRow("no level") << "" << true << "";
    }
    void crateHubFace()
    {
        QFETCH(QString, level);
        QFETCH(bool, loaded);
        QFETCH(QString, face);
        QCOMPARE(milk::crateHubFace(level, loaded), face);
    }

    void crateTransactionBody()
    {
        milk::Built b = milk::crateTransactionBody(qint64(7), "ISSUE", "20", "", "", "2026-03-10");
        QVERIFY(b.ok());
        // All seven keys are sent in this order even when the optional texts are empty, and those
        // go out as null, not as "".
        QCOMPARE(keys(b.body), QStringList({"partnerId", "transactionType", "quantity", "reason", "referenceId", "batchId", "transactionDate"}));
        QCOMPARE(b.body["quantity"], Json(20));
        QVERIFY(b.body["reason"].is_null() && b.body["referenceId"].is_null() && b.body["batchId"].is_null());
        b = milk::crateTransactionBody(qint64(7), "DAMAGE", "1", "broken", " D-1 ", "2026-03-10");
        QCOMPARE(b.body["reason"], Json("broken"));
        // The reference is passed on as typed, with its spaces.
        QCOMPARE(b.body["referenceId"], Json(" D-1 "));
        QCOMPARE(milk::crateTransactionBody(std::nullopt, "ISSUE", "1", "", "", "d").error, QStringLiteral("Please select a partner"));
        QCOMPARE(milk::crateTransactionBody(qint64(7), "", "1", "", "", "d").error, QStringLiteral("Please select transaction type"));
        // Zero, a negative number, a fraction and a word all end in the same message, as the
        // quantity has to be a whole number of at least 1.
        for (const char *q : {"0", "-2", "2.5", "two"})
            QCOMPARE(milk::crateTransactionBody(qint64(7), "RETURN", QString::fromLatin1(q), "", "", "d").error,
                     QStringLiteral("Quantity must be greater than 0"));
        // A LOSS without a reason is refused, whereas the ISSUE above was accepted without one.
        QCOMPARE(milk::crateTransactionBody(qint64(7), "LOSS", "1", "", "", "d").error, QStringLiteral("Reason is required for this transaction type"));
    }

    void expiryTests()
    {
        const QDateTime now = QDateTime::currentDateTime();
        // Gives the time so many hours from now as ISO text. That form drops the milliseconds, so
        // the text can lie up to a second early, and the cases keep a wider distance from the
        // edges than that.
        auto at = [&](double hours) { return now.addSecs(qint64(hours * 3600)).toString(Qt::ISODate); };
        // The window reaches 72 hours ahead: 71 hours is inside, and 72.01 hours is 36 seconds
        // past it.
        QVERIFY(milk::isExpiringSoon(at(71), now));
        QVERIFY(!milk::isExpiringSoon(at(72.01), now));
        // Something that expired 10 hours ago is still listed as expiring soon, so the two answers
        // can both be true. At 25 hours past only expired remains.
        QVERIFY(milk::isExpired(at(-10), now) && milk::isExpiringSoon(at(-10), now));
        QVERIFY(milk::isExpired(at(-25), now) && !milk::isExpiringSoon(at(-25), now));
        QVERIFY(!milk::isExpired(at(1), now));
        // An empty or unreadable date is neither expired nor expiring soon.
        QVERIFY(!milk::isExpired("", now) && !milk::isExpiringSoon("soon", now));
        // A date alone is local midnight at the start of that day.
        const QDateTime noon(QDate(2026, 3, 10), QTime(12, 0));
        // Midnight on 10 March lies 12 hours before this noon, so the batch counts as expired
        // during the whole day its date names. The 11th is still 12 hours ahead.
        QVERIFY(milk::isExpired("2026-03-10", noon));
        QVERIFY(!milk::isExpired("2026-03-11", noon));
    }

    void batchAndExpiryRecords()
    {
        // The batch reader is strict: a quantity that is no number throws, while one written as
        // text is read.
        QVERIFY_THROWS_EXCEPTION(std::exception, milk::readMilkBatch(parse(R"({"initialQuantity":"lots"})")));
        const Json b = milk::readMilkBatch(parse(R"({"initialQuantity":"12.5","product":{"name":"N"},"productName":"F"})"));
        QCOMPARE(b["initialQuantity"].get<double>(), 12.5);
        // In a batch the nested product's name wins over the flat one. The near-expiry record
        // below has the same two names and gives the flat "F".
        QCOMPARE(b["productName"], Json("N"));
        QVERIFY(!b.contains("allocations"));
        const Json n = milk::readNearExpiry(parse(R"({"id":"8","availableQuantity":"x","productName":"F","product":{"name":"N"}})"));
        // Without a batchId the record's own id is used, turned from text into a number.
        QCOMPARE(n["batchId"], Json(8));
        // This reader is lenient: an unreadable quantity becomes null where the batch reader
        // throws. A missing unit becomes LITER.
        QVERIFY(n["availableQuantity"].is_null());
        QCOMPARE(n["productName"], Json("F"));
        QCOMPARE(n["unit"], Json("LITER"));
        const Json w = milk::readWastage(parse(R"({"createdAt":"C","metadata":"x"})"));
        // As with a return's request time, createdAt stands in for the missing processedAt.
        QCOMPARE(w["processedAt"], Json("C"));
        QVERIFY(w["metadata"].is_null());
    }

    // A record's nested lists and names: a list key holding anything but a list fails a strict record and ends a
    // transfer's reading there; a flat name wins over the nested record's in the lenient readers.
    void nestedParts_data()
    {
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QString>("input");
        // Left empty in the rows that expect a throw, because the test returns there before the
        // key is used.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected"); // the value under key, or "throws"
        QTest::newRow("ledger transactions not a list") << "ledger"
                                                        << R"({"transactions":{}})"
                                                        << ""
                                                        << "throws";
        // Strictness reaches into the nested list: a count written as text in one transaction
        // fails the whole ledger.
        QTest::newRow("ledger transaction read strictly") << "ledger"
                                                          << R"({"transactions":[{"quantity":"2"}]})"
                                                          << ""
                                                          << "throws";
        // A nested record comes back with its full set of keys in a fixed order, null where the
        // input had nothing.
        QTest::newRow("ledger transactions")
            << "ledger"
            << R"({"transactions":[{"id":4,"quantity":2}]})"
            << "transactions"
            << R"([{"id":4,"partnerId":null,"transactionType":null,"quantity":2,"depositImpact":null,"reason":null,"referenceId":null,"batchId":null,"transactionDate":null,"recordedBy":null,"createdAt":null}])";
        QTest::newRow("aging partners not a list") << "aging"
                                                   << R"({"partners":"x"})"
                                                   << ""
                                                   << "throws";
        QTest::newRow("aging partner not a record") << "aging"
                                                    << R"({"partners":[3]})"
                                                    << ""
                                                    << "throws";
        QTest::newRow("aging partners")
            << "aging"
            << R"({"partners":[{"partnerId":2,"daysOverdue":9}]})"
            << "partners"
            << R"([{"partnerId":2,"partnerName":null,"partnerType":null,"partnerPhone":null,"totalPendingCrates":null,"daysOverdue":9,"overdueAmount":null,"lastIssueDate":null,"status":null}])";
        // A null list is treated as a missing one, so the key is left out and nothing throws,
        // unlike the text in the first aging row.
        QTest::newRow("aging partners null") << "aging"
                                             << R"({"partners":null})"
                                             << "partners"
                                             << "absent";
        QTest::newRow("batch allocations not a list") << "batch"
                                                      << R"({"allocations":5})"
                                                      << ""
                                                      << "throws";
        // A number as createdAt fails the batch, although the output of an allocation without the
        // stamp, in the next row, has no such key.
        QTest::newRow("batch allocation's stamp of another kind") << "batch"
                                                                  << R"({"allocations":[{"createdAt":1}]})"
                                                                  << ""
                                                                  << "throws";
        QTest::newRow("batch allocations") << "batch"
                                           << R"({"allocations":[{"id":"A","allocatedQuantity":"2.5"}]})"
                                           << "allocations"
                                           << R"([{"id":"A","dispatchId":null,"allocatedQuantity":2.5,"status":null}])";
        QTest::newRow("transfer items not a list") << "transfer"
                                                   << R"({"id":"1","items":{},"metadata":{"a":1}})"
                                                   << "items"
                                                   << "null";
        // The same input as the row before, looked at under another key. The metadata is valid,
        // but it is read after the items, so it stays null once they have stopped the reading. The
        // next row has no items and gets its metadata.
        QTest::newRow("transfer stops before metadata") << "transfer"
                                                        << R"({"id":"1","items":{},"metadata":{"a":1}})"
                                                        << "metadata"
                                                        << "null";
        QTest::newRow("transfer metadata") << "transfer"
                                           << R"({"id":"1","metadata":{"a":1}})"
                                           << "metadata"
                                           << R"({"a":1})";
        // The id 3 becomes text, then productId holds text where a number is needed and the
        // reading of this item stops. The unit "L" after it is therefore lost, while what was read
        // before is kept.
        QTest::newRow("transfer item stops at its bad key")
            << "transfer"
            << R"({"items":[{"id":3,"productId":"7","unit":"L"}]})"
            << "items"
            << R"([{"id":"3","transferId":null,"productId":null,"productName":null,"variantId":null,"variantName":null,"batchId":null,"batchNumber":null,"quantity":null,"unit":null,"unitPrice":null,"totalPrice":null,"metadata":null}])";
        // In a transfer's item the nested product name "N" wins over the flat "F", the reverse of
        // the return line in the next row. Metadata that is a list becomes null.
        QTest::newRow("transfer item names nested")
            << "transfer"
            << R"({"items":[{"product":{"name":"N"},"productName":"F","batch":{"batchNumber":"B"},"metadata":[1]}]})"
            << "items"
            << R"([{"id":null,"transferId":null,"productId":null,"productName":"N","variantId":null,"variantName":null,"batchId":null,"batchNumber":"B","quantity":null,"unit":null,"unitPrice":null,"totalPrice":null,"metadata":null}])";
        QTest::newRow("return line: flat name first") << "return line"
                                                      << R"({"productName":"F","product":{"name":"N"}})"
                                                      << "productName"
                                                      << R"("F")";
        QTest::newRow("return line: nested name") << "return line"
                                                  << R"({"variant":{"name":"V"}})"
                                                  << "variantName"
                                                  << R"("V")";
        // A batch number given as a number is turned into text, hence the quotes around the
        // expected 7.
        QTest::newRow("return line: batch number nested") << "return line"
                                                          << R"({"batch":{"batchNumber":7}})"
                                                          << "batchNumber"
                                                          << R"("7")";
        QTest::newRow("return line: batch number flat") << "return line"
                                                        << R"({"batchNumber":"F","batch":{"batchNumber":"N"}})"
                                                        << "batchNumber"
                                                        << R"("F")";
        QTest::newRow("near expiry: nested variant") << "near expiry"
                                                     << R"({"variant":{"name":"V"}})"
                                                     << "variantName"
                                                     << R"("V")";
        // A variant that is plain text has no name to take. The result is null, without a throw
        // and without using the text itself.
        QTest::newRow("near expiry: nested, not a record") << "near expiry"
                                                           << R"({"variant":"V"})"
                                                           << "variantName"
                                                           << "null";
        QTest::newRow("return metadata not a record") << "return"
                                                      << R"({"metadata":[1]})"
                                                      << "metadata"
                                                      << "null";
    }
    void nestedParts()
    {
        QFETCH(QString, reader);
        QFETCH(QString, input);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        // The readers share one signature, so a plain function pointer per name is enough to run
        // them all through the same checks. A new reader needs an entry here under the name its
        // rows use.
        static const QHash<QString, Json (*)(const Json &)> readers{
            {"ledger", milk::readCrateLedger},     {"aging", milk::readCrateAging},
            {"batch", milk::readMilkBatch},        {"transfer", milk::readTransfer},
            {"return line", milk::readReturnItem}, {"near expiry", milk::readNearExpiry},
            {"return", milk::readReturn}};
        const auto read = readers.value(reader);
        // A name missing from the table yields a null pointer. Checking it here makes a mistyped
        // row fail as a test and not crash in the call.
        QVERIFY(read);
        if (expected == QLatin1String("throws")) {
            QVERIFY_THROWS_EXCEPTION(std::exception, read(json::parse(input.toUtf8())));
            return;
        }
        const Json out = read(json::parse(input.toUtf8()));
        // Absent and null are different results: this branch wants no key at all, while a row
        // expecting "null" needs the key to be present.
        if (expected == QLatin1String("absent")) {
            QVERIFY(!out.contains(key.toStdString()));
            return;
        }
        // The dumped text is compared, so the order of keys and the kind of each value count as
        // well: 2.5 and "2.5" would differ. A missing key makes at() throw, which fails the row.
        QCOMPARE(QString::fromStdString(out.at(key.toStdString()).dump()), expected);
    }

    void transferRecordStopsAtTheBadKey()
    {
        // Ids given as numbers are turned into text up to senderPartnerId, which holds text where
        // a number is expected. The reading ends there, so the valid status after it stays null
        // too.
        const Json t = milk::readTransfer(parse(R"({"id":5,"transferNumber":"T","storeId":1,"senderPartnerId":"12","status":"REQUESTED"})"));
        QCOMPARE(t["id"], Json("5"));
        QCOMPARE(t["storeId"], Json("1"));
        QVERIFY(t["senderPartnerId"].is_null() && t["status"].is_null());
        // Not every odd value ends the reading. A senderPartner that is no record is passed over
        // in favour of the flat name, and an unreadable amount becomes null while the notes and
        // items after it are still read.
        const Json u = milk::readTransfer(parse(R"({"id":"1","senderPartner":"x","senderPartnerName":"S","totalAmount":"abc","notes":"n","items":[]})"));
        QCOMPARE(u["senderPartnerName"], Json("S"));
        QVERIFY(u["totalAmount"].is_null());
        QCOMPARE(u["notes"], Json("n"));
        QCOMPARE(u["items"].size(), size_t(0));
        // Missing items give null, whereas the empty list above stays a list of size 0.
        QVERIFY(milk::readTransfer(parse(R"({"id":"1"})"))["items"].is_null());
    }
};

// The class with Q_OBJECT is defined in this source file and not in a header, so the moc output
// has to be included here, after the class.
KIRAVO_TEST_MAIN(QCoreApplication, MilkStockRulesTest)
#include "tst_milkstockrules.moc"
