// The ledger's monthly pages and ways out driven by keys, offscreen, over a real database: Enter on a
// cell opens the cost detail filtered to the lines behind it, the pages' drawing, the print dialog
// and what the print host receives, the text export, the slip drill-down's rights and its reload,
// and pictures of the account and vendor pages of a sample-company project.
#include "CostFixture.h"

#include <ModalDialogs.h>
#include <controls/GridExport.h>
#include <controls/MessageBox.h>
#include <controls/MultiTitleRxDBGrid.h>
#include <controls/PrintRequest.h>
#include <controls/Rights.h>
#include <controls/ScreenContext.h>
#include <costing/Fkoji_daityo.h>
#include <costing/Fkoji_daityo_pages.h>
#include <costing/Fkoji_daityo_print.h>
#include <platform/Cp932.h>
#include <platform/Settings.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <Gestures.h>
#include <TestMain.h>

using namespace costtest;
using namespace Qt::StringLiterals;

namespace {

// The last five digits of the project's ID double as the code typed into the conditions dialog:
// openAndRun() enters P.right(5), here "01001", and printing() expects the same digits at the
// start of the report heading.
const QString P = QStringLiteral("0000001001");
const QString H420 = QStringLiteral("0000002002");
const QString H430 = QStringLiteral("0000002003");
const QString H410 = QStringLiteral("0000002004");
const QString S2 = QStringLiteral("0000003002");
const QString VA = QStringLiteral("0000007001");
const QString VB = QStringLiteral("0000007002");

// Sends one press and release per character, with the text in the event and no real key code, so
// Japanese characters that have no Qt key can be typed as well as digits.
void typeText(QWidget* w, const QString& text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Replaces the text through key events instead of QLineEdit::setText, so the field sees an edit by
// the user and emits textEdited. The old text is selected and deleted first; otherwise the new
// characters would be added to it.
void setText(QLineEdit* e, const QString& text)
{
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    typeText(e, text);
}

// The cell a grid shows for a row and field, as its drawing makes it.
GridCellStyle painted(TMultiTitleRxDBGrid* g, int row, const QString& field)
{
    // Calls the grid's drawing handler directly on an empty style, so a test reads the text,
    // background and lines without comparing pixels. The row is zero-based, which is why callers
    // pass recNo() - 1.
    GridCellStyle st;
    g->OnDrawColumnCell(row, g->column(g->columnOfField(field)), st);
    return st;
}

}  // namespace

// Most tests follow one path: init() starts the database, lines() fills it, openAndRun() answers
// the conditions dialog and shows the window, and the test then works on the pages. Data must be
// in the database before openAndRun(), because the ledger reads it during the run.
class tst_KojiDaityoPages : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // A member because ScreenContext is given its address; tests change single values here before
    // they open the window.
    ProgramSettings settings;
    CostDb f;
    // The QPointer becomes null when the window is deleted, so textExport() can delete the window
    // halfway and cleanup() can still delete whatever is left.
    QPointer<TF_koji_daityo> w;
    RecordingPrintHost printer;

    // Writes one slip line that is its own group: DENPYO_ID and DENPYO_GROUP_ID get the same
    // value. Tax is a tenth of the amount, so 300 is stored as 300, 30 and 330. An empty unit or
    // daily-report flag is stored as NULL, not as an empty string. No work type is set;
    // blocksAndColours() adds one afterwards where it needs it.
    void insert(const QString& id, const QString& vendor, const QString& kamoku, const QString& hojo, const QDate& date,
                double amount, const QVariant& su = {}, const QString& tani = {}, const QString& nippo = {})
    {
        f.exec(QStringLiteral("INSERT INTO T_DENPYO (DENPYO_ID, DENPYO_GROUP_ID, GYOSYA_ID, KOJI_ID, KAMOKU_ID, HOJO_KAMOKU_ID,"
                              " SAIMOKU_ID, NOHIN_DATE, SYUKEI_DATE, KINGAKU, TAX, KINGAKU_KOMI, SU, TANI, NIPPO_FLG)"
                              " VALUES (:ID, :ID, :G, :K, :KM, :H, :S, :D, :M, :A, :T, :AK, :SU, :TANI, :N)"),
               {{"ID", id}, {"G", vendor}, {"K", P}, {"KM", kamoku}, {"H", hojo}, {"S", S2}, {"D", date},
                {"M", monthEnd(date.year(), date.month())}, {"A", amount}, {"T", amount / 10}, {"AK", amount * 1.1},
                {"SU", su}, {"TANI", tani.isEmpty() ? QVariant() : QVariant(tani)},
                {"N", nippo.isEmpty() ? QVariant() : QVariant(nippo)}});
    }

    // Two vendors in 420 over April and May, a daily-report line in 430, two material lines.
    void lines()
    {
        // The sums the tests rely on: account 420 has 100 + 853 = 953 in April and 300 in May;
        // vendor VA has 100 + 300 = 400 in 420; all of May is 300 + 50 + 40 = 390 before tax.
        // Changing an amount below shifts these figures in several tests.
        f.project(P, QString());
        f.subAccount(H420, QStringLiteral("420"), {});
        f.subAccount(H430, QStringLiteral("430"), {});
        f.subAccount(H410, QStringLiteral("410"), {});
        f.exec(QStringLiteral("INSERT INTO T_SAIMOKU (SAIMOKU_ID, SAIMOKU_CD, SAIMOKU_NAME) VALUES (:ID, '001', '外注工事')"),
               {{"ID", S2}});
        // The account's name is set here because the filter caption that drillDowns() compares
        // contains it.
        f.exec(QStringLiteral("UPDATE T_KAMOKU SET KAMOKU_NAME = '外注費' WHERE KAMOKU_ID = '420'"), {});
        for (const auto& [id, cd, name] : {std::tuple{VA, QStringLiteral("1"), QStringLiteral("あ商事")},
                                           std::tuple{VB, QStringLiteral("2"), QStringLiteral("か商事")}})
            f.exec(QStringLiteral("INSERT INTO T_GYOSYA (GYOSYA_ID, GYOSYA_CD, GYOSYA_NAME, GYOSYA_NAME_S) VALUES (:ID, :CD, :N, :N)"),
                   {{"ID", id}, {"CD", cd}, {"N", name}});
        f.exec(QStringLiteral("INSERT INTO T_KOSYU (KOSYU_ID, KOSYU_CD, KOJI_ID, KOSYU_NAME) VALUES ('0000004001', '001', :P, '躯体')"),
               {{"P", P}});
        // Only vendor VB gets a budget in 420. Its cost of 853 against 1000 gives the ratio of
        // 85.3 that drawingAndColumns() expects as "85".
        f.exec(QStringLiteral("INSERT INTO T_KOSYU_YOSAN (KOSYU_ID, KAMOKU_ID, GYOSYA_ID, KOJI_ID, YOSAN, YOSAN_KOMI)"
                              " VALUES ('0000004001', '420', :G, :P, 1000, 1100)"),
               {{"G", VB}, {"P", P}});
        insert(QStringLiteral("0000008001"), VA, QStringLiteral("420"), H420, QDate(2024, 4, 3), 100);
        insert(QStringLiteral("0000008002"), VB, QStringLiteral("420"), H420, QDate(2024, 4, 20), 853);
        insert(QStringLiteral("0000008003"), VA, QStringLiteral("420"), H420, QDate(2024, 5, 9), 300);
        // The only line with the daily-report flag; slipDrillDown() uses it to reach the check of
        // the daily-report right.
        insert(QStringLiteral("0000008004"), VA, QStringLiteral("430"), H430, QDate(2024, 5, 10), 50, {}, {}, QStringLiteral("1"));
        // Quantities with a fraction show the rounding: 2.6 is drawn as "3", while the unit price
        // is still 260 / 2.6 = 100. The 0.4 of the next line is drawn as "0", which must differ
        // from the blank of a true zero.
        insert(QStringLiteral("0000008005"), VA, QStringLiteral("410"), H410, QDate(2024, 4, 11), 260, 2.6, QStringLiteral("m"));
        insert(QStringLiteral("0000008006"), VA, QStringLiteral("410"), H410, QDate(2024, 5, 11), 40, 0.4, QStringLiteral("kg"));
    }

    // Opens the ledger and gets it past its modal conditions dialog. A failed wait at the end
    // returns only from this helper, not from the test that called it.
    void openAndRun(bool komi = false)
    {
        // The handler has to be registered before the window is shown, since the modal dialog
        // holds up the code that follows until someone answers it.
        testutil::whenModal<TF_koji_daityo_sql>([komi](TF_koji_daityo_sql* d) {
            Msg::Recorder rec;
            // The tax choice is set in both cases, so the run does not depend on what the dialog
            // starts with.
            setText(d->E_KOJI_CD, P.right(5));
            (komi ? d->RB_KOMI : d->RB_NUKI)->setChecked(true);
            QTest::keyClick(d, Qt::Key_F8);
        });
        w = new TF_koji_daityo(nullptr);
        w->resize(1100, 700);
        w->showInMdi();
        // COMMIT_FLG stays false when the conditions are left without a run, as textExport()
        // checks, so waiting for it means waiting for a completed run.
        QTRY_VERIFY(w->COMMIT_FLG());
    }

    // Puts the grid's cursor on the row a locate found and the column of a field.
    void standOn(TMultiTitleRxDBGrid* g, const QString& keys, const QVariantList& values, const QString& field)
    {
        // Field names are separated by semicolons and the values follow in the same order. A
        // failed locate returns from this helper only, and the caller goes on.
        ClientDataSet* ds = g->dataSet();
        QVERIFY(ds->locate(keys, values));
        // recNo() counts from one, model rows from zero.
        const int row = ds->recNo() - 1;
        g->setFocus();
        // The field's position among the grid's columns is translated into the model's column
        // before the index is made; the two numberings need not agree.
        g->setCurrentIndex(g->model()->index(row, g->logicalColumn(g->columnOfField(field))));
        // Checks that moving the grid's cursor left the dataset on the located record, since Enter
        // and the later field reads depend on both pointing at the same row.
        QCOMPARE(ds->recNo() - 1, row);
    }

    // Adds up a field over the cost detail as it is currently filtered, with null amounts counted
    // as zero. The walk leaves the dataset past its last record, so a caller that needs a certain
    // line must locate it again.
    Money visibleTotal(const QString& field)
    {
        ClientDataSet& ds = *w->data().CDS_GENKA_MEISAI;
        Money t = Money::zero();
        for (ds.first(); !ds.eof(); ds.next())
            t += ds.fieldByName(field).asMoney().orZero();
        return t;
    }

private slots:
    // Runs before every test and every data row. The temporary directory belongs to the test
    // object, so files and stored settings in it outlast a single test, while settings, print
    // requests and database are set up anew.
    void init()
    {
        QVERIFY(dir.isValid());
        // Both formats are redirected so that choices the screens store go to the temporary
        // directory and not into the user's own settings.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
        // Back to the defaults, since blocksAndColours() overwrites the colours. The exchange is
        // done by assignment, so the address handed to ScreenContext stays the same.
        settings = ProgramSettings();
        settings.GRIDPass = dir.filePath(QStringLiteral("grids"));
        ScreenContext::setSettings(&settings);
        // The recording host is shared by the tests, and printing() counts its requests from zero.
        printer.requests.clear();
        PrintHostOpener::install(&printer);
        if (!f.start())
            QSKIP("no embedded Firebird engine");
        // The global only borrows the fixture's object, so it can be set only after a successful
        // start and must be cleared before the fixture stops.
        DM_db_syukei = f.syukei.get();
    }
    // Takes things down in reverse: first the window, which works on the database, then the global
    // pointer, then the database itself. The rights lookup and the screen context are cleared too,
    // because slipDrillDown() and textExport() register callbacks and objects that refer to their
    // own local variables.
    void cleanup()
    {
        delete w;
        DM_db_syukei = nullptr;
        f.stop();
        PrintHostOpener::install(nullptr);
        Rights::setCommandLookup({});
        ScreenContext::reset();
    }

    // Enter on a month cell of the account page and on a vendor's 合計 cell: the cost detail shows
    // exactly the lines behind the figure, with the caption of the choice.
    void drillDowns()
    {
        lines();
        openAndRun();
        TDaityoPageScreens* p = w->pages();
        w->PageControl1->setCurrentWidget(w->TabSheet3);
        ClientDataSet& account = *p->data().CDS_KAMOKU_GENKA;
        // A page's dataset is opened when the page is shown; printing() checks the opposite for a
        // page nobody visited.
        QVERIFY(account.isActive());
        // SORT_ID 0 selects the account's own row. Its April cell is 100 + 853 = 953, and the 300
        // of May must stay out of it.
        standOn(p->RxDBGrid4, QStringLiteral("SORT_ID;KAMOKU_ID"), {0, QStringLiteral("420")}, QStringLiteral("GENKA202404"));
        const Money cell = account.fieldByName(QStringLiteral("GENKA202404")).asMoney();
        QCOMPARE(cell, yen(953));
        QTest::keyClick(p->RxDBGrid4, Qt::Key_Return);
        QCOMPARE(w->PageControl1->currentWidget(), w->TabSheet6);
        // The month in the field name, 202404, has become a period from the first to the last day
        // of that month.
        QVERIFY(w->L_FILTER->text().endsWith(QStringLiteral("期間：　2024/04/01～2024/04/30")));
        QCOMPARE(visibleTotal(QStringLiteral("KINGAKU")), cell);
        QCOMPARE(w->data().CDS_GENKA_MEISAI->recordCount(), 2);

        // The with-tax month total of May takes every line of May.
        w->PageControl1->setCurrentWidget(w->TabSheet3);
        // The three May lines make 390 before tax and 429 with tax, so the detail is summed over
        // the with-tax field. Here the keypad's Enter is pressed, where the first case used
        // Return.
        standOn(p->RxDBGrid4, QStringLiteral("SORT_ID"), {7}, QStringLiteral("GENKA202405"));
        const Money may = account.fieldByName(QStringLiteral("GENKA202405")).asMoney();
        QTest::keyClick(p->RxDBGrid4, Qt::Key_Enter);
        QCOMPARE(visibleTotal(QStringLiteral("KINGAKU_KOMI")), may);

        w->PageControl1->setCurrentWidget(w->TabSheet4);
        ClientDataSet& vendors = *p->data().CDS_GYOSYA_GENKA;
        // GENKA is the total over all months, so the filter takes vendor and account but no
        // period: 100 from April and 300 from May.
        standOn(p->RxDBGrid5, QStringLiteral("GYOSYA_ID;KAMOKU_ID"), {VA, QStringLiteral("420")}, QStringLiteral("GENKA"));
        QCOMPARE(vendors.fieldByName(QStringLiteral("GENKA")).asMoney(), yen(400));
        QTest::keyClick(p->RxDBGrid5, Qt::Key_Return);
        QCOMPARE(w->PageControl1->currentWidget(), w->TabSheet6);
        ClientDataSet& detail = *w->data().CDS_GENKA_MEISAI;
        QCOMPARE(detail.recordCount(), 2);
        // The count of two would also fit the April drill-down at the start, whose lines belong to
        // two vendors. Only the vendor on each line tells the two filters apart.
        for (detail.first(); !detail.eof(); detail.next())
            QCOMPARE(detail.fieldByName(QStringLiteral("GYOSYA_ID")).asString(), VA);
        // The whole caption is compared, including the full-width space at its end. Unlike the
        // month cell's caption, it has no period part.
        QCOMPARE(w->L_FILTER->text(), QStringLiteral("科目：　外注費　仕入先：　あ商事　"));

        // The budget column leads nowhere.
        w->PageControl1->setCurrentWidget(w->TabSheet4);
        // VB is the vendor with a budget, so the cell holds a value and it is the column that
        // keeps Enter from leaving the page.
        standOn(p->RxDBGrid5, QStringLiteral("GYOSYA_ID;KAMOKU_ID"), {VB, QStringLiteral("420")}, QStringLiteral("YOSAN"));
        QTest::keyClick(p->RxDBGrid5, Qt::Key_Return);
        QCOMPARE(w->PageControl1->currentWidget(), w->TabSheet4);
    }

    // Whole numbers, blank zeros, red negatives; the material columns and their titles.
    void drawingAndColumns()
    {
        lines();
        openAndRun();
        TDaityoPageScreens* p = w->pages();
        w->PageControl1->setCurrentWidget(w->TabSheet4);
        ClientDataSet& vendors = *p->data().CDS_GYOSYA_GENKA;
        QVERIFY(vendors.locate(QStringLiteral("GYOSYA_ID;KAMOKU_ID"), {VB, QStringLiteral("420")}));
        QCOMPARE(painted(p->RxDBGrid5, vendors.recNo() - 1, QStringLiteral("YOSAN_HI")).content, QStringLiteral("85"));
        // VB has no line in May. The drawing must set an empty text for the zero.
        QCOMPARE(painted(p->RxDBGrid5, vendors.recNo() - 1, QStringLiteral("GENKA202405")).content, QString());

        w->PageControl1->setCurrentWidget(w->TabSheet5);
        // The captions are collected in column order, so the comparison fixes the sequence as well
        // as the wording: one quantity column per month between the description and the totals.
        QStringList titles;
        for (int i = 0; i < p->RxDBGrid6->columnCount(); ++i)
            titles << p->RxDBGrid6->column(i).caption;
        QCOMPARE(titles, (QStringList{QStringLiteral("摘要"), QStringLiteral("2024年04月"), QStringLiteral("2024年05月"),
                                      QStringLiteral("数量"), QStringLiteral("単位"), QStringLiteral("平均単価"),
                                      QStringLiteral("税抜金額")}));
        ClientDataSet& material = *p->data().CDS_ZAIRYO;
        QVERIFY(material.locate(QStringLiteral("SORT_ID;TANI"), {0, QStringLiteral("m")}));
        // The row number is kept because the next three checks draw cells of the same row. This
        // material was bought in April only, which leaves its May quantity blank.
        const int m = material.recNo() - 1;
        QCOMPARE(painted(p->RxDBGrid6, m, QStringLiteral("SU")).content, QStringLiteral("3"));
        QCOMPARE(painted(p->RxDBGrid6, m, QStringLiteral("SU202405")).content, QString());
        QCOMPARE(painted(p->RxDBGrid6, m, QStringLiteral("TANKA")).content, QStringLiteral("100"));
        QVERIFY(material.locate(QStringLiteral("SORT_ID;TANI"), {0, QStringLiteral("kg")}));
        // 0.4 rounds to "0" but is still shown, whereas the April quantity, a true zero, is blank.
        // Whether to blank a cell therefore has to be decided on the value before rounding.
        QCOMPARE(painted(p->RxDBGrid6, material.recNo() - 1, QStringLiteral("SU")).content, QStringLiteral("0"));
        QCOMPARE(painted(p->RxDBGrid6, material.recNo() - 1, QStringLiteral("SU202404")).content, QString());

        // With tax the amount column says so.
        testutil::whenModal<TF_koji_daityo_sql>([](TF_koji_daityo_sql* d) {
            // Only the tax choice changes in this second run; the project code stays as the dialog
            // offers it.
            d->RB_KOMI->setChecked(true);
            QTest::keyClick(d, Qt::Key_F8);
        });
        w->A_EXECSQL->trigger();
        // The material page was already current, so the test leaves it and comes back to have it
        // shown again after the new run.
        w->PageControl1->setCurrentWidget(w->TabSheet1);
        w->PageControl1->setCurrentWidget(w->TabSheet5);
        const GridColumn last = p->RxDBGrid6->column(p->RxDBGrid6->columnCount() - 1);
        QCOMPARE(last.fieldName, QStringLiteral("KINGAKU_KOMI"));
        QCOMPARE(last.caption, QStringLiteral("税込金額"));
    }

    // The first page's grids and the invoice and receipt lines: each block's closing row is underlined
    // and the last column closed in the panel-border colour; contract totals stand in the grid colour
    // over the contract, invoice and receipt columns, the project's totals read-only.
    void blocksAndColours_data()
    {
        QTest::addColumn<int>("page");  // 0 contracts, 1 work types, 2 invoice and receipt lines
        // keyField and key go to locate() to find the row. Ordinary lines and the invoice page's
        // totals are found by SORT_ID, the closing rows of the first page by the high IDs that
        // stand in for a contract or work type.
        QTest::addColumn<QString>("keyField");
        QTest::addColumn<QVariant>("key");
        QTest::addColumn<QString>("field");  // the invoice page shows contracts by kind
        // A name and not a value, because the test body sets the colours only after this table has
        // been built. A new name also needs an entry in the body's colour table.
        QTest::addColumn<QString>("colour");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<QString>("shown");  // the cell's text; a null string: not looked at
        // The field name ends in the ID of the contract kind that the test body inserts, so this
        // column exists only with that record.
        QTest::newRow("contract line") << 2 << u"SORT_ID"_s << QVariant(0) << u"KEIYAKU0000006001"_s << u"K"_s << false
                                       << u"1,000,000"_s;
        QTest::newRow("receipt line") << 2 << u"SORT_ID"_s << QVariant(2) << u"NYUKIN"_s << u"N"_s << false << QString();
        QTest::newRow("contract subtotal") << 2 << u"SORT_ID"_s << QVariant(3) << u"SEIKYU"_s << u"grid"_s << false << QString();
        QTest::newRow("contract tax") << 2 << u"SORT_ID"_s << QVariant(4) << u"NYUKIN"_s << u"grid"_s << false << QString();
        // Two rows of the invoice page close a block: SORT_ID 5 ends the contract's totals and 8
        // the project's.
        QTest::newRow("contract total") << 2 << u"SORT_ID"_s << QVariant(5) << u"KEIYAKU0000006001"_s << u"grid"_s << true << QString();
        QTest::newRow("project subtotal") << 2 << u"SORT_ID"_s << QVariant(6) << u"KEIYAKU0000006001"_s << u"readOnly"_s << false << QString();
        QTest::newRow("project total") << 2 << u"SORT_ID"_s << QVariant(8) << u"NYUKIN"_s << u"readOnly"_s << true << QString();
        QTest::newRow("line remark") << 2 << u"SORT_ID"_s << QVariant(0) << u"K_BIKOU"_s << u"window"_s << false << QString();
        QTest::newRow("contract") << 0 << u"SORT_ID"_s << QVariant(0) << u"KEIYAKU"_s << u"K"_s << false << QString();
        QTest::newRow("contract remark") << 0 << u"SORT_ID"_s << QVariant(0) << u"K_BIKOU"_s << u"window"_s << false << QString();
        QTest::newRow("contracts' subtotal") << 0 << u"K_ID"_s << QVariant(u"9999999997"_s) << u"SEIKYU"_s << u"readOnly"_s
                                             << false << QString();
        QTest::newRow("contracts' total") << 0 << u"K_ID"_s << QVariant(u"9999999999"_s) << u"SEIKYU"_s << u"readOnly"_s
                                          << true << QString();
        // The work type's cost in account 420 is the single line of 853 assigned to it in the test
        // body. Against the budget of 1200 this gives the "71" of the next row.
        QTest::newRow("work type") << 1 << u"SORT_ID"_s << QVariant(0) << u"G420"_s << u"G"_s << false << u"853"_s;
        QTest::newRow("work types' ratio") << 1 << u"SORT_ID"_s << QVariant(0) << u"YOSAN_HI"_s << u"grid"_s << false << u"71"_s;
        QTest::newRow("work types' tax") << 1 << u"KOSYU_ID"_s << QVariant(u"9999999998"_s) << u"GENKA"_s << u"readOnly"_s
                                         << false << QString();
        QTest::newRow("work types' total") << 1 << u"KOSYU_ID"_s << QVariant(u"9999999999"_s) << u"GENKA"_s
                                           << u"readOnly"_s << true << QString();
    }
    void blocksAndColours()
    {
        QFETCH(int, page);
        QFETCH(QString, keyField);
        QFETCH(QVariant, key);
        QFETCH(QString, field);
        QFETCH(QString, colour);
        QFETCH(bool, closes);
        QFETCH(QString, shown);
        // Each setting gets a different value, so a cell drawn with the wrong one is noticed. The
        // three bytes of each value are equal, which makes the comparison independent of the order
        // of red and blue.
        settings.GridColor = 0x101010;
        settings.ReadOnlyColor = 0x202020;
        settings.ColKColor = 0x303030;
        settings.ColSColor = 0x404040;
        settings.ColNColor = 0x505050;
        settings.ColGColor = 0x606060;
        settings.PanelBorderColor = 0x707070;
        lines();
        // The kind's ID reappears in the data table as the ending of the KEIYAKU column names, so
        // the two must be changed together.
        const QString kind = u"0000006001"_s, transfer = u"0000006002"_s, contract = u"0000005001"_s;
        f.exec(u"INSERT INTO T_KEIYAKU_KUBUN (K_KUBUN_ID, K_KUBUN_CD, K_KUBUN) VALUES (:ID, '01', '本工事')"_s, {{"ID", kind}});
        f.exec(u"INSERT INTO T_NYUKIN_KUBUN (N_KUBUN_ID, N_KUBUN_CD, N_KUBUN) VALUES (:ID, '010', '振込')"_s, {{"ID", transfer}});
        f.exec(u"INSERT INTO T_KEIYAKU (K_ID, K_CD, KOJI_ID, K_NAME, K_KUBUN_ID, K_DATE, K_MONEY, K_MONEY_KOMI)"
               " VALUES (:ID, '001', :P, '本体', :KUBUN, '2024-04-01', 1000000, 1100000)"_s,
               {{"ID", contract}, {"P", P}, {"KUBUN", kind}});
        // One invoice and one receipt are tied to the contract, which gives the invoice page a
        // line of each type besides the contract's own. The receipt's date is on its header,
        // joined by N_GROUP_ID.
        f.exec(u"INSERT INTO T_S_MIDASHI (SEIKYU_ID, KOJI_ID, K_ID, SEIKYU_DATE, S_SYOKEI, S_GOKEI)"
               " VALUES ('0000005101', :P, :K, '2024-04-30', 400000, 440000)"_s,
               {{"P", P}, {"K", contract}});
        f.exec(u"INSERT INTO T_N_MIDASHI (N_GROUP_ID, NYUKIN_DATE) VALUES ('0000005201', '2024-05-10')"_s, {});
        f.exec(u"INSERT INTO T_NYUKIN (N_GROUP_ID, NYUKIN_ID, N_KUBUN_ID, KOJI_ID, K_ID, NYUKIN, NYUKIN_KOMI)"
               " VALUES ('0000005201', '0000005202', :KUBUN, :P, :K, 300000, 330000)"_s,
               {{"KUBUN", transfer}, {"P", P}, {"K", contract}});
        // A budget on the work type and one of its lines: a cost ratio of 71.08 %.
        f.exec(u"UPDATE T_KOSYU SET YOSAN = 1200, YOSAN_KOMI = 1320 WHERE KOSYU_ID = '0000004001'"_s, {});
        // lines() stores its slips without a work type, so this one is assigned afterwards, but
        // still before the run that reads it.
        f.exec(u"UPDATE T_DENPYO SET KOSYU_ID = '0000004001' WHERE DENPYO_ID = '0000008002'"_s, {});
        openAndRun();

        QTabBar* tabs = w->PageControl1->tabBar();
        // Contracts and work types are two grids on the same sheet; only the invoice and receipt
        // lines have a sheet of their own.
        QWidget* sheet = page == 2 ? w->TabSheet2 : w->TabSheet1;
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(w->PageControl1->indexOf(sheet)).center());
        QTRY_COMPARE(w->PageControl1->currentWidget(), sheet);
        TMultiTitleRxDBGrid* g = page == 0 ? w->RxDBGrid_KEIYAKU : page == 1 ? w->RxDBGrid2 : w->RxDBGrid3;
        ClientDataSet* ds = g->dataSet();
        QVERIFY(ds->locate(keyField, {key}));
        const GridCellStyle st = painted(g, ds->recNo() - 1, field);

        const QHash<QString, TColor> colours{{u"grid"_s, settings.GridColor},  {u"readOnly"_s, settings.ReadOnlyColor},
                                             {u"K"_s, settings.ColKColor},      {u"N"_s, settings.ColNColor},
                                             {u"G"_s, settings.ColGColor},      {u"window"_s, Colors::clWindow}};
        QCOMPARE(st.background, ProgramSettings::color(colours.value(colour)));
        const QColor border = ProgramSettings::color(settings.PanelBorderColor);
        // Compared with the expected flag and not merely checked for true, so an underline on a
        // row that closes nothing fails as well.
        QCOMPARE(st.bottomLine == border, closes);
        // Whether the field is in the last column is asked of the grid itself, so the data table
        // does not have to say it, and the right-hand line is checked on every row.
        const bool lastColumn = g->columnOfField(field) == g->columnCount() - 1;
        QCOMPARE(st.rightLine == border, lastColumn);
        if (!shown.isNull())
            QCOMPARE(st.content.value_or(QString()), shown);
    }

    // 選択 with nothing ticked is refused and nothing is written; the page on screen goes to the host
    // with its grids and headings.
    void printing()
    {
        lines();
        openAndRun();
        w->PageControl1->setCurrentWidget(w->TabSheet4);
        // The results are carried out of the handler because both the dialog and the recorder are
        // gone by the time trigger() returns.
        QStringList messages;
        bool stayed = false;
        testutil::whenModal<TF_koji_daityo_print>([&](TF_koji_daityo_print* d) {
            Msg::Recorder rec;
            QVERIFY(d->RB_ALL->isChecked());
            QVERIFY(!d->CheckBox1->isEnabled());
            // The sheet check boxes are enabled only by this choice. With none ticked, the first
            // press must bring the message and leave the dialog open; the second, after RB_THIS,
            // is accepted.
            d->RB_SELECT->click();
            QVERIFY(d->CheckBox1->isEnabled());
            QTest::keyClick(d->Button1, Qt::Key_Space);
            stayed = d->isVisible();
            messages = rec.texts();
            d->RB_THIS->click();
            QTest::keyClick(d->Button1, Qt::Key_Space);
        });
        w->A_PRINT->trigger();
        QVERIFY(stayed);
        QCOMPARE(messages, QStringList{QStringLiteral("印刷する帳票を選択してください。")});
        QCOMPARE(w->settings()->value(QStringLiteral("DAITYO_ALL_FLG")).toString(), QStringLiteral("This"));
        // One request after two presses: the refused attempt sent nothing to the host.
        QCOMPARE(printer.requests.size(), 1);
        const PrintRequest& r = printer.requests.first();
        QCOMPARE(r.REPORT_NAME, QStringLiteral("工事台帳"));
        QCOMPARE(r.COMMAND, QStringLiteral("A_KOJI_DAITYO"));
        QCOMPARE(r.DAITYO_SHEET, QStringLiteral("TabSheet4"));
        // The suffix is empty because openAndRun() chose amounts without tax.
        QCOMPARE(r.KOMI_SUFFIX, QString());
        QCOMPARE(r.flags.value(QStringLiteral("DAITYO_ALL_FLG")), QStringLiteral("This"));
        QVERIFY(r.PARAM_2.startsWith(P.right(5) + QStringLiteral("　")));
        QVERIFY(r.PARAM_2.endsWith(QStringLiteral("　　工種：　<すべて>")));
        // The slip lines form four pairs of vendor and account, VA with 410, 420 and 430 and VB
        // with 420, so there are more than three rows even before totals.
        QVERIFY(r.grids.value(QStringLiteral("DAITYO_GRID_G")).rows.size() > 3);
        // Only the page on screen was loaded for it.
        QVERIFY(!w->pages()->data().CDS_ZAIRYO->isActive());

        // Cancel prints nothing.
        testutil::whenModal<TF_koji_daityo_print>([](TF_koji_daityo_print* d) { QTest::keyClick(d->Button2, Qt::Key_Space); });
        w->A_PRINT->trigger();
        QCOMPARE(printer.requests.size(), 1);
    }

    // Without a print host the sheets were chosen first and only then was printing refused: it is
    // refused at once.
    void printingNotAvailableSaidFirst()
    {
        lines();
        openAndRun();
        // Undoes the host that init() installed, after the window is already open.
        PrintHostOpener::install(nullptr);
        bool sheetsAsked = false;
        // This handler should not run. It is there so that a dialog that does appear is noted and
        // cancelled, and the test fails instead of waiting in it.
        testutil::whenModal<TF_koji_daityo_print>([&](TF_koji_daityo_print* d) {
            sheetsAsked = true;
            QTest::keyClick(d->Button2, Qt::Key_Space);
        });
        Msg::Recorder rec;
        // The key is sent to the active window, so the test waits for activation before pressing
        // F9.
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w->window()));
        w->RxDBGrid1->setFocus();
        gesture::press(Qt::Key_F9);
        QVERIFY(!sheetsAsked);
        QCOMPARE(rec.texts(), QStringList{ListWindow::printUnavailable()});
    }

    // テキストファイル出力 from the window's menu: before a run and on 基本情報 it is offered and
    // writes nothing; on a page with a table it writes that table, quoted fields in CP932.
    void textExport()
    {
        lines();
        // The exporter exists only during this test; the context is given its address, and
        // cleanup() makes the context forget it.
        GridExport exporter(settings);
        const QString path = dir.filePath(QStringLiteral("vendors.txt"));
        QStringList asked;
        // Takes the place of the file dialog. The list of proposed names shows whether an export
        // got as far as asking: as long as it is empty, nothing was written.
        exporter.chooseFile = [&](const GridExport::SaveRequest& r) {
            asked << r.fileName;
            return path;
        };
        ScreenContext::setExporter(&exporter);
        // A failed check inside this lambda returns only from the lambda, which is why its callers
        // ask currentTestFailed() before going on.
        auto fromMenu = [this] {
            w->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(w->window()));
            gesture::press(Qt::Key_A, Qt::AltModifier);
            gesture::chooseInMenu(qobject_cast<QMenu*>(QApplication::activePopupWidget()), w->A_CSV_OUT);
        };
        auto showPage = [this](QWidget* page) {
            QTabBar* bar = w->PageControl1->tabBar();
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(w->PageControl1->indexOf(page)).center());
            gesture::settle();
            QCOMPARE(w->PageControl1->currentWidget(), page);
        };
        Msg::Recorder rec;

        // The conditions left without a run.
        bool cancelled = false;
        testutil::whenModal<TF_koji_daityo_sql>([&cancelled](TF_koji_daityo_sql* d) {
            // COMMIT_FLG is false from the start and proves nothing alone; this flag shows that
            // the conditions dialog really came up and was left.
            cancelled = true;
            QTest::keyClick(d, Qt::Key_Escape);
        });
        w = new TF_koji_daityo(nullptr);
        w->resize(1100, 700);
        w->showInMdi();
        QTRY_VERIFY(cancelled);
        QVERIFY(!w->COMMIT_FLG());
        // One page without a table and one with: before a run neither may ask for a file name.
        for (QWidget* page : {w->TabSheet1, w->TabSheet4}) {
            showPage(page);
            fromMenu();
            if (QTest::currentTestFailed())
                return;
            QCOMPARE(asked, QStringList());
        }
        // The pointer becomes null here, and openAndRun() then puts a new window in it, this time
        // with a completed run.
        delete w;

        openAndRun();
        showPage(w->TabSheet1);
        fromMenu();
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(asked, QStringList());
        QVERIFY(!QFile::exists(path));
        // The page without a table stays silent even after a run: no file name asked, no file, no
        // message.
        QCOMPARE(rec.texts(), QStringList());
        showPage(w->TabSheet4);
        fromMenu();
        QCOMPARE(asked, QStringList{QStringLiteral("仕入先別原価推移.txt")});
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("書込みが完了しました。")});
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The raw bytes are kept beside the decoded text: searching them for the encoded vendor
        // name checks the CP932 encoding itself, while the column headings are easier to compare
        // as text.
        const QByteArray bytes = file.readAll();
        const QString text = Cp932::decode(bytes);
        QVERIFY(bytes.contains(Cp932::encode(QStringLiteral("\"あ商事\"")).bytes));
        QVERIFY(text.startsWith(QStringLiteral("\"仕入先\"")));
        QVERIFY(text.contains(QStringLiteral("\"2024年04月\"")));
    }

    // A daily-report line without the right; a slip that registers a change brings the ledger back
    // with its filter, caption and line.
    void slipDrillDown()
    {
        lines();
        QAction denied;
        denied.setEnabled(false);
        // A disabled action stands for a missing right, and only for the daily-report command; for
        // other names the lookup finds no action.
        Rights::setCommandLookup([&denied](const QString& name) { return name == QStringLiteral("A_NIPPO_ICHIRAN") ? &denied : nullptr; });
        QString opened;
        // Plays the part of the slip window: it notes which line was asked for, changes that
        // line's amount in the database and returns true, meaning that a change was registered and
        // the ledger has to read again.
        ScreenContext::setSlipOpener(ScreenContext::SlipKind::Purchase,
                                     [&](QWidget*, const ScreenContext::SlipOpenRequest& r) {
                                         opened = r.focusDenpyoId;
                                         f.exec(QStringLiteral("UPDATE T_DENPYO SET KINGAKU = 333 WHERE DENPYO_ID = :ID"),
                                                {{"ID", r.focusDenpyoId}});
                                         return true;
                                     });
        openAndRun();
        ClientDataSet& detail = *w->data().CDS_GENKA_MEISAI;
        w->PageControl1->setCurrentWidget(w->TabSheet6);
        // This is the line stored with the daily-report flag, so opening it asks for the right
        // denied above. The refusal comes as a message.
        QVERIFY(detail.locate(QStringLiteral("DENPYO_ID"), {QStringLiteral("0000008004")}));
        {
            Msg::Recorder rec;
            w->A_DENPYO_LOAD->trigger();
            QCOMPARE(rec.texts(), QStringList{QStringLiteral("日報を呼び出す権限がありません。")});
        }
        // The refusal has been checked; the second half opens an ordinary slip without the denied
        // action.
        Rights::setCommandLookup({});

        w->PageControl1->setCurrentWidget(w->TabSheet4);
        TDaityoPageScreens* p = w->pages();
        standOn(p->RxDBGrid5, QStringLiteral("GYOSYA_ID;KAMOKU_ID"), {VA, QStringLiteral("420")}, QStringLiteral("GENKA"));
        QTest::keyClick(p->RxDBGrid5, Qt::Key_Return);
        // Copied before the slip is opened, so they can be compared with what the reload leaves
        // behind.
        const QString filter = w->GENKA_MEISAI_FILTER, caption = w->L_FILTER->text();
        QVERIFY(detail.locate(QStringLiteral("DENPYO_ID"), {QStringLiteral("0000008003")}));
        w->A_DENPYO_LOAD->trigger();
        QCOMPARE(opened, QStringLiteral("0000008003"));
        QCOMPARE(w->GENKA_MEISAI_FILTER, filter);
        QCOMPARE(w->L_FILTER->text(), caption);
        QCOMPARE(detail.recordCount(), 2);
        // The reload must return to the line the slip was opened from, within the same two
        // filtered lines. The amount of 333 instead of 300 then shows that the data really came
        // from the database again.
        QCOMPARE(detail.fieldByName(QStringLiteral("DENPYO_ID")).asString(), QStringLiteral("0000008003"));
        QCOMPARE(detail.fieldByName(QStringLiteral("KINGAKU")).asMoney(), yen(333));
    }

    // Pictures of 科目別原価推移 and 仕入先別原価推移 of a sample-company project.
    void pictures()
    {
        const QString out = qEnvironmentVariable("VELNA_SCREENSHOTS");
        if (out.isEmpty())
            QSKIP("VELNA_SCREENSHOTS not set");
        // Replaces the empty database from init() with the sample one. Each object is built on the
        // one before, and the global has to be set again because it still refers to the fixture's
        // earlier object.
        f.stop();
        f.db = std::make_unique<TestDb>(TestDb::Kind::Sample);
        QVERIFY(f.db->isValid());
        f.conn = f.db->connect();
        f.syukei = std::make_unique<TDM_db_syukei>(f.conn.get());
        DM_db_syukei = f.syukei.get();
        testutil::whenModal<TF_koji_daityo_sql>([](TF_koji_daityo_sql* d) {
            setText(d->E_KOJI_CD, QStringLiteral("26003"));
            QTest::keyClick(d, Qt::Key_F8);
        });
        w = new TF_koji_daityo(nullptr);
        w->resize(1280, 760);
        w->showInMdi();
        QTRY_VERIFY(w->COMMIT_FLG());
        w->PageControl1->setCurrentWidget(w->TabSheet3);
        // Lets pending events run so that the page is laid out and painted before it is grabbed.
        QTest::qWait(100);
        // Saving does not create directories, so the one named in the variable must already exist
        // or this check fails.
        QVERIFY(w->grab().save(QDir(out).filePath(QStringLiteral("koji_daityo_kamoku.png"))));
        w->PageControl1->setCurrentWidget(w->TabSheet4);
        QTest::qWait(100);
        QVERIFY(w->grab().save(QDir(out).filePath(QStringLiteral("koji_daityo_gyosya.png"))));
        w->PageControl1->setCurrentWidget(w->TabSheet5);
        QTest::qWait(100);
        QVERIFY(w->grab().save(QDir(out).filePath(QStringLiteral("koji_daityo_zairyo.png"))));
    }
};

// The class with Q_OBJECT is defined in a source file, so its generated moc code is included right
// after this line.
VELNA_TEST_MAIN(tst_KojiDaityoPages)
#include "tst_kojidaityo_pages.moc"
