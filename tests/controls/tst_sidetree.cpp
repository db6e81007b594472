// The tree beside the master lists: what its loading routine gives, the member a caller names chosen
// on building, the condition and the in-memory filter of the chosen node per level (values bound or
// quoted, never spliced), the change reported once the choice rests, and the keys between the tree
// and the grid beside it.
#include <controls/SideTree.h>

#include <QHBoxLayout>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>
#include <TestMain.h>

using namespace Qt::StringLiterals;

namespace {

// Root, two groups, three members; a member's group id is repeated on it as in the real trees.
SideTree::Node sample()
{
    SideTree::Node root{u"すべて"_s, {u"-1"_s, QString()}, {}};
    SideTree::Node a{u"鋼材"_s, {u"G1"_s, QString()}, {}};
    a.children << SideTree::Node{u"鉄骨"_s, {u"G1"_s, u"M1"_s}, {}} << SideTree::Node{u"鉄筋"_s, {u"G1"_s, u"O'K"_s}, {}};
    SideTree::Node b{u"木材"_s, {u"G2"_s, QString()}, {}};
    b.children << SideTree::Node{u"合板"_s, {u"G2"_s, u"W1"_s}, {}};
    root.children << a << b;
    return root;
}

SideTree* makeTree(QWidget* parent = nullptr)
{
    auto* tree = new SideTree({u"GROUP_ID"_s, u"ITEM_ID"_s}, sample, parent);
    tree->narrow(1, u"T_ITEM.GROUP_ID"_s, u"GROUP_ID"_s);
    tree->narrow(2, u"T_ITEM.ITEM_ID"_s, u"ITEM_ID"_s);
    return tree;
}

}  // namespace

class tst_SideTree : public QObject {
    Q_OBJECT

private slots:
    void buildChoosesTheNamedMember_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("found");
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("caption");
        QTest::newRow("a member") << u"W1"_s << true << 2 << u"合板"_s;
        QTest::newRow("nothing named") << QString() << false << 0 << u"すべて"_s;
        QTest::newRow("an unknown member") << u"X9"_s << false << 0 << u"すべて"_s;
    }
    void buildChoosesTheNamedMember()
    {
        QFETCH(QString, value);
        QFETCH(bool, found);
        QFETCH(int, level);
        QFETCH(QString, caption);
        std::unique_ptr<SideTree> tree(makeTree());
        QCOMPARE(tree->build(false, u"ITEM_ID"_s, value), found);
        QCOMPARE(tree->level(), level);
        QCOMPARE(tree->currentIndex().data().toString(), caption);
        // The chosen member's group is open, the other group closed.
        const QModelIndex root = tree->model()->index(0, 0);
        QVERIFY(tree->isExpanded(root));
        QCOMPARE(tree->isExpanded(tree->model()->index(1, 0, root)), found);
        QVERIFY(!tree->isExpanded(tree->model()->index(0, 0, root)));
    }

    // A rebuild reads the loading routine again and leaves nothing of the previous tree.
    void rebuildReadsAgain()
    {
        int loads = 0;
        SideTree tree({u"GROUP_ID"_s, u"ITEM_ID"_s}, [&] {
            ++loads;
            return sample();
        });
        tree.build(true);
        tree.build(true);
        QCOMPARE(loads, 2);
        QCOMPARE(tree.model()->rowCount(), 1);
        QCOMPARE(tree.model()->rowCount(tree.model()->index(0, 0)), 2);
    }

    void narrowingOfTheChosenNode_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QVariantMap>("params");
        QTest::addColumn<QString>("filter");
        QTest::newRow("root") << 0 << QString() << QString() << QVariantMap() << QString();
        QTest::newRow("group") << 1 << u"G2"_s << u"AND T_ITEM.GROUP_ID = :GROUP_ID "_s
                               << QVariantMap{{u"GROUP_ID"_s, u"G2"_s}} << u"GROUP_ID = 'G2'"_s;
        QTest::newRow("member with a quote") << 2 << u"O'K"_s << u"AND T_ITEM.ITEM_ID = :ITEM_ID "_s
                                             << QVariantMap{{u"ITEM_ID"_s, u"O'K"_s}} << u"ITEM_ID = 'O''K'"_s;
    }
    void narrowingOfTheChosenNode()
    {
        QFETCH(int, level);
        QFETCH(QString, value);
        QFETCH(QString, condition);
        QFETCH(QVariantMap, params);
        QFETCH(QString, filter);
        std::unique_ptr<SideTree> tree(makeTree());
        tree->build(true);
        if (level == 0)
            tree->chooseRoot();
        else
            QVERIFY(tree->choose(level, level == 1 ? u"GROUP_ID"_s : u"ITEM_ID"_s, value));
        QCOMPARE(tree->level(), level);
        QVariantMap got;
        QCOMPARE(tree->condition(got), condition);
        QCOMPARE(got, params);
        QCOMPARE(tree->filter(), filter);
    }

    // A group is not chosen through the id its members repeat.
    void chooseKeepsToItsLevel()
    {
        std::unique_ptr<SideTree> tree(makeTree());
        tree->build(true);
        QVERIFY(tree->choose(1, u"GROUP_ID"_s, u"G1"_s));
        QCOMPARE(tree->currentIndex().data().toString(), u"鋼材"_s);
        QVERIFY(!tree->choose(1, u"GROUP_ID"_s, u"-1"_s));
        QCOMPARE(tree->currentIndex().data().toString(), u"鋼材"_s);
    }

    // Moving through the tree reports the node once the choice rests; building reports nothing.
    void changeReportedOnceItRests()
    {
        QWidget window;
        auto* layout = new QHBoxLayout(&window);
        SideTree* tree = makeTree(&window);
        auto* grid = new QLineEdit(&window);
        layout->addWidget(tree);
        layout->addWidget(grid);
        tree->comeBackFrom(grid);
        QSignalSpy chosen(tree, &SideTree::nodeChosen);
        tree->build(true);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        tree->setFocus();
        QTest::keyClick(tree, Qt::Key_Down);
        QTest::keyClick(tree, Qt::Key_Down);
        QCOMPARE(chosen.count(), 0);
        QTRY_COMPARE(chosen.count(), 1);
        QCOMPARE(tree->currentIndex().data().toString(), u"鉄骨"_s);
        // Right on a member goes on to the grid, Left there comes back.
        QTest::keyClick(tree, Qt::Key_Right);
        QTRY_VERIFY(grid->hasFocus());
        QTest::keyClick(grid, Qt::Key_Left);
        QTRY_VERIFY(tree->hasFocus());
        QCOMPARE(tree->currentIndex().data().toString(), u"鉄骨"_s);
    }
};

VELNA_TEST_MAIN(tst_SideTree)
#include "tst_sidetree.moc"
