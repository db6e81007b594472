// The invoices and receipts of the project dialog's first tab deleted by keys over a real database, on
// the sales module's own delete: a slip another connection changed and committed since the tab was
// read is left, the tab read again and the conflict told; an unchanged one goes. Message boxes are real
// and answered by key.
#include "../projects/ProjectTestUtil.h"

#include <Gestures.h>
#include <ModalDialogs.h>
#include <SalesFixture.h>
#include <controls/ScreenSupport.h>
#include <data/DMdb_uriage.h>
#include <projects/Fkoji_sub.h>
#include <sales/SalesScreens.h>

#include <QTableView>
#include <TestMain.h>

using namespace Qt::StringLiterals;
using namespace projecttest;

class tst_ProjectSlips : public QObject {
    Q_OBJECT

    std::unique_ptr<ProjectEnv> env;
    std::unique_ptr<TDM_db_uriage> uriage;
    std::unique_ptr<TF_koji_sub> dialog;
    QStringList shownBoxes;  // the texts of the message boxes, each answered by key
    QString invoiceId, receiptId;

    // The view row of the tab's invoice (receipt false) or receipt of that id; -1 when it is not
    // listed. Contracts, invoices and receipts are numbered apart.
    int rowOf(bool receipt, const QString& id) const
    {
        ClientDataSet& ds = *env->dm->CDS_KOJI_SEIKYU;
        const int idColumn = ds.fieldByName(u"SEIKYU_ID"_s).index();
        const int sortColumn = ds.fieldByName(u"SORT_ID"_s).index();
        const int sortId = receipt ? 2 : 1;
        for (int row = 0; row < ds.viewRowCount(); ++row)
            if (ds.cellValue(row, sortColumn).toInt() == sortId && ds.cellValue(row, idColumn).toString() == id)
                return row;
        return -1;
    }

private slots:
    void init()
    {
        env = std::make_unique<ProjectEnv>();
        QVERIFY(env->start());
        uriage = std::make_unique<TDM_db_uriage>(&env->dm->SQLC_DB);
        DM_db_uriage = uriage.get();
        registerSalesScreens();
        env->customer(id(501), u"C1"_s, u"東雲建設"_s);
        env->contractKind(id(91), u"91"_s, u"本体"_s);
        env->project(id(100), u"0777"_s, u"既存の工事"_s, id(501));
        env->contract(id(1), u"01"_s, id(100), id(91), QDate(2024, 6, 10), 1000000, 100000);
        env->refreshLookups();
        auto c = env->db->connect();
        invoiceId = fixture::addInvoice(*c, {.custId = id(501), .date = QDate(2024, 6, 20), .syokei = 500000, .tax = 50000,
                                             .kojiId = id(100), .kId = id(1), .sKubun = u"出来高"_s});
        const QString cash = u"0000000001"_s;
        receiptId = fixture::addReceipt(*c, id(501), QDate(2024, 6, 30), {{.kubunId = cash, .nyukin = 300000}},
                                        {{.kojiId = id(100), .kId = id(1), .kubunId = cash, .nyukin = 300000}});
        shownBoxes.clear();
    }
    void cleanup()
    {
        dialog.reset();
        for (const QString& n : Openers::names())
            if (n.startsWith(u"SalesSlips::"_s) || n.startsWith(u"ProjectScreens::"_s))
                Openers::clear(n);
        DM_db_uriage = nullptr;
        uriage.reset();
        env.reset();
    }

    void deleteAsRead_data()
    {
        QTest::addColumn<bool>("receipt");
        QTest::addColumn<QString>("change");  // run on another connection; empty: none
        QTest::addColumn<QString>("field");   // what the row shows after the conflict
        QTest::addColumn<QVariant>("shown");
        QTest::newRow("invoice unchanged") << false << QString() << QString() << QVariant();
        QTest::newRow("invoice total") << false
                                       << u"UPDATE T_S_MIDASHI SET S_TAX = 60000, S_GOKEI = 560000 WHERE SEIKYU_ID = :ID"_s
                                       << u"SEIKYU_KOMI"_s << QVariant(560000.0);
        QTest::newRow("invoice date") << false << u"UPDATE T_S_MIDASHI SET SEIKYU_DATE = '2024-06-21' WHERE SEIKYU_ID = :ID"_s
                                      << u"SEIKYU_DATE"_s << QVariant(QDateTime(QDate(2024, 6, 21), QTime(0, 0)));
        QTest::newRow("receipt unchanged") << true << QString() << QString() << QVariant();
        QTest::newRow("receipt date") << true << u"UPDATE T_N_MIDASHI SET NYUKIN_DATE = '2024-07-01' WHERE N_GROUP_ID = :ID"_s
                                      << u"SEIKYU_DATE"_s << QVariant(QDateTime(QDate(2024, 7, 1), QTime(0, 0)));
    }
    void deleteAsRead()
    {
        QFETCH(bool, receipt);
        QFETCH(QString, change);
        QFETCH(QString, field);
        QFETCH(QVariant, shown);
        const QString slip = receipt ? receiptId : invoiceId;
        dialog = std::make_unique<TF_koji_sub>();
        dialog->KEY_ID = id(100);
        dialog->KEY_CD = u"0777"_s;
        dialog->P_KUBUN->setChange();
        QVERIFY(showActive(dialog.get()));
        auto* grid = dialog->findChild<QTableView*>(u"RxDBGrid1"_s);
        QVERIFY(grid);
        const int row = rowOf(receipt, slip);
        QVERIFY(row > 0);
        gesture::clickCell(grid, row, 0);
        QCOMPARE(env->dm->CDS_KOJI_SEIKYU->fieldByName(u"SEIKYU_ID"_s).asString(), slip);
        if (!change.isEmpty())
            env->exec(change, {{u"ID"_s, slip}});

        testutil::answerBoxesByKey(shownBoxes, change.isEmpty() ? 1 : 2);
        gesture::press(Qt::Key_F3);
        const QString question = receipt ? u"選択している入金伝票を削除してよろしいですか？\n\n"
                                           "※入金伝票に複数の行が登録されている場合、すべて削除されます。"_s
                                         : u"選択している請求書を削除してよろしいですか？"_s;
        const QString count = receipt ? u"SELECT COUNT(*) FROM T_N_MIDASHI WHERE N_GROUP_ID = :ID"_s
                                      : u"SELECT COUNT(*) FROM T_S_MIDASHI WHERE SEIKYU_ID = :ID"_s;
        if (change.isEmpty()) {
            QCOMPARE(shownBoxes, QStringList{question});
            QCOMPARE(env->value(count, {{u"ID"_s, slip}}).toInt(), 0);
            QCOMPARE(rowOf(receipt, slip), -1);
            return;
        }
        QCOMPARE(shownBoxes, (QStringList{question, QString(Screen::conflictText()).replace(u"\r\n"_s, u"\n"_s)}));
        QCOMPARE(env->value(count, {{u"ID"_s, slip}}).toInt(), 1);
        // Read again: the row shows what is stored now.
        ClientDataSet& ds = *env->dm->CDS_KOJI_SEIKYU;
        const int now = rowOf(receipt, slip);
        QVERIFY(now > 0);
        QCOMPARE(ds.cellValue(now, ds.fieldByName(field).index()), shown);
        QVERIFY(gesture::hasFocusWithin(grid));
        // The grid still takes keys: Ctrl+Home goes to the first row.
        gesture::press(Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(ds.recNo(), 1);
    }
};

VELNA_TEST_MAIN(tst_ProjectSlips)
#include "tst_projectslips.moc"
