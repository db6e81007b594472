/*
 * Computes the payment schedule for the period in the condition dialog and lists it, with commands
 * to open a row's ledger or vendor and to print. runConditions has DM_db_shiire fill the dataset
 * and notes in computed_ whether the run got to its end; afterCommandCheck turns that and the row
 * count into enabled or disabled commands. The open commands work on the dataset's current row,
 * where SORT_ID 1 marks the total. payablesPrintRequest is also used by the payables register.
 */
#include "Fkessai_yotei.h"

#include "Fkessai_yotei_sql.h"

#include <controls/MessageBox.h>
#include <controls/ProgressRun.h>
#include <controls/Rights.h>
#include <controls/ScreenContext.h>
#include <controls/ScreenSupport.h>
#include <data/DMdb_shiire.h>
#include <data/Payables.h>
#include <platform/Settings.h>
#include <purchases/Fshiiretyo.h>
#include <purchases/PurchaseReports.h>

#include <QLabel>
#include <QMenu>
#include <QStyle>
#include <QScopedValueRollback>
#include <QStatusBar>

TF_kessai_yotei* F_kessai_yotei = nullptr;

using namespace Qt::StringLiterals;

namespace {

QList<GridColumn> scheduleColumns()
{
    // The captions spell out the sum of a row: with ① 100,000, ② 30,000 and ③ 20,000 the subtotal
    // is 70,000 and the amount to pay 90,000. printRequest inserts two more columns by position,
    // so a change to the first two columns here has to be followed there.
    return {ReportWindow::column(u"KESSAI_DATE"_s, u";支払予定日"_s, 80, Qt::AlignHCenter),
            ReportWindow::column(u"GYOSYA_NAME_S"_s, u";仕入先"_s, 120),
            ReportWindow::column(u"DENPYO_Y"_s, u";年"_s, 45, Qt::AlignHCenter),
            ReportWindow::column(u"DENPYO_M"_s, u";月"_s, 30, Qt::AlignRight),
            ReportWindow::column(u"SEIKYU"_s, u";仕入金額"_s, 80, Qt::AlignRight),
            ReportWindow::column(u"KURIKOSHI"_s, u"①;締め日残高"_s, 80, Qt::AlignRight),
            ReportWindow::column(u"KESSAI"_s, u"②;支払済金額"_s, 80, Qt::AlignRight),
            ReportWindow::column(u"SYOKEI"_s, u"①-②;小計"_s, 80, Qt::AlignRight),
            ReportWindow::column(u"TEGATA"_s, u"③;債務期日"_s, 80, Qt::AlignRight),
            ReportWindow::column(u"GOKEI"_s, u"①-②+③;支払予定額"_s, 80, Qt::AlignRight)};
}

bool isScheduleTotal(const ClientDataSet& ds)
{
    return ds.fieldByName(u"SORT_ID"_s).asInt() == 1;
}

}  // namespace

// Looks up the field index of the columns once, then copies the display texts row by row in the
// dataset's view order. The rows are addressed by number, so the current record does not move.
PrintRequest payablesPrintRequest(const QString& reportName, const ClientDataSet& ds, const QList<GridColumn>& columns,
                                  const std::function<bool(int row)>& keep)
{
    PrintRequest r;
    r.REPORT_NAME = reportName;
    QList<int> indexes;
    for (const GridColumn& c : columns) {
        r.PRINT_GRID << c;
        const Field* f = ds.field(c.fieldName);
        // A column whose field the dataset lacks keeps its place with index -1 and gets empty
        // cells, so the cells of a row stay in line with the headings.
        indexes << (f ? f->index() : -1);
    }
    // A closed dataset still gives a request with its name and columns, but without rows.
    if (!ds.isActive())
        return r;
    for (int row = 0; row < ds.viewRowCount(); ++row) {
        // keep gets the row's number in the view, not a record id; without a keep function no row
        // is dropped.
        if (keep && !keep(row))
            continue;
        QStringList cells;
        for (int i : indexes)
            cells << (i < 0 ? QString() : ds.cellText(row, i, true));
        r.rows << cells;
    }
    return r;
}

TF_kessai_yotei::TF_kessai_yotei(QWidget* parent)
    : ReportWindow(parent, {.form = u"F_kessai_yotei"_s,
                            .caption = u"支払予定表"_s,
                            .menuCaption = u"支払予定表(&A)"_s,
                            .dataset = DM_db_shiire->CDS_KESSAI_YOTEI,
                            .keyField = u"GYOSYA_ID"_s,
                            .nameField = u"GYOSYA_NAME_S"_s,
                            .findLabel = u"仕入先名："_s,
                            .columns = scheduleColumns(),
                            .actions = Edit | Conditions | Excel | Print | Text | Search,
                            .conditions = [this] { return new TF_kessai_yotei_sql(this); },
                            .layout = {.gridHeader = headerLine(
                                           {{.name = u"L_KIKAN"_s},
                                            {.name = u"L_NOTE"_s,
                                             .right = true,
                                             .text = u"※支払済金額は締め日翌日から支払予定日までに支払った金額"_s}})},
                            .sort = {.summaryField = u"SORT_ID"_s},
                            .refresh = {.mode = Refresh::ExecSql, .delay = 200, .loadOnce = false},
                            .commands = {.conditionsCaption = u"集計"_s},
                            .hints = {.status = u"行ダブルクリックで仕入帳表示"_s}})
{
    F_kessai_yotei = this;
    // The member has the same name as the global pointer and hides it inside the class, which is
    // why the global is written with :: here and in the destructor.
    F_kessai_yotei_sql = qobject_cast<TF_kessai_yotei_sql*>(conditionDialog());
    ::F_kessai_yotei_sql = F_kessai_yotei_sql;
    L_KIKAN = headerLabel(u"L_KIKAN"_s);
    RxDBGrid1->setTitleHeight(36);
    paintTotals({.tinted = {u"KESSAI_DATE"_s, u"GYOSYA_CD"_s, u"GYOSYA_NAME_S"_s, u"SYOZOKU_NAME"_s, u"SHIMEBI"_s,
                            u"OUT_KESSAIBI"_s, u"GOKEI"_s},
                 .blankOnTotal = {u"GYOSYA_CD"_s},
                 .centredOnTotal = {u"GYOSYA_NAME_S"_s}});
    loadCaption(u"仕入帳"_s);
    A_GYOSYA_LOAD = addCommand({.name = u"A_GYOSYA_LOAD"_s, .caption = u"仕入先(&G)"_s, .place = Command::Tool,
                                .label = u"仕入先"_s, .icon = QStyle::SP_FileDialogContentsView},
                               &TF_kessai_yotei::A_GYOSYA_LOADExecute);
    addToMenu(A_GYOSYA_LOAD, A_LOAD);
    PM_EDIT->clear();
    PM_EDIT->addActions({A_LOAD, A_GYOSYA_LOAD, A_SERCH});
    // Comes last because afterCommandCheck uses A_GYOSYA_LOAD, which has to exist by then.
    CommandCheck();
}

TF_kessai_yotei::~TF_kessai_yotei()
{
    // The dataset belongs to DM_db_shiire and not to this window, so it is closed here by hand.
    // The global dialog pointer is cleared only while it still names this window's dialog; one set
    // by another window stays.
    list().close();
    if (::F_kessai_yotei_sql == F_kessai_yotei_sql)
        ::F_kessai_yotei_sql = nullptr;
}

void TF_kessai_yotei::runConditions()
{
    const payables::ScheduleConditions c = F_kessai_yotei_sql->conditions();
    // A reversed period is refused along with an invalid date, while a single day (from equal to
    // to) passes. The return comes before anything is changed, so the previous list stays as it
    // was.
    if (!c.from.isValid() || !c.to.isValid() || c.to < c.from) {
        Msg::error(u"集計する期間が不正です。"_s, this);
        return;
    }
    // Cleared before the run, so a cancelled or failed one leaves printing and Excel off even if
    // the dataset holds rows.
    computed_ = false;
    for (QAction* a : {A_GYOSYA_LOAD, A_LOAD, A_PRINT, A_EXCEL})
        a->setEnabled(false);
    L_KIKAN->setText(payables::periodText(c.from, c.to));
    ClientDataSet& ds = list();
    try {
        bool done = false;
        {
            // Only the progress dialog answers while the schedule is computed.
            Screen::DisabledWhile off({this, ScreenContext::mainWindow()});
            // Declared after the guard, so it is destroyed first: the progress dialog goes, then
            // the windows answer again. Leaving the block does this on an exception too.
            ProgressRun progress(nullptr, u"集計中..."_s);
            done = DM_db_shiire->KESSAI_YOTEI_EXECSQL(c, &progress);
        }
        computed_ = done;
        if (done)
            ds.first();
    } catch (...) {
        // After a normal run the caller updates count and commands; the rethrow below skips that,
        // so it is done here.
        Record_Count();
        CommandCheck();
        throw;
    }
}

void TF_kessai_yotei::afterCommandCheck()
{
    const ClientDataSet& ds = list();
    const int n = ds.isActive() ? ds.recordCount() : 0;
    // n includes the total row, so the handlers still check for that row themselves.
    for (QAction* a : {A_LOAD, A_GYOSYA_LOAD, A_SERCH})
        a->setEnabled(n > 0);
    // Rows alone are not enough for printing and Excel: the last run must also have completed.
    A_PRINT->setEnabled(computed_ && n > 0 && printAllowed());
    A_EXCEL->setEnabled(computed_ && n > 0);
    // The total row counts.
    if (SB_COUNT)
        SB_COUNT->setText(ds.isActive() ? countText(n) : QString());
    RxDBGrid1->setVerticalScrollBarPolicy(n > 1 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void TF_kessai_yotei::A_LOADExecute()
{
    ClientDataSet& ds = list();
    // A note's own row has no purchase month, the total row no vendor: nothing to open.
    if (!ds.isActive() || ds.isEmpty() || isScheduleTotal(ds) || ds.fieldByName(u"DENPYO_Y"_s).isNull() ||
        ds.fieldByName(u"DENPYO_M"_s).isNull())
        return;
    if (!hasRight(u"A_SHIIRETYO"_s))
        return;
    Screen::BusyCursor busy;
    // Puts the flag back on leaving the method, also when opening the ledger throws.
    QScopedValueRollback<bool> loading(LOAD_FLG, true);
    // The ledger begins at the start date worked out from the row's purchase month and closing
    // day, not at the start of the schedule's period. Its end is the date standing in the dialog
    // now.
    const QDate from = TDM_db_shiire::CALC_START_DATE(ds.fieldByName(u"DENPYO_Y"_s).asInt(), ds.fieldByName(u"DENPYO_M"_s).asInt(),
                                                      ds.fieldByName(u"SHIMEBI"_s).asString());
    TF_shiiretyo::openFor({ds.fieldByName(u"GYOSYA_CD"_s).asString(), from, PurchaseReports::dateOf(F_kessai_yotei_sql->E_E_DATE)});
}

void TF_kessai_yotei::A_GYOSYA_LOADExecute()
{
    ClientDataSet& ds = list();
    if (!ds.isActive() || ds.isEmpty() || isScheduleTotal(ds))
        return;
    // The id is taken out of the row before the editor opens and captured by value, since the
    // callback reruns the list and the current row may then be another. returnTo comes before
    // rerun so that the new list can go back to this vendor.
    const QString id = ds.fieldByName(u"GYOSYA_ID"_s).asString();
    PurchaseReports::editVendor(*this, id, ds.fieldByName(u"GYOSYA_CD"_s).asString(), [this, id] {
        returnTo({id});
        rerun();
    });
}

PrintRequest TF_kessai_yotei::printRequest()
{
    QList<GridColumn> columns = scheduleColumns();
    // The second position counts the first insertion: payment date, vendor, then closing day at 2
    // and payment day at 3, followed by the year, which moves from 2 to 4.
    columns.insert(2, column(u"SHIMEBI"_s, u"締め日"_s, 45, Qt::AlignHCenter));
    columns.insert(3, column(u"OUT_KESSAIBI"_s, u"支払日"_s, 60, Qt::AlignHCenter));
    PrintRequest r = payablesPrintRequest(u"支払予定表"_s, list(), columns);
    r.takeValues(list());
    r.COMMAND = u"A_KESSAI_YOTEI"_s;
    r.PARAM_1 = L_KIKAN->text();
    return r;
}
