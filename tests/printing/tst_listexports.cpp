// The list screens' workbooks (F8) as a user makes them, offscreen on the sample company, read back:
// the purchase ledger's subtotal rows with their label and figure, the invoice list's numbers as the
// screen shows them and the row kept for the next command, the construction ledger's page with its
// blank amounts left blank. A sheet holds the table alone: the titles in row 1 (";" a line break),
// the records from row 2, every column fitted; what the screen shows around the table names the file.
#include "SampleCompany.h"

#include <Gestures.h>
#include <ModalDialogs.h>
#include <TestMain.h>
#include <Workbook.h>

#include <controls/GridExport.h>
#include <controls/MessageBox.h>
#include <costing/Fkoji_daityo.h>
#include <costing/Fkoji_daityo_pages.h>
#include <costing/Fkoji_daityo_sql.h>
#include <purchases/Fshiiretyo.h>
#include <purchases/Fshiiretyo_sql.h>
#include <sales/Fseikyu.h>
#include <sales/Fseikyu_sql.h>
#include <sales/SalesSlips.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QtTest>

using namespace Qt::StringLiterals;
using workbook::Sheet;

class tst_listexports : public QObject, private SampleCompany {
    Q_OBJECT

    QTemporaryDir books;
    std::unique_ptr<GridExport> exporter;
    QList<GridExport::SaveRequest> asked;

    // F8 where the keys are, the proposed name taken; the workbook read back.
    Sheet exportByKey()
    {
        asked.clear();
        Msg::Recorder boxes;
        gesture::press(Qt::Key_F8);
        if (!boxes.texts().isEmpty())
            qWarning() << boxes.texts();
        return exporter->lastWorkbook().isEmpty() ? Sheet() : workbook::read(exporter->lastWorkbook());
    }
    // The row of the sheet that holds the grid's titles (the first column's title in column A).
    static int titleRow(const Sheet& s, const TMultiTitleRxDBGrid* grid)
    {
        return s.rowOf(0, QString(grid->columns().first().caption).replace(u';', u'\n'));
    }
    template <class W>
    W* shown(W* w)
    {
        window = w;
        w->resize(1200, 640);
        w->showInMdi();
        if (!QTest::qWaitForWindowExposed(w))
            return nullptr;
        w->activateWindow();
        if (!QTest::qWaitForWindowActive(w))
            return nullptr;
        return w;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(prepare());
        QVERIFY(books.isValid());
    }
    void init()
    {
        QVERIFY(open());
        exporter = std::make_unique<GridExport>(settings);
        exporter->workbookFolder = books.path();
        exporter->chooseFile = [this](const GridExport::SaveRequest& r) {
            asked << r;
            return QDir(r.folder).filePath(r.fileName);
        };
        exporter->openFile = [](const QUrl&) { return true; };
        ScreenContext::setExporter(exporter.get());
    }
    void cleanup()
    {
        close();
        ScreenContext::setExporter(nullptr);
        exporter.reset();
    }

    // 仕入帳 of 1001 for January: each subtotal line comes out as the screen draws it, "【小　 計】" in
    // 備考 and its SYOKEI in 仕入金額, with the currency format on or off (the figure grouped or plain).
    void purchaseLedgerSubtotals_data()
    {
        QTest::addColumn<bool>("formatted");
        QTest::newRow("ExcelFormatCurrFlg on") << true;
        QTest::newRow("ExcelFormatCurrFlg off") << false;
    }
    void purchaseLedgerSubtotals()
    {
        QFETCH(bool, formatted);
        settings.ExcelFormatCurrFlg = formatted;
        testutil::whenModal<TF_shiiretyo_sql>([](TF_shiiretyo_sql* d) {
            d->E_GYOSYA_CD->setFocus();
            gesture::retype(d->E_GYOSYA_CD, u"1001"_s);
            gesture::retype(d->E_S_DATE, u"2015/01/01"_s);
            gesture::retype(d->E_E_DATE, u"2015/01/31"_s);
            gesture::press(Qt::Key_F8);
        });
        auto* w = shown(new TF_shiiretyo);
        QVERIFY(w);
        ClientDataSet& ds = w->list();
        QTRY_VERIFY_WITH_TIMEOUT(ds.isActive() && ds.recordCount() > 1, 10000);
        QTRY_VERIFY(w->A_EXCEL->isEnabled());
        // The subtotal lines and their figures, in the order shown.
        QList<qint64> subtotals;
        for (int r = 0; r < ds.viewRowCount(); ++r)
            if (ds.cellValue(r, ds.fieldByName(u"SYOKEI_FLG"_s).index()).toString() == u"1")
                subtotals << qRound64(ds.cellValue(r, ds.fieldByName(u"SYOKEI"_s).index()).toDouble());
        QCOMPARE(subtotals.size(), 2);
        w->RxDBGrid1->setFocus();

        const Sheet s = exportByKey();
        QVERIFY(s.rows > 0);
        const int titles = titleRow(s, w->RxDBGrid1);
        QVERIFY(titles > 0);
        const int bikou = w->RxDBGrid1->columnOfField(u"DENPYO_BIKOU"_s);
        const int kingaku = w->RxDBGrid1->columnOfField(u"KINGAKU"_s);
        QList<qint64> written;
        for (int r = titles + 1; r <= s.rows; ++r) {
            if (s.value(bikou, r) != u"【小　 計】")
                continue;
            const workbook::Cell c = s.cells.value(Sheet::ref(kingaku, r));
            QVERIFY(!c.text);
            QCOMPARE(c.format, formatted ? u"#,##0"_s : QString());
            written << c.value.toLongLong();
        }
        QCOMPARE(written, subtotals);
    }

    // 請求書 with the offered conditions: the user stands on 101 and exports; the sheet is the table
    // from A1, each title in row 1, each record in the row after, the number as the screen shows it,
    // nothing above or below it (the sums beside the list are no part of it), every column fitted; F2
    // afterwards opens 101, not the last invoice the export passed over.
    void invoiceListIsTheTableAlone()
    {
        testutil::whenModal<TF_seikyu_sql>([](TF_seikyu_sql* d) { QTest::keyClick(d, Qt::Key_F8); });
        auto* w = shown(new TF_seikyu(nullptr));
        QVERIFY(w);
        ClientDataSet& ds = w->list();
        QTRY_VERIFY_WITH_TIMEOUT(ds.isActive() && ds.recordCount() > 1, 10000);
        QTRY_VERIFY(w->A_EXCEL->isEnabled());
        // Back from the condition dialog: the list's window takes the keys again.
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        w->RxDBGrid1->setFocus();
        QTRY_VERIFY(w->RxDBGrid1->hasFocus());
        gesture::press(Qt::Key_Home, Qt::ControlModifier);
        for (int i = 0; i < ds.recordCount() && ds.fieldByName(u"SEIKYU_ID"_s).asString() != u"0000000101"; ++i)
            gesture::press(Qt::Key_Down);
        QCOMPARE(ds.fieldByName(u"SEIKYU_ID"_s).asString(), u"0000000101"_s);
        const int row = ds.recNo();
        QVERIFY(row < ds.recordCount());

        const Sheet s = exportByKey();
        QVERIFY(s.rows > 0);
        QCOMPARE(ds.recNo(), row);
        QCOMPARE(gesture::currentCell(w->RxDBGrid1).first, row - 1);
        const QList<GridColumn> columns = w->RxDBGrid1->columns();
        for (int c = 0; c < columns.size(); ++c) {
            QCOMPARE(s.value(c, 1), QString(columns.at(c).caption).replace(u';', u'\n'));
            QVERIFY2(s.widths.value(c) > 0, qPrintable(columns.at(c).caption));
        }
        QCOMPARE(s.rows, 1 + ds.recordCount());
        const int no = w->RxDBGrid1->columnOfField(u"SEIKYU_ID"_s);
        QCOMPARE(s.value(no, 1 + row), u"101"_s);
        QCOMPARE(titleRow(s, w->RxDBGrid1), 1);
        for (const QString& caption : {u"請求金額"_s, u"消費税"_s, u"合計"_s})
            QVERIFY2(!s.rowOf(0, caption), qPrintable(caption));
        // A column of long names is fitted wider than the column of the numbers.
        const int name = w->RxDBGrid1->columnOfField(u"CUST_NAME_S"_s);
        if (name >= 0)
            QVERIFY(s.widths.value(name) > s.widths.value(no));

        QStringList opened;
        SalesSlips::entry(SalesSlips::Form::Seikyu).install([&opened](QWidget*, SalesSlips::Request& r) {
            opened << r.KEY_ID;
            return false;
        });
        const auto restore = qScopeGuard([] { SalesSlips::entry(SalesSlips::Form::Seikyu).install({}); });
        settings.UseSeikyusyo = false;
        gesture::press(Qt::Key_F2);
        QCOMPARE(opened, QStringList{u"0000000101"_s});
    }

    // 工事台帳's 科目別原価推移 page: the sheet is the page's table from A1, an amount the page leaves blank
    // stays blank; the workbook is named by the sheet, the project, the tax mode and the page's choices,
    // without their captions.
    void ledgerPageAsShown()
    {
        testutil::whenModal<TF_koji_daityo_sql>([](TF_koji_daityo_sql* d) {
            d->E_KOJI_CD->setFocus();
            gesture::retype(d->E_KOJI_CD, u"26003"_s);
            gesture::press(Qt::Key_F8);
        });
        auto* w = shown(new TF_koji_daityo(nullptr));
        QVERIFY(w);
        QTRY_VERIFY_WITH_TIMEOUT(w->COMMIT_FLG(), 20000);
        w->PageControl1->setFocus();
        gesture::press(Qt::Key_K, Qt::AltModifier);
        QTRY_COMPARE(w->PageControl1->currentWidget(), w->TabSheet3);
        TMultiTitleRxDBGrid* grid = w->pages()->RxDBGrid4;
        ClientDataSet& ds = *grid->dataSet();
        QTRY_VERIFY(ds.isActive() && ds.viewRowCount() > 0);
        QTRY_VERIFY(w->A_EXCEL->isEnabled());
        grid->setFocus();

        const Sheet s = exportByKey();
        QVERIFY(s.rows > 0);
        QCOMPARE(titleRow(s, grid), 1);
        QCOMPARE(s.rows, 1 + ds.viewRowCount());
        const QString tax = w->L_TAX_FLG->text();
        QVERIFY(!tax.isEmpty());
        QCOMPARE(asked.size(), 1);
        const QString name = asked.first().fileName;
        QVERIFY2(name.startsWith(u"科目別原価推移_"_s), qPrintable(name));
        QVERIFY2(name.contains(w->pages()->CB_KOSYU_NAME1->currentText().remove(u'<').remove(u'>')), qPrintable(name));
        QVERIFY2(name.contains(w->pages()->CB_LEVEL->currentText()), qPrintable(name));
        QVERIFY2(name.contains(QString(tax).remove(u'【').remove(u'】')), qPrintable(name));
        QVERIFY2(!name.contains(u"工種"_s) && !name.contains(u'：'), qPrintable(name));

        // Each amount cell of the table as the page draws it: blank for 0 and empty, else the figure.
        const QList<GridColumn> columns = grid->columns();
        int blanks = 0;
        for (int r = 0; r < ds.viewRowCount(); ++r) {
            for (int c = 0; c < columns.size(); ++c) {
                const Field* f = ds.field(columns.at(c).fieldName);
                if (!f || (f->type() != FieldType::Double && f->type() != FieldType::Money))
                    continue;
                const QVariant v = ds.cellValue(r, f->index());
                if (v.isNull() || v.toDouble() == 0) {
                    ++blanks;
                    QVERIFY2(!s.has(c, 2 + r), qPrintable(Sheet::ref(c, 2 + r)));
                } else {
                    QCOMPARE(s.value(c, 2 + r).toDouble(), double(qRound64(v.toDouble())));
                }
            }
        }
        QVERIFY(blanks > 0);
    }
};

VELNA_TEST_MAIN(tst_listexports)
#include "tst_listexports.moc"
