// The partners' roles, the agent and the driver (the walk is in MilkRoleWalk.h): every kind of button and card
// each is offered opens something that works for it. The factory's roles are walked in tst_milkroleroads (two
// processes, so each stays well inside a test's time).
#include "MilkRoleWalk.h"
#include "app/Application.h"

#include <QApplication>
#include <QTest>

using namespace kiravo::test;

class MilkRoleTapsTest : public QObject, protected MilkRoleWalk
{
    Q_OBJECT

public:
    MilkRoleTapsTest() : MilkRoleWalk(QStringLiteral("roletaps-")) { m_tapEverything = true; }

private Q_SLOTS:
    void initTestCase() { startWithRecords(); }

    void everyPartnerRoleTapsWhatItIsOffered_data() { roleRows("en_US", "partners"); }
    void everyPartnerRoleTapsWhatItIsOffered()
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
    MilkRoleTapsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_milkroletaps.moc"
