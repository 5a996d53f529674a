// The number walk: the owner, signed in once in the application's window, types the table of bad and good inputs
// into each number field of the money screens on the shared rule. The field shows what was typed ("1e309" stays
// "1e309"); an input the rule refuses is refused on the form's save with words that name the field, and nothing is
// sent; an input the rule takes is taken (no refusal under the field).

#include "Render.h"
#include "SignIn.h"
#include "TestBackend.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "WindowDriver.h"
#include "core/Navigator.h"
#include "core/Toast.h"
#include "i18n/LocalString.h"
#include "ui/NumberRules.h"
#include "ui/WriteRights.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

using kiravo::test::TestBackend;
using kiravo::test::WindowDriver;

namespace {

// A number field of a money screen: where it is (a menu entry, the presses that open its form, the fields the form
// needs filled first), its rule, and the save that would send the form's write.
struct NumberField
{
    const char *menu;
    QStringList open;
    QList<QPair<QString, QString>> fill;
    const char *field;
    const char *rule;
    bool optional; // left empty, the field is no refusal
    const char *save;
    const char *write;
};

// clang-format off
const QList<NumberField> kFields = {
    {"Contacts", {"suppliersTab", "addSupplierButton"},
     {{"supplierField_name", "Walk Supplier"}, {"supplierField_mobile", "9876500011"}},
     "supplierField_openingBalance", "signedAmount", true, "supplierFormSave", "POST /api/suppliers/addSupplier"},
    {"Store Table", {"tablesFab", "createOneByOne"}, {{"tableNoField", "77"}},
     "tableChargeField", "amountOrZero", true, "tableFormSubmit", "POST /api/tables/create"},
    {"Store Table", {"tablesFab", "createOneByOne"}, {{"tableNoField", "77"}},
     "tableTaxField", "percent", true, "tableFormSubmit", "POST /api/tables/create"},
    {"Store Table", {"tablesFab", "createOneByOne"}, {{"tableNoField", "77"}},
     "tableCapacityField", "count", true, "tableFormSubmit", "POST /api/tables/create"},
    {"Settings/Charges Settings", {"addChargeButton"}, {{"chargeNameField", "Walk charge"}},
     "chargeValueField", "amountOrZero", false, "chargeSave", "POST /api/cart-settings/:storeId/other-charges"},
};
// clang-format on

struct Input
{
    const char *name;
    QString text;
    bool pasted = false;
};

QList<Input> inputs()
{
    return {{"-1", QStringLiteral("-1")},
            {"0", QStringLiteral("0")},
            {"0.001", QStringLiteral("0.001")},
            {"1e309", QStringLiteral("1e309")},
            {"NaN", QStringLiteral("NaN")},
            {"Infinity", QStringLiteral("Infinity")},
            {"0x10", QStringLiteral("0x10")},
            {"12.345.6", QStringLiteral("12.345.6")},
            {"twenty 9s", QString(20, u'9')},
            {"pasted newline", QStringLiteral("12\n"), true},
            {"Devanagari digits", QStringLiteral("१२")},
            {"Bengali digits", QStringLiteral("১২")},
            {"spaces", QStringLiteral("   ")},
            {"12.5", QStringLiteral("12.5")}};
}

} // namespace

class NumberWalkWindowTest : public QObject
{
    Q_OBJECT
    TestBackend backend;
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow *window = nullptr;
    WindowDriver drive{{.wholeScene = true, .drawnOnly = true, .settleAfterClickMs = 100, .lastFirst = true}};

    int writesTo(const QString &write)
    {
        int n = 0;
        for (const Json &r : backend.requests()) {
            const QByteArray method = QByteArray::fromStdString(r["method"].get<std::string>());
            const QString path = QString::fromStdString(r["path"].get<std::string>()).section(QStringLiteral("/api/"), 1);
            const writerights::Row *row = writerights::rowFor(method, path);
            if (row && write == QLatin1String(row->route))
                ++n;
        }
        return n;
    }

    // The form of `f` opened afresh, its other fields filled.
    bool openForm(const NumberField &f)
    {
        // The last form closed by its close mark, as a person closes it.
        for (int i = 0; i < 3; ++i)
            if (QQuickItem *close = drive.find(QStringLiteral("dialogClose")); close && close->isVisible())
                drive.click(close);
        QTest::qWaitFor([&] { return !drive.find(QStringLiteral("dialogClose")); }, 3000);
        Navigator::instance().popUntil(QStringLiteral("/rootWebScreen"));
        const QStringList parts = QString::fromLatin1(f.menu).split(u'/');
        if (!(parts.size() == 1 ? drive.click(drive.menuRow(QStringLiteral("menuRow_") + parts[0]))
                                : drive.openMenu(parts[0], parts[1])))
            return false;
        for (const QString &step : f.open)
            if (!drive.click(step))
                return false;
        for (const auto &[field, value] : f.fill)
            if (!drive.typeInto(field, value, WindowDriver::Typing{.enter = false, .clearFirst = true}))
                return false;
        return drive.waitFor(QString::fromLatin1(f.field)) != nullptr;
    }

    // Types (or pastes) `in` into the field in place of its text; the field's text afterwards.
    QString enter(const QString &field, const Input &in)
    {
        QQuickItem *item = drive.waitFor(field);
        if (!item || !drive.click(item))
            return QStringLiteral("<no field>");
        drive.key(Qt::Key_A, Qt::ControlModifier);
        drive.key(Qt::Key_Backspace);
        if (in.pasted) {
            // Pasted text arrives in one piece, as an input method commits it (the offscreen platform has no
            // clipboard to paste from).
            QInputMethodEvent paste;
            paste.setCommitString(in.text);
            if (QQuickItem *focused = window->activeFocusItem())
                QCoreApplication::sendEvent(focused, &paste);
        } else {
            // Each key as a person's keyboard sends it, an Indian script's digit too.
            for (const QChar c : in.text) {
                if (c.unicode() < 0x80)
                    QTest::keyClick(window, c.toLatin1());
                else
                    QTest::sendKeyEvent(QTest::Click, window, Qt::Key_unknown, QString(c), Qt::NoModifier);
            }
        }
        return item->property("text").toString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        kiravo::test::isolateHome();
        LocalString::instance().setLocale(QStringLiteral("en_US"));
        QVERIFY(backend.start());
        backend.pointClientHere();
        kiravo::test::startSignedIn(engine, window, drive, {.menuRow = QStringLiteral("menuRow_Orders")});
    }

    void eachInputInEachMoneyField()
    {
        QStringList bad;
        for (const NumberField &f : kFields) {
            const QString field = QString::fromLatin1(f.field);
            QVERIFY2(openForm(f), qPrintable(field + QStringLiteral(": form not opened")));
            QQuickItem *item = drive.waitFor(field);
            QVERIFY(item);
            const QString name = item->property("shownName").toString();
            QCOMPARE(item->property("numberRule").toString(), QString::fromLatin1(f.rule));
            for (const Input &in : inputs()) {
                const QString what = field + QStringLiteral(" ‹") + QString::fromLatin1(in.name) + QStringLiteral("›");
                if (!drive.find(field) && !openForm(f)) {
                    bad << what + QStringLiteral(": the form did not open again");
                    break;
                }
                const QString shown = enter(field, in);
                // What was typed, as typed; a one-line field may leave a pasted line break out.
                QString typed = in.text;
                if (in.pasted && shown != typed)
                    typed.remove(u'\n');
                if (shown != typed) {
                    bad << what + QStringLiteral(": shows \"") + shown + u'"';
                    continue;
                }
                const bool refused = !(f.optional && shown.trimmed().isEmpty())
                                     && !NumberRules::error(shown, name, QString::fromLatin1(f.rule)).isEmpty();
                if (!refused) {
                    if (!drive.find(field)->property("numberError").toString().isEmpty())
                        bad << what + QStringLiteral(": refused, the rule takes it");
                    continue;
                }
                QSignalSpy toasts(&ToastBus::instance(), &ToastBus::toastRequested);
                const int before = writesTo(QString::fromLatin1(f.write));
                if (!drive.click(QString::fromLatin1(f.save))) {
                    bad << what + QStringLiteral(": no save to press");
                    continue;
                }
                // Refused in words that name the field: under it, or in a toast.
                const bool said = QTest::qWaitFor([&] {
                    QQuickItem *now = drive.find(field);
                    if (now && now->property("errorText").toString().contains(name))
                        return true;
                    for (const auto &t : toasts)
                        if (t.value(0).toString().contains(name))
                            return true;
                    return false;
                }, 5000);
                if (!said)
                    bad << what + QStringLiteral(": refused without the field's name");
                if (writesTo(QString::fromLatin1(f.write)) != before)
                    bad << what + QStringLiteral(": sent ") + QString::fromLatin1(f.write);
            }
        }
        QVERIFY2(bad.isEmpty(), qPrintable(bad.join(u'\n')));
    }

    void cleanup() { kiravo::test::renderFailure(window, QStringLiteral("numberwalk")); }
    void cleanupTestCase() { engine.reset(); }
};

KIRAVO_TEST_MAIN(QApplication, NumberWalkWindowTest)
#include "tst_numberwalkwindow.moc"
