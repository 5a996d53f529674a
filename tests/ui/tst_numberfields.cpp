// The number-fields table: every field of the app that takes an amount, a quantity, a percentage, a count or a
// limit (a text field whose keyboard, filter, validator or input hints are numeric), found from the QML sources,
// with its rule. A new number field without a row fails, and so does a row of no field. A field that checks its
// text with the shared rule (NumberRules.error) is held to the rule its row names; the rule itself takes or
// refuses each input of the table below, naming the field. And the fields that took anything: an expense's
// amount, the delivery charges and a batch's quantity, refused before anything is sent.

#include "Await.h"
#include "addons/AddOnsController.h"
#include "appointments/AppointmentController.h"
#include "billing/BillingControllers.h"
#include "cart/OrderSubmission.h"
#include "checkout/CheckoutPanel.h"
#include "contacts/CustomerController.h"
#include "invoices/InvoiceController.h"
#include "marketplace/VendaloController.h"
#include "contacts/SupplierController.h"
#include "producteditor/ProductEditorForm.h"
#include "products/BatchController.h"
#include "products/ProductActions.h"
#include "TestBackend.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "core/Preferences.h"
#include "core/Toast.h"
#include "expenses/ExpenseController.h"
#include "i18n/LocalString.h"
#include "milk/core/MilkDistributionRepo.h"
#include "milk/core/MilkFigures.h"
#include "net/SessionManager.h"
#include "stock/BatchSerialDialogModels.h"
#include "store/DeliveryController.h"
#include "ui/NumberRules.h"
#include "NumberFieldTable.h"

#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <functional>
#include <limits>

using kiravo::test::TestBackend;
namespace demo = kiravo::test::demo;

using namespace kiravo::test::numberfields;

class NumberFieldsTest : public QObject
{
    Q_OBJECT

    TestBackend backend;
    QTemporaryDir files;

private Q_SLOTS:
    void initTestCase()
    {
        kiravo::test::isolateHome();
        LocalString::instance().setLocale(QStringLiteral("en_US"));
    }

    // Every number field has its row and every row its field; a field on the shared rule uses its row's rule.
    void everyNumberFieldHasItsRow()
    {
        QHash<QString, const Field *> rows;
        for (const Field &f : kFields)
            rows.insert(key(QString::fromLatin1(f.file), f.ordinal), &f);
        QStringList bad;
        QSet<QString> seen;
        const QRegularExpression &shared = sharedRule();
        for (const Found &found : numberFields()) {
            const QString k = key(found.file, found.ordinal);
            seen.insert(k);
            const Field *row = rows.value(k);
            if (!row) {
                bad << QStringLiteral("number field without a row: ") + k;
                continue;
            }
            const auto rule = shared.match(found.block);
            if (rule.hasMatch() != row->shared)
                bad << k + (row->shared ? QStringLiteral(" no longer checks with NumberRules")
                                        : QStringLiteral(" checks with NumberRules: mark its row shared"));
            else if (const QString named = rule.captured(1) + rule.captured(2);
                     rule.hasMatch() && named != QLatin1String(row->rule))
                bad << k + QStringLiteral(" checks with the rule ") + named + QStringLiteral(", its row says ") +
                           QLatin1String(row->rule);
            static const QSet<QString> known{"amount", "amountOrZero", "signedAmount", "quantity", "wholeQuantity",
                                             "count", "signedWhole", "percent", "distance", "stock", "code"};
            if (!known.contains(QLatin1String(row->rule)))
                bad << k + QStringLiteral(" names an unknown rule");
        }
        for (auto it = rows.cbegin(); it != rows.cend(); ++it)
            if (!seen.contains(it.key()))
                bad << QStringLiteral("row of no field: ") + it.key();
        QVERIFY2(bad.isEmpty(), qPrintable(bad.join(u'\n')));
    }

    // The inputs of the table, typed into a field of each rule: taken as the rule allows, else refused with
    // words that name the field. No text the rule refuses reads as a number.
    void theRulesTakeOrRefuseEachInput_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<double>("value");
        const QString twenty9s = QString(20, u'9');
        struct Input { const char *name; QString text; };
        const QList<Input> inputs = {
            {"-1", QStringLiteral("-1")}, {"0", QStringLiteral("0")}, {"0.001", QStringLiteral("0.001")},
            {"1e309", QStringLiteral("1e309")}, {"NaN", QStringLiteral("NaN")}, {"Infinity", QStringLiteral("Infinity")},
            {"0x10", QStringLiteral("0x10")}, {"12.345.6", QStringLiteral("12.345.6")}, {"twenty 9s", twenty9s},
            {"pasted newline", QStringLiteral("12\n")}, {"inner newline", QStringLiteral("1\n2")},
            {"Devanagari digits", QStringLiteral("१२")}, {"Bengali digits", QStringLiteral("১২")},
            {"spaces", QStringLiteral("   ")}, {"spaced number", QStringLiteral(" 12 ")}, {"12.5", QStringLiteral("12.5")},
            {"1e400", QStringLiteral("1e400")}, {"-500", QStringLiteral("-500")}};
        // What each rule takes: (may be 0, negative, fractional, the largest).
        struct Expect { const char *rule; bool zero, negative, fraction; double max; };
        const Expect rules[] = {{"amount", false, false, true, 1e9},       {"amountOrZero", true, false, true, 1e9},
                                {"signedAmount", true, true, true, 1e9},   {"quantity", false, false, true, 1e7},
                                {"wholeQuantity", false, false, false, 1e7}, {"count", true, false, false, 1e6},
                                {"signedWhole", true, true, false, 1e9},
                                {"percent", true, false, true, 100},        {"distance", true, false, true, 1e5},
                                {"stock", true, false, true, 1e7}};
        for (const Expect &r : rules) {
            for (const Input &in : inputs) {
                // The only inputs that are numbers: plain digits, a sign, one point.
                static const QRegularExpression plain(QStringLiteral(R"(^\s*-?[0-9]+(\.[0-9]+)?\s*$)"));
                const bool number = plain.match(in.text).hasMatch() && in.text.trimmed().size() <= 16;
                const double v = in.text.trimmed().toDouble();
                const bool taken = number && (r.negative || v >= 0) && (r.zero || v != 0) &&
                                   (r.fraction || v == std::trunc(v)) && std::abs(v) <= r.max;
                QTest::addRow("%s %s", r.rule, in.name) << QString::fromLatin1(r.rule) << in.text << taken << (taken ? v : 0.0);
            }
        }
    }
    void theRulesTakeOrRefuseEachInput()
    {
        QFETCH(QString, rule);
        QFETCH(QString, typed);
        QFETCH(bool, taken);
        QFETCH(double, value);
        const QString field = QStringLiteral("Delivery Charges");
        const QString said = NumberRules::error(typed, field, rule);
        QCOMPARE(said.isEmpty(), taken);
        if (!taken)
            QVERIFY2(said.contains(field), qPrintable(said));
        QCOMPARE(NumberRules::value(typed, rule), value);
    }

    // A required field's label carries its mark (" *"): the words name the field without it, in each language, for a
    // text that is no number and for a figure beyond the rule alike.
    void theWordsNameTheFieldWithoutItsMark_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("typed");
        for (const char *locale : {"en_US", "hi_IN", "bn_IN"})
            for (const char *label : {"price_per_unit_req", "total_req", "custom_weight_req"})
                for (const char *typed : {"abc", "-1", "   "})
                    QTest::addRow("%s %s %s", locale, label, typed) << locale << label << typed;
    }
    void theWordsNameTheFieldWithoutItsMark()
    {
        QFETCH(QString, locale);
        QFETCH(QString, label);
        QFETCH(QString, typed);
        LocalString::instance().setLocale(locale);
        const auto english = qScopeGuard([] { LocalString::instance().setLocale(QStringLiteral("en_US")); });
        const QString shown = LocalString::instance().tr(label);
        QVERIFY2(shown.endsWith(QLatin1String(" *")), qPrintable(shown));
        const QString bare = shown.chopped(2);
        const QString said = NumberRules::error(typed, shown, QStringLiteral("amount"));
        QVERIFY2(said.contains(bare) && !said.contains(u'*'), qPrintable(said));
    }

    // The services ask the figure themselves, whatever screen gave it: the due dialogs' amount, the product's prices,
    // its stock and low-stock figures, a unit's value, a stock change, a serial's and a batch's price refuse an
    // exponent, a hexadecimal, "inf", a sign or a figure below a paisa; the rule's texts pass.
    void theServicesAskTheTextThemselves_data()
    {
        QTest::addColumn<QString>("check");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("taken");
        for (const char *check : {"due amount", "product price", "product MRP", "discounted price", "stock change",
                                  "product stock", "low stock", "variant price", "unit value", "serial price",
                                  "batch stock change", "batch purchase price"}) {
            for (const char *t : {"1e5", "0x10", "inf", "Infinity", "-5", "१२", "12.345.6"})
                QTest::addRow("%s %s", check, t) << QString::fromLatin1(check) << QString::fromUtf8(t) << false;
            QTest::addRow("%s 12.5", check) << QString::fromLatin1(check) << QStringLiteral("12.5") << true;
        }
        QTest::newRow("due amount below a paisa") << "due amount" << "0.001" << false;
        QTest::newRow("due amount 0") << "due amount" << "0" << false;
    }
    void theServicesAskTheTextThemselves()
    {
        QFETCH(QString, check);
        QFETCH(QString, typed);
        QFETCH(bool, taken);
        const QHash<QString, std::function<QString(const QString &)>> checks{
            {QStringLiteral("due amount"), &CustomerController::dueAmountError},
            {QStringLiteral("product price"), &ProductEditorForm::validateAmount},
            {QStringLiteral("product MRP"), &ProductEditorForm::validateMrp},
            {QStringLiteral("discounted price"), [](const QString &t) { return ProductEditorForm::validateDiscountedPrice(t, {}); }},
            {QStringLiteral("stock change"), [](const QString &t) { return ProductActions::checkQuantity(t, true); }},
            {QStringLiteral("product stock"), &ProductEditorForm::validateStock},
            {QStringLiteral("low stock"), &ProductEditorForm::validateLowStock},
            {QStringLiteral("variant price"), [](const QString &t) { return ProductEditorForm::validateVariantPrice(t, QStringLiteral("1000000")); }},
            {QStringLiteral("unit value"), &ProductEditorForm::validateUnitValue},
            // The dialogs' values: none made from a refused figure.
            {QStringLiteral("serial price"),
             [](const QString &t) { return StockUi::addSerialValues(QStringLiteral("S-1"), {}, {}, t).isEmpty() ? QStringLiteral("refused") : QString(); }},
            {QStringLiteral("batch stock change"),
             [](const QString &t) { BatchController batches; return batches.checkStockChange(t) ? QString() : QStringLiteral("refused"); }},
            {QStringLiteral("batch purchase price"),
             [](const QString &t) {
                 BatchController batches;
                 batches.setPurchasePriceText(t);
                 return batches.validateBatchInputs().value_or(QString());
             }}};
        const QString said = checks.value(check)(typed);
        QVERIFY2(said.isEmpty() == taken, qPrintable(said));
        if (!taken && check == QLatin1String("due amount") && typed != QLatin1String("0.001"))
            QVERIFY2(said.contains(QLatin1String("Update Due")), qPrintable(said));
    }

    // The forms' own checks, asked by the controllers that send or keep what was typed: an exponent, a
    // hexadecimal, "inf", a sign or an Indian script's digits are refused naming the field; a whole figure is taken,
    // and a fraction where the rule asks a whole number is not.
    void theFormsAskTheirFieldsThemselves_data()
    {
        QTest::addColumn<QString>("check");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("taken");
        const QStringList checks{"add-on price", "display order", "booking amount", "appointment collected",
                                 "order collected", "split cash", "bill serial", "KOT serial", "preparation time",
                                 "default tax rate"};
        for (const QString &check : checks) {
            for (const char *t : {"1e5", "0x10", "inf", "Infinity", "-5", "१२", "১২", "12.345.6"})
                QTest::addRow("%s %s", qPrintable(check), t) << check << QString::fromUtf8(t) << false;
            QTest::addRow("%s 12", qPrintable(check)) << check << QStringLiteral("12") << true;
        }
        for (const char *whole : {"display order", "bill serial", "KOT serial", "preparation time"})
            QTest::addRow("%s 12.5", whole) << QString::fromLatin1(whole) << QStringLiteral("12.5") << false;
        QTest::newRow("booking amount 0") << "booking amount" << "0" << false;
        QTest::newRow("bill serial 0") << "bill serial" << "0" << false;
        QTest::newRow("default tax rate 150") << "default tax rate" << "150" << false;
        QTest::newRow("split cash above the amount") << "split cash" << "1200" << false;
    }
    void theFormsAskTheirFieldsThemselves()
    {
        QFETCH(QString, check);
        QFETCH(QString, typed);
        QFETCH(bool, taken);
        InvoiceController invoice;
        VendaloController marketplace;
        CartSettingController cartSettings;
        const QHash<QString, std::pair<std::function<QString(const QString &)>, QString>> checks{
            {"add-on price", {&AddOnsController::priceError, "Price"}},
            {"display order", {&AddOnsController::displayOrderError, "Display Order"}},
            {"booking amount", {&AppointmentController::bookingAmountError, "Booking Amount"}},
            {"appointment collected", {&AppointmentController::amountCollectedError, "Amount Collected"}},
            {"order collected", {&OrderSubmission::amountCollectedError, "Amount Collected"}},
            {"split cash", {[](const QString &t) { return checkout::splitRefusal(t, 1000); }, "Cash"}},
            {"bill serial", {[&](const QString &t) { invoice.setStoreBillSerialController(t); return invoice.serialsError(); }, "Bill No. Serial"}},
            {"KOT serial", {[&](const QString &t) { invoice.setKotNoSerialController(t); return invoice.serialsError(); }, "KOT No. Serial"}},
            {"preparation time", {[&](const QString &t) { marketplace.setPrepTimeController(t); return marketplace.prepTimeError(); }, "Preparation"}},
            {"default tax rate", {[&](const QString &t) { cartSettings.typeDefaultTaxRate(t); return cartSettings.taxRateError(); }, "Default Tax Rate"}},
        };
        const auto &[ask, name] = checks.value(check);
        const QString said = ask(typed);
        QVERIFY2(said.isEmpty() == taken, qPrintable(said));
        if (!taken && typed != QLatin1String("1200"))
            QVERIFY2(said.contains(name), qPrintable(said));
    }

    // The milk writes ask their figures themselves, whatever screen built the body: every milk field on the shared
    // rule has its row in the client's figures table with the field's own rule, and each write refuses, naming the
    // field, the figures and the texts the rule refuses, wherever the key sits in the body (a line's quantity).
    void theMilkWritesAskTheFigureThemselves_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("rule");
        for (const Field &f : kFields)
            if (f.shared && QByteArray(f.file).startsWith("src/milk/"))
                QTest::newRow(f.name) << QString::fromLatin1(f.name) << QString::fromLatin1(f.rule);
    }
    void theMilkWritesAskTheFigureThemselves()
    {
        QFETCH(QString, field);
        QFETCH(QString, rule);
        const milk::figures::Figure *row = nullptr;
        for (const auto &one : milk::figures::table())
            if (field == QLatin1String(one.field))
                row = &one;
        QVERIFY2(row, "a milk field on the rule without its row in the client's figures table");
        QCOMPARE(QString::fromLatin1(row->rule), rule);
        // The words name the field, or the field beside it that the same write carries under the same key.
        QStringList names;
        for (const auto &one : milk::figures::table())
            if (QByteArray(one.key) == row->key && QByteArray(one.operations) == row->operations)
                names << milk::figures::label(one);
        const QString name = milk::figures::label(*row);
        const bool signedOnWire = row->wireRule && QByteArray(row->wireRule) == "signedAmount";
        struct Bad { const char *what; Json value; };
        std::vector<Bad> bad{{"NaN", std::nan("")}, {"infinity", std::numeric_limits<double>::infinity()},
                             {"beyond every bound", 2e9}, {"1e309 typed", "1e309"}, {"0x10 typed", "0x10"},
                             {"Infinity typed", "Infinity"}, {"Devanagari digits", "१२"}, {"two points", "12.345.6"},
                             {"a line break", "1\n2"}, {"spaces", "   "}};
        if (!signedOnWire && rule != QLatin1String("signedAmount") && rule != QLatin1String("signedWhole"))
            bad.push_back({"-1", -1});
        if (rule == QLatin1String("wholeQuantity") || rule == QLatin1String("count"))
            bad.push_back({"a fraction", 2.5});
        if (!signedOnWire && (rule == QLatin1String("quantity") || rule == QLatin1String("amount") || rule == QLatin1String("wholeQuantity")))
            bad.push_back({"0", 0});
        for (const QString &operation : QString::fromLatin1(row->operations).split(u' ')) {
            for (const Bad &b : bad) {
                if (row->optional && QByteArray(b.what) == "spaces")
                    continue; // left out, as it may be
                const Json flat{{row->key, b.value}};
                const Json nested{{"items", Json::array({Json{{"productId", 4}, {row->key, b.value}}})}};
                for (const Json &body : {flat, nested}) {
                    const QString said = milk::figures::bodyRefusal(operation, body);
                    const bool named = std::any_of(names.cbegin(), names.cend(), [&](const QString &n) { return said.contains(n); });
                    QVERIFY2(named, qPrintable(operation + u' ' + QString::fromLatin1(b.what) + QStringLiteral(": \"") + said + u'"'));
                }
            }
            // What the rule takes is no refusal: 1 of anything, as a figure and as typed.
            QVERIFY2(milk::figures::bodyRefusal(operation, Json{{row->key, 1}}).isEmpty(), qPrintable(operation));
            QVERIFY2(milk::figures::bodyRefusal(operation, Json{{row->key, "1"}}).isEmpty(), qPrintable(operation));
            const QString typed = milk::figures::textRefusal(operation, {{QString::fromLatin1(row->key), QStringLiteral("1e5")}});
            QVERIFY2(std::any_of(names.cbegin(), names.cend(), [&](const QString &n) { return typed.contains(n); }), qPrintable(typed));
            QVERIFY(milk::figures::textRefusal(operation, {{QString::fromLatin1(row->key), QStringLiteral("12")}}).isEmpty());
        }
    }

    // A refused figure never leaves the device: the milk client answers the refusal, naming the field, and the
    // stand-in receives nothing, for every write of the table.
    void aRefusedMilkFigureIsNotSent_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("key");
        QSet<QString> seen;
        for (const auto &row : milk::figures::table())
            for (const QString &operation : QString::fromLatin1(row.operations).split(u' '))
                if (!seen.contains(operation)) {
                    seen.insert(operation);
                    QTest::newRow(qPrintable(operation)) << operation << QString::fromLatin1(row.key);
                }
    }
    void aRefusedMilkFigureIsNotSent()
    {
        QFETCH(QString, operation);
        QFETCH(QString, key);
        if (!backend.isRunning()) {
            QVERIFY(backend.start());
            backend.pointClientHere();
        }
        QVERIFY(backend.reset());
        Preferences::resetShared(files.filePath(QStringLiteral("prefs.json")));
        SessionManager session;
        QVERIFY(session.saveToken(TestBackend::signInToken()));
        QVERIFY(session.setSelectedStoreId(demo::kStoreId));
        const milk::Operation *op = milk::operation(operation);
        QVERIFY(op);
        Json args{{"id", 1}, {"stopId", 1}, {"partnerId", 1}};
        if (op->body == milk::Body::Caller)
            args["body"] = Json{{key.toStdString(), std::nan("")}};
        else
            args[key.toStdString()] = std::nan("");
        const size_t before = backend.requests().size();
        MilkDistributionRepo repo;
        const BaseResponse answer = kiravo::test::await(repo.call(operation, args));
        QVERIFY(!answer.ok());
        QVERIFY2(answer.message.value_or(QString()).contains(QLatin1String("not a number")), qPrintable(answer.message.value_or(QString())));
        QCOMPARE(backend.requests().size(), before);
    }

    // A due amount already read is asked again by the write that would send it: none that is no finite figure of
    // a paisa or more, or beyond the rule's bound, is sent, by the customer's or the supplier's due.
    void theDueWritesAskTheFigureThemselves_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<bool>("taken");
        QTest::newRow("received 250") << -250.0 << true;
        QTest::newRow("given 250") << 250.0 << true;
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << false;
        QTest::newRow("no number") << std::nan("") << false;
        QTest::newRow("0") << 0.0 << false;
        QTest::newRow("below a paisa") << 0.004 << false;
        QTest::newRow("beyond the bound") << 2e9 << false;
    }
    void theDueWritesAskTheFigureThemselves()
    {
        QFETCH(double, amount);
        QFETCH(bool, taken);
        QCOMPARE(CustomerController::dueAmountRefusal(amount).isEmpty(), taken);
        QSignalSpy toasts(&ToastBus::instance(), &ToastBus::toastRequested);
        QCOMPARE(SupplierController::refuseDueAmount(amount), taken);
        QCOMPARE(toasts.count(), taken ? 0 : 1);
        if (!taken)
            QVERIFY2(toasts.last().at(0).toString().contains(QLatin1String("Update Due")), qPrintable(toasts.last().at(0).toString()));
    }

    // An expense of -500, 0, "0x10", "1e400" or "Infinity" is refused with the amount's name, nothing is sent and
    // the form stays open; 500 is saved.
    void anExpenseAmountIsAFigureAboveZero_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("sent");
        for (const char *t : {"-500", "0", "0x10", "1e400", "Infinity", "NaN", "१२"})
            QTest::newRow(t) << QString::fromUtf8(t) << false;
        QTest::newRow("500") << QStringLiteral("500") << true;
    }
    void anExpenseAmountIsAFigureAboveZero()
    {
        QFETCH(QString, typed);
        QFETCH(bool, sent);
        if (!backend.isRunning()) {
            QVERIFY(backend.start());
            backend.pointClientHere();
        }
        QVERIFY(backend.reset());
        Preferences::resetShared(files.filePath(QStringLiteral("prefs.json")));
        SessionManager session;
        QVERIFY(session.saveToken(TestBackend::signInToken()));
        QVERIFY(session.setSelectedStoreId(demo::kStoreId));
        ExpenseController::setStoreProvider([] { return QVariantMap{{"id", QString::fromLatin1(demo::kStoreId)}}; });
        ExpenseController expense;
        expense.setExpenseNameController(QStringLiteral("Rent"));
        expense.setSelectedCategoryId(1);
        expense.setAmountController(typed);
        QSignalSpy toasts(&ToastBus::instance(), &ToastBus::toastRequested);
        QSignalSpy closed(&expense, &ExpenseController::closeDialogRequested);
        QCOMPARE(expense.amountError().isEmpty(), sent);
        expense.submitExpense();
        QTRY_VERIFY(toasts.count() > 0);
        if (!sent) {
            QVERIFY2(toasts.last().at(0).toString().contains(QLatin1String("Amount")), qPrintable(toasts.last().at(0).toString()));
            QCOMPARE(closed.count(), 0);
            QVERIFY(backend.requests(QStringLiteral("expense")).empty());
        } else {
            QTRY_COMPARE(backend.requests(QStringLiteral("expense")).size(), size_t(1));
        }
        ExpenseController::setStoreProvider({});
    }

    // The delivery charges take figures only: "abc", "-5" or "1e5" in a charge is refused naming the field and
    // nothing is sent; an untouched empty value stays as loaded.
    void deliveryChargesAreFigures_data()
    {
        QTest::addColumn<QString>("charge");
        QTest::addColumn<QString>("distance");
        QTest::addColumn<QString>("named"); // the field the refusal names, "" when taken
        QTest::newRow("text") << "abc" << "5" << "Delivery Charges";
        QTest::newRow("negative") << "-5" << "5" << "Delivery Charges";
        QTest::newRow("exponent") << "1e5" << "5" << "Delivery Charges";
        QTest::newRow("distance") << "40" << "five" << "Distance(in kms)";
        QTest::newRow("figures") << "40" << "5" << "";
        QTest::newRow("free delivery") << "0" << "" << "";
    }
    void deliveryChargesAreFigures()
    {
        QFETCH(QString, charge);
        QFETCH(QString, distance);
        QFETCH(QString, named);
        DeliveryController delivery;
        delivery.setSelfDeliveryCharge(charge);
        delivery.setExtraChargesAboveKM(distance);
        const QString said = delivery.chargesError();
        QCOMPARE(said.isEmpty(), named.isEmpty());
        if (!named.isEmpty()) {
            QVERIFY2(said.contains(named), qPrintable(said));
            QSignalSpy toasts(&ToastBus::instance(), &ToastBus::toastRequested);
            QSignalSpy finished(&delivery, &DeliveryController::saveFinished);
            delivery.save();
            QCOMPARE(toasts.count(), 1);
            QCOMPARE(toasts.last().at(0).toString(), said);
            QCOMPARE(finished.count(), 0);
        }
    }

    // A new batch holds a quantity above 0: -10, 0 or no number keeps the batch dialog open with the reason.
    void aBatchQuantityIsAboveZero_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("taken");
        QTest::newRow("-10") << "-10" << false;
        QTest::newRow("0") << "0" << false;
        QTest::newRow("1e309") << "1e309" << false;
        QTest::newRow("ten") << "ten" << false;
        QTest::newRow("10") << "10" << true;
        QTest::newRow("2.5") << "2.5" << true;
    }
    void aBatchQuantityIsAboveZero()
    {
        QFETCH(QString, typed);
        QFETCH(bool, taken);
        const QString said = StockUi::quantityCheck(typed);
        QCOMPARE(said.isEmpty(), taken);
        if (!taken)
            QVERIFY2(said.contains(QLatin1String("Quantity")), qPrintable(said));
        const QVariantMap values = StockUi::addBatchValues(QStringLiteral("B-1"), {}, {}, typed, {});
        QCOMPARE(values.isEmpty(), !taken);
        // Its purchase price is a figure of 0 or more, never an exponent, a hexadecimal or "inf" read as one.
        if (taken) {
            for (const char *price : {"1e5", "inf", "0x10", "-5"})
                QVERIFY2(StockUi::addBatchValues(QStringLiteral("B-1"), {}, {}, typed, QString::fromLatin1(price)).isEmpty(), price);
            QCOMPARE(StockUi::addBatchValues(QStringLiteral("B-1"), {}, {}, typed, QStringLiteral("12.5")).value("purchasePrice").toDouble(), 12.5);
        }
    }
};

KIRAVO_TEST_MAIN(QGuiApplication, NumberFieldsTest)
#include "tst_numberfields.moc"
