// Every text a QML screen shows goes through the language tables: scripts/qml-literal-texts finds a quoted
// English text in a shown property or a toast and fails, but for the reviewed names and codes
// (scripts/texts/allowed.txt) and the screens still open (scripts/texts/open.txt, counts that only shrink).
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

namespace {
// The defaults matter: a Run left untouched has code -1, which equals neither the 0 of a passing
// check nor the 1 of a failing one, so a script that gave no verdict satisfies no test below.
struct Run
{
    int code = -1;
    QString out;
};

// Runs the script as its own process and blocks until it ends. The --check option goes first and
// the caller's arguments follow it. The script is named from the source tree, while dir is only
// the directory it works in, so the probes can run it over a temporary folder.
Run check(const QString &node, const QStringList &args, const QString &dir)
{
    QProcess p;
    p.setWorkingDirectory(dir);
    p.start(node, QStringList{QStringLiteral(KIRAVO_SOURCE_DIR) + QStringLiteral("/scripts/qml-literal-texts"),
                              QStringLiteral("--check")} + args);
    // waitForFinished returns false after 60 seconds and also when the process could not be
    // started; both give the empty Run.
    if (!p.waitForFinished(60000))
        return {};
    // Both streams are joined, standard output first, so a search for a message does not depend on
    // which one the script wrote it to.
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError())};
}

// The return type has to be void because QVERIFY leaves a function by a bare return. WriteOnly
// truncates, so writing open.txt a second time replaces the first count, and the file is closed on
// return, before the script reads it.
void write(const QString &path, const QByteArray &body)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(body);
}
} // namespace

class QmlTextsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void everyShownTextIsLookedUp()
    {
        const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
        if (node.isEmpty())
            QSKIP("node is not installed");
        // No --lists here: this run is judged by the project's own reviewed lists, unlike the
        // probes below, which bring theirs.
        const Run run = check(node, {}, QStringLiteral(KIRAVO_SOURCE_DIR));
        QVERIFY2(run.code == 0, qPrintable(QStringLiteral("texts shown outside the language tables:\n") + run.out));
    }

    // What the check takes for a shown text and what for code, on one probe screen.
    void checkTellsShownTextsFromCode()
    {
        const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
        if (node.isEmpty())
            QSKIP("node is not installed");
        // The probe gets a folder with its own lists, so its findings do not move when the
        // project's lists do. No open.txt is written at first, which means no file is granted any
        // text.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QDir(dir.path()).mkpath(QStringLiteral("lists"));
        write(dir.filePath(QStringLiteral("lists/allowed.txt")), "Kiravo\n");
        // The numbers expected below are lines of this string, counted at each \n: the two imports
        // and the opening Item take 1 to 3, the first Text is 4. The last Text opens on 14, but
        // its text starts on 15, and 15 is what must be reported.
        write(dir.filePath(QStringLiteral("Probe.qml")),
              "import QtQuick\nimport QtQuick.Controls\nItem {\n"
              "    Text { text: LocalString.tr(\"sync_syncing\", LocalString.revision) }\n"           // looked up
              "    Text { text: busy ? \"Syncing...\" : LocalString.tr(\"idle\", 0) }\n"              // line 5
              "    Text { text: \"Batches - \" + name }\n"                                           // line 6
              "    Button { ToolTip.text: \"Refresh\"; text: \"\\u21BB\" }\n"                          // line 7 (the arrow is no word)
              "    Text { text: mode === \"CPCL\" ? \"\" : Qt.formatDate(d, \"dd MMM\") }\n"          // code
              "    Text { text: \"Kiravo\"; color: \"white\" }\n"                                    // allowed name
              "    property var rows: [{ label: \"items\" }, { label: \"appt_scheduled\" }]\n"        // data, not a binding
              "    // Text { text: \"commented\" }\n"
              "    function f() { Utils.showToast(\"Store not selected\"); Utils.showToast(\"Saved \" + n) }\n" // line 12: built
              "    function g() { dialogs.showConfirmationDialog2(\"Delete it?\", null, null) }\n" // line 13
              "    Text {\n        text: \"Sync Pending (\"\n            + count + \")\"\n    }\n"   // line 15
              "}\n");
        const Run found = check(node, {QStringLiteral("--lists"), dir.filePath(QStringLiteral("lists")), dir.path()}, dir.path());
        QCOMPARE(found.code, 1);
        // Each entry holds file, line and the quoted piece exactly as it stands in the source,
        // trailing blank included, as in "Batches - ".
        for (const char *line : {"Probe.qml:5: \"Syncing...\"", "Probe.qml:6: \"Batches - \"", "Probe.qml:7: \"Refresh\"",
                                 "Probe.qml:12: \"Saved \"", "Probe.qml:13: \"Delete it?\"", "Probe.qml:15: \"Sync Pending (\""})
            QVERIFY2(found.out.contains(QString::fromUtf8(line)), qPrintable(found.out));
        QVERIFY2(found.out.contains(QStringLiteral("6 English text(s)")), qPrintable(found.out));

        // A file granted its count passes; a count above what it holds fails until lowered.
        write(dir.filePath(QStringLiteral("lists/open.txt")), "Probe.qml 6\n");
        QCOMPARE(check(node, {QStringLiteral("--lists"), dir.filePath(QStringLiteral("lists")), dir.path()}, dir.path()).code, 0);
        write(dir.filePath(QStringLiteral("lists/open.txt")), "Probe.qml 7\n");
        // Seven granted against six found is a failure too, so a count cannot stay above the real
        // number once texts have been moved into the tables.
        const Run stale = check(node, {QStringLiteral("--lists"), dir.filePath(QStringLiteral("lists")), dir.path()}, dir.path());
        QCOMPARE(stale.code, 1);
        QVERIFY2(stale.out.contains(QStringLiteral("lower it")), qPrintable(stale.out));
    }

    // A C++ toast is looked up as a key by the window: a quoted English text, or a constant defined by one in
    // a header or source (its own class's when qualified), must be a key; a text built on one never is.
    void cppToastsNameKeys_data()
    {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QString>("finding"); // empty: none
        // One header serves all rows. As the rows show, the text of kDenied is a key of the
        // tables, while those of kOffline and kClosed are not.
        const QByteArray header = "struct Probe {\n"
                                  "    static inline const QString kOffline = QStringLiteral(\"Offline again\");\n"
                                  "    static inline const QString kDenied = QStringLiteral(\"Permission Denied\");\n"
                                  "    static constexpr const char *kClosed = \"Record closed\";\n"
                                  "};\n";
        QTest::newRow("literal") << header << QByteArray("void f() { ToastBus::show(QStringLiteral(\"Not saved\")); }\n")
                                 << "Probe.cpp:1: \"Not saved\"";
        QTest::newRow("plain literal") << header << QByteArray("void f() { Utils::showToast(\"Not saved\"); }\n")
                                       << "Probe.cpp:1: \"Not saved\"";
        QTest::newRow("literal key") << header
                                     << QByteArray("void f() { ToastBus::show(QStringLiteral(\"Permission Denied\")); }\n")
                                     << QString();
        QTest::newRow("built on a key") << header
                                        << QByteArray("void f() { ToastBus::show(QStringLiteral(\"Permission Denied\") + x); }\n")
                                        << "Probe.cpp:1: \"Permission Denied\"";
        QTest::newRow("constant") << header << QByteArray("void f() {\n    ToastBus::show(kOffline);\n}\n")
                                  << "Probe.cpp:2: \"Offline again\"";
        QTest::newRow("qualified constant") << header << QByteArray("void f() { Utils::showToast(Probe::kOffline); }\n")
                                            << "Probe.cpp:1: \"Offline again\"";
        QTest::newRow("char constant") << header
                                       << QByteArray("void f() { toast(QString::fromUtf8(Probe::kClosed)); }\n")
                                       << "Probe.cpp:1: \"Record closed\"";
        QTest::newRow("constant key") << header << QByteArray("void f() { ToastBus::show(kDenied); }\n") << QString();
        QTest::newRow("constant built on") << header << QByteArray("void f() { ToastBus::show(kDenied + name); }\n")
                                           << "Probe.cpp:1: \"Permission Denied\"";
        // Two constants share a name here. The source's own one holds a key, so nothing is found;
        // had the header's been taken, "Offline again" would be reported.
        QTest::newRow("own constant first") << header
                                            << QByteArray("const QString kOffline = QStringLiteral(\"Permission Denied\");\n"
                                                          "void f() { ToastBus::show(kOffline); }\n")
                                            << QString();
    }
    void cppToastsNameKeys()
    {
        QFETCH(QByteArray, header);
        QFETCH(QByteArray, source);
        QFETCH(QString, finding);
        const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
        if (node.isEmpty())
            QSKIP("node is not installed");
        // A folder for each row, so that no constant from the row before can be picked up.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QDir(dir.path()).mkpath(QStringLiteral("lists"));
        write(dir.filePath(QStringLiteral("lists/allowed.txt")), "Kiravo\n");
        write(dir.filePath(QStringLiteral("Probe.h")), header);
        write(dir.filePath(QStringLiteral("Probe.cpp")), source);
        const Run run = check(node, {QStringLiteral("--lists"), dir.filePath(QStringLiteral("lists")), dir.path()}, dir.path());
        if (finding.isEmpty()) {
            QVERIFY2(run.code == 0, qPrintable(run.out));
        } else {
            QCOMPARE(run.code, 1);
            QVERIFY2(run.out.contains(finding), qPrintable(run.out));
            // The count proves that the expected finding is the only one, for instance that the
            // header's unused constants are not reported by themselves.
            QVERIFY2(run.out.contains(QStringLiteral("1 English text(s)")), qPrintable(run.out));
        }
    }
};

QTEST_GUILESS_MAIN(QmlTextsTest)
#include "tst_qmltexts.moc"
