// Sales records and their reading rules, the dashboard filters, the chart and card display rules, the
// Z-report figures and document, file names, and the daily schedule's rules (no backend).

#include "TestMain.h"
#include "i18n/LocalString.h"
#include "reports/DailyReportSettings.h"
#include "reports/SalesFormat.h"
#include "reports/SalesRecords.h"
#include "reports/SalesSummaryFilters.h"
#include "reports/ZReport.h"
#include "reports/ZReportPdf.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Turns an inline literal into a document for the tests that build their own input. The
// data-driven tests keep their text in a QByteArray column and call Json::parse on it directly.
Json parse(const char *text)
{
    return Json::parse(text);
}

// Answers true only when f throws JsonTypeError. Another exception is not caught here, so it
// escapes into the test instead of passing as the expected refusal. Whatever f returns is dropped.
template <class F> bool raises(F f)
{
    try {
        f();
    } catch (const JsonTypeError &) {
        return true;
    }
    return false;
}

// Finds a section by the start of its title, so "1." is enough to reach "1. Sales Summary". The
// pointer leads into d, which must outlive it, and is null when no title matches.
const zreport::Document::Section *section(const zreport::Document &d, const QString &prefix)
{
    for (const auto &s : d.sections)
        if (s.title.startsWith(prefix))
            return &s;
    return nullptr;
}

// Returns the value of the first row with this label. The "<absent>" marker keeps a missing row
// apart from a row whose value is empty, which the tests on left-out rows depend on.
QString rowValue(const QList<zreport::Document::Row> &rows, const QString &label)
{
    for (const auto &r : rows)
        if (r.label == label)
            return r.value;
    return QStringLiteral("<absent>");
}

// The counterpart of rowValue for the screen's variant map. Labels must match exactly, and the
// screen's end in a colon ("IGST:") where the document's do not ("IGST").
QString screenValue(const QVariantMap &view, const QString &label)
{
    for (const QVariant &v : view.value("summary").toList())
        if (v.toMap().value("label") == label)
            return v.toMap().value("value").toString();
    return QStringLiteral("<absent>");
}
} // namespace

// Covers the sales records, filters and display rules. Qt Test runs a slot once per row of its
// _data partner, and QTEST compares a result with the named column of the current row. Tests that
// change the language put it back, because LocalString is one shared instance.
class SalesRecordsTest : public QObject
{
    Q_OBJECT
private slots:
    // The orders and sales columns count only where fails is false; the zeros in the refused rows
    // are filler.
    void summaryReading_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<qint64>("orders");
        QTest::addColumn<double>("sales");
        // Figures that are left out read as zero; only the dates are given here.
        QTest::newRow("dates only") << QByteArray(R"({"startDate":"2026-12-01","endDate":"2026-12-02"})") << false
                                    << qint64(0) << 0.0;
        // A whole number is accepted for the sales amount, and an end date may carry a time of
        // day.
        QTest::newRow("integer sales") << QByteArray(R"({"totalOrders":12,"totalSales":1250,"startDate":"2026-12-01",
                                          "endDate":"2026-12-01T10:00:00"})")
                                       << false << qint64(12) << 1250.0;
        // 12.0 equals 12 but is a real number in JSON, and a count must be an integer, so the
        // whole record is refused. The amount above has no such limit.
        QTest::newRow("real order count") << QByteArray(R"({"totalOrders":12.0,"startDate":"2026-12-01","endDate":"2026-12-01"})")
                                          << true << qint64(0) << 0.0;
        // Numeric text is not converted in this record, unlike in the category rows tested further
        // down.
        QTest::newRow("sales as text") << QByteArray(R"({"totalSales":"12","startDate":"2026-12-01","endDate":"2026-12-01"})")
                                       << true << qint64(0) << 0.0;
        QTest::newRow("no end date") << QByteArray(R"({"startDate":"2026-12-01"})") << true << qint64(0) << 0.0;
        // Each entry of a time series must itself be an object with its count and total; a bare
        // number raises instead of being skipped.
        QTest::newRow("slot not an object")
            << QByteArray(R"({"dayWise":{"a":3},"startDate":"2026-12-01","endDate":"2026-12-01"})") << true
            << qint64(0) << 0.0;
        QTest::newRow("real slot count")
            << QByteArray(R"({"dayWise":{"a":{"count":1.5}},"startDate":"2026-12-01","endDate":"2026-12-01"})") << true
            << qint64(0) << 0.0;
    }
    void summaryReading()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, fails);
        // The optional stays empty when reading throws, so the refused rows must leave the test
        // before d is dereferenced below.
        std::optional<SalesData> d;
        const bool raised = raises([&] { d = SalesData::fromJson(Json::parse(json.toStdString())); });
        QCOMPARE(raised, fails);
        if (fails)
            return;
        QTEST(d->totalOrders, "orders");
        QTEST(d->totalSales, "sales");
        // Series missing from the input become empty containers, not an error.
        QVERIFY(d->customerTypeWise.isEmpty() && d->monthWise.isEmpty());
    }

    // Bucket keys keep the server's order; the period chooses the series.
    void summarySeriesOrder()
    {
        // 12:00 is sent ahead of 09:00 on purpose: a container that sorts its keys would put 09:00
        // first and fail the checks below. The 09:00 slot has no total, which must read as 0.
        const SalesData d = SalesData::fromJson(parse(R"({"clockTimeWise":{"12:00-13:00":{"count":3,"total":10},
            "09:00-10:00":{"count":1}},"monthWise":{"2026-12":{"count":2,"total":5.5}},
            "startDate":"2026-12-01","endDate":"2026-12-01"})"));
        QCOMPARE(d.series(ChartPeriod::hourly).first().first, QString("12:00-13:00"));
        QCOMPARE(d.series(ChartPeriod::hourly).last().second.total, 0.0);
        QCOMPARE(d.series(ChartPeriod::monthly).first().second.count, qint64(2));
        const Json back = d.toJson();
        // Writing the record back must keep the order too; with sorted keys the first one would be
        // "09:00-10:00".
        QCOMPARE(back["clockTimeWise"].begin().key(), std::string("12:00-13:00"));
        QCOMPARE(back["monthWise"]["2026-12"]["total"], Json(5.5));
        // The text form carries the type name as a prefix, not just "weekly".
        QCOMPARE(chartperiod::text(ChartPeriod::weekly), QString("ChartPeriod.weekly"));
    }

    // The left column is the stock that remains and the current column is that stock plus what was
    // sold. Both show the infinity sign when the product does not manage its stock.
    void productRows_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("sold");
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("current");
        // The sold count arrives as text and is still read as 3. With 7 left, the current figure
        // is 3 + 7 = 10.00.
        QTest::newRow("managed stock, text count")
            << QByteArray(R"({"soldCount":"3","currentStock":7,"product":{"id":1,"name":"Tea","wantToManageStock":true}})")
            << "Tea" << "3.00" << "7.00" << "10.00";
        // The stock of 7 is ignored because wantToManageStock is missing, which counts as false.
        QTest::newRow("unmanaged stock") << QByteArray(R"({"soldCount":2,"currentStock":7,"product":{"id":1,"name":"Tea"}})")
                                         << "Tea" << "2.00" << "∞" << "∞";
        // A missing count prints as a bare "0", not "0.00", yet takes part in the sum as zero: 0 +
        // 4 = 4.00.
        QTest::newRow("no sold count") << QByteArray(R"({"currentStock":4,"product":{"id":1,"name":"Tea","wantToManageStock":true}})")
                                       << "Tea" << "0" << "4.00" << "4.00";
        // The name is the product's name, then " - " and the variant's name, so without a product
        // only the second half remains. The unreadable count "x" is treated like a missing one.
        QTest::newRow("variant without product") << QByteArray(R"({"variant":{"id":5,"name":"Large"},"soldCount":"x"})")
                                                 << " - Large" << "0" << "∞" << "∞";
        QTest::newRow("nothing") << QByteArray("{}") << "" << "0" << "∞" << "∞";
        // With no stock figure both columns show "0": the one unit sold is not added to an unknown
        // stock, which would have given 1.00.
        QTest::newRow("managed, no stock")
            << QByteArray(R"({"soldCount":1,"product":{"id":1,"name":"Tea","wantToManageStock":true}})") << "Tea"
            << "1.00" << "0" << "0";
    }
    void productRows()
    {
        QFETCH(QByteArray, json);
        const ProductSalesData p = ProductSalesData::fromJson(Json::parse(json.toStdString()));
        QTEST(p.getProductName(), "name");
        QTEST(p.soldCountString(), "sold");
        QTEST(p.leftStockString(), "left");
        QTEST(p.currentStockString(), "current");
        // This holds for the row that does bring a variant as well: a variant that was read is not
        // written back under either key.
        QVERIFY(!p.toJson().contains("variantId") && !p.toJson().contains("variant"));
    }

    void categoryRowsAreLenient()
    {
        // Numbers sent as text are converted ("4" gives 4), while text that is no number falls
        // back to zero ("abc" gives 0.0) instead of raising as the summary record does.
        const ProductCategoryWise c = ProductCategoryWise::fromJson(parse(
            R"({"categoryId":"4","quantity":"12","totalSales":"abc","totalUnitSold":2.5,
                "products":[{"id":7.9,"name":"Tea","quantity":"x","unitSold":3,"total":"12.5"}]})"));
        QCOMPARE(c.categoryId, qint64(4));
        QCOMPARE(c.quantity, qint64(12));
        QCOMPARE(c.totalSales, 0.0);
        QCOMPARE(c.categoryName, QString());
        QCOMPARE(c.products.size(), 1);
        // A real id is cut, not rounded: 7.9 becomes 7.
        QCOMPARE(c.products[0].id, qint64(7));
        QCOMPARE(c.products[0].quantity, qint64(0));
        // The units sold are kept as text, so the number 3 is turned into "3".
        QCOMPARE(c.products[0].unitSold, std::optional<QString>("3"));
        QCOMPARE(c.products[0].total, 12.5);
        // The leniency covers numbers only. A name that is not text still raises.
        QVERIFY(raises([] { ProductCategoryWise::fromJson(parse(R"({"categoryName":5})")); }));
    }

    void paymentCategories()
    {
        // Amounts are held as text with two decimals whatever form they came in: the number 1500
        // becomes "1500.00" and the text "20.5" becomes "20.50".
        const PaymentCategorySaleData d = PaymentCategorySaleData::fromJson(
            parse(R"({"totalAmountCollected":1500,"paymentsData":[{"name":"UPI","amount":"20.5"}]})"));
        QCOMPARE(d.totalAmountCollected, QString("1500.00"));
        QCOMPARE(d.paymentsData->first().amount, QString("20.50"));
        // A missing list and an empty one are kept apart: the first leaves the optional unset, the
        // second sets it to a list without entries.
        QVERIFY(!PaymentCategorySaleData::fromJson(parse(R"({"totalAmountCollected":"1"})")).paymentsData);
        QVERIFY(PaymentCategorySaleData::fromJson(parse(R"({"totalAmountCollected":1,"paymentsData":[]})"))
                    .paymentsData->isEmpty());
        // The collected total is required and must be a number or numeric text. The same goes for
        // the amount of each payment entry, so one incomplete entry refuses the whole record.
        QVERIFY(raises([] { PaymentCategorySaleData::fromJson(parse("{}")); }));
        QVERIFY(raises([] { PaymentCategorySaleData::fromJson(parse(R"({"totalAmountCollected":"ten"})")); }));
        QVERIFY(raises([] {
            PaymentCategorySaleData::fromJson(parse(R"({"totalAmountCollected":1,"paymentsData":[{"name":"x"}]})"));
        }));
    }

    // Each list is joined with commas in the order of selection, and a filter that is not set adds
    // no parameter at all.
    void filterQuery_data()
    {
        QTest::addColumn<QVariantMap>("filters");
        QTest::addColumn<QVariantMap>("query");
        QTest::newRow("none") << QVariantMap() << QVariantMap();
        QTest::newRow("one payment method")
            << QVariantMap{{"paymentMethods", QStringList{"UPI"}}} << QVariantMap{{"paymentMethods", "UPI"}};
        QTest::newRow("categories in order")
            << QVariantMap{{"categoryIds", QVariantList{3, 7}}} << QVariantMap{{"categoryIds", "3,7"}};
        // A product and its variant are separate keys, the variant's being both ids joined by
        // "$$". The customerTypes filter changes its name on the way: the query parameter is the
        // singular customerType.
        QTest::newRow("product and its variant")
            << QVariantMap{{"productKeys", QStringList{"12", "12$$5"}}, {"customerTypes", QStringList{"DINE_IN"}}}
            << QVariantMap{{"productKeys", "12,12$$5"}, {"customerType", "DINE_IN"}};
    }
    void filterQuery()
    {
        QFETCH(QVariantMap, filters);
        const SalesSummaryFilters f = SalesSummaryFilters::fromVariant(filters);
        QTEST(f.toQueryParams(), "query");
        // Comparing with the raw map works because no row gives a key with an empty list; such a
        // map would not be empty although it selects nothing.
        QCOMPARE(f.isEmpty(), filters.isEmpty());
    }

    // The dialog's header counts the selections in the chosen language.
    void filtersHeaderFollowsTheLanguage_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("none");
        QTest::addColumn<QString>("two");
        QTest::newRow("English") << "en_US" << "No filters applied" << "2 selections";
        QTest::newRow("Hindi") << "hi_IN" << "कोई फ़िल्टर नहीं लगा" << "2 चुने गए";
        QTest::newRow("Bengali") << "bn_IN" << "কোনো ফিল্টার নেই" << "2টি বাছাই";
    }
    void filtersHeaderFollowsTheLanguage()
    {
        QFETCH(QString, locale);
        QFETCH(QString, none);
        QFETCH(QString, two);
        LocalString &ls = LocalString::instance();
        ls.setLocale(locale);
        // A failing QCOMPARE returns from the test at once, so the language is reset by a guard.
        // Later tests expect English texts and would fail along with this one otherwise.
        const auto restore = qScopeGuard([&ls] { ls.setLocale(QStringLiteral("en_US")); });
        SalesSummaryFiltersDraft draft;
        QCOMPARE(draft.headerText(), none);
        draft.togglePaymentMethod(QStringLiteral("UPI"));
        draft.togglePaymentMethod(QStringLiteral("CASH"));
        QCOMPARE(draft.headerText(), two);
    }

    // The dialog's copy: counts, kept values, clearing and apply order.
    void filtersDraft()
    {
        SalesSummaryFiltersDraft draft;
        SalesSummaryFilters opened;
        // Five values go in and four are counted, because the second UPI is dropped. GONE_TYPE
        // counts like the others.
        opened.customerTypes = {"DINE_IN", "GONE_TYPE"};
        opened.paymentMethods = {"UPI", "CASH", "UPI"};
        draft.open(opened);
        QCOMPARE(draft.selectionCount(), 4);
        QCOMPARE(draft.applyText(), QString("Apply (4)"));
        // DINE_IN is already selected, so toggling takes it out; the toggles below add.
        draft.toggleCustomerType("DINE_IN");
        draft.toggleCategory(0); // no id: not selectable
        draft.toggleCategory(7);
        draft.toggleProductKey(SalesSummaryFilters::variantKey(12, 5));
        // The result keeps the untouched GONE_TYPE and lists the payment methods in their first
        // order without the repeat.
        const SalesSummaryFilters r = draft.result();
        QCOMPARE(r.customerTypes, QStringList{"GONE_TYPE"});
        QCOMPARE(r.paymentMethods, (QStringList{"UPI", "CASH"}));
        QCOMPARE(r.categoryIds, QList<qint64>{7});
        QCOMPARE(r.productKeys, QStringList{"12$$5"});
        // One customer type, two payment methods, one category and one product key make five.
        QCOMPARE(draft.headerText(), QString("5 selections"));
        draft.clearAll();
        QCOMPARE(draft.headerText(), QString("No filters applied"));
        QVERIFY(draft.result().isEmpty());
        // A chip keeps the code's capitals and only swaps the underscore for a space, whereas
        // SalesFormat::typeName gives "Dine In".
        QCOMPARE(SalesSummaryFiltersDraft::chipLabel("DINE_IN"), QString("DINE IN"));
        QCOMPARE(SalesSummaryFiltersDraft::paymentMethodList().last(), QString("OTHER"));
    }

    void chartLabels_data()
    {
        QTest::addColumn<QString>("period");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("label");
        // An hourly slot is labelled by its start alone.
        QTest::newRow("hourly") << "hourly" << "10:00-11:00" << "10:00";
        QTest::newRow("daily") << "daily" << "2024-03-05" << "05 Mar";
        // A key that does not fit the period's format is shown as it came, so an unexpected key
        // still gets a label.
        QTest::newRow("daily, not a date") << "daily" << "Mon" << "Mon";
        QTest::newRow("weekly") << "weekly" << "Week 1-2" << "Week 1-2";
        QTest::newRow("month") << "monthly" << "2024-03" << "Mar 2024";
        // The monthly format is year and month only. A full date does not fit it and passes
        // through unchanged, although it could be read as a date.
        QTest::newRow("month with day") << "monthly" << "2024-03-01" << "2024-03-01";
    }
    void chartLabels()
    {
        QFETCH(QString, period);
        QFETCH(QString, key);
        QTEST(SalesFormat::chartLabel(period, key), "label");
    }

    // The P & L chart's months and the sales trend's days, which the server names in English ("Jan", "Fri"), in
    // the language in force.
    void chartMonths_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("shown");
        QTest::newRow("English") << "en_US" << "Jan" << "Jan";
        QTest::newRow("Hindi") << "hi_IN" << "Jan" << QString::fromUtf8("जन॰");
        // Full English names are recognised as well and give the same short form as abbreviations
        // do.
        QTest::newRow("Bengali, long name") << "bn_IN" << "December" << QString::fromUtf8("ডিসে");
        // The week's bars name their days in English too ("Fri").
        QTest::newRow("Hindi day") << "hi_IN" << "Fri" << QString::fromUtf8("शुक्र");
        QTest::newRow("Bengali day, long name") << "bn_IN" << "Thursday" << QString::fromUtf8("বৃহস্পতি");
        QTest::newRow("English day") << "en_US" << "Sun" << "Sun";
        // Text that is neither a month nor a day stays as sent, whatever the language.
        QTest::newRow("not a month") << "hi_IN" << "Week 1" << "Week 1";
    }
    void chartMonths()
    {
        QFETCH(QString, locale);
        QFETCH(QString, month);
        // The language found at the start is remembered and put back by the guard below, even when
        // a comparison ends the test early.
        const QString before = LocalString::instance().locale();
        LocalString::instance().setLocale(locale);
        const auto back = qScopeGuard([&] { LocalString::instance().setLocale(before); });
        // Days travel under the "month" key as well, so one input shape serves both the months and
        // the weekdays.
        const QVariantList points = SalesFormat::points(QVariantList{QVariantMap{{"month", month}, {"value", 5.0}}});
        QCOMPARE(points.size(), 1);
        QTEST(points.first().toMap().value("month").toString(), "shown");
    }

    // A payment mode's or order type's name is the tables' own, in every language: never the code
    // title-cased ("Upi"); a caller's capitals kept where the table words it the same.
    void codeNames_data()
    {
        // An empty callerForm sends the row through SalesFormat::typeName; otherwise the code and
        // the caller's spelling go to LocalString::codeText.
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("callerForm");
        QTest::addColumn<QString>("expected");
        QTest::newRow("tile UPI") << "en_US" << "UPI" << "" << "UPI";
        QTest::newRow("tile UPI, Hindi") << "hi_IN" << "UPI" << "" << "UPI";
        QTest::newRow("tile UPI, Bengali") << "bn_IN" << "UPI" << "" << "UPI";
        QTest::newRow("tile CASH") << "en_US" << "CASH" << "" << "Cash";
        QTest::newRow("tile CASH, Hindi") << "hi_IN" << "CASH" << "" << "नकद";
        QTest::newRow("tile CARD, Bengali") << "bn_IN" << "CARD" << "" << "কার্ড";
        QTest::newRow("tile DINE_IN") << "en_US" << "DINE_IN" << "" << "Dine In";
        // The English word differs from the caller's only in its capitals, so CASH stays. In the
        // Hindi row below the table has another word, and the caller's spelling gives way to it.
        QTest::newRow("chip in capitals") << "en_US" << "CASH" << "CASH" << "CASH";
        QTest::newRow("chip in capitals, Hindi") << "hi_IN" << "CASH" << "CASH" << "नकद";
        QTest::newRow("caller's casing of an acronym") << "en_US" << "upi" << "Upi" << "UPI";
    }
    void codeNames()
    {
        QFETCH(QString, locale);
        QFETCH(QString, code);
        QFETCH(QString, callerForm);
        QFETCH(QString, expected);
        LocalString &ls = LocalString::instance();
        const QString before = ls.locale();
        ls.setLocale(locale);
        const auto restore = qScopeGuard([&] { ls.setLocale(before); });
        QCOMPARE(callerForm.isEmpty() ? SalesFormat::typeName(code) : ls.codeText(code, callerForm), expected);
    }

    void displayRules()
    {
        // The edges of the bands: 10 is still Low and 11 is Medium, 30 is still Medium and 31 is
        // High. Zero has a band of its own.
        QCOMPARE(SalesFormat::band(0), QString("none"));
        QCOMPARE(SalesFormat::band(10), QString("Low"));
        QCOMPARE(SalesFormat::band(11), QString("Medium"));
        QCOMPARE(SalesFormat::band(30), QString("Medium"));
        QCOMPARE(SalesFormat::band(31), QString("High"));
        QCOMPARE(SalesFormat::tooltipHead("2024-03-05"), QString("2024"));
        // Indian grouping: the last three digits form one group and the digits before them go in
        // pairs, so 1234567 becomes 12,34,567. Amounts are rounded to whole rupees, and 999.5
        // rounds up far enough to gain a separator.
        QCOMPARE(SalesFormat::rupeesWhole(1234567.4), QString("₹12,34,567"));
        QCOMPARE(SalesFormat::rupeesWhole(999.5), QString("₹1,000"));
        QCOMPARE(SalesFormat::chartWidth(3, 1200), 590.0);
        QCOMPARE(SalesFormat::chartWidth(20, 1200), 900.0);
        QCOMPARE(SalesFormat::typeName("DINE_IN"), QString("Dine In"));
        // Each underscore becomes one space, so a double underscore leaves two spaces.
        QCOMPARE(SalesFormat::typeName("A__B"), QString("A  B"));
        // Hue 0 of three, pulled 20 % towards the primary blue.
        const QColor base = QColor::fromHslF(0, 0.65f, 0.4f).toRgb();
        // Only the red channel is checked. The base has red 0.4 + 0.65 * 0.4 = 0.66, and moving it
        // 20 % of the way to 0x0E / 255 (about 0.055) gives about 0.54. The tolerance absorbs the
        // rounding of colour channels.
        const QColor c = SalesFormat::tileColor(0, 3);
        QVERIFY(std::abs(c.redF() - (base.redF() + (0x0E / 255.0 - base.redF()) * 0.2)) < 0.01);
        // A tile must get the same colour on each call, and neighbouring tiles must differ.
        QCOMPARE(SalesFormat::tileColor(1, 3), SalesFormat::tileColor(1, 3));
        QVERIFY(SalesFormat::tileColor(1, 3) != SalesFormat::tileColor(2, 3));
        // Taken from the clock because the words TODAY and YESTERDAY depend on the day the test
        // runs.
        const QDateTime today = QDateTime::currentDateTime();
        QCOMPARE(SalesFormat::rangeDisplay(today, today), QString("TODAY"));
        QCOMPARE(SalesFormat::rangeDisplay(today.addDays(-1), today), QString("YESTERDAY - TODAY"));
    }
};

// Checks the Z-report twice from the same data, once as the screen's variant map and once as the
// document for the PDF. The two differ in labels and in how they show missing or textual figures,
// so a change to one needs a look at the other's expectations.
class ZReportTest : public QObject
{
    Q_OBJECT

    Json sample()
    {
        // The gaps and mixed types are deliberate: netSales and one taxableValue are text, the
        // second GST entry has no rate, the product has no name, paymentMode is empty and there is
        // no invoice range. The tests below rely on each of these, so filling one in breaks them.
        return parse(R"({
            "billingSuccess": {"orderCount": 3, "grossSales": 1250.5, "itemsDiscount": 12.5, "igst": 0.01,
                               "netSales": "12.5", "grandTotal": 3},
            "fieldExplanations": {"grossSales": "Before discounts", "netSales": ""},
            "gstRateSummary": [{"rate": 5, "taxableValue": 100, "cgst": 2.5, "sgst": 2.5, "taxValue": 5},
                               {"taxableValue": "50", "cgst": 1, "sgst": 1, "taxValue": 2}],
            "orderType": {"PICKUP": 10, "DINE_IN": 20.5},
            "paymentMode": {},
            "productWiseSale": [{"quantitySold": 2, "totalSales": 40}],
            "complimentaryOrders": {"count": 1, "amount": 12},
            "reportStartDate": "A", "reportEndDate": "B"})");
    }

private slots:
    void screenFigures()
    {
        const QVariantMap v = zreport::screenView(sample());
        QCOMPARE(v.value("empty").toBool(), false);
        QCOMPARE(screenValue(v, "Bill Count:"), QString("3"));
        // The sample holds no invoice range, and the screen says so instead of leaving the row
        // out.
        QCOMPARE(screenValue(v, "Invoice Range:"), QString("N/A"));
        QCOMPARE(screenValue(v, "Gross Sales:"), QString("1250.50"));
        // Discounts are shown with a minus sign although they are sent as positive amounts. A
        // missing one keeps the sign and reads "-0.00".
        QCOMPARE(screenValue(v, "Item Discounts:"), QString("-12.50"));
        QCOMPARE(screenValue(v, "Order Discounts:"), QString("-0.00"));
        QCOMPARE(screenValue(v, "IGST:"), QString("0.01"));
        QCOMPARE(screenValue(v, "Grand Total:"), QString("3.00"));
        // Explanations become tips on their rows. The empty one for netSales must give no tip
        // text.
        for (const QVariant &r : v.value("summary").toList())
            if (r.toMap().value("label") == "Gross Sales:" || r.toMap().value("label") == "Net Sales:")
                QCOMPARE(r.toMap().value("tip").toString(), r.toMap().value("label") == "Gross Sales:" ? QString("Before discounts") : QString());
        // The second GST entry has no rate and is listed as 0%.
        QCOMPARE(v.value("gstRows").toList().at(1).toStringList().first(), QString("0%"));
        // The columns are summed over both entries: 100 + 50 = 150 with the text "50" counted as a
        // number, 2.5 + 1 = 3.50 twice, nothing for IGST, and 5 + 2 = 7.00.
        QCOMPARE(v.value("gstTotal").toStringList(),
                 (QStringList{"TOTAL", "150.00", "3.50", "3.50", "0.00", "7.00"}));
        // Order kept as sent.
        QCOMPARE(v.value("orderTypes").toList().first().toMap().value("label"), QVariant("PICKUP:"));
        QCOMPARE(v.value("paymentModes").toList().size(), 0);
        // The subtitle counts the product rows, of which there is one, and not the quantity sold,
        // which is 2.
        QCOMPARE(v.value("productsSubtitle"), QVariant("1 items sold"));
        QCOMPARE(v.value("products").toList().first().toMap().value("name"), QVariant("N/A"));
        const QVariantList other = v.value("otherDetails").toList();
        // The first detail is not in the sample and shows a zero count and amount; the second
        // comes from complimentaryOrders. The form is the count, then the amount in brackets.
        QCOMPARE(other[0].toMap().value("value"), QVariant("0 (0.00)"));
        QCOMPARE(other[1].toMap().value("value"), QVariant("1 (12.00)"));
    }

    // The IGST row appears only for an amount above zero, on the screen and in the document alike.
    // The "absent" row sends an explicit null.
    void igstRow_data()
    {
        QTest::addColumn<QByteArray>("igst");
        QTest::addColumn<bool>("shown");
        QTest::newRow("absent") << QByteArray("null") << false;
        QTest::newRow("zero") << QByteArray("0") << false;
        QTest::newRow("negative") << QByteArray("-1") << false;
        QTest::newRow("positive") << QByteArray("0.01") << true;
    }
    void igstRow()
    {
        QFETCH(QByteArray, igst);
        QFETCH(bool, shown);
        // The empty GST list has to be there: zreport::document raises on a document without it,
        // as documentData shows with "{}".
        Json data = parse(R"({"gstRateSummary": []})");
        // The nested braces build an object with the single key igst; the other billing figures
        // stay missing.
        data["billingSuccess"] = {{"igst", Json::parse(igst.toStdString())}};
        QCOMPARE(screenValue(zreport::screenView(data), "IGST:") != "<absent>", shown);
        const auto doc = zreport::document(data, {});
        const auto rows = section(doc, "1.")->rows;
        QCOMPARE(rowValue(rows, "IGST") != "<absent>", shown);
        if (shown) { // between SGST and Other Charges
            // The index -1 stands for a label that was not found. The three positions must then
            // follow each other directly.
            int sgst = -1, igstAt = -1, other = -1;
            for (int i = 0; i < rows.size(); ++i) {
                if (rows[i].label == "SGST") sgst = i;
                if (rows[i].label == "IGST") igstAt = i;
                if (rows[i].label == "Other Charges") other = i;
            }
            QVERIFY(sgst + 1 == igstAt && igstAt + 1 == other);
        }
    }

    void documentData()
    {
        zreport::Store store{"Corner Store™ (Main)", "", "98765", "12 MG Road", "", "FSS1"};
        const zreport::Document d = zreport::document(sample(), store);
        // The trade mark sign is written out as (TM) in the document's store name.
        QCOMPARE(d.storeName, QString("Corner Store(TM) (Main)"));
        QVERIFY(d.gstLine.isEmpty());
        QCOMPARE(d.fssaiLine, QString("FSSAI: FSS1"));
        QCOMPARE(d.periodLine, QString("Period: A to B"));
        QStringList titles;
        for (const auto &s : d.sections)
            titles << s.title;
        // No payment modes: its number stays out of the sequence.
        QCOMPARE(titles, (QStringList{"1. Sales Summary", "2. GST Rate Summary", "3. Order Type Summary",
                                      "5. Other Details", "6. Product-wise Sales"}));
        const auto summary = section(d, "1.")->rows;
        // Text figures reach the document untouched, while numbers such as the grand total of 3
        // get two decimals.
        QCOMPARE(rowValue(summary, "Net Sales"), QString("12.5")); // text printed unchanged
        QCOMPARE(rowValue(summary, "Grand Total"), QString("3.00"));
        QCOMPARE(rowValue(summary, "Waived Off"), QString("0.00"));
        QCOMPARE(rowValue(summary, "Order Discounts"), QString("-0.00"));
        // The sample has neither a turnover nor a waived-off figure, yet only the turnover loses
        // its row; Waived Off prints 0.00.
        QCOMPARE(rowValue(summary, "Taxable Turnover"), QString("<absent>"));
        const auto &gst = *section(d, "2.")->table;
        // Two rates and the total row, which is part of the table's rows and is marked by
        // lastRowIsTotal.
        QCOMPARE(gst.rows.size(), 3);
        QVERIFY(gst.lastRowIsTotal);
        QCOMPARE(gst.rows.last(), (QStringList{"TOTAL", "150.00", "3.50", "3.50", "0.00", "7.00"}));
        QCOMPARE(gst.rows[1][1], QString("50")); // a text figure as sent
        // A product without a name leaves its cell empty here, whereas the screen shows "N/A".
        QCOMPARE(section(d, "6.")->table->rows.first(), (QStringList{"", "2", "40.00"}));
        QCOMPARE(rowValue(section(d, "5.")->rows, "Complimentary Orders"), QString("1 (12.00)"));
        // The trade mark sign is written out first and the brackets go afterwards, so "(TM)
        // (Main)" ends as "TM Main". Cleaning the raw name would have removed the sign altogether,
        // as the fileNames rows show.
        QCOMPARE(zreport::reportFileName(sample(), store), QString("Z-Report_Corner StoreTM Main-Period A - B.pdf"));
        QCOMPARE(zreport::popupLines(sample(), store).last(), QString("Invoices: N/A"));
        // An empty report is refused rather than turned into a document full of zeros.
        QVERIFY(raises([] { zreport::document(parse("{}"), {}); }));
    }

    void fileNames_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("output");
        QTest::newRow("forbidden characters") << "a\\b/c:d*e?f\"g<h>i|j™k→l" << "abcdefghijkl";
        // Runs of spaces are cut to two, not to one: three and four spaces both end as two.
        QTest::newRow("blank runs") << "a   b    c" << "a  b  c";
        // Round brackets are removed, long dashes become plain hyphens and the ends are trimmed.
        QTest::newRow("brackets and dashes") << " (x) – y — z " << "x - y - z";
    }
    void fileNames()
    {
        QFETCH(QString, input);
        QTEST(zreport::sanitizeFileName(input), "output");
    }

    void shareName()
    {
        const QDateTime at(QDate(2025, 3, 31), QTime(18, 5, 9, 123));
        // The time is written without colons, which sanitizeFileName also removes from names. The
        // 123 milliseconds are padded to six digits.
        QCOMPARE(zreport::shareFileName(at), QString("ZReport_2025-03-31T180509.123000.pdf"));
    }

    // The document flows over further A4 pages; the first page is rendered for a look.
    void pdfPages()
    {
        Json data = sample();
        // Together with the sample's own product this makes 121 rows, enough to push the table
        // over several pages.
        for (int i = 0; i < 120; ++i)
            data["productWiseSale"].push_back({{"name", "Item " + std::to_string(i)}, {"quantitySold", i}, {"totalSales", i * 2.5}});
        // A plain red logo can be found again by colour in the rendered page.
        QImage logo(120, 60, QImage::Format_RGB32);
        logo.fill(Qt::red);
        QByteArray png;
        {
            // The buffer lives in its own block, so it is closed before png is handed on.
            QBuffer b(&png);
            b.open(QIODevice::WriteOnly);
            logo.save(&b, "PNG");
        }
        const ZReportPdf pdf = generateZReportPdf(zreport::document(data, {"Demo Mart", "", "9", "Road"}), png);
        QVERIFY(pdf.bytes.startsWith("%PDF"));
        QVERIFY2(pdf.pages >= 3, qPrintable(QString::number(pdf.pages)));
        // A report with just an empty GST list is the smallest input accepted here, and it must
        // fit on one page.
        const ZReportPdf small = generateZReportPdf(zreport::document(parse(R"({"gstRateSummary": []})"), {}));
        QCOMPARE(small.pages, 1);

        // The checks below need an external renderer. Without it the test is reported as skipped,
        // but the checks on the bytes and the page count have already run.
        const QString tool = QStandardPaths::findExecutable("pdftoppm");
        if (tool.isEmpty())
            QSKIP("pdftoppm is not installed");
        QTemporaryDir dir;
        QFile f(dir.filePath("z.pdf"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(pdf.bytes);
        // Closing writes out buffered data, so the other process finds the complete file.
        f.close();
        QProcess p;
        // At 40 dots per inch an A4 page is about 331 by 468 pixels, small and quick but enough
        // for the checks on shape and colour. The last argument is the prefix of the image names.
        p.start(tool, {"-r", "40", "-png", f.fileName(), dir.filePath("page")});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(QDir(dir.path()).entryList({"page*.png"}).size(), pdf.pages);
        // entryList sorts by name and pdftoppm pads its page numbers to equal width, so the first
        // entry is page one.
        const QImage first(dir.filePath(QDir(dir.path()).entryList({"page*.png"}).first()));
        // Pixel sizes are whole numbers, so the ratio of about 1.414 can only be met
        // approximately.
        QVERIFY(std::abs(double(first.height()) / first.width() - 841.89 / 595.28) < 0.02); // A4 portrait
        // The logo (red) is drawn in the top-right corner of the first page.
        bool red = false;
        // Looks at the right half of the top eighth of the page and stops at the first match. The
        // colour limits leave room for scaling and blending.
        for (int y = 0; y < first.height() / 8 && !red; ++y)
            for (int x = first.width() / 2; x < first.width() && !red; ++x) {
                const QColor c = first.pixelColor(x, y);
                red = c.red() > 200 && c.green() < 60 && c.blue() < 60;
            }
        QVERIFY(red);
        // The page is kept for viewing by eye, in a folder the environment variable can change.
        // Nothing is asserted about the saved image.
        const QString renders = qEnvironmentVariable("KIRAVO_RENDER_DIR", "renders");
        QDir().mkpath(renders);
        first.save(renders + "/zreport-page1.png");
    }
};

// Covers the daily schedule without a backend. Each test run builds its own controller, so no
// error text or recipient carries over from one data row to the next.
class DailyScheduleRulesTest : public QObject
{
    Q_OBJECT
private slots:
    void recordReading()
    {
        // Wrong types are softened, not refused: the number 12 becomes the text "12", the text
        // "true" does not switch the schedule on, an empty time becomes 09:00, and a channel given
        // as plain text instead of a list leaves no channels.
        const DailyReportSettings s = DailyReportSettings::fromJson(
            parse(R"({"storeId":12,"enabled":"true","time":"","reportTypes":["Sales",3],"channels":"email"})"));
        QCOMPARE(s.storeId, std::optional<QString>("12"));
        QVERIFY(!s.enabled);
        QCOMPARE(s.time, QString("09:00"));
        QCOMPARE(s.reportTypes, (QStringList{"Sales", "3"}));
        QVERIFY(s.channels.isEmpty());
        // All eight keys are written in this order, including the recipients and the Excel flag
        // that the input did not have.
        const Json out = s.toJson();
        QStringList keys;
        for (auto it = out.begin(); it != out.end(); ++it)
            keys << QString::fromStdString(it.key());
        QCOMPARE(keys, (QStringList{"storeId", "enabled", "time", "reportTypes", "channels", "emails",
                                    "mobileNumbers", "reportAutoDailyIncludeExcel"}));
    }

    void recipients_data()
    {
        QTest::addColumn<bool>("email");
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("error");
        QTest::newRow("padded ten digits") << false << "  9876543210 " << true << "";
        // The plus sign is refused and not stripped, so a country code must be given as digits
        // only.
        QTest::newRow("plus and country code") << false << "+919876543210" << false << "mobile_digits_only_10_15";
        QTest::newRow("space inside") << false << "98765 43210" << false << "mobile_digits_only_10_15";
        QTest::newRow("nine digits") << false << "987654321" << false << "mobile_digits_only_10_15";
        QTest::newRow("no dot after at") << true << "a@host" << false << "enter_valid_email";
        QTest::newRow("dots both sides") << true << "first.last@mail.co.in" << true << "";
        // Blank input is turned down silently: nothing is added and no error is shown.
        QTest::newRow("empty") << true << "   " << false << "";
    }
    void recipients()
    {
        QFETCH(bool, email);
        QFETCH(QString, input);
        DailyReportSettingsController c;
        const bool ok = email ? c.addEmail(input) : c.addMobileNumber(input);
        QTEST(ok, "accepted");
        QTEST(email ? c.emailError() : c.mobileError(), "error");
        // The trimmed text is what gets stored, not the text as typed.
        if (ok)
            QCOMPARE((email ? c.emails() : c.mobileNumbers()), QStringList{input.trimmed()});
    }

    void fifthRecipientRefused()
    {
        DailyReportSettingsController c;
        for (const char *n : {"9000000001", "9000000002", "9000000003", "9000000004"})
            QVERIFY(c.addMobileNumber(n));
        QVERIFY(c.addMobileNumber("9000000004") == false); // the limit comes first
        QCOMPARE(c.mobileError(), QString("max_4_mobiles_allowed"));
        // A malformed number gets the limit message too, so a full list is noticed before the
        // format is looked at.
        QVERIFY(!c.addMobileNumber("bad"));
        QCOMPARE(c.mobileError(), QString("max_4_mobiles_allowed"));
        // Removing one frees its place, and the same number can be added again.
        c.removeMobileNumber("9000000001");
        QVERIFY(c.addMobileNumber("9000000001"));
        QVERIFY(c.addEmail("a@b.in"));
        QVERIFY(c.addEmail("a@b.in")); // already there: field cleared, nothing added
        QCOMPARE(c.emails().size(), 1);
    }

    void validation_data()
    {
        // Each failing row breaks one rule and meets those checked before it. "toast" stands for a
        // bad time, which sets none of the four error fields. No row sets mobile numbers.
        QTest::addColumn<QString>("time");
        QTest::addColumn<QStringList>("types");
        QTest::addColumn<QStringList>("channels");
        QTest::addColumn<QStringList>("emails");
        QTest::addColumn<QString>("failure"); // which error field, empty when valid
        const QStringList sales{"Sales"};
        QTest::newRow("one-digit hour") << "9:00" << sales << QStringList{"email"} << QStringList{"a@b.in"} << "toast";
        QTest::newRow("no report type") << "09:00" << QStringList() << QStringList{"email"} << QStringList{"a@b.in"} << "type";
        QTest::newRow("no channel") << "09:00" << sales << QStringList() << QStringList{"a@b.in"} << "channel";
        QTest::newRow("email without address") << "09:00" << sales << QStringList{"email"} << QStringList() << "email";
        // 23:59 passes as a time, so the missing number is what fails. The row with 00:00 covers
        // the other end of the day.
        QTest::newRow("whatsapp without number") << "23:59" << sales << QStringList{"whatsapp"} << QStringList() << "mobile";
        // Stored addresses are checked even when the email channel is not chosen.
        QTest::newRow("stale bad address") << "09:00" << sales << QStringList{"other"} << QStringList{"bad"} << "email";
        // A channel the rules do not know still meets the need for at least one, and asks for no
        // recipients.
        QTest::newRow("unknown channel counts") << "00:00" << sales << QStringList{"sms"} << QStringList() << "";
        // A final newline is no part of a time or an address (an end anchor that allows one let both through).
        QTest::newRow("time with a final newline") << "09:00\n" << sales << QStringList{"email"} << QStringList{"a@b.in"} << "toast";
        QTest::newRow("address with a final newline") << "09:00" << sales << QStringList{"email"} << QStringList{"a@b.in\n"} << "email";
    }
    void validation()
    {
        QFETCH(QString, time);
        QFETCH(QStringList, types);
        QFETCH(QStringList, channels);
        QFETCH(QStringList, emails);
        QFETCH(QString, failure);
        DailyReportSettingsController c;
        c.setTime(time);
        c.setSelectedReportTypes(types);
        c.setSelectedChannels(channels);
        // Sets the list as a whole without the check addEmail makes, which is how the malformed
        // addresses reach the validation.
        c.setEmails(emails);
        QCOMPARE(c.validateBeforeSave(), failure.isEmpty());
        // The four comparisons together demand that only the expected field carries an error. For
        // "toast" all four must be empty and the false result is the only sign.
        QCOMPARE(!c.reportTypeError().isEmpty(), failure == "type");
        QCOMPARE(!c.channelError().isEmpty(), failure == "channel");
        QCOMPARE(!c.emailError().isEmpty(), failure == "email");
        QCOMPARE(!c.mobileError().isEmpty(), failure == "mobile");
    }

    void normalisation()
    {
        DailyReportSettingsController c;
        // Traced: " Sales Report " is trimmed and matched by name to SALES, "GST" becomes
        // GST_REPORT, the empty entry goes, "unknown" stays as it is, and the final "SALES" is
        // dropped as a repeat of the first.
        c.setSelectedReportTypes({" Sales Report ", "GST", "", "unknown", "SALES"});
        // The types must be applied before normalising, since they supply the names and values to
        // match against. The last one has neither a name nor a usable value and must not disturb
        // the result.
        c.applyReportTypes({ReportTypes{QString("Sales Report"), QString("SALES"), {}},
                            ReportTypes{QString("GST"), QString("GST_REPORT"), {}}, ReportTypes{{}, QString(" "), {}}});
        c.normalizeSelectedReportTypesToValues();
        QCOMPARE(c.selectedReportTypes(), (QStringList{"SALES", "GST_REPORT", "unknown"}));
        // The key prefers the value and falls back to the name, the label the other way round.
        // Both are trimmed, and a blank text counts as missing.
        QCOMPARE(DailyReportSettingsController::tileKey({{"name", " Stock "}, {"value", ""}}), QString("Stock"));
        QCOMPARE(DailyReportSettingsController::tileLabel({{"name", ""}, {"value", " V "}}), QString("V"));
        // The picker is more forgiving than the validation: single digits are accepted and the
        // seconds ignored. A time it cannot read starts it at 9:00.
        c.setTime("7:5:00");
        QCOMPARE(c.pickerStart(), (QVariantMap{{"hour", 7}, {"minute", 5}}));
        c.setTime("x");
        QCOMPARE(c.pickerStart(), (QVariantMap{{"hour", 9}, {"minute", 0}}));
        QCOMPARE(DailyReportSettingsController::timeText(7, 5), QString("07:05"));
    }
};

// A test class runs only if it is named in this list. The .moc include below it is needed because
// classes with Q_OBJECT are defined in this source file and not in a header.
KIRAVO_TEST_MAIN(QGuiApplication, SalesRecordsTest, ZReportTest, DailyScheduleRulesTest)
#include "tst_records.moc"
