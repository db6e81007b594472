/*
 * Lists the balances owed to vendors over a period and prints either that list or the purchase
 * ledgers of the vendors in it. runConditions has DM_db_shiire fill the dataset, then puts the
 * cursor back on the vendor in SEL_GYOSYA_ID, which FormActivate and the vendor editor's callback
 * set. The total is a row of the same dataset, marked by SORT_ID 1, so counts and commands have to
 * allow for it. Both print commands lead to printRequest, which tells them apart by batch_.
 */
#include "Fmiharai_ichiran.h"

#include "Fkessai_yotei.h"
#include "Fmiharai_ichiran_sql.h"

#include <controls/FrozenGridPair.h>
#include <controls/MessageBox.h>
#include <controls/ScreenContext.h>
#include <controls/ScreenSupport.h>
#include <data/DMdb_lookup.h>
#include <data/DMdb_shiire.h>
#include <data/Payables.h>
#include <platform/Settings.h>
#include <purchases/Fshiiretyo.h>
#include <purchases/PurchaseReports.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QMenuBar>
#include <QSettings>
#include <QStatusBar>
#include <QStyle>

TF_miharai_ichiran* F_miharai_ichiran = nullptr;

using namespace Qt::StringLiterals;

namespace {

QList<GridColumn> vendorColumns()
{
    return {ReportWindow::column(u"GYOSYA_CD"_s, u"CodeNo"_s, 80, Qt::AlignHCenter),
            ReportWindow::column(u"GYOSYA_NAME_S"_s, u"仕入先"_s, 120)};
}

// Reads the current record; code that goes through rows by number has to compare SORT_ID itself,
// as printRequest does.
bool isTotalRow(const ClientDataSet& ds)
{
    return ds.fieldByName(u"SORT_ID"_s).asInt() == 1;
}

}  // namespace

TF_miharai_ichiran::TF_miharai_ichiran(QWidget* parent)
    : ReportWindow(parent, {.form = u"F_miharai_ichiran"_s,
                            .caption = u"未払金一覧表"_s,
                            .menuCaption = u"未払金一覧表(&A)"_s,
                            .dataset = DM_db_shiire->CDS_MIHARAI_ICHIRAN,
                            .keyField = u"GYOSYA_ID"_s,
                            .nameField = u"GYOSYA_NAME_S"_s,
                            .findLabel = u"仕入先名："_s,
                            .columns = vendorColumns(),
                            .actions = Edit | Conditions | Excel | Print | Text | Search,
                            .conditions = [this] { return new TF_miharai_ichiran_sql(this); },
                            .layout = {.gridHeader = headerLine({{.name = u"L_NOTE"_s, .hidden = true, .note = true},
                                                                  {.name = u"L_KIKAN"_s, .right = true}})},
                            .sort = {.summaryField = u"SORT_ID"_s},
                            .refresh = {.mode = Refresh::ExecSql, .loadOnce = false},
                            .commands = {.conditionsCaption = u"集計"_s},
                            .hints = {.status = u"行ダブルクリックで仕入帳表示"_s},
                            .print = {.caption = u"未払金一覧表"_s, .button = u"未払金一覧表 ［F9］"_s}})
{
    F_miharai_ichiran = this;
    F_miharai_ichiran_sql = qobject_cast<TF_miharai_ichiran_sql*>(conditionDialog());
    ::F_miharai_ichiran_sql = F_miharai_ichiran_sql;
    L_KIKAN = headerLabel(u"L_KIKAN"_s);
    L_NOTE = headerLabel(u"L_NOTE"_s);
    paintTotals({.tinted = {u"GYOSYA_CD"_s, u"GYOSYA_NAME_S"_s, u"KURIKOSHI"_s, u"SEIKYU"_s, u"ZANDAKA"_s},
                 .blankOnTotal = {u"GYOSYA_CD"_s},
                 .centredOnTotal = {u"GYOSYA_NAME_S"_s},
                 .markedWhileFocused = true});
    loadCaption(u"仕入帳"_s);
    A_GYOSYA_LOAD = addCommand({.name = u"A_GYOSYA_LOAD"_s, .caption = u"仕入先(&G)"_s, .place = Command::Tool,
                                .label = u"仕入先"_s, .icon = QStyle::SP_FileDialogContentsView},
                               &TF_miharai_ichiran::A_GYOSYA_LOADExecute);
    addToMenu(A_GYOSYA_LOAD, A_LOAD);
    A_P_SHIIRETYO = addCommand({.name = u"A_P_SHIIRETYO"_s, .caption = u"仕入帳"_s, .key = Qt::Key_F10},
                               &TF_miharai_ichiran::A_P_SHIIRETYOExecute);
    // The second print stands beside the first (F9).
    addToolCommandBeside(A_P_SHIIRETYO, u"仕入帳 ［F10］"_s, QStyle::SP_FileDialogDetailedView, A_PRINT, false);
    // The menu's 印刷 holds both prints.
    if (QMenu* m = MainMenu1->findChild<QMenu*>(); m && m->actions().contains(A_PRINT)) {
        auto* print = new QMenu(u"印刷"_s, m);
        // The submenu is inserted while A_PRINT is still in the menu, because that action marks
        // the position; with it already removed, Qt would append the submenu at the end.
        m->insertMenu(A_PRINT, print);
        m->removeAction(A_PRINT);
        print->addAction(A_PRINT);
        print->addAction(A_P_SHIIRETYO);
    }
    PM_EDIT->clear();
    PM_EDIT->addActions({A_LOAD, A_GYOSYA_LOAD, A_SERCH});
    // Has to be loaded before A_GRID_INIExecute, which makes a column per kind. The list is read
    // once per window, so a kind added later appears when the window is opened anew.
    kinds_ = DM_db_shiire->KESSAI_KUBUN_LIST();
    A_GRID_INIExecute();
    CommandCheck();
}

TF_miharai_ichiran::~TF_miharai_ichiran()
{
    // Closes the shared dataset, which outlives the window, and then drops the global dialog
    // pointer unless it has come to name another dialog.
    list().close();
    if (::F_miharai_ichiran_sql == F_miharai_ichiran_sql)
        ::F_miharai_ichiran_sql = nullptr;
}

void TF_miharai_ichiran::A_GRID_INIExecute()
{
    QList<GridColumn> amounts{column(u"KURIKOSHI"_s, u"繰越金額"_s, 80, Qt::AlignRight),
                              column(u"SEIKYU"_s, u"仕入金額"_s, 80, Qt::AlignRight)};
    // The field number is the kind's position in kinds_ plus one, not its id: the first kind shows
    // KESSAI1, the third KESSAI3. runConditions passes the same list to the computation, so the
    // order must not change between the two.
    for (int k = 0; k < kinds_.size(); ++k)
        amounts << column(u"KESSAI%1"_s.arg(k + 1), kinds_[k].second, 80, Qt::AlignRight);
    amounts << column(u"ZANDAKA"_s, u"残高"_s, 80, Qt::AlignRight);
    // Code and name keep the widths of the layout in use.
    setFrozenColumns(keepWidths(vendorColumns()), amounts);
}

void TF_miharai_ichiran::FormActivate()
{
    ClientDataSet& ds = list();
    // Noted before the base class handles the activation, since that may recompute the list and
    // lose the current row. On the total row nothing is noted and the vendor remembered earlier
    // stays.
    if (state() != State::Shown && !isBusy() && ds.isActive() && !ds.isEmpty() && !isTotalRow(ds))
        SEL_GYOSYA_ID = ds.fieldByName(u"GYOSYA_ID"_s).asString();
    ReportWindow::FormActivate();
}

void TF_miharai_ichiran::runConditions()
{
    const payables::UnpaidConditions c = F_miharai_ichiran_sql->conditions();
    // Returns before anything is touched, so the previous rows and their period text stay together
    // on the screen.
    if (!c.from.isValid() || !c.to.isValid()) {
        Msg::error(u"集計する期間が不正です。"_s, this);
        return;
    }
    ClientDataSet& ds = list();
    try {
        DM_db_shiire->MIHARAI_ICHIRAN_EXECSQL(c, kinds_);
    } catch (...) {
        // Nothing of a failed run stays listed or printable.
        L_NOTE->hide();
        // The callers update count and commands after a normal return; the rethrow would skip
        // that, so it happens here.
        Record_Count();
        CommandCheck();
        throw;
    }
    // Set after the computation has succeeded, so a failed run does not put a new period on the
    // screen. The prints take this text as their period.
    L_KIKAN->setText(u"【"_s + F_miharai_ichiran_sql->E_S_DATE->text() + u"～"_s + F_miharai_ichiran_sql->E_E_DATE->text() +
                     u"】"_s);
    // Vendors entered without a payable class fall outside "買掛金である": the list says so above it.
    const int unclassed = DM_db_shiire->MIHARAI_UNCLASSED;
    L_NOTE->setText(unclassed > 0 ? u"掛け区分が未設定の仕入先 %1 件は含まれていません（仕入先の掛け区分を設定してください）"_s.arg(unclassed)
                                  : QString());
    L_NOTE->setVisible(unclassed > 0);
    ds.first();
    if (!SEL_GYOSYA_ID.isEmpty()) {
        for (ds.first(); !ds.eof(); ds.next())
            if (ds.fieldByName(u"GYOSYA_ID"_s).asString().startsWith(SEL_GYOSYA_ID))
                break;
        // The remembered vendor may be missing from the new result; the cursor then goes back to
        // the first row instead of staying at the end.
        if (ds.eof())
            ds.first();
    }
}

void TF_miharai_ichiran::afterCommandCheck()
{
    const ClientDataSet& ds = list();
    const bool open = ds.isActive();
    // The total row is part of n: twelve vendors give 13 and the status bar shows 12. With n at 1
    // there is no vendor to open or search for, hence the test for more than one. The max keeps an
    // open but empty dataset from showing -1.
    const int n = open ? ds.recordCount() : 0;
    for (QAction* a : {A_LOAD, A_GYOSYA_LOAD, A_SERCH})
        a->setEnabled(n > 1);
    // Unlike the commands that open a vendor, printing and Excel need just an open dataset,
    // besides the print right for the two prints.
    A_PRINT->setEnabled(open && printAllowed());
    A_P_SHIIRETYO->setEnabled(open && printAllowed());
    A_EXCEL->setEnabled(open);
    // The total row is not counted.
    if (SB_COUNT)
        SB_COUNT->setText(open ? countText(std::max(n - 1, 0)) : QString());
    if (GridPair) {
        GridPair->keepLevel();
        RxDBGrid2->setVerticalScrollBarPolicy(n > 1 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    }
}

void TF_miharai_ichiran::A_LOADExecute()
{
    ClientDataSet& ds = list();
    if (!ds.isActive() || ds.isEmpty() || isTotalRow(ds))
        return;
    if (!hasRight(u"A_SHIIRETYO"_s))
        return;
    Screen::BusyCursor busy;
    // Holds the flag while the ledger opens and restores its former value on the way out, also
    // after an exception.
    QScopedValueRollback<bool> loading(LOAD_FLG, true);
    // The ledger covers the dates standing in the dialog at this moment, the same fields the
    // period text was made from.
    TF_shiiretyo::openFor({ds.fieldByName(u"GYOSYA_CD"_s).asString(), PurchaseReports::dateOf(F_miharai_ichiran_sql->E_S_DATE),
                           PurchaseReports::dateOf(F_miharai_ichiran_sql->E_E_DATE)});
}

void TF_miharai_ichiran::A_GYOSYA_LOADExecute()
{
    ClientDataSet& ds = list();
    if (!ds.isActive() || ds.isEmpty() || isTotalRow(ds))
        return;
    // Copied before the editor opens, because the callback recomputes the list and must not depend
    // on the current row.
    const QString id = ds.fieldByName(u"GYOSYA_ID"_s).asString();
    PurchaseReports::editVendor(*this, id, ds.fieldByName(u"GYOSYA_CD"_s).asString(), [this, id] {
        // Set first, as runConditions looks for this vendor once the rows are new. Since
        // runConditions leaves the count and the commands to its caller, both calls follow it
        // here.
        SEL_GYOSYA_ID = id;
        runConditions();
        Record_Count();
        CommandCheck();
    });
}

void TF_miharai_ichiran::A_P_SHIIRETYOExecute()
{
    ClientDataSet& ds = list();
    // The print host is checked before the options appear, so nobody fills them in for a print
    // that cannot start.
    if (!ds.isActive() || ds.isEmpty() || !PrintHostOpener::ready(this, u"仕入帳"_s))
        return;
    TF_shiiretyo_print options(this);
    // The dialog lives on the stack, so the global pointer names it only while exec runs and is
    // cleared straight afterwards.
    F_shiiretyo_print = &options;
    options.exec();
    F_shiiretyo_print = nullptr;
    if (!options.COMMIT_FLG)
        return;
    // printRequest takes no arguments, so the choices reach it through members.
    batchSkipEmpty_ = options.CB_NO_PRINT->isChecked();
    batchSort_ = options.RB_D_DATE->isChecked() ? u"伝票日付順"_s : u"仕入月順"_s;
    // Switched on for this print alone; the rollback also works after an exception, so the next F9
    // prints the list again and not the ledgers.
    QScopedValueRollback<bool> batch(batch_, true);
    ReportWindow::A_PRINTExecute();
}

PrintRequest TF_miharai_ichiran::printRequest()
{
    ClientDataSet& ds = list();
    // The index allows SORT_ID to be read by row number in the filter below without moving the
    // current record.
    const int sortIndex = ds.fieldByName(u"SORT_ID"_s).index();
    if (batch_) {
        // The ledgers of the listed vendors over the dialog's period; the host skips vendors without
        // purchases and payments when asked.
        const QList<GridColumn> columns{column(u"GYOSYA_ID"_s, u"GYOSYA_ID"_s, 80), column(u"GYOSYA_CD"_s, u"CodeNo"_s, 80),
                                        column(u"GYOSYA_NAME_S"_s, u"仕入先"_s, 120),
                                        column(u"SEIKYU"_s, u"仕入金額"_s, 80, Qt::AlignRight),
                                        column(u"KESSAI"_s, u"支払金額"_s, 80, Qt::AlignRight)};
        // The total row is left out of the printed rows, as it stands for no vendor and has no
        // ledger.
        PrintRequest r = payablesPrintRequest(u"仕入帳"_s, ds, columns,
                                              [&](int row) { return ds.cellValue(row, sortIndex).toInt() != 1; });
        r.COMMAND = u"A_SHIIRETYO_IKKATSU"_s;
        r.PARAM_1 = L_KIKAN->text();
        // The dates and switches travel as text, the switches as the words True and False, so
        // whatever reads the flags has to compare strings.
        r.flags.insert(u"S_DATE"_s, PurchaseReports::dateOf(F_miharai_ichiran_sql->E_S_DATE).toString(u"yyyy/MM/dd"_s));
        r.flags.insert(u"E_DATE"_s, PurchaseReports::dateOf(F_miharai_ichiran_sql->E_E_DATE).toString(u"yyyy/MM/dd"_s));
        r.flags.insert(u"CB_NO_PRINT"_s, batchSkipEmpty_ ? u"True"_s : u"False"_s);
        r.flags.insert(u"SORT_KUBUN"_s, batchSort_);
        r.flags.insert(u"ShiiretyoKaiPage"_s, ScreenContext::settings().ShiiretyoKaiPage ? u"True"_s : u"False"_s);
        // The host walks every listed row (it passes over the total row itself) and asks for each
        // vendor's ledger, built apart from the ledger screen's and under the rows it shows.
        r.takeValues(ds);
        QString gridRows = Settings::open()->value(u"Fshiiretyo/GridRows"_s).toString();
        if (gridRows.isEmpty())
            gridRows = u"111"_s;
        // A local copy, so that the function below captures plain values and not this window; a
        // later choice in the options does not change a request already made.
        const QString sortKubun = batchSort_;
        r.ledgerOf = [gridRows, sortKubun](const QString& gyosyaId, const QDate& from, const QDate& to) {
            // Each call gets a dataset of its own, held by the unique_ptr and released on return.
            // The filter has to be on before takeValues, so that the request is made from the
            // filtered ledger.
            std::unique_ptr<ClientDataSet> ledger = DM_db_shiire->SHIIRETYO_COPY(gyosyaId, from, to, sortKubun);
            ledger->setFilter(TF_shiiretyo::filterOf(gridRows));
            ledger->setFiltered(true);
            PrintRequest one;
            one.REPORT_NAME = u"仕入帳"_s;
            one.takeValues(*ledger);
            // Without the vendor lookup the ledger is still returned, just without a name in
            // PARAM_1.
            if (DM_db_lookup && DM_db_lookup->CDS_T_GYOSYA)
                one.PARAM_1 = DM_db_lookup->CDS_T_GYOSYA->lookup(u"GYOSYA_ID"_s, {gyosyaId}, u"GYOSYA_NAME_S"_s).toString();
            return one;
        };
        return r;
    }
    // The amounts as the right-hand grid shows them; the list prints the vendor's name from the rows.
    QList<GridColumn> columns;
    // Taken from the grid as it stands, so a column hidden there is missing from the request's
    // columns too, and the payment kinds follow in the order A_GRID_INIExecute gave them unless
    // the grid has changed it.
    for (const GridColumn& c : RxDBGrid2->columns())
        if (c.visible)
            columns << c;
    PrintRequest r = payablesPrintRequest(u"未払金一覧表"_s, ds, columns);
    r.takeValues(ds);
    r.COMMAND = u"A_MIHARAI_ICHIRAN"_s;
    r.PARAM_1 = L_KIKAN->text();
    return r;
}
