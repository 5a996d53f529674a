// Every Text and Label of the application's QML sets its textFormat (plain text unless it builds its own
// markup), so a name or message from the user or the server never renders as rich text.
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

class PlainTextTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void everyTextSetsItsFormat()
    {
        const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
        if (node.isEmpty())
            QSKIP("node is not installed");
        const QString root = QStringLiteral(KIRAVO_SOURCE_DIR);
        QProcess check;
        check.setWorkingDirectory(root);
        check.start(node, {root + QStringLiteral("/scripts/qml-plain-text"), QStringLiteral("--check"), root + QStringLiteral("/src")});
        QVERIFY(check.waitForFinished(60000));
        const QString out = QString::fromUtf8(check.readAllStandardOutput() + check.readAllStandardError());
        QVERIFY2(check.exitCode() == 0, qPrintable(QStringLiteral("run scripts/qml-plain-text --fix:\n") + out));
        QVERIFY(out.contains(QStringLiteral("0 Text/Label block(s)")));
    }

    // The check sees blocks on one line, nested blocks and qualified names, and ignores comments and strings.
    void checkFindsUnmarkedBlocks()
    {
        const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
        if (node.isEmpty())
            QSKIP("node is not installed");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile f(dir.filePath(QStringLiteral("Probe.qml")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("import QtQuick\nimport QtQuick.Controls as C\nItem {\n"
                "    Text { textFormat: Text.PlainText; text: \"Label { }\" }\n" // marked; a block in a string
                "    // Text { text: \"commented\" }\n"
                "    C.Label { text: model.name }\n"                              // unmarked (line 6)
                "    Text {\n        text: \"a\"\n        Text { textFormat: Text.PlainText }\n    }\n" // outer unmarked (line 7)
                "}\n");
        f.close();
        const QString script = QStringLiteral(KIRAVO_SOURCE_DIR) + QStringLiteral("/scripts/qml-plain-text");
        QProcess check;
        check.setWorkingDirectory(dir.path());
        check.start(node, {script, QStringLiteral("--check"), dir.path()});
        QVERIFY(check.waitForFinished(30000));
        const QString out = QString::fromUtf8(check.readAllStandardOutput());
        QCOMPARE(check.exitCode(), 1);
        QVERIFY2(out.contains(QStringLiteral("Probe.qml:6")) && out.contains(QStringLiteral("Probe.qml:7")), qPrintable(out));
        QVERIFY2(out.contains(QStringLiteral("2 Text/Label block(s)")), qPrintable(out));

        QProcess fix;
        fix.start(node, {script, QStringLiteral("--fix"), dir.path()});
        QVERIFY(fix.waitForFinished(30000));
        QCOMPARE(fix.exitCode(), 0);
        check.start(node, {script, QStringLiteral("--check"), dir.path()});
        QVERIFY(check.waitForFinished(30000));
        QCOMPARE(check.exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(PlainTextTest)
#include "tst_plaintext.moc"
