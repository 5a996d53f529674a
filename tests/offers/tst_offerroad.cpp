// The discount center through the window: the application starts as main() starts it, against the
// stand-in with a demo store whose id is a UUID; the owner signs in by typing, opens Settings' "Coupon
// Codes" row, creates an offer with a bill-amount and a day condition and a BOGO rule whose free product
// is picked from the catalogue, reopens it, makes a coupon for it, deactivates and deletes it (asked
// first because of the coupon), and runs the simulator. Checked: what the window shows and what the
// stand-in received. The request table and the controller's rules run against the same stand-in.

#include "Await.h"
#include "SignIn.h"
#include "TestBackend.h"
#include "TestEnv.h"
#include "WindowDriver.h"
#include "app/Application.h"
#include "core/KeyedRecordModel.h"
#include "core/Navigator.h"
#include "core/Registry.h"
#include "core/TavoConfig.h"
#include "core/Toast.h"
#include "discounts/CataloguePickerRows.h"
#include "discounts/DiscountCenterController.h"
#include "discounts/DiscountCenterRepo.h"
#include "i18n/LocalString.h"
#include "db/DatabaseService.h"
#include "inventory/InventoryController.h"
#include "sync/ProductSyncService.h"
#include "net/BaseService.h"
#include "ui/Utils.h"

#include <QApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <functional>

using namespace kiravo::test;
namespace demo = kiravo::test::demo;

namespace {
const char *kUuid = kiravo::test::demo::kStoreId;

template <class T> T run(QCoro::Task<T> task) { return kiravo::test::await(std::move(task)); }
void run(QCoro::Task<> task) { kiravo::test::await(std::move(task)); }

Json obj(const char *text) { return json::parse(QByteArray(text)); }

// One stand-in for both cases: the rules run after the road, on its signed-in session.
TestBackend &theBackend()
{
    static TestBackend b;
    return b;
}
} // namespace

class OfferRoadTest : public QObject
{
    Q_OBJECT
    TestBackend &backend = theBackend();
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow *window = nullptr;

    // The top-most popup first, then the window; clicks wait until the item stays put.
    WindowDriver ui{{.drawnOnly = true, .settleAfterClickMs = 120, .keyGapMs = 40,
                     .lastFirst = true, .sizedOnly = true, .textSkipsInputs = true}};

    QQuickItem *root() const { return window->contentItem(); }
    QQuickItem *shown(const QString &name) const { return ui.find(name); }
    QQuickItem *visibleItem(QQuickItem *from, const QString &name) const { return ui.findIn(from, name); }
    QQuickItem *visibleText(QQuickItem *from, const QString &wanted, bool exact) const { return ui.textIn(from, wanted, !exact); }
    QQuickItem *waitFor(const QString &name, int ms = 15000) { return ui.waitFor(name, ms); }
    QQuickItem *waitForText(const QString &wanted, bool exact = true, int ms = 15000) { return ui.waitForText(wanted, !exact, ms); }
    bool click(QQuickItem *item) { return ui.click(item); }
    bool clickName(const QString &name) { return click(waitFor(name)); }
    bool clickText(const QString &wanted) { return click(waitForText(wanted)); }
    void type(const QString &keys) { ui.type(keys); }
    void key(Qt::Key k, Qt::KeyboardModifiers m = {}) { ui.key(k, m); }
    bool typeInto(const QString &field, const QString &value, bool enter = false)
    {
        return ui.typeInto(field, value, WindowDriver::Typing{.enter = enter, .clearFirst = true});
    }
    // Picks an entry of a combo box by its visible text with the keyboard: the box takes the focus, its
    // list closes, and Down or Up moves the choice until the box shows the entry.
    bool choose(QQuickItem *box, const QString &entry)
    {
        if (!click(box))
            return false;
        key(Qt::Key_Escape);
        const QStringList entries = box->property("model").toStringList();
        const int want = entries.indexOf(entry);
        if (want < 0)
            return false;
        for (int i = 0; i < 12 && box->property("currentIndex").toInt() != want; ++i)
            key(box->property("currentIndex").toInt() < want ? Qt::Key_Down : Qt::Key_Up);
        return box->property("displayText").toString() == entry;
    }
    bool choose(const QString &combo, const QString &entry) { return choose(waitFor(combo), entry); }
    Json received(const QString &method, const QString &path)
    {
        Json out = Json::array();
        for (const Json &r : backend.requests(path))
            if (json::qs(r["method"].get<std::string>()) == method)
                out.push_back(r);
        return out;
    }
    // The picker row's name around an item of it (its check box or the text inside).
    static QString pickItemName(const QQuickItem *item)
    {
        for (; item; item = item->parentItem())
            if (item->objectName().startsWith(QLatin1String("pickItem_")))
                return item->objectName();
        return QString();
    }
    DiscountCenterController *controller() { return Registry::instance().tryFind<DiscountCenterController>(); }
    // The picker's search of the store catalogue runs beside the typing (one per key): its rows are taken once
    // the search of the whole text has answered, never from an earlier prefix's answer that a later one replaces.
    bool searched(const QString &typed)
    {
        auto *inventory = Registry::instance().tryFind<InventoryController>();
        if (!inventory)
            return false;
        const bool answered = QTest::qWaitFor([&] { return inventory->catalogueMatchesQuery() == typed.trimmed(); }, 20000);
        QCoreApplication::processEvents(); // the picker's rows follow the answer
        return answered;
    }
    // A toast is told on the toast bus and shown for a few seconds: it is read from the bus (every toast since the
    // last look), so a loaded machine that draws it late or briefly still sees it.
    QStringList m_toasts;
    bool toastShown(const QString &message)
    {
        const bool told = QTest::qWaitFor([&] { return m_toasts.contains(message); }, 20000);
        m_toasts.clear();
        return told;
    }

private Q_SLOTS:
    void initTestCase()
    {
        isolateHome();
        connect(&ToastBus::instance(), &ToastBus::toastRequested, this, [this](const QString &t) { m_toasts << t; });
        QVERIFY(backend.start());
        // A catalogue larger than the list's first page (60): "Masala Chai" sorts after 130 bulk products.
        QCOMPARE(backend.control("POST", QStringLiteral("/__control/bulkProducts"), obj(R"({"count":130,"variants":0})")).status,
                 200);
        backend.pointClientHere();
        // The compact layout has the settings screen as its "Profile" tab.
        startWindow(engine, window, ui, QSize(560, 900));
        if (QTest::currentTestFailed())
            return;
        QVERIFY(typeInto(QStringLiteral("phoneField"), QString::fromLatin1(demo::kOwnerMobile), true));
        QVERIFY(typeInto(QStringLiteral("otpField"), TestBackend::devOtp(), true));
        QVERIFY(waitFor(QStringLiteral("bottomBar"), 30000));
    }

    // The catalogue pulled after sign-in replaces the list with its first page again, read from the store
    // database: the picker below must still find products beyond it.
    void catalogueIsPulled()
    {
        auto *inventory = Registry::instance().tryFind<InventoryController>();
        QVERIFY(inventory);
        QTRY_VERIFY_WITH_TIMEOUT(DatabaseService::productSyncService().getLastSyncTime().has_value(), 60000);
        QTRY_COMPARE_WITH_TIMEOUT(inventory->products().size(), qsizetype(InventoryController::kPageSize), 20000);
        for (const Product &p : inventory->products())
            QVERIFY(p.name.value_or(QString()) != QStringLiteral("Masala Chai"));
    }

    // Settings' "Coupon Codes" row opens the discount center on its Coupons tab, showing the seeded coupon.
    void couponCodesRowOpensCoupons()
    {
        QVERIFY(clickName(QStringLiteral("bottom_profile")));
        QVERIFY(waitFor(QStringLiteral("settingScreen")));
        QVERIFY(clickText(QStringLiteral("Discount Center")));
        QVERIFY(clickText(QStringLiteral("Coupon Codes")));
        QVERIFY(waitFor(QStringLiteral("couponsTab")));
        QCOMPARE(Navigator::instance().currentRoute(), QStringLiteral("/discountCenter"));
        QVERIFY(waitFor(QStringLiteral("couponRow_FEST10")));
        QVERIFY(!shown(QStringLiteral("offersTab")));
        // Both lists were asked for with the store's id.
        QTRY_VERIFY(!received("GET", "discount-offers").empty());
        QCOMPARE(received("GET", "discount-coupons").back()["query"]["store_id"], Json(kUuid));
        window->resize(QSize(1366, 768));
        QTRY_COMPARE(window->size(), QSize(1366, 768));
        QTest::qWait(300);
    }

    // An ITEM offer with BILL_AMOUNT >= 500, a DAY condition and a BOGO rule whose free product comes from
    // the catalogue: the POST, then the conditions and the rules, then the list again.
    void createOffer()
    {
        QVERIFY(clickName(QStringLiteral("discountTab_Offers")));
        QVERIFY(waitFor(QStringLiteral("offerRow_Festive 10% off")));
        QVERIFY(clickName(QStringLiteral("createOfferButton")));
        QVERIFY(waitFor(QStringLiteral("offerForm")));
        QVERIFY(waitForText(QStringLiteral("Discount on specific cart items")));
        // The name field has the focus when the dialog opens.
        QTRY_VERIFY(shown(QStringLiteral("offerNameInput"))->hasActiveFocus());
        type(QStringLiteral("Weekend Tea BOGO"));
        QVERIFY(typeInto(QStringLiteral("offerValueInput"), QStringLiteral("120")));
        // A percentage above 100 is refused before anything is sent.
        const size_t posts = received("POST", "discount-offers").size();
        QVERIFY(clickName(QStringLiteral("offerSaveButton")));
        QVERIFY(toastShown(QStringLiteral("A percentage cannot be above 100")));
        QCOMPARE(received("POST", "discount-offers").size(), posts);
        QVERIFY(typeInto(QStringLiteral("offerValueInput"), QStringLiteral("15")));

        // Condition 1: bill amount of at least 500.
        QVERIFY(clickName(QStringLiteral("conditionsSectionAdd")));
        QVERIFY(waitFor(QStringLiteral("conditionCard_1")));
        QVERIFY(choose(QStringLiteral("conditionType"), QStringLiteral("Bill Amount")));
        QVERIFY(waitForText(QStringLiteral("Minimum value (e.g. 500)"), false));
        // Saved before the amount is typed: refused here, nothing sent.
        QVERIFY(clickName(QStringLiteral("offerSaveButton")));
        QVERIFY(toastShown(QStringLiteral("Enter a value for every amount, quantity and time condition")));
        QCOMPARE(received("POST", "discount-offers").size(), posts);
        QVERIFY(typeInto(QStringLiteral("conditionValueInput"), QStringLiteral("500")));
        // Condition 2: Saturday and Sunday. Adding it keeps the first card as it is (the same item, its
        // typed amount), and choosing its days leaves the first card alone too.
        const QPointer<QQuickItem> first = shown(QStringLiteral("conditionCard_1"));
        QVERIFY(first);
        QVERIFY(clickName(QStringLiteral("conditionsSectionAdd")));
        QQuickItem *second = waitFor(QStringLiteral("conditionCard_2"));
        QVERIFY(second);
        QTRY_COMPARE(controller()->conditions().size(), size_t(2));
        QVERIFY2(first && shown(QStringLiteral("conditionCard_1")) == first.data(), "the first card was built again");
        QCOMPARE(first->property("valueText").toString(), QStringLiteral("500"));
        QVERIFY(choose(visibleItem(second, QStringLiteral("conditionType")), QStringLiteral("Day")));
        QVERIFY(clickName(QStringLiteral("conditionChip_SATURDAY")));
        QVERIFY(clickName(QStringLiteral("conditionChip_SUNDAY")));
        QVERIFY(first && shown(QStringLiteral("conditionCard_1")) == first.data());
        QCOMPARE(shown(QStringLiteral("conditionCard_2")), second);

        // Rule: BOGO with a free product from the catalogue picker.
        QVERIFY(clickName(QStringLiteral("rulesSectionAdd")));
        QTRY_COMPARE(controller()->rules().size(), size_t(1));
        QVERIFY(!shown(QStringLiteral("ruleCard_1"))); // the section stays closed
        QVERIFY(clickName(QStringLiteral("rulesSectionArrow")));
        QVERIFY(clickName(QStringLiteral("ruleKind_BOGO")));
        QVERIFY(waitForText(QStringLiteral("(same product)."), false));
        QVERIFY(clickName(QStringLiteral("ruleSelectFreeProduct")));
        QVERIFY(waitFor(QStringLiteral("pickerSearch")));
        QVERIFY(typeInto(QStringLiteral("pickerSearch"), QStringLiteral("masala")));
        QVERIFY(searched(QStringLiteral("masala")));
        QQuickItem *tea = waitForText(QStringLiteral("Masala Chai"), false, 20000);
        QVERIFY2(tea, "the picker lists the catalogue");
        const QString teaName = tea->property("text").toString();
        // Pressed by its name: a search's answer may make the row's item again between the look and the press.
        QVERIFY(ui.click(pickItemName(tea), 15000)); // single select: the first tap closes it
        QTRY_VERIFY(!shown(QStringLiteral("pickerList")));
        QVERIFY(waitForText(QStringLiteral("(") + teaName + QStringLiteral(")."), false));
        QVERIFY(clickName(QStringLiteral("offerSaveButton")));
        QVERIFY(toastShown(QStringLiteral("Offer created")));
        QTRY_VERIFY(!shown(QStringLiteral("offerForm")));

        const Json post = received("POST", "discount-offers").back()["body"];
        QCOMPARE(post["store_id"], Json(kUuid));
        QCOMPARE(post["name"], Json("Weekend Tea BOGO"));
        QCOMPARE(post["type"], Json("ITEM"));
        QCOMPARE(post["value"], Json(15.0));
        QCOMPARE(post["priority"], Json(100));
        QCOMPARE(post["is_active"], Json(false));
        QCOMPARE(post["auto_apply"], Json(true));
        for (const char *k : {"max_discount", "min_order_value", "start_date", "end_date", "start_time", "end_time",
                              "usage_limit", "per_user_limit"})
            QVERIFY2(post[k].is_null(), k);
        const Json conditions = obj(R"([{"condition_type":"BILL_AMOUNT","operator":">=","value":500},
                                        {"condition_type":"DAY","operator":"IN","value":["SATURDAY","SUNDAY"]}])");
        QVERIFY2(post["conditions"] == conditions, post["conditions"].dump().c_str());
        const Json rules = post["rules"];
        QCOMPARE(rules.size(), size_t(1));
        QVERIFY(rules[0]["free_product_id"].is_number_integer());
        QCOMPARE(rules[0]["buy_qty"], Json(1));
        // The conditions and the rules went to the new offer's own paths after the POST.
        const Json all = backend.requests();
        int postAt = -1, condAt = -1, ruleAt = -1, listAt = -1;
        for (int i = 0; i < int(all.size()); ++i) {
            const QString path = json::qs(all[i]["path"].get<std::string>());
            const QString method = json::qs(all[i]["method"].get<std::string>());
            if (method == "POST" && path == "/api/discount-offers")
                postAt = i;
            else if (method == "PUT" && path == "/api/discount-offers/2/conditions")
                condAt = i;
            else if (method == "PUT" && path == "/api/discount-offers/2/rules")
                ruleAt = i;
            else if (method == "GET" && path == "/api/discount-offers" && postAt >= 0)
                listAt = i;
        }
        QVERIFY(postAt >= 0 && postAt < condAt && condAt < ruleAt && ruleAt < listAt);
        QCOMPARE(all[condAt]["body"]["conditions"], conditions);
        QVERIFY(waitFor(QStringLiteral("offerRow_Weekend Tea BOGO")));
    }

    // The catalogue picker of a product condition: 30 of the 60 loaded products revealed and the rest when
    // the list is scrolled to its end; select-all takes a search's matches only; the ids the condition
    // already holds show ticked, cannot be picked and stay out of select-all.
    void pickerRevealsSelectsAndHolds()
    {
        QVERIFY(clickName(QStringLiteral("createOfferButton")));
        QVERIFY(waitFor(QStringLiteral("offerForm")));
        QVERIFY(clickName(QStringLiteral("conditionsSectionAdd")));
        QVERIFY(waitFor(QStringLiteral("conditionCard_1")));
        QVERIFY(clickName(QStringLiteral("conditionAddTag"))); // a new condition is on products
        QQuickItem *list = waitFor(QStringLiteral("pickerList"), 20000);
        QVERIFY(list);
        auto text = [&](const char *name) {
            QQuickItem *item = shown(QString::fromLatin1(name));
            return item ? item->property("text").toString() : QString();
        };
        QTRY_COMPARE(text("pickerShowing"), QStringLiteral("Showing 30 of 60"));
        QCOMPARE(list->property("count").toInt(), 30);
        QVERIFY(text("pickerSelectAll").startsWith(QStringLiteral("Select All (")));
        // The list dragged up, as a user scrolls it to its end.
        const QPoint low = list->mapToScene(QPointF(list->width() / 2, list->height() - 20)).toPoint();
        for (int i = 0; i < 40 && text("pickerShowing") != QStringLiteral("Showing 60 of 60"); ++i) {
            QTest::mousePress(window, Qt::LeftButton, {}, low);
            for (int step = 1; step <= 10; ++step) {
                QTest::mouseMove(window, low - QPoint(0, step * 30));
                QTest::qWait(10);
            }
            QTest::mouseRelease(window, Qt::LeftButton, {}, low - QPoint(0, 300));
            QTest::qWait(150);
        }
        QCOMPARE(text("pickerShowing"), QStringLiteral("Showing 60 of 60"));
        QCOMPARE(list->property("count").toInt(), 60);

        // A search among the bulk products, loaded or not: they are numbered on from the demo's products
        // (361 to 490), so the decade of the 21st shown ("Bulk product 38") holds ten names.
        QVERIFY(typeInto(QStringLiteral("pickerSearch"), QStringLiteral("Bulk product")));
        QVERIFY(searched(QStringLiteral("Bulk product")));
        int first = 0;
        QTRY_VERIFY_WITH_TIMEOUT(list->property("count").toInt() >= 10, 10000);
        auto *rows = qobject_cast<KeyedRecordModel *>(list->property("model").value<QObject *>());
        QVERIFY2(rows, "the picker's list shows a model");
        for (const QVariant &row : rows->records()) {
            const int n = row.toMap().value(QStringLiteral("name")).toString().mid(13).toInt();
            first = first == 0 ? n : std::min(first, n);
        }
        QVERIFY(first > 0);
        const int decade = (first + 20) / 10;
        const QString query = QStringLiteral("Bulk product %1").arg(decade);
        QStringList matching;
        for (int k = 0; k < 10; ++k)
            matching << QStringLiteral("Bulk product %1").arg(decade * 10 + k);
        QVERIFY2(matching.size() >= 2 && matching.size() < 60, qPrintable(matching.join(", ")));
        QVERIFY(typeInto(QStringLiteral("pickerSearch"), query));
        QVERIFY(searched(query));
        QTRY_COMPARE(text("pickerShowing"), QStringLiteral("%1 match(es)").arg(matching.size()));
        QTRY_COMPARE(text("pickerSelectAll"), QStringLiteral("Select All (%1)").arg(matching.size()));
        QVERIFY(clickName(QStringLiteral("pickerSelectAll")));
        QTRY_COMPARE(text("pickerSelectedCount"), QStringLiteral("%1 selected").arg(matching.size()));
        // Without the search the other products are not picked: select-all is not checked.
        QVERIFY(typeInto(QStringLiteral("pickerSearch"), QString()));
        QTRY_VERIFY(text("pickerShowing").startsWith(QStringLiteral("Showing ")));
        QQuickItem *selectAll = waitFor(QStringLiteral("pickerSelectAll"));
        QVERIFY(selectAll);
        QVERIFY(selectAll->property("checkState").toInt() != int(Qt::Checked));
        QCOMPARE(text("pickerSelectedCount"), QStringLiteral("%1 selected").arg(matching.size()));
        QVERIFY(clickName(QStringLiteral("pickerAdd")));
        QTRY_VERIFY(!shown(QStringLiteral("pickerList")));
        QTRY_COMPARE(controller()->conditions().size(), size_t(1));
        const Json values = controller()->conditions()[0]["value"];
        QVERIFY2(values.is_array() && values.size() == size_t(matching.size()), values.dump().c_str());
        for (const QString &name : std::as_const(matching))
            QVERIFY2(waitForText(name, true, 5000), qPrintable(name)); // each a tag of the condition

        // Opened again: the held products are ticked and disabled, a tap picks nothing, select-all skips them.
        QVERIFY(clickName(QStringLiteral("conditionAddTag")));
        QVERIFY(waitFor(QStringLiteral("pickerList"), 20000));
        QVERIFY(typeInto(QStringLiteral("pickerSearch"), query));
        QVERIFY(searched(query));
        QTRY_COMPARE(text("pickerShowing"), QStringLiteral("%1 match(es)").arg(matching.size()));
        for (const QString &name : std::as_const(matching)) {
            QQuickItem *row = waitFor(QStringLiteral("pickItem_") + name, 5000);
            QVERIFY2(row, qPrintable(name));
            QVERIFY2(row->property("checked").toBool() && !row->property("enabled").toBool(), qPrintable(name));
        }
        QCOMPARE(text("pickerSelectAll"), QStringLiteral("Select All (0)"));
        QVERIFY(clickName(QStringLiteral("pickItem_") + matching.first()));
        QVERIFY(!shown(QStringLiteral("pickerSelectedCount")));
        QVERIFY(!waitFor(QStringLiteral("pickerAdd"))->property("enabled").toBool());
        QVERIFY(clickName(QStringLiteral("pickerCancel")));
        QTRY_VERIFY(!shown(QStringLiteral("pickerList")));
        QVERIFY(clickName(QStringLiteral("offerCancelButton")));
        QTRY_VERIFY(!shown(QStringLiteral("offerForm")));
    }

    // A category condition: the picker lists the store's categories (not the "select a category" placeholder),
    // the search narrows them, the one picked by its name is the condition's value and its tag shows the name.
    void categoryConditionPicksByName()
    {
        QVERIFY(clickName(QStringLiteral("createOfferButton")));
        QVERIFY(waitFor(QStringLiteral("offerForm")));
        QVERIFY(clickName(QStringLiteral("conditionsSectionAdd")));
        QQuickItem *card = waitFor(QStringLiteral("conditionCard_1"));
        QVERIFY(card);
        QVERIFY(choose(visibleItem(card, QStringLiteral("conditionType")), QStringLiteral("Category")));
        QVERIFY(clickName(QStringLiteral("conditionAddTag")));
        QVERIFY(waitFor(QStringLiteral("pickerList"), 20000));
        QVERIFY(waitFor(QStringLiteral("pickItem_Snacks")));
        QVERIFY(!shown(QStringLiteral("pickItem_") + LocalString::instance().text(QStringLiteral("sel_cat"))));
        QVERIFY(typeInto(QStringLiteral("pickerSearch"), QStringLiteral("dai")));
        QTRY_VERIFY(!shown(QStringLiteral("pickItem_Snacks")));
        QVERIFY(click(waitForText(QStringLiteral("Dairy"))));
        QVERIFY(clickName(QStringLiteral("pickerAdd")));
        QTRY_VERIFY(!shown(QStringLiteral("pickerList")));
        QTRY_COMPARE(controller()->conditions().size(), size_t(1));
        const Json condition = controller()->conditions()[0];
        QCOMPARE(condition["condition_type"], Json("CATEGORY"));
        const Json values = condition["value"];
        QVERIFY2(values.is_array() && values.size() == 1 && (values[0] == Json(3) || values[0] == Json("3")),
                 values.dump().c_str());
        QVERIFY(visibleText(waitFor(QStringLiteral("conditionCard_1")), QStringLiteral("Dairy"), false));
        QVERIFY(clickName(QStringLiteral("offerCancelButton")));
        QTRY_VERIFY(!shown(QStringLiteral("offerForm")));
    }

    // The offer reopens exactly as saved: its conditions, its day chips and its BOGO rule with the product.
    void offerReopensAsSaved()
    {
        QVERIFY(clickName(QStringLiteral("offerRow_Weekend Tea BOGO")));
        QVERIFY(waitFor(QStringLiteral("offerForm")));
        QVERIFY(waitForText(QStringLiteral("Edit Offer")));
        QTRY_COMPARE(shown(QStringLiteral("offerNameInput"))->property("text").toString(), QStringLiteral("Weekend Tea BOGO"));
        QCOMPARE(shown(QStringLiteral("offerValueInput"))->property("text").toString(), QStringLiteral("15"));
        QQuickItem *first = waitFor(QStringLiteral("conditionCard_1"));
        QVERIFY(first);
        QCOMPARE(visibleItem(first, QStringLiteral("conditionValueInput"))->property("text").toString(), QStringLiteral("500"));
        QVERIFY(visibleText(first, QStringLiteral("BILL AMOUNT"), true));
        QQuickItem *second = waitFor(QStringLiteral("conditionCard_2"));
        QVERIFY(visibleText(second, QStringLiteral("SAT"), true) && visibleText(second, QStringLiteral("SUN"), true));
        QVERIFY(clickName(QStringLiteral("rulesSectionArrow")));
        QVERIFY(waitFor(QStringLiteral("ruleFreeProductChip")));
        QVERIFY(waitForText(QStringLiteral("Masala Chai"), false));
        // Saving unchanged sends the same conditions and rules with a PUT.
        const Json saved = controller()->offerRecord();
        QVERIFY(clickName(QStringLiteral("offerSaveButton")));
        QVERIFY(toastShown(QStringLiteral("Offer updated")));
        const Json put = received("PUT", "discount-offers/2").back()["body"];
        QCOMPARE(put["conditions"], saved["conditions"]);
        QCOMPARE(put["rules"], saved["rules"]);
        QCOMPARE(put["name"], Json("Weekend Tea BOGO"));
    }

    // A coupon for the offer, from the Coupons tab.
    void couponForOffer()
    {
        QVERIFY(clickName(QStringLiteral("discountTab_Coupons")));
        QVERIFY(clickName(QStringLiteral("createCouponButton")));
        QVERIFY(waitFor(QStringLiteral("couponCode")));
        QTRY_VERIFY(shown(QStringLiteral("couponCodeInput"))->hasActiveFocus());
        type(QStringLiteral("  TEA2  "));
        QVERIFY(clickName(QStringLiteral("couponSave")));
        QVERIFY(toastShown(QStringLiteral("Valid Offer ID is required")));
        QVERIFY(choose(QStringLiteral("couponOffer"), QStringLiteral("Weekend Tea BOGO (#2)")));
        QVERIFY(clickName(QStringLiteral("couponSave")));
        QVERIFY(toastShown(QStringLiteral("Coupon created")));
        const Json body = received("POST", "discount-offers/2/coupons").back()["body"];
        QCOMPARE(body, obj((R"({"store_id":")" + std::string(kUuid) + R"(","code":"TEA2","expiry_date":null})").c_str()));
        QVERIFY(waitFor(QStringLiteral("couponRow_TEA2")));
    }

    // A second coupon form opens with no offer chosen (as the controller holds none), and the offer then
    // chosen is the one linked.
    void secondCouponStartsWithoutOffer()
    {
        QVERIFY(clickName(QStringLiteral("createCouponButton")));
        QQuickItem *box = waitFor(QStringLiteral("couponOffer"));
        QVERIFY(box);
        QTRY_VERIFY(shown(QStringLiteral("couponCodeInput"))->hasActiveFocus());
        QCOMPARE(box->property("displayText").toString(), QString());
        QVERIFY(!controller()->couponOfferId().isValid() || controller()->couponOfferId().isNull());
        // The offers' page read again while the form is open (as when it opens before they arrive): the box
        // still shows no offer, as the controller holds none.
        QSignalSpy offersRead(controller(), &DiscountCenterController::offersChanged);
        controller()->reloadOffers(false);
        QTRY_VERIFY(offersRead.count() >= 1);
        QTest::qWait(300);
        QCOMPARE(box->property("displayText").toString(), QString());
        type(QStringLiteral("TEA3"));
        QVERIFY(choose(box, QStringLiteral("Weekend Tea BOGO (#2)")));
        QVERIFY(clickName(QStringLiteral("couponSave")));
        QVERIFY(toastShown(QStringLiteral("Coupon created")));
        // (The first coupon's toast may still show: the POST is waited for.)
        QTRY_COMPARE(received("POST", "discount-offers/2/coupons").back()["body"]["code"], Json("TEA3"));
        QVERIFY(waitFor(QStringLiteral("couponRow_TEA3")));
        // Delete it again: the offer's delete below names one linked coupon.
        QVERIFY(click(visibleItem(waitFor(QStringLiteral("couponRow_TEA3")), QStringLiteral("couponDelete"))));
        QVERIFY(clickName(QStringLiteral("discountConfirmYes")));
        QTRY_VERIFY(!shown(QStringLiteral("couponRow_TEA3")));
    }

    // The offer picked with the mouse in the open list is the one saved; a form left with "Cancel" and
    // opened again shows no offer and refuses to save until one is picked.
    void couponOfferPickedWithTheMouse()
    {
        for (int round = 0; round < 2; ++round) {
            QVERIFY(clickName(QStringLiteral("createCouponButton")));
            QQuickItem *box = waitFor(QStringLiteral("couponOffer"));
            QVERIFY(box);
            QTRY_VERIFY(shown(QStringLiteral("couponCodeInput"))->hasActiveFocus());
            QCOMPARE(box->property("displayText").toString(), QString());
            type(QStringLiteral("TEA4"));
            QVERIFY(click(box));
            QVERIFY(clickText(QStringLiteral("Weekend Tea BOGO (#2)")));
            QTRY_COMPARE(box->property("displayText").toString(), QStringLiteral("Weekend Tea BOGO (#2)"));
            if (round == 0) {
                QVERIFY(clickName(QStringLiteral("couponCancel")));
                QTRY_VERIFY(!shown(QStringLiteral("couponOffer")));
                continue;
            }
            QVERIFY(clickName(QStringLiteral("couponSave")));
            QVERIFY(toastShown(QStringLiteral("Coupon created")));
        }
        QCOMPARE(received("POST", "discount-offers/2/coupons").back()["body"]["code"], Json("TEA4"));
        QVERIFY(click(visibleItem(waitFor(QStringLiteral("couponRow_TEA4")), QStringLiteral("couponDelete"))));
        QVERIFY(clickName(QStringLiteral("discountConfirmYes")));
        QTRY_VERIFY(!shown(QStringLiteral("couponRow_TEA4")));
    }

    // Deactivated after a question; deleted after the question that names the linked coupon.
    void deactivateAndDelete()
    {
        QVERIFY(clickName(QStringLiteral("discountTab_Offers")));
        // Activate it first (it was saved inactive), then deactivate.
        QQuickItem *row = waitFor(QStringLiteral("offerRow_Weekend Tea BOGO"));
        const QPointer<QQuickItem> shownRow(row);
        QSignalSpy offersRead(controller(), &DiscountCenterController::offersChanged);
        QVERIFY(click(visibleItem(row, QStringLiteral("offerSwitch"))));
        QVERIFY(waitForText(QStringLiteral("Activate offer?")));
        QVERIFY(clickName(QStringLiteral("discountConfirmYes")));
        QVERIFY(toastShown(QStringLiteral("Offer activated")));
        QTRY_VERIFY(!received("PATCH", "discount-offers/2/activate").empty());
        // The list read again after the switch keeps the offer's row, which follows its new state.
        QTRY_VERIFY(offersRead.count() >= 1);
        row = waitFor(QStringLiteral("offerRow_Weekend Tea BOGO"));
        QVERIFY2(shownRow && row == shownRow.data(), "the reload made the offer's row again");
        QTRY_VERIFY(visibleItem(row, QStringLiteral("offerSwitch"))->property("checked").toBool());
        QVERIFY(click(visibleItem(row, QStringLiteral("offerSwitch"))));
        QVERIFY(waitForText(QStringLiteral("Deactivate offer?")));
        QVERIFY(waitForText(QStringLiteral("Are you sure you want to deactivate this offer?")));
        QVERIFY(clickName(QStringLiteral("discountConfirmYes")));
        QVERIFY(toastShown(QStringLiteral("Offer deactivated")));
        QTRY_VERIFY(!received("PATCH", "discount-offers/2/deactivate").empty());

        row = waitFor(QStringLiteral("offerRow_Weekend Tea BOGO"));
        QVERIFY(click(visibleItem(row, QStringLiteral("offerDelete"))));
        QVERIFY(waitForText(QStringLiteral("This offer has 1 linked coupon(s). Continue?")));
        // Cancel sends nothing.
        QVERIFY(clickName(QStringLiteral("discountConfirmCancel")));
        QTest::qWait(300);
        QVERIFY(received("DELETE", "discount-offers/2").empty());
        QVERIFY(click(visibleItem(waitFor(QStringLiteral("offerRow_Weekend Tea BOGO")), QStringLiteral("offerDelete"))));
        QVERIFY(waitForText(QStringLiteral("Delete offer?")));
        QVERIFY(clickName(QStringLiteral("discountConfirmYes")));
        QVERIFY(toastShown(QStringLiteral("Offer deleted")));
        QTRY_VERIFY(!received("DELETE", "discount-offers/2").empty());
        QTRY_VERIFY(!shown(QStringLiteral("offerRow_Weekend Tea BOGO")));
    }

    // The simulator shows the stand-in's answer; a payload that is no object is refused.
    void simulatorShowsTheAnswer()
    {
        QVERIFY(clickName(QStringLiteral("discountTab_Simulator")));
        QVERIFY(waitForText(QStringLiteral("Result will appear here after running simulation.")));
        QQuickItem *payload = waitFor(QStringLiteral("simulatorPayload"));
        QVERIFY(payload);
        payload->setProperty("text", QStringLiteral(
            R"({"customer_type":"WALKIN","coupon_code":null,"store_id":"other","items":[{"product_id":1,"quantity":2,"price":250}]})"));
        QVERIFY(clickName(QStringLiteral("runSimulation")));
        QTRY_VERIFY(!received("POST", "discount-offers/apply").empty());
        const Json sent = received("POST", "discount-offers/apply").back()["body"];
        QCOMPARE(sent["store_id"], Json(kUuid));
        QVERIFY(waitForText(QStringLiteral("\"total_discount\": 50"), false));
        QVERIFY(waitForText(QStringLiteral("Festive 10% off"), false));
        QVERIFY(click(payload));
        key(Qt::Key_A, Qt::ControlModifier);
        type(QStringLiteral("[]"));
        QVERIFY(clickName(QStringLiteral("runSimulation")));
        QVERIFY(toastShown(QStringLiteral("Simulator payload must be a JSON object")));
        QCOMPARE(received("POST", "discount-offers/apply").size(), size_t(1));
    }

    // An offer whose detail does not load opens no dialog and says so.
    void unloadableOfferOpensNothing()
    {
        QVERIFY(clickName(QStringLiteral("discountTab_Offers")));
        QVERIFY(waitFor(QStringLiteral("offerRow_Festive 10% off")));
        QVERIFY(backend.queueAnswer(QStringLiteral("discount-offers/1"), 500, obj(R"({"status":false,"message":"down"})"), 0,
                                    QStringLiteral("GET")));
        QVERIFY(clickName(QStringLiteral("offerRow_Festive 10% off")));
        QVERIFY(toastShown(QStringLiteral("The offer could not be loaded")));
        QVERIFY(!shown(QStringLiteral("offerForm")));
    }

    // A create answered without the offer's id: its rule goes to the stored offer, found by its name, and
    // a second Save makes no second offer.
    void offerSavedWithoutAnId()
    {
        QVERIFY(clickName(QStringLiteral("discountTab_Offers")));
        QVERIFY(clickName(QStringLiteral("createOfferButton")));
        QVERIFY(waitFor(QStringLiteral("offerForm")));
        QTRY_VERIFY(shown(QStringLiteral("offerNameInput"))->hasActiveFocus());
        type(QStringLiteral("Monsoon Saver"));
        QVERIFY(typeInto(QStringLiteral("offerValueInput"), QStringLiteral("5")));
        QVERIFY(clickName(QStringLiteral("rulesSectionAdd")));
        QTRY_COMPARE(controller()->rules().size(), size_t(1));
        const size_t posts = received("POST", "discount-offers").size();
        QVERIFY(backend.queue(Json{{"path", "/api/discount-offers"}, {"method", "POST"}, {"commit", true}, {"status", 201},
                                   {"body", Json{{"status", true}, {"message", "Offer created"}, {"data", Json::object()}}}}));
        QVERIFY(clickName(QStringLiteral("offerSaveButton")));
        QVERIFY(toastShown(QStringLiteral("Offer created")));
        // Whatever the form shows now, a second Save creates nothing more.
        if (QQuickItem *save = shown(QStringLiteral("offerSaveButton")))
            QVERIFY(click(save));
        QTRY_VERIFY(!shown(QStringLiteral("offerForm")));
        QTest::qWait(500);
        QCOMPARE(received("POST", "discount-offers").size(), posts + 1);
        // The rule went to the offer stored by that POST (the one the list names "Monsoon Saver").
        QVERIFY(waitFor(QStringLiteral("offerRow_Monsoon Saver")));
        const qint64 id = controller()->offers().back()["id"].get<qint64>();
        QCOMPARE(controller()->offers().back()["name"], Json("Monsoon Saver"));
        QCOMPARE(received("PUT", QStringLiteral("discount-offers/%1/rules").arg(id)).size(), size_t(1));
    }

    // A create whose reply is lost after the server saved it (a drop, a 503, a proxy's page, "status":
    // false): the offer is looked up among the store's offers, the form closes on it, its rule goes to it,
    // and the stand-in holds exactly one, from one POST.
    void lostOfferReplyMakesOneOffer_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("fault");
        QTest::newRow("drop") << QStringLiteral("Lost Drop Saver") << QByteArray(R"({"drop":true})");
        QTest::newRow("503") << QStringLiteral("Lost Busy Saver")
                             << QByteArray(R"({"status":503,"body":{"status":false,"message":"Unavailable"}})");
        QTest::newRow("HTML 200") << QStringLiteral("Lost Page Saver") << QByteArray(R"({"status":200,"bodyText":"<html>OK</html>"})");
        QTest::newRow("status false") << QStringLiteral("Lost False Saver")
                                      << QByteArray(R"({"status":200,"body":{"status":false,"message":"Something went wrong"}})");
    }
    void lostOfferReplyMakesOneOffer()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, fault);
        QVERIFY(clickName(QStringLiteral("discountTab_Offers")));
        QVERIFY(clickName(QStringLiteral("discountTab_Offers")));
        QVERIFY(clickName(QStringLiteral("createOfferButton")));
        QVERIFY(waitFor(QStringLiteral("offerForm")));
        QTRY_VERIFY(shown(QStringLiteral("offerNameInput"))->hasActiveFocus());
        type(name);
        QVERIFY(typeInto(QStringLiteral("offerValueInput"), QStringLiteral("5")));
        QVERIFY(clickName(QStringLiteral("rulesSectionAdd")));
        QTRY_COMPARE(controller()->rules().size(), size_t(1));
        const size_t posts = received("POST", "discount-offers").size();
        Json lost = json::parse(fault);
        lost["path"] = "/api/discount-offers";
        lost["method"] = "POST";
        lost["commit"] = true;
        QVERIFY(backend.queue(lost));
        QVERIFY(clickName(QStringLiteral("offerSaveButton")));
        QVERIFY(toastShown(LocalString::instance().text(QStringLiteral("create_found"))));
        QTRY_VERIFY(!shown(QStringLiteral("offerForm")));
        QCOMPARE(received("POST", "discount-offers").size(), posts + 1);
        qint64 ours = 0;
        int held = 0;
        const Json state = backend.state();
        for (const Json &o : state["discountOffers"])
            if (o["name"] == Json(name.toStdString())) {
                ours = o["id"].get<qint64>();
                ++held;
            }
        QCOMPARE(held, 1);
        QTRY_COMPARE_WITH_TIMEOUT(received("PUT", QStringLiteral("discount-offers/%1/rules").arg(ours)).size(), size_t(1), 10000);
    }

    // A create answered without the offer's id, beside namesakes: an older "Diwali Saver" of another value,
    // and one made by another device while the answer was on its way (a higher id). The rule goes to the
    // offer that holds every field sent, never to a namesake; with none holding them the app says so.
    void offerSavedWithoutAnIdBesideNamesakes()
    {
        auto namesake = [&](double value) {
            Json o = obj(R"({"name":"Diwali Saver","type":"BILL","value_type":"FLAT","max_discount":null,
                "min_order_value":null,"priority":100,"allow_stacking":false,"exclusive":false,"auto_apply":true,
                "is_active":false,"start_date":null,"end_date":null,"start_time":null,"end_time":null,
                "usage_limit":null,"per_user_limit":null,"conditions":[],"rules":[],"coupons":[]})");
            o["store_id"] = kUuid;
            o["value"] = value;
            const HttpResponse r = run(BaseService().postData(o, QStringLiteral("discount-offers"), true));
            const Json body = r.body();
            const Json data = body.is_object() && body.contains("data") ? body["data"] : Json();
            const Json made = data.is_object() && data.contains("offer") ? data["offer"] : Json();
            return made.is_object() && made["id"].is_number_integer() ? made["id"].get<qint64>() : qint64(0);
        };
        const qint64 older = namesake(20);
        QVERIFY(older > 0);
        QVERIFY(clickName(QStringLiteral("discountTab_Offers")));
        QVERIFY(clickName(QStringLiteral("createOfferButton")));
        QVERIFY(waitFor(QStringLiteral("offerForm")));
        QTRY_VERIFY(shown(QStringLiteral("offerNameInput"))->hasActiveFocus());
        type(QStringLiteral("Diwali Saver"));
        QVERIFY(typeInto(QStringLiteral("offerValueInput"), QStringLiteral("5")));
        QVERIFY(clickName(QStringLiteral("rulesSectionAdd")));
        QTRY_COMPARE(controller()->rules().size(), size_t(1));
        const size_t posts = received("POST", "discount-offers").size();
        QVERIFY(backend.queue(Json{{"path", "/api/discount-offers"}, {"method", "POST"}, {"commit", true}, {"status", 201},
                                   {"delayMs", 2000},
                                   {"body", Json{{"status", true}, {"message", "Offer created"}, {"data", Json::object()}}}}));
        QVERIFY(clickName(QStringLiteral("offerSaveButton")));
        QTRY_COMPARE_WITH_TIMEOUT(received("POST", "discount-offers").size(), posts + 1, 10000);
        // The form's offer is stored; another device makes its namesake before the answer comes.
        qint64 ours = 0;
        QTRY_VERIFY_WITH_TIMEOUT([&] {
            const Json state = backend.state();
            for (const Json &o : state["discountOffers"])
                if (o["name"] == Json("Diwali Saver") && o["value"] == Json(5.0))
                    ours = o["id"].get<qint64>();
            return ours > 0;
        }(), 10000);
        const qint64 newer = namesake(30);
        QVERIFY(newer > ours && ours > older);
        QVERIFY(toastShown(QStringLiteral("Offer created")));
        QTRY_VERIFY(!shown(QStringLiteral("offerForm")));
        QTRY_COMPARE_WITH_TIMEOUT(received("PUT", QStringLiteral("discount-offers/%1/rules").arg(ours)).size(), size_t(1), 10000);
        QCOMPARE(received("PUT", QStringLiteral("discount-offers/%1/rules").arg(newer)).size(), size_t(0));
        QCOMPARE(received("PUT", QStringLiteral("discount-offers/%1/rules").arg(older)).size(), size_t(0));
        QCOMPARE(received("POST", "discount-offers").size(), posts + 2); // ours and the other device's

        // An answer without an id and no stored offer holding the fields sent: nothing is guessed.
        QVERIFY(clickName(QStringLiteral("createOfferButton")));
        QVERIFY(waitFor(QStringLiteral("offerForm")));
        QTRY_VERIFY(shown(QStringLiteral("offerNameInput"))->hasActiveFocus());
        type(QStringLiteral("Diwali Saver"));
        QVERIFY(typeInto(QStringLiteral("offerValueInput"), QStringLiteral("7")));
        QVERIFY(clickName(QStringLiteral("rulesSectionAdd")));
        QTRY_COMPARE(controller()->rules().size(), size_t(1));
        // (answered as stored, but nothing is: the namesakes of value 5, 20 and 30 stay)
        QVERIFY(backend.queue(Json{{"path", "/api/discount-offers"}, {"method", "POST"}, {"status", 201},
                                   {"body", Json{{"status", true}, {"message", "Offer created"}, {"data", Json::object()}}}}));
        const size_t rulePuts = received("PUT", "/rules").size();
        QVERIFY(clickName(QStringLiteral("offerSaveButton")));
        QVERIFY(toastShown(LocalString::instance().tr(QStringLiteral("disc_saved_no_id"))));
        QTRY_VERIFY(!shown(QStringLiteral("offerForm")));
        QCOMPARE(received("PUT", "/rules").size(), rulePuts);
    }

    // A staff member who may only view the discount center: no "Create Offer", no "Create Coupon", no
    // Delete on a row, and the active switch does not move; the owner has them all again.
    void viewOnlyStaffCannotCreateOrDelete()
    {
        auto reopen = [&] {
            Navigator::instance().pop();
            QTRY_VERIFY(!Registry::instance().tryFind<DiscountCenterController>());
            Navigator::instance().toNamed(QStringLiteral("/discountCenter"));
            QVERIFY(waitFor(QStringLiteral("offersTab")));
            QVERIFY(waitFor(QStringLiteral("offerRow_Festive 10% off")));
            QVERIFY(clickName(QStringLiteral("discountTab_Coupons")));
            QVERIFY(waitFor(QStringLiteral("couponRow_FEST10")));
        };
        const QString ownerType = TavoConfig::instance().userType();
        const Json ownerRights = Utils::assignedPermissions();
        auto restore = qScopeGuard([&] {
            TavoConfig::instance().setUserType(ownerType);
            Utils::setAssignedPermissions(ownerRights);
        });
        TavoConfig::instance().setUserType(QStringLiteral("STAFF"));
        Utils::setAssignedPermissions(obj(R"({"Discount_Setting":{"view":true,"add":false,"edit":false,"delete":false}})"));
        reopen();
        if (QTest::currentTestFailed())
            return;
        QVERIFY(waitFor(QStringLiteral("couponsTab")));
        QVERIFY(!shown(QStringLiteral("createCouponButton")));
        QVERIFY(!shown(QStringLiteral("couponDelete")));
        QVERIFY(clickName(QStringLiteral("discountTab_Offers")));
        QQuickItem *row = waitFor(QStringLiteral("offerRow_Festive 10% off"));
        QVERIFY(row);
        QVERIFY(!shown(QStringLiteral("createOfferButton")));
        QVERIFY(!visibleItem(row, QStringLiteral("offerDelete")));
        QQuickItem *toggle = visibleItem(row, QStringLiteral("offerSwitch"));
        QVERIFY(toggle && !toggle->isEnabled());

        restore.dismiss();
        TavoConfig::instance().setUserType(ownerType);
        Utils::setAssignedPermissions(ownerRights);
        reopen();
        if (QTest::currentTestFailed())
            return;
        QVERIFY(waitFor(QStringLiteral("createCouponButton")));
        QVERIFY(clickName(QStringLiteral("discountTab_Offers")));
        row = waitFor(QStringLiteral("offerRow_Festive 10% off"));
        QVERIFY(row && visibleItem(row, QStringLiteral("offerDelete")));
        QVERIFY(waitFor(QStringLiteral("createOfferButton")));
    }

    // A product condition and a category condition, each picked in the picker by the text its row shows, in
    // English and in Hindi: the picker speaks the language, a ticked row stays where it is in the scrolled
    // list (the list is not built again), and the picked ids, in picking order, are the saved offer's values.
    void pickedRowsReachTheSavedOffer_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("productsTitle");
        QTest::addColumn<QString>("categoriesTitle");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("addSelected");
        QTest::addColumn<QString>("selected");
        QTest::newRow("English") << "en_US" << "Select Products" << "Select Categories" << "Category" << "Add Selected"
                                 << " selected";
        QTest::newRow("Hindi") << "hi_IN" << "उत्पाद चुनें" << "श्रेणियाँ चुनें" << "श्रेणी" << "चुने हुए जोड़ें"
                               << " चुने गए";
    }
    void pickedRowsReachTheSavedOffer()
    {
        QFETCH(QString, locale);
        QFETCH(QString, productsTitle);
        QFETCH(QString, categoriesTitle);
        QFETCH(QString, category);
        QFETCH(QString, addSelected);
        QFETCH(QString, selected);
        const QString was = LocalString::instance().locale();
        LocalString::instance().setLocale(locale);
        const auto language = qScopeGuard([was] { LocalString::instance().setLocale(was); });
        // A failed run leaves no picker or form open for the next.
        const auto tidy = qScopeGuard([this] {
            if (!QTest::currentTestFailed())
                return;
            if (QQuickItem *cancel = shown(QStringLiteral("pickerCancel")))
                click(cancel);
            if (QQuickItem *cancel = shown(QStringLiteral("offerCancelButton")))
                click(cancel);
        });
        const QString name = QStringLiteral("Picked ") + locale;
        // The id of the picker row a check box stands in.
        auto idOf = [](QQuickItem *box) {
            return box && box->parentItem() ? box->parentItem()->property("row").toMap().value(QStringLiteral("id")).toString()
                                            : QString();
        };

        QVERIFY(clickName(QStringLiteral("discountTab_Offers")));
        QVERIFY(clickName(QStringLiteral("createOfferButton")));
        QVERIFY(waitFor(QStringLiteral("offerForm")));
        QTRY_VERIFY(shown(QStringLiteral("offerNameInput"))->hasActiveFocus());
        type(name);
        QVERIFY(typeInto(QStringLiteral("offerValueInput"), QStringLiteral("10")));

        // Products: one row of the scrolled list, then one found by a search.
        QVERIFY(clickName(QStringLiteral("conditionsSectionAdd")));
        QVERIFY(waitFor(QStringLiteral("conditionCard_1")));
        QVERIFY(clickName(QStringLiteral("conditionAddTag")));
        QQuickItem *list = waitFor(QStringLiteral("pickerList"), 20000);
        QVERIFY(list);
        QVERIFY(waitForText(QStringLiteral("⌕  ") + productsTitle));
        QTRY_VERIFY(list->property("count").toInt() >= 30);
        // The list dragged up by 200 pixels, as a user scrolls it.
        const auto drag = [&] {
            const QPoint low = list->mapToScene(QPointF(list->width() / 2, list->height() - 20)).toPoint();
            QTest::mousePress(window, Qt::LeftButton, {}, low);
            for (int step = 1; step <= 10; ++step) {
                QTest::mouseMove(window, low - QPoint(0, step * 20));
                QTest::qWait(10);
            }
            QTest::mouseRelease(window, Qt::LeftButton, {}, low - QPoint(0, 200));
            QTRY_VERIFY(!list->property("moving").toBool());
        };
        drag();
        const qreal scrolled = list->property("contentY").toReal();
        // (The drag's flick may reach the end of the first rows and reveal the next: the list stays where it went.)
        QVERIFY2(scrolled > 0, "the list went back to its top");
        int at = -1;
        QVERIFY(QMetaObject::invokeMethod(list, "indexAt", Q_RETURN_ARG(int, at), Q_ARG(qreal, list->width() / 2),
                                          Q_ARG(qreal, scrolled + list->height() / 2)));
        QVERIFY(at > 0);
        QQuickItem *line = nullptr;
        QVERIFY(QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, line), Q_ARG(int, at)));
        QVERIFY(line);
        QQuickItem *box = nullptr;
        for (QQuickItem *child : line->childItems())
            if (child->objectName().startsWith(QStringLiteral("pickItem_")))
                box = child;
        QVERIFY(box);
        const QPointer<QQuickItem> kept = line;
        const QString scrolledId = idOf(box);
        QVERIFY(!scrolledId.isEmpty());
        QVERIFY(click(visibleText(list, box->property("text").toString(), true)));
        QTRY_VERIFY(box->property("checked").toBool());
        QVERIFY2(kept, "the ticked row was built again");
        QCOMPARE(list->property("contentY").toReal(), scrolled);
        QCOMPARE(shown(QStringLiteral("pickerSelectedCount"))->property("text").toString(), QStringLiteral("1") + selected);
        // Scrolled on to the end of the revealed rows: the next ones join below, the rows in view stay as they
        // are and where they are.
        const int first = list->property("count").toInt();
        const qreal end = list->property("contentHeight").toReal() - list->height();
        list->setProperty("contentY", end - 130); // short of the end
        QCOMPARE(list->property("count").toInt(), first);
        QVERIFY(QMetaObject::invokeMethod(list, "indexAt", Q_RETURN_ARG(int, at), Q_ARG(qreal, list->width() / 2),
                                          Q_ARG(qreal, end - 130 + list->height() - 20)));
        QQuickItem *low = nullptr;
        QVERIFY(QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, low), Q_ARG(int, at)));
        QVERIFY(low);
        const QPointer<QQuickItem> lowKept = low;
        list->setProperty("contentY", end);
        QTRY_VERIFY(list->property("count").toInt() > first);
        QVERIFY2(lowKept, "the list was built again when more rows were revealed");
        QCOMPARE(list->property("contentY").toReal(), end);

        QVERIFY(typeInto(QStringLiteral("pickerSearch"), QStringLiteral("masala")));
        QVERIFY(searched(QStringLiteral("masala")));
        QQuickItem *tea = waitForText(QStringLiteral("Masala Chai"), false, 20000);
        QVERIFY2(tea, "the store catalogue's match is listed");
        const QString teaId = idOf(tea);
        QVERIFY(!teaId.isEmpty() && teaId != scrolledId);
        QVERIFY(ui.click(pickItemName(tea), 15000));
        QTRY_COMPARE(shown(QStringLiteral("pickerSelectedCount"))->property("text").toString(), QStringLiteral("2") + selected);
        QVERIFY(clickText(addSelected));
        QTRY_VERIFY(!shown(QStringLiteral("pickerList")));

        // A category, by its name.
        QVERIFY(clickName(QStringLiteral("conditionsSectionAdd")));
        QQuickItem *card = waitFor(QStringLiteral("conditionCard_2"));
        QVERIFY(card);
        QVERIFY(choose(visibleItem(card, QStringLiteral("conditionType")), category));
        QVERIFY(click(visibleItem(card, QStringLiteral("conditionAddTag"))));
        QVERIFY(waitFor(QStringLiteral("pickerList"), 20000));
        QVERIFY(waitForText(QStringLiteral("⌕  ") + categoriesTitle));
        QQuickItem *dairy = waitForText(QStringLiteral("Dairy"));
        QVERIFY(dairy);
        const QString dairyId = idOf(dairy);
        QVERIFY(click(dairy));
        QTRY_COMPARE(shown(QStringLiteral("pickerSelectedCount"))->property("text").toString(), QStringLiteral("1") + selected);
        QVERIFY(clickText(addSelected));
        QTRY_VERIFY(!shown(QStringLiteral("pickerList")));

        const size_t posts = received("POST", "discount-offers").size();
        QVERIFY(clickName(QStringLiteral("offerSaveButton")));
        QTRY_VERIFY_WITH_TIMEOUT(!shown(QStringLiteral("offerForm")), 15000);
        QCOMPARE(received("POST", "discount-offers").size(), posts + 1);
        const Json post = received("POST", "discount-offers").back()["body"];
        QCOMPARE(post["name"], Json(json::ss(name)));
        Json conditions = Json::array();
        conditions.push_back({{"condition_type", "PRODUCT"}, {"operator", "IN"},
                              {"value", Json::array({json::ss(scrolledId), json::ss(teaId)})}});
        conditions.push_back({{"condition_type", "CATEGORY"}, {"operator", "IN"}, {"value", Json::array({json::ss(dairyId)})}});
        QVERIFY2(post["conditions"] == conditions, post["conditions"].dump().c_str());
        QCOMPARE(dairyId, QStringLiteral("3"));
        QVERIFY(waitFor(QStringLiteral("offerRow_") + name));
    }

    // Closing the page gives its controller back.
    void closingRemovesTheController()
    {
        QVERIFY(controller());
        Navigator::instance().pop();
        QTRY_VERIFY(!Registry::instance().tryFind<DiscountCenterController>());
    }
};

// The request table and the controller's rules, against the same stand-in (no window).
class DiscountRulesTest : public QObject
{
    Q_OBJECT
    TestBackend &backend = theBackend();

    // The last request to `path`, of `method` when one is given.
    Json last(const QString &path, const char *method = nullptr)
    {
        const Json r = backend.requests(path);
        for (auto it = r.rbegin(); it != r.rend(); ++it)
            if (!method || (*it)["method"] == Json(method))
                return *it;
        return Json::object();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(backend.isRunning());
        DiscountCenterController::setStoreIdProvider([] { return QString::fromLatin1(kUuid); });
    }

    void offersQuery_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QVariant>("active");
        QTest::addColumn<QVariantMap>("expected");
        const QVariantMap base{{"store_id", kUuid}, {"page", "1"}, {"limit", "20"}};
        auto with = [&](QVariantMap extra) { QVariantMap m = base; m.insert(extra); return m; };
        QTest::newRow("plain") << "" << "" << QVariant() << base;
        QTest::newRow("search trimmed") << "  tea  " << "" << QVariant() << with({{"search", "tea"}});
        QTest::newRow("blanks only") << "   " << " " << QVariant() << base;
        QTest::newRow("type") << "" << " BOGO " << QVariant() << with({{"type", "BOGO"}});
        QTest::newRow("inactive") << "" << "" << QVariant(false) << with({{"is_active", "false"}});
        QTest::newRow("active") << "" << "" << QVariant(true) << with({{"is_active", "true"}});
    }
    void offersQuery()
    {
        QFETCH(QString, search);
        QFETCH(QString, type);
        QFETCH(QVariant, active);
        QFETCH(QVariantMap, expected);
        const std::optional<bool> isActive = active.isValid() ? std::optional<bool>(active.toBool()) : std::nullopt;
        QCOMPARE(DiscountCenterRepo::offersQuery(kUuid, 1, 20, search, type, isActive), expected);
    }

    // A new offer sends eight nulls and priority 100 (none typed); a compared condition's figure goes as a number.
    void newOfferBody()
    {
        DiscountCenterController c;
        c.setNameController(QStringLiteral(" Tea "));
        c.setValueController(QStringLiteral("12.5"));
        c.setPriorityController(QStringLiteral(" "));
        c.addConditionDraft();
        c.addConditionDraft();
        c.setConditionType(0, QStringLiteral("BILL_AMOUNT"));
        c.applyConditionInput(0, QStringLiteral(" 500 "), QStringLiteral(">="));
        c.setConditionType(1, QStringLiteral("QUANTITY"));
        c.applyConditionInput(1, QStringLiteral("5"), QStringLiteral(">="));
        QVERIFY(run(c.createOffer()));
        const Json body = last(QStringLiteral("discount-offers"), "POST")["body"];
        QCOMPARE(body["name"], Json("Tea"));
        QCOMPARE(body["priority"], Json(100));
        QCOMPARE(body["value"], Json(12.5));
        int nulls = 0;
        for (const char *k : {"max_discount", "min_order_value", "start_date", "end_date", "start_time", "end_time",
                              "usage_limit", "per_user_limit"})
            nulls += body[k].is_null() ? 1 : 0;
        QCOMPARE(nulls, 8);
        QCOMPARE(body["conditions"][0]["value"], Json(500));
        QCOMPARE(body["conditions"][0]["operator"], Json(">="));
        QCOMPARE(body["conditions"][1]["value"], Json(5));
        QCOMPARE(body["coupons"], Json::array());
    }

    void totalPages_data()
    {
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("pages");
        QTest::newRow("0") << 0 << 1;
        QTest::newRow("20") << 20 << 1;
        QTest::newRow("21") << 21 << 2;
        QTest::newRow("45") << 45 << 3;
    }
    void totalPages()
    {
        QFETCH(int, total);
        QFETCH(int, pages);
        DiscountCenterController c;
        c.setOfferTotal(total);
        QCOMPARE(c.totalPages(), pages);
    }

    void validation_data()
    {
        QTest::addColumn<QString>("store");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("valueType");
        QTest::addColumn<QString>("toast");
        QTest::newRow("store not a uuid") << "store-1" << "A" << "5" << "PERCENT" << "Please select a valid 36-char UUID store id";
        QTest::newRow("name of blanks") << kUuid << "   " << "5" << "PERCENT" << "Offer name is required";
        QTest::newRow("value 0") << kUuid << "A" << "0" << "PERCENT" << "Discount Value must be above 0";
        QTest::newRow("value negative") << kUuid << "A" << "-5" << "FLAT" << "Discount Value cannot be below 0";
        QTest::newRow("value letters") << kUuid << "A" << "abc" << "FLAT"
                                       << "Discount Value: not a number; type digits, with one decimal point";
        QTest::newRow("percent above 100") << kUuid << "A" << "100.5" << "PERCENT" << "A percentage cannot be above 100";
    }
    void validation()
    {
        QFETCH(QString, store);
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(QString, valueType);
        QFETCH(QString, toast);
        DiscountCenterController::setStoreIdProvider([store] { return store; });
        DiscountCenterController c;
        c.setNameController(name);
        c.setValueController(value);
        c.setValueType(valueType);
        QSignalSpy toasts(&ToastBus::instance(), &ToastBus::toastRequested);
        const size_t before = backend.requests(QStringLiteral("discount-offers")).size();
        QVERIFY(!run(c.createOffer()));
        QCOMPARE(toasts.size(), 1);
        QCOMPARE(toasts.first().first().toString(), toast);
        QCOMPARE(backend.requests(QStringLiteral("discount-offers")).size(), before);
        DiscountCenterController::setStoreIdProvider([] { return QString::fromLatin1(kUuid); });
    }

    // Each figure typed into an offer is asked by the save itself: a text its rule refuses ("abc" in the Max Discount
    // Cap was sent as no cap) is refused in words naming the field, and nothing is sent; a rule's quantity and a
    // compared condition's figure alike, until a figure replaces it; a figure the rule takes is sent as typed.
    void everyTypedFigureIsAsked_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("named"); // "" when taken
        const char *fields[][2] = {{"value", "Discount Value"}, {"priority", "Priority"}, {"cap", "Max Discount Cap"},
                                   {"min order", "Min Order Value"}, {"usage limit", "Usage Limit"},
                                   {"per user limit", "Per User Limit"}, {"buy qty", "Buy Qty"}, {"get qty", "Get Qty (Free)"},
                                   {"condition amount", "Bill Amount"}, {"condition quantity", "Quantity"}};
        for (const auto &[field, name] : fields) {
            for (const char *t : {"abc", "1e5", "0x10", "Infinity", "-5", "१२", "12.345.6"})
                QTest::addRow("%s %s", field, t) << field << QString::fromUtf8(t) << name;
            QTest::addRow("%s 12", field) << field << "12" << "";
        }
        // A fraction where a whole number is asked.
        for (const auto &[field, name] : fields)
            if (QByteArrayList{"priority", "usage limit", "per user limit", "buy qty", "get qty"}.contains(field))
                QTest::addRow("%s 2.5", field) << field << "2.5" << name;
        QTest::newRow("usage limit 0") << "usage limit" << "0" << "Usage Limit";
        QTest::newRow("buy qty 0") << "buy qty" << "0" << "Buy Qty";
        QTest::newRow("cap 0") << "cap" << "0" << "";
    }
    void everyTypedFigureIsAsked()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, named);
        DiscountCenterController c;
        c.setNameController(QStringLiteral("Typed figures"));
        c.setValueType(QStringLiteral("FLAT"));
        c.setValueController(QStringLiteral("5"));
        c.addRuleDraft();
        c.addConditionDraft();
        const QHash<QString, std::function<void()>> type{
            {"value", [&] { c.setValueController(typed); }},
            {"priority", [&] { c.setPriorityController(typed); }},
            {"cap", [&] { c.setMaxDiscountController(typed); }},
            {"min order", [&] { c.setMinOrderValueController(typed); }},
            {"usage limit", [&] { c.setUsageLimitController(typed); }},
            {"per user limit", [&] { c.setPerUserLimitController(typed); }},
            {"buy qty", [&] { c.setRuleNumber(0, QStringLiteral("buy_qty"), typed); }},
            {"get qty", [&] { c.setRuleNumber(0, QStringLiteral("get_qty"), typed, QStringLiteral("Get Qty (Free)")); }},
            {"condition amount", [&] {
                 c.setConditionType(0, QStringLiteral("BILL_AMOUNT"));
                 c.applyConditionInput(0, typed, QStringLiteral(">="));
             }},
            {"condition quantity", [&] {
                 c.setConditionType(0, QStringLiteral("QUANTITY"));
                 c.applyConditionInput(0, typed, QStringLiteral(">="));
             }}};
        if (!field.startsWith(QLatin1String("condition")))
            c.removeConditionDraft(0);
        type.value(field)();
        QCOMPARE(c.offerFiguresError().isEmpty(), named.isEmpty());
        if (named.isEmpty())
            return;
        QVERIFY2(c.offerFiguresError().contains(named), qPrintable(c.offerFiguresError()));
        QSignalSpy toasts(&ToastBus::instance(), &ToastBus::toastRequested);
        const size_t before = backend.requests(QStringLiteral("discount-offers")).size();
        QVERIFY(!run(c.createOffer()));
        QCOMPARE(toasts.size(), 1);
        QVERIFY2(toasts.first().first().toString().contains(named), qPrintable(toasts.first().first().toString()));
        QCOMPARE(backend.requests(QStringLiteral("discount-offers")).size(), before);
        // A figure typed over the refused text is taken again.
        if (field == QLatin1String("buy qty") || field == QLatin1String("get qty")) {
            c.setRuleNumber(0, field == QLatin1String("buy qty") ? QStringLiteral("buy_qty") : QStringLiteral("get_qty"), QStringLiteral("2"));
            QCOMPARE(c.offerFiguresError(), QString());
        }
    }

    // A condition that compares (amount, quantity, time) is not sent without its value: a type change
    // leaves an empty list, which the server refuses.
    void comparedConditionNeedsAValue_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("typed");
        QTest::newRow("amount, nothing typed") << "BILL_AMOUNT" << QString();
        QTest::newRow("quantity, blanks typed") << "QUANTITY" << "   ";
        QTest::newRow("time, none picked") << "TIME" << QString();
    }
    void comparedConditionNeedsAValue()
    {
        QFETCH(QString, type);
        QFETCH(QString, typed);
        DiscountCenterController c;
        c.setNameController(QStringLiteral("Evening"));
        c.setValueController(QStringLiteral("5"));
        c.addConditionDraft();
        c.addConditionDraft();
        c.setConditionType(1, type);
        if (!typed.isNull())
            c.applyConditionInput(1, typed, QStringLiteral(">="));
        QSignalSpy toasts(&ToastBus::instance(), &ToastBus::toastRequested);
        const size_t before = backend.requests(QStringLiteral("discount-offers")).size();
        QVERIFY(!run(c.createOffer()));
        QCOMPARE(toasts.size(), 1);
        QCOMPARE(toasts.first().first().toString(), QStringLiteral("Enter a value for every amount, quantity and time condition"));
        QCOMPARE(backend.requests(QStringLiteral("discount-offers")).size(), before);
        // With the value given, the offer goes.
        c.applyConditionInput(1, type == QLatin1String("TIME") ? QStringLiteral("18:00:00") : QStringLiteral("2"), QStringLiteral(">="));
        QVERIFY(run(c.createOffer()));
    }

    // A coupon edited and deleted through the controller: the update carries its offer, the list follows.
    void couponEditAndDelete()
    {
        DiscountCenterController c;
        run(c.fetchCoupons());
        Json coupon;
        for (const Json &row : c.coupons())
            if (row["code"] == Json("FEST10"))
                coupon = row;
        QVERIFY2(coupon.is_object(), c.coupons().dump().c_str());
        c.loadCouponForEdit(json::toVariant(coupon));
        c.setCouponCodeController(QStringLiteral(" FEST15 "));
        c.setCouponExpiryController(QStringLiteral("2027-01-31"));
        QVERIFY(run(c.saveCoupon()));
        const QString path = QStringLiteral("discount-coupons/%1").arg(coupon["id"].get<qint64>());
        QCOMPARE(last(path, "PUT")["body"], (Json{{"store_id", kUuid}, {"discount_id", coupon["discount_id"]}, {"code", "FEST15"},
                                                 {"expiry_date", "2027-01-31"}}));
        bool renamed = false;
        for (const Json &row : c.coupons())
            renamed = renamed || (row["id"] == coupon["id"] && row["code"] == Json("FEST15"));
        QVERIFY(renamed);
        run(c.deleteCoupon(coupon));
        QCOMPARE(last(path, "DELETE")["method"], Json("DELETE"));
        for (const Json &row : c.coupons())
            QVERIFY(row["id"] != coupon["id"]);
    }

    // The created id from either reply shape (the PUTs go to it); no id skips the two PUTs.
    void createdIdShapes_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("putPath");
        QTest::newRow("offer.id") << QByteArray(R"({"offer":{"id":42}})") << "discount-offers/42/conditions";
        QTest::newRow("data.id as text") << QByteArray(R"({"id":"43"})") << "discount-offers/43/conditions";
        QTest::newRow("no id") << QByteArray(R"({"offer":null})") << "";
    }
    void createdIdShapes()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, putPath);
        QVERIFY(backend.queueAnswer(QStringLiteral("discount-offers"), 201,
                                    Json{{"status", true}, {"message", nullptr}, {"data", json::parse(data)}}, 0,
                                    QStringLiteral("POST")));
        DiscountCenterController c;
        c.setNameController(QStringLiteral("Shape"));
        c.setValueController(QStringLiteral("5"));
        if (!putPath.isEmpty()) {
            QVERIFY(backend.queueAnswer(putPath, 200, Json{{"status", true}, {"data", Json::array()}}));
            QVERIFY(backend.queueAnswer(QString(putPath).replace("conditions", "rules"), 200,
                                        Json{{"status", true}, {"data", Json::array()}}));
        }
        QSignalSpy toasts(&ToastBus::instance(), &ToastBus::toastRequested);
        QVERIFY(run(c.createOffer()));
        QCOMPARE(toasts.last().first().toString(), QStringLiteral("Offer created"));
        if (!putPath.isEmpty())
            QCOMPARE(backend.requests(putPath).size(), size_t(1));
    }

    // A failed rules PUT keeps the form on the saved offer and says which part failed.
    void partialSave()
    {
        DiscountCenterController c;
        c.setNameController(QStringLiteral("Partial"));
        c.setValueController(QStringLiteral("5"));
        c.addRuleDraft();
        QVERIFY(backend.queueAnswer(QStringLiteral("discount-offers"), 201,
                                    Json{{"status", true}, {"message", "Offer created"}, {"data", Json{{"id", 77}}}}, 0,
                                    QStringLiteral("POST")));
        QVERIFY(backend.queueAnswer(QStringLiteral("discount-offers/77/conditions"), 200, Json{{"status", true}}));
        QVERIFY(backend.queueAnswer(QStringLiteral("discount-offers/77/rules"), 500, Json{{"status", false}}));
        QSignalSpy toasts(&ToastBus::instance(), &ToastBus::toastRequested);
        QVERIFY(!run(c.createOffer()));
        // The toast names its text by key (the window shows it in the language in force).
        QCOMPARE(LocalString::instance().text(toasts.first().first().toString()),
                 QStringLiteral("Offer saved, but its rules could not be saved. Save again to retry."));
        QCOMPARE(c.editingOffer(), std::optional<qint64>(77));
        QCOMPARE(c.rules().size(), size_t(1));
    }

    // A 2xx reply that is no envelope is a failed request; the busy flag clears.
    void notAnEnvelope()
    {
        QVERIFY(backend.queueRawAnswer(QStringLiteral("discount-offers"), 200, "[1,2]", 0, QStringLiteral("GET")));
        DiscountCenterController c;
        QSignalSpy toasts(&ToastBus::instance(), &ToastBus::toastRequested);
        run(c.fetchOffers());
        QVERIFY(!c.offersLoading());
        QCOMPARE(toasts.size(), 1);
        QVERIFY(c.offers().empty());
    }

    void drafts()
    {
        DiscountCenterController c;
        c.addConditionDraft();
        c.applyConditionInput(0, QStringLiteral("12, 15,,"), QStringLiteral("IN"));
        QCOMPARE(c.conditions()[0]["value"], Json::array({"12", "15"}));
        // A type change resets the operator (when not allowed) and the value.
        c.setConditionType(0, QStringLiteral("TIME"));
        QCOMPARE(c.conditions()[0]["operator"], Json(">="));
        QCOMPARE(c.conditions()[0]["value"], Json::array());
        c.applyConditionInput(0, QStringLiteral("09:00:00"), QStringLiteral(">="));
        QCOMPARE(c.conditions()[0]["value"], Json("09:00:00"));
        c.setConditionType(0, QStringLiteral("DAY"));
        QCOMPARE(c.conditions()[0]["operator"], Json("IN"));
        c.toggleConditionValue(0, QStringLiteral("FRIDAY"));
        c.toggleConditionValue(0, QStringLiteral("MONDAY"));
        QCOMPARE(c.conditions()[0]["value"], Json::array({"FRIDAY", "MONDAY"}));
        c.toggleConditionValue(0, QStringLiteral("FRIDAY"));
        QCOMPARE(c.conditions()[0]["value"], Json::array({"MONDAY"}));
        // Rules: whole numbers only; BOGO and combo writes.
        c.addRuleDraft();
        c.setRuleNumber(0, QStringLiteral("get_qty"), QStringLiteral("2.5"));
        QCOMPARE(c.rules()[0]["get_qty"], Json(1));
        c.setRuleNumber(0, QStringLiteral("buy_qty"), QStringLiteral("3"));
        c.setRuleFreeProduct(0, QStringLiteral("9"));
        QCOMPARE(c.rules()[0]["free_product_id"], Json(9));
        c.setRuleFreeProduct(0, QString());
        QVERIFY(c.rules()[0]["free_product_id"].is_null());
        c.setRuleComboProducts(0, {QStringLiteral("4"), QStringLiteral("x"), QStringLiteral("6")});
        QCOMPARE(c.rules()[0]["combo_product_ids"], Json::array({4, 6}));
        QCOMPARE(c.rules()[0]["buy_qty"], Json(3));
        // Out of range is ignored.
        c.removeRuleDraft(5);
        c.updateConditionDraft(3, QStringLiteral("PRODUCT"), std::nullopt, std::nullopt);
        QCOMPARE(c.rules().size(), size_t(1));
        QCOMPARE(c.conditions().size(), size_t(1));
    }

    void loadForEdit()
    {
        DiscountCenterController c;
        c.loadOfferForEdit(obj(R"({"id":"5","name":"X","value":10.0,"discount_offer_conditions":null,
            "conditions":[{"condition_type":"DAY","value":["MONDAY"],"id":9}],
            "rules":[{"get_qty":2,"free_product_id":null,"id":3}]})"));
        QCOMPARE(c.editingOffer(), std::optional<qint64>(5));
        QCOMPARE(c.valueController(), QStringLiteral("10.0"));
        QCOMPARE(c.priorityController(), QStringLiteral("100"));
        QVERIFY(!c.autoApply());
        QCOMPARE(c.conditions(), obj(R"([{"condition_type":"DAY","operator":"IN","value":["MONDAY"]}])"));
        QCOMPARE(c.rules(), obj(R"([{"buy_qty":1,"get_qty":2,"free_product_id":null,"combo_product_ids":[]}])"));
    }

    void simulatorChecks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("toast");
        QTest::newRow("empty") << "" << "Invalid simulator JSON";
        QTest::newRow("missing brace") << "{\"items\": [" << "Invalid simulator JSON";
        QTest::newRow("list") << "[]" << "Simulator payload must be a JSON object";
    }
    void simulatorChecks()
    {
        QFETCH(QString, text);
        QFETCH(QString, toast);
        DiscountCenterController c;
        c.setSimulationResult(QStringLiteral("previous"));
        c.setSimulatorController(text);
        QSignalSpy toasts(&ToastBus::instance(), &ToastBus::toastRequested);
        run(c.simulate());
        QCOMPARE(toasts.first().first().toString(), toast);
        QCOMPARE(c.simulationResult(), QStringLiteral("previous"));
    }

    void linkedCouponCount()
    {
        QVERIFY(backend.queueAnswer(QStringLiteral("discount-coupons"), 200,
                                    obj(R"({"status":true,"data":{"rows":[{"id":1}],"pagination":{"total":3}}})")));
        DiscountCenterController c;
        QCOMPARE(run(c.getLinkedCouponCountForOffer(obj(R"({"id":1})"))), 3);
        QCOMPARE(last(QStringLiteral("discount-coupons"))["query"]["discount_id"], Json("1"));
        QCOMPARE(last(QStringLiteral("discount-coupons"))["query"]["limit"], Json("1"));
    }
};


// The picker's rows without a window: what each kind of picker lists, what a search finds, the pool of
// select-all, the picked ids and labels, the reveal by thirties and the next page, and an emptied source.
class CataloguePickerRowsTest : public QObject
{
    Q_OBJECT

    static QVariantList catalogue()
    {
        return json::toVariant(obj(R"([
            {"id": 0, "name": "Select a category"},
            {"id": 1, "name": "Tea", "haveVariant": true, "variants": [{"id": 11, "name": "Small"}, {"id": 12, "name": ""}]},
            {"id": 2, "name": "Coffee", "haveVariant": false},
            {"id": "3", "name": "Dairy"}])")).toList();
    }
    static QVariantList numbered(int from, int count)
    {
        QVariantList out;
        for (int i = from; i < from + count; ++i)
            out << QVariantMap{{"id", i}, {"name", QStringLiteral("Product %1").arg(i)}};
        return out;
    }
    static QStringList keys(const CataloguePickerRows &rows)
    {
        QStringList out;
        for (const QVariant &r : rows.records())
            out << r.toMap().value(QStringLiteral("key")).toString();
        return out;
    }

private Q_SLOTS:
    void listsAndFinds_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<int>("items");
        QTest::newRow("products") << "PRODUCT" << "" << QStringList{"item:0", "item:1", "item:2", "item:3"} << 4;
        QTest::newRow("products, case-blind") << "PRODUCT" << "CO" << QStringList{"item:2"} << 1;
        QTest::newRow("categories without the placeholder") << "CATEGORY" << "" << QStringList{"item:1", "item:2", "item:3"} << 3;
        QTest::newRow("products with variants, closed") << "VARIANT" << "" << QStringList{"header:1"} << 1;
        QTest::newRow("a variant's name opens its product") << "VARIANT" << "small" << QStringList{"header:1", "variant:11"} << 1;
        QTest::newRow("a product's name shows its variants") << "VARIANT" << "tea" << QStringList{"header:1", "variant:11", "variant:12"} << 1;
        QTest::newRow("nothing found") << "VARIANT" << "milk" << QStringList{} << 0;
    }
    void listsAndFinds()
    {
        QFETCH(QString, type);
        QFETCH(QString, query);
        QFETCH(QStringList, shown);
        QFETCH(int, items);
        KeyedRecordModel source;
        source.setRecords(catalogue(), QStringLiteral("id"));
        CataloguePickerRows rows;
        rows.setType(type);
        rows.setSource(&source);
        rows.setQuery(query);
        QCOMPARE(keys(rows), shown);
        QCOMPARE(rows.shownItems(), items);
        if (shown.contains(QStringLiteral("variant:12"))) {
            const QVariantMap unnamed = rows.get(int(shown.indexOf(QStringLiteral("variant:12"))));
            QCOMPARE(unnamed.value(QStringLiteral("name")).toString(), QStringLiteral("Tea — Variant 12"));
            QCOMPARE(unnamed.value(QStringLiteral("text")).toString(), QStringLiteral("Variant 12"));
        }
    }

    // Select-all takes what is found less the held ids, then gives it back; a held id is never picked; a pick
    // changes its row in place.
    void picksAndPool()
    {
        KeyedRecordModel source;
        source.setRecords(catalogue(), QStringLiteral("id"));
        CataloguePickerRows rows;
        rows.setType(QStringLiteral("CATEGORY"));
        rows.setSource(&source);
        rows.setHeld({QStringLiteral("2")});
        QCOMPARE(rows.poolCount(), 2);
        rows.toggle(QStringLiteral("2"), QStringLiteral("Coffee"));
        QVERIFY(rows.pickedIds().isEmpty());
        QSignalSpy moved(&rows, &QAbstractItemModel::rowsRemoved);
        QSignalSpy added(&rows, &QAbstractItemModel::rowsInserted);
        QSignalSpy changed(&rows, &QAbstractItemModel::dataChanged);
        rows.toggle(QStringLiteral("3"), QStringLiteral("Dairy"));
        QCOMPARE(moved.count() + added.count(), 0);
        QCOMPARE(changed.count(), 1);
        QVERIFY(rows.get(2).value(QStringLiteral("picked")).toBool());
        QVERIFY(rows.get(1).value(QStringLiteral("held")).toBool());

        rows.setQuery(QStringLiteral("a")); // Tea and Dairy
        QCOMPARE(rows.poolCount(), 2);
        QCOMPARE(rows.poolPicked(), 1);
        rows.toggleAll();
        QCOMPARE(rows.pickedIds(), (QStringList{"3", "1"}));
        QCOMPARE(rows.pickedLabels(), (QVariantMap{{"1", "Tea"}, {"3", "Dairy"}}));
        rows.toggleAll();
        QVERIFY(rows.pickedIds().isEmpty() && rows.pickedLabels().isEmpty());
        rows.toggle(QStringLiteral("1"), QStringLiteral("Tea"));
        rows.reset();
        QVERIFY(rows.pickedIds().isEmpty());
        QCOMPARE(rows.query(), QString());
    }

    // Thirty at a time, then the next page: its rows are revealed when it comes, and a spinner row waits for it.
    void revealsAndNextPage()
    {
        KeyedRecordModel source;
        source.setRecords(numbered(1, 40), QStringLiteral("id"));
        CataloguePickerRows rows;
        rows.setSource(&source);
        QCOMPARE(rows.revealed(), 30);
        QCOMPARE(rows.rowCount(), 30);
        QVERIFY(rows.revealMore());
        QCOMPARE(rows.revealed(), 40);
        QVERIFY(!rows.revealMore());
        rows.setLoadingMore(true);
        QCOMPARE(keys(rows).last(), QStringLiteral("spinner"));
        source.setRecords(numbered(1, 70), QStringLiteral("id"));
        QVERIFY(!rows.loadingMore());
        QCOMPARE(rows.revealed(), 70);
        QCOMPARE(rows.total(), 70);
        QCOMPARE(keys(rows).last(), QStringLiteral("item:70"));
        // A search shows every hit; cleared, the first thirty again.
        rows.setQuery(QStringLiteral("Product 6"));
        QCOMPARE(rows.shownItems(), 11);
        rows.setQuery(QString());
        QCOMPARE(rows.revealed(), 30);
    }

    // A reloaded list empties before its first page comes: the rows stay until it comes or the wait is over.
    void emptiedSourceKeepsTheRows()
    {
        KeyedRecordModel source;
        source.setRecords(numbered(1, 5), QStringLiteral("id"));
        CataloguePickerRows rows;
        rows.setSource(&source);
        source.setRecords({}, QStringLiteral("id"));
        QCOMPARE(rows.rowCount(), 5);
        QVERIFY(rows.awaiting());
        source.setRecords(numbered(3, 4), QStringLiteral("id"));
        QVERIFY(!rows.awaiting());
        QCOMPARE(keys(rows), (QStringList{"item:3", "item:4", "item:5", "item:6"}));
        source.setRecords({}, QStringLiteral("id"));
        rows.settle();
        QCOMPARE(rows.rowCount(), 0);
        QVERIFY(!rows.awaiting());
    }

    // The store catalogue's matches join a search only once they answer it, after the loaded hits, once each.
    void matchesJoinTheirOwnQuery()
    {
        KeyedRecordModel source, matches;
        source.setRecords(catalogue(), QStringLiteral("id"));
        matches.setRecords(json::toVariant(obj(R"([{"id": 9, "name": "Masala Tea"}, {"id": 1, "name": "Tea"}])")).toList(),
                           QStringLiteral("id"));
        CataloguePickerRows rows;
        rows.setSource(&source);
        rows.setMatches(&matches);
        rows.setQuery(QStringLiteral("tea"));
        QCOMPARE(keys(rows), QStringList{"item:1"});
        rows.setMatchesQuery(QStringLiteral("Tea "));
        QCOMPARE(keys(rows), (QStringList{"item:1", "item:9"}));
        rows.setQuery(QStringLiteral("tea m"));
        QCOMPARE(keys(rows), QStringList{});
        rows.setType(QStringLiteral("CATEGORY"));
        rows.setQuery(QStringLiteral("tea"));
        QCOMPARE(keys(rows), QStringList{"item:1"});
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    kiravo::configureApplication();
    OfferRoadTest road;
    int status = QTest::qExec(&road, argc, argv);
    DiscountRulesTest rules;
    status |= QTest::qExec(&rules, argc, argv);
    CataloguePickerRowsTest pickerRows;
    status |= QTest::qExec(&pickerRows, argc, argv);
    theBackend().stop();
    return status;
}

#include "tst_offerroad.moc"
