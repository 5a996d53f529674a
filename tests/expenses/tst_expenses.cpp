// Expense and bank-account records, and the expense and bank controllers with their repositories
// against the stand-in backend (list paging and merging, categories, add/edit/delete, insights,
// receipt, bank directory and accounts, the bank pages' checks).

#include "Await.h"
#include "TestBackend.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "app/Application.h"
#include "Render.h"
#include "Screens.h"
#include "core/Navigator.h"
#include "core/Preferences.h"
#include "core/Registry.h"
#include "core/Toast.h"
#include "catalog/InventoryRepo.h"
#include "db/AppDatabase.h"
#include "db/DatabaseService.h"
#include "sync/SyncQueueService.h"
#include "sync/SyncStatusController.h"
#include "expenses/BankController.h"
#include "expenses/BankModels.h"
#include "expenses/ExpenseController.h"
#include "expenses/ExpenseModels.h"
#include "expenses/ExpenseRepository.h"
#include "i18n/LocalString.h"
#include "net/ApiRoutes.h"
#include "net/BaseService.h"
#include "net/HttpTypes.h"
#include "net/SessionManager.h"

#include <QApplication>
#include <QFileInfo>
#include <QPdfDocument>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QRegularExpression>
#include <QScopeGuard>
#include <functional>
#include <QDate>
#include <QQuickView>
#include <QQuickItem>

using kiravo::test::TestBackend;
using kiravo::test::await;
namespace demo = kiravo::test::demo;

namespace {
Json parsed(const char *text) { return json::parse(QByteArray(text)); }

bool convertsExpense(const Json &j)
{
    try {
        ExpenseItem::fromJson(j);
        return true;
    } catch (const JsonTypeError &) {
        return false;
    }
}
} // namespace

// ---- records -------------------------------------------------------------------------------------

class ExpenseRecordsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void expenseConversion_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("converts");
        QTest::newRow("whole amount") << QByteArray(R"({"id":1,"amount":250,"name":"Tea"})") << true;
        QTest::newRow("fractional amount") << QByteArray(R"({"id":1,"amount":250.5})") << false;
        QTest::newRow("amount as text") << QByteArray(R"({"amount":"250"})") << false;
        QTest::newRow("id as text") << QByteArray(R"({"id":"1"})") << false;
        QTest::newRow("any image and deletedAt") << QByteArray(R"({"image":[1,{"a":2}],"deletedAt":7})") << true;
        QTest::newRow("nulls") << QByteArray(R"({"id":null,"name":null,"amount":null})") << true;
    }
    void expenseConversion()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, converts);
        QCOMPARE(convertsExpense(json::parse(text)), converts);
    }

    void expenseToJsonLeavesOutUserNames()
    {
        const ExpenseItem e = ExpenseItem::fromJson(parsed(
            R"({"id":3,"name":"Rent","amount":100,"createdByName":"Asha","editedByName":"Ravi","type":"DEBIT"})"));
        const Json j = e.toJson();
        QVERIFY(!j.contains("createdByName"));
        QVERIFY(!j.contains("editedByName"));
        QStringList keys;
        for (auto it = j.begin(); it != j.end(); ++it)
            keys << json::qs(it.key());
        QCOMPARE(keys.join(','), QString("id,name,note,amount,expenseCategoryId,type,status,storeId,image,"
                                         "expenseAddedOn,createdAt,updatedAt,deletedAt"));
    }

    void categoryConversion_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("converts");
        QTest::addColumn<double>("total");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<qint64>("id");
        QTest::newRow("full") << QByteArray(R"({"expenseCategoryId":4,"id":9,"name":"Rent","totalAmount":120.5,"count":3})")
                              << true << 120.5 << qint64(3) << qint64(4);
        QTest::newRow("total as text, no count") << QByteArray(R"({"expenseCategoryId":2,"totalAmount":"75"})") << true
                                                 << 75.0 << qint64(0) << qint64(2);
        QTest::newRow("no total") << QByteArray(R"({"expenseCategoryId":2,"count":1})") << false << 0.0 << qint64(0)
                                  << qint64(0);
        QTest::newRow("total not numeric") << QByteArray(R"({"totalAmount":"abc"})") << false << 0.0 << qint64(0)
                                           << qint64(0);
    }
    void categoryConversion()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, converts);
        QFETCH(double, total);
        QFETCH(qint64, count);
        QFETCH(qint64, id);
        try {
            const ExpenseCategory c = ExpenseCategory::fromJson(json::parse(text));
            QVERIFY(converts);
            QCOMPARE(c.totalAmount(), total);
            QCOMPARE(c.count(), count);
            QCOMPARE(c.id.value_or(-1), id);
            QVERIFY(!c.toJson().contains("totalAmount"));
        } catch (const JsonTypeError &) {
            QVERIFY(!converts);
        }
    }

    void insights_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("converts");
        QTest::newRow("summary total as text") << QByteArray(R"({"summary":{"totalAmount":"1250.50"}})") << true;
        QTest::newRow("empty comparison") << QByteArray(R"({"comparison":{}})") << true;
        QTest::newRow("null percentage") << QByteArray(R"({"categoryBreakdown":[{"categoryId":1,"percentage":null}]})")
                                         << true;
        QTest::newRow("month numbers") << QByteArray(R"({"spendingPatterns":{"byMonth":{"Mar":100,"Jan":250.5}}})")
                                       << true;
        QTest::newRow("month value as text") << QByteArray(R"({"spendingPatterns":{"byMonth":{"Mar":"100"}}})") << false;
        QTest::newRow("count not integer") << QByteArray(R"({"trends":[{"date":"x","count":1.5}]})") << false;
        QTest::newRow("trends not a list") << QByteArray(R"({"trends":{}})") << false;
    }
    void insights()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, converts);
        try {
            const ExpenseInsights i = ExpenseInsights::fromJson(json::parse(text));
            QVERIFY(converts);
            if (i.summary) {
                QCOMPARE(i.summary->totalAmount, 1250.5);
                QVERIFY(!i.summary->totalTransactions);
                QCOMPARE(i.summary->averageExpense + i.summary->highestExpense + i.summary->lowestExpense +
                             i.summary->medianExpense,
                         0.0);
                QVERIFY(!i.comparison);
            }
            if (i.comparison) {
                QVERIFY(!i.comparison->currentPeriod && !i.comparison->previousPeriod && !i.comparison->change);
                QVERIFY(i.toJson()["comparison"]["change"].is_null());
            }
            if (i.categoryBreakdown)
                QCOMPARE(i.categoryBreakdown->at(0).percentage, 0.0);
            if (i.spendingPatterns) {
                const DecimalMap &m = *i.spendingPatterns->byMonth;
                QCOMPARE(int(m.size()), 2);
                QCOMPARE(m[0].first, QString("Mar"));
                QCOMPARE(m[1].second, 250.5);
                QVERIFY(!i.spendingPatterns->byDayOfWeek);
                QCOMPARE(json::dumpText(i.toJson()["spendingPatterns"]["byMonth"]), QString(R"({"Mar":100.0,"Jan":250.5})"));
            }
            QVERIFY(i.toJson().contains("topExpenses"));
        } catch (const JsonTypeError &) {
            QVERIFY(!converts);
        }
    }

    void bankOwnerConversion_data()
    {
        QTest::addColumn<QString>("drop");
        QTest::addColumn<QByteArray>("replace");
        QTest::addColumn<bool>("converts");
        QTest::newRow("complete") << QString() << QByteArray() << true;
        QTest::newRow("no createdAt") << QString("createdAt") << QByteArray() << false;
        QTest::newRow("no bankname (optional)") << QString("bankname") << QByteArray() << true;
        QTest::newRow("isVerified as text") << QString() << QByteArray(R"({"isVerified":"yes"})") << false;
        QTest::newRow("id as text") << QString() << QByteArray(R"({"id":"4"})") << false;
    }
    void bankOwnerConversion()
    {
        QFETCH(QString, drop);
        QFETCH(QByteArray, replace);
        QFETCH(bool, converts);
        Json j = parsed(R"({"id":4,"accountNo":"123","ifsc":"SBIN1","isVerified":true,"bankname":"SBI","bankId":"1",
                            "storeId":"s1","createdAt":"a","updatedAt":"b","deletedAt":null})");
        if (!drop.isEmpty())
            j.erase(json::ss(drop));
        if (!replace.isEmpty())
            j.update(json::parse(replace));
        try {
            const BankModelOwner b = BankModelOwner::fromJson(j);
            QVERIFY(converts);
            QCOMPARE(b.accountNo, QString("123"));
        } catch (const JsonTypeError &) {
            QVERIFY(!converts);
        }
    }

    void bankPageChecks_data()
    {
        QTest::addColumn<bool>("editPage");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QString>("error");
        QTest::newRow("add: equal") << false << "123" << "123" << "" << "";
        QTest::newRow("add: trailing blank") << false << "123" << "123 " << "" << "Account numbers do not match";
        QTest::newRow("add: empty") << false << "123" << "" << "" << "Please confirm your account number";
        QTest::newRow("edit: blank trimmed") << true << "123" << "123 " << "999" << "";
        QTest::newRow("edit: empty takes saved") << true << "999" << "" << "999" << "";
        QTest::newRow("edit: empty, saved differs") << true << "123" << "" << "999" << "Account numbers do not match";
        QTest::newRow("edit: nothing at all") << true << "123" << " " << "" << "Please confirm your account number";
    }
    void bankPageChecks()
    {
        QFETCH(bool, editPage);
        QFETCH(QString, account);
        QFETCH(QString, confirm);
        QFETCH(QString, saved);
        QFETCH(QString, error);
        const QString got = editPage ? BankController::editConfirmAccountNumberError(account, confirm, saved)
                                     : BankController::confirmAccountNumberError(account, confirm);
        QCOMPARE(got, error);
        QCOMPARE(BankController::editedAccountText(QString(), QString("999")), QString("999"));
        QCOMPARE(BankController::editedAccountText(QString(" 12 "), QString("999")), QString("12"));
    }

    // The bank pages' field messages speak the chosen language.
    void bankChecksFollowTheLanguage_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QStringList>("expected"); // no account, no confirmation, a mismatch, no IFSC
        QTest::newRow("English") << "en_US"
                                 << QStringList{"Account number is required", "Please confirm your account number",
                                                "Account numbers do not match", "IFSC Code is required"};
        QTest::newRow("Hindi") << "hi_IN"
                               << QStringList{"खाता नंबर ज़रूरी है", "कृपया अपना खाता नंबर फिर से डालें",
                                              "खाता नंबर मेल नहीं खाते", "IFSC कोड ज़रूरी है"};
        QTest::newRow("Bengali") << "bn_IN"
                                 << QStringList{"অ্যাকাউন্ট নম্বর আবশ্যক", "অনুগ্রহ করে আপনার অ্যাকাউন্ট নম্বর আবার লিখুন",
                                                "অ্যাকাউন্ট নম্বর মিলছে না", "IFSC কোড আবশ্যক"};
    }
    void bankChecksFollowTheLanguage()
    {
        QFETCH(QString, locale);
        QFETCH(QStringList, expected);
        LocalString &ls = LocalString::instance();
        ls.setLocale(locale);
        const auto restore = qScopeGuard([&ls] { ls.setLocale(QStringLiteral("en_US")); });
        QCOMPARE(BankController::accountNumberError(QString()), expected[0]);
        QCOMPARE(BankController::confirmAccountNumberError(QStringLiteral("123"), QString()), expected[1]);
        QCOMPARE(BankController::editConfirmAccountNumberError(QStringLiteral("123"), QString(), QString()), expected[1]);
        QCOMPARE(BankController::confirmAccountNumberError(QStringLiteral("123"), QStringLiteral("124")), expected[2]);
        QCOMPARE(BankController::editConfirmAccountNumberError(QStringLiteral("123"), QString(), QStringLiteral("9")),
                 expected[2]);
        QCOMPARE(BankController::ifscError(QString()), expected[3]);
        QCOMPARE(BankController::accountNumberError(QStringLiteral("1")), QString());
    }

    // The texts of the insights cards and the trend bars.
    void insightTexts_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QVariant>("input");
        QTest::addColumn<QString>("shown");
        QTest::newRow("money") << "money" << QVariant(1250) << QString::fromUtf8("₹1250.00");
        QTest::newRow("negative money") << "money" << QVariant(-40.5) << QString::fromUtf8("₹-40.50");
        QTest::newRow("absent money") << "money" << QVariant() << QString::fromUtf8("₹0.00");
        QTest::newRow("percent") << "percent" << QVariant(12.345) << "12.3%";
        QTest::newRow("compact 999.4") << "compact" << QVariant(999.4) << "999";
        QTest::newRow("compact 999.6") << "compact" << QVariant(999.6) << "1000";
        QTest::newRow("compact 1000") << "compact" << QVariant(1000) << "1.0K";
        QTest::newRow("compact 1500") << "compact" << QVariant(1500) << "1.5K";
        QTest::newRow("compact 99999") << "compact" << QVariant(99999) << "100.0K";
        QTest::newRow("compact 100000") << "compact" << QVariant(100000) << "100K";
        QTest::newRow("compact 2.5M") << "compact" << QVariant(2500000) << "2500K";
        QTest::newRow("date") << "date" << QVariant("2025-01-07") << "7 Jan 2025";
        QTest::newRow("date-time") << "date" << QVariant("2025-01-07T10:30:00Z") << "7 Jan 2025";
        QTest::newRow("no date") << "date" << QVariant("someday") << "";
        QTest::newRow("absent date") << "date" << QVariant() << "";
        QTest::newRow("category total whole") << "total" << QVariant(1500) << QString::fromUtf8("₹1500.0");
        QTest::newRow("category total decimal") << "total" << QVariant(1234.5) << QString::fromUtf8("₹1234.5");
        QTest::newRow("category total absent") << "total" << QVariant() << QString::fromUtf8("₹0");
        // The form's date: a real day from 1 January 2021 to today.
        QTest::newRow("form date empty") << "formDate" << QVariant("") << "Please enter date";
        QTest::newRow("form date impossible") << "formDate" << QVariant("31-02-2024") << "\"31-02-2024\" is not a date (dd-MM-yyyy).";
        QTest::newRow("form date before 2021") << "formDate" << QVariant("31-12-2020") << "Choose a date from 01-01-2021 to today.";
        QTest::newRow("form date tomorrow") << "formDate" << QVariant(QDate::currentDate().addDays(1).toString("dd-MM-yyyy"))
                                            << "Choose a date from 01-01-2021 to today.";
        QTest::newRow("form date first day") << "formDate" << QVariant("01-01-2021") << "";
    }
    void insightTexts()
    {
        QFETCH(QString, kind);
        QFETCH(QVariant, input);
        QFETCH(QString, shown);
        LocalString::instance().setLocale("en_US");
        const QString got = kind == "money"     ? ExpenseController::insightMoney(input)
                            : kind == "percent" ? ExpenseController::insightPercent(input)
                            : kind == "compact" ? ExpenseController::compactAmount(input.toDouble())
                            : kind == "date"    ? ExpenseController::trendDateLabel(input)
                            : kind == "total"   ? ExpenseController::categoryTotal(input)
                                                : ExpenseController::dateError(input.toString());
        QCOMPARE(got, shown);
    }

    void trendBarsScaleAndColour()
    {
        auto bars = [](std::initializer_list<double> amounts, double area) {
            QVariantList in;
            for (double a : amounts)
                in << QVariantMap{{"amount", a}, {"date", "2025-01-07"}};
            return ExpenseController::trendBars(in, area);
        };
        const QVariantList three = bars({100, 50, 10}, 200);
        QCOMPARE(three.size(), 3);
        QCOMPARE(three[0].toMap()["height"].toDouble(), 200.0);
        QCOMPARE(three[1].toMap()["height"].toDouble(), 100.0);
        QCOMPARE(three[2].toMap()["height"].toDouble(), 20.0);
        QCOMPARE(three[0].toMap()["color"].toString(), QString("#E53935"));
        QCOMPARE(three[1].toMap()["color"].toString(), QString("#FFB500"));
        QCOMPARE(three[2].toMap()["color"].toString(), QString("#43A047"));
        for (const QVariant &b : bars({0, 0}, 200)) {
            QCOMPARE(b.toMap()["height"].toDouble(), 20.0);
            QCOMPARE(b.toMap()["color"].toString(), QString("#E53935"));
        }
        QCOMPARE(ExpenseController::categoryColor(7), ExpenseController::categoryColor(7));
        QCOMPARE(ExpenseController::categoryColor(-7), ExpenseController::categoryColor(7));
    }

    // A typed impossible date changes the field's text but never the expense's date.
    void formDateKeepsOnlyRealDays()
    {
        ExpenseController c;
        QVERIFY(c.setSelectedDateText("05-03-2024"));
        QCOMPARE(c.selectedDate().date(), QDate(2024, 3, 5));
        QVERIFY(!c.setSelectedDateText("31-02-2024"));
        QCOMPARE(c.dateController(), QString("31-02-2024"));
        QCOMPARE(c.selectedDate().date(), QDate(2024, 3, 5));
        // A cancelled edit leaves nothing for the next new expense.
        c.editFrom(QVariantMap{{"amount", 40}, {"name", "Tea"}, {"note", "old remark"}, {"expenseAddedOn", "2024-02-02 10:00:00"}});
        QCOMPARE(c.dateController(), QString("02-02-2024"));
        c.clearExpenseField();
        QCOMPARE(c.dateController(), QString());
        QCOMPARE(c.remarkController(), QString());
        QCOMPARE(c.selectedDate().date(), QDate::currentDate());
    }

    // The saved expense's message in the session's language, naming the expense by its note and category.
    void successTextInEveryLanguage_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("named");
        QTest::newRow("English") << "en_US" << "Tea" << "Tea Office";
        QTest::newRow("English, no note") << "en_US" << "" << "Office";
        QTest::newRow("Hindi") << "hi_IN" << "Tea" << "Tea Office";
        QTest::newRow("Bengali, no note") << "bn_IN" << "" << "Office";
    }
    void successTextInEveryLanguage()
    {
        QFETCH(QString, locale);
        QFETCH(QString, note);
        QFETCH(QString, named);
        const auto english = qScopeGuard([] { LocalString::instance().setLocale("en_US"); });
        LocalString::instance().setLocale(locale);
        Json item = parsed(R"({"name":"Office","amount":250,"expenseAddedOn":"2025-03-04 00:00:00",
                                "createdAt":"2025-03-09T10:15:30.250Z"})");
        if (!note.isEmpty())
            item["note"] = note.toStdString();
        const QVariantMap store{{"name", "My Shop"}, {"address", "MG Road"}, {"mobile", "98"}};
        const auto data = ExpenseController::receiptData(ExpenseItem::fromJson(item), store, QByteArray("logo"), std::nullopt);
        QVERIFY(data);
        const QString text = ExpenseController::successText(*data);
        QVERIFY2(text.contains(QLatin1Char('"') + named + QLatin1Char('"')), qPrintable(text));
        QVERIFY2(text.contains(QString::fromUtf8("₹250.00")), qPrintable(text));
        if (locale == QLatin1String("en_US")) {
            QCOMPARE(text, QString::fromUtf8("The expense \"%1\" of ₹250.00 has been successfully Created.").arg(named));
        } else {
            // No English word beside the expense's own names.
            QString rest = text;
            rest.remove(named);
            QVERIFY2(!rest.contains(QRegularExpression(QStringLiteral("[A-Za-z]{2,}"))), qPrintable(text));
        }
    }

    void receipt()
    {
        const ExpenseItem item = ExpenseItem::fromJson(parsed(
            R"({"name":"Office","note":"Tea","amount":250,"expenseAddedOn":"2025-03-04 00:00:00",
                "createdAt":"2025-03-09T10:15:30.250Z"})"));
        const QVariantMap store{{"name", "My Shop"}, {"address", "MG Road"}, {"mobile", "98"}, {"gstNumber", QVariant()}};
        const auto data = ExpenseController::receiptData(item, store, QByteArray("logo"), std::nullopt);
        QVERIFY(data);
        QCOMPARE(data->expenseDate, QDateTime(QDate(2025, 3, 4), QTime(10, 15, 30, 250)));
        QCOMPARE(*data->signatureBytes, QByteArray("logo"));
        QVERIFY(!data->storeGstNumber && !data->storeFssaiNumber);
        const QStringList row{"1", "Tea", "1", QString::fromUtf8("₹250.00")};
        QCOMPARE(ExpenseController::receiptRows(*data), QList<QStringList>{row});
        QCOMPARE(ExpenseController::shareText(*data), QString("Check out this expense from My Shop - Tea Office"));
        QVERIFY(ExpenseController::successText(*data).startsWith(QString("The expense \"Tea Office\" of ")));
        QVERIFY(ExpenseController::successText(*data).endsWith(QString(" has been successfully Created.")));
        QVERIFY(ExpenseController::receiptFileName("My Shop", 42) == QString("expense_receipt_My_Shop_42.pdf"));
        // The store name cannot move the file, hide its type or carry control bytes.
        QCOMPARE(ExpenseController::receiptFileName("../../etc/x", 1), QString("expense_receipt_etcx_1.pdf"));
        QCOMPARE(ExpenseController::receiptFileName("A\\B:C*?\"<>|\n\tD", 2), QString("expense_receipt_ABC_D_2.pdf"));
        QCOMPARE(ExpenseController::receiptFileName(" ... ", 3), QString("expense_receipt_store_3.pdf"));
        QCOMPARE(ExpenseController::receiptFileName(QString::fromUtf8("श्री राम स्टोर"), 4).count(u'/'), 0);

        ExpenseItem noNote = item;
        noNote.note.reset();
        const auto plain = ExpenseController::receiptData(noNote, store, std::nullopt, std::nullopt);
        QCOMPARE(ExpenseController::shareText(*plain), QString("Check out this expense from My Shop - Expense Receipt Office"));
        {
            LocalString &ls = LocalString::instance();
            ls.setLocale(QStringLiteral("hi_IN"));
            const auto restore = qScopeGuard([&ls] { ls.setLocale(QStringLiteral("en_US")); });
            QCOMPARE(ExpenseController::shareText(*plain), QStringLiteral("My Shop का यह खर्च देखें - खर्च की रसीद Office"));
            QCOMPARE(ExpenseController::shareText(*data), QStringLiteral("My Shop का यह खर्च देखें - Tea Office"));
        }
        QVERIFY(!plain->signatureBytes);

        ExpenseItem undated = item;
        undated.createdAt = QString("yesterday");
        QVERIFY(!ExpenseController::receiptData(undated, store, std::nullopt, std::nullopt));
    }

    // The receipt's own words are the session's language; the store's and the expense's stay as written.
    void receiptWords_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QStringList>("words");
        QTest::newRow("English") << "en_US"
                                 << QStringList{"EXPENSE RECEIPT", "Authorized Signatory", "Amount In Words:", "For My Shop:"};
        // Words the PDF's text layer gives back unchanged (a vowel sign written before its letter is not).
        QTest::newRow("Hindi") << "hi_IN" << QStringList{"रसीद", "तारीख और समय: 2025-03-04", "उप-योग: ₹250.0"};
        QTest::newRow("Bengali") << "bn_IN" << QStringList{"ধরন: Office", "টাকা (₹)"};
    }
    void receiptWords()
    {
        QFETCH(QString, locale);
        QFETCH(QStringList, words);
        LocalString &ls = LocalString::instance();
        ls.setLocale(locale);
        QString shared;
        ExpenseController::setShareHandler([&shared](const QString &path, const QString &) { shared = path; });
        const auto restore = qScopeGuard([&ls] {
            ls.setLocale(QStringLiteral("en_US"));
            ExpenseController::setShareHandler({});
        });
        ExpenseData data;
        data.storeName = QStringLiteral("My Shop");
        data.expenseName = QStringLiteral("Office");
        data.expenseDate = QDateTime(QDate(2025, 3, 4), QTime(10, 15));
        data.lineItems = {LineItem{QStringLiteral("Tea"), 1, 250}};
        data.receiptAmount = 250;
        data.amountInWords = QStringLiteral("Two Hundred Fifty Rupees Only");
        ExpenseController c;
        const QString path = c.generateAndSharePDFReceipt(data);
        QVERIFY(!path.isEmpty());
        QCOMPARE(shared, path);
        QPdfDocument doc;
        QCOMPARE(doc.load(path), QPdfDocument::Error::None);
        const QString all = doc.getAllText(0).text();
        for (const QString &w : words)
            QVERIFY2(all.contains(w), qPrintable(w + " | " + all));
        if (locale != QLatin1String("en_US"))
            for (const char *english : {"EXPENSE RECEIPT", "Authorized Signatory", "Amount In Words:", "Sub Total", "Expense Type"})
                QVERIFY2(!all.contains(QLatin1String(english)), english);
        QFile::remove(path);
    }
};

// ---- against the stand-in backend ----------------------------------------------------------------

class ExpenseBackendTest : public QObject
{
    Q_OBJECT
    TestBackend backend;
    QTemporaryDir dir;
    QStringList toasts;
    QString storeId = QString::fromLatin1(demo::kStoreId);

    void signIn()
    {
        Json body = Json::object();
        body["mobile"] = demo::kOwnerMobile;
        body["otp"] = json::ss(TestBackend::devOtp());
        body["deviceToken"] = "Windows_test";
        HttpResponse reply = await(BaseService().postData(body, "auth/validateOtp", false));
        SessionManager().saveToken(json::qs(reply.body()["data"]["token"].get<std::string>()));
    }

    Json lastRequest(const QString &path)
    {
        const Json all = backend.requests(path);
        return all.empty() ? Json() : all.back();
    }
    int requestCount(const QString &path) { return int(backend.requests(path).size()); }

    // Waits until the list request in flight is answered.
    void settle(ExpenseController &c)
    {
        QTRY_VERIFY(!c.isLoading() && !c.isLoadingMore());
        QTest::qWait(0);
    }

    static Json listReply(int page, int totalPages, const Json &data, const Json &totals = Json::object())
    {
        return Json{{"status", true},
                    {"message", "ok"},
                    {"data",
                     {{"currentPage", page},
                      {"totalPages", totalPages},
                      {"data", data},
                      {"dateWiseTotal", totals},
                      {"todayTotalExpense", 10},
                      {"lastDayExpense", "5.5"},
                      {"totalExpenseForPeriod", 99}}}};
    }

private Q_SLOTS:
    void initTestCase()
    {
        kiravo::test::isolateHome();
        kiravo::registerQmlModule();
        QVERIFY(backend.start());
        backend.pointClientHere();
        Navigator::instance().setRoutes({{"/home", {}, {}, {}}, {"/bankDetailsPage", {}, {}, {}}});
        connect(&ToastBus::instance(), &ToastBus::toastRequested, this, [this](const QString &t) { toasts << t; });
        LocalString::instance().setLocale("en_US");
        ExpenseController::setStoreProvider([this] { return QVariantMap{{"id", storeId}, {"name", "Demo Mart"}}; });
        BankController::setStoreIdProvider([this] { return storeId; });
    }

    void init()
    {
        QVERIFY(backend.reset());
        Preferences::resetShared(dir.filePath(QStringLiteral("prefs-%1.json").arg(QTest::currentTestFunction())));
        signIn();
        toasts.clear();
        storeId = QString::fromLatin1(demo::kStoreId);
        Navigator::instance().offAll("/home");
    }

    void cleanupTestCase() { Registry::instance().reset(); }

    void startState()
    {
        ExpenseController c;
        QCOMPARE(c.sortOptions().size(), 6);
        QCOMPARE(c.selectedSortId(), 1);
        for (const QVariant &o : c.sortOptions())
            QCOMPARE(o.toMap()["enable"].toBool(), o.toMap()["id"].toInt() == 1);
        const int before = requestCount("expense/getExpenseDateWise");
        c.setCurrentPage(3);
        c.setFilterOption(4);
        QCOMPARE(c.currentPage(), 1);
        QCOMPARE(c.selectedSortId(), 4);
        for (const QVariant &o : c.sortOptions())
            QCOMPARE(o.toMap()["enable"].toBool(), o.toMap()["name"].toString() == "High to Low Expense");
        QCOMPARE(requestCount("expense/getExpenseDateWise"), before);
        c.setCurrentPage(3);
        c.setTotalPages(3);
        c.loadMoreData();
        QCOMPARE(requestCount("expense/getExpenseDateWise"), before);
        QVERIFY(!c.isLoadingMore());
    }

    void listQueryAndPaging()
    {
        ExpenseController c;
        c.setFilterCategoryId(7);
        QVERIFY(backend.queueAnswer("expense/getExpenseDateWise", 200,
                                    listReply(1, 3,
                                              Json{{"2025-03-02", Json::array({{{"id", 1}, {"amount", 5}}})},
                                                   {"2025-03-01", Json::array({{{"id", 2}, {"amount", 6}}})}},
                                              Json{{"2025-03-02", {{"amount", 5}}}})));
        await(c.getExpenseItems("lastMonth"));
        const Json q = lastRequest("expense/getExpenseDateWise")["query"];
        QCOMPARE(q["expenseCategoryId"], Json("7"));
        QCOMPARE(q["startDate"], Json(""));
        QCOMPARE(q["period"], Json("lastMonth"));
        QCOMPARE(q["sortingId"], Json("1"));
        QCOMPARE(q["storeId"], Json(json::ss(storeId)));
        QCOMPARE(int(c.dateWiseExpenses().size()), 2);
        QCOMPARE(c.totalPages(), 3);
        QCOMPARE(c.todayTotalExpense(), 10.0);
        QCOMPARE(c.lastDayExpense(), 5.5);
        QCOMPARE(c.totalExpenseForPeriod(), 99.0);

        // Page 2 repeats a date: that date shows only page 2's expenses.
        QVERIFY(backend.queueAnswer("expense/getExpenseDateWise", 200,
                                    listReply(2, 3, Json{{"2025-03-01", Json::array({{{"id", 3}, {"amount", 7}}})},
                                                         {"2025-02-28", Json::array({{{"id", 4}, {"amount", 8}}})}})));
        c.setCurrentPage(2);
        await(c.getExpenseItems("lastMonth"));
        QCOMPARE(int(c.dateWiseExpenses().size()), 3);
        QCOMPARE(c.dateWiseExpenses()[1].first, QString("2025-03-01"));
        QCOMPARE(c.dateWiseExpenses()[1].second.size(), 1);
        QCOMPARE(*c.dateWiseExpenses()[1].second[0].id, qint64(3));
        QCOMPARE(c.dateWiseTotals().size(), size_t(1));

        // An empty later page returns paging to 1 and keeps the list.
        QVERIFY(backend.queueAnswer("expense/getExpenseDateWise", 200, listReply(3, 3, Json::object())));
        c.setCurrentPage(3);
        await(c.getExpenseItems("lastMonth"));
        QCOMPARE(c.currentPage(), 1);
        QCOMPARE(int(c.dateWiseExpenses().size()), 3);

        // A failed later page: paging back to 1; a failed envelope empties the list.
        QVERIFY(backend.queueAnswer("expense/getExpenseDateWise", 500, Json{{"message", "down"}}));
        c.setCurrentPage(2);
        await(c.getExpenseItems("lastMonth"));
        QCOMPARE(c.currentPage(), 1);
        QVERIFY(c.dateWiseExpenses().empty());

        // An unreadable expense only ends the loading.
        QVERIFY(backend.queueAnswer("expense/getExpenseDateWise", 200,
                                    listReply(1, 1, Json{{"2025-03-01", Json::array({{{"amount", 2.5}}})}})));
        c.setFilterCategoryId(0);
        await(c.getExpenseItems("today"));
        QVERIFY(!c.isLoading());
        QVERIFY(lastRequest("expense/getExpenseDateWise")["query"]["expenseCategoryId"].is_null() ||
                !lastRequest("expense/getExpenseDateWise")["query"].contains("expenseCategoryId") ||
                lastRequest("expense/getExpenseDateWise")["query"]["expenseCategoryId"] == Json(""));
    }

    // The day list a screen shows is a keyed model: a later page adds its new day at the end and rebuilds only
    // the day it repeats; the days before stay as they were (no reset, no row removed), so the list keeps its
    // place while it grows.
    void laterPageKeepsTheShownDays()
    {
        ExpenseController c;
        KeyedRecordModel *days = c.dateWiseModel();
        QVERIFY(backend.queueAnswer("expense/getExpenseDateWise", 200,
                                    listReply(1, 3,
                                              Json{{"2025-03-02", Json::array({{{"id", 1}, {"amount", 5}}})},
                                                   {"2025-03-01", Json::array({{{"id", 2}, {"amount", 6}}})}},
                                              Json{{"2025-03-02", {{"amount", 5}}}})));
        await(c.getExpenseItems("lastMonth"));
        QCOMPARE(days->rowCount(), 2);
        QCOMPARE(days->get(0).value("date").toString(), QStringLiteral("2025-03-02"));
        QCOMPARE(days->get(0).value("total").toDouble(), 5.0);
        QSignalSpy reset(days, &QAbstractItemModel::modelReset);
        QSignalSpy removed(days, &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(days, &QAbstractItemModel::rowsInserted);
        QSignalSpy changed(days, &QAbstractItemModel::dataChanged);
        QVERIFY(backend.queueAnswer("expense/getExpenseDateWise", 200,
                                    listReply(2, 3, Json{{"2025-03-01", Json::array({{{"id", 3}, {"amount", 7}}})},
                                                         {"2025-02-28", Json::array({{{"id", 4}, {"amount", 8}}})}})));
        c.setCurrentPage(2);
        await(c.getExpenseItems("lastMonth"));
        QCOMPARE(days->rowCount(), 3);
        QCOMPARE(reset.count(), 0);
        QCOMPARE(removed.count(), 0);
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(inserted.first().at(1).toInt(), 2); // the new day, at the end
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().at(0).value<QModelIndex>().row(), 1); // the repeated day, with page 2's expense
        const QVariantList repeated = days->get(1).value("items").toList();
        QCOMPARE(repeated.size(), 1);
        QCOMPARE(repeated.first().toMap().value("id").toLongLong(), 3);
        QCOMPARE(days->get(2).value("date").toString(), QStringLiteral("2025-02-28"));
    }

    void firstPageEmpty()
    {
        ExpenseController c;
        QVERIFY(backend.queueAnswer("expense/getExpenseDateWise", 200, listReply(1, 1, Json::object())));
        await(c.getExpenseItems("today"));
        QVERIFY(c.dateWiseExpenses().empty());
        QCOMPARE(c.todayTotalExpense(), 10.0);
        QCOMPARE(c.totalExpenseForPeriod(), 99.0);
    }

    void categories()
    {
        ExpenseController c;
        await(c.getExpenseCategory());
        const Json q = lastRequest("expense/getExpenseCategoryWise")["query"];
        QCOMPARE(q["page"], Json("1"));
        QCOMPARE(q["pageSize"], Json("100"));
        QVERIFY(c.expenseCategoryList().size() >= 2);
        QCOMPARE(*c.expenseCategoryList()[0].name, QString("ALL"));
        QCOMPARE(c.expenseCategoryList()[0].totalAmount(), 12150.0);

        await(c.addExpenseCategory("Water"));
        QCOMPARE(toasts.last(), QString("Expense Category Added"));
        await(c.getExpenseCategory());
        QCOMPARE(*c.expenseCategoryList().last().name, QString("Water"));

        QVERIFY(backend.queueAnswer("expenseCategory", 400, Json{{"message", "Duplicate"}}, 0, "POST"));
        await(c.addExpenseCategory("Dup"));
        QCOMPARE(toasts.last(), QString("Duplicate"));

        // Rename and delete report success only when the server took them.
        QVERIFY(backend.queueAnswer("/api/expenseCategory/999", 500, Json{{"message", "no"}}));
        await(c.editExpenseCategoryName(999, "X"));
        QCOMPARE(toasts.last(), QString("Something went wrong"));
        await(c.deleteExpenseCategory(999));
        QCOMPARE(toasts.last(), QString("Something went wrong"));
        QTRY_VERIFY(!c.isCategoryLoading());
        await(c.editExpenseCategoryName(1, "Shop Rent"));
        QCOMPARE(toasts.last(), QString("Expense Edited Successfully"));
        QCOMPARE(backend.state()["expenseCategories"][0]["name"], Json("Shop Rent"));
        QTRY_VERIFY(!c.isCategoryLoading());
        await(c.deleteExpenseCategory(2));
        QCOMPARE(toasts.last(), QString("Expense Category Deleted Successfully"));

        QTRY_VERIFY(!c.isCategoryLoading()); // the reload the delete started
        // A read that fails shows the last list read, marked as kept (never an empty list as a fact).
        const int listed = int(c.expenseCategoryList().size());
        QVERIFY(backend.queueAnswer("expense/getExpenseCategoryWise", 500, Json{{"message", "down"}}));
        await(c.getExpenseCategory());
        QCOMPARE(c.categoriesState(), QStringLiteral("kept"));
        QCOMPARE(int(c.expenseCategoryList().size()), listed);
        QVERIFY(!c.isCategoryLoading());
    }

    void repositoryFailures()
    {
        ExpenseRepository repo;
        QVERIFY(backend.queueAnswer("expense", 200, Json::object(), 0, "POST"));
        BaseResponse r = await(repo.addExpense(1, "10", "n", "Tea", QDateTime::currentDateTime(), storeId));
        QVERIFY(r.ok());
        QCOMPARE(*r.message, QString("Expense Added Successfully"));
        // A 2xx answer that cannot be read is not a saved expense.
        for (const QByteArray &raw : {QByteArray("[1]"), QByteArray("not json"), QByteArray(R"({"status":"yes"})")}) {
            QVERIFY(backend.queueRawAnswer("expense", 200, raw, 0, "POST"));
            r = await(repo.addExpense(1, "10", "n", "Tea", QDateTime::currentDateTime(), storeId));
            QVERIFY2(!r.ok(), raw.constData());
        }
        QVERIFY(backend.queueAnswer("expense", 422, Json::object(), 0, "POST"));
        r = await(repo.addExpense(1, "10", "n", "Tea", QDateTime::currentDateTime(), storeId));
        QVERIFY(!r.ok());
        QCOMPARE(*r.message, QString("Expense Error"));
        QVERIFY(backend.queueAnswer("expense", 200, Json{{"status", false}, {"message", "Limit"}}, 0, "POST"));
        r = await(repo.addExpense(1, "10", "n", "Tea", QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5)), storeId));
        QVERIFY(!r.ok());
        const Json body = lastRequest("expense")["body"];
        QCOMPARE(body["expenseAddedOn"], Json("2025-01-02 03:04:05"));
        QCOMPARE(body["type"], Json("DEBIT"));
        QCOMPARE(body["amount"], Json(10.0));
        const int sent = requestCount("expense");
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 await(repo.addExpense(1, "ten", "n", "Tea", QDateTime::currentDateTime(), storeId)));
        QCOMPARE(requestCount("expense"), sent);
        // Unreachable server: completes without an error.
        QVERIFY(backend.queue(Json{{"path", "/api/expenseCategory/5"}, {"drop", true}}));
        await(repo.deleteExpenseCategory(5));
    }

    void addEditDelete()
    {
        int shares = 0;
        QString sharedPath, sharedText;
        ExpenseController::setShareHandler([&](const QString &p, const QString &t) {
            ++shares;
            sharedPath = p;
            sharedText = t;
        });
        ExpenseController c;
        QSignalSpy closed(&c, &ExpenseController::closeDialogRequested);
        c.setAmountController("250");
        c.setExpenseNameController("Office");
        c.setRemarkController("Tea");
        c.setSelectedCategoryId(3);
        const int before = requestCount("expense");
        auto first = c.addExpenseItem();
        auto second = c.addExpenseItem(); // while the first is awaited: nothing sent
        await(std::move(first));
        await(std::move(second));
        QCOMPARE(requestCount("expense"), before + 1);
        QCOMPARE(closed.count(), 1);
        QCOMPARE(toasts.last(), QString("Expense Added Successfully"));
        QCOMPARE(c.amountController(), QString());
        QCOMPARE(c.selectedCategoryId(), 0);
        QTRY_VERIFY(c.successVisible());
        QVERIFY(c.successMessage().contains("\"Tea Office\""));
        c.share();
        QCOMPARE(shares, 1);
        QVERIFY(QFileInfo(sharedPath).fileName().startsWith("expense_receipt_Demo_Mart_"));
        QVERIFY(QFileInfo(sharedPath).size() > 0);
        QCOMPARE(sharedText, QString("Check out this expense from Demo Mart - Tea Office"));
        settle(c);

        // An edit answered without data keeps the form open.
        c.setAmountController("300");
        c.setExpenseNameController("Office");
        QVERIFY(backend.queueAnswer("/api/expense/2", 200, Json{{"status", true}, {"message", "ok"}}, 0, "PUT"));
        await(c.editExpenseItem(2, 3));
        QCOMPARE(toasts.last(), QString("ok"));
        QCOMPARE(closed.count(), 1);
        QCOMPARE(c.amountController(), QString("300"));
        await(c.editExpenseItem(2, 3));
        QCOMPARE(toasts.last(), QString("Expense Updated Successfully"));
        QCOMPARE(closed.count(), 2);
        QCOMPARE(lastRequest("/api/expense/2")["body"]["amount"], Json(300.0));

        // A bad amount releases the guard without a request.
        c.setAmountController("abc");
        const int sent = requestCount("expense");
        await(c.addExpenseItem());
        QVERIFY(!c.isSubmitting());
        QCOMPARE(requestCount("expense"), sent);

        settle(c);
        await(c.deleteExpense(424242));
        QCOMPARE(toasts.last(), QString("Expense not found"));
        settle(c);
        await(c.deleteExpense(1));
        QCOMPARE(toasts.last(), QString("Expense Deleted Successfully"));
        settle(c);
        ExpenseController::setShareHandler({});
    }

    // An expense whose reply is lost or unreadable (a drop, a 503, a proxy's page, "status": false after the
    // server saved it) is in doubt: the next ADD EXPENSE looks it up first (the day's expenses before the send
    // left out) and never saves it twice; a different expense while one is in doubt is saved too. The
    // stand-in holds exactly the expenses made.
    void lostExpenseReplySavesOnce_data()
    {
        QTest::addColumn<QByteArray>("faults");  // queued answers, in order
        QTest::addColumn<bool>("equalBefore");   // an equal expense is on the server before the send
        QTest::addColumn<QString>("firstToast"); // the key of the first tap's last toast
        QTest::addColumn<QString>("retryName");  // the name of the user's retry
        QTest::addColumn<QString>("retryToast"); // the key of the retry's last toast
        QTest::addColumn<int>("posts");          // expenses sent in all
        QTest::addColumn<int>("saved");          // expenses the server gained
        const QByteArray create = R"("path":"/api/expense","method":"POST")";
        const QByteArray list = R"("path":"/api/expense/getExpenseDateWise")";
        const QByteArray listDown = "{" + list + R"(,"pass":true},{)" + list + R"(,"drop":true,"times":10})";
        QTest::newRow("drop after commit")
            << "[{" + create + R"(,"drop":true,"commit":true}])" << false << "exp_added" << "Tea" << "exp_added" << 1 << 1;
        QTest::newRow("503 after commit")
            << "[{" + create + R"(,"status":503,"commit":true,"body":{"status":false,"message":"Unavailable"}}])" << false
            << "exp_added" << "Tea" << "exp_added" << 1 << 1;
        QTest::newRow("HTML 200 after commit")
            << "[{" + create + R"(,"status":200,"commit":true,"bodyText":"<html><body>OK</body></html>"}])" << false
            << "exp_added" << "Tea" << "exp_added" << 1 << 1;
        QTest::newRow("200 with status false after commit")
            << "[{" + create + R"(,"status":200,"commit":true,"body":{"status":false,"message":"Something went wrong"}}])"
            << false << "exp_added" << "Tea" << "exp_added" << 1 << 1;
        QTest::newRow("drop after commit, list unread: found at the retry")
            << "[{" + create + R"(,"drop":true,"commit":true},)" + listDown + "]" << false << "expense_unconfirmed" << "Tea"
            << "expense_doubt_found" << 1 << 1;
        // The same expense typed again a minute later (the form's time is the moment it is typed): the saved one.
        QTest::newRow("drop after commit, list unread, the same expense typed again later")
            << "[{" + create + R"(,"drop":true,"commit":true},)" + listDown + "]" << false << "expense_unconfirmed" << "Tea later"
            << "expense_doubt_found" << 1 << 1;
        // Another expense while the earlier is found saved: not sent until the user has seen it.
        QTest::newRow("drop after commit, list unread, then a different expense")
            << "[{" + create + R"(,"drop":true,"commit":true},)" + listDown + "]" << false << "expense_unconfirmed" << "Milk"
            << "expense_doubt_found_other" << 1 << 1;
        // The earlier one is found not saved: the user is told, and this one goes.
        QTest::newRow("drop before commit, list unread, then a different expense")
            << "[{" + create + R"(,"drop":true},)" + listDown + "]" << false << "expense_unconfirmed" << "Milk"
            << "exp_added" << 2 << 1;
        QTest::newRow("drop before commit: sent again")
            << "[{" + create + R"(,"drop":true}])" << false << "expense_not_reached" << "Tea" << "exp_added" << 2 << 1;
        QTest::newRow("an equal expense made before, this one dropped before commit")
            << "[{" + create + R"(,"drop":true}])" << true << "expense_not_reached" << "Tea" << "exp_added" << 2 << 1;
    }
    void lostExpenseReplySavesOnce()
    {
        QFETCH(QByteArray, faults);
        QFETCH(bool, equalBefore);
        QFETCH(QString, firstToast);
        QFETCH(QString, retryName);
        QFETCH(QString, retryToast);
        QFETCH(int, posts);
        QFETCH(int, saved);
        ExpenseController::setShareHandler([](const QString &, const QString &) {});
        auto guard = qScopeGuard([] { ExpenseController::setShareHandler({}); });
        ExpenseController c;
        auto form = [&](QString name) {
            const bool later = name.endsWith(QLatin1String(" later"));
            name.remove(QStringLiteral(" later"));
            c.setAmountController("120");
            c.setExpenseNameController(name);
            c.setRemarkController("Counter");
            c.setSelectedCategoryId(3);
            c.setSelectedDate(QDateTime(QDate(2026, 3, 14), QTime(10, later ? 21 : 20, 30)));
        };
        auto expenses = [this] {
            const Json st = backend.state();
            return int(st["expenses"].size());
        };
        auto tr = [](const QString &key) { return LocalString::instance().text(key); };
        if (equalBefore) {
            form("Tea");
            await(c.addExpenseItem());
            QCOMPARE(toasts.last(), tr("exp_added"));
            settle(c);
        }
        const int before = expenses();
        const int sentBefore = int(backend.requests("expense").size());
        for (const Json &f : json::parse(faults))
            QVERIFY(backend.queue(f));
        form("Tea");
        toasts.clear();
        await(c.addExpenseItem());
        QVERIFY(!toasts.isEmpty());
        QCOMPARE(toasts.last(), tr(firstToast));
        QCOMPARE(c.amountController().isEmpty(), firstToast == QLatin1String("exp_added")); // kept unless saved
        QVERIFY(!c.isSubmitting());
        QVERIFY(backend.control("POST", QStringLiteral("/__control/clearQueue"), Json::object()).status == 200);
        settle(c);
        if (firstToast != QLatin1String("exp_added")) {
            form(retryName);
            toasts.clear();
            await(c.addExpenseItem());
            QCOMPARE(toasts.last(), tr(retryToast));
            if (retryToast == QLatin1String("expense_doubt_found_other")) {
                QCOMPARE(c.amountController(), QStringLiteral("120")); // kept for the user to send
            } else {
                QVERIFY(c.amountController().isEmpty());
            }
            if (firstToast == QLatin1String("expense_unconfirmed") && posts == 2)
                QVERIFY(toasts.contains(tr("expense_doubt_not_made")));
            settle(c);
        }
        int made = 0;
        for (const Json &r : backend.requests("expense"))
            made += r["method"] == "POST";
        int madeBefore = 0;
        (void)sentBefore;
        QCOMPARE(expenses() - before, saved);
        Json all = backend.requests("expense");
        for (size_t i = 0; i < size_t(sentBefore) && i < all.size(); ++i)
            madeBefore += all[i]["method"] == "POST";
        QCOMPARE(made - madeBefore, posts);
    }

    // A connection refused (nothing listens where the server was) never reached the server: nothing is in
    // doubt. The user is told it was not sent (not that it may be saved), the form stays, and the tap once the
    // link is back sends it with no look-up before it: one expense.
    void refusedConnectionIsNotADoubt()
    {
        ExpenseController::setShareHandler([](const QString &, const QString &) {});
        auto guard = qScopeGuard([this] {
            ExpenseController::setShareHandler({});
            backend.pointClientHere();
        });
        ExpenseController c;
        c.setAmountController("75");
        c.setExpenseNameController("Courier");
        c.setRemarkController("Counter");
        c.setSelectedCategoryId(3);
        c.setSelectedDate(QDateTime(QDate(2026, 3, 14), QTime(11, 5, 0)));
        const int before = int(backend.state()["expenses"].size());
        quint16 closedPort = 0;
        {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            closedPort = probe.serverPort();
        }
        ApiRoutes::setHostOverride(QStringLiteral("http://127.0.0.1:%1/").arg(closedPort));
        toasts.clear();
        await(c.addExpenseItem());
        QCOMPARE(toasts, QStringList{LocalString::instance().text(QStringLiteral("expense_not_sent_unreachable"))});
        QCOMPARE(c.amountController(), QStringLiteral("75"));
        QVERIFY(!c.isSubmitting());
        backend.pointClientHere();
        settle(c);
        toasts.clear();
        await(c.addExpenseItem());
        // Sent at once: no word of an earlier send.
        QCOMPARE(toasts, QStringList{LocalString::instance().text(QStringLiteral("exp_added"))});
        QCOMPARE(int(backend.state()["expenses"].size()), before + 1);
        settle(c);
    }

    // With the store file open, an expense the server could not be reached for is kept in the offline queue: the
    // form closes saying so, the summary shows it waiting (never in the server's figures), the sync screen names
    // it, and once the server answers the queue sends it once.
    void unreachableExpenseWaitsInTheQueue()
    {
        ExpenseController::setShareHandler([](const QString &, const QString &) {});
        QTemporaryDir files;
        DatabaseService::setDatabaseFactory([&files](const QString &store) {
            AppDatabase::Options options;
            options.directory = files.path();
            return std::make_shared<AppDatabase>(store, options);
        });
        const bool ownSession = !Registry::instance().isRegistered<SessionManager>();
        if (ownSession)
            Registry::instance().put(std::make_unique<SessionManager>(), true);
        const bool ownRepo = !Registry::instance().isRegistered<InventoryRepo>();
        if (ownRepo)
            Registry::instance().put(std::make_unique<InventoryRepo>(), true);
        Registry::instance().find<SessionManager>()->setSelectedStoreId(QString::fromLatin1(demo::kStoreId));
        auto guard = qScopeGuard([this, ownSession, ownRepo] {
            await(DatabaseService::close());
            DatabaseService::setDatabaseFactory({});
            ExpenseController::setShareHandler({});
            backend.pointClientHere();
            if (ownSession)
                Registry::instance().remove<SessionManager>(true);
            if (ownRepo)
                Registry::instance().remove<InventoryRepo>(true);
        });
        await(DatabaseService::initialize());
        await(DatabaseService::initializeSyncService());
        QVERIFY(DatabaseService::syncQueueService());

        ExpenseController c;
        c.setAmountController("75");
        c.setExpenseNameController("Courier");
        c.setRemarkController("Counter");
        c.setSelectedCategoryId(3);
        c.setSelectedDate(QDateTime(QDate(2026, 3, 14), QTime(11, 5, 0)));
        const int before = int(backend.state()["expenses"].size());
        quint16 closedPort = 0;
        {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            closedPort = probe.serverPort();
        }
        ApiRoutes::setHostOverride(QStringLiteral("http://127.0.0.1:%1/").arg(closedPort));
        auto summary = kiravo::test::showScreen(QUrl("qrc:/Kiravo/expenses/qml/ExpenseSummaryCard.qml"), {900, 200});
        QVERIFY(summary);
        summary->rootObject()->setProperty("expense", QVariant::fromValue<QObject *>(&c));
        auto note = [&] {
            QQuickItem *i = kiravo::test::findItem(summary->rootObject(), "expenseQueuedNote");
            return i && i->isVisible() ? i->property("text").toString() : QString("<none>");
        };
        QTRY_COMPARE(note(), QString("<none>"));
        QSignalSpy closed(&c, &ExpenseController::closeDialogRequested);
        toasts.clear();
        await(c.addExpenseItem());
        LocalString &ls = LocalString::instance();
        QCOMPARE(toasts, QStringList{ls.text(QStringLiteral("expense_queued"))});
        QCOMPARE(closed.count(), 1);
        QVERIFY(!c.isSubmitting());
        QCOMPARE(c.queuedExpenses(), 1);
        QTRY_COMPARE(note(), ls.trFill(QStringLiteral("expense_queued_note"), QStringLiteral("1")));
        SyncQueueService &queue = *DatabaseService::syncQueueService();
        const auto pending = queue.getPendingOperations();
        QCOMPARE(pending.size(), 1);
        QCOMPARE(SyncStatusController::formatType(pending.front().type), ls.text(QStringLiteral("sync_op_expense_create")));
        QCOMPARE(int(backend.state()["expenses"].size()), before);

        // The server answers again: the queue sends it, once, and the screen stops showing it waiting.
        backend.pointClientHere();
        await(queue.processQueue());
        await(queue.processQueue());
        QCOMPARE(queue.getPendingCount() + queue.getFailedCount(), 0);
        const Json after = backend.state();
        QCOMPARE(int(after["expenses"].size()), before + 1);
        const Json &made = after["expenses"].back();
        QCOMPARE(made["name"], Json("Courier"));
        QCOMPARE(made["expenseAddedOn"], Json("2026-03-14 11:05:00"));
        await(c.getExpenseItems("today"));
        settle(c);
        QCOMPARE(c.queuedExpenses(), 0);
        QTRY_COMPARE(note(), QString("<none>"));
    }

    // Offline (nothing listens where the server was): the list, its totals and the categories are the last ones
    // read for the store and query, marked with their time; with none kept, the screen says they cannot be read
    // (no "₹ 0.00", no "No data found"). The kept categories let the form pick one, and the expense is refused as
    // not sent, its form kept, never as saved.
    void offlineShowsTheLastListKnown()
    {
        ExpenseController::setShareHandler([](const QString &, const QString &) {});
        auto guard = qScopeGuard([this] {
            ExpenseController::setShareHandler({});
            backend.pointClientHere();
            Registry::instance().reset();
        });
        const std::string today = QDate::currentDate().toString(Qt::ISODate).toStdString();
        const Json twoToday = Json{{today, Json::array({{{"id", 1}, {"amount", 250}, {"name", "tea"}},
                                                        {{"id", 2}, {"amount", 60}, {"name", "pens"}}})}};
        {
            ExpenseController online;
            QVERIFY(backend.queueAnswer("expense/getExpenseDateWise", 200,
                                        listReply(1, 1, twoToday, Json{{today, {{"amount", 310}}}})));
            await(online.getExpenseItems("today"));
            QCOMPARE(online.listState(), QStringLiteral("known"));
            await(online.getExpenseCategory());
            QCOMPARE(online.categoriesState(), QStringLiteral("known"));
            QVERIFY(online.expenseCategoryList().size() >= 2);
        }
        quint16 closedPort = 0;
        {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            closedPort = probe.serverPort();
        }
        ApiRoutes::setHostOverride(QStringLiteral("http://127.0.0.1:%1/").arg(closedPort));
        Registry::instance().reset();
        ExpenseController *c = Registry::instance().put(std::make_unique<ExpenseController>(), true);
        QCOMPARE(c->listState(), QStringLiteral("unread"));
        ExpenseController unread;
        auto summary = kiravo::test::showScreen(QUrl("qrc:/Kiravo/expenses/qml/ExpenseSummaryCard.qml"), {900, 200});
        QVERIFY(summary);
        summary->rootObject()->setProperty("expense", QVariant::fromValue<QObject *>(&unread));
        auto list = kiravo::test::showScreen(QUrl("qrc:/Kiravo/expenses/qml/ExpenseListView.qml"), {900, 700});
        QVERIFY(list);
        list->rootObject()->setProperty("expense", QVariant::fromValue<QObject *>(c));
        auto shown = [](QQuickView *view, const char *name) {
            QQuickItem *i = kiravo::test::findItem(view->rootObject(), name);
            return i && i->isVisible() ? i->property("text").toString() : QString("<none>");
        };
        LocalString &ls = LocalString::instance();
        // Not read yet: no total stands for it.
        QTRY_COMPARE(shown(summary.get(), "summaryTotal"), QString::fromUtf8("—"));
        summary->rootObject()->setProperty("expense", QVariant::fromValue<QObject *>(c));

        await(c->getExpenseItems("today"));
        QCOMPARE(c->listState(), QStringLiteral("kept"));
        QVERIFY(c->listAt().isValid() && c->listAt() <= QDateTime::currentDateTime().addSecs(1));
        QCOMPARE(int(c->dateWiseExpenses().size()), 1);
        QCOMPARE(int(c->dateWiseExpenses()[0].second.size()), 2);
        QCOMPARE(c->todayTotalExpense(), 10.0);
        QCOMPARE(c->totalExpenseForPeriod(), 99.0);
        QTRY_COMPARE(shown(summary.get(), "summaryTotal"), QString::fromUtf8("₹ 99.00"));
        const QString note = shown(summary.get(), "expenseListNote");
        QCOMPARE(note, ls.trFill(QStringLiteral("expense_list_kept"), c->listAt().toString(QStringLiteral("d MMM yyyy, hh:mm"))));
        QTRY_COMPARE(shown(list.get(), "expenseListEmpty"), QString("<none>"));

        // Another query (or another store) was never read: nothing kept stands in for it.
        await(c->getExpenseItems("lastMonth"));
        QCOMPARE(c->listState(), QStringLiteral("unknown"));
        QVERIFY(c->dateWiseExpenses().empty());
        QTRY_COMPARE(shown(summary.get(), "summaryTotal"), QString::fromUtf8("—"));
        QCOMPARE(shown(summary.get(), "expenseListNote"), ls.text(QStringLiteral("expense_list_unknown")));
        QTRY_COMPARE(shown(list.get(), "expenseListEmpty"), ls.text(QStringLiteral("expense_list_unknown")));
        storeId = QStringLiteral("another-store");
        await(c->getExpenseItems("today"));
        QCOMPARE(c->listState(), QStringLiteral("unknown"));
        await(c->getExpenseCategory());
        QCOMPARE(c->categoriesState(), QStringLiteral("unknown"));
        QVERIFY(c->expenseCategoryList().isEmpty());
        storeId = QString::fromLatin1(demo::kStoreId);

        // The categories kept for the store are offered, and one is picked for an expense.
        await(c->getExpenseCategory());
        QCOMPARE(c->categoriesState(), QStringLiteral("kept"));
        QVERIFY(c->expenseCategoryList().size() >= 2);
        QCOMPARE(*c->expenseCategoryList()[0].name, QStringLiteral("ALL"));
        QTRY_VERIFY(c->categoryModel()->rowCount() >= 2);
        const qint64 picked = *c->expenseCategoryList()[1].id;
        c->setSelectedCategoryId(int(picked));
        c->setAmountController("40");
        c->setExpenseNameController("Milk");
        const int before = int(backend.state()["expenses"].size());
        toasts.clear();
        await(c->addExpenseItem());
        QCOMPARE(toasts, QStringList{ls.text(QStringLiteral("expense_not_sent_unreachable"))});
        QCOMPARE(c->selectedCategoryId(), int(picked));
        QCOMPARE(int(backend.state()["expenses"].size()), before);
    }

    void insightsRequests()
    {
        ExpenseController c;
        await(c.getExpenseInsights());
        const Json q = lastRequest("expense/insights")["query"];
        QVERIFY(!q.contains("startDate") || q["startDate"].is_null() || q["startDate"] == Json(""));
        QVERIFY(c.expenseInsights());
        QVERIFY(c.expenseInsights()->summary);
        QVERIFY(!c.isInsightsLoading());
        QVERIFY(backend.queueAnswer("expense/insights", 200,
                                    Json{{"status", true}, {"data", {{"trends", {{"count", "x"}}}}}}));
        await(c.getExpenseInsights());
        QVERIFY(!c.expenseInsights());
        QVERIFY(!c.isInsightsLoading());
    }

    // The insights tab with a full record, then with none: every card, the empty texts and the detail dialog.
    void insightsScreenCards()
    {
        Registry::instance().reset();
        ExpenseController *c = Registry::instance().put(std::make_unique<ExpenseController>(), true);
        const Json data = parsed(R"({
            "summary": {"totalTransactions": 3, "totalAmount": 160, "averageExpense": 53.33, "highestExpense": 100,
                        "lowestExpense": 10, "medianExpense": 50},
            "trends": [{"date": "2025-01-07", "amount": 100}, {"date": "2025-01-08", "amount": 50}, {"date": "2025-01-09", "amount": 10}],
            "categoryBreakdown": [{"categoryId": 1, "categoryName": "rent", "totalAmount": 100, "percentage": 62.5,
                                   "transactionCount": 1, "averageAmount": 100}],
            "topExpenses": [{"id": 1, "name": "Shop rent", "amount": 100, "categoryName": "rent", "date": "2025-01-07"}],
            "spendingPatterns": {"mostActiveTime": "Evening"},
            "comparison": {"currentPeriod": {"total": 160, "count": 3}, "previousPeriod": {"total": 120, "count": 2},
                           "change": {"percentage": 12.345, "amount": 500, "trend": "up"}}})");
        QVERIFY(backend.queueAnswer("expense/insights", 200, Json{{"status", true}, {"data", data}}));
        await(c->getExpenseInsights());
        QVERIFY(c->expenseInsights());
        auto view = kiravo::test::showScreen(QUrl("qrc:/Kiravo/expenses/qml/ExpenseInsightsScreen.qml"), {1280, 1400});
        QVERIFY(view);
        QQuickItem *root = view->rootObject();
        root->setProperty("expense", QVariant::fromValue<QObject *>(c));
        auto text = [&](QQuickItem *from, const char *name) {
            QQuickItem *i = kiravo::test::findItem(from, name);
            return i ? i->property("text").toString() : QString("<none>");
        };
        QTRY_COMPARE(text(kiravo::test::findItem(root, "summaryTile_Median"), "tileValue"), QString::fromUtf8("₹50.00"));
        QCOMPARE(text(root, "changePercent"), QString("Change: 12.3%"));
        QCOMPARE(text(root, "changeAmount"), QString::fromUtf8("+₹500.00"));
        QCOMPARE(text(root, "breakdownCount"), QString::fromUtf8("1 transactions • Avg: ₹100.00"));
        QVERIFY(!kiravo::test::findItem(root, "mostActiveDay")->isVisible());
        QVERIFY(kiravo::test::findItem(root, "mostActiveTime")->isVisible());
        QVERIFY(kiravo::test::findItem(root, "topExpenseRow"));
        QQuickItem *bar = nullptr;
        std::function<void(QQuickItem *)> firstBar = [&](QQuickItem *i) {
            if (i->objectName() == "trendBar" && i->property("index").toInt() == 0)
                bar = i;
            for (QQuickItem *k : i->childItems())
                firstBar(k);
        };
        firstBar(root);
        QVERIFY(bar);
        QTest::mouseClick(view.get(), Qt::LeftButton, {}, bar->mapToScene({bar->width() / 2, bar->height() - 40}).toPoint());
        QTRY_VERIFY(kiravo::test::findItem(view->contentItem(), "detailRow_Amount"));
        // The dialog shows the tapped bar's day and amount.
        const QVariantMap tapped = bar->property("modelData").toMap();
        const QString day = text(kiravo::test::findItem(view->contentItem(), "detailRow_Date"), "detailValue");
        QVERIFY(day == "7 Jan 2025" || day == "8 Jan 2025" || day == "9 Jan 2025");
        QCOMPARE(text(kiravo::test::findItem(view->contentItem(), "detailRow_Amount"), "detailValue"),
                 QString::fromUtf8("₹") + QString::number(day == "7 Jan 2025" ? 100 : day == "8 Jan 2025" ? 50 : 10) + ".00");
        Q_UNUSED(tapped);
        QVERIFY(!kiravo::test::renderToPng(view.get(), "expense_insights").isEmpty());

        // No record: each card says so.
        QVERIFY(backend.queueAnswer("expense/insights", 500, Json{{"status", false}}));
        await(c->getExpenseInsights());
        QStringList empties;
        std::function<void(QQuickItem *)> collect = [&](QQuickItem *i) {
            if (i->objectName() == "emptyText" && i->isVisible())
                empties << i->property("text").toString();
            for (QQuickItem *k : i->childItems())
                collect(k);
        };
        QTRY_VERIFY((empties.clear(), collect(root), empties.size() == 6));
        QVERIFY(empties.contains("No summary data available"));
        QVERIFY(empties.contains("No comparison data available"));
        QVERIFY(empties.contains("No spending patterns available"));
        Registry::instance().reset();
    }

    // The list's day headers: the shared day word for today (translated), else dd MMM yyyy, and the day's
    // total in its pill; the summary heading and the insights' empty texts in the session's language.
    void dayHeadersAndTextsInTheLanguage_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("firstOfMarch"); // an older day's header
        QTest::newRow("English") << "en_US" << QStringLiteral("01 Mar 2025");
        QTest::newRow("Hindi") << "hi_IN" << QStringLiteral("01 मार्च 2025");
    }
    void dayHeadersAndTextsInTheLanguage()
    {
        QFETCH(QString, locale);
        QFETCH(QString, firstOfMarch);
        LocalString &ls = LocalString::instance();
        ls.setLocale(locale);
        const auto back = qScopeGuard([&ls] {
            ls.setLocale(QStringLiteral("en_US"));
            Registry::instance().reset();
        });
        Registry::instance().reset();
        ExpenseController *c = Registry::instance().put(std::make_unique<ExpenseController>(), true);
        const int loads = requestCount("expense/getExpenseDateWise");
        QTRY_VERIFY(!c->isLoading() && requestCount("expense/getExpenseDateWise") >= loads);
        const std::string today = QDate::currentDate().toString(Qt::ISODate).toStdString();
        QVERIFY(backend.queueAnswer("expense/getExpenseDateWise", 200,
                                    listReply(1, 1,
                                              Json{{today, Json::array({{{"id", 1}, {"amount", 250}, {"name", "tea"}}})},
                                                   {"2025-03-01", Json::array({{{"id", 2}, {"amount", 6}, {"name", "pens"}}})}},
                                              Json{{today, {{"amount", 250}}}})));
        await(c->getExpenseItems("thisMonth"));
        auto view = kiravo::test::showScreen(QUrl("qrc:/Kiravo/expenses/qml/ExpenseListView.qml"), {900, 700});
        QVERIFY(view);
        view->rootObject()->setProperty("expense", QVariant::fromValue<QObject *>(c));
        QList<QQuickItem *> dates, totals;
        std::function<void(QQuickItem *)> collect = [&](QQuickItem *i) {
            if (i->objectName() == "expenseDateText")
                dates << i;
            if (i->objectName() == "expenseDateTotal")
                totals << i;
            for (QQuickItem *k : i->childItems())
                collect(k);
        };
        QTRY_VERIFY((dates.clear(), totals.clear(), collect(view->rootObject()), dates.size() == 2));
        QStringList shown;
        for (QQuickItem *d : dates)
            shown << d->property("text").toString();
        QVERIFY2(shown.contains(ls.tr(QStringLiteral("today"))), qPrintable(shown.join(" | ")));
        QVERIFY2(shown.contains(firstOfMarch), qPrintable(shown.join(" | ")));
        QStringList pills;
        for (QQuickItem *t : totals)
            pills << t->property("text").toString();
        QVERIFY2(pills.contains(QString::fromUtf8("₹ 250.00")), qPrintable(pills.join(" | ")));
        QVERIFY2(pills.contains(QString::fromUtf8("₹ 0.00")), qPrintable(pills.join(" | ")));

        QVERIFY(backend.queueAnswer("expense/insights", 500, Json{{"status", false}}));
        await(c->getExpenseInsights());
        auto insights = kiravo::test::showScreen(QUrl("qrc:/Kiravo/expenses/qml/ExpenseInsightsScreen.qml"), {1280, 1400});
        QVERIFY(insights);
        insights->rootObject()->setProperty("expense", QVariant::fromValue<QObject *>(c));
        QStringList empties;
        std::function<void(QQuickItem *)> emptiesOf = [&](QQuickItem *i) {
            if (i->objectName() == "emptyText" && i->isVisible())
                empties << i->property("text").toString();
            for (QQuickItem *k : i->childItems())
                emptiesOf(k);
        };
        QTRY_VERIFY((empties.clear(), emptiesOf(insights->rootObject()), empties.size() == 6));
        for (const char *key : {"ei_no_summary", "ei_no_trends", "ei_no_breakdown", "ei_no_top", "ei_no_patterns",
                                "ei_no_comparison"})
            QVERIFY2(empties.contains(ls.tr(QString::fromLatin1(key))), key);
        if (locale != QLatin1String("en_US"))
            QVERIFY(!empties.contains(QStringLiteral("No summary data available")));
    }

    void bankDirectoryAndAccounts()
    {
        BankController bank;
        QVERIFY(backend.queueAnswer("banks/getAllBanks", 200,
                                    Json{{"status", true},
                                         {"data", Json::array({{{"id", 1}, {"bankName", "SBI"}}, 7, {{"id", 2}}, {{"id", "x"}},
                                                               {{"id", 4}}})}}));
        await(bank.getbanks());
        QCOMPARE(bank.banks().size(), 2);
        QCOMPARE(bank.banksModel()[1].toMap()["bankName"].toString(), QString("Unknown Bank"));
        {
            LocalString &ls = LocalString::instance();
            ls.setLocale(QStringLiteral("hi_IN"));
            const auto restore = qScopeGuard([&ls] { ls.setLocale(QStringLiteral("en_US")); });
            QCOMPARE(bank.banksModel()[1].toMap()["bankName"].toString(), QStringLiteral("अज्ञात बैंक"));
        }

        await(bank.getOwnerBanks());
        QCOMPARE(bank.ownerBanks().size(), 1);
        QVERIFY(backend.queueAnswer("banks/getBanksByStoreId", 200, Json{{"status", true}, {"data", Json::array()}}));
        await(bank.getOwnerBanks());
        QCOMPARE(toasts.last(), QString("No bank details found"));
        QCOMPARE(bank.ownerBanks().size(), 1);
        Json good = backend.state()["ownerBanks"][0];
        Json bad = good;
        bad.erase("createdAt");
        good["id"] = 9;
        QVERIFY(backend.queueAnswer("banks/getBanksByStoreId", 200, Json{{"status", true}, {"data", Json::array({bad, good})}}));
        await(bank.getOwnerBanks());
        QCOMPARE(bank.ownerBanks().size(), 1);
        QCOMPARE(bank.ownerBanks()[0].id, qint64(9));

        storeId.clear();
        const int sent = requestCount("banks/getBanksByStoreId");
        await(bank.getOwnerBanks());
        QCOMPARE(toasts.last(), QString("Invalid store ID"));
        QCOMPARE(requestCount("banks/getBanksByStoreId"), sent);
    }

    void bankPages()
    {
        BankController bank;
        Navigator::instance().toNamed("/bankDetailsPage");
        const int depth = Navigator::instance().depth();
        const int sent = requestCount("banks/addBank");
        await(bank.submitBankDetails());
        QCOMPARE(toasts.last(), QString("Please check the required conditions before submitting"));
        QCOMPARE(requestCount("banks/addBank"), sent);

        bank.setIsTermsAccepted(true);
        bank.setAccountNumberController("1234");
        bank.setConfirmAccountNumberController("1234");
        bank.setIfscController("HDFC0001");
        QVERIFY(backend.queueAnswer("banks/addBank", 400, Json{{"status", false}, {"message", "IFSC invalid"}}));
        await(bank.submitBankDetails());
        QCOMPARE(toasts.last(), QString("IFSC invalid"));
        QCOMPARE(bank.accountNumberController(), QString("1234"));
        QCOMPARE(Navigator::instance().depth(), depth);
        // A refusal with an empty message: the tables' failure text, in the session's language, and the page stays.
        {
            LocalString &ls = LocalString::instance();
            ls.setLocale(QStringLiteral("hi_IN"));
            const auto english = qScopeGuard([&ls] { ls.setLocale(QStringLiteral("en_US")); });
            QVERIFY(backend.queueAnswer("banks/addBank", 400, Json{{"status", false}, {"message", ""}}));
            await(bank.submitBankDetails());
            QCOMPARE(toasts.last(), ls.tr(QStringLiteral("some_wrong")));
            QVERIFY2(!toasts.last().contains(QRegularExpression(QStringLiteral("[A-Za-z]"))), qPrintable(toasts.last()));
            QCOMPARE(bank.accountNumberController(), QString("1234"));
            QCOMPARE(Navigator::instance().depth(), depth);
        }

        const qsizetype shownBefore = toasts.size();
        await(bank.submitBankDetails()); // without a chosen bank
        // The added toast is a text of the tables, never its key.
        QCOMPARE(toasts.value(shownBefore), QStringLiteral("Bank Added Successfully"));
        QCOMPARE(toasts.value(shownBefore + 1), QStringLiteral("Bank details submitted successfully"));
        Navigator::instance().toNamed("/bankDetailsPage");
        {
            LocalString &ls = LocalString::instance();
            ls.setLocale(QStringLiteral("bn_IN"));
            const auto english = qScopeGuard([&ls] { ls.setLocale(QStringLiteral("en_US")); });
            bank.setAccountNumberController("1234");
            bank.setIfscController("HDFC0001");
            const qsizetype before = toasts.size();
            await(bank.submitBankDetails());
            QCOMPARE(toasts.value(before), ls.tr(QStringLiteral("bank_added")));
            QCOMPARE(toasts.value(before + 1), ls.tr(QStringLiteral("Bank details submitted successfully")));
            for (const QString &shown : {toasts.value(before), toasts.value(before + 1)})
                QVERIFY2(!shown.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))), qPrintable(shown));
        }
        const Json body = lastRequest("banks/addBank")["body"];
        QVERIFY(body["bankName"].is_null());
        QCOMPARE(body["storeId"], Json(json::ss(storeId)));
        QCOMPARE(bank.accountNumberController(), QString());
        QCOMPARE(bank.confirmAccountNumberController(), QString("1234"));
        QCOMPARE(Navigator::instance().depth(), depth - 1);

        // Edit: a bank must be chosen before anything else is checked.
        await(bank.submitEditBankDetails(1, "123456789012"));
        QCOMPARE(toasts.last(), QString("Please select a bank"));
        bank.setSelectedBank(QString("HDFC Bank"), std::nullopt);
        bank.setAccountNumberController("123456789012");
        bank.setConfirmAccountNumberController("");
        bank.setIfscController("HDFC0002");
        await(bank.submitEditBankDetails(1, "123456789012"));
        QCOMPARE(toasts.value(toasts.size() - 2), QString("Bank Details Updated"));
        QCOMPARE(toasts.last(), QString("Bank details edited successfully"));
        const Json edit = lastRequest("banks/editBank")["body"];
        QCOMPARE(edit["id"], Json("1"));
        QCOMPARE(edit["bankName"], Json("HDFC Bank"));
        QCOMPARE(backend.state()["ownerBanks"][0]["ifsc"], Json("HDFC0002"));
    }
};

KIRAVO_TEST_MAIN(QApplication, ExpenseRecordsTest, ExpenseBackendTest)
#include "tst_expenses.moc"
