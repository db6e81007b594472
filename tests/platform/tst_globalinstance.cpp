// The global instance pointer a window or module keeps while it lives: who sets it, and that going
// clears it only while it still points at the owner.
#include <platform/GlobalInstance.h>

#include <QtTest>
#include <TestMain.h>

#include <memory>

namespace {

struct Owner;
Owner* G_owner = nullptr;

struct Owner {
    explicit Owner(InstanceClaim claim) : global(G_owner, this, claim) {}
    GlobalInstance<Owner> global;
};

}  // namespace

class tst_GlobalInstance : public QObject {
    Q_OBJECT

private slots:
    void init() { G_owner = nullptr; }

    void ownerGoing_data()
    {
        QTest::addColumn<bool>("claimed");  // claims the pointer on construction
        QTest::addColumn<bool>("setByOwner");  // the owner sets the pointer itself after construction
        QTest::addColumn<bool>("takenOver");   // a second owner has taken the pointer since
        QTest::addColumn<bool>("releasedFirst");  // closed (released) before it is freed
        QTest::addColumn<bool>("setWhileAlive");
        QTest::addColumn<bool>("clearedAfter");

        QTest::newRow("claimed on construction") << true << false << false << false << true << true;
        QTest::newRow("set by the owner") << false << true << false << false << true << true;
        QTest::newRow("never set") << false << false << false << false << false << true;
        QTest::newRow("taken over, claimed") << true << false << true << false << true << false;
        QTest::newRow("taken over, set by the owner") << false << true << true << false << true << false;
        QTest::newRow("released when closed") << false << true << false << true << false << true;
        QTest::newRow("released after a take-over") << true << false << true << true << true << false;
    }

    void ownerGoing()
    {
        QFETCH(bool, claimed);
        QFETCH(bool, setByOwner);
        QFETCH(bool, takenOver);
        QFETCH(bool, releasedFirst);
        QFETCH(bool, setWhileAlive);
        QFETCH(bool, clearedAfter);

        auto first = std::make_unique<Owner>(claimed ? InstanceClaim::OnConstruction : InstanceClaim::ByOwner);
        if (setByOwner)
            G_owner = first.get();
        std::unique_ptr<Owner> second;
        if (takenOver) {
            second = std::make_unique<Owner>(InstanceClaim::ByOwner);
            G_owner = second.get();
        }
        if (releasedFirst)
            first->global.release();
        QCOMPARE(G_owner != nullptr, setWhileAlive);
        Owner* const survivor = second.get();
        first.reset();
        QCOMPARE(G_owner, clearedAfter ? nullptr : survivor);
    }
};

VELNA_TEST_MAIN(tst_GlobalInstance)
#include "tst_globalinstance.moc"
