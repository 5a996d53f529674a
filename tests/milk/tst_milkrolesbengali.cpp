// The milk roles in Bengali: each seeded role signs in with Bengali chosen and walks its milk menu (the walk is in
// MilkRoleWalk.h); every screen of its menu and the lists' forms and details show no English but the stand-in's
// own records and no text drawn cut (Bengali's tall vowel signs), and nothing ends on "Permission Denied".
#include "MilkRoleWalk.h"
#include "app/Application.h"

#include <QApplication>

using namespace kiravo::test;

class MilkRolesBengaliTest : public QObject, protected MilkRoleWalk
{
    Q_OBJECT

public:
    MilkRolesBengaliTest() : MilkRoleWalk(QStringLiteral("rolesbengali-")) {}

private Q_SLOTS:
    void initTestCase() { startWithRecords(); }

    void everyRoleOpensItsScreensInBengali_data() { roleRows("bn_IN"); }
    void everyRoleOpensItsScreensInBengali()
    {
        QFETCH(QString, mobile);
        QFETCH(QString, locale);
        walkRole(mobile, locale);
    }

    void cleanupTestCase() { engine.reset(); }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    kiravo::configureApplication();
    MilkRolesBengaliTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_milkrolesbengali.moc"
