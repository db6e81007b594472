// The receipt lists offscreen on a real database, driven by keys and clicks: the receipt list's kind
// columns, settings and print request, its total row, new receipt with the customer preset and the
// cursor after runs, title sorting and the fiscal start; the receivables table's outcome and split
// commands and kind boxes; receipts by project deleted as a whole, the kind chosen by keyboard and the
// receipt right. The receipt slip is faked.
#include "ScheduleModules.h"

#include <Gestures.h>
#include <ModalDialogs.h>
#include <controls/MessageBox.h>
#include <controls/PrintRequest.h>
#include <controls/Rights.h>
#include <controls/ScreenContext.h>
#include <data/Openers.h>
#include <data/ReceiptLists.h>
#include <platform/Settings.h>
#include <sales/Fnyukin.h>
#include <sales/Fnyukin_kankyo.h>
#include <sales/Fnyukin_koji.h>
#include <sales/Fnyukin_koji_sql.h>
#include <sales/Fnyukin_sql.h>
#include <sales/Fnyukin_syu.h>
#include <sales/Fnyukin_syu_sql.h>
#include <sales/Fukete.h>
#include <sales/Fukete_kessai.h>
#include <sales/Fukete_sql.h>
#include <sales/SalesScreens.h>
#include <sales/SalesSlips.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <TestMain.h>

using namespace Qt::StringLiterals;

namespace {

const QString kCash = u"0000000001"_s, kTransfer = u"0000000002"_s, kNote = u"0000000004"_s;


void tick(QCheckBox* c, bool on)
{
    if (c->isChecked() != on)
        QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(6, c->height() / 2));
}

QStringList fieldsOf(const QList<GridColumn>& columns)
{
    QStringList out;
    for (const GridColumn& c : columns)
        out << c.fieldName;
    return out;
}

}  // namespace

class tst_ReceiptListScreens : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    ProgramSettings settings;
    ScheduleModules m;
    std::unique_ptr<Msg::Recorder> boxes;
    QMap<QString, QAction*> commands;
    QList<SalesSlips::Request> opened;
    std::function<bool(SalesSlips::Request&)> onEntry;
    RecordingPrintHost printer;

    void grant(const QStringList& names, bool on = true)
    {
        for (const QString& n : names) {
            if (!commands.contains(n))
                commands.insert(n, new QAction(n, this));
            commands[n]->setEnabled(on);
        }
    }
    QString receipt(const QString& cust, const QDate& d, const QList<fixture::ReceiptKindLine>& lines,
                    const QList<fixture::ReceiptAllocation>& allocation = {})
    {
        return fixture::addReceipt(m.conn(), cust, d, lines, allocation);
    }
    QVariant scalar(const QString& text, const QVariantMap& params = {})
    {
        sql::Query q(m.conn(), text);
        for (auto it = params.begin(); it != params.end(); ++it)
            q.setParam(it.key(), it.value());
        q.open();
        const QVariant v = q.next() ? q.value(0) : QVariant();
        q.close();
        return v;
    }
    ClientDataSet& rows(const char* name) { return *m.uriage->findChild<ClientDataSet*>(QString::fromLatin1(name)); }
    QStringList column(ClientDataSet& ds, const QString& field)
    {
        QStringList out;
        for (int row = 0; row < ds.viewRowCount(); ++row)
            out << ds.cellText(row, ds.fieldByName(field).index(), true);
        return out;
    }
    static void clickTitle(TMultiTitleRxDBGrid* grid, int column)
    {
        QHeaderView* h = grid->horizontalHeader();
        const int logical = grid->logicalColumn(column);
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(logical) + h->sectionSize(logical) / 2, h->height() / 2));
        gesture::settle();
    }
    // Back in the window after its condition dialog: the list has the keys again.
    static void backTo(ListWindow* w)
    {
        QTRY_VERIFY(w->isActiveWindow());
        QTRY_VERIFY(gesture::hasFocusWithin(w->RxDBGrid1));
    }
    // The receipt list run over May 2024, with the customer's code when given.
    TF_nyukin* openNyukin(const QString& custCd = {})
    {
        testutil::whenModal<TF_nyukin_sql>([custCd](TF_nyukin_sql* d) {
            using namespace ReceiptLists;
            tick(d->rowCheck(NyukinDate), true);
            gesture::retype(d->rowFrom(NyukinDate), u"2024/05/01"_s);
            gesture::retype(d->rowTo(NyukinDate), u"2024/05/31"_s);
            if (!custCd.isEmpty()) {
                tick(d->rowCheck(NyukinCust), true);
                gesture::retype(d->rowCode(NyukinCust), custCd);
            }
            gesture::press(Qt::Key_F8);
        });
        auto* w = new TF_nyukin;
        w->showInMdi();
        return w;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
        settings.GRIDPass = dir.filePath(u"grids"_s);
        settings.GridSave = false;
        settings.AutoRefresh = false;
        ScreenContext::setSettings(&settings);
    }
    void init()
    {
        QVERIFY(m.setUp());
        boxes = std::make_unique<Msg::Recorder>();
        registerSalesScreens();
        grant({u"A_NYUKIN"_s, u"A_M_KOJI"_s});
        Rights::setCommandLookup([this](const QString& name) { return commands.value(name); });
        opened.clear();
        onEntry = [](SalesSlips::Request&) { return false; };
        SalesSlips::entry(SalesSlips::Form::Nyukin).install([this](QWidget*, SalesSlips::Request& r) {
            opened << r;
            return onEntry(r);
        });
        SalesSlips::formOpen(SalesSlips::Form::Nyukin).install([] { return false; });
        SalesSlips::reserve().install([](bool) { return u"0000000777"_s; });
        SalesSlips::remove().install(
            [this](bool, const QString& id, const QVariantMap& seen) { return m.uriage->NYUKIN_DELETE(id, seen); });
        printer.requests.clear();
        PrintHostOpener::install(&printer);
    }
    void cleanup()
    {
        delete F_nyukin;
        delete F_ukete;
        delete F_nyukin_koji;
        delete F_nyukin_syu;
        for (const QString& n : Openers::names())
            if (n.startsWith(u"SalesSlips::"))
                Openers::clear(n);
        ScreenContext::setFiscalStart({});
        PrintHostOpener::install(nullptr);
        boxes.reset();
        Rights::setCommandLookup({});
        qDeleteAll(commands);
        commands.clear();
        m.tearDown();
    }

    // A receipt half transfer, half note shows both kind columns, and so does the print request; 設定
    // off takes them from the grid and the print request without a query, and is kept.
    void nyukinKindColumns()
    {
        const QString a = m.customer(u"A"_s, u"末日"_s, u"翌月"_s, u"末日"_s);
        receipt(a, QDate(2024, 5, 10), {{.kubunId = kTransfer, .nyukin = 500000}, {.kubunId = kNote, .nyukin = 500000, .kijitsu = QDate(2024, 8, 31)}});
        TF_nyukin* w = openNyukin();
        ClientDataSet& ds = rows("CDS_Q_NYUKIN");
        QTRY_VERIFY(ds.isActive());
        backTo(w);
        QCOMPARE(w->SB_COUNT->text(), u"2 件"_s);
        QVERIFY(fieldsOf(w->RxDBGrid1->columns()).contains(u"K0000000002"_s));
        QCOMPARE(column(ds, u"K0000000004"_s), (QStringList{u"500,000"_s, u"500,000"_s}));
        QCOMPARE(column(ds, u"NYUKIN_KOMI"_s), (QStringList{u"1,000,000"_s, u"1,000,000"_s}));
        gesture::press(Qt::Key_F9);
        QCOMPARE(printer.requests.size(), 1);
        QCOMPARE(printer.requests[0].REPORT_NAME, u"入金一覧表"_s);
        QVERIFY(fieldsOf(printer.requests[0].PRINT_GRID).contains(u"K0000000004"_s));

        backTo(w);
        // A receipt added now shows only after a query: the settings run none.
        receipt(a, QDate(2024, 5, 11), {{.kubunId = kCash, .nyukin = 1}});
        testutil::whenModal<TF_nyukin_kankyo>([](TF_nyukin_kankyo* d) {
            QVERIFY(d->CB_KEI->isChecked());
            tick(d->CB_KEI, false);
            QVERIFY(!d->CB_KEI->isChecked());
            QTest::mouseClick(d->BB_COMMIT, Qt::LeftButton);
        });
        gesture::press(Qt::Key_F6);
        backTo(w);
        QCOMPARE(fieldsOf(w->RxDBGrid1->columns()),
                 (QStringList{u"N_GROUP_ID"_s, u"NYUKIN_DATE"_s, u"CUST_NAME_S"_s, u"NYUKIN_KOMI"_s}));
        QCOMPARE(ds.recordCount(), 2);
        gesture::press(Qt::Key_F9);
        QCOMPARE(printer.requests.size(), 2);
        QCOMPARE(fieldsOf(printer.requests[1].PRINT_GRID), fieldsOf(w->RxDBGrid1->columns()));
        QCOMPARE(w->settings()->value(u"UchiwakeVisible"_s).toString(), u"False"_s);
        QCOMPARE(w->UchiwakeVisible, u"False"_s);
    }

    // 新規 waits for the first query: off when the window opens, still off when the first condition
    // dialog is cancelled (F1 opens nothing), on after a run.
    void nyukinNewWaitsForTheFirstQuery()
    {
        m.customer(u"A"_s, u"末日"_s, u"翌月"_s, u"末日"_s);
        bool cancelled = false;
        testutil::whenModal<TF_nyukin_sql>([&cancelled](TF_nyukin_sql*) {
            gesture::press(Qt::Key_Escape);
            cancelled = true;
        });
        auto* w = new TF_nyukin;
        QVERIFY(!w->A_INSERT->isEnabled());
        w->showInMdi();
        QTRY_VERIFY(cancelled);
        backTo(w);
        QVERIFY(!rows("CDS_Q_NYUKIN").isActive());
        QVERIFY(!w->A_INSERT->isEnabled());
        gesture::press(Qt::Key_F1);
        QVERIFY(opened.isEmpty());
        testutil::whenModal<TF_nyukin_sql>([](TF_nyukin_sql*) { gesture::press(Qt::Key_F8); });
        gesture::press(Qt::Key_F5);
        backTo(w);
        QVERIFY(rows("CDS_Q_NYUKIN").isActive());
        QVERIFY(w->A_INSERT->isEnabled());
    }

    // The receipt number of each receipt condition dialog takes digits alone: what else is typed
    // among them is dropped (the number is read as a number).
    void receiptNumberTakesDigitsAlone()
    {
        using namespace ReceiptLists;
        const auto typedInto = [](ConditionDialog& d, int row) {
            QString text;
            testutil::whenModal<ConditionDialog>([&](ConditionDialog* p) {
                gesture::click(p->rowCheck(row));
                QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(p->rowCode(row)));
                gesture::type(u"1a2-/B 3"_s);
                text = p->rowCode(row)->text();
                gesture::press(Qt::Key_Escape);
            });
            d.exec();
            return text;
        };
        TF_nyukin_sql nyukin;
        QCOMPARE(typedInto(nyukin, NyukinNo), u"123"_s);
        TF_nyukin_syu_sql syu;
        QCOMPARE(typedInto(syu, SyuNo), u"123"_s);
        TF_nyukin_koji_sql koji;
        QCOMPARE(typedInto(koji, KojiNo), u"123"_s);
    }

    // An empty period: the total row alone, 編集 and 削除 do nothing on it.
    void nyukinTotalRowOnly()
    {
        const QString a = m.customer(u"A"_s, u"末日"_s, u"翌月"_s, u"末日"_s);
        receipt(a, QDate(2024, 6, 10), {{.kubunId = kCash, .nyukin = 5}});
        TF_nyukin* w = openNyukin();
        ClientDataSet& ds = rows("CDS_Q_NYUKIN");
        QTRY_VERIFY(ds.isActive());
        backTo(w);
        QCOMPARE(ds.recordCount(), 1);
        QCOMPARE(ds.fieldByName(u"SORT_ID"_s).asInt(), 1);
        gesture::doubleClickCell(w->RxDBGrid1, 0, 2);
        gesture::press(Qt::Key_F2);
        gesture::press(Qt::Key_F3);
        QVERIFY(opened.isEmpty());
        QVERIFY(boxes->boxes().isEmpty());
    }

    // 新規 under a customer condition presets the customer, and the cursor stands on the saved receipt;
    // a run from the dialog leaves it on the total row; title clicks keep the total row last.
    void nyukinInsertAndCursor()
    {
        const QString a = m.customer(u"A"_s, u"末日"_s, u"翌月"_s, u"末日"_s);
        receipt(a, QDate(2024, 5, 20), {{.kubunId = kCash, .nyukin = 5}});
        receipt(a, QDate(2024, 5, 1), {{.kubunId = kCash, .nyukin = 9}});
        m.lookup->refreshLookup(u"CDS_T_CUSTMOR"_s);
        TF_nyukin* w = openNyukin(u"A"_s);
        ClientDataSet& ds = rows("CDS_Q_NYUKIN");
        QTRY_VERIFY(ds.isActive());
        backTo(w);
        QCOMPARE(ds.recNo(), 1);
        onEntry = [this, a](SalesSlips::Request& r) {
            m.exec(u"INSERT INTO T_N_MIDASHI (N_GROUP_ID, CUST_ID, NYUKIN_DATE, NYUKIN_KOMI) VALUES (:G, :C, '2024-05-10', 3)"_s,
                   {{u"G"_s, r.KEY_ID}, {u"C"_s, a}});
            r.savedId = r.KEY_ID;
            return true;
        };
        gesture::press(Qt::Key_F1);
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened[0].CUST_ID, a);
        QCOMPARE(opened[0].KEY_ID, u"0000000777"_s);
        QVERIFY(opened[0].isNew);
        QCOMPARE(ds.fieldByName(u"N_GROUP_ID"_s).asString(), u"0000000777"_s);
        QCOMPARE(ds.recordCount(), 4);

        testutil::whenModal<TF_nyukin_sql>([](TF_nyukin_sql*) { gesture::press(Qt::Key_F8); });
        gesture::press(Qt::Key_F5);
        QTRY_COMPARE(ds.recNo(), 4);
        backTo(w);
        QCOMPARE(ds.fieldByName(u"SORT_ID"_s).asInt(), 1);

        const int total = int(fieldsOf(w->RxDBGrid1->columns()).indexOf(u"NYUKIN_KOMI"_s));
        for (int click = 0; click < 2; ++click) {
            clickTitle(w->RxDBGrid1, total);
            QCOMPARE(column(ds, u"SORT_ID"_s).last(), u"1"_s);
        }
        // The total row adds up the rows, also the new receipt's header that has no kind line yet.
        QCOMPARE(column(ds, u"NYUKIN_KOMI"_s), (QStringList{u"3"_s, u"5"_s, u"9"_s, u"17"_s}));
    }

    // A receipt dated before the fiscal start is not deleted; one after it goes after the question.
    void nyukinDeleteAndFiscalStart()
    {
        const QString a = m.customer(u"A"_s, u"末日"_s, u"翌月"_s, u"末日"_s);
        ScreenContext::setFiscalStart([] { return QDate(2024, 4, 1); });
        const QString before = receipt(a, QDate(2024, 3, 20), {{.kubunId = kCash, .nyukin = 5}});
        const QString after = receipt(a, QDate(2024, 4, 2), {{.kubunId = kCash, .nyukin = 6}});
        testutil::whenModal<TF_nyukin_sql>([](TF_nyukin_sql* d) {
            using namespace ReceiptLists;
            tick(d->rowCheck(NyukinDate), true);
            gesture::retype(d->rowFrom(NyukinDate), u"2024/03/01"_s);
            gesture::retype(d->rowTo(NyukinDate), u"2024/04/30"_s);
            gesture::press(Qt::Key_F8);
        });
        auto* w = new TF_nyukin;
        w->showInMdi();
        ClientDataSet& ds = rows("CDS_Q_NYUKIN");
        QTRY_VERIFY(ds.isActive());
        backTo(w);
        gesture::clickCell(w->RxDBGrid1, 0, 2);
        QCOMPARE(ds.fieldByName(u"N_GROUP_ID"_s).asString(), before);
        gesture::press(Qt::Key_F3);
        QCOMPARE(boxes->boxes().size(), 1);
        QVERIFY(boxes->last().text != ReceiptCommands::deleteQuestion());
        QCOMPARE(ds.recordCount(), 3);
        boxes->clear();
        gesture::clickCell(w->RxDBGrid1, 1, 2);
        QCOMPARE(ds.fieldByName(u"N_GROUP_ID"_s).asString(), after);
        boxes->answer(QMessageBox::Yes);
        gesture::press(Qt::Key_F3);
        QCOMPARE(boxes->texts(), QStringList{ReceiptCommands::deleteQuestion()});
        QCOMPARE(column(ds, u"N_GROUP_ID"_s), (QStringList{QString::number(before.toInt()), QString()}));
    }

    // 債権管理表: F2 on a note passed on is refused; 満期 then 未決済 stores null again; F3 on a note is
    // refused; with no kind ticked the list is empty and 顛末 and 分割 are off.
    void uketeCommands()
    {
        const QString a = m.customer(u"A"_s, u"末日"_s, u"翌月"_s, u"末日"_s);
        const QDate due(2024, 9, 30);
        const QString g1 = receipt(a, QDate(2024, 5, 1), {{.kubunId = kNote, .nyukin = 100, .kijitsu = due, .sumiFlg = u"回し手形"_s}});
        const QString g2 = receipt(a, QDate(2024, 5, 2), {{.kubunId = kNote, .nyukin = 200, .kijitsu = due}});
        const QString held = fixture::receiptLineIds(m.conn(), g2).value(0);
        Q_UNUSED(g1);
        testutil::whenModal<TF_ukete_sql>([](TF_ukete_sql* d) {
            // <すべて>, the list's first entry, chosen from the opened list.
            gesture::click(d->rowChoice(TF_ukete_sql::OutcomeRow));
            gesture::press(Qt::Key_Home);
            gesture::press(Qt::Key_Return);
            QCOMPARE(d->rowChoice(TF_ukete_sql::OutcomeRow)->currentIndex(), 0);
            gesture::press(Qt::Key_F8);
        });
        auto* w = new TF_ukete;
        w->showInMdi();
        ClientDataSet& ds = rows("CDS_UKETE");
        QTRY_VERIFY(ds.isActive());
        backTo(w);
        QCOMPARE(ds.recordCount(), 2);
        gesture::clickCell(w->RxDBGrid1, 0, 2);
        gesture::press(Qt::Key_F2);
        QCOMPARE(boxes->texts(), QStringList{u"回し手形の顛末は変更できません。"_s});
        boxes->clear();

        gesture::clickCell(w->RxDBGrid1, 1, 2);
        testutil::whenModal<TF_ukete_kessai>([](TF_ukete_kessai* d) {
            QVERIFY(d->RB_MI->isChecked());
            QTest::mouseClick(d->RB_MANKI, Qt::LeftButton, {}, QPoint(6, d->RB_MANKI->height() / 2));
            gesture::press(Qt::Key_F11);
        });
        gesture::press(Qt::Key_F2);
        backTo(w);
        QCOMPARE(scalar(u"SELECT TEGATA_SUMI_FLG FROM T_NYUKIN_SYU WHERE N_SYU_ID = :S"_s, {{u"S"_s, held}}).toString(), u"満期"_s);
        QCOMPARE(ds.fieldByName(u"N_SYU_ID"_s).asString(), held);
        QCOMPARE(ds.fieldByName(u"TEGATA_SUMI_FLG"_s).asString(), u"満期"_s);
        testutil::whenModal<TF_ukete_kessai>([](TF_ukete_kessai* d) {
            QVERIFY(d->RB_MANKI->isChecked());
            QTest::mouseClick(d->RB_MI, Qt::LeftButton, {}, QPoint(6, d->RB_MI->height() / 2));
            gesture::press(Qt::Key_F11);
        });
        gesture::press(Qt::Key_F2);
        backTo(w);
        QVERIFY(scalar(u"SELECT TEGATA_SUMI_FLG FROM T_NYUKIN_SYU WHERE N_SYU_ID = :S"_s, {{u"S"_s, held}}).isNull());

        gesture::press(Qt::Key_F3);
        QCOMPARE(boxes->texts(), QStringList{u"でんさい以外は分割できません。"_s});

        testutil::whenModal<TF_ukete_sql>([](TF_ukete_sql* d) {
            for (QCheckBox* c : {d->CB_TEGATA, d->CB_DENSAI, d->CB_FA})
                tick(c, false);
            gesture::press(Qt::Key_F8);
        });
        gesture::press(Qt::Key_F5);
        QTRY_COMPARE(ds.recordCount(), 0);
        QVERIFY(!w->A_LOAD->isEnabled());
        QVERIFY(!w->A_BUNKATSU->isEnabled());
        QVERIFY(!w->A_SERCH->isEnabled());
    }

    // 顛末 goes by the kind's name: a note whose kind was renamed in the master gets no outcome
    // dialog from F2, nothing said and nothing written; named 手形 again, it gets its dialog.
    void uketeOutcomeByKindName()
    {
        const QString a = m.customer(u"A"_s, u"末日"_s, u"翌月"_s, u"末日"_s);
        const QString g = receipt(a, QDate(2024, 5, 2), {{.kubunId = kNote, .nyukin = 200, .kijitsu = QDate(2024, 9, 30)}});
        const QString held = fixture::receiptLineIds(m.conn(), g).value(0);
        m.exec(u"UPDATE T_NYUKIN_KUBUN SET N_KUBUN = '約束手形' WHERE N_KUBUN_ID = :K"_s, {{u"K"_s, kNote}});
        testutil::whenModal<TF_ukete_sql>([](TF_ukete_sql*) { gesture::press(Qt::Key_F8); });
        auto* w = new TF_ukete;
        w->showInMdi();
        ClientDataSet& ds = rows("CDS_UKETE");
        QTRY_VERIFY(ds.isActive());
        backTo(w);
        QCOMPARE(ds.recordCount(), 1);
        QCOMPARE(ds.fieldByName(u"N_KUBUN"_s).asString(), u"約束手形"_s);
        int dialogs = 0;
        auto chooseManki = [&dialogs](TF_ukete_kessai* d) {
            ++dialogs;
            QTest::mouseClick(d->RB_MANKI, Qt::LeftButton, {}, QPoint(6, d->RB_MANKI->height() / 2));
            gesture::press(Qt::Key_F11);
        };
        testutil::whenModal<TF_ukete_kessai>(chooseManki);
        gesture::clickCell(w->RxDBGrid1, 0, 2);
        gesture::press(Qt::Key_F2);
        gesture::settle(100);
        QCOMPARE(dialogs, 0);
        QCOMPARE(boxes->texts(), QStringList());
        QVERIFY(scalar(u"SELECT TEGATA_SUMI_FLG FROM T_NYUKIN_SYU WHERE N_SYU_ID = :S"_s, {{u"S"_s, held}}).isNull());

        m.exec(u"UPDATE T_NYUKIN_KUBUN SET N_KUBUN = '手形' WHERE N_KUBUN_ID = :K"_s, {{u"K"_s, kNote}});
        testutil::whenModal<TF_ukete_sql>([](TF_ukete_sql*) { gesture::press(Qt::Key_F8); });
        gesture::press(Qt::Key_F5);
        backTo(w);
        QCOMPARE(ds.fieldByName(u"N_KUBUN"_s).asString(), u"手形"_s);
        gesture::press(Qt::Key_F2);
        backTo(w);
        QCOMPARE(dialogs, 1);
        QCOMPARE(scalar(u"SELECT TEGATA_SUMI_FLG FROM T_NYUKIN_SYU WHERE N_SYU_ID = :S"_s, {{u"S"_s, held}}).toString(), u"満期"_s);
    }

    // 工事別入金表: a receipt over two projects is two rows of one number, and deleting one after the
    // question deletes both; a kind chosen with the keyboard narrows the list; without the receipt
    // right 新規 is refused.
    // The window's menu by its Alt letter: 工事 in a group of its own after the slip commands.
    // The due-date range of receipts by kind is not checked by its dialog: a range ending before it
    // starts runs and finds nothing, an end that is no date is refused when the list is read.
    void syuDueRangeAsTyped_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("said");
        QTest::addColumn<int>("found");
        QTest::newRow("in order") << u"2024/06/01"_s << u"2024/06/30"_s << QStringList{} << 1;
        QTest::newRow("the wrong way round") << u"2024/06/30"_s << u"2024/06/01"_s << QStringList{} << 0;
        QTest::newRow("no date") << u"2024/06/01"_s << u"2024/06/99"_s << QStringList{u"集計する期間が不正です。"_s} << 0;
    }
    void syuDueRangeAsTyped()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, said);
        QFETCH(int, found);
        const QString a = m.customer(u"A"_s, u"末日"_s, u"翌月"_s, u"末日"_s);
        receipt(a, QDate(2024, 5, 10), {{.kubunId = kNote, .nyukin = 1000, .kijitsu = QDate(2024, 6, 15)}});
        receipt(a, QDate(2024, 5, 12), {{.kubunId = kNote, .nyukin = 2000, .kijitsu = QDate(2024, 7, 15)}});
        bool stayed = false, ran = false;
        testutil::whenModal<TF_nyukin_syu_sql>([&](TF_nyukin_syu_sql* d) {
            using namespace ReceiptLists;
            tick(d->rowCheck(SyuDue), true);
            gesture::retype(d->rowFrom(SyuDue), from);
            gesture::retype(d->rowTo(SyuDue), to);
            gesture::press(Qt::Key_F8);
            stayed = d->isVisible();
            if (stayed)
                gesture::press(Qt::Key_Escape);
            ran = true;
        });
        auto* w = new TF_nyukin_syu;
        w->showInMdi();
        QTRY_VERIFY(ran);
        QTRY_VERIFY(w->isActiveWindow());
        gesture::settle();
        QVERIFY2(!stayed, qPrintable(boxes->texts().join(u" | "_s)));
        QCOMPARE(boxes->texts(), said);
        ClientDataSet& ds = rows("CDS_Q_NYUKIN_SYU");
        QCOMPARE(ds.isActive() ? ds.recordCount() : 0, found);
    }

    void kojiMenu()
    {
        testutil::whenModal<TF_nyukin_koji_sql>([](TF_nyukin_koji_sql*) { gesture::press(Qt::Key_F8); });
        auto* w = new TF_nyukin_koji;
        w->showInMdi();
        QTRY_VERIFY(rows("CDS_Q_NYUKIN_KOJI").isActive());
        backTo(w);
        gesture::press(Qt::Key_A, Qt::AltModifier);
        QCOMPARE(gesture::menuItems(),
                 (QStringList{u"新規"_s, u"編集"_s, u"削除"_s, u"-"_s, u"工事(&K)"_s, u"-"_s, u"集計"_s, u"検索"_s, u"-"_s,
                              u"テキストファイル出力"_s, u"Excel出力"_s, u"印刷"_s, u"-"_s, u"閉じる"_s}));
        gesture::press(Qt::Key_Escape);
    }

    void kojiRows()
    {
        const fixture::SalesWorld world = fixture::buildSalesWorld(m.conn());
        receipt(world.custRound, QDate(2024, 5, 10), {{.kubunId = kTransfer, .nyukin = 300}},
                {{world.projectA, world.contractA, kTransfer, 100}, {world.projectB, world.contractB, kTransfer, 200}});
        receipt(world.custRound, QDate(2024, 5, 12), {{.kubunId = kCash, .nyukin = 50}},
                {{world.projectA, world.contractA, kCash, 50}});
        testutil::whenModal<TF_nyukin_koji_sql>([](TF_nyukin_koji_sql* d) {
            using namespace ReceiptLists;
            tick(d->rowCheck(KojiDate), true);
            gesture::retype(d->rowFrom(KojiDate), u"2024/05/01"_s);
            gesture::retype(d->rowTo(KojiDate), u"2024/05/31"_s);
            tick(d->rowCheck(KojiKubun), true);
            // Ticking the row puts the focus in its list; 振込, the second kind, chosen by keyboard
            // without opening it.
            QCOMPARE(QApplication::focusWidget(), d->rowChoice(KojiKubun));
            gesture::press(Qt::Key_Down);
            QCOMPARE(d->rowChoice(KojiKubun)->currentText(), u"振込"_s);
            gesture::press(Qt::Key_F8);
        });
        auto* w = new TF_nyukin_koji;
        w->showInMdi();
        ClientDataSet& ds = rows("CDS_Q_NYUKIN_KOJI");
        QTRY_VERIFY(ds.isActive());
        backTo(w);
        QCOMPARE(column(ds, u"N_KUBUN"_s), (QStringList{u"振込"_s, u"振込"_s}));
        QCOMPARE(w->totalBox(u"SUM_NYUKIN_KOMI"_s)->text(), u"300"_s);

        grant({u"A_NYUKIN"_s}, false);
        gesture::press(Qt::Key_F1);
        QCOMPARE(boxes->texts(), QStringList{Rights::kNoRight});
        gesture::press(Qt::Key_F3);
        QCOMPARE(boxes->last().text, Rights::kDelete);
        QVERIFY(opened.isEmpty());
        grant({u"A_NYUKIN"_s});
        boxes->clear();

        gesture::clickCell(w->RxDBGrid1, 1, 2);
        boxes->answer(QMessageBox::Yes);
        gesture::press(Qt::Key_F3);
        QCOMPARE(boxes->texts(), QStringList{ReceiptCommands::deleteQuestion() + u"\n\n※入金Noが同一のすべての行が削除されます。"_s});
        QCOMPARE(ds.recordCount(), 0);
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM T_NYUKIN"_s).toInt(), 1);
    }
};

VELNA_TEST_MAIN(tst_ReceiptListScreens)
#include "tst_receiptlistscreens.moc"
