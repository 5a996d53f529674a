// The whole-app walk: the application `main()` starts (same composition root, same start-up, same
// window) against the stand-in backend, driven the way a person drives it. It signs in by typing, opens
// every side-menu entry, sub-entry and header action, and every registered route, in the desktop shell
// (1366 x 768) and the compact one (560 x 900), as the owner and as a staff member. It fails on a QML
// warning or error, a navigation to a name no route has, a page with nothing on it, a toast or dialog
// request nothing shows, and any assembly error (a taken name, a seam nothing filled).

#include "../cart/CartFixtures.h"
#include "Await.h"
#include "EnglishWords.h"
#include "Render.h"
#include "TextClip.h"
#include "Screens.h"
#include "TestBackend.h"
#include "TestEnv.h"
#include "Waits.h"
#include "WindowDriver.h"
#include "app/Application.h"
#include "app/Composition.h"
#include "app/PageRoutes.h"
#include "billingscreen/BarcodeWedge.h"
#include "billingscreen/CartDialogs.h"
#include "billingscreen/CartScreenModel.h"
#include "billingscreen/LooseItemDialogs.h"
#include "addons/AddOnPicker.h"
#include "cart/CartController.h"
#include "cart/OrderSubmission.h"
#include "cart/SaleHolding.h"
#include "cart/SaleLoyalty.h"
#include "cart/SalePayment.h"
#include "cart/SaleTable.h"
#include "cart/TableSale.h"
#include "checkout/CustomerForm.h"
#include "checkout/CheckoutPanel.h"
#include "core/Navigator.h"
#include "core/Registry.h"
#include "db/DatabaseService.h"
#include "db/daos/PendingSyncOperationsDao.h"
#include "i18n/LocalString.h"
#include "i18n/LookupRecord.h"
#include "discounts/DiscountCenterController.h"
#include "promotions/PromoBuilder.h"
#include "milk/core/UserAccess.h"
#include "milk/grn/GrnConfigController.h"
#include "net/SessionManager.h"
#include "orders/OrderController.h"
#include "orders/OrderModel.h"
#include "orders/OrderScreens.h"
#include "orders/OrderViewModels.h"
#include "shell/HomeController.h"
#include "shell/ShellActions.h"
#include "store/StoreController.h"
#include "tables/TableBoard.h"
#include "tables/TableCategories.h"
#include "tables/TableForms.h"

#include <QApplication>
#include <QPointer>
#include <QScopeGuard>
#include <QDir>
#include <QElapsedTimer>
#include <algorithm>
#include <vector>
#include <QMetaMethod>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QFontMetrics>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QSet>
#include <QTest>
#include <functional>

using namespace kiravo::test;
using kiravo::test::await;

namespace {

// Pages and seams of subsystems still to be built. Each later feature takes its names out; the list only
// shrinks.
const QSet<QString> kUnbuiltPages{
    // milk distribution: the screens a milk menu entry shows (ShellPageView.shownName)
};
const QSet<QString> kUnbuiltSeams{};

// The milk pages built so far that the milk menu shows each role (the demo staff member is a distributor).
const QStringList kMilkOwnerPages{
    QStringLiteral("MilkNotificationsScreen"), QStringLiteral("ShiftCutoffSettingsScreen"),
    QStringLiteral("TerritoryTreeScreen"),     QStringLiteral("RoutesListScreen"),
    QStringLiteral("VehiclesListScreen"),      QStringLiteral("DriversListScreen"),
    // returns, transfers, crates, batches and expiry
    QStringLiteral("ReturnsListScreen"),       QStringLiteral("TransfersListScreen"),
    QStringLiteral("CrateHubScreen"),          QStringLiteral("BatchesListScreen"),
    QStringLiteral("NearExpiryScreen"),        QStringLiteral("WastageScreen"),
    // dispatches and goods receipts
    QStringLiteral("DispatchesListScreen"),    QStringLiteral("GrnManagementScreen"),
    QStringLiteral("GrnConfigScreen"),
    // pickups and trip closure
    QStringLiteral("PickupQueueScreen"),       QStringLiteral("TripClosureDashboardScreen"),
    // demands and subscriptions
    QStringLiteral("DemandsListScreen"),       QStringLiteral("SubscriptionsListScreen"),
    // partners
    QStringLiteral("PartnersListScreen"),
    // dashboards and reports
    QStringLiteral("FactoryDashboardScreen"),  QStringLiteral("PartnerDashboardScreen"),
    QStringLiteral("ComprehensiveOwnerDashboardScreen"), QStringLiteral("ComprehensivePartnerDashboardScreen"),
    QStringLiteral("PartnerPerformanceReportScreen"),
    // pricing
    QStringLiteral("PricingPlansScreen"),
    // leakage and the distributor chain
    QStringLiteral("LeakageReportScreen"),     QStringLiteral("DistributorHierarchyScreen"),
    QStringLiteral("CommissionManagementScreen"), QStringLiteral("ProfitSharingScreen"),
    QStringLiteral("ChainPerformanceScreen"),
};
const QStringList kMilkPartnerPages{
    QStringLiteral("MilkNotificationsScreen"),
    // returns, transfers and crates
    QStringLiteral("ReturnsListScreen"), QStringLiteral("TransfersListScreen"), QStringLiteral("CrateHubScreen"),
    // dispatches and goods receipts
    QStringLiteral("DispatchesListScreen"), QStringLiteral("GrnsListScreen"),
    QStringLiteral("PickupsListScreen"),
    QStringLiteral("DemandsListScreen"),
    // dashboards
    QStringLiteral("PartnerDashboardScreen"), QStringLiteral("ComprehensivePartnerDashboardScreen"),
};

// Requests shown by screens of unbuilt subsystems (or built on another branch).
const QSet<QString> kUnbuiltRequests{};

// Signals of the counter's engine that ask for no screen: notices of the engine's own progress, replies to a
// call the screen itself made (it listens only while it waits), focus, scrolling, closing and navigation.
const QSet<QString> kNotRequests{
    QStringLiteral("Sale::queueAdvanced"), QStringLiteral("Sale::cleared"), QStringLiteral("OrderSubmission::confirmationAnswered"),
    QStringLiteral("Sale::totalsCalculated"), QStringLiteral("Sale::autoChargeReadsEnded"),
    QStringLiteral("CheckoutPanel::customerFocusRequested"),
    QStringLiteral("CheckoutPanel::leavePageRequested"), QStringLiteral("CartScreenModel::customerTypeScrollRequested"),
    QStringLiteral("CartScreenModel::serverSearchStarted"), QStringLiteral("BarcodeWedge::scanned"),
    QStringLiteral("BarcodeWedge::runEnded"),
    QStringLiteral("BillDiscountModel::finished"), QStringLiteral("LineEditModel::finished"),
    QStringLiteral("WeightDialogModel::finished"), QStringLiteral("UnitDialogModel::finished"),
    QStringLiteral("TableBoard::tableCartReady"), QStringLiteral("TableBoard::closeDialogsRequested"),
    QStringLiteral("TableCategoryController::saved"), QStringLiteral("TableCategoryController::deleted"),
    QStringLiteral("TableForms::saved"), QStringLiteral("OrderDetailsModel::acceptFinished"),
    QStringLiteral("OrderDetailsModel::declineFinished"), QStringLiteral("OrderDetailsModel::statusChangeFinished"),
    QStringLiteral("OrderDetailsModel::printFinished"),
    QStringLiteral("PaymentUpdateForm::updated"), QStringLiteral("BillSearchModel::orderReady"),
    QStringLiteral("OrderEditing::loaded"), QStringLiteral("OrderEditing::failed"),
    QStringLiteral("OrderEditing::fetched"), QStringLiteral("OrderSubmission::invoiceClosed"),
    QStringLiteral("OrderSubmission::invoiceOpen"), QStringLiteral("OrderSubmission::tablePageLeaveRequested"),
    QStringLiteral("OrderSubmission::editBillingCloseRequested"),
};

// The classes of the counter (cart, checkout, billing screen, tables, orders) whose requests the walk raises.
QList<const QMetaObject *> counterClasses()
{
    return {&Sale::staticMetaObject,             &SalePayment::staticMetaObject,
            &SaleTable::staticMetaObject,        &TableSale::staticMetaObject,
            &OrderSubmission::staticMetaObject,  &SaleHolding::staticMetaObject,
            &SaleLoyalty::staticMetaObject,      &CustomerForm::staticMetaObject,
            &CheckoutPanel::staticMetaObject,
            &CartScreenModel::staticMetaObject,  &BillDiscountModel::staticMetaObject,
            &LineEditModel::staticMetaObject,    &WeightDialogModel::staticMetaObject,
            &UnitDialogModel::staticMetaObject,  &BarcodeWedge::staticMetaObject,
            &TableBoard::staticMetaObject,       &TableCategoryController::staticMetaObject,
            &TableForms::staticMetaObject, &OrderController::staticMetaObject,
            &OrderDetailsModel::staticMetaObject, &PaymentUpdateForm::staticMetaObject,
            &BillSearchModel::staticMetaObject,  &OrderEditing::staticMetaObject};
}

// Every request of those classes: each signal that is no change notice, and each property that holds an
// open question or an open dialog ("question", "...Question", "...Open").
QStringList counterRequests()
{
    static const QRegularExpression asking(QStringLiteral("(^question$|Question$|Open$)"));
    QStringList out;
    for (const QMetaObject *mo : counterClasses()) {
        const QString cls = QString::fromLatin1(mo->className());
        for (int i = mo->methodOffset(); i < mo->methodCount(); ++i) {
            const QMetaMethod m = mo->method(i);
            const QString name = QString::fromLatin1(m.name());
            if (m.methodType() == QMetaMethod::Signal && !name.endsWith(QLatin1String("Changed"), Qt::CaseInsensitive))
                out << cls + "::" + name;
        }
        for (int i = mo->propertyOffset(); i < mo->propertyCount(); ++i) {
            const QString name = QString::fromLatin1(mo->property(i).name());
            if (asking.match(name).hasMatch())
                out << cls + "::" + name;
        }
    }
    out.removeDuplicates();
    return out;
}

const QRegularExpression kFault(QStringLiteral(
    "TypeError|ReferenceError|is not a function|Cannot read property|Binding loop|• Exception: |"
    "No route named|Navigation failed|Cannot open: |Error transferring|Unable to assign|is not a type|"
    "is not defined|Cannot assign|Type .* unavailable|failed to load component|Component is not ready|"
    "Invalid attempt to destroy|Cannot create delegate|table unreadable|Empty toast refused"));

QStringList &faults()
{
    static QStringList list;
    return list;
}
QString &context()
{
    static QString where;
    return where;
}

// QML warnings the walk lets pass, each with why. Every other warning a QML file raises fails it.
const QList<std::pair<QRegularExpression, QString>> kAllowedQmlWarnings{
};

// A warning raised by QML: its context names a .qml file, or its text does ("qrc:/…/X.qml:12: …").
bool fromQml(const QMessageLogContext &ctx, const QString &msg)
{
    static const QRegularExpression located(QStringLiteral("\\.qml:\\d+"));
    return (ctx.file && QByteArray(ctx.file).endsWith(".qml")) || located.match(msg).hasMatch();
}

QtMessageHandler g_previous = nullptr;
void watch(QtMsgType type, const QMessageLogContext &ctx, const QString &msg)
{
    const bool warning = type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg;
    bool allowed = false;
    for (const auto &[pattern, why] : kAllowedQmlWarnings)
        allowed = allowed || pattern.match(msg).hasMatch();
    if (warning && !allowed && (kFault.match(msg).hasMatch() || fromQml(ctx, msg)))
        faults().append(context() + ": " + msg);
    if (g_previous)
        g_previous(type, ctx, msg);
}

// Items a person can see (text, images, controls) under `page`: how many, and how far down the page the
// lowest one reaches. Only the part of an item inside the page and inside every clipping ancestor counts (a
// 0-wide scroll view shows nothing of its content). A page with none is blank; one whose content stops in
// its top band (a toolbar over an empty body) shows nothing either, nor one whose toolbars and tab bars have
// nothing below them.
struct Content
{
    int items = 0;
    double bottom = 0;
    bool placeholder = false;
    double chromeBottom = 0;      // the lowest edge of the toolbars and tab bars at the top of the page
    QList<QRectF> body;           // the visible parts of the content outside them
    QStringList sizeless;         // rights-guarded children with no size
    bool belowChrome() const
    {
        return std::any_of(body.begin(), body.end(), [&](const QRectF &r) { return r.bottom() > chromeBottom + 4; });
    }
};
void visibleContent(QQuickItem *page, QQuickItem *item, Content &c, QRectF clip = {}, bool inChrome = false,
                    int depth = 0)
{
    if (!item || !item->isVisible() || item->opacity() <= 0.01 || depth > 60)
        return;
    if (depth == 0)
        clip = QRectF(0, 0, page->width(), page->height());
    const QRectF rect = item->mapRectToItem(page, QRectF(0, 0, item->width(), item->height()));
    const QRectF shown = rect.intersected(clip);
    if (item->clip())
        clip = shown;
    if (item->objectName() == QLatin1String("placeholderPage"))
        c.placeholder = true;
    // A denied right is shown by its tag: the page says why it is empty.
    if (item->objectName() == QLatin1String("noPermissionTag")) {
        c.items += 1;
        c.bottom = std::max(c.bottom, page->height());
        c.body << QRectF(0, 0, page->width(), page->height());
        return;
    }
    // A rights-guarded child the loader keeps at no size is blank however much it holds.
    if (item->objectName() == QLatin1String("permissionChild")) {
        auto *child = qvariant_cast<QQuickItem *>(item->property("item"));
        if (child && child->isVisible() && (child->width() < 1 || child->height() < 1))
            c.sizeless << QString::fromLatin1(child->metaObject()->className());
    }
    const bool chrome = item->inherits("QQuickToolBar") || item->inherits("QQuickTabBar");
    if (chrome && shown.width() > 1 && shown.height() > 1 && shown.top() < 0.5 * page->height())
        c.chromeBottom = std::max(c.chromeBottom, shown.bottom());
    inChrome = inChrome || chrome;
    if (shown.width() > 1 && shown.height() > 1) {
        const QByteArray cls = item->metaObject()->className();
        if (cls.contains("Text") || cls.contains("Image") || cls.contains("Button") || cls.contains("Chart")
            || cls.contains("Canvas") || cls.contains("Shape") || cls.contains("Spinner") || cls.contains("Indicator")) {
            c.items += 1;
            c.bottom = std::max(c.bottom, shown.bottom());
            if (!inChrome)
                c.body << shown;
        }
    }
    for (QQuickItem *child : item->childItems())
        visibleContent(page, child, c, clip, inChrome, depth + 1);
}

// Animations that run where nothing shows them: on an item that is hidden or fully transparent. Each keeps
// the window drawing frames without end (an idle billing screen used two cores so).
double shownOpacity(QQuickItem *item)
{
    double o = 1;
    for (QQuickItem *i = item; i; i = i->parentItem())
        o *= i->opacity();
    return o;
}
void hiddenAnimations(QObject *object, QStringList &out, int depth = 0)
{
    if (!object || depth > 80)
        return;
    if (object->inherits("QQuickAbstractAnimation") && object->property("running").toBool()) {
        auto *target = qvariant_cast<QQuickItem *>(object->property("target"));
        for (QObject *p = object->parent(); !target && p; p = p->parent())
            target = qobject_cast<QQuickItem *>(p);
        if (target && target->window() && (!target->isVisible() || shownOpacity(target) < 0.01))
            out << QString::fromLatin1(object->property("loops").toInt() < 0 ? "endless " : "")
                       + QString::fromLatin1(object->metaObject()->className()) + " on "
                       + QString::fromLatin1(target->metaObject()->className())
                       + (target->objectName().isEmpty() ? QString() : " \"" + target->objectName() + "\"");
    }
    // A spinner turns by the shared clock while it holds it: one hidden or transparent keeps it ticking.
    if (auto *spinner = qobject_cast<QQuickItem *>(object); spinner && spinner->property("_holding").toBool() && spinner->window()
        && (!spinner->isVisible() || shownOpacity(spinner) < 0.01))
        out << QStringLiteral("a spinner holding the clock: ") + QString::fromLatin1(spinner->metaObject()->className())
                   + (spinner->objectName().isEmpty() ? QString() : " \"" + spinner->objectName() + "\"");
    for (QObject *child : object->children())
        hiddenAnimations(child, out, depth + 1);
    if (auto *item = qobject_cast<QQuickItem *>(object))
        for (QQuickItem *child : item->childItems())
            if (child->parent() != object)
                hiddenAnimations(child, out, depth + 1);
}

QQuickItem *findVisible(QQuickItem *from, const QString &name)
{
    if (!from || !from->isVisible())
        return nullptr;
    if (from->objectName() == name)
        return from;
    for (QQuickItem *child : from->childItems())
        if (QQuickItem *hit = findVisible(child, name))
            return hit;
    return nullptr;
}

// Whether anything listens to a signal (QObject keeps the question protected).
struct SignalPeek : QObject
{
    using QObject::isSignalConnected;
};

// Request signals (toasts, dialogs) of every built controller must reach something that shows them.
QStringList unheardRequests()
{
    bool (QObject::*connected)(const QMetaMethod &) const = &SignalPeek::isSignalConnected;
    // Requests to show something; a screen's own close requests have no listener while it is closed.
    static const QRegularExpression request(
        QStringLiteral("^(show|open|toast)|(Toast|Dialog|Sheet|ShowRequested|OpenRequested)$|^toast$|(sheet|dialog|toast)Requested$"));
    QStringList out;
    for (QObject *o : Registry::instance().builtObjects()) {
        const QMetaObject *mo = o->metaObject();
        for (int i = QObject::staticMetaObject.methodCount(); i < mo->methodCount(); ++i) {
            const QMetaMethod m = mo->method(i);
            if (m.methodType() != QMetaMethod::Signal)
                continue;
            const QString name = QString::fromLatin1(m.name());
            if (name.endsWith(QLatin1String("Changed")) || name.contains(QLatin1String("Close"))
                || !request.match(name).hasMatch())
                continue;
            if (!(o->*connected)(m) && !kUnbuiltRequests.contains(QString::fromLatin1(mo->className()) + "::" + name))
                out.append(QString::fromLatin1(mo->className()) + "::" + name);
        }
    }
    out.sort();
    return out;
}


// A wait for a condition, stretched as the QTRY_* limits are on a loaded or sanitized run (met waits return at once).
template<class Condition>
bool waitFor(Condition &&condition, int ms)
{
    return QTest::qWaitFor(std::forward<Condition>(condition), kiravo::test::scaledWait(ms));
}

// A Loader under `item` still building its content.
bool loadingUnder(QQuickItem *item, int depth = 0)
{
    if (!item || depth > 80)
        return false;
    if (item->inherits("QQuickLoader") && item->property("status").toInt() == 2)
        return true;
    for (QQuickItem *child : item->childItems())
        if (loadingUnder(child, depth + 1))
            return true;
    return false;
}

// ---- the language walk ---------------------------------------------------------------------------------

// Shown texts a Hindi or Bengali screen may hold as they are: the demo store's own data and words that no
// table translates. Reviewed: each is a name, a figure or a code of the store's, never an English label.
const QSet<QString> kLanguageData{
    // the language screen names each language in English beside its own script
    QStringLiteral("English"), QStringLiteral("Hindi"), QStringLiteral("Bengali"),
    // the demo store's price categories (a name, shown as it is and in capitals) and an appointment's booker
    QStringLiteral("Wholesale"), QStringLiteral("WHOLESALE"), QStringLiteral("Staff"), QStringLiteral("STAFF"),
    QStringLiteral("Owner"),
    // the server's service types of the store website (their names as sent)
    QStringLiteral("Delivery"), QStringLiteral("Pickup"),
    // names of the tax law and of a brand
    QStringLiteral("CGST"), QStringLiteral("SGST"), QStringLiteral("IGST"), QStringLiteral("WhatsApp"),
    // the server's document types on the registration page (a licence's name as sent)
    QStringLiteral("FSSAI"),
    // the demo store's own footer, as its invoice settings hold it (the paper words it in the language)
    QStringLiteral("Thank you, visit again!"),
};


// Texts of the tables that name what a file or another system holds, let through whole, with why.
const QHash<QString, QString> kLanguageKeys{
    {QStringLiteral("impo_xl_file"), QStringLiteral("the spreadsheet's column names, which the file must hold as written")},
};

// Pieces of shown texts another engineer's branch words in the language: taken out before the dictionary
// check, each with the branch. The lead removes each after that branch is merged.
const QList<std::pair<QRegularExpression, QString>> kLanguageElsewhere{
};

// Screens of another engineer's branch whose texts the walk finds drawn cut, each with the branch: printed, not
// failed. The lead removes each after that branch is merged.
const QHash<QString, QString> kCutElsewhere{
};

// The screens whose missing right's tag keeps the 180 wide box whose line scrolls, each with why: a tag anywhere
// else scrolls nowhere (its place holds it whole, or it shows the lock and the right alone, `brief`).
const QHash<QString, QString> kTagsScroll{
    {QStringLiteral("OrderRow.qml"), QStringLiteral("in place of a bill row's menu button, beside the row's figures")},
    {QStringLiteral("OrderItemCard.qml"), QStringLiteral("in place of a line's edit button")},
    {QStringLiteral("OrderDetailsScreen.qml"), QStringLiteral("in place of a button of the bill's action row")},
    {QStringLiteral("PurchaseCreateScreen.qml"), QStringLiteral("in place of a button beside the product search")},
    {QStringLiteral("ExpenseListItem.qml"), QStringLiteral("in place of an expense row's menu button")},
    {QStringLiteral("CategoryWiseExpenseList.qml"), QStringLiteral("in place of the floating add button")},
    {QStringLiteral("ContactBottom.qml"), QStringLiteral("in place of the due filter button beside the search")},
    {QStringLiteral("CustomerTable.qml"), QStringLiteral("in place of a customer row's menu button")},
    {QStringLiteral("CustomerHistory.qml"), QStringLiteral("in place of the floating edit button")},
    {QStringLiteral("SupplierTable.qml"), QStringLiteral("in place of a supplier row's menu button")},
    {QStringLiteral("SupplierDetailsScreen.qml"), QStringLiteral("in place of the floating edit button")},
    {QStringLiteral("ProductCategoryList.qml"), QStringLiteral("in place of a category row's menu button")},
    {QStringLiteral("ProductItem.qml"), QStringLiteral("in place of a product card's menu button")},
    {QStringLiteral("EditStore.qml"), QStringLiteral("in place of the form's save button")},
    {QStringLiteral("BookingScreen.qml"), QStringLiteral("in place of the form's submit button")},
};

// Screens whose English on a Hindi or Bengali screen is known and left to their own work: the new table form.
// Their findings are listed, not failed; a screen here that shows none fails, so the list only shrinks.
const QStringList kLanguageOpen{
};

// The tables of the language in force, read once per pass.
struct LanguageTables
{
    QString locale;                      // "hi_IN", "bn_IN"; empty in an English pass
    QHash<QString, QStringList> english; // an English text -> the keys giving it, where the language words it otherwise
    QSet<QString> keys;                  // every key of every table
    QSet<QString> codes;                 // an English text in capitals ("MORNING" of "Morning"), worded otherwise
    QSet<QString> localKeys;             // the keys the language's own table holds
    QSet<QString> primary;               // the texts of a form's primary action, in English and in the language
    QSet<QString> openers;               // the texts of a button that opens a new record's form ("Add Staff")
    QHash<QString, QString> openerEnglish; // an opener's text in the language -> its English ("टेबल जोड़ें" -> "add tables")
    // What a form opened by such a button is sent with besides `primary`: "Create" alone, another "Create …",
    // another "Add …" (its own words, "Add Staff" in the Add Staff dialog, come first; see formActionTexts).
    QSet<QString> create, createWords, addWords;
    QHash<QString, QSet<QString>> payment; // a payment mode's code ("CASH", "BANK TRANSFER") -> its words here
    QSet<QString> englishWords;          // the words of the English table's texts, lower case ("qty")
    QSet<QString> allowedWords;          // kLanguageNames' words
    QStringList data;                    // the stand-in's records and the walk's own typed values, longest first
    QSet<QString> listedData;            // the entries of the records' comma lists (a product's tags), lower case
    QSet<QString> keptTexts;             // kLanguageKeys' texts in the language
    QRegularExpression shortData;        // the data of under four letters, each as a word of its own
};

// The texts of the demo store's records (its name, its people, products, categories, units) and what the walk
// types into a form: data, never a label, which the dictionary check takes out of a shown text first.
QStringList storeData()
{
    // Its codes and statuses ("ACTIVE", "Active", "RETAIL") are no data: a screen words them in the language.
    static const QRegularExpression code(QStringLiteral("^([A-Z_]+|Active|use strict)$"));
    const QString lib = qEnvironmentVariable("KIRAVO_BACKEND_DIR") + QStringLiteral("/lib/");
    QStringList out = quotedTexts(lib + QStringLiteral("demo.js"));
    // The records the stand-in's features make (the tables' halls, the catalogue's products, the help pages) and
    // its messages ("Login successful", "Permission Denied: REPORT (view)").
    for (const QString &folder : {QStringLiteral(""), QStringLiteral("features/")})
        for (const QString &file : QDir(lib + folder).entryList({QStringLiteral("*.js")}))
            out << quotedTexts(lib + folder + file);
    out.removeIf([](const QString &t) { return code.match(t).hasMatch(); });
    out << QStringLiteral("walk@example.com");
    out.removeDuplicates();
    std::sort(out.begin(), out.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
    return out;
}

// The payment modes the server sends as codes (orders, suppliers' payments, the dairy's trips and gate).
const QStringList kPaymentCodes{QStringLiteral("CASH"),   QStringLiteral("CARD"),          QStringLiteral("UPI"),
                                QStringLiteral("CREDIT"), QStringLiteral("CHEQUE"),        QStringLiteral("OTHERS"),
                                QStringLiteral("DUE"),    QStringLiteral("BANK_TRANSFER"), QStringLiteral("PAID_AT_GATE"),
                                QStringLiteral("CASH + UPI")};

// The Latin words of a shown text ("Upi: ₹19" -> "Upi"), "_" read as a space.
QString latinWords(QString text)
{
    static const QRegularExpression other(QStringLiteral("[^A-Za-z+ ]"));
    return text.replace(QLatin1Char('_'), QLatin1Char(' ')).replace(other, QStringLiteral(" ")).simplified();
}

QString bare(QString t)
{
    t = t.trimmed();
    while (!t.isEmpty() && (t.endsWith(QLatin1Char(':')) || t.endsWith(QLatin1Char('*'))))
        t = t.chopped(1).trimmed();
    return t;
}

// A form's primary action: Save, Submit, Update (alone or with a word after them) or Add alone.
const QRegularExpression kPrimaryEnglish(QStringLiteral(
    "^(save|submit|update)( changes| & continue| and continue| purchase| settings| details| expense| product)?$|^add$"),
    QRegularExpression::CaseInsensitiveOption);

// A button that opens a new record's form: Add, Create or New and one to three words ("Add Staff",
// "+ Create Batch", "Add New Product Category", "New Appointment"), or "+ Add" / "+ Add New" alone.
const QRegularExpression kOpenerEnglish(
    QStringLiteral("^(\\+\\s*)?(add|create|new)( [a-z&/-]+){1,3}$|^\\+\\s*(add|add new|create|new)$"),
    QRegularExpression::CaseInsensitiveOption);

// Buttons that read as openers and are not, each with why: the walk presses no other kind of button.
const QHash<QString, QString> kNotOpeners{
    // the counter's own, walked with the counter
    {QStringLiteral("create sale"), QStringLiteral("the counter")}, {QStringLiteral("create order"), QStringLiteral("the counter")},
    {QStringLiteral("create kot"), QStringLiteral("the counter")}, {QStringLiteral("create bill"), QStringLiteral("the counter")},
    {QStringLiteral("create and print kot"), QStringLiteral("the counter")},
    {QStringLiteral("add to cart"), QStringLiteral("the counter")}, {QStringLiteral("add item to cart"), QStringLiteral("the counter")},
    {QStringLiteral("add sale"), QStringLiteral("the counter")}, {QStringLiteral("add temp table"), QStringLiteral("the counter")},
    {QStringLiteral("add stock"), QStringLiteral("a stock movement of a listed record, walked with the stock screens")},
    // the sending action of the form they stand in (walked as its action)
    {QStringLiteral("add to purchase"), QStringLiteral("sends the purchase line dialog")},
    {QStringLiteral("add selected"), QStringLiteral("sends the picker it stands in")},
    {QStringLiteral("add selected charges"), QStringLiteral("sends the picker it stands in")},
    {QStringLiteral("create purchase"), QStringLiteral("sends the purchase form it stands in")},
    // a notice, not a button of a form
    {QStringLiteral("new online order"), QStringLiteral("the live order notice")},
    {QStringLiteral("new update available"), QStringLiteral("the update notice")},
};

// Openers the walk presses and whose form it does not walk, each with why ("Screen: label" as the walk
// names it).
const QHash<QString, QString> kOpenersNotWalked{
    {QStringLiteral("AddOnMappingCard: + add addons"),
     QStringLiteral("a picker of the store's add-ons, ticked onto the product: no record of its own")},
    {QStringLiteral("DiscountOffersTab: create offer"), QStringLiteral("the offer form's own road: walkDiscountCenter")},
    {QStringLiteral("DiscountCouponsTab: create coupon"), QStringLiteral("the coupon form's own road: walkDiscountCenter")},
    {QStringLiteral("CatalogWebView: add bank details"),
     QStringLiteral("a bank account: its number and IFSC are secrets the walk never types; a staff member gets no page")},
    {QStringLiteral("CatalogSettingScreen: add bank details"),
     QStringLiteral("a bank account: its number and IFSC are secrets the walk never types; a staff member gets no page")},
    {QStringLiteral("RelatedStoresScreen: +  create new store"),
     QStringLiteral("a new store moves the session to it (its welcome dialog over the walk); the sign-up road tests it")},
};

// Forms whose sending action sends them as loaded, each with why (a form that opens with valid values).
const QHash<QString, QString> kFormsValidAsLoaded{
};

// Forms the walk cannot fill to a valid state by typing and picking, each with why.
const QHash<QString, QString> kFormsNotFilled{
    {QStringLiteral("ProductEditorScreen: + add new"),
     QStringLiteral("a custom tag, kept in the product form and sent with the product: no write of its own")},
    {QStringLiteral("CartScreen: + add services"),
     QStringLiteral("the product editor: its required category is chosen in a picker dialog, not a field")},
    {QStringLiteral("ProductList: + add product"),
     QStringLiteral("the product editor: its required category is chosen in a picker dialog, not a field")},
    {QStringLiteral("ProductEditorScreen: add variant"),
     QStringLiteral("the product editor: its required category is chosen in a picker dialog, not a field")},
    {QStringLiteral("PartnerDashboardScreen: + create demand"),
     QStringLiteral("the demand form is sent once product lines are added; its own road is milk/tst_milkdemandroad")},
};

LanguageTables languageTables(const QString &locale)
{
    LanguageTables out;
    out.locale = locale;
    const LocalString::Table *en = nullptr, *own = nullptr;
    for (const auto &[code, table] : LocalString::instance().tables()) {
        for (auto it = table.begin(); it != table.end(); ++it)
            out.keys.insert(it.key());
        if (code == LocalString::kFallbackLocale)
            en = &table;
        else if (code == locale)
            own = &table;
    }
    if (!en)
        return out;
    // Texts a local table keeps as they are in English ("GST", "UPI") are the language's own words too.
    QSet<QString> kept;
    if (own)
        for (auto it = own->begin(); it != own->end(); ++it)
            kept.insert(bare(it.value()));
    for (auto it = en->begin(); it != en->end(); ++it) {
        const QString text = bare(it.value());
        if (kPrimaryEnglish.match(text).hasMatch()) {
            out.primary.insert(text.toLower());
            if (own && own->contains(it.key()))
                out.primary.insert(bare(own->value(it.key())).toLower());
        } else if (kOpenerEnglish.match(text).hasMatch()) {
            const bool create = text.contains(QLatin1String("create"), Qt::CaseInsensitive);
            QSet<QString> &words = create ? out.createWords : out.addWords;
            words.insert(text.toLower());
            if (own && own->contains(it.key()))
                words.insert(bare(own->value(it.key())).toLower());
            if (!kNotOpeners.contains(text.toLower())) {
                out.openers.insert(text.toLower());
                if (own && own->contains(it.key())) {
                    out.openers.insert(bare(own->value(it.key())).toLower());
                    out.openerEnglish.insert(bare(own->value(it.key())).toLower(), text.toLower());
                }
            }
        } else if (text.compare(QLatin1String("create"), Qt::CaseInsensitive) == 0) {
            out.create.insert(text.toLower());
            if (own && own->contains(it.key()))
                out.create.insert(bare(own->value(it.key())).toLower());
        }
        if (!own || text.size() < 2 || kept.contains(text))
            continue;
        static const QRegularExpression letters(QStringLiteral("[A-Za-z]{2,}"));
        if (!letters.match(text).hasMatch())
            continue;
        out.english[text] << it.key();
        if (!text.contains(QLatin1Char(' ')) && text.toUpper() != text)
            out.codes.insert(text.toUpper());
    }
    if (own)
        for (auto it = own->begin(); it != own->end(); ++it)
            out.localKeys.insert(it.key());
    if (own) {
        out.englishWords = tableWords(*en);
        for (auto it = kLanguageNames.begin(); it != kLanguageNames.end(); ++it)
            out.allowedWords.insert(it.key());
        out.data = storeData();
        // A product's tags are one text of the records ("bestseller,new"); a card shows each as a sticker of its own.
        static const QRegularExpression list(QStringLiteral("^[a-z]+(,[a-z]+)+$"));
        for (const QString &d : std::as_const(out.data))
            if (list.match(d).hasMatch())
                for (const QString &entry : d.split(QLatin1Char(',')))
                    out.listedData.insert(entry);
        QStringList shortOnes;
        for (const QString &d : std::as_const(out.data))
            if (d.size() < 4)
                shortOnes << QRegularExpression::escape(d);
        out.shortData = QRegularExpression(QStringLiteral("\\b(") + shortOnes.join(QLatin1Char('|')) + QStringLiteral(")\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
        for (auto it = kLanguageKeys.begin(); it != kLanguageKeys.end(); ++it)
            out.keptTexts.insert(bare(own->value(it.key())));
    }
    // A payment mode is shown in the words of its key ("upi", "mcode_UPI"), never as its code or in another casing.
    if (own)
        for (const QString &code : kPaymentCodes) {
            QSet<QString> &words = out.payment[latinWords(code)];
            for (const QString &key : {LocalString::codeKey(code), QStringLiteral("mcode_") + code})
                if (!key.isEmpty() && own->contains(key))
                    words.insert(latinWords(own->value(key)));
        }
    return out;
}

// The texts a person reads under `item`: labels, buttons, hints; a field's own text is the user's data.
void shownTexts(QQuickItem *item, QStringList &out, int depth = 0)
{
    if (!item || !item->isVisible() || item->opacity() <= 0.01 || depth > 80)
        return;
    const bool input = item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit");
    // A Column or Row draws no text of its own: a `text` it holds is a value (a date field's "yyyy-MM-dd").
    const bool layout = item->inherits("QQuickBasePositioner");
    for (const char *prop : {"text", "placeholderText"}) {
        if ((input || layout) && qstrcmp(prop, "text") == 0)
            continue;
        const QVariant v = item->property(prop);
        if (v.typeId() == QMetaType::QString && !v.toString().trimmed().isEmpty() && item->width() > 1)
            out << v.toString();
    }
    // An item that draws several texts as one picture (a list's row) lists them.
    if (const QVariant v = item->property("texts"); v.typeId() == QMetaType::QStringList && item->width() > 1)
        for (const QString &t : v.toStringList())
            if (!t.trimmed().isEmpty())
                out << t;
    for (QQuickItem *child : item->childItems())
        shownTexts(child, out, depth + 1);
}

// What on a Hindi or Bengali screen is not in its language: an English text of the tables, a raw key, a raw
// code, an ISO date (with or without a time), an English month name or a payment mode's code. The keys the
// language's table lacks of an English text go to `missing`.
QStringList notInLanguage(const LanguageTables &t, const QStringList &texts, QStringList &missing)
{
    static const QRegularExpression iso(QStringLiteral("(?<![\\d-])\\d{4}-(0[1-9]|1[0-2])-(0[1-9]|[12]\\d|3[01])(?!\\d)"));
    static const QRegularExpression month(
        QStringLiteral("\\b(jan|feb|mar|apr|may|jun|jul|aug|sep|sept|oct|nov|dec|january|february|march|april|june|july|"
                       "august|september|october|november|december)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression code(QStringLiteral("^[A-Z][A-Z0-9]*(_[A-Z0-9]+)+$"));
    static const QRegularExpression key(QStringLiteral("^[a-z][a-z0-9]*(_[a-z0-9]+)+$"));
    QStringList found;
    for (const QString &shown : texts) {
        const QString text = bare(shown);
        if (text.isEmpty() || kLanguageData.contains(text) || t.keptTexts.contains(text))
            continue;
        const QString words = latinWords(text);
        // A whole text that is one entry of a record's list, with the sticker's mark ("🏷 BESTSELLER").
        if (t.listedData.contains(words.toLower()))
            continue;
        const auto payment = t.payment.constFind(words.toUpper());
        if (iso.match(text).hasMatch()) {
            found << QStringLiteral("an ISO date \"") + text + '"';
        } else if (const auto m = month.match(text); m.hasMatch()) {
            found << QStringLiteral("an English month name \"") + m.captured() + "\" in \"" + text + '"';
        } else if (payment != t.payment.constEnd() && !payment->isEmpty() && !payment->contains(words)) {
            found << QStringLiteral("a payment mode's code \"") + text + "\" (its words here: "
                         + QStringList(payment->begin(), payment->end()).join(QStringLiteral(", ")) + ")";
        } else if (t.english.contains(text)) {
            // A key of the text that the language's table lacks may be the one shown: listed, not failed.
            const QStringList keys = t.english.value(text);
            QStringList absent;
            for (const QString &k : keys)
                if (!t.localKeys.contains(k))
                    absent << k;
            if (!absent.isEmpty())
                missing << absent;
            else
                found << QStringLiteral("an English text \"") + text + "\" (" + keys.join(QStringLiteral(", ")) + ")";
        } else if (code.match(text).hasMatch() || t.codes.contains(text)) {
            found << QStringLiteral("a raw code \"") + text + '"';
        } else if (key.match(text).hasMatch() || (t.keys.contains(text) && text.contains(QLatin1Char('_')))) {
            found << QStringLiteral("a raw key \"") + text + '"';
        } else {
            // What is left once the data is out reads in the language: no word a dictionary knows. Data are the
            // walk's own typed values, the stand-in's records and its messages (shown as sent where the server's
            // message is the text), in any case ("BEVERAGES" of "Beverages"); a rich text's markup is no text.
            static const QRegularExpression typed(QStringLiteral("\\bWalk \\d+\\b|<[^>]*>"));
            QString rest = text;
            rest.remove(typed);
            for (const auto &[piece, why] : kLanguageElsewhere)
                rest.remove(piece);
            QStringList findings = dictionaryFindings(rest, t.allowedWords, t.englishWords);
            if (!findings.isEmpty()) {
                for (const QString &d : t.data)
                    if (d.size() >= 4)
                        rest.replace(d, QStringLiteral(" "), Qt::CaseInsensitive);
                rest.replace(t.shortData, QStringLiteral(" "));
                findings = dictionaryFindings(rest, t.allowedWords, t.englishWords);
            }
            for (const QString &f : std::as_const(findings))
                found << f + QStringLiteral(" in \"") + text + '"';
        }
    }
    found.removeDuplicates();
    return found;
}

} // namespace

class WalkTest : public QObject
{
    Q_OBJECT
    TestBackend m_backend;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow *m_window = nullptr;
    QSet<QString> m_milkPagesShown; // the milk screens the menu walk showed
    bool m_grnConfigWalked = false; // the GRN configuration's dialogs were raised
    LanguageTables m_language = languageTables({}); // the pass's language (English: no language check)
    QSet<QString> m_missingKeys;                    // keys the language's table lacks, seen in English
    QSet<QString> m_openShown;                      // the kLanguageOpen screens that showed English
    QSet<QString> m_screenKeys;                     // the keys looked up since the last screen was checked
    int m_pressed = 0;                              // primary actions pressed in this pass
    int m_pressedFilled = 0;                        // of them, pressed on a form the walk filled
    QSet<QString> m_formsOpened;                    // the "Add …" / "Create …" buttons pressed in this pass
    QSet<QString> m_endlessSeen;                    // endless animations out of sight, each a fault once
    QStringList m_pressedWhere;                     // where, for the pass's note
    QSet<QString> m_cutSeen;                        // the texts found drawn cut (checkTextsWhole)
    QSet<QString> m_iconSeen;                       // the icon names found without a drawing (checkIconsDrawn)
    bool m_comparePresented = false;                // the pass compares what the window presents (checkPresented)
    QSet<QString> m_presented;                      // the screens compared
    QStringList m_presentedLeft;                    // ... of them, those left out (still changing, or under a dim)
    qint64 m_presentedMs = 0;                       // the comparisons' time

    // Two keys this screen looked up (since the screen before it was checked) whose English names different things
    // and whose one text in the language it shows: a reader cannot tell them apart ("মোট পরিমাণ" for both Total
    // Amount and Total Quantity).
    QStringList oneTextForTwoThings(const QStringList &shown)
    {
        QStringList found;
        const auto [en, own] = englishAndOwnTables(m_language.locale);
        if (!en || !own)
            return found;
        QSet<QString> onScreen;
        for (const QString &t : shown)
            onScreen.insert(t.trimmed());
        QHash<QString, QStringList> keysOf; // a text shown -> the keys looked up that give it
        for (const QString &key : std::as_const(m_screenKeys))
            if (en->contains(key) && own->contains(key) && onScreen.contains(own->value(key).trimmed()))
                keysOf[own->value(key).trimmed()] << key;
        m_screenKeys.clear();
        for (auto it = keysOf.begin(); it != keysOf.end(); ++it) {
            QStringList keys = it.value();
            keys.sort();
            for (qsizetype i = 0; i < keys.size(); ++i)
                for (qsizetype j = i + 1; j < keys.size(); ++j)
                    if (namedWords(en->value(keys[i])) != namedWords(en->value(keys[j])))
                        found << QStringLiteral("one text \"%1\" for different things: %2 \"%3\", %4 \"%5\"")
                                     .arg(it.key(), keys[i], en->value(keys[i]), keys[j], en->value(keys[j]));
        }
        return found;
    }

    // Every text under `item` and in the toasts is in the pass's language (a Hindi or Bengali pass).
    void checkLanguage(const QString &what, QQuickItem *item)
    {
        if (m_language.locale.isEmpty() || !item)
            return;
        QStringList texts, missing;
        shownTexts(item, texts);
        if (QQuickItem *toasts = findVisible(root(), QStringLiteral("toastOverlay")))
            shownTexts(toasts, texts);
        QStringList found = notInLanguage(m_language, texts, missing);
        found << oneTextForTwoThings(texts);
        QString open;
        for (const QString &screen : kLanguageOpen)
            if (QRegularExpression(screen).match(what).hasMatch())
                open = screen;
        if (!open.isEmpty() && !(found.isEmpty() && missing.isEmpty()))
            m_openShown.insert(open);
        for (const QString &f : found) {
            if (open.isEmpty())
                faults().append(what + " in " + m_language.locale + ": " + f);
            else
                fprintf(stderr, "WALK NOTE: open: %s in %s: %s\n", qPrintable(what), qPrintable(m_language.locale), qPrintable(f));
        }
        for (const QString &k : std::as_const(missing))
            m_missingKeys.insert(k);
    }

    // The visible, enabled items under `item` that show a form's primary action (Save, Submit, Update, Add in
    // the language in force), outermost first: a button and its label are one action.
    void primaryActions(QQuickItem *item, QList<QQuickItem *> &out) const { actionsShowing(m_language.primary, item, out); }
    void actionsShowing(const QSet<QString> &texts, QQuickItem *item, QList<QQuickItem *> &out, int depth = 0,
                        bool disabledToo = false) const
    {
        if (!item || !item->isVisible() || item->opacity() <= 0.01 || (!disabledToo && !item->isEnabled()) || depth > 80)
            return;
        if (!item->inherits("QQuickTextInput") && !item->inherits("QQuickTextEdit")) {
            const QVariant v = item->property("text");
            if (v.typeId() == QMetaType::QString && texts.contains(bare(v.toString()).toLower())
                && item->width() > 1 && item->height() > 1) {
                out << item;
                return;
            }
        }
        for (QQuickItem *child : item->childItems())
            actionsShowing(texts, child, out, depth + 1, disabledToo);
    }

    // The requests that write (not GET) the stand-in received so far.
    // A list or a look-up the client reads by POST ("/getProducts", "/orders/list") is no write.
    int writesReceived() { return writesIn(m_backend.requests()); }
    // The same, of the requests `all` (one reading of the stand-in's list).
    static int writesIn(const Json &all)
    {
        static const QRegularExpression read(QStringLiteral("/(get|list|search|fetch|find|filter|check|verify)[^/]*$|/(list|search)(/|$)"),
                                             QRegularExpression::CaseInsensitiveOption);
        int n = 0;
        for (const Json &r : all) {
            const QString path = QString::fromStdString(r.value("path", std::string()));
            const std::string method = r.value("method", std::string());
            // The shell's location report goes on its own timer (10 s after the shell starts), never from a form.
            n += method != "GET" && method != "HEAD" && method != "OPTIONS" && !path.startsWith(QLatin1String("/__control"))
                 && !path.endsWith(QLatin1String("/auth/updateUserPrivateData"))
                 && !read.match(path.section(QLatin1Char('?'), 0, 0)).hasMatch();
        }
        return n;
    }
    // The requests other than reads after the first `from` (for a fault's words).
    QStringList pathsSince(int from)
    {
        QStringList out;
        const Json all = m_backend.requests();
        for (size_t i = size_t(std::max(0, from)); i < all.size(); ++i)
            if (const std::string method = all[i].value("method", std::string()); method != "GET" && method != "HEAD")
                out << QString::fromStdString(method + " " + all[i].value("path", std::string()));
        return out;
    }

    // What a person would type into a field, by its kind: its input hints, validator and the words
    // of its name, hint and label.
    static QString fillFor(QQuickItem *field)
    {
        QString words = field->objectName() + ' ' + field->property("placeholderText").toString();
        int level = 0;
        for (QQuickItem *up = field->parentItem(); up && level < 3; up = up->parentItem(), ++level)
            for (const char *prop : {"name", "label", "hint", "objectName"}) {
                const QVariant v = prop == QByteArray("objectName") ? QVariant(up->objectName()) : up->property(prop);
                if (v.typeId() == QMetaType::QString)
                    words += ' ' + v.toString();
            }
        words = words.toLower();
        const int hints = field->property("inputMethodHints").toInt();
        const QObject *validator = qvariant_cast<QObject *>(field->property("validator"));
        // The app's field says its kind in its keyboard and filter ("number", "digits", "decimal").
        QString kind;
        level = 0;
        for (QQuickItem *up = field->parentItem(); up && kind.isEmpty() && level < 3; up = up->parentItem(), ++level)
            for (const char *prop : {"inputFilter", "keyboardType"})
                if (const QVariant v = up->property(prop); v.typeId() == QMetaType::QString && !v.toString().isEmpty()
                    && v.toString() != QLatin1String("text") && kind.isEmpty())
                    kind = v.toString().toLower();
        if (kind == QLatin1String("phone"))
            return QStringLiteral("9876543210");
        const bool numeric = (hints & (Qt::ImhDigitsOnly | Qt::ImhFormattedNumbersOnly | Qt::ImhPreferNumbers))
                             || (validator && (validator->inherits("QIntValidator") || validator->inherits("QDoubleValidator")))
                             || kind.contains(QLatin1String("number")) || kind.contains(QLatin1String("decimal"))
                             || kind == QLatin1String("digits");
        const auto has = [&](std::initializer_list<const char *> any) {
            for (const char *w : any)
                if (words.contains(QLatin1String(w)))
                    return true;
            return false;
        };
        if (has({"mobile", "phone", "contact"}) || (hints & Qt::ImhDialableCharactersOnly))
            return QStringLiteral("9876543210");
        if (has({"mail"}) || (hints & Qt::ImhEmailCharactersOnly))
            return QStringLiteral("walk@example.com");
        if (has({"gst"}))
            return QStringLiteral("27AAPFU0939F1ZV");
        // Secrets (a bank account, an IFSC, a PIN, a password, a one-time password) are left empty: the run's
        // output must never hold one in the clear.
        if (has({"ifsc", "account", "pin", "password", "otp"}) || field->property("echoMode").toInt() != 0)
            return {};
        if (has({"date", "time", "search"}))
            return {};
        if (has({"hsn", "sac"}))
            return QStringLiteral("1006");
        // A record's own number (a table's) is taken once: a second record under it is refused as a duplicate.
        static int numbered = 700;
        if (has({"table no"}))
            return QString::number(++numbered);
        if (numeric || has({"price", "amount", "qty", "quantity", "rate", "order", "stock", "count", "number", "tax",
                            "percent", "discount", "mrp", "cost", "weight", "factor", "value", "table no", "no."}))
            return QStringLiteral("12");
        static int filled = 0; // a name of its own for each record the walk makes
        return QStringLiteral("Walk %1").arg(++filled);
    }

    // Fills the empty fields under `scope` as a person would (typed) and chooses the first entry of each picker
    // that has none; returns how many it filled.
    int fillForm(QQuickItem *item, int depth = 0)
    {
        if (!item || !item->isVisible() || item->opacity() <= 0.01 || !item->isEnabled() || depth > 80)
            return 0;
        if (item->inherits("QQuickComboBox")) {
            if (item->property("currentIndex").toInt() < 0 && item->property("count").toInt() > 0) {
                item->setProperty("currentIndex", 0);
                QMetaObject::invokeMethod(item, "activated", Q_ARG(int, 0));
                return 1;
            }
            return 0;
        }
        if (item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit")) {
            if (!item->property("text").toString().isEmpty() || item->width() < 2)
                return 0;
            if (item->property("readOnly").toBool())
                return 0;
            const QString text = fillFor(item);
            if (text.isEmpty())
                return 0;
            bringIntoView(item);
            item->forceActiveFocus(Qt::TabFocusReason);
            for (QChar c : text)
                QTest::keyClick(m_window, c.toLatin1());
            return item->property("text").toString().isEmpty() ? 0 : 1;
        }
        int n = 0;
        for (QQuickItem *child : item->childItems())
            n += fillForm(child, depth + 1);
        return n;
    }

    // The texts of the action that sends a form opened by the button `opener`: the first of these that the form
    // shows: the opener's own words ("Add Staff" in the Add Staff dialog), Save / Submit / Update / Add / Create
    // alone (or Save and a word), another "Create …", another "Add …".
    // Fields the opener showed in its own page (an empty `opener`) are sent by Save / … / Create alone: the
    // opener itself and its neighbours stand beside them.
    QSet<QString> formActionTexts(QQuickItem *scope, const QString &opener) const
    {
        QList<QSet<QString>> tiers{m_language.primary + m_language.create};
        if (!opener.isEmpty()) {
            static const QRegularExpression plus(QStringLiteral("^\\+\\s*"));
            const QString own = bare(opener).toLower();
            tiers = {{own, QString(own).remove(plus)}, tiers.first(), m_language.createWords, m_language.addWords};
        }
        for (const QSet<QString> &tier : tiers) {
            QList<QQuickItem *> found;
            formActions(tier, scope, found);
            if (!found.isEmpty())
                return tier;
        }
        return m_language.primary;
    }

    // The items under `scope` showing one of `texts`. Beside Save / Submit / Update / Add / Create alone, only
    // those a person can press: a dialog's title "Add Price Category" is no action.
    void formActions(const QSet<QString> &texts, QQuickItem *scope, QList<QQuickItem *> &out) const
    {
        QList<QQuickItem *> found;
        actionsShowing(texts, scope, found);
        const bool plain = (texts - m_language.primary - m_language.create).isEmpty();
        for (QQuickItem *a : std::as_const(found))
            if (plain || pressable(a))
                out << a;
    }

    // The toasts now, one item each (`all`: those still fading in too).
    QList<QQuickItem *> toastBubbles(bool all = false)
    {
        QList<QQuickItem *> out;
        QQuickItem *stack = findVisible(root(), QStringLiteral("toastStack"));
        for (QQuickItem *b : stack ? stack->childItems() : QList<QQuickItem *>())
            if (b->objectName() == QLatin1String("toastBubble") && (all || b->isVisible()))
                out << b;
        return out;
    }

    // What one press of a form's sending action did.
    struct Press
    {
        bool wrote = false;    // the stand-in got a write
        bool said = false;     // the window said something: a message in the form, a toast, a question
        QStringList toasts;    // the toasts shown
    };

    // Presses `action` of the form `scope` once and waits until the stand-in has a write, the form changes or
    // closes, or something else shows; then no overlay may stay, nothing the stand-in refuses may have gone
    // out, and what the press opened is closed again.
    Press pressOnce(const QString &where, const QPointer<QQuickItem> &guard, QQuickItem *action)
    {
        Press out;
        bringIntoView(action);
        // A dialog still moving in (its enter transition) takes no press where the action will rest.
        QPointF centre = action->mapToScene({action->width() / 2, action->height() / 2});
        (void)waitFor([&] {
            settle(120);
            const QPointF now = action->mapToScene({action->width() / 2, action->height() / 2});
            const bool still = now == centre;
            centre = now;
            return still;
        }, 2000);
        if (!QRectF(QPointF(0, 0), QSizeF(m_window->size())).contains(centre)) {
            faults().append(where + ": the action is out of the window's reach");
            return out;
        }
        context() = where;
        QStringList before;
        shownTexts(guard, before);
        const int writes = writesReceived();
        const QList<QQuickItem *> popups = openPopups();
        const QString route = Navigator::instance().currentRoute();
        // A toast of an earlier press (the refusal as loaded) may still show: only bubbles raised by this
        // press are its answer.
        QList<QPointer<QQuickItem>> earlier;
        for (QQuickItem *b : toastBubbles(true))
            earlier << b;
        ++m_pressed;
        m_pressedWhere << where;
        QTest::mouseClick(m_window, Qt::LeftButton, {}, centre.toPoint());
        bool changed = false;
        const auto answered = [&] {
            out.toasts.clear();
            for (QQuickItem *b : toastBubbles())
                if (!earlier.contains(QPointer<QQuickItem>(b)))
                    shownTexts(b, out.toasts);
            QStringList now;
            if (guard && guard->isVisible())
                shownTexts(guard, now);
            changed = guard && guard->isVisible() && now != before;
            return writesReceived() > writes || !out.toasts.isEmpty() || !guard || !guard->isVisible() || changed
                   || openPopups().size() > popups.size() || Navigator::instance().currentRoute() != route;
        };
        (void)waitFor(answered, 3000);
        settle(300);
        (void)answered();
        // A form that closed on the press took it: its write may still be on its way (a loaded machine).
        if (writesReceived() == writes && (!guard || !guard->isVisible()) && out.toasts.isEmpty()
            && Navigator::instance().currentRoute() == route && openPopups().size() <= popups.size())
            (void)waitFor([&] {
                (void)answered();
                return writesReceived() > writes || !out.toasts.isEmpty();
            }, 5000);
        out.wrote = writesReceived() > writes;
        out.said = !out.toasts.isEmpty() || changed || openPopups().size() > popups.size();
        for (const Json &v : m_backend.takeViolations())
            faults().append(where + ": the server refuses the request (" + QString::fromStdString(v.dump()) + ")");
        checkLanguage(where, guard ? guard.data() : root());
        if (!waitFor([this] { return !findVisible(root(), QStringLiteral("loadingOverlay")); }, 5000))
            faults().append(where + ": the loading overlay stays");
        const QList<QQuickItem *> after = openPopups();
        for (auto p = after.crbegin(); p != after.crend(); ++p)
            if (!popups.contains(*p) && !closePopup(*p))
                faults().append(where + ": the dialog it opened does not close");
        if (Navigator::instance().currentRoute() != route) {
            Navigator::instance().popUntil(route);
            settle(300);
        }
        return out;
    }

    // The first action that sends the form `scope` opened by `opener`, enabled or not (`enabled` says which).
    QQuickItem *sendingAction(QQuickItem *scope, const QString &opener, bool &enabled) const
    {
        QList<QQuickItem *> actions;
        formActions(formActionTexts(scope, opener), scope, actions);
        enabled = !actions.isEmpty();
        if (enabled)
            return actions.first();
        // A send kept disabled until the form is valid refuses an empty form by itself.
        QList<QQuickItem *> all;
        const QSet<QString> texts = m_language.primary + m_language.create + m_language.createWords + m_language.addWords
                                    + QSet<QString>{bare(opener).toLower()};
        actionsShowing(texts, scope, all, 0, true);
        for (QQuickItem *a : std::as_const(all))
            if (!a->isEnabled() || !a->parentItem()->isEnabled())
                return a;
        return nullptr;
    }

    // A form opened by an "Add …", "Create …" or "New …" button (`key` names it: "ProductList: add product"):
    // its sending action pressed as loaded, which must send nothing and say why, then once after the walk
    // filled it as a person would, which the stand-in must get. A form the walk cannot fill so, or one that is
    // valid as loaded, has its row and reason in kFormsNotFilled / kFormsValidAsLoaded.
    void pressFilled(const QString what, QQuickItem *scope, const QString &opener, const QString &key)
    {
        const QPointer<QQuickItem> guard(scope);
        bool enabled = false;
        QQuickItem *action = sendingAction(scope, opener, enabled);
        if (!action) {
            if (!kFormsNotFilled.contains(key))
                faults().append(what + ": the form has no action that sends it (Save, Submit, Update, Add, Create) [" + key + "]");
            return;
        }
        if (enabled) {
            const Press empty = pressOnce(what + " pressing \"" + action->property("text").toString() + "\" as loaded",
                                          guard, action);
            if (empty.wrote && !kFormsValidAsLoaded.contains(key))
                faults().append(what + ": the form was sent as loaded, with nothing filled [" + key + "]");
            else if (!empty.wrote && !empty.said)
                faults().append(what + ": the form refused as loaded says nothing [" + key + "]");
            if (empty.wrote || !guard || !guard->isVisible())
                return;
        }
        context() = what + " filled";
        const int filled = fillForm(guard);
        settle(200);
        if (!guard || !guard->isVisible())
            return;
        action = sendingAction(guard, opener, enabled);
        if (filled == 0 || !action || !enabled) {
            if (!kFormsNotFilled.contains(key))
                faults().append(what + (filled == 0 ? QStringLiteral(": the walk finds no field it can fill")
                                                    : QStringLiteral(": the filled form cannot be sent"))
                                + " [" + key + "]");
            return;
        }
        ++m_pressedFilled;
        QStringList before;
        shownTexts(guard, before);
        const Press full = pressOnce(what + " pressing \"" + action->property("text").toString() + "\" filled", guard, action);
        // A user without the right (a staff member adding a product) is told so: a refusal, not a fault.
        QSet<QString> denied{QStringLiteral("Permission Denied")};
        for (const char *k : {"permission_denied", "perm_den", "appt_perm_denied"})
            denied.insert(LocalString::instance().text(QString::fromLatin1(k)));
        const bool refusedRight = std::any_of(full.toasts.begin(), full.toasts.end(),
                                              [&](const QString &t) { return denied.contains(t.trimmed()); });
        if (!full.wrote && !refusedRight && !kFormsNotFilled.contains(key)) {
            QStringList now = full.toasts;
            if (guard && guard->isVisible()) {
                QStringList after;
                shownTexts(guard, after);
                for (const QString &t : std::as_const(after))
                    if (!before.contains(t))
                        now << t;
            }
            faults().append(what + ": the filled form did not reach the stand-in (the window says: "
                            + now.join(QStringLiteral(" | ")) + ") [" + key + "]");
        }
    }

    // The fields a person can type into under `item`.
    static void inputsUnder(QQuickItem *item, QSet<QQuickItem *> &out, int depth = 0)
    {
        if (!item || !item->isVisible() || item->opacity() <= 0.01 || depth > 80)
            return;
        if ((item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit")) && !item->property("readOnly").toBool()
            && item->width() > 1)
            out.insert(item);
        for (QQuickItem *child : item->childItems())
            inputsUnder(child, out, depth + 1);
    }

    // Whether a person can press `item`: a button, or a text inside one (a form's title is no opener).
    static bool pressable(QQuickItem *item)
    {
        for (int up = 0; item && up < 3; item = item->parentItem(), ++up) {
            if (item->inherits("QQuickAbstractButton") || item->inherits("QQuickMouseArea"))
                return true;
            for (QObject *child : item->children())
                if (child->inherits("QQuickTapHandler") || child->inherits("QQuickMouseArea"))
                    return true;
        }
        return false;
    }

    // Whether a shown text names a button that opens a new record's form: an opener of the tables in the
    // language in force, or English words of the opener's shape (a label built in code, a store's own words).
    bool isOpener(const QString &shown) const
    {
        const QString text = bare(shown).toLower();
        // kNotOpeners names each in English, with or without its "+".
        const QString english = m_language.openerEnglish.value(text, text);
        return !kNotOpeners.contains(english) && !kNotOpeners.contains(QString(english).remove(QRegularExpression(QStringLiteral("^\\+\\s*"))))
               && (m_language.openers.contains(text) || kOpenerEnglish.match(text).hasMatch());
    }

    // The openers a person can press under `item`, outermost first (a button and its label are one).
    void openersUnder(QQuickItem *item, QList<QQuickItem *> &out, int depth = 0) const
    {
        if (!item || !item->isVisible() || item->opacity() <= 0.01 || !item->isEnabled() || depth > 80)
            return;
        if (!item->inherits("QQuickTextInput") && !item->inherits("QQuickTextEdit")) {
            const QVariant v = item->property("text");
            if (v.typeId() == QMetaType::QString && item->width() > 1 && item->height() > 1 && isOpener(v.toString())
                && pressable(item)) {
                out << item;
                return;
            }
        }
        for (QQuickItem *child : item->childItems())
            openersUnder(child, out, depth + 1);
    }

    // The screen an opener stands in: its nearest QML-made ancestor named as a screen, page, list, tab,
    // section or dialog ("ProductList"), so one label on two screens is two forms.
    static QString screenOf(QQuickItem *item)
    {
        static const QRegularExpression screen(QStringLiteral("^([A-Za-z0-9]+(Screen|Page|List|Tab|Section|Dialog|Bottom|Editor|View|Card))(_QML.*)?$"));
        for (QQuickItem *up = item; up; up = up->parentItem()) {
            const QString cls = QString::fromLatin1(up->metaObject()->className());
            if (!cls.contains(QLatin1String("_QML")))
                continue;
            if (const auto m = screen.match(cls); m.hasMatch())
                return m.captured(1);
        }
        return QStringLiteral("Window");
    }

    // Presses each "Add …" / "Create …" / "New …" button under `scope` and walks the form it opens: a dialog, a
    // page, or fields shown in the page itself; a dialog's own openers are walked too (one level down). An
    // opener that opens nothing, or that a person cannot reach, fails the walk unless kOpenersNotWalked says why.
    int openNewForms(const QString what, QQuickItem *scope, int depth = 0, const QString &sentBy = {})
    {
        if (!scope || depth > 1)
            return 0;
        int walked = 0;
        const QPointer<QQuickItem> guard(scope);
        QList<QQuickItem *> found;
        openersUnder(scope, found);
        // In a form opened by an opener, the words that send it are its action, not another opener; a dialog
        // without fields is a choice of forms, each an opener.
        QSet<QQuickItem *> inputs;
        inputsUnder(scope, inputs);
        const QSet<QString> sends = sentBy.isEmpty() || inputs.isEmpty() ? QSet<QString>() : formActionTexts(scope, sentBy);
        QStringList labels;
        for (QQuickItem *a : std::as_const(found)) {
            const QString text = a->property("text").toString();
            if (!labels.contains(text) && !sends.contains(bare(text).toLower()))
                labels << text;
        }
        const QString route = Navigator::instance().currentRoute();
        for (const QString &label : std::as_const(labels)) {
            if (!guard || !guard->isVisible() || Navigator::instance().currentRoute() != route)
                break;
            // Each form may rebuild the screen: find the opener again by its words.
            QList<QQuickItem *> now;
            openersUnder(guard, now);
            QQuickItem *opener = nullptr;
            for (QQuickItem *a : std::as_const(now))
                if (a->property("text").toString() == label)
                    opener = a;
            if (!opener)
                continue;
            // A form reached from several places of one screen kind is walked once a pass.
            // Named in English in every language, so one row of the tables below holds for each pass.
            const QString key = screenOf(opener) + ": " + m_language.openerEnglish.value(bare(label).toLower(), bare(label).toLower());
            if (m_formsOpened.contains(key))
                continue;
            m_formsOpened.insert(key);
            if (kOpenersNotWalked.contains(key))
                continue;
            ++walked;
            const QString where = what + " opening \"" + label + "\"";
            context() = where;
            bringIntoView(opener);
            QPointF centre = opener->mapToScene({opener->width() / 2, opener->height() / 2});
            if (!QRectF(QPointF(0, 0), QSizeF(m_window->size())).contains(centre)) {
                if (!kOpenersNotWalked.contains(key))
                    faults().append(where + ": the opener is out of the window's reach [" + key + "]");
                continue;
            }
            // A toast over the opener (a narrow window's top strip) takes the press: until it has gone.
            (void)waitFor([&] {
                for (QQuickItem *b : toastBubbles(true))
                    if (b->mapRectToScene(QRectF(0, 0, b->width(), b->height())).contains(centre))
                        return false;
                return true;
            }, 4000);
            // The screen may still be filling (a picker's rows arriving above the opener): press where the
            // opener rests, found again if it was remade.
            QPointer<QQuickItem> target(opener);
            for (int i = 0; i < 25 && target; ++i) {
                const QPointF at = target->mapToScene({0, 0});
                settle(40);
                if (target && target->mapToScene({0, 0}) == at)
                    break;
            }
            if (!target) {
                QList<QQuickItem *> again;
                openersUnder(guard, again);
                for (QQuickItem *a : std::as_const(again))
                    if (a->property("text").toString() == label)
                        target = a;
                if (!target)
                    continue;
                bringIntoView(target);
            }
            centre = target->mapToScene({target->width() / 2, target->height() / 2});
            const QList<QQuickItem *> before = openPopups();
            QSet<QQuickItem *> fields, shown;
            inputsUnder(guard, fields);
            const auto newFields = [&] {
                shown.clear();
                if (guard)
                    inputsUnder(guard, shown);
                return !(shown - fields).isEmpty();
            };
            // One reading: a late write of the step before, arriving between two, is neither counted nor listed.
            const Json seen = m_backend.requests();
            const int writes = writesIn(seen);
            const int requests = int(seen.size());
            QTest::mouseClick(m_window, Qt::LeftButton, {}, centre.toPoint());
            // Until its dialog, page or fields show.
            (void)waitFor([&] {
                return openPopups().size() > before.size() || Navigator::instance().currentRoute() != route || newFields();
            }, 10000);
            settle(400);
            for (const Json &v : m_backend.takeViolations())
                faults().append(where + ": the server refuses the request (" + QString::fromStdString(v.dump()) + ")");
            if (writesReceived() > writes)
                faults().append(where + ": opening the form wrote to the server (" + pathsSince(requests).join(QStringLiteral(", "))
                                + ") [" + key + "]");
            QList<QPointer<QQuickItem>> opened;
            for (QQuickItem *p : openPopups())
                if (!before.contains(p))
                    opened << p;
            if (!opened.isEmpty()) {
                checkLanguage(where + " dialog", opened.first());
                QSet<QQuickItem *> inputs;
                inputsUnder(opened.first(), inputs);
                QList<QQuickItem *> choices;
                openersUnder(opened.first(), choices);
                // A dialog of choices ("Create One by One", "Create Multiple") is no form: its openers are walked.
                openNewForms(where + " dialog", opened.first(), depth + 1, label);
                if (opened.first() && opened.first()->isVisible() && !(inputs.isEmpty() && !choices.isEmpty()))
                    pressFilled(where + " dialog", opened.first(), label, key);
            } else if (Navigator::instance().currentRoute() == QLatin1String("/permissionDenied")) {
                // A right the user lacks: the page says so.
            } else if (Navigator::instance().currentRoute() != route) {
                QQuickItem *page = qvariant_cast<QQuickItem *>(findItem(root(), QStringLiteral("pageStack"))->property("currentItem"));
                checkLanguage(where + " page", page);
                openNewForms(where + " page", page, depth + 1, label);
                if (page && page->isVisible())
                    pressFilled(where + " page", page, label, key);
            } else if (guard && newFields()) {
                checkLanguage(where + " form", guard);
                pressFilled(where + " form", guard, QString(), key);
            } else {
                faults().append(where + ": opens no form (no dialog, page or new fields) [" + key + "]");
            }
            context() = where;
            const QList<QQuickItem *> left = openPopups();
            for (auto p = left.crbegin(); p != left.crend(); ++p)
                if (!before.contains(*p) && !closePopup(*p))
                    faults().append(where + ": the dialog it opened does not close");
            if (Navigator::instance().currentRoute() != route) {
                Navigator::instance().popUntil(route);
                settle(300);
            }
        }
        return walked;
    }

    // Presses each primary action under `scope` once, as loaded: a press may tell what is missing, save, open
    // a dialog (whose own primary actions are pressed in turn) or another page, never raise a QML error or
    // send a request the server refuses. What it opened is closed and the walk goes back where it was.
    // A page's (`page`) openers are walked after its primary actions; a dialog the walk raised by hand has none.
    void pressPrimaryActions(const QString &what, QQuickItem *scope, int depth = 0, const QSet<QString> *texts = nullptr,
                             bool page = false)
    {
        const QSet<QString> &actionTexts = texts ? *texts : m_language.primary;
        if (!scope || depth > 1)
            return;
        // `what` may be context() itself, which each press rewrites: the forms are opened under its first value.
        const QPointer<QQuickItem> shown(scope);
        const QString start = Navigator::instance().currentRoute(), here = what;
        const auto openForms = qScopeGuard([this, depth, page, shown, start, here] {
            if (page && depth == 0 && shown && shown->isVisible() && Navigator::instance().currentRoute() == start
                && openPopups().isEmpty())
                openNewForms(here, shown);
        });
        QList<QQuickItem *> actions;
        formActions(actionTexts, scope, actions);
        QStringList labels;
        for (QQuickItem *a : std::as_const(actions))
            labels << a->property("text").toString();
        const QString route = Navigator::instance().currentRoute();
        for (int i = 0; i < labels.size(); ++i) {
            // Each press may rebuild the page: find the action again by its place in the list.
            QList<QQuickItem *> now;
            if (scope && scope->isVisible())
                formActions(actionTexts, scope, now);
            if (i >= now.size() || now[i]->property("text").toString() != labels[i]
                || Navigator::instance().currentRoute() != route)
                break;
            QQuickItem *action = now[i];
            bringIntoView(action);
            const QPointF centre = action->mapToScene({action->width() / 2, action->height() / 2});
            if (!QRectF(QPointF(0, 0), QSizeF(m_window->size())).contains(centre))
                continue;
            const QString where = what + " pressing \"" + labels[i] + "\"";
            context() = where;
            const QList<QQuickItem *> before = openPopups();
            const QPointer<QQuickItem> guard(scope);
            ++m_pressed;
            m_pressedWhere << where;
            QTest::mouseClick(m_window, Qt::LeftButton, {}, centre.toPoint());
            settle(700);
            const Json refused = m_backend.takeViolations();
            for (const Json &v : refused)
                faults().append(where + ": the server refuses the request (" + QString::fromStdString(v.dump()) + ")");
            checkLanguage(where, guard ? guard.data() : root());
            QList<QPointer<QQuickItem>> opened;
            for (QQuickItem *p : openPopups())
                if (!before.contains(p))
                    opened << p;
            for (const QPointer<QQuickItem> &p : opened)
                if (p) {
                    checkLanguage(where + " dialog", p);
                    pressPrimaryActions(where + " dialog", p, depth + 1);
                }
            context() = where;
            for (auto p = opened.crbegin(); p != opened.crend(); ++p)
                if (*p && !closePopup(*p))
                    faults().append(where + ": the dialog it opened does not close");
            if (Navigator::instance().currentRoute() != route) {
                if (Navigator::instance().currentRoute() != PageRoutes::kRootWeb
                    && Navigator::instance().currentRoute() != PageRoutes::kRoot)
                    checkLanguage(where + " page", qvariant_cast<QQuickItem *>(
                                                        findItem(root(), QStringLiteral("pageStack"))->property("currentItem")));
                Navigator::instance().popUntil(route);
                settle(300);
                break;
            }
            if (!guard)
                break;
        }
    }

    QQuickItem *root() const { return m_window ? m_window->contentItem() : nullptr; }

    void settle(int ms = 350) { QTest::qWait(ms); }

    void resize(QSize size)
    {
        m_window->showNormal();
        m_window->resize(size);
        QTRY_COMPARE(m_window->size(), size);
    }

    // Types into the item that has the keyboard focus, the way a person types.
    bool typeInto(const QString &field, const QString &text)
    {
        QQuickItem *item = findVisible(root(), field);
        if (!item)
            return false;
        auto focused = [&] {
            for (QQuickItem *f = m_window->activeFocusItem(); f; f = f->parentItem())
                if (f == item)
                    return true;
            return false;
        };
        if (!waitFor(focused, 3000)) {
            faults().append(context() + ": \"" + field + "\" does not have the focus when its screen opens");
            QTest::mouseClick(m_window, Qt::LeftButton, {}, item->mapToScene({item->width() / 2, item->height() / 2}).toPoint());
        }
        // A field must open empty (a previous user's number left in it would sign in the wrong person).
        const QString before = item->property("text").toString();
        if (!before.isEmpty())
            faults().append(context() + ": \"" + field + "\" opens holding \"" + before + "\"");
        for (QChar c : text)
            QTest::keyClick(m_window, c.toLatin1());
        QTest::keyClick(m_window, Qt::Key_Return);
        return true;
    }

    void checkPage(const QString &what, QQuickItem *given = nullptr)
    {
        QQuickItem *stack = findItem(root(), QStringLiteral("pageStack"));
        QVERIFY(stack);
        // A slow machine may still be building the page: give it a few seconds to show something.
        Content c;
        auto shows = [&] {
            QQuickItem *top = given ? given : qvariant_cast<QQuickItem *>(stack->property("currentItem"));
            c = Content();
            if (top)
                visibleContent(top, top, c);
            return top && !c.placeholder && c.items > 0 && c.bottom >= 0.25 * top->height() && c.belowChrome()
                   && c.sizeless.isEmpty();
        };
        const bool shown = waitFor(shows, 3000);
        // ... and its Loaders to finish (a tab or a preview built after the first frame).
        if (shown)
            (void)waitFor([&] { return !loadingUnder(given ? given : qvariant_cast<QQuickItem *>(stack->property("currentItem"))); }, 3000);
        if (!shown) {
            if (!c.sizeless.isEmpty())
                faults().append(what + ": a rights-guarded child has no size (" + c.sizeless.join(", ")
                                + "): give its PermissionAwareWidget `fill: true` or the child a size");
            else if (c.items > 0 && !c.belowChrome())
                faults().append(what + ": nothing shows below its toolbar and tabs");
            else
                faults().append(what + ": the page shows nothing");
        }
        // Animations out of sight: one without end keeps the window drawing on every page (a fault, once per
        // animation and pass); one that ends (a transition still running) is noted.
        for (const QString &a : animationsOutOfSight()) {
            if (!a.startsWith(QLatin1String("endless ")))
                fprintf(stderr, "WALK NOTE: %s: an animation runs where nothing shows it (%s)\n", qPrintable(what), qPrintable(a));
            else if (!m_endlessSeen.contains(a)) {
                m_endlessSeen.insert(a);
                faults().append(what + ": an animation runs without end where nothing shows it (" + a + ")");
            }
        }
        QSet<char32_t> reported;
        checkGlyphs(what, given ? given : qvariant_cast<QQuickItem *>(stack->property("currentItem")), reported);
        checkTextsWhole(what, given ? given : qvariant_cast<QQuickItem *>(stack->property("currentItem")));
        checkTagsWhole(what, given ? given : qvariant_cast<QQuickItem *>(stack->property("currentItem")));
        checkCounterUncrowded(what, given ? given : qvariant_cast<QQuickItem *>(stack->property("currentItem")));
        checkIconsDrawn(what, given ? given : qvariant_cast<QQuickItem *>(stack->property("currentItem")));
        checkLanguage(what, given ? given : qvariant_cast<QQuickItem *>(stack->property("currentItem")));
        checkPresented(what);
    }

    // What the window presents is what its items draw afresh, each screen once: Qt Quick's software adaptation
    // repaints only the regions it finds changed, and a region it missed keeps old pixels. Compared where an
    // item draws (the fresh drawing is black where none does); a screen that changes while compared, or whose
    // drawings differ over a quarter of the window (a modal dim is drawn otherwise there), is left out.
    void checkPresented(const QString &what)
    {
        if (!m_comparePresented || m_presented.contains(what))
            return;
        m_presented.insert(what);
        QElapsedTimer took;
        took.start();
        const auto count = qScopeGuard([&] { m_presentedMs += took.elapsed(); });
        // The catalogue's progress strip changes the window as a pull runs and ends: compared once it is gone.
        (void)waitFor([&] { return !findVisible(root(), QStringLiteral("pullProgressPill")); }, 5000);
        const auto [shown, fresh] = presentedAndAfresh(m_window);
        if (shown.isNull() || presentedImage(m_window) != shown) {
            m_presentedLeft << what;
            return;
        }
        // Where no item draws (black or nearly) and 8 px around (a rounded corner's smoothing over it), the
        // fresh drawing is not compared: marked row by row, then column by column, with a sliding count.
        const int w = std::min(shown.width(), fresh.width()), h = std::min(shown.height(), fresh.height());
        const int reach = 8;
        std::vector<char> dark(size_t(w) * h), rows(size_t(w) * h), bare(size_t(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const QRgb c = fresh.pixel(x, y);
                dark[size_t(y) * w + x] = std::max({qRed(c), qGreen(c), qBlue(c)}) <= 24;
            }
        const auto spread = [reach](const std::vector<char> &from, std::vector<char> &to, int lines, int length,
                                    auto at) {
            for (int line = 0; line < lines; ++line) {
                int inWindow = 0;
                for (int i = 0; i < std::min(reach, length); ++i)
                    inWindow += from[at(line, i)];
                for (int i = 0; i < length; ++i) {
                    if (i + reach < length)
                        inWindow += from[at(line, i + reach)];
                    if (i - reach - 1 >= 0)
                        inWindow -= from[at(line, i - reach - 1)];
                    to[at(line, i)] = inWindow > 0;
                }
            }
        };
        spread(dark, rows, h, w, [w](int y, int x) { return size_t(y) * w + x; });
        spread(rows, bare, w, h, [w](int x, int y) { return size_t(y) * w + x; });
        // A focused field's caret blinks: the two drawings may catch it in either phase.
        QRect caret;
        if (QQuickItem *focus = m_window->activeFocusItem(); focus && focus->property("cursorRectangle").isValid())
            caret = focus->mapRectToScene(focus->property("cursorRectangle").toRectF())
                        .toAlignedRect()
                        .adjusted(-2, -2, 2, 2);
        int pixels = 0;
        QRect box;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (!bare[size_t(y) * w + x] && !caret.contains(x, y) && shown.pixel(x, y) != fresh.pixel(x, y)) {
                    ++pixels;
                    box |= QRect(x, y, 1, 1);
                }
        if (pixels == 0)
            return;
        if (pixels * 4 > shown.width() * shown.height()) {
            m_presentedLeft << what;
            return;
        }
        const QString dir = qEnvironmentVariable("KIRAVO_RENDER_DIR", QDir::tempPath());
        const QString name = QStringLiteral("walk-stale-%1").arg(m_presented.size());
        shown.save(QDir(dir).filePath(name + QStringLiteral("-presented.png")));
        fresh.save(QDir(dir).filePath(name + QStringLiteral("-afresh.png")));
        faults().append(what + QStringLiteral(": the window presents %1 pixels its items no longer draw, in %2,%3 %4 x %5 (%6)")
                                   .arg(pixels).arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height()).arg(name));
    }

    QStringList animationsOutOfSight() const
    {
        QStringList hidden;
        hiddenAnimations(m_window, hidden);
        hiddenAnimations(m_window->contentItem(), hidden);
        hidden.removeDuplicates();
        return hidden;
    }

    // Every shown text is drawn whole: no glyph's ink reaches past the clip that holds it (a drop-down's text
    // field clipped the marks above a Hindi line), each text once a pass.
    void checkTextsWhole(const QString &what, QQuickItem *item)
    {
        for (const CutText &cut : cutTexts(item)) {
            if (m_cutSeen.contains(cut.item + cut.text))
                continue;
            m_cutSeen.insert(cut.item + cut.text);
            bool elsewhere = false;
            for (auto it = kCutElsewhere.begin(); it != kCutElsewhere.end(); ++it)
                if (what.contains(it.key())) {
                    elsewhere = true;
                    fprintf(stderr, "WALK NOTE: cut, %s: %s: %s\n", qPrintable(it.value()), qPrintable(what), qPrintable(describe(cut)));
                }
            if (!elsewhere)
                faults().append(what + ": " + describe(cut));
        }
    }

    // A missing right's tag shows its whole line where its place has room for it: a tag whose words scroll
    // through its 180 wide box while the widget it stands in could hold them whole is cut (`wholeTag`), and so
    // is a scrolling tag of a screen kTagsScroll does not name (a header's tag shows the right alone, `brief`).
    void checkTagsWhole(const QString &what, QQuickItem *item)
    {
        if (!item || !item->isVisible())
            return;
        if (item->objectName() == QLatin1String("noPermissionLine")) {
            QQuickItem *tag = item->parentItem();
            QQuickItem *widget = tag ? tag->parentItem() : nullptr;
            const QQmlContext *context = widget ? qmlContext(widget) : nullptr;
            const QString file = context ? context->baseUrl().fileName() : QString();
            if (widget && item->property("overflow").toReal() > 0
                && (widget->width() >= item->width() + 12 || !kTagsScroll.contains(file))) {
                QString words;
                for (QQuickItem *child : item->childItems())
                    if (child->objectName() == QLatin1String("noPermissionText"))
                        words = child->property("text").toString();
                if (const QString seen = QStringLiteral("tag ") + what + words; !m_cutSeen.contains(seen)) {
                    m_cutSeen.insert(seen);
                    faults().append(what + QStringLiteral(": the tag \"%1\" scrolls in %2 of the %3 its place has (%4)")
                                               .arg(words)
                                               .arg(tag->width())
                                               .arg(widget->width())
                                               .arg(file));
                }
            }
            return;
        }
        for (QQuickItem *child : item->childItems())
            checkTagsWhole(what, child);
    }

    // The counter's checkout shows every text whole and apart, at every width and in every language: no label
    // drawn over its figure or a neighbour, none elided or cut at its side (a 560 wide window in Bengali ran
    // the totals' labels under their figures and cut the print buttons' names), each once a pass.
    void checkCounterUncrowded(const QString &what, QQuickItem *page)
    {
        QQuickItem *panel = page ? findVisible(page, QStringLiteral("cartSummaryPanel")) : nullptr;
        if (!panel)
            return;
        (void)waitFor([&] { return !loadingUnder(panel); }, 3000);
        // A layout still being placed (a chip's name grown by its tick, a label wrapping as its panel narrows)
        // crosses its neighbours for a frame or two on a slow machine: judged once it has had time to settle.
        QStringList found;
        (void)waitFor([&] { found = crowdedTexts(panel); return found.isEmpty(); }, 3000);
        for (const QString &crowded : std::as_const(found))
            if (const QString seen = QStringLiteral("crowded ") + crowded; !m_cutSeen.contains(seen)) {
                m_cutSeen.insert(seen);
                faults().append(what + QStringLiteral(": ") + crowded);
            }
    }

    // Every shown icon has a drawing for its name (an unknown name shows only a placeholder box), each name
    // once a pass: a name that reaches KIcon only at run time (from a model or the server) is caught here.
    void checkIconsDrawn(const QString &what, QQuickItem *item)
    {
        if (!item || !item->isVisible())
            return;
        if (QByteArray(item->metaObject()->className()).startsWith("KIcon") && item->property("known").isValid()
            && !item->property("known").toBool()) {
            const QString name = item->property("name").toString();
            if (!m_iconSeen.contains(name)) {
                m_iconSeen.insert(name);
                faults().append(what + QStringLiteral(": an icon has no drawing for \"%1\"").arg(name));
            }
        }
        for (QQuickItem *child : item->childItems())
            checkIconsDrawn(what, child);
    }

    // Every character a shown text holds has a glyph in its font or a fallback: no missing-glyph box.
    void checkGlyphs(const QString &what, QQuickItem *item, QSet<char32_t> &reported)
    {
        if (!item || !item->isVisible())
            return;
        if (item->inherits("QQuickText") || item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit")) {
            const QString text = item->property("text").toString();
            const QFontMetrics metrics(item->property("font").value<QFont>());
            for (const char32_t cp : text.toUcs4()) {
                const auto category = QChar::category(cp);
                if (QChar::isSpace(cp) || category == QChar::Other_Control || category == QChar::Other_Format ||
                    category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing || reported.contains(cp))
                    continue;
                if (!metrics.inFontUcs4(cp)) {
                    reported.insert(cp);
                    faults().append(what + QStringLiteral(": no glyph for U+%1 in \"%2\"")
                                               .arg(quint32(cp), 4, 16, QLatin1Char('0'))
                                               .arg(text.left(60)));
                }
            }
        }
        for (QQuickItem *child : item->childItems())
            checkGlyphs(what, child, reported);
    }

    void signIn(const QString &mobile)
    {
        context() = QStringLiteral("sign-in ") + mobile;
        QTRY_VERIFY_WITH_TIMEOUT(findVisible(root(), QStringLiteral("phoneField")), 15000);
        settle();
        QVERIFY(typeInto(QStringLiteral("phoneField"), mobile));
        QTRY_VERIFY_WITH_TIMEOUT(findVisible(root(), QStringLiteral("otpField")), 10000);
        settle();
        QVERIFY(typeInto(QStringLiteral("otpField"), TestBackend::devOtp()));
        QTRY_VERIFY_WITH_TIMEOUT(Navigator::instance().currentRoute() == PageRoutes::kRootWeb
                                     || Navigator::instance().currentRoute() == PageRoutes::kRoot,
                                 20000);
        settle(1500);
        auto *store = Registry::instance().tryFind<StoreController>();
        const QString signedIn = store ? store->loginRecord().mobile.value_or(QString()) : QString();
        if (signedIn != mobile)
            faults().append(context() + ": signed in as \"" + signedIn + "\"");
    }

    void signOut()
    {
        context() = QStringLiteral("sign-out");
        QMetaObject::invokeMethod(&ShellActions::instance(), "signOut");
        QTRY_VERIFY_WITH_TIMEOUT(findVisible(root(), QStringLiteral("phoneField")), 20000);
    }

    QObject *home() const { return Registry::instance().get(QStringLiteral("HomeController")); }

    void walkDesktopMenu(const QString &who)
    {
        QCOMPARE(Navigator::instance().currentRoute(), PageRoutes::kRootWeb);
        QQuickItem *shell = findVisible(root(), QStringLiteral("webRootPage"));
        QVERIFY(shell);
        QObject *state = qvariant_cast<QObject *>(shell->property("shellState"));
        QVERIFY(state);
        // The milk group joins the menu once the milk access is known: walk the settled menu.
        waitFor([] {
            auto *milk = Registry::instance().tryFind<UserAccessController>();
            return milk && !milk->isLoading();
        }, 10000);
        settle(500);
        const QVariantList menu = qobject_cast<HomeController *>(home())->menuOptions();
        QVERIFY(!menu.isEmpty());
        // The factory owner and the distributor of the demo store both have the milk menu.
        QVERIFY2(std::any_of(menu.begin(), menu.end(), [](const QVariant &e) {
                     return e.toMap().value("title").toString() == QLatin1String("Milk Distribution");
                 }), qPrintable(who + ": no milk menu"));
        m_milkPagesShown.clear();
        for (int i = 0; i < menu.size(); ++i) {
            const QVariantMap entry = menu[i].toMap();
            const QString title = entry.value("title").toString();
            if (title == QLatin1String("Logout") || entry.value("page").toString() == QLatin1String("logout"))
                continue;
            const QVariantList subs = entry.value("subMenu").toList();
            if (subs.isEmpty()) {
                openEntry(state, who, title, entry, [&] {
                    QString result;
                    QMetaObject::invokeMethod(state, "handleMenuTap", Q_RETURN_ARG(QString, result), Q_ARG(int, i));
                });
                continue;
            }
            for (int j = 0; j < subs.size(); ++j) {
                const QVariantMap sub = subs[j].toMap();
                const QVariantList nested = sub.value("subMenu").toList();
                if (nested.isEmpty()) {
                    openEntry(state, who, title + " / " + sub.value("title").toString(), sub, [&] {
                        QString ignored;
                        QMetaObject::invokeMethod(state, "handleMenuTap", Q_RETURN_ARG(QString, ignored), Q_ARG(int, i));
                        QMetaObject::invokeMethod(state, "handleSubMenuTap", Q_ARG(int, i), Q_ARG(int, j));
                    });
                    continue;
                }
                for (int k = 0; k < nested.size(); ++k) {
                    const QVariantMap leaf = nested[k].toMap();
                    openEntry(state, who,
                              title + " / " + sub.value("title").toString() + " / " + leaf.value("title").toString(),
                              leaf, [&] {
                                  QString ignored;
                                  QMetaObject::invokeMethod(state, "handleMenuTap", Q_RETURN_ARG(QString, ignored),
                                                            Q_ARG(int, i));
                                  QMetaObject::invokeMethod(state, "handleNestedSubMenuTap", Q_ARG(int, i),
                                                            Q_ARG(int, j), Q_ARG(int, k));
                              });
                }
            }
        }
        for (const QString &page : who.startsWith(QLatin1String("owner")) ? kMilkOwnerPages : kMilkPartnerPages)
            if (!m_milkPagesShown.contains(page))
                faults().append(who + ": the milk menu did not show " + page);
        if (who == QLatin1String("owner-desktop") && !m_grnConfigWalked)
            faults().append(who + ": the GRN configuration's dialogs were not raised");
    }

    template <class Tap>
    void openEntry(QObject *, const QString &who, const QString &title, const QVariantMap &entry, Tap tap)
    {
        const QString page = entry.value("page").toString();
        context() = who + " menu \"" + title + "\" (" + page + ")";
        tap();
        settle(500);
        // Back on the shell: a menu entry that opened a route is walked with the routes.
        if (Navigator::instance().currentRoute() != PageRoutes::kRootWeb) {
            Navigator::instance().popUntil(PageRoutes::kRootWeb);
            settle();
            return;
        }
        // A milk entry's page names the screen its access shows once the access is known.
        QString shown = page;
        if (page == QLatin1String("MilkItemPage")) {
            QQuickItem *view = findVisible(root(), QStringLiteral("shellPageView"));
            for (int waited = 0; view && view->property("shownName").toString().isEmpty() && waited < 3000;
                 waited += 100)
                settle(100);
            shown = view ? view->property("shownName").toString() : QString();
            m_milkPagesShown << shown;
        }
        if (kUnbuiltPages.contains(shown))
            return;
        // A slow machine may still show the previous entry's page for a moment.
        QQuickItem *placeholder = findVisible(root(), QStringLiteral("placeholderPage"));
        for (int waited = 0; placeholder && waited < 3000; waited += 100) {
            settle(100);
            placeholder = findVisible(root(), QStringLiteral("placeholderPage"));
        }
        if (placeholder)
            faults().append(context() + ": shows the placeholder of an unbuilt page");
        else {
            checkPage(context(), findVisible(root(), QStringLiteral("shellPageView")));
            pressPrimaryActions(context(), findVisible(root(), QStringLiteral("shellPageView")), 0, nullptr, true);
            context() = who + " menu \"" + title + "\" (" + page + ")";
        }
        if (page == QLatin1String("ReportHomeScreen") && who == QLatin1String("owner-desktop"))
            raiseReportNotice(who);
        if (page == QLatin1String("PurchaseHomeScreen") && who == QLatin1String("owner-desktop"))
            walkPurchaseDialogs(who);
        if (page == QLatin1String("MyAppointmentsScreen") && who == QLatin1String("owner-desktop"))
            walkAppointmentDialogs(who);
        if (page == QLatin1String("StoreWebsitePage") && who == QLatin1String("owner-desktop")) {
            // The store's delivery location on the map picker.
            context() = who + " store delivery location";
            dialogFrom(QStringLiteral("editStoreLocation"), QStringLiteral("deliveryAddressPickerWindows"));
        }
        if (page == QLatin1String("PurchaseAIScreen") && who == QLatin1String("owner-desktop"))
            walkBillDialogs(who);
        if (shown == QLatin1String("GrnConfigScreen") && who == QLatin1String("owner-desktop"))
            walkGrnConfigDialogs(who);
        // Header actions of the entry.
        for (const QVariant &action : entry.value("headerActions").toList()) {
            const QString name = action.toString();
            if (QQuickItem *button = findVisible(root(), QStringLiteral("refresh_") + name)) {
                context() = who + " header action " + name + " of \"" + title + "\"";
                QMetaObject::invokeMethod(button, "clicked");
                settle(500);
            }
        }
        if (qEnvironmentVariableIsSet("KIRAVO_WALK_RENDER"))
            renderToPng(m_window, QStringLiteral("walk-%1-%2").arg(who, page));
    }

    // The purchase page's dialogs: the entry, the line editor and discount view inside it, and the stored
    // purchase's popup.
    void walkPurchaseDialogs(const QString &who)
    {
        QQuickItem *page = findVisible(root(), QStringLiteral("purchaseHomeScreen"));
        QVERIFY(page);
        checkRequest(who, {QStringLiteral("purchase entry"), QStringLiteral("SAVE PURCHASE"), [=] {
                               QQuickItem *b = findVisible(root(), QStringLiteral("createPurchaseButton"));
                               if (b)
                                   QMetaObject::invokeMethod(b, "clicked");
                           }});
        QQuickItem *create = findVisible(root(), QStringLiteral("createPurchaseButton"));
        QVERIFY(create);
        QMetaObject::invokeMethod(create, "clicked");
        QTRY_VERIFY(findVisible(root(), QStringLiteral("purchaseCreateScreen")));
        QQuickItem *entry = findVisible(root(), QStringLiteral("purchaseCreateScreen"));
        QObject *line = entry->findChild<QObject *>(QStringLiteral("purchaseLineDialog"));
        QObject *discount = entry->findChild<QObject *>(QStringLiteral("purchaseDiscountView"));
        QVERIFY(line && discount);
        const QVariantMap rice{{"id", 4}, {"name", QStringLiteral("Basmati Rice")}, {"price", 110}, {"taxRate", 5},
                               {"haveVariant", false}, {"variants", QVariantList()}};
        checkRequest(who, {QStringLiteral("purchase line editor"), QStringLiteral("Batch Information (Optional)"),
                           [=] { QMetaObject::invokeMethod(line, "openForProduct", Q_ARG(QVariant, rice)); }});
        checkRequest(who, {QStringLiteral("purchase discount view"), QStringLiteral("SUBMIT"),
                           [=] { QMetaObject::invokeMethod(discount, "openView"); }});
        for (QQuickItem *p : openPopups())
            closePopup(p);
        settle();
        QObject *purchases = Registry::instance().get(QStringLiteral("PurchaseController"));
        QVERIFY(purchases);
        const QVariantMap stored{{"id", 41}, {"amount", 2000}, {"purchaseInvoiceNumber", QStringLiteral("PO-41")},
                                 {"supplier", QVariantMap{{"name", QStringLiteral("Fresh Farms Traders")}}}};
        checkRequest(who, {QStringLiteral("purchase viewer"), QStringLiteral("Purchase Saved!"), [=] {
                               QMetaObject::invokeMethod(purchases, "showPurchaseSuccessPopup", Q_ARG(QVariantMap, stored));
                           }});
    }

    // The GRN configuration's questions and reports, each raised by its button: the POS sync turn-off
    // question (cancelled), the backfill's result, the reconciliation options and the reconciliation's
    // result. POS sync is turned on first when it is off, and off again afterwards.
    void walkGrnConfigDialogs(const QString &who)
    {
        context() = who + " GRN configuration dialogs";
        m_grnConfigWalked = true;
        WindowDriver driver;
        driver.setWindow(m_window);
        QQuickItem *page = findVisible(root(), QStringLiteral("grnConfigScreen"));
        QObject *config = page ? page->property("controller").value<QObject *>() : nullptr;
        QQuickItem *posSync = page ? findVisible(page, QStringLiteral("grnPosSync")) : nullptr;
        if (!config || !posSync || !waitFor([&] { return posSync->isEnabled(); }, 10000)) {
            faults().append(context() + ": the screen shows no POS sync switch");
            return;
        }
        const auto syncOn = [&] { return config->property("posSyncEnabled").toBool(); };
        const bool wasOn = syncOn();
        if (!wasOn && (!driver.click(posSync) || !waitFor(syncOn, 10000))) {
            faults().append(context() + ": POS sync does not turn on");
            return;
        }
        settle(300);
        const auto press = [=, this](const QString &name) {
            return [=, this] {
                if (QQuickItem *b = findVisible(root(), name))
                    driver.click(b);
            };
        };
        checkRequest(who, {QStringLiteral("GrnConfigScreen POS sync turn-off question"), QStringLiteral("Disable POS sync?"),
                           press(QStringLiteral("grnPosSync"))});
        if (!syncOn())
            faults().append(context() + ": a cancelled turn-off turned POS sync off");
        checkRequest(who, {QStringLiteral("GrnConfigController::posSyncResult (backfill)"), QStringLiteral("Backfill completed"),
                           press(QStringLiteral("grnBackfill"))});
        (void)waitFor([&] {
            QQuickItem *b = findVisible(page, QStringLiteral("grnReconcile"));
            return b && b->isEnabled();
        }, 5000);
        checkRequest(who, {QStringLiteral("GrnConfigScreen reconciliation options"), QStringLiteral("Reconciliation options"),
                           press(QStringLiteral("grnReconcile"))});
        checkRequest(who, {QStringLiteral("GrnConfigController::posSyncResult (reconciliation)"),
                           QStringLiteral("Reconciliation result"), [=, this] {
                               press(QStringLiteral("grnReconcile"))();
                               QQuickItem *run = nullptr;
                               (void)waitFor([&] { return (run = findVisible(root(), QStringLiteral("runReconcile"))) != nullptr; }, 3000);
                               if (run)
                                   driver.click(run);
                           }});
        if (!wasOn) {
            context() = who + " GRN configuration dialogs";
            press(QStringLiteral("grnPosSync"))();
            QQuickItem *confirm = nullptr;
            (void)waitFor([&] { return (confirm = findVisible(root(), QStringLiteral("confirmDisablePos"))) != nullptr; }, 3000);
            if (!confirm || !driver.click(confirm) || !waitFor([&] { return !syncOn(); }, 10000))
                faults().append(context() + ": POS sync does not turn off again");
            settle(300);
        }
    }

    // The bills page's dialogs: the upload dialog, then a bill photo uploaded through it and read by the
    // stand-in, its viewer and the review editor over the viewer.
    QQuickItem *newPopupWith(const QList<QQuickItem *> &before, const QString &name)
    {
        QQuickItem *shown = nullptr;
        waitFor([&] {
            for (QQuickItem *p : openPopups())
                if (!before.contains(p) && findVisible(p, name))
                    return (shown = p) != nullptr;
            return false;
        }, 15000);
        return shown;
    }
    void walkBillDialogs(const QString &who)
    {
        context() = who + " bill reading";
        dialogFrom(QStringLiteral("uploadPurchaseButton"), QStringLiteral("selectImages"));
        QList<QQuickItem *> before = openPopups();
        if (!tap(QStringLiteral("uploadPurchaseButton")))
            return;
        QQuickItem *upload = newPopupWith(before, QStringLiteral("selectImages"));
        QObject *dialog = upload ? findVisible(upload, QStringLiteral("selectImages")) : nullptr;
        while (dialog && dialog->metaObject()->indexOfMethod("filesChosen(QVariant)") < 0)
            dialog = dialog->parent() ? dialog->parent() : qobject_cast<QQuickItem *>(dialog) ? qobject_cast<QQuickItem *>(dialog)->parentItem() : nullptr;
        QTemporaryDir files;
        QImage photo(60, 80, QImage::Format_RGB32);
        photo.fill(Qt::white);
        if (!dialog || !files.isValid() || !photo.save(files.filePath(QStringLiteral("walk-bill.png")))) {
            faults().append(context() + ": the upload dialog takes no files");
            return;
        }
        QMetaObject::invokeMethod(dialog, "filesChosen",
                                  Q_ARG(QVariant, QVariantList{QUrl::fromLocalFile(files.filePath(QStringLiteral("walk-bill.png"))).toString()}));
        settle(300);
        tap(QStringLiteral("cropConfirm")); // a picture is taken as its square crop (under its own name)
        settle(300);
        qint64 lastBefore = 0;
        {
            const Json state = m_backend.state();
            for (const Json &b : state["parsedBills"])
                lastBefore = std::max(lastBefore, b["id"].get<qint64>());
        }
        tap(QStringLiteral("uploadBillsButton"));
        QString id;
        waitFor([&] {
            const Json state = m_backend.state();
            for (const Json &b : state["parsedBills"])
                if (b["status"] == "COMPLETED" && b["id"].get<qint64>() > lastBefore)
                    id = QString::number(b["id"].get<qint64>());
            return !id.isEmpty();
        }, 15000);
        if (id.isEmpty()) {
            faults().append(context() + ": the uploaded bill is never read");
            return;
        }
        settle(2600); // the upload's toasts sit over the list
        waitFor([&] { return findVisible(root(), QStringLiteral("billTotal_") + id) != nullptr; }, 15000);
        before = openPopups();
        if (!tap(QStringLiteral("parsedBillCard_") + id))
            return;
        QQuickItem *viewer = newPopupWith(before, QStringLiteral("viewerFileName"));
        if (!viewer) {
            faults().append(context() + ": the bill's card opens no viewer");
            return;
        }
        settle(400);
        checkPage(context() + " viewer", viewer);
        before = openPopups();
        if (tap(QStringLiteral("editAndApprove"))) {
            if (QQuickItem *editor = newPopupWith(before, QStringLiteral("saveAndApprove"))) {
                settle(1500); // the supplier link and the line look-ups
                checkPage(context() + " editor", editor);
                dialogFrom(QStringLiteral("mapLine_0"), QStringLiteral("mappingClose"));
            } else {
                faults().append(context() + ": Edit & Approve opens no editor");
            }
        }
        const QList<QQuickItem *> open = openPopups();
        for (auto p = open.crbegin(); p != open.crend(); ++p)
            if (!closePopup(*p))
                faults().append(context() + ": a bill dialog does not close");
        settle(300);
    }

    void walkCompactTabs(const QString &who)
    {
        QCOMPARE(Navigator::instance().currentRoute(), PageRoutes::kRoot);
        QQuickItem *shell = findVisible(root(), QStringLiteral("rootPage"));
        QVERIFY(shell);
        // The home header names the store whole beside its chips, in every language.
        if (QQuickItem *name = findVisible(shell, QStringLiteral("homeStoreName")); name && name->property("truncated").toBool())
            faults().append(who + QStringLiteral(": the store's name \"%1\" is cut short in the home header")
                                      .arg(name->property("text").toString()));
        for (const char *tap : {"tapHome", "tapInventory", "tapSales", "tapProfile"}) {
            context() = who + " compact tab " + tap;
            QMetaObject::invokeMethod(shell, tap);
            settle(500);
            if (Navigator::instance().currentRoute() != PageRoutes::kRoot) {
                checkPage(context());
                QQuickItem *stack = findItem(root(), QStringLiteral("pageStack"));
                pressPrimaryActions(context(), qvariant_cast<QQuickItem *>(stack->property("currentItem")), 0, nullptr, true);
                Navigator::instance().popUntil(PageRoutes::kRoot);
                settle();
            }
            // A tab of the shell itself: the inventory, the sales summary and the profile.
            else if (qstrcmp(tap, "tapHome") != 0)
                checkPage(context());
        }
        QMetaObject::invokeMethod(shell, "tapHome");
        settle();
    }

    // Every registered route opened on top of the shell with an argument from the demo data.
    void walkRoutes(const QString &who, const QString &shellRoute)
    {
        static const QSet<QString> skip{
            PageRoutes::kSplash, PageRoutes::kRoot, PageRoutes::kRootWeb,
            // Sign-in steps: walked by signing in.
            QStringLiteral("/phoneScreen"), QStringLiteral("/otpScreen"),
        };
        const QHash<QString, QVariant> arguments = routeArguments();
        for (const RouteEntry &r : PageRoutes::getPageRoutes()) {
            if (skip.contains(r.name))
                continue;
            context() = who + " route " + r.name;
            // The sync screen in a language lists a queued change of every kind, so each tile's title and group
            // is read in it (an empty queue shows neither).
            const QList<qint64> queued = r.name == QLatin1String("/syncStatus") && !m_language.locale.isEmpty()
                                             ? queueEveryKind() : QList<qint64>();
            const auto unqueue = qScopeGuard([&queued] {
                for (qint64 id : queued)
                    PendingSyncOperationsDao(DatabaseService::database()).deleteById(id);
            });
            const bool opened = Navigator::instance().toNamed(r.name, arguments.value(r.name));
            settle(450);
            if (QQuickItem *stack = findItem(root(), QStringLiteral("pageStack")))
                (void)waitFor([stack] { return !stack->property("busy").toBool(); }, 5000);
            if (!opened) {
                faults().append(context() + ": did not open");
                continue;
            }
            if (Navigator::instance().currentRoute() == r.name && !kUnbuiltPages.contains(r.name)) {
                checkPage(context());
                QQuickItem *stack = findItem(root(), QStringLiteral("pageStack"));
                pressPrimaryActions(context(), qvariant_cast<QQuickItem *>(stack->property("currentItem")), 0, nullptr, true);
                context() = who + " route " + r.name;
            }
            if (qEnvironmentVariableIsSet("KIRAVO_WALK_RENDER"))
                renderToPng(m_window, QStringLiteral("walk-%1-route-%2").arg(who, QString(r.name).remove('/')));
            Navigator::instance().popUntil(shellRoute);
            settle(150);
            if (Navigator::instance().currentRoute() != shellRoute) {
                faults().append(context() + ": could not return to the shell");
                Navigator::instance().offAll(shellRoute);
                settle();
            }
        }
    }

    // A queued change of each kind the app queues offline, each refused (a refused change waits for the user's
    // retry, so nothing is sent while the walk reads the screen). Returns the queue rows' ids.
    static QList<qint64> queueEveryKind()
    {
        static const std::pair<const char *, const char *> kKinds[] = {
            {"product_create", "product"},         {"variant_edit", "variant"},
            {"product_category_create", "product_category"}, {"price_category_add", "price_category"},
            {"addon_create", "addon"},             {"addon_category_edit", "addon_category"},
            {"unit_create", "unit_create"},        {"batch_create", "batch"},
            {"serial_create", "serial_number"},    {"expense_create", "expense"},
            {"stock_bulk_update", "stock"},        {"product_change_fav", "product"},
        };
        QList<qint64> ids;
        if (!DatabaseService::isDatabaseInitialized())
            return ids;
        PendingSyncOperationsDao dao(DatabaseService::database());
        for (const auto &[type, entity] : kKinds) {
            dao::Columns cols;
            cols.set("type", QString::fromLatin1(type))
                .set("entity_type", QString::fromLatin1(entity))
                .set("payload_json", QStringLiteral("{\"name\": \"Walk 1\"}"));
            const qint64 id = dao.enqueue(cols);
            dao.updateStatus(id, QStringLiteral("Rejected: Walk 1"));
            ids << id;
        }
        return ids;
    }

    static QHash<QString, QVariant> routeArguments()
    {
        return {
            {QStringLiteral("/editStore"), QVariant()},
            {QStringLiteral("/orderDetails"), QVariantMap{{QStringLiteral("orderId"), 101}}},
            // milk returns, transfers, crates and batches
            {QStringLiteral("/milkDistribution/returns/detail"), QStringLiteral("RET-0001")},
            {QStringLiteral("/milkDistribution/returns/qc"), QStringLiteral("RET-0001")},
            {QStringLiteral("/milkDistribution/transfers/detail"), QStringLiteral("1")},
            {QStringLiteral("/milkDistribution/crates/ledger"), QVariantMap{{QStringLiteral("partnerId"), 2}}},
            {QStringLiteral("/milkDistribution/crates/transaction"), QVariantMap{{QStringLiteral("partnerId"), 2}}},
            {QStringLiteral("/milkDistribution/batches/detail"), QVariantMap{{QStringLiteral("batchId"), 1}}},
            {QStringLiteral("/milkDistribution/batches/edit"), QVariantMap{{QStringLiteral("batchId"), 1}}},
            // milk partners
            {QStringLiteral("/milkDistribution/partners/detail"), QVariantMap{{QStringLiteral("partnerId"), 2}}},
            {QStringLiteral("/milkDistribution/partners/create"), QVariantMap{{QStringLiteral("partnerId"), 2}}},
            {QStringLiteral("/milkDistribution/partners/policy"), QVariantMap{{QStringLiteral("partnerId"), 2}}},
        };
    }

    // The appointments page's date range, a card's dialogs (services, the cancel question, attachments, the
    // visit address), the picker over the whole window (the cart and the booking summary), the address map
    // a home visit opens over it, and the picker's close mark.
    void walkAppointmentDialogs(const QString &who)
    {
        context() = who + " appointments page";
        // A live event's toast may stand over the toolbar's end for a while.
        (void)waitFor([&] { return !findVisible(root(), QStringLiteral("liveToast")); }, 15000);
        dialogFrom(QStringLiteral("cardServicesEye"), QStringLiteral("cardServicesList"));
        dialogFrom(QStringLiteral("cardCancel"), QStringLiteral("appointmentConfirmText"));
        if (tap(QStringLiteral("appointmentTab_scheduled"))) {
            settle(1500);
            dialogFrom(QStringLiteral("cardAttachments"), QStringLiteral("cardAttachmentRow_0"));
            dialogFrom(QStringLiteral("cardLocation"), QStringLiteral("cardAddressOk"));
            tap(QStringLiteral("appointmentTab_pending"));
            settle(800);
        }
        dialogFrom(QStringLiteral("appointmentDateRange"), QStringLiteral("appointmentRangeFrom"));
        // The question before a booking replaces a sale in progress ("No" keeps the sale).
        if (auto *cart = Registry::instance().tryFind<CartController>()) {
            CartAddOptions o;
            o.checkStock = false;
            await(cart->sale()->addItem(cartfx::product(2, 40, 12, QStringLiteral("PCS"), QStringLiteral("Salted Peanuts 200 g")),
                                std::nullopt, 1, o));
            QObject *bookings = Registry::instance().get(QStringLiteral("AppointmentController"));
            QVERIFY(bookings);
            checkRequest(who, {QStringLiteral("AppointmentController::parkQuestion"),
                               QStringLiteral("A sale is in progress. Park it as a held cart and go on?"),
                               [=] { QMetaObject::invokeMethod(bookings, "startBooking", Q_ARG(QString, QStringLiteral("create")),
                                                               Q_ARG(QVariantMap, QVariantMap())); }});
            if (cart->sale()->lineCount() != 1)
                faults().append(context() + ": \"No\" did not keep the sale");
            await(cart->sale()->clearCart());
            context() = who + " appointments page";
        }
        QQuickItem *create = findVisible(root(), QStringLiteral("createAppointmentButton"));
        QVERIFY(create);
        context() = who + " appointment picker";
        const QList<QQuickItem *> before = openPopups();
        QMetaObject::invokeMethod(create, "clicked");
        QQuickItem *summary = nullptr;
        if (!waitFor([&] { return (summary = findVisible(root(), QStringLiteral("appointmentSummary"))); }, 5000)) {
            faults().append(context() + ": Create Appointment shows no booking summary");
            return;
        }
        settle(600);
        QSet<char32_t> reported;
        for (QQuickItem *p : openPopups())
            if (!before.contains(p))
                checkGlyphs(context(), p, reported);
        QObject *form = Registry::instance().get(QStringLiteral("AppointmentController"));
        QVERIFY(form);
        QMetaObject::invokeMethod(form, "chooseType", Q_ARG(QString, QStringLiteral("HOME_VISIT")));
        QQuickItem *map = nullptr;
        if (!waitFor([&] { return (map = findVisible(summary, QStringLiteral("apptMapButton"))); }, 3000)) {
            faults().append(context() + ": a home visit shows no address or map button");
        } else {
            context() = who + " appointment address map";
            const QList<QQuickItem *> under = openPopups();
            QMetaObject::invokeMethod(map, "clicked");
            QQuickItem *shown = nullptr;
            const bool seen = waitFor([&] {
                for (QQuickItem *p : openPopups())
                    if (!under.contains(p))
                        shown = p;
                return shown != nullptr;
            }, 3000);
            if (!seen) {
                faults().append(context() + ": the map button opens nothing");
            } else {
                settle(600);
                checkGlyphs(context(), shown, reported);
                if (!closePopup(shown))
                    faults().append(context() + ": its popup does not close");
            }
        }
        context() = who + " appointment picker";
        QQuickItem *close = findVisible(root(), QStringLiteral("appointmentPickerClose"));
        if (!close) {
            faults().append(context() + ": no close mark");
        } else {
            QMetaObject::invokeMethod(close, "clicked");
            if (!waitFor([&] { return !findVisible(root(), QStringLiteral("appointmentSummary")); }, 3000))
                faults().append(context() + ": the close mark does not close it");
        }
        for (QQuickItem *p : openPopups())
            if (!before.contains(p))
                closePopup(p);
        settle();
    }

    // ---- engine requests ------------------------------------------------------------------------------

    // The items of the open popups (the overlay holds them while they are open).
    QList<QQuickItem *> openPopups() const
    {
        QList<QQuickItem *> out;
        for (QQuickItem *layer : root()->childItems())
            if (layer->inherits("QQuickOverlay"))
                for (QQuickItem *p : layer->childItems())
                    if (p->isVisible() && p->inherits("QQuickPopupItem"))
                        out << p;
        return out;
    }
    static void textsOf(QQuickItem *item, QStringList &out)
    {
        if (!item || !item->isVisible())
            return;
        const QVariant text = item->property("text");
        if (text.isValid() && item->metaObject()->className() != QByteArray("QQuickTextInput") && item->width() > 1)
            out << text.toString();
        for (QQuickItem *child : item->childItems())
            textsOf(child, out);
    }
    static QQuickItem *buttonIn(QQuickItem *item, const QString &text)
    {
        if (!item || !item->isVisible())
            return nullptr;
        if (item->inherits("QQuickAbstractButton") && item->property("text").toString() == text && item->isEnabled())
            return item;
        for (QQuickItem *child : item->childItems())
            if (QQuickItem *hit = buttonIn(child, text))
                return hit;
        return nullptr;
    }
    // Closes a popup as a person does: its No, Cancel, Close or OK button, else a press outside or Escape.
    bool closePopup(QQuickItem *popup)
    {
        // A popup may delete itself once closed (or on its own timer): it is then gone, not open.
        const QPointer<QQuickItem> guard(popup);
        const auto gone = [&] { return !guard || !guard->isVisible(); };
        if (gone())
            return true;
        // The shared dialogs' close mark (an icon, no label).
        if (QQuickItem *x = findVisible(guard, QStringLiteral("dialogClose"))) {
            QTest::mouseClick(m_window, Qt::LeftButton, {}, x->mapToScene({x->width() / 2, x->height() / 2}).toPoint());
            if (waitFor([&] { return gone(); }, 2000))
                return true;
        }
        QStringList labels;
        for (const char *label : {"No", "Cancel", "CANCEL", "Close", "CLOSE", "OK", "Ok", "\u2715", "\u00D7"})
            labels << QString::fromUtf8(label);
        for (const char *key : {"no", "cancel", "canc", "cancel_caps", "close", "close_caps", "ok"})
            labels << LocalString::instance().text(QString::fromLatin1(key));
        for (const QString &label : std::as_const(labels)) {
            if (!guard)
                return true;
            if (QQuickItem *b = buttonIn(guard, label)) {
                QTest::mouseClick(m_window, Qt::LeftButton, {}, b->mapToScene({b->width() / 2, b->height() / 2}).toPoint());
                if (waitFor([&] { return gone(); }, 2000))
                    return true;
            }
        }
        // A press outside a popup closes it, as does Escape when it has the focus.
        QTest::mouseClick(m_window, Qt::LeftButton, {}, QPoint(3, 3));
        if (waitFor([&] { return gone(); }, 1000))
            return true;
        QTest::keyClick(m_window, Qt::Key_Escape);
        return waitFor([&] { return gone(); }, 2000);
    }

    struct Raise
    {
        QString request; // "Class::signal" or "Class::property"
        QString expect;  // a text the screen shows ("" for any)
        std::function<void()> raise;
    };

    // Raises a request the way the engine does and looks for what the window shows: a new popup (holding
    // `expect`) or a new page.
    void checkRequest(const QString &who, const Raise &r)
    {
        context() = who + " request " + r.request + (r.expect.isEmpty() ? QString() : " \"" + r.expect + "\"");
        const QList<QQuickItem *> before = openPopups();
        const QString route = Navigator::instance().currentRoute();
        r.raise();
        QPointer<QQuickItem> shown;
        const bool seen = waitFor([&] {
            for (QQuickItem *p : openPopups()) {
                QStringList texts;
                textsOf(p, texts);
                if (!before.contains(p) && (r.expect.isEmpty() || texts.join('\n').contains(r.expect))) {
                    shown = p;
                    return true;
                }
            }
            return Navigator::instance().currentRoute() != route;
        }, 3000);
        const bool pending = kUnbuiltRequests.contains(r.request);
        if (!seen && !pending)
            faults().append(context() + ": nothing shows it");
        if (seen && pending)
            faults().append(context() + ": a screen shows it now; take it out of kUnbuiltRequests");
        if (shown && !closePopup(shown))
            faults().append(context() + ": its popup does not close");
        if (Navigator::instance().currentRoute() != route)
            Navigator::instance().popUntil(route);
        // Whatever else it opened (a dialog over a dialog) closes too.
        QList<QPointer<QQuickItem>> opened;
        for (QQuickItem *p : openPopups())
            if (!before.contains(p))
                opened << p;
        for (const QPointer<QQuickItem> &p : opened)
            if (p)
                closePopup(p);
        settle(150);
    }

    // The billing screen's requests, each raised once; the walk fails on a request of the counter's classes
    // that it does not raise.
    void walkEngineRequests(const QString &who)
    {
        context() = who + " engine requests";
        QVERIFY(Navigator::instance().toNamed(QStringLiteral("/cartScreen")));
        settle(1000);
        QQuickItem *stack = findItem(root(), QStringLiteral("pageStack"));
        QVERIFY(stack);
        auto *page = qvariant_cast<QQuickItem *>(stack->property("currentItem"));
        auto *cart = Registry::instance().tryFind<CartController>();
        QVERIFY(page && cart);
        // The screen's parts are made over its first frames (more of them on a loaded machine).
        CheckoutPanel *checkout = nullptr;
        CartScreenModel *screen = nullptr;
        LineEditModel *lineEdit = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((checkout = page->findChild<CheckoutPanel *>()) && (screen = page->findChild<CartScreenModel *>())
                                     && (lineEdit = page->findChild<LineEditModel *>()),
                                 20000);
        // The billing screen at rest animates nothing out of sight (each such animation keeps the window
        // drawing: the idle screen used two cores).
        for (const QString &a : animationsOutOfSight())
            faults().append(context() + ": an animation runs where nothing shows it (" + a + ")");
        const Product peanuts = cartfx::product(2, 40, 12, QStringLiteral("PCS"), QStringLiteral("Salted Peanuts 200 g"));
        const Product rice = cartfx::loose(4, 110, 5, 1, QStringLiteral("KG"));
        auto weighed = [=]() -> WeightDialogModel * {
            WeightDialogModel *d = await(WeightDialogModel::openForNew(rice, std::nullopt, screen));
            return d ? d : new WeightDialogModel(screen);
        };
        auto counted = [=]() -> UnitDialogModel * {
            UnitDialogModel *d = await(UnitDialogModel::openForNew(peanuts, std::nullopt, screen));
            return d ? d : new UnitDialogModel(screen);
        };
        auto waitForPopup = [this] { waitFor([&] { return !openPopups().isEmpty(); }, 3000); };
        Json order = Json::object();
        order["id"] = 101;
        order["orderId"] = 101;
        order["billNo"] = "B-101";
        order["grandTotal"] = 252;
        order["orderProducts"] = Json::array();

        const QList<Raise> raises{
            {QStringLiteral("SaleHolding::restoreReportRequested"), QStringLiteral("Partial Restore"),
             [=] {
                 Q_EMIT cart->holding()->restoreReportRequested(QStringLiteral("Partial Restore"),
                                                     QStringLiteral("1 item(s) restored, 1 item(s) skipped"),
                                                     {QStringLiteral("Product 'Gone' not found or deleted")}, false);
             }},
            {QStringLiteral("SaleHolding::restoreReportRequested"), QStringLiteral("Restore Failed"),
             [=] {
                 Q_EMIT cart->holding()->restoreReportRequested(QStringLiteral("Restore Failed"),
                                                     QStringLiteral("Failed to restore cart. All items were skipped."),
                                                     {QStringLiteral("Product 'Lost' not found or deleted")}, true);
             }},
            {QStringLiteral("OrderSubmission::confirmationQuestion"), QStringLiteral("Confirmation"),
             [=] { cart->submission()->setConfirmationQuestion(QStringLiteral("Are you sure you want to save this order with due amount?")); }},
            {QStringLiteral("OrderSubmission::invoiceRequested"), QString(), [=] { Q_EMIT cart->submission()->invoiceRequested(new InvoiceOrder(OrderModel::fromJson(order, true), cart->submission()), false); }},
            {QStringLiteral("CheckoutPanel::question"), QStringLiteral("Sure want to apply ₹ 10.00 Discount for the customer?"),
             [=] {
                 checkout->setQuestionKind(QStringLiteral("discount"));
                 checkout->setQuestion(QStringLiteral("Sure want to apply ₹ 10.00 Discount for the customer?"));
             }},
            {QStringLiteral("CheckoutPanel::splitOpen"), QStringLiteral("CASH + UPI"), [=] { checkout->setSplitOpen(true); }},
            {QStringLiteral("CheckoutPanel::pinOpen"), QStringLiteral("Enter PIN"), [=] { checkout->setPinOpen(true); }},
            {QStringLiteral("CheckoutPanel::discountDialogRequested"), QString(), [=] { Q_EMIT checkout->discountDialogRequested(); }},
            {QStringLiteral("CheckoutPanel::chargesDialogRequested"), QString(), [=] { Q_EMIT checkout->chargesDialogRequested(); }},
            {QStringLiteral("CheckoutPanel::staffDialogRequested"), QStringLiteral("Select Staff"),
             [=] { Q_EMIT checkout->staffDialogRequested(); }},
            {QStringLiteral("CheckoutPanel::editLineRequested"), QString(),
             [=] {
                 await(cart->sale()->addItem(peanuts, std::nullopt, 1));
                 Q_EMIT checkout->editLineRequested(0);
             }},
            {QStringLiteral("CartScreenModel::variantDialogRequested"), QString(), [=] { Q_EMIT screen->variantDialogRequested(0); }},
            {QStringLiteral("CartScreenModel::weightDialogRequested"), QStringLiteral("Add / Edit Weight:"),
             [=] { Q_EMIT screen->weightDialogRequested(weighed()); }},
            {QStringLiteral("CartScreenModel::unitDialogRequested"), QString(), [=] { Q_EMIT screen->unitDialogRequested(counted()); }},
            {QStringLiteral("CartScreenModel::addOnPickerRequested"), QStringLiteral("Add-Ons"),
             [=] { Q_EMIT screen->addOnPickerRequested(new AddOnPicker(screen)); }},
            {QStringLiteral("LineEditModel::looseDialogOpened"), QStringLiteral("Add / Edit Weight:"),
             [=] { Q_EMIT lineEdit->looseDialogOpened(weighed(), QStringLiteral("weight")); }},
            {QStringLiteral("WeightDialogModel::addOnPickerRequested"), QStringLiteral("Add-Ons"),
             [=] {
                 WeightDialogModel *d = weighed();
                 Q_EMIT screen->weightDialogRequested(d);
                 waitForPopup();
                 Q_EMIT d->addOnPickerRequested(new AddOnPicker(d));
             }},
            {QStringLiteral("UnitDialogModel::addOnPickerRequested"), QStringLiteral("Add-Ons"),
             [=] {
                 UnitDialogModel *d = counted();
                 Q_EMIT screen->unitDialogRequested(d);
                 waitForPopup();
                 Q_EMIT d->addOnPickerRequested(new AddOnPicker(d));
             }},
        };
        QSet<QString> raised{QStringLiteral("OrderController::reportRequestAccepted")}; // raised on the reports page
        for (const Raise &r : raises) {
            checkRequest(who, r);
            raised << r.request;
        }
        cart->submission()->setConfirmationQuestion({});
        await(cart->sale()->clearCart());
        for (const QString &request : counterRequests())
            if (!raised.contains(request) && !kNotRequests.contains(request) && !kUnbuiltRequests.contains(request))
                faults().append(who + ": the walk raises no " + request + " (a request of the counter needs its screen check)");
        Navigator::instance().popUntil(PageRoutes::kRootWeb);
        settle();
    }

    // The reports page's notice of an accepted report request.
    void raiseReportNotice(const QString &who)
    {
        auto *orders = Registry::instance().tryFind<OrderController>();
        if (!orders)
            return;
        checkRequest(who, {QStringLiteral("OrderController::reportRequestAccepted"),
                           QStringLiteral("Your report will reach you shortly"),
                           [=] { Q_EMIT orders->reportRequestAccepted(QStringLiteral("Your report will reach you shortly"),
                                                                     QStringLiteral("9876500000")); }});
    }

    // The discount center: each tab from its route argument, and each of its dialogs opened and closed.
    QQuickItem *visibleIn(const QString &name)
    {
        for (QQuickItem *p : openPopups())
            if (QQuickItem *hit = findVisible(p, name))
                return hit;
        return findVisible(root(), name);
    }
    // The item once it is shown, or null after `ms`: a page that opens slowly on a loaded machine is no fault.
    QQuickItem *waitVisible(const QString &name, int ms = 15000)
    {
        QQuickItem *hit = nullptr;
        QTest::qWaitFor([&] { return (hit = visibleIn(name)) != nullptr; }, ms);
        return hit;
    }
    // Scrolls every scrolling area around the item until the item is inside it, as its scroll bar would.
    static void bringIntoView(QQuickItem *item)
    {
        for (QQuickItem *area = item->parentItem(); area; area = area->parentItem()) {
            if (!area->inherits("QQuickFlickable"))
                continue;
            const QPointF mid = item->mapToItem(area, QPointF(item->width() / 2, item->height() / 2));
            if (mid.y() >= 4 && mid.y() <= area->height() - 4)
                continue;
            const qreal most = std::max<qreal>(0, area->property("contentHeight").toReal() - area->height());
            const qreal top = area->property("contentY").toReal() + mid.y() - area->height() / 2;
            area->setProperty("contentY", std::clamp<qreal>(top, 0, most));
        }
    }
    bool tap(const QString &name)
    {
        QQuickItem *item = nullptr;
        if (!waitFor([&] { return (item = visibleIn(name)) != nullptr; }, 5000)) {
            faults().append(context() + ": no " + name);
            return false;
        }
        bringIntoView(item);
        settle(100);
        QTest::mouseClick(m_window, Qt::LeftButton, {}, item->mapToScene({item->width() / 2, item->height() / 2}).toPoint());
        settle(200);
        return true;
    }
    // Taps `opener` and expects a new popup holding `name`, which then closes as a person closes it.
    void dialogFrom(const QString &opener, const QString &name)
    {
        const QList<QQuickItem *> before = openPopups();
        if (!tap(opener))
            return;
        QQuickItem *shown = nullptr;
        waitFor([&] {
            for (QQuickItem *p : openPopups())
                if (!before.contains(p) && findVisible(p, name))
                    return (shown = p) != nullptr;
            return false;
        }, 5000);
        if (!shown) {
            faults().append(context() + ": " + opener + " opens no " + name);
            return;
        }
        checkPage(context() + " " + name, shown);
        const QString where = context();
        pressPrimaryActions(where + " " + name, shown);
        context() = where;
        if (!closePopup(shown))
            faults().append(context() + ": " + name + " does not close");
    }
    // The poster builder, opened from the side menu: both tabs, the colour dialog, the name sheets and the
    // generated-poster picker (raised as a finished job raises it).
    void walkPromotions(const QString &who)
    {
        context() = who + " poster builder";
        if (!tap(QStringLiteral("menuRow_Business Promotions")))
            return;
        QQuickItem *page = waitVisible(QStringLiteral("promoHomeScreen"));
        if (!page) {
            faults().append(context() + ": the menu opens no builder");
            return;
        }
        checkPage(context());
        auto *b = page->findChild<PromoBuilder *>(QStringLiteral("promoBuilder"));
        QVERIFY(b);
        tap(QStringLiteral("promoAdvancedToggle"));
        checkPage(context() + " advanced");
        dialogFrom(QStringLiteral("themeColor_Custom"), QStringLiteral("promoColorCode"));
        dialogFrom(QStringLiteral("promoProductsChip"), QStringLiteral("promoNamesSearch"));
        checkRequest(who, {QStringLiteral("PromoBuilder::assetPickerRequested"), QStringLiteral("Select a generated poster"),
                           [=] { Q_EMIT b->assetPickerRequested({QStringLiteral("uploads/promo/a.png"),
                                                                  QStringLiteral("uploads/promo/b.png")}); }});
        context() = who + " poster builder suggestions";
        tap(QStringLiteral("promoTab_Suggestions"));
        settle(300);
        checkPage(context());
        tap(QStringLiteral("promoTab_Create"));
        for (QQuickItem *p : openPopups())
            closePopup(p);
    }

    void walkDiscountCenter(const QString &who, const QString &shellRoute)
    {
        for (int tab : {0, 1, 2, 5, -1}) {
            context() = who + " discount center tab " + QString::number(tab);
            QVERIFY(Navigator::instance().toNamed(QStringLiteral("/discountCenter"), tab));
            settle(450);
            const char *page = tab == 1 ? "couponsTab" : (tab == 2 || tab == 5) ? "simulatorTab" : "offersTab";
            if (!findVisible(root(), QString::fromLatin1(page)))
                faults().append(context() + ": opens without " + page);
            checkPage(context());
            Navigator::instance().popUntil(shellRoute);
            settle(150);
        }
        context() = who + " discount center dialogs";
        QVERIFY(Navigator::instance().toNamed(QStringLiteral("/discountCenter"), 0));
        settle(450);
        auto *c = Registry::instance().tryFind<DiscountCenterController>();
        QVERIFY(c);
        // The create dialog with a condition, a rule and their pickers.
        if (tap(QStringLiteral("createOfferButton"))) {
            QQuickItem *form = nullptr;
            waitFor([&] { return (form = visibleIn(QStringLiteral("offerForm"))) != nullptr; }, 3000);
            if (!form)
                faults().append(context() + ": Create Offer opens no form");
            if (form && tap(QStringLiteral("conditionsSectionAdd")) && tap(QStringLiteral("rulesSectionAdd"))
                && tap(QStringLiteral("rulesSectionArrow"))) {
                dialogFrom(QStringLiteral("conditionAddTag"), QStringLiteral("pickerList"));
                dialogFrom(QStringLiteral("offerStartDatePick"), QStringLiteral("calendarPicker"));
                dialogFrom(QStringLiteral("offerStartTimePick"), QStringLiteral("timePicker"));
                tap(QStringLiteral("ruleKind_BOGO"));
                dialogFrom(QStringLiteral("ruleSelectFreeProduct"), QStringLiteral("pickerSearch"));
                tap(QStringLiteral("ruleKind_Combo"));
                dialogFrom(QStringLiteral("ruleAddCombo"), QStringLiteral("pickerSearch"));
                checkPage(context() + " offer form", form);
            }
            for (QQuickItem *p : openPopups())
                closePopup(p);
        }
        // The edit dialog and the delete and status questions, raised as the controller raises them.
        checkRequest(who, {QStringLiteral("DiscountCenterController::offerOpened"), QStringLiteral("Edit Offer"),
                           [=] { Q_EMIT c->offerOpened(true); }});
        const QVariant row = QVariantMap{{QStringLiteral("id"), 3}, {QStringLiteral("name"), QStringLiteral("Walk")}};
        checkRequest(who, {QStringLiteral("DiscountCenterController::linkedCouponsCounted"),
                           QStringLiteral("This offer has 2 linked coupon(s). Continue?"),
                           [=] { Q_EMIT c->linkedCouponsCounted(row, 2); }});
        // The coupons tab: the coupon form with its date picker, and the delete question.
        if (tap(QStringLiteral("discountTab_Coupons"))) {
            context() = who + " discount center coupon form";
            if (tap(QStringLiteral("createCouponButton"))) {
                settle(300);
                if (!visibleIn(QStringLiteral("couponCode")))
                    faults().append(context() + ": Create Coupon opens no form");
                dialogFrom(QStringLiteral("couponExpiryPick"), QStringLiteral("calendarPicker"));
                for (QQuickItem *p : openPopups())
                    closePopup(p);
            }
        }
        tap(QStringLiteral("discountTab_Simulator"));
        checkPage(who + " discount simulator");
        for (QQuickItem *p : openPopups())
            closePopup(p);
        Navigator::instance().popUntil(shellRoute);
        settle(300);
        if (!openPopups().isEmpty())
            faults().append(who + " discount center: a popup stays open after the page closed");
    }

    void languagePass(const QString &locale, const QString &who = QStringLiteral("owner-desktop"),
                      const QString &mobile = demo::kOwnerMobile, QSize size = {1366, 768})
    {
        QVERIFY2(!dictionaryWords().isEmpty(), "no English word list: scripts/setup installs wamerican");
        LocalString::instance().setLocale(locale);
        m_language = languageTables(locale);
        QVERIFY(!m_language.english.isEmpty());
        lookuprecord::start(&m_screenKeys);
        const auto stopRecording = qScopeGuard([] { lookuprecord::start(nullptr); });
        pass(who + '-' + locale, mobile, size);
        languagePassEnd(locale);
    }
    // Two shells walked in one process, one after the other, in `locale` (each pass of the walk costs minutes
    // under the sanitizers on two cores, most of it in starting and signing in): a staff member's desktop, then the
    // owner's compact shell.
    void languagePasses(const QString &locale)
    {
        QVERIFY2(!dictionaryWords().isEmpty(), "no English word list: scripts/setup installs wamerican");
        LocalString::instance().setLocale(locale);
        m_language = languageTables(locale);
        QVERIFY(!m_language.english.isEmpty());
        lookuprecord::start(&m_screenKeys);
        const auto stopRecording = qScopeGuard([] { lookuprecord::start(nullptr); });
        pass(QStringLiteral("staff-desktop-") + locale, demo::kStaffMobile, {1366, 768});
        m_formsOpened.clear(); // the owner's shell opens its own forms
        m_pressed = m_pressedFilled = 0;
        m_pressedWhere.clear();
        pass(QStringLiteral("owner-compact-") + locale, demo::kOwnerMobile, {560, 900});
        languagePassEnd(locale);
    }
    void languagePassEnd(const QString &locale)
    {
        for (const QString &screen : kLanguageOpen)
            if (!m_openShown.contains(screen))
                faults().append(locale + ": " + screen + " shows no English now: take it out of kLanguageOpen");
        if (LocalString::instance().locale() != locale)
            faults().append(locale + ": the walk ended in " + LocalString::instance().locale());
        QStringList missing(m_missingKeys.begin(), m_missingKeys.end());
        missing.sort();
        // Keys the table lacks show in English: listed for its translation, not failed here.
        if (!missing.isEmpty())
            fprintf(stderr, "WALK NOTE: %s lacks %lld keys shown: %s\n", qPrintable(locale), qlonglong(missing.size()),
                    qPrintable(missing.join(QStringLiteral(", "))));
    }

    void pass(const QString &who, const QString &mobile, QSize size)
    {
        const QElapsedTimer took = [] { QElapsedTimer t; t.start(); return t; }();
        if (m_language.primary.isEmpty())
            m_language = languageTables({});
        resize(size);
        signIn(mobile);
        const bool desktop = size.width() >= 600;
        const QString shellRoute = desktop ? PageRoutes::kRootWeb : PageRoutes::kRoot;
        QCOMPARE(Navigator::instance().currentRoute(), shellRoute);
        checkPage(who + " shell");
        if (desktop)
            walkDesktopMenu(who);
        else
            walkCompactTabs(who);
        walkRoutes(who, shellRoute);
        if (desktop && who == QLatin1String("owner-desktop")) {
            walkEngineRequests(who);
            walkDiscountCenter(who, shellRoute);
            walkPromotions(who);
        }
        context() = who;
        const QStringList unheard = unheardRequests();
        for (const QString &signal : unheard)
            faults().append(who + ": nothing shows " + signal);
        signOut();
        fprintf(stderr, "WALK NOTE: %s pressed %d primary actions (%d on filled forms) in %lld s\n", qPrintable(who),
                m_pressed, m_pressedFilled, qlonglong(took.elapsed() / 1000));
        fprintf(stderr, "WALK NOTE: %s pressed: %s\n", qPrintable(who), qPrintable(m_pressedWhere.join(QStringLiteral("; "))));
        if (m_pressed == 0)
            faults().append(who + ": the walk pressed no primary action");
        if (m_comparePresented)
            fprintf(stderr, "WALK NOTE: %s compared %lld screens as presented and afresh in %lld s; left out: %s\n", qPrintable(who),
                    qlonglong(m_presented.size() - m_presentedLeft.size()), qlonglong(m_presentedMs / 1000),
                    qPrintable(m_presentedLeft.join(QStringLiteral("; "))));
        m_comparePresented = false;
    }

private Q_SLOTS:
    void initTestCase()
    {
        isolateHome();
        QVERIFY(m_backend.start());
        m_backend.pointClientHere();
        // A service store: the side menu shows the appointments.
        QVERIFY(m_backend.control("POST", "/__control/store", Json{{"isServiceProvider", true}}).status == 200);
        g_previous = qInstallMessageHandler(watch);
        context() = QStringLiteral("start-up");
        m_engine = kiravo::startApplication();
        QVERIFY(m_engine);
        m_window = kiravo::mainWindow(*m_engine);
        QVERIFY(m_window);
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        for (const QString &error : kiravo::compositionErrors()) {
            bool unbuilt = false;
            for (const QString &seam : kUnbuiltSeams)
                unbuilt = unbuilt || error.contains('"' + seam + '"');
            if (!unbuilt)
                faults().append(QStringLiteral("assembly: ") + error);
        }
    }

    // The owner's walks (desktop, compact, desktop in Hindi) also compare what the window presents with what
    // its items draw afresh.
    void desktopOwner()
    {
        m_comparePresented = true;
        pass(QStringLiteral("owner-desktop"), demo::kOwnerMobile, {1366, 768});
    }
    void desktopStaff() { pass(QStringLiteral("staff-desktop"), demo::kStaffMobile, {1366, 768}); }
    void compactOwner()
    {
        m_comparePresented = true;
        pass(QStringLiteral("owner-compact"), demo::kOwnerMobile, {560, 900});
    }
    void compactStaff() { pass(QStringLiteral("staff-compact"), demo::kStaffMobile, {560, 900}); }
    // The owner's desktop walk in Hindi and in Bengali: every text on every page and dialog in the language.
    void desktopOwnerHindi()
    {
        m_comparePresented = true;
        languagePass(QStringLiteral("hi_IN"));
    }
    void desktopOwnerBengali() { languagePass(QStringLiteral("bn_IN")); }
    // A staff member in the compact shell, in Hindi and in Bengali: the staff's rights and the bottom tabs.
    void compactStaffHindi() { languagePass(QStringLiteral("hi_IN"), QStringLiteral("staff-compact"), demo::kStaffMobile, {560, 900}); }
    void compactStaffBengali() { languagePass(QStringLiteral("bn_IN"), QStringLiteral("staff-compact"), demo::kStaffMobile, {560, 900}); }
    // A staff member's desktop and the owner's compact shell, in Hindi and in Bengali (two shells a process).
    void desktopStaffCompactOwnerHindi() { languagePasses(QStringLiteral("hi_IN")); }
    void desktopStaffCompactOwnerBengali() { languagePasses(QStringLiteral("bn_IN")); }

    void noFaults()
    {
        faults().removeDuplicates();
        for (const QString &f : faults())
            fprintf(stderr, "WALK FAULT: %s\n", qPrintable(f));
        QVERIFY2(faults().isEmpty(), qPrintable(QString::number(faults().size()) + " faults (WALK FAULT lines above)"));
    }

    void cleanupTestCase()
    {
        qInstallMessageHandler(g_previous);
        m_engine.reset();
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    kiravo::configureApplication();
    WalkTest walk;
    return QTest::qExec(&walk, argc, argv);
}

#include "tst_walk.moc"
