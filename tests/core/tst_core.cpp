#include "TestMain.h"
#include "core/Json.h"

#include <QCoreApplication>

class JsonReadersTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void strictRejectsWrongType()
    {
        const Json j = Json::parse(R"({"status":"true","n":12,"f":12.0})");
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, json::optBool(j, "status"));
        QCOMPARE(json::optInt(j, "n").value(), 12);
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, json::optInt(j, "f"));
        QVERIFY(!json::optBool(j, "missing").has_value());
    }
};

KIRAVO_TEST_MAIN(QCoreApplication, JsonReadersTest)
#include "tst_core.moc"
