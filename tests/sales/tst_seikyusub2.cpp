// The general invoice driven by keys over a real database: the presets and the rate they keep, the
// header check in its order, the line commands of the grid (insert, subtotal, copies), register in one
// transaction, the receipt entered with it, printing, and cancelling and closing.
#include "InvoiceTestUtil.h"

#include <controls/PrintRequest.h>
#include <controls/ScreenSupport.h>
#include <masters/Fs_hinmei_list.h>
#include <masters/Ftani_list.h>
#include <sales/Fseikyu_sub2.h>

#include <QComboBox>
#include <QLabel>
#include <QToolBar>

#include <TestMain.h>

using namespace Qt::StringLiterals;
using namespace invoicetest;

class tst_SeikyuSub2 : public QObject {
    Q_OBJECT

    std::unique_ptr<InvoiceEnv> env;
    std::unique_ptr<TF_seikyu_sub2> form;

    TF_seikyu_sub2* openNew(const QString& cust, const QString& koji, const QString& kId)
    {
        const QString id = env->uriage->INSERT_T_S_MIDASHI();
        form = std::make_unique<TF_seikyu_sub2>();
        form->KEY_ID = id;
        form->CUST_ID = cust;
        form->KOJI_ID = koji;
        form->K_ID = kId;
        form->P_KUBUN->setNew();
        showActive(form.get());
        return form.get();
    }
    TF_seikyu_sub2* openExisting(const QString& id)
    {
        form = std::make_unique<TF_seikyu_sub2>();
        form->KEY_ID = id;
        form->P_KUBUN->setChange();
        showActive(form.get());
        return form.get();
    }
    // The grid's column of a field, as the user sees it.
    int col(const QString& field) const { return form->DBGrid1->logicalColumn(form->DBGrid1->columnOfField(field)); }
    void clickCell(int row, const QString& field)
    {
        // An empty grid offers its first line once it has the focus.
        form->DBGrid1->setFocus();
        gesture::settle();
        gesture::clickCell(form->DBGrid1, row, col(field));
        form->DBGrid1->setFocus();
        gesture::settle();
    }
    QStringList gridValues(const QString& field) const
    {
        QStringList r;
        for (int row = 0; row < form->lines().viewRowCount(); ++row)
            r << form->lineGrid()->rows().cellValue(row, field).toString();
        return r;
    }
    int rows(const QString& where, const QVariantMap& p = {}) const
    {
        return env->value(u"SELECT COUNT(*) FROM "_s + where, p).toInt();
    }

private slots:
    void init()
    {
        env = std::make_unique<InvoiceEnv>();
        QVERIFY(env->start());
    }
    void cleanup()
    {
        form.reset();
        PrintHostOpener::install(nullptr);
        SalesSlips::entry(SalesSlips::Form::Nyukin).install({});
        SalesSlips::formOpen(SalesSlips::Form::Nyukin).install({});
        ScreenContext::setFiscalStart({});
        env.reset();
    }

    // The presets show their names and the agreed amount; the contract's 8 % is not taken over until
    // the user picks the contract. The addressee and project text lists start from the masters.
    void presetsKeepTheCompanyRate()
    {
        TF_seikyu_sub2* s = openNew(id(502), env->roundProject, env->contract8);
        QCOMPARE(QApplication::focusWidget(), s->DBE_CUST_ID);
        QCOMPARE(s->DBE_CUST_NAME->text(), u"四捨五入工業"_s);
        QCOMPARE(s->DBE_KOJI_NAME->text(), u"倉庫改修"_s);
        QCOMPARE(s->DBE_K_NAME->text(), u"本体工事"_s);
        QCOMPARE(s->DBE_TORIKIME_KIN->text(), u"1,000,000"_s);
        QCOMPARE(s->DBE_TAX_RITSU->text(), u"10"_s);
        QCOMPARE(s->DBE_SEIKYU_DATE->text(), QDate::currentDate().toString(u"yyyy/MM/dd"_s));
        QStringList saki;
        for (int i = 0; i < s->DBCB_S_SAKI1->count(); ++i)
            saki << s->DBCB_S_SAKI1->itemText(i);
        QCOMPARE(saki, QStringList{u"四捨五入工業"_s});
        QCOMPARE(s->DBCB_KOJIMEI->count(), 1);
        QCOMPARE(s->DBCB_KOJIMEI->itemText(0), u"倉庫改修工事"_s);
        // F4 on the contract: the user's choice brings its rate.
        testutil::whenModal<TF_ukeoi_list>([](TF_ukeoi_list* d) {
            QCOMPARE(d->list().recordCount(), 1);
            d->RxDBGrid1->setFocus();
            QTest::keyClick(d->RxDBGrid1, Qt::Key_Return);
        });
        s->DBE_K_ID->setFocus();
        press(s->DBE_K_ID, Qt::Key_F4);
        QTRY_COMPARE(s->DBE_TAX_RITSU->text(), u"8"_s);
        QCOMPARE(s->DBE_K_NAME->text(), u"本体工事"_s);
    }

    // Register refuses in this order, with the focus on the field to correct.
    void headerCheck_data()
    {
        QTest::addColumn<QString>("cust");
        QTest::addColumn<QString>("koji");
        QTest::addColumn<QString>("kId");
        QTest::addColumn<bool>("dated");
        QTest::addColumn<bool>("deleteCustomer");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("no date") << id(502) << id(101) << id(1) << false << false << u"請求日を入力してください。"_s << u"DBE_SEIKYU_DATE"_s;
        QTest::newRow("deleted customer") << id(503) << id(101) << id(1) << true << true << u"顧客を選択してください。"_s
                                          << u"DBE_CUST_ID"_s;
        QTest::newRow("全工事共通") << id(502) << u"0000000000"_s << id(1) << true << false << u"「全工事共通」は選択できません。"_s
                                 << u"DBE_KOJI_ID"_s;
        QTest::newRow("contract of another project") << id(501) << id(100) << id(1) << true << false
                                                     << u"請負名が正しくありません。"_s << u"DBE_K_ID"_s;
        QTest::newRow("project of another customer") << id(502) << id(100) << id(2) << true << false
                                                     << u"工事名が正しくありません。"_s << u"DBE_KOJI_ID"_s;
    }
    void headerCheck()
    {
        QFETCH(QString, cust);
        QFETCH(QString, koji);
        QFETCH(QString, kId);
        QFETCH(bool, dated);
        QFETCH(bool, deleteCustomer);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        if (deleteCustomer) {
            env->customer(id(503), u"C3"_s, u"閉鎖商会"_s);
            env->refreshLookups();
        }
        env->header(id(900), cust, koji, kId, dated ? QVariant(QDate(2024, 6, 30)) : QVariant());
        TF_seikyu_sub2* s = openExisting(id(900));
        if (deleteCustomer) {
            // Deleted by another user after the invoice was opened.
            QCOMPARE(s->DBE_CUST_NAME->text(), u"閉鎖商会"_s);
            env->exec(u"DELETE FROM T_CUSTMOR WHERE CUST_ID = :C"_s, {{u"C"_s, id(503)}});
        }
        Msg::Recorder boxes;
        press(s->DBE_CUST_ID, Qt::Key_F11);
        QCOMPARE(boxes.texts(), QStringList{message});
        QVERIFY(s->isVisible());
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        if (deleteCustomer) {
            QCOMPARE(s->DBE_CUST_ID->text(), QString());
            QCOMPARE(s->DBE_CUST_NAME->text(), QString());
        }
    }

    // F1 on line 2 of A, B, C: the values move down, the ids keep their order, the cursor stands on
    // the empty line; registered and opened again, the order stays.
    void insertMovesValuesNotIds()
    {
        env->header(id(900), id(502), id(101), id(1), QDate(2024, 6, 30));
        env->line(id(900), 11, u"A"_s, 100);
        env->line(id(900), 12, u"B"_s, 200);
        env->line(id(900), 13, u"C"_s, 300);
        TF_seikyu_sub2* s = openExisting(id(900));
        clickCell(1, u"HINMEI"_s);
        press(s->DBGrid1, Qt::Key_F1);
        QCOMPARE(gridValues(u"HINMEI"_s), (QStringList{u"A"_s, QString(), u"B"_s, u"C"_s}));
        const QStringList ids = gridValues(u"MEISAI_ID"_s);
        QCOMPARE(ids.mid(0, 3), (QStringList{u"11"_s, u"12"_s, u"13"_s}));
        QVERIFY(ids.at(3).toInt() > 13);
        QCOMPARE(s->lines().currentRow(), 1);
        QCOMPARE(gesture::currentCell(s->DBGrid1).first, 1);
        press(s->DBGrid1, Qt::Key_F11);
        QVERIFY(s->COMMIT_FLG);
        QCOMPARE(env->lineValues(id(900), u"HINMEI"_s), (QStringList{u"A"_s, QString(), u"B"_s, u"C"_s}));
        QCOMPARE(env->lineValues(id(900), u"KEI"_s), (QStringList{u"100"_s, QString(), u"200"_s, u"300"_s}));
        openExisting(id(900));
        QCOMPARE(gridValues(u"HINMEI"_s), (QStringList{u"A"_s, QString(), u"B"_s, u"C"_s}));
    }

    // F4 in 品名 opens the item names beginning with the name typed in the cell; the one chosen there
    // brings its unit. F4 in 単位 opens the units; the one chosen there is the line's.
    void itemNameAndUnitByF4()
    {
        env->exec(u"DELETE FROM T_S_HINMEI"_s);
        env->exec(u"DELETE FROM T_TANI"_s);
        const QList<std::pair<QString, QString>> names{{u"AB-1"_s, u"式"_s}, {u"AB-2"_s, u"m"_s}, {u"CD"_s, u"式"_s}};
        for (int i = 0; i < names.size(); ++i)
            env->exec(u"INSERT INTO T_S_HINMEI (S_HINMEI_ID, HINMEI, TANI) VALUES (:I, :H, :T)"_s,
                      {{u"I"_s, id(i + 1)}, {u"H"_s, names[i].first}, {u"T"_s, names[i].second}});
        for (const QString& unit : {u"m"_s, u"式"_s, u"台"_s})
            env->exec(u"INSERT INTO T_TANI (TANI) VALUES (:T)"_s, {{u"T"_s, unit}});
        env->header(id(900), id(502), id(101), id(1), QDate(2024, 6, 30));
        env->line(id(900), 11, u"A"_s, 100);
        TF_seikyu_sub2* s = openExisting(id(900));
        QStringList listed;
        testutil::whenModal<TF_s_hinmei_list>([&](TF_s_hinmei_list* list) {
            ClientDataSet& rows = list->list();
            for (rows.first(); !rows.eof(); rows.next())
                listed << rows.fieldByName(u"HINMEI"_s).asString();
            QVERIFY(rows.locate(u"HINMEI"_s, {u"AB-2"_s}));
            gesture::doubleClickCell(list->RxDBGrid1, rows.currentRow(), 0);
        });
        clickCell(0, u"HINMEI"_s);
        gesture::type(u"AB"_s);
        gesture::press(Qt::Key_F4);
        gesture::settle(50);
        QCOMPARE(listed, (QStringList{u"AB-1"_s, u"AB-2"_s}));
        QCOMPARE(s->lineGrid()->rows().cellValue(0, u"HINMEI"_s).toString(), u"AB-2"_s);
        QCOMPARE(s->lineGrid()->rows().cellValue(0, u"TANI"_s).toString(), u"m"_s);
        testutil::whenModal<TF_tani_list>([](TF_tani_list* list) {
            ClientDataSet& rows = list->list();
            QTRY_VERIFY(rows.isActive() && rows.locate(u"TANI"_s, {u"台"_s}));
            gesture::doubleClickCell(list->RxDBGrid1, rows.currentRow(), 0);
        });
        clickCell(0, u"TANI"_s);
        gesture::press(Qt::Key_F4);
        gesture::settle(50);
        QCOMPARE(s->lineGrid()->rows().cellValue(0, u"TANI"_s).toString(), u"台"_s);
    }

    // Regression (issue 83, item 12): F1 pressed while an amount above a subtotal line was still being
    // typed opened the new line with the subtotal line keeping its old 小計 until the next post. The
    // typed amount is posted first and every post sums the subtotal lines again.
    void subtotalFollowsTheInsertedLine()
    {
        env->header(id(900), id(502), id(101), id(1), QDate(2024, 6, 30));
        env->line(id(900), 11, u"A"_s, 100);
        env->line(id(900), 12, u"B"_s, 200);
        TF_seikyu_sub2* s = openExisting(id(900));
        clickCell(1, u"HINMEI"_s);
        gesture::press(Qt::Key_F5);
        QCOMPARE(s->lineGrid()->rows().cellValue(2, u"SYOKEI"_s).toInt(), 300);
        gesture::clickCell(s->DBGrid1, 1, col(u"KEI"_s));
        gesture::type(u"250"_s);  // B's amount, still in its cell
        gesture::press(Qt::Key_F1);
        QCOMPARE(gridValues(u"HINMEI"_s), (QStringList{u"A"_s, QString(), u"B"_s, QString()}));
        QCOMPARE(gridValues(u"KEI"_s), (QStringList{u"100"_s, QString(), u"250"_s, QString()}));
        QCOMPARE(s->lineGrid()->rows().cellValue(3, u"SYOKEI"_s).toInt(), 350);
        QCOMPARE(s->lines().currentRow(), 1);
        gesture::clickCell(s->DBGrid1, 1, col(u"KEI"_s));
        gesture::enter(u"50"_s);  // past the last column: the new line is posted
        QCOMPARE(s->lineGrid()->rows().cellValue(3, u"SYOKEI"_s).toInt(), 400);
    }

    // F5 adds the subtotal line after the current one; its subtotal sums the lines above it.
    void subtotalLine_data()
    {
        QTest::addColumn<int>("at");
        QTest::addColumn<QStringList>("flags");
        QTest::addColumn<QString>("subtotal");
        QTest::newRow("after the last line") << 2 << QStringList{QString(), QString(), QString(), u"1"_s} << u"600"_s;
        QTest::newRow("after line 1 of three") << 0 << QStringList{QString(), u"1"_s, QString(), QString()} << u"100"_s;
    }
    void subtotalLine()
    {
        QFETCH(int, at);
        QFETCH(QStringList, flags);
        QFETCH(QString, subtotal);
        env->header(id(900), id(502), id(101), id(1), QDate(2024, 6, 30));
        env->line(id(900), 11, u"A"_s, 100);
        env->line(id(900), 12, u"B"_s, 200);
        env->line(id(900), 13, u"C"_s, 300);
        TF_seikyu_sub2* s = openExisting(id(900));
        clickCell(at, u"HINMEI"_s);
        press(s->DBGrid1, Qt::Key_F5);
        QCOMPARE(gridValues(u"SYOKEI_FLG"_s), flags);
        QCOMPARE(s->lineGrid()->rows().cellValue(flags.indexOf(u"1"_s), u"SYOKEI"_s).toString(), subtotal);
        // Drawn as the subtotal line, in blue.
        GridCellStyle item, amount;
        const int row = int(flags.indexOf(u"1"_s));
        s->DBGrid1->styleCell(row, s->DBGrid1->column(s->DBGrid1->columnOfField(u"HINMEI"_s)), item);
        s->DBGrid1->styleCell(row, s->DBGrid1->column(s->DBGrid1->columnOfField(u"KEI"_s)), amount);
        QCOMPARE(item.content.value_or(QString()), u"【小　　　計】　"_s);
        QCOMPARE(amount.content.value_or(QString()), QLocale(QLocale::English).toString(subtotal.toInt()));
        QCOMPARE(amount.text, QColor(Qt::blue));
        press(s->DBGrid1, Qt::Key_F11);
        QVERIFY(s->COMMIT_FLG);
        QCOMPARE(env->value(u"SELECT G_S_SYOKEI FROM T_S_MIDASHI WHERE SEIKYU_ID = :I"_s, {{u"I"_s, id(900)}}).toInt(), 600);
    }

    // Up three times in the amount of line 5 copies line 2 and frames that cell; F8 below a subtotal
    // line copies the line above it.
    void copiesFromAbove()
    {
        env->header(id(900), id(502), id(101), id(1), QDate(2024, 6, 30));
        env->line(id(900), 11, u"A"_s, 100);
        env->line(id(900), 12, u"B"_s, 200);
        env->line(id(900), 13, QString(), QVariant(), true);
        env->line(id(900), 14, u"D"_s, QVariant());
        env->line(id(900), 15, u"E"_s, 500);
        TF_seikyu_sub2* s = openExisting(id(900));
        clickCell(4, u"KEI"_s);
        press(s->DBGrid1, Qt::Key_F2);
        QVERIFY(s->DBGrid1->isEditing());
        for (int i = 0; i < 3; ++i)
            press(QApplication::focusWidget(), Qt::Key_Up);
        QCOMPARE(s->lineGrid()->navigation().copySource(), 2);
        QCOMPARE(s->lines().fieldByName(u"KEI"_s).asInt(), 200);
        GridCellStyle source;
        s->DBGrid1->styleCell(1, s->DBGrid1->column(s->DBGrid1->columnOfField(u"KEI"_s)), source);
        QVERIFY(source.frame.isValid());
        // F8 on line 4, under the subtotal line 3: line 2's amount.
        clickCell(3, u"KEI"_s);
        press(s->DBGrid1, Qt::Key_F8);
        QCOMPARE(s->lineGrid()->rows().cellValue(3, u"KEI"_s).toInt(), 200);
    }

    // Down on a subtotal line that is the last line appends a line.
    void downOnLastSubtotalAppends()
    {
        env->header(id(900), id(502), id(101), id(1), QDate(2024, 6, 30));
        env->line(id(900), 11, u"A"_s, 100);
        env->line(id(900), 12, QString(), QVariant(), true);
        TF_seikyu_sub2* s = openExisting(id(900));
        clickCell(1, u"HINMEI"_s);
        press(s->DBGrid1, Qt::Key_Down);
        QCOMPARE(s->lines().viewRowCount(), 3);
        QCOMPARE(s->lines().currentRow(), 2);
    }

    // Lines typed into a new invoice are saved with the header in one transaction; a header the
    // database refuses leaves no line behind.
    void registerSavesLinesAndHeaderTogether_data()
    {
        QTest::addColumn<QString>("remark");
        QTest::addColumn<bool>("saved");
        QTest::newRow("saved") << u"OK"_s << true;
        QTest::newRow("header refused") << u"NG"_s << false;
    }
    void registerSavesLinesAndHeaderTogether()
    {
        QFETCH(QString, remark);
        QFETCH(bool, saved);
        env->exec(u"ALTER TABLE T_S_MIDASHI ADD CONSTRAINT CK_TEST_BIKOU2 CHECK (BIKOU2 IS NULL OR BIKOU2 <> 'NG')"_s);
        TF_seikyu_sub2* s = openNew(id(502), env->roundProject, env->contract8);
        const QString key = s->KEY_ID;
        clickCell(0, u"HINMEI"_s);
        gesture::type(u"ITEM"_s);
        gesture::press(Qt::Key_Return);
        gesture::type(u"2"_s);
        gesture::press(Qt::Key_Return);
        gesture::type(u"m"_s);
        gesture::press(Qt::Key_Return);
        gesture::type(u"1500"_s);
        gesture::press(Qt::Key_Return);
        QCOMPARE(s->lineGrid()->rows().cellValue(0, u"KEI"_s).toInt(), 3000);
        type(s->DBE_BIKOU2, remark);
        Msg::Recorder boxes;
        press(s->DBE_BIKOU2, Qt::Key_F11);
        const QVariantMap k{{u"I"_s, key}};
        if (!saved) {
            QCOMPARE(boxes.texts(), QStringList{u"登録エラーが発生しました。"_s});
            QVERIFY(s->isVisible());
            QCOMPARE(rows(u"T_SEIKYU WHERE SEIKYU_ID = :I"_s, k), 0);
            return;
        }
        QVERIFY2(boxes.boxes().isEmpty(), qPrintable(boxes.texts().join(u" | "_s)));
        QVERIFY(s->COMMIT_FLG);
        QCOMPARE(rows(u"T_SEIKYU WHERE SEIKYU_ID = :I"_s, k), 1);
        QCOMPARE(env->value(u"SELECT G_S_SYOKEI FROM T_S_MIDASHI WHERE SEIKYU_ID = :I"_s, k).toInt(), 3000);
        QCOMPARE(env->value(u"SELECT S_SYOKEI FROM T_S_MIDASHI WHERE SEIKYU_ID = :I"_s, k).toInt(), 3000);
        QCOMPARE(env->value(u"SELECT S_TAX FROM T_S_MIDASHI WHERE SEIKYU_ID = :I"_s, k).toInt(), 300);
        QCOMPARE(env->value(u"SELECT S_KUBUN FROM T_S_MIDASHI WHERE SEIKYU_ID = :I"_s, k).toString(), u"一般"_s);
        QCOMPARE(env->value(u"SELECT TAX_RITSU FROM T_S_MIDASHI WHERE SEIKYU_ID = :I"_s, k).toInt(), 10);
    }

    // Another user saved the invoice while it was open here (issue 84: the later save overwrote it):
    // Register says the conflict as every save does, writes nothing and keeps the dialog open with
    // what was typed.
    void registerOverAnotherUsersSaveIsRefused()
    {
        env->header(id(900), id(502), id(101), id(1), QDate(2024, 6, 30));
        env->line(id(900), 11, u"A"_s, 100);
        env->line(id(900), 12, u"B"_s, 200);
        env->exec(u"UPDATE T_S_MIDASHI SET G_S_SYOKEI = 300, S_SYOKEI = 300 WHERE SEIKYU_ID = :I"_s, {{u"I"_s, id(900)}});
        TF_seikyu_sub2* s = openExisting(id(900));
        clickCell(0, u"HINMEI"_s);
        gesture::type(u"X"_s);
        gesture::press(Qt::Key_Return);
        {
            auto other = env->db->connect();
            auto tx = other->startTransaction(9);
            sql::Query q(*other, u"UPDATE T_SEIKYU SET HINMEI = 'B2', KEI = 250 WHERE SEIKYU_ID = :I AND MEISAI_ID = 12"_s);
            q.setParam(u"I"_s, id(900));
            q.exec(tx.get());
            sql::Query h(*other, u"UPDATE T_S_MIDASHI SET G_S_SYOKEI = 350, S_SYOKEI = 350 WHERE SEIKYU_ID = :I"_s);
            h.setParam(u"I"_s, id(900));
            h.exec(tx.get());
            tx->commit();
        }
        Msg::Recorder boxes;
        gesture::press(Qt::Key_F11);
        QCOMPARE(boxes.texts(), QStringList{Screen::conflictText()});
        QVERIFY(s->isVisible());
        QVERIFY(!s->COMMIT_FLG);
        QCOMPARE(gridValues(u"HINMEI"_s), (QStringList{u"X"_s, u"B"_s}));
        QCOMPARE(env->lineValues(id(900), u"HINMEI"_s), (QStringList{u"A"_s, u"B2"_s}));
        QCOMPARE(env->value(u"SELECT G_S_SYOKEI FROM T_S_MIDASHI WHERE SEIKYU_ID = :I"_s, {{u"I"_s, id(900)}}).toInt(), 350);
    }

    // A unit price beyond the money range (issue 84: it threw out of the line's handler and the grid
    // refused it without a word) is told by the column's name; the line and the totals stay.
    void priceBeyondTheRangeIsToldByName()
    {
        env->header(id(900), id(502), id(101), id(1), QDate(2024, 6, 30));
        env->line(id(900), 11, u"A"_s, 100);
        env->exec(u"UPDATE T_SEIKYU SET SU = 1, TANKA = 100 WHERE SEIKYU_ID = :I"_s, {{u"I"_s, id(900)}});
        env->exec(u"UPDATE T_S_MIDASHI SET G_S_SYOKEI = 100, S_SYOKEI = 100 WHERE SEIKYU_ID = :I"_s, {{u"I"_s, id(900)}});
        TF_seikyu_sub2* s = openExisting(id(900));
        clickCell(0, u"TANKA"_s);
        Msg::Recorder boxes;
        gesture::type(u"922337203685478"_s);
        gesture::press(Qt::Key_Return);
        QCOMPARE(boxes.texts(), QStringList{u"「単価」の値が範囲を超えています。"_s});
        QCOMPARE(s->lineGrid()->rows().cellValue(0, u"KEI"_s).toInt(), 100);
        QCOMPARE(s->lineGrid()->rows().cellValue(0, u"TANKA"_s).toInt(), 100);
        QCOMPARE(s->DBE_G_S_SYOKEI->text(), u"100"_s);
    }

    // The receipt entered with the invoice is linked when the invoice is registered.
    void receiptTogetherIsLinked()
    {
        QStringList opened;
        SalesSlips::entry(SalesSlips::Form::Nyukin).install([this, &opened](QWidget*, SalesSlips::Request& r) {
            opened << r.KEY_ID + u"/"_s + r.CUST_ID + u"/"_s + r.NyukinDate.toString(u"yyyy-MM-dd"_s);
            env->exec(u"UPDATE T_N_MIDASHI SET CUST_ID = :C WHERE N_GROUP_ID = :G"_s, {{u"C"_s, r.CUST_ID}, {u"G"_s, r.KEY_ID}});
            r.savedId = r.KEY_ID;
            return true;
        });
        SalesSlips::formOpen(SalesSlips::Form::Nyukin).install([] { return false; });
        TF_seikyu_sub2* s = openNew(id(502), env->roundProject, env->contract8);
        QVERIFY(!s->L_NYUKIN->isVisible());
        gesture::click(s->ToolBar1->widgetForAction(s->A_NYUKIN));
        QCOMPARE(opened.size(), 1);
        const QString receipt = opened.first().section(u'/', 0, 0);
        QCOMPARE(opened.first(), receipt + u"/"_s + id(502) + u"/"_s + QDate::currentDate().toString(u"yyyy-MM-dd"_s));
        QVERIFY(s->L_NYUKIN->isVisible());
        QCOMPARE(s->L_NYUKIN->text(), u"【同時入金】"_s);
        const QVariantMap k{{u"I"_s, s->KEY_ID}};
        QVERIFY(env->value(u"SELECT N_GROUP_ID FROM T_S_MIDASHI WHERE SEIKYU_ID = :I"_s, k).isNull());
        press(s->DBE_CUST_ID, Qt::Key_F11);
        QVERIFY(s->COMMIT_FLG);
        QCOMPARE(env->value(u"SELECT N_GROUP_ID FROM T_S_MIDASHI WHERE SEIKYU_ID = :I"_s, k).toString(), receipt);
    }

    // F9 hands the invoice and its lines to the print host, saves nothing and stays on the line.
    void printHandsInvoiceToHost()
    {
        RecordingPrintHost host;
        PrintHostOpener::install(&host);
        env->header(id(900), id(502), id(101), id(1), QDate(2024, 6, 30));
        env->line(id(900), 11, u"A"_s, 100);
        env->line(id(900), 12, QString(), QVariant(), true);
        env->line(id(900), 13, u"C"_s, 300);
        TF_seikyu_sub2* s = openExisting(id(900));
        clickCell(2, u"HINMEI"_s);
        press(s->DBGrid1, Qt::Key_F9);
        QCOMPARE(host.requests.size(), 1);
        const PrintRequest& r = host.requests.first();
        QCOMPARE(r.REPORT_NAME, u"請求書"_s);
        QCOMPARE(r.COMMAND, u"A_SEIKYUSYO_IPPAN"_s);
        QCOMPARE(r.record.value(u"SEIKYU_ID"_s).toString(), id(900));
        QCOMPARE(r.record.value(u"CUST_ID"_s).toString(), id(502));
        const PrintRequest::Sheet sheet = r.grids.value(u"CDS_SEIKYU"_s);
        QCOMPARE(sheet.rows.size(), 3);
        QCOMPARE(sheet.rows.at(0).at(2), u"A"_s);
        QCOMPARE(sheet.rows.at(1).at(8), u"1"_s);
        QCOMPARE(s->lines().currentRow(), 2);
        QVERIFY(s->isVisible());
    }

    // An invoice before the fiscal start cannot be registered and closes without a question.
    void beforeFiscalStartIsReadOnly()
    {
        ScreenContext::setFiscalStart([] { return QDate(2024, 4, 1); });
        env->header(id(900), id(502), id(101), id(1), QDate(2024, 3, 31));
        TF_seikyu_sub2* s = openExisting(id(900));
        QVERIFY(!s->A_COMMIT->isEnabled());
        type(s->DBE_BIKOU2, u"X"_s);
        Msg::Recorder boxes;
        s->close();
        gesture::settle();
        QVERIFY2(boxes.boxes().isEmpty(), qPrintable(boxes.texts().join(u" | "_s)));
        QVERIFY(!s->isVisible());
        QVERIFY(env->value(u"SELECT BIKOU2 FROM T_S_MIDASHI WHERE SEIKYU_ID = :I"_s, {{u"I"_s, id(900)}}).isNull());
    }

    // Cancelling a new invoice gives its reserved row back; an unchanged existing one closes without
    // a question.
    void cancel()
    {
        TF_seikyu_sub2* s = openNew(id(502), env->roundProject, env->contract8);
        const QVariantMap k{{u"I"_s, s->KEY_ID}};
        QCOMPARE(rows(u"T_S_MIDASHI WHERE SEIKYU_ID = :I"_s, k), 1);
        Msg::Recorder boxes;
        boxes.answer(QMessageBox::Yes);
        press(s->DBE_CUST_ID, Qt::Key_F12);
        QCOMPARE(boxes.texts(), QStringList{Msg::kCancelText});
        QVERIFY(!s->isVisible());
        QCOMPARE(rows(u"T_S_MIDASHI WHERE SEIKYU_ID = :I"_s, k), 0);

        boxes.clear();
        env->header(id(900), id(502), id(101), id(1), QDate(2024, 6, 30));
        env->line(id(900), 11, u"A"_s, 100);
        s = openExisting(id(900));
        press(s->DBE_CUST_ID, Qt::Key_F12);
        QVERIFY2(boxes.boxes().isEmpty(), qPrintable(boxes.texts().join(u" | "_s)));
        QVERIFY(!s->isVisible());
    }

    // The sample company's February invoice: its subtotal lines, the receipt entered with it, the
    // printed and booked amounts; an Up copy in the amount frames its source (the screenshot).
    void sampleInvoice()
    {
        env = std::make_unique<InvoiceEnv>();
        QVERIFY(env->startSample());
        TF_seikyu_sub2* s = openExisting(u"0000000201"_s);
        QVERIFY(s->L_NYUKIN->isVisible());
        QCOMPARE(s->DBE_SEIKYU_ID->text(), u"201"_s);
        QCOMPARE(gridValues(u"SYOKEI_FLG"_s), (QStringList{QString(), QString(), u"1"_s, QString(), QString(), u"1"_s}));
        QCOMPARE(s->lineGrid()->rows().cellValue(2, u"SYOKEI"_s).toInt(), 630000);
        QCOMPARE(s->lineGrid()->rows().cellValue(5, u"SYOKEI"_s).toInt(), 3720000);
        QCOMPARE(s->DBE_G_S_SYOKEI->text(), u"4,350,000"_s);
        QCOMPARE(s->DBE_S_GOKEI->text(), u"4,698,000"_s);
        clickCell(4, u"KEI"_s);
        press(s->DBGrid1, Qt::Key_F2);
        press(QApplication::focusWidget(), Qt::Key_Up);
        QCOMPARE(s->lineGrid()->navigation().copySource(), 4);
        QCOMPARE(s->lines().fieldByName(u"KEI"_s).asInt(), 3000000);
        screenshot(s, u"i56-general-invoice.png"_s);
    }

    // Close box, Yes, a save the header check refuses: the dialog stays open with the input.
    void closeYesWithFailedCheckStaysOpen()
    {
        env->header(id(900), id(502), id(101), id(1), QVariant());
        TF_seikyu_sub2* s = openExisting(id(900));
        Msg::Recorder boxes;
        boxes.answer(QMessageBox::Yes);
        s->close();
        gesture::settle();
        QCOMPARE(boxes.texts(), (QStringList{Msg::kSaveText, u"請求日を入力してください。"_s}));
        QVERIFY(s->isVisible());
    }
};

VELNA_TEST_MAIN(tst_SeikyuSub2)
#include "tst_seikyusub2.moc"
