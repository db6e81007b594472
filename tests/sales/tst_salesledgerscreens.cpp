// The sales ledger and the receivables list offscreen on a real database, driven by keys and clicks:
// the ledger's opening row that opens and deletes nothing, the slip behind a tax row, a receipt of
// three lines deleted at once, a slip another connection changed since the ledger was read that the
// delete leaves (real message boxes answered by key), the rights refusals, the chooser of a user with
// receipts only, the tax rows switched in the settings, the row found again after an edit; the list's
// kind columns, its title sort with the total row last, its conditions that mark a change by the period
// alone, its print button, the drill into the ledger and the batch print request. The invoice and receipt forms are fakes behind the sales openers.
#include "LedgerModules.h"

#include <Gestures.h>
#include <ModalDialogs.h>
#include <controls/FrozenGridPair.h>
#include <controls/MessageBox.h>
#include <controls/PrintRequest.h>
#include <controls/ScreenContext.h>
#include <controls/ScreenSupport.h>
#include <data/SalesLedger.h>
#include <platform/Settings.h>
#include <sales/Fseikyu_insert.h>
#include <sales/Furiagetyo.h>
#include <sales/Furiagetyo_sql.h>
#include <sales/Furikake_ichiran.h>
#include <sales/SalesSlips.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QScopeGuard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <controls/Fcalender.h>
#include <QTest>
#include <TestMain.h>

using namespace Qt::StringLiterals;

class tst_SalesLedgerScreens : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    ProgramSettings settings;
    LedgerModules m;
    std::unique_ptr<Msg::Recorder> boxes;
    QList<SalesSlips::Request> opened;  // what the fake entry forms were asked to open
    std::function<bool(SalesSlips::Request&)> onEntry;
    QAction seikyuRight, nyukinRight;
    QStringList shownBoxes;  // the texts of real message boxes, answered by key

    ClientDataSet& ledgerRows() { return *m.uriage->CDS_URIAGETYO; }
    ClientDataSet& listRows() { return *m.uriage->CDS_URIKAKE_ICHIRAN; }

    // The ledger of a customer for April 2024, through its condition dialog as a user fills it.
    TF_uriagetyo* openLedger(const QString& code)
    {
        testutil::whenModal<TF_uriagetyo_sql>([code](TF_uriagetyo_sql* d) {
            d->E_CUST_CD->setFocus();
            QTest::keyClicks(d->E_CUST_CD, code);
            d->E_S_DATE->setText(u"2024/04/01"_s);
            d->E_E_DATE->setText(u"2024/04/30"_s);
            QTest::keyClick(d, Qt::Key_F8);
        });
        auto* w = new TF_uriagetyo;
        w->resize(1200, 600);
        w->showInMdi();
        if (!QTest::qWaitForWindowExposed(w))
            QTest::qFail("window not exposed", __FILE__, __LINE__);
        return w;
    }
    TF_urikake_ichiran* openList(bool hideEmpty = true)
    {
        testutil::whenModal<TF_urikake_ichiran_sql>([hideEmpty](TF_urikake_ichiran_sql* d) {
            d->E_S_DATE->setText(u"2024/04/01"_s);
            d->E_E_DATE->setText(u"2024/04/30"_s);
            d->CB_ZAN->setChecked(hideEmpty);
            QTest::keyClick(d, Qt::Key_F8);
        });
        auto* w = new TF_urikake_ichiran;
        w->resize(900, 500);
        w->showInMdi();
        if (!QTest::qWaitForWindowExposed(w))
            QTest::qFail("window not exposed", __FILE__, __LINE__);
        return w;
    }
    // Stands on a row of the ledger's grid by clicking it, the focus in the grid.
    void clickRow(ListWindow* w, int row)
    {
        focusGrid(w);
        gesture::clickCell(w->RxDBGrid1, row, 0);
    }
    // The window in front after its condition dialog closed, the keys going to its grid.
    void focusGrid(ListWindow* w)
    {
        QApplication::setActiveWindow(w);
        QVERIFY(QTest::qWaitForWindowActive(w));
        w->RxDBGrid1->setFocus();
        gesture::settle();
    }
    QStringList captions(TMultiTitleRxDBGrid* g)
    {
        QStringList out;
        for (const GridColumn& c : g->columns())
            out << c.caption;
        return out;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
        settings.GRIDPass = dir.filePath(u"grids"_s);
        settings.GridSave = false;
        ScreenContext::setSettings(&settings);
    }
    void init()
    {
        QVERIFY(m.setUp());
        boxes = std::make_unique<Msg::Recorder>();
        settings.UseSeikyusyo = true;
        settings.UriagetyoZeinukiFlg = false;
        settings.AutoRefresh = false;
        seikyuRight.setEnabled(true);
        nyukinRight.setEnabled(true);
        Rights::setCommandLookup([this](const QString& name) -> QAction* {
            if (name == u"A_SEIKYU")
                return &seikyuRight;
            if (name == u"A_NYUKIN")
                return &nyukinRight;
            static QAction granted;
            return &granted;
        });
        opened.clear();
        onEntry = [](SalesSlips::Request&) { return false; };
        using SalesSlips::Form;
        for (Form f : {Form::Seikyu, Form::Seikyu1, Form::Seikyu2, Form::Nyukin}) {
            SalesSlips::entry(f).install([this](QWidget*, SalesSlips::Request& r) {
                opened << r;
                return onEntry(r);
            });
            SalesSlips::formOpen(f).install([] { return false; });
        }
        SalesSlips::formatSelect().install([](QWidget*) { return true; });
        SalesSlips::reserve().install([](bool receipt) { return receipt ? u"0000000777"_s : u"0000000555"_s; });
        SalesSlips::remove().install([this](bool receipt, const QString& id, const QVariantMap&) {
            if (receipt) {
                m.exec(u"DELETE FROM T_NYUKIN_SYU WHERE N_GROUP_ID = :G"_s, {{u"G"_s, id}});
                m.exec(u"DELETE FROM T_N_MIDASHI WHERE N_GROUP_ID = :G"_s, {{u"G"_s, id}});
            } else {
                m.exec(u"DELETE FROM T_S_MIDASHI WHERE SEIKYU_ID = :G"_s, {{u"G"_s, id}});
            }
            return true;
        });
    }
    void cleanup()
    {
        delete F_uriagetyo;
        delete F_urikake_ichiran;
        TF_uriagetyo::OPEN_FLG().reset();
        for (const QString& n : Openers::names())
            if (n.startsWith(u"SalesSlips::"))
                Openers::clear(n);
        PrintHostOpener::install(nullptr);
        Rights::setCommandLookup({});
        boxes.reset();
        m.tearDown();
    }

    // The opening row opens nothing and deletes nothing; a receipt slip of three kind lines goes as a
    // whole after the question, its three rows with it.
    void openingRowAndReceiptDelete()
    {
        const QString c = m.customer(u"C01"_s, 1000);
        m.invoice(c, QDate(2024, 4, 3), 10000, 1000);
        const QString n = m.receipt(c, QDate(2024, 4, 10), {{kCash, 100}, {kNote, 200}, {u"0000000002"_s, 300}});
        TF_uriagetyo* w = openLedger(u"C01"_s);
        QTRY_VERIFY(ledgerRows().isActive());
        QCOMPARE(ledgerRows().recordCount(), 5);
        QCOMPARE(w->SB_COUNT->text(), u"4 件"_s);
        QCOMPARE(w->L_KIKAN->text(), u"【2024/04/01～2024/04/30】"_s);
        QCOMPARE(w->L_CUST_NAME->text(), u"顧客C01"_s);

        gesture::doubleClickCell(w->RxDBGrid1, 0, 1);
        QVERIFY(opened.isEmpty());
        clickRow(w, 0);
        gesture::press(Qt::Key_F3);
        gesture::press(Qt::Key_F2);
        QVERIFY(opened.isEmpty());
        QVERIFY(boxes->boxes().isEmpty());

        clickRow(w, 3);
        QCOMPARE(ledgerRows().fieldByName(u"SEIKYU_ID"_s).asString(), n);
        boxes->answer(QMessageBox::Yes);
        gesture::press(Qt::Key_F3);
        QCOMPARE(boxes->texts(), (QStringList{u"選択している入金伝票を削除してよろしいですか？\n\n"
                                              "※入金伝票に複数の行が登録されている場合、すべて削除されます。"_s}));
        QCOMPARE(ledgerRows().recordCount(), 2);
        QCOMPARE(w->SB_COUNT->text(), u"1 件"_s);
        QCOMPARE(m.scalar(u"SELECT COUNT(*) FROM T_NYUKIN_SYU"_s).toInt(), 0);
    }

    // The delete compares the slip's header with what its row showed: a header another connection
    // changed and committed since the ledger was read is left, the ledger read again and the conflict
    // told, the focus still in the grid; an unchanged one goes.
    void deleteAsRead_data()
    {
        QTest::addColumn<bool>("taxRows");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("change");  // run on the other connection; empty: none
        QTest::addColumn<QString>("field");   // what the row shows after the conflict
        QTest::addColumn<QVariant>("shown");
        const QString total = u"UPDATE T_S_MIDASHI SET S_TAX = 2000, S_GOKEI = 12000 WHERE SEIKYU_ID = :ID"_s;
        QTest::newRow("invoice unchanged") << false << 1 << QString() << QString() << QVariant();
        QTest::newRow("invoice total") << false << 1 << total << u"S_GOKEI"_s << QVariant(12000.0);
        QTest::newRow("invoice date") << false << 1
                                      << u"UPDATE T_S_MIDASHI SET SEIKYU_DATE = '2024-04-05' WHERE SEIKYU_ID = :ID"_s
                                      << u"SEIKYU_DATE"_s << QVariant(QDateTime(QDate(2024, 4, 5), QTime(0, 0)));
        QTest::newRow("tax row unchanged") << true << 2 << QString() << QString() << QVariant();
        QTest::newRow("tax row, tax") << true << 2 << total << u"S_GOKEI"_s << QVariant(2000.0);
        QTest::newRow("subtotal row, subtotal") << true << 1
                                                << u"UPDATE T_S_MIDASHI SET S_SYOKEI = 9000 WHERE SEIKYU_ID = :ID"_s
                                                << u"S_GOKEI"_s << QVariant(9000.0);
        QTest::newRow("receipt unchanged") << false << 2 << QString() << QString() << QVariant();
        QTest::newRow("receipt date") << false << 2
                                      << u"UPDATE T_N_MIDASHI SET NYUKIN_DATE = '2024-04-11' WHERE N_GROUP_ID = :ID"_s
                                      << u"SEIKYU_DATE"_s << QVariant(QDateTime(QDate(2024, 4, 11), QTime(0, 0)));
    }
    void deleteAsRead()
    {
        QFETCH(bool, taxRows);
        QFETCH(int, row);
        QFETCH(QString, change);
        QFETCH(QString, field);
        QFETCH(QVariant, shown);
        settings.UriagetyoZeinukiFlg = taxRows;
        // The data module's own delete, and real boxes.
        Openers::clear(u"SalesSlips::remove"_s);
        SalesSlips::installPlaceholders();
        boxes.reset();
        shownBoxes.clear();
        const QString c = m.customer(u"C01"_s);
        const QString inv = m.invoice(c, QDate(2024, 4, 3), 10000, 1000);
        const QString rec = m.receipt(c, QDate(2024, 4, 10), {{kCash, 3000}});
        TF_uriagetyo* w = openLedger(u"C01"_s);
        QTRY_VERIFY(ledgerRows().isActive());
        clickRow(w, row);
        const bool receipt = ledgerRows().fieldByName(u"SORT_ID"_s).asInt() == uriagetyo::kReceipt;
        const QString id = ledgerRows().fieldByName(u"SEIKYU_ID"_s).asString();
        QCOMPARE(id, receipt ? rec : inv);
        if (!change.isEmpty()) {
            auto other = m.db->connect();
            auto tx = other->startTransaction(0);
            sql::Query q(*other, change);
            q.setParam(u"ID"_s, id);
            q.exec(tx.get());
            tx->commit();
        }
        const QString question = receipt ? u"選択している入金伝票を削除してよろしいですか？\n\n"
                                           "※入金伝票に複数の行が登録されている場合、すべて削除されます。"_s
                                         : u"選択している請求書を削除してよろしいですか？"_s;
        testutil::answerBoxesByKey(shownBoxes, change.isEmpty() ? 1 : 2);
        gesture::press(Qt::Key_F3);
        const QString count = receipt ? u"SELECT COUNT(*) FROM T_N_MIDASHI WHERE N_GROUP_ID = :ID"_s
                                      : u"SELECT COUNT(*) FROM T_S_MIDASHI WHERE SEIKYU_ID = :ID"_s;
        if (change.isEmpty()) {
            QCOMPARE(shownBoxes, QStringList{question});
            QCOMPARE(m.scalar(count, {{u"ID"_s, id}}).toInt(), 0);
            return;
        }
        QCOMPARE(shownBoxes, (QStringList{question, QString(Screen::conflictText()).replace(u"\r\n"_s, u"\n"_s)}));
        QCOMPARE(m.scalar(count, {{u"ID"_s, id}}).toInt(), 1);
        QVERIFY(gesture::hasFocusWithin(w->RxDBGrid1));
        // The grid still takes keys: Ctrl+Home goes to the opening row.
        ClientDataSet& ds = ledgerRows();
        gesture::press(Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(ds.recNo(), 1);
        // Read again: the row shows what is stored now.
        ds.setRecNo(row + 1);
        QCOMPARE(ds.fieldByName(u"SEIKYU_ID"_s).asString(), id);
        if (shown.typeId() == QMetaType::Double)
            QCOMPARE(ds.fieldByName(field).asDouble(), shown.toDouble());
        else
            QCOMPARE(ds.fieldByName(field).value(), shown);
    }

    // A double click on an invoice's tax row opens that invoice in the form of its layout.
    void taxRowOpensItsInvoice_data()
    {
        QTest::addColumn<bool>("useSeikyusyo");
        QTest::addColumn<QString>("sKubun");
        QTest::addColumn<int>("form");
        QTest::newRow("general") << true << u"一般"_s << int(SalesSlips::Form::Seikyu2);
        QTest::newRow("progress") << true << u"出来高"_s << int(SalesSlips::Form::Seikyu1);
        // Entered on the simple slip: with the detailed forms it opens as a progress invoice.
        QTest::newRow("no layout") << true << QString() << int(SalesSlips::Form::Seikyu1);
        QTest::newRow("simple slips") << false << u"一般"_s << int(SalesSlips::Form::Seikyu);
    }
    void taxRowOpensItsInvoice()
    {
        QFETCH(bool, useSeikyusyo);
        QFETCH(QString, sKubun);
        QFETCH(int, form);
        settings.UseSeikyusyo = useSeikyusyo;
        settings.UriagetyoZeinukiFlg = true;
        const QString c = m.customer(u"C01"_s);
        m.invoice(c, QDate(2024, 4, 3), 500, 50);
        const QString inv = m.invoice(c, QDate(2024, 4, 8), 10000, 1000, sKubun);
        TF_uriagetyo* w = openLedger(u"C01"_s);
        QTRY_VERIFY(ledgerRows().isActive());
        QCOMPARE(ledgerRows().recordCount(), 5);
        focusGrid(w);
        gesture::doubleClickCell(w->RxDBGrid1, 4, 2);
        QCOMPARE(opened.size(), 1);
        QCOMPARE(int(opened[0].form), form);
        QCOMPARE(opened[0].KEY_ID, inv);
        QVERIFY(!opened[0].isNew);
    }

    // Without the invoices' right an invoice row neither opens nor goes; the receipts still do.
    void rightsRefused()
    {
        const QString c = m.customer(u"C01"_s);
        m.invoice(c, QDate(2024, 4, 3), 500, 50);
        m.receipt(c, QDate(2024, 4, 4), {{kCash, 100}});
        seikyuRight.setEnabled(false);
        TF_uriagetyo* w = openLedger(u"C01"_s);
        QTRY_VERIFY(ledgerRows().isActive());
        QVERIFY(w->A_LOAD->isEnabled());
        clickRow(w, 1);
        gesture::press(Qt::Key_F2);
        gesture::press(Qt::Key_F3);
        QCOMPARE(boxes->texts(), (QStringList{u"伝票を呼び出す権限がありません。"_s, u"削除する権限がありません。"_s}));
        QVERIFY(opened.isEmpty());
        QCOMPARE(m.scalar(u"SELECT COUNT(*) FROM T_S_MIDASHI"_s).toInt(), 1);
        clickRow(w, 2);
        gesture::press(Qt::Key_Return);
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened[0].form, SalesSlips::Form::Nyukin);
        // Neither right: nothing to enter, open or delete.
        nyukinRight.setEnabled(false);
        w->CommandCheck();
        QVERIFY(!w->A_INSERT->isEnabled());
        QVERIFY(!w->A_LOAD->isEnabled());
        QVERIFY(!w->A_DELETE->isEnabled());
    }

    // A user with the receipts' right only is offered the receipt slip alone; it opens on a reserved
    // number for the ledger's customer, and the ledger comes back on the new receipt.
    void receiptsOnlyChooser_data()
    {
        QTest::addColumn<bool>("useSeikyusyo");
        QTest::newRow("detailed invoices") << true;
        QTest::newRow("simple invoice slips") << false;
    }
    void receiptsOnlyChooser()
    {
        QFETCH(bool, useSeikyusyo);
        settings.UseSeikyusyo = useSeikyusyo;
        seikyuRight.setEnabled(false);
        const QString c = m.customer(u"C01"_s);
        m.invoice(c, QDate(2024, 4, 3), 500, 50);
        TF_uriagetyo* w = openLedger(u"C01"_s);
        QTRY_VERIFY(ledgerRows().isActive());
        QVERIFY(w->A_INSERT->isEnabled());
        QStringList enabled;
        auto take = [&enabled](QDialog* d) {
            for (QPushButton* b : d->findChildren<QPushButton*>())
                if (b->isEnabled())
                    enabled << b->objectName();
            d->findChild<QPushButton*>(u"BB_NYUKIN"_s)->click();
        };
        if (useSeikyusyo)
            testutil::whenModal<TF_seikyu_insert>([&take](TF_seikyu_insert* d) { take(d); });
        else
            testutil::whenModal<TF_seikyu_insert3>([&take](TF_seikyu_insert3* d) { take(d); });
        onEntry = [this, c](SalesSlips::Request& r) {
            m.exec(u"INSERT INTO T_N_MIDASHI (N_GROUP_ID, CUST_ID, NYUKIN_DATE, NYUKIN_KOMI) VALUES (:G, :C, '2024-04-20', 10)"_s,
                   {{u"G"_s, r.KEY_ID}, {u"C"_s, c}});
            m.exec(u"INSERT INTO T_NYUKIN_SYU (N_GROUP_ID, N_SYU_ID, N_KUBUN_ID, NYUKIN_KOMI) VALUES (:G, '0000000001', :K, 10)"_s,
                   {{u"G"_s, r.KEY_ID}, {u"K"_s, kCash}});
            r.savedId = r.KEY_ID;
            return true;
        };
        focusGrid(w);
        gesture::press(Qt::Key_F1);
        QCOMPARE(enabled, QStringList{u"BB_NYUKIN"_s});
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened[0].form, SalesSlips::Form::Nyukin);
        QVERIFY(opened[0].isNew);
        QCOMPARE(opened[0].KEY_ID, u"0000000777"_s);
        QCOMPARE(opened[0].CUST_ID, c);
        QCOMPARE(ledgerRows().recordCount(), 3);
        QCOMPARE(ledgerRows().fieldByName(u"SEIKYU_ID"_s).asString(), u"0000000777"_s);
        QCOMPARE(ledgerRows().fieldByName(u"SORT_ID"_s).asInt(), uriagetyo::kReceipt);
    }

    // The settings dialog switches the tax rows; the ledger is drawn again at once, with the same
    // closing balance.
    void settingsToggleRedraws()
    {
        const QString c = m.customer(u"C01"_s);
        m.invoice(c, QDate(2024, 4, 3), 100000, 10000);
        m.invoice(c, QDate(2024, 4, 9), 2000, 200);
        TF_uriagetyo* w = openLedger(u"C01"_s);
        QTRY_VERIFY(ledgerRows().isActive());
        QCOMPARE(ledgerRows().recordCount(), 3);
        auto closing = [this] {
            ledgerRows().last();
            return ledgerRows().fieldByName(u"ZANDAKA"_s).asDouble();
        };
        QCOMPARE(closing(), 112200.0);
        for (const int rows : {5, 3}) {
            testutil::whenModal<TF_uriagetyo_kankyo>([](TF_uriagetyo_kankyo* d) {
                gesture::click(d->CB_NUKI_FLG);
                gesture::click(d->BB_COMMIT);
            });
            focusGrid(w);
            gesture::press(Qt::Key_F6);
            QCOMPARE(ledgerRows().recordCount(), rows);
            QCOMPARE(settings.UriagetyoZeinukiFlg, rows == 5);
            QCOMPARE(closing(), 112200.0);
        }
        const auto s = Settings::open();
        QCOMPARE(s->value(u"Kankyo/UriagetyoZeinukiFlg"_s).toString(), u"False"_s);
        QCOMPARE(s->value(u"Furiagetyo/CodeNoVisible"_s).toString(), u"False"_s);
    }

    // The ledger's rows and titles are drawn taller than the window's font, its cells in that font and
    // its columns as wide as declared; a layout saved on closing comes back as it was, not wider.
    void ledgerGridKeepsItsColumns()
    {
        settings.GridSave = true;
        const auto restore = qScopeGuard([this] { settings.GridSave = false; });
        const QString c = m.customer(u"C01"_s);
        m.invoice(c, QDate(2024, 4, 3), 100000, 10000);
        const QList<int> declared{80, 160, 120};
        for (int opening = 0; opening < 2; ++opening) {
            TF_uriagetyo* w = openLedger(u"C01"_s);
            QTRY_VERIFY(ledgerRows().isActive());
            TMultiTitleRxDBGrid* g = w->RxDBGrid1;
            QCOMPARE((QList<int>{g->columnWidth(0), g->columnWidth(1), g->columnWidth(2)}), declared);
            QCOMPARE(g->font().pointSize(), w->font().pointSize() + 3);
            for (const GridColumn& col : g->columns()) {
                QVERIFY(col.font);
                QCOMPARE(col.font->pointSize(), w->font().pointSize());
            }
            QVERIFY(g->rowHeight(0) >= QFontMetrics(g->font()).height());
            focusGrid(w);
            gesture::press(Qt::Key_F12);
            QTRY_VERIFY(!F_uriagetyo);
        }
    }

    // The list's menu by its Alt letter: 顧客 after 売上帳, and the two prints under 印刷.
    void receivablesMenu()
    {
        m.customer(u"C01"_s);
        TF_urikake_ichiran* w = openList(false);
        QTRY_VERIFY(listRows().isActive());
        focusGrid(w);
        gesture::press(Qt::Key_A, Qt::AltModifier);
        const QStringList items = gesture::menuItems();
        QCOMPARE(items.mid(0, 2), (QStringList{u"売上帳"_s, u"顧客(&K)"_s}));
        QCOMPARE(items.count(u"印刷>"_s), 1);
        QCOMPARE(items.count(u"売上帳"_s), 1);
        gesture::press(Qt::Key_Escape);
    }

    // The dialog cancelled after the period was changed leaves 印刷 to the ledger shown, which prints
    // its own period; cancelled after another customer was typed, 印刷 waits for the next run.
    void cancelledConditionsAndPrint_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("printable");
        QTest::newRow("period start") << u"E_S_DATE"_s << u"2024/04/02"_s << true;
        QTest::newRow("period end") << u"E_E_DATE"_s << u"2024/04/20"_s << true;
        QTest::newRow("customer") << u"E_CUST_CD"_s << u"C02"_s << false;
    }
    void cancelledConditionsAndPrint()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(bool, printable);
        m.invoice(m.customer(u"C01"_s), QDate(2024, 4, 3), 100, 0);
        m.customer(u"C02"_s);
        TF_uriagetyo* w = openLedger(u"C01"_s);
        QTRY_VERIFY(ledgerRows().isActive());
        QVERIFY(w->A_PRINT->isEnabled());
        testutil::whenModal<TF_uriagetyo_sql>([field, text](TF_uriagetyo_sql* d) {
            gesture::retype(d->findChild<QLineEdit*>(field), text);
            gesture::press(Qt::Key_Escape);
        });
        focusGrid(w);
        gesture::press(Qt::Key_F5);
        QVERIFY(!F_uriagetyo_sql->isVisible());
        QCOMPARE(w->A_PRINT->isEnabled(), printable);
        QVERIFY(w->A_EXCEL->isEnabled());
        QCOMPARE(ledgerRows().recordCount(), 2);
    }

    // Only the period marks the list's conditions changed: cancelled after the zero-balance switch, 印刷
    // stays; cancelled after a date typed or taken from the field's calendar button, it waits for the
    // next run.
    void receivablesConditionsCancelled_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");  // empty: the field's calendar button, the next day
        QTest::addColumn<bool>("printable");
        QTest::newRow("zero balances unticked") << u"CB_ZAN"_s << QString() << true;
        QTest::newRow("period start typed") << u"E_S_DATE"_s << u"2024/04/02"_s << false;
        QTest::newRow("period end by its calendar") << u"E_E_DATE"_s << QString() << false;
    }
    void receivablesConditionsCancelled()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(bool, printable);
        m.customer(u"C01"_s);
        TF_urikake_ichiran* w = openList(true);
        QTRY_VERIFY(listRows().isActive());
        QVERIFY(w->A_PRINT->isEnabled());
        QString calendar;
        testutil::whenModal<TF_urikake_ichiran_sql>([&](TF_urikake_ichiran_sql* d) {
            if (auto* e = d->findChild<QLineEdit*>(field); e && typed.isEmpty()) {
                testutil::whenModal<TF_calendar>([&](TF_calendar* cal) {
                    calendar = cal->windowTitle();
                    gesture::press(Qt::Key_Right);
                    gesture::press(Qt::Key_Return);
                });
                gesture::click(e->findChild<QToolButton*>());
                QCOMPARE(e->text(), u"2024/05/01"_s);
                QCOMPARE(calendar, u"期間"_s);
            } else if (e) {
                gesture::retype(e, typed + u"ab"_s);
                QCOMPARE(e->text(), typed);
            } else {
                gesture::click(d->CB_ZAN);
                QVERIFY(!d->CB_ZAN->isChecked());
            }
            gesture::press(Qt::Key_Escape);
        });
        focusGrid(w);
        gesture::press(Qt::Key_F5);
        QVERIFY(!F_urikake_ichiran_sql->isVisible());
        QCOMPARE(w->A_PRINT->isEnabled(), printable);
    }

    // The list's print button is named after what it prints.
    void receivablesPrintButton()
    {
        TF_urikake_ichiran* w = openList();
        QTRY_VERIFY(listRows().isActive());
        auto* print = w->findChild<QToolButton*>(u"TB_A_PRINT"_s);
        QVERIFY(print);
        QCOMPARE(print->text(), u"売掛金一覧表 [F9]"_s);
    }

    // After an edit the ledger stands on the slip again; when its new date left the period, on the
    // first row.
    void rowAfterEdit()
    {
        const QString c = m.customer(u"C01"_s);
        m.invoice(c, QDate(2024, 4, 3), 100, 0);
        const QString second = m.invoice(c, QDate(2024, 4, 9), 200, 0);
        m.invoice(c, QDate(2024, 4, 20), 300, 0);
        TF_uriagetyo* w = openLedger(u"C01"_s);
        QTRY_VERIFY(ledgerRows().isActive());
        onEntry = [](SalesSlips::Request& r) {
            r.savedId = r.KEY_ID;
            return true;
        };
        clickRow(w, 2);
        gesture::press(Qt::Key_F2);
        QCOMPARE(opened.size(), 1);
        QCOMPARE(ledgerRows().fieldByName(u"SEIKYU_ID"_s).asString(), second);
        QCOMPARE(gesture::currentCell(w->RxDBGrid1).first, 2);
        onEntry = [this](SalesSlips::Request& r) {
            m.exec(u"UPDATE T_S_MIDASHI SET SEIKYU_DATE = '2024-05-02' WHERE SEIKYU_ID = :ID"_s, {{u"ID"_s, r.KEY_ID}});
            r.savedId = r.KEY_ID;
            return true;
        };
        gesture::press(Qt::Key_F2);
        QCOMPARE(ledgerRows().recordCount(), 3);
        QCOMPARE(ledgerRows().recNo(), 1);
    }

    // Three kinds: code and name fixed; 繰越金額, 請求金額, the kinds in code order and 残高 scrolling;
    // the count leaves out the total row.
    void listColumns()
    {
        m.exec(u"DELETE FROM T_NYUKIN_KUBUN WHERE N_KUBUN_ID NOT IN ('0000000001', '0000000002', '0000000004')"_s);
        m.exec(u"UPDATE T_NYUKIN_KUBUN SET N_KUBUN_CD = '005' WHERE N_KUBUN_ID = '0000000004'"_s);
        m.lookup->refreshLookup(u"CDS_T_NYUKIN_KUBUN"_s);
        const QString a = m.customer(u"A1"_s, 100);
        m.customer(u"B1"_s);
        m.receipt(a, QDate(2024, 4, 2), {{kNote, 40}, {u"0000000009"_s, 10}});
        TF_urikake_ichiran* w = openList();
        QTRY_VERIFY(listRows().isActive());
        QCOMPARE(captions(w->RxDBGrid1), (QStringList{u"CodeNo"_s, u"顧客名"_s}));
        QCOMPARE(captions(w->RxDBGrid2), (QStringList{u"繰越金額"_s, u"請求金額"_s, u"手形"_s, u"現金"_s, u"振込"_s, u"残高"_s}));
        QCOMPARE(w->SB_COUNT->text(), u"1 件"_s);
        listRows().first();
        QCOMPARE(listRows().fieldByName(u"NYUKIN1"_s).asDouble(), 40.0);
        // The line of a kind that is not listed lowers the balance too.
        QCOMPARE(listRows().fieldByName(u"ZANDAKA"_s).asDouble(), 50.0);
        QVERIFY(w->A_LOAD->isEnabled());
        QVERIFY(w->A_P_URIAGETYO->isEnabled());
    }

    // The first title click sorts descending, the next ascending; the total row stays last.
    void listTitleSort()
    {
        const QString a = m.customer(u"A1"_s), b = m.customer(u"B1"_s), c = m.customer(u"C1"_s);
        m.invoice(a, QDate(2024, 4, 2), 300, 0);
        m.invoice(b, QDate(2024, 4, 2), 100, 0);
        m.invoice(c, QDate(2024, 4, 2), 200, 0);
        TF_urikake_ichiran* w = openList();
        QTRY_VERIFY(listRows().isActive());
        auto order = [this] {
            QStringList codes;
            ClientDataSet& ds = listRows();
            for (int row = 0; row < ds.viewRowCount(); ++row)
                codes << ds.cellText(row, ds.fieldByName(u"CUST_CD"_s).index(), false);
            return codes;
        };
        auto clickTitle = [w](int column) {
            QHeaderView* h = w->RxDBGrid2->horizontalHeader();
            const int logical = w->RxDBGrid2->logicalColumn(column);
            QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                              QPoint(h->sectionViewportPosition(logical) + h->sectionSize(logical) / 2, h->height() / 2));
            gesture::settle();
        };
        const QString total = urikake::totalCode();
        clickTitle(1);  // 請求金額
        QCOMPARE(order(), (QStringList{u"A1"_s, u"C1"_s, u"B1"_s, total}));
        clickTitle(1);
        QCOMPARE(order(), (QStringList{u"B1"_s, u"C1"_s, u"A1"_s, total}));
    }

    // Enter on a customer opens that customer's ledger for the list's period at once, without the
    // ledger's dialog; on the total row nothing opens.
    void drillIntoLedger()
    {
        const QString a = m.customer(u"A1"_s, 1000);
        const QString b = m.customer(u"B1"_s);
        m.invoice(a, QDate(2024, 4, 2), 300, 30);
        m.invoice(b, QDate(2024, 3, 2), 50, 0);
        m.invoice(b, QDate(2024, 4, 12), 700, 70);
        m.receipt(b, QDate(2024, 4, 30), {{kCash, 20}});
        TF_urikake_ichiran* w = openList();
        QTRY_VERIFY(listRows().isActive());
        bool asked = false;
        testutil::whenModal<TF_uriagetyo_sql>([&asked](TF_uriagetyo_sql* d) {
            asked = true;
            testutil::closeModal(d);
        });
        clickRow(w, 2);
        gesture::press(Qt::Key_Return);
        QVERIFY(!F_uriagetyo);
        clickRow(w, 1);
        QCOMPARE(listRows().fieldByName(u"CUST_ID"_s).asString(), b);
        gesture::press(Qt::Key_Return);
        QVERIFY(F_uriagetyo);
        QTRY_VERIFY(ledgerRows().isActive());
        QTest::qWait(400);
        QVERIFY(!asked);
        QCOMPARE(F_uriagetyo->L_CUST_NAME->text(), u"顧客B1"_s);
        QCOMPARE(F_uriagetyo->L_KIKAN->text(), u"【2024/04/01～2024/04/30】"_s);
        QCOMPARE(ledgerRows().recordCount(), 3);
        ledgerRows().first();
        QCOMPARE(ledgerRows().fieldByName(u"ZANDAKA"_s).asDouble(), 50.0);
        ledgerRows().last();
        QCOMPARE(ledgerRows().fieldByName(u"ZANDAKA"_s).asDouble(), 800.0);
    }

    // F10: the batch print asks its option and hands the print host the list in its order, the period
    // and the option.
    void batchPrintRequest()
    {
        RecordingPrintHost printer;
        PrintHostOpener::install(&printer);
        const QString a = m.customer(u"A1"_s), b = m.customer(u"B1"_s);
        m.invoice(a, QDate(2024, 4, 2), 300, 0);
        m.invoice(b, QDate(2024, 4, 2), 100, 0);
        TF_urikake_ichiran* w = openList();
        QTRY_VERIFY(listRows().isActive());
        testutil::whenModal<TF_uriagetyo_print>([](TF_uriagetyo_print* d) {
            QVERIFY(d->CB_NO_PRINT->isChecked());
            gesture::click(d->CB_NO_PRINT);
            gesture::click(d->BB_COMMIT);
        });
        focusGrid(w);
        gesture::press(Qt::Key_F10);
        QCOMPARE(printer.requests.size(), 1);
        const PrintRequest& r = printer.requests.first();
        QCOMPARE(r.COMMAND, u"A_URIAGETYO_IKKATSU"_s);
        QCOMPARE(r.REPORT_NAME, u"売上帳"_s);
        QCOMPARE(r.PARAM_2, u"2024/04/01"_s);
        QCOMPARE(r.PARAM_3, u"2024/04/30"_s);
        QCOMPARE(r.flags.value(u"CB_NO_PRINT"_s), u"False"_s);
        const PrintRequest::Sheet sheet = r.grids.value(u"CDS_URIKAKE_ICHIRAN"_s);
        QCOMPARE(sheet.rows.size(), 3);
        QCOMPARE(sheet.rows[0].value(0), a);
        QCOMPARE(sheet.rows[1].value(0), b);
        QCOMPARE(sheet.rows[1].value(3), u"100"_s);
        QCOMPARE(sheet.rows[2].value(5), u"1"_s);
    }
};

VELNA_TEST_MAIN(tst_SalesLedgerScreens)
#include "tst_salesledgerscreens.moc"
