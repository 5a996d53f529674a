// The milk roles in Hindi: each seeded role signs in with Hindi chosen and walks its milk menu (the walk is in
// MilkRoleWalk.h); the lists, forms and details of the masters, partners, demands and subscriptions show no
// English but the stand-in's own records, and nothing ends on "Permission Denied".
#include "MilkRoleWalk.h"
#include "app/Application.h"

#include <QApplication>

using namespace kiravo::test;

class MilkRolesHindiTest : public QObject, protected MilkRoleWalk
{
    Q_OBJECT

public:
    MilkRolesHindiTest() : MilkRoleWalk(QStringLiteral("roleshindi-")) {}

private Q_SLOTS:
    void initTestCase() { startWithRecords(); }

    void everyRoleOpensItsScreensInHindi_data() { roleRows("hi_IN"); }
    void everyRoleOpensItsScreensInHindi()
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
    MilkRolesHindiTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_milkroleshindi.moc"
