// Every icon name a screen gives KIcon has a drawing: the names are gathered from the QML sources (KIcon's own
// `name:` bindings, the icon properties of the kit's components that pass theirs on, and the model rows a
// delegate takes its icon from), and each drawing is looked at: it leaves ink, no two names draw the same
// unless one is an alias, and a name without a drawing shows a placeholder and says so.

#include "Render.h"
#include "app/Application.h"

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include "TestMain.h"

namespace {
// One icon name found in the sources. The where text is built as file:line followed by the type
// and property, or by "model row"; gathersEachWayANameArrives matches parts of it, so its wording
// matters.
struct Use
{
    QString name;
    QString where;
};

// The string literals of a QML expression, but for those compared with (`status === "expired" ? ...`).
QStringList literals(QString expression)
{
    // Removed before the quoted pattern runs: `status === "expired" ? "a" : "b"` becomes `status
    // ? "a" : "b"`, which leaves the names a and b.
    static const QRegularExpression compared(QStringLiteral(R"([=!]==?\s*"[^"]*"|"[^"]*"\s*[=!]==?)"));
    // The backslash before the last quote is needed: a bracket followed directly by a quote would
    // end the raw string there.
    static const QRegularExpression quoted(QStringLiteral(R"("([^"\\]*)\")"));
    expression.remove(compared);
    QStringList out;
    for (auto m = quoted.globalMatch(expression); m.hasNext();)
        out << m.next().captured(1);
    return out;
}

// Whether `text[i]` is code, not inside a string literal; `i` steps over an escaped character of a string.
bool isCode(const QString &text, qsizetype &i, bool &inString)
{
    const QChar ch = text[i];
    if (inString) {
        if (ch == u'\\')
            ++i;
        else if (ch == u'"')
            inString = false;
        // The closing quote still counts as string, and so does the opening one below, so callers
        // never see a quote as code.
        return false;
    }
    if (ch == u'"')
        inString = true;
    return !inString;
}

// The expression that starts at `from`: up to a line end or `;` outside brackets and strings.
QString expressionAt(const QString &text, qsizetype from)
{
    // Depth counts the brackets opened since `from`, so a line end inside an array or a call does
    // not end the expression.
    int depth = 0;
    bool inString = false;
    qsizetype i = from;
    for (; i < text.size(); ++i) {
        if (!isCode(text, i, inString))
            continue;
        const QChar ch = text[i];
        if (ch == u'(' || ch == u'[' || ch == u'{')
            ++depth;
        else if (ch == u')' || ch == u']' || ch == u'}') {
            // A closing bracket that was not opened here belongs to the enclosing object: from
            // just after the colon in `KIcon { name: "a" }` the scan stops at the brace and
            // returns ` "a" `.
            if (--depth < 0)
                break;
        } else if (depth == 0 && (ch == u'\n' || ch == u';'))
            break;
    }
    // Without any end in sight, the rest of the text is the expression.
    return text.mid(from, i - from);
}

// The body of the object whose `{` is at `open`, to its matching `}`.
QString blockAt(const QString &text, qsizetype open)
{
    // The brace at `open` is counted too, so `{ a { } }` goes 1, 2, 1, 0 and the last brace closes
    // the block. `open` must therefore point at a brace; the returned body has neither of the
    // outer two.
    int depth = 0;
    bool inString = false;
    for (qsizetype i = open; i < text.size(); ++i) {
        if (!isCode(text, i, inString))
            continue;
        const QChar ch = text[i];
        if (ch == u'{')
            ++depth;
        else if (ch == u'}' && --depth == 0)
            return text.mid(open + 1, i - open - 1);
    }
    // An unclosed block runs to the end of the text.
    return text.mid(open + 1);
}

// The value of `property:` bound on the object itself (not on its children) in a block.
QString ownBinding(const QString &block, const QString &property)
{
    // The character before the property must be a space, a semicolon or a brace, so `icon` is not
    // found in `menuicon:` or `button.icon:`. As only space may stand before the colon,
    // `iconName:` does not match either.
    const QRegularExpression binding(QStringLiteral("(?:^|[\\s;{])%1\\s*:").arg(property));
    for (auto m = binding.globalMatch(block); m.hasNext();) {
        const auto hit = m.next();
        // Counts brackets from the start of the block to the hit, with the outer brace already cut
        // off by blockAt. In `Row { name: "x" } name: "y"` the first hit lies at depth 1 and is
        // passed over, the second lies at depth 0 and gives `"y"`.
        int depth = 0;
        bool inString = false;
        for (qsizetype i = 0; i < hit.capturedStart(); ++i) {
            if (!isCode(block, i, inString))
                continue;
            const QChar ch = block[i];
            if (ch == u'{' || ch == u'(' || ch == u'[')
                ++depth;
            else if (ch == u'}' || ch == u')' || ch == u']')
                --depth;
        }
        if (depth == 0)
            return expressionAt(block, hit.capturedEnd());
    }
    // No binding gives an empty expression, from which literals() draws no names.
    return {};
}

// The top-level elements of the innermost arrays (the rows) of an expression.
QList<QStringList> rows(const QString &expression)
{
    QList<QStringList> out;
    // Matches a bracket pair with no other bracket between, except inside strings. `[["a", "A"],
    // ["b", "B"]]` gives two rows, because the outer bracket cannot match across the inner ones.
    static const QRegularExpression innermost(QStringLiteral(R"(\[((?:[^\[\]"]|"[^"]*")*)\])"));
    for (auto m = innermost.globalMatch(expression); m.hasNext();) {
        const QString body = m.next().captured(1);
        QStringList cells;
        int depth = 0;
        bool inString = false;
        QString cell;
        for (const QChar ch : body) {
            if (ch == u'"')
                inString = !inString;
            else if (!inString && (ch == u'(' || ch == u'{'))
                ++depth;
            else if (!inString && (ch == u')' || ch == u'}'))
                --depth;
            // A comma splits only outside strings, calls and objects: `"print", tr("a, b"), "x"`
            // makes three cells, not four, so the cell numbers in the models table stay right.
            if (!inString && depth == 0 && ch == u',') {
                cells << cell.trimmed();
                cell.clear();
            } else
                cell += ch;
        }
        // The last cell has no comma after it and is added here. An empty array thus gives a row
        // with one empty cell.
        cells << cell.trimmed();
        out << cells;
    }
    return out;
}

// Searches depth first through the visual children, since the items a Repeater makes hang in the
// tree by their parent item. `item` must not be null; the first match wins.
QQuickItem *find(QQuickItem *item, const QString &name)
{
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems())
        if (QQuickItem *found = find(child, name))
            return found;
    return nullptr;
}

// Line numbers start at 1: the line feeds before the offset, plus one.
qsizetype lineOf(const QString &text, qsizetype at) { return text.left(at).count(u'\n') + 1; }

QImage grab(QQuickWindow *window)
{
    // Canvas items paint a frame after they show: a few frames go by first.
    QSignalSpy swapped(window, &QQuickWindow::frameSwapped);
    // A missed frame only ends the waiting; the grab is still made, and the caller checks that the
    // image is not null.
    for (int i = 0; i < 3; ++i) {
        window->update();
        if (!swapped.wait(5000))
            break;
    }
    return window->grabWindow();
}
} // namespace

// Compares two views of the icons: usedNames() reads the QML sources from disk as text, while
// knownNames() asks a live KIcon created by the shared engine. initTestCase has to prepare that
// engine before any other slot creates a component.
class IconNamesTest : public QObject
{
    Q_OBJECT
    QQmlEngine engine;

    // Puts the two imports before the snippet and creates its root object. The caller owns the
    // result and must delete it, which the callers do through unique_ptr. On a QML error it logs
    // the errors and returns null.
    QObject *make(const QByteArray &qml)
    {
        QQmlComponent c(&engine);
        c.setData("import QtQuick\nimport Kiravo\n" + qml, QUrl(QStringLiteral("qrc:/iconnames.qml")));
        QObject *o = c.create();
        if (!o)
            qWarning() << c.errors();
        return o;
    }

    // A KIcon that cannot be created gives an empty list, on which initTestCase fails before the
    // other tests run.
    QStringList knownNames()
    {
        std::unique_ptr<QObject> icon(make("KIcon {}"));
        return icon ? icon->property("names").toStringList() : QStringList();
    }

    // Every icon name the QML sources give KIcon, with where.
    static QList<Use> usedNames()
    {
        // Kit components that hand an icon property on to a KIcon (a file suffix where the name is local).
        struct Passer
        {
            const char *type;
            const char *property;
            const char *file;
        };
        static const Passer passers[] = {
            {"KIcon", "name", ""},
            {"StatusChip", "icon", ""},
            {"CustomButtons", "icon", ""},
            {"SettingRow", "icon", ""},
            {"DiscountActionButton", "iconName", ""},
            {"OptionBox", "icon", "FilePickDialog.qml"},
            {"PickerOption", "icon", "UploadBillDialog.qml"},
            {"Card", "icon", "ExpenseInsightsScreen.qml"},
            {"Tile", "icon", "ExpenseInsightsScreen.qml"},
        };
        // Model rows a delegate takes its icon from: the model bound after `anchor`, and the row's icon cell.
        struct ModelRows
        {
            const char *file;
            const char *anchor;
            // Counted from 0, so 2 is the third element of a row.
            int cell;
        };
        // The anchor is a piece of the source text in or after the wanted model's binding;
        // renaming that text in the QML means changing it here too.
        static const ModelRows models[] = {
            {"EditInvoiceSettings.qml", "chooserGalleryOnly ?", 0},
            {"QrCatalogView.qml", "[[\"list\", \"List\"", 2},
            {"ExpenseInsightsScreen.qml", "ei_total_transactions", 2},
            {"ExpenseInsightsScreen.qml", "ei_date", 1},
        };
        QList<Use> uses;
        // Holds addresses of table entries rather than file names, as one file has two entries
        // with different anchors and each must be found. The table is static, so the addresses
        // stay valid.
        QSet<const ModelRows *> modelsSeen;
        const QDir root(QStringLiteral(KIRAVO_SOURCE_DIR));
        // The source directory macro has to be a string literal, because it is joined to "/src" at
        // compile time.
        QDirIterator it(QStringLiteral(KIRAVO_SOURCE_DIR "/src"), {QStringLiteral("*.qml")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QString text = QString::fromUtf8(f.readAll());
            const QString rel = root.relativeFilePath(path);
            // The icon's own source is left out, so only its users are searched. The slash in the
            // suffix makes this hold for that exact file name alone.
            if (path.endsWith(QLatin1String("/KIcon.qml")))
                continue;
            for (const Passer &p : passers) {
                // An empty suffix begins with the null character, which turns this check off and
                // lets the type match in each file.
                if (*p.file && !path.endsWith(QLatin1String(p.file)))
                    continue;
                // The word boundary keeps `Card` from matching the end of a longer type name such
                // as `StatusCard`.
                const QRegularExpression opening(QStringLiteral("\\b%1\\s*\\{").arg(QLatin1String(p.type)));
                for (auto m = opening.globalMatch(text); m.hasNext();) {
                    const auto hit = m.next();
                    // The pattern ends with the brace, so its position is one before the end of
                    // the match, as blockAt needs it.
                    const QString block = blockAt(text, hit.capturedEnd() - 1);
                    // A binding without literals, such as `name: root.icon`, adds nothing here.
                    // That is why a component which passes an icon on needs its own entry in the
                    // passers table.
                    for (const QString &name : literals(ownBinding(block, QLatin1String(p.property))))
                        if (!name.isEmpty())
                            uses.append({name, rel + ':' + QString::number(lineOf(text, hit.capturedStart())) + ' '
                                                   + QLatin1String(p.type) + '.' + QLatin1String(p.property)});
                }
            }
            for (const ModelRows &m : models) {
                if (!path.endsWith(QLatin1String(m.file)))
                    continue;
                const qsizetype anchor = text.indexOf(QLatin1String(m.anchor));
                // Searches backwards from the anchor for the nearest `model:`, since the anchor
                // lies within the model's value. A missing anchor leaves -1 and the entry stays
                // unseen.
                const qsizetype model = anchor < 0 ? -1 : text.lastIndexOf(QLatin1String("model:"), anchor);
                if (model < 0)
                    continue;
                modelsSeen.insert(&m);
                // The 6 steps over the characters of `model:`. Rows too short to have the cell are
                // passed over.
                for (const QStringList &row : rows(expressionAt(text, model + 6)))
                    if (row.size() > m.cell)
                        for (const QString &name : literals(row[m.cell]))
                            uses.append({name, rel + ':' + QString::number(lineOf(text, model)) + " model row"});
            }
        }
        // An entry whose file, anchor or model was not found adds a made-up name that has no
        // drawing, so everyNameUsedIsDrawn fails and names the entry, where the model's icons
        // would otherwise drop out of the test unnoticed.
        for (const ModelRows &m : models)
            if (!modelsSeen.contains(&m))
                uses.append({QStringLiteral("<model after %1 not found>").arg(QLatin1String(m.anchor)),
                             QLatin1String(m.file)});
        return uses;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The module is registered before the first component is made, since knownNames() below
        // already imports it.
        kiravo::registerQmlModule();
        engine.addImportPath(QStringLiteral("qrc:/"));
        QVERIFY(!knownNames().isEmpty());
    }

    // The gathering itself finds what it must: a few names each way they reach KIcon.
    void gathersEachWayANameArrives_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("where");
        // The second column need only be a part of the gathered text, so a file name, a type with
        // its property, or "model row" will all do.
        QTest::newRow("literal") << "calendar_month" << "PurchaseHomeScreen";
        QTest::newRow("conditional") << "expand_more" << "KIcon.name";
        QTest::newRow("setting row") << "location_city" << "SettingRow.icon";
        QTest::newRow("button") << "whatsapp" << "CustomButtons.icon";
        QTest::newRow("insights card") << "pie_chart" << "Card.icon";
        QTest::newRow("model row") << "camera_alt" << "model row";
        QTest::newRow("qr view") << "grid_view" << "model row";
        QTest::newRow("offer button") << "play" << "DiscountActionButton.iconName";
    }
    void gathersEachWayANameArrives()
    {
        QFETCH(QString, name);
        QFETCH(QString, where);
        // Static, so the sources are read once and not again for each data row.
        static const QList<Use> uses = usedNames();
        const bool found = std::any_of(uses.begin(), uses.end(), [&](const Use &u) {
            return u.name == name && u.where.contains(where);
        });
        QVERIFY2(found, qPrintable(name + " from " + where));
    }

    // Collects the missing names first and fails once at the end, so a single run lists them all
    // with their places.
    void everyNameUsedIsDrawn()
    {
        const QStringList known = knownNames();
        QStringList missing;
        for (const Use &u : usedNames())
            if (!known.contains(u.name))
                missing << u.name + " (" + u.where + ")";
        QVERIFY2(missing.isEmpty(), qPrintable("no drawing for: " + missing.join(QStringLiteral("; "))));
    }

    // Each name leaves ink in its box; names that are no alias draw differently; an unknown name draws a
    // placeholder, is not known, and logs.
    void eachDrawingShows()
    {
        const QStringList names = knownNames();
        // Set before the window is made: with names still empty the Repeater already creates the
        // unknown icon, and that logs the warning. Qt Test also fails the test if an expected
        // message never comes, so this line checks the logging.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("KIcon: no drawing for no_such_icon")));
        // Each icon sits 4 pixels in from the edges of a 28 pixel cell, 16 cells to a row, with
        // the unknown name in the last cell. 40 names make 41 cells, so 3 rows and a height of 84.
        std::unique_ptr<QObject> top(make(R"(
            Window {
                id: w
                property var names: []
                width: 16 * 28; height: Math.ceil((names.length + 1) / 16) * 28; visible: true; color: "white"
                Grid {
                    columns: 16
                    Repeater {
                        model: w.names.concat(["no_such_icon"])
                        Item { width: 28; height: 28; KIcon { objectName: "icon_" + modelData; x: 4; y: 4; size: 20; name: modelData; color: "black" } }
                    }
                }
            })"));
        auto *window = qobject_cast<QQuickWindow *>(top.get());
        QVERIFY(window);
        // Changing the list makes the Repeater build its cells anew in the order of names, which
        // lets cell(i) stand for names[i].
        window->setProperty("names", names);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const QImage image = grab(window);
        kiravo::test::renderToPng(window, QStringLiteral("ui-iconnames"));
        QVERIFY(!image.isNull());
        // Cell 18 is column 2 of row 1, so its corner is at 56, 28.
        const auto cell = [&](int i) { return image.copy((i % 16) * 28, (i / 16) * 28, 28, 28); };
        // Counts the pixels darker than grey 160; the icons are black on white, so faint edge
        // pixels are not counted.
        const auto inked = [](const QImage &c) {
            int n = 0;
            for (int y = 0; y < c.height(); ++y)
                for (int x = 0; x < c.width(); ++x)
                    n += qGray(c.pixel(x, y)) < 160;
            return n;
        };
        std::unique_ptr<QObject> probe(make("KIcon {}"));
        const QVariantMap aliases = probe->property("aliases").toMap();
        QStringList blank, same;
        QHash<QByteArray, QString> byLook;
        // The unknown name follows the last known one, so its index is names.size(). RGB32 takes
        // four bytes a pixel and leaves no padding at the row ends, so equal bytes mean equal
        // pictures.
        const QImage placeholder = cell(int(names.size())).convertToFormat(QImage::Format_RGB32);
        // Entered first, so that a known name which only shows the placeholder is reported as
        // drawn alike.
        byLook.insert(QByteArray(reinterpret_cast<const char *>(placeholder.constBits()), placeholder.sizeInBytes()),
                      QStringLiteral("the placeholder"));
        for (int i = 0; i < names.size(); ++i) {
            const QImage c = cell(i).convertToFormat(QImage::Format_RGB32);
            // Comes before the alias check: an alias may look like another name, but it must leave
            // ink as well.
            if (inked(c) < 12)
                blank << names[i];
            if (aliases.contains(names[i]))
                continue;
            const QByteArray look(reinterpret_cast<const char *>(c.constBits()), c.sizeInBytes());
            if (byLook.contains(look))
                same << names[i] + " = " + byLook[look];
            // The newest name replaces the older one, so three equal drawings a, b and c are
            // reported as "b = a" and "c = b".
            byLook.insert(look, names[i]);
        }
        QVERIFY2(blank.isEmpty(), qPrintable("draws nothing: " + blank.join(QStringLiteral(", "))));
        QVERIFY2(same.isEmpty(), qPrintable("drawn alike: " + same.join(QStringLiteral(", "))));
        QVERIFY2(inked(cell(int(names.size())).convertToFormat(QImage::Format_RGB32)) >= 12, "an unknown name draws no placeholder");
        // The delegate sets objectName to "icon_" and the name, which is how a single icon is
        // found in the grid.
        auto *unknown = find(window->contentItem(), QStringLiteral("icon_no_such_icon"));
        QVERIFY(unknown);
        QCOMPARE(unknown->property("known").toBool(), false);
        auto *known = find(window->contentItem(), QStringLiteral("icon_calendar"));
        QVERIFY(known);
        QCOMPARE(known->property("known").toBool(), true);
    }
};

KIRAVO_TEST_MAIN(QApplication, IconNamesTest)
#include "tst_iconnames.moc"
