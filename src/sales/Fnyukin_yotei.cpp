/*
 * Shows what each customer is expected to pay in a period. runConditions() reads the dates and the
 * check box from the dialog, has the data module calculate the schedule under a progress dialog
 * and goes to the first row. The row commands build on that result: A_LOADExecute() opens the
 * sales ledger for the row's billing month, and A_CUST_LOADExecute() edits the customer and runs
 * the schedule again after a save. Both ask dataRow() first, so the total row starts nothing, and
 * then check the user's rights.
 */
#include "Fnyukin_yotei.h"

#include "Fnyukin_yotei_sql.h"
#include "SalesScreens.h"

#include <controls/MessageBox.h>
#include <controls/ProgressRun.h>
#include <controls/Rights.h>
#include <controls/ScreenContext.h>
#include <controls/ScreenSupport.h>
#include <data/DMdb_lookup.h>
#include <data/DMdb_uriage.h>
#include <dataset/ClientDataSet.h>
#include <masters/Fcustmor_sub.h>
#include <platform/Settings.h>

#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QScopedValueRollback>
#include <QStyle>

using namespace Qt::StringLiterals;

TF_nyukin_yotei* F_nyukin_yotei = nullptr;

namespace {

// A semicolon splits a title into its two lines, and a leading one leaves the upper line blank.
// The circled numbers explain the sums: with ① 100,000, ② 30,000 and ③ 50,000, 小計 is 70,000 and
// 入金予定額 is 120,000.
QList<GridColumn> scheduleColumns()
{
    const Qt::Alignment r = Qt::AlignRight, c = Qt::AlignHCenter, l = Qt::AlignLeft;
    auto col = &ReportWindow::column;
    return {col(u"NYUKIN_DATE"_s, u";入金予定日"_s, 80, c), col(u"CUST_NAME_S"_s, u";顧客名"_s, 120, l),
            col(u"SEIKYU_Y"_s, u";年"_s, 45, c),          col(u"SEIKYU_M"_s, u";月"_s, 30, r),
            col(u"SEIKYU"_s, u";請求金額"_s, 80, r),        col(u"KURIKOSHI"_s, u"①;締め日残高"_s, 80, r),
            col(u"NYUKIN"_s, u"②;入金済金額"_s, 80, r),    col(u"SYOKEI"_s, u"①-②;小計"_s, 80, r),
            col(u"TEGATA"_s, u"③;債権期日"_s, 80, r),      col(u"GOKEI"_s, u"①-②+③;入金予定額"_s, 80, r)};
}

ListWindow::Declaration scheduleDeclaration(TF_nyukin_yotei* w)
{
    ListWindow::Declaration d = ReportWindow::report(u"F_nyukin_yotei"_s, u"入金予定表"_s, DM_db_uriage->CDS_NYUKIN_YOTEI,
                                                     [w] { return new TF_nyukin_yotei_sql(w); });
    d.keyField = u"CUST_ID"_s;
    d.nameField = u"CUST_NAME_S"_s;
    d.findLabel = u"顧客名："_s;
    d.columns = scheduleColumns();
    // dataRow() reads the same field: the value 1 marks the row that is no customer.
    d.sort.summaryField = u"SORT_ID"_s;
    d.actions = ListWindow::Edit | ListWindow::Conditions | ListWindow::Excel | ListWindow::Print | ListWindow::Text |
                ListWindow::Search;
    d.hints.status = u"行ダブルクリックで売上帳表示"_s;
    d.hints.edit = u"ダブルクリックで選択している顧客の売上帳を表示します。"_s;
    d.hints.grid = d.hints.edit;
    d.layout.gridHeader = ReportWindow::headerLine(
        {{.name = u"L_KIKAN"_s},
         {.name = u"L_NOTE"_s, .right = true, .text = u"※入金済金額は締め日翌日から入金予定日までに入金した額"_s,
          .alignment = Qt::AlignRight | Qt::AlignVCenter}});
    // Activations run the schedule again a moment later, back on the customer.
    d.refresh.mode = ListWindow::Refresh::ExecSql;
    d.refresh.delay = 200;
    d.refresh.loadOnce = false;
    d.refresh.returnTo = u"CUST_ID"_s;
    return d;
}

}  // namespace

TF_nyukin_yotei::TF_nyukin_yotei(QWidget* parent) : ReportWindow(parent, scheduleDeclaration(this))
{
    F_nyukin_yotei = this;
    F_nyukin_yotei_sql = qobject_cast<TF_nyukin_yotei_sql*>(conditionDialog());
    L_KIKAN = headerLabel(u"L_KIKAN"_s);
    loadCaption(u"売上帳"_s);
    A_CUST_LOAD = addCommand({.name = u"A_CUST_LOAD"_s, .caption = u"顧客(&C)"_s, .place = Command::Tool,
                              .icon = QStyle::SP_FileDialogDetailedView},
                             &TF_nyukin_yotei::A_CUST_LOADExecute);
    addToMenu(A_CUST_LOAD, A_LOAD);
    // The menu is emptied first so that the ledger, the customer and, after a separator, the
    // search are its only entries, in this order.
    PM_EDIT->clear();
    PM_EDIT->addActions({A_LOAD, A_CUST_LOAD});
    PM_EDIT->addSeparator();
    PM_EDIT->addAction(A_SERCH);
    // The titles take two lines ("①;請負金額").
    RxDBGrid1->setTitleHeight(44);
    paintTotals({.tinted = {u"NYUKIN_DATE"_s, u"CUST_NAME_S"_s, u"GOKEI"_s},
                 .centredOnTotal = {u"CUST_NAME_S"_s},
                 .current = CurrentRow::Framed});
    CommandCheck();
}

TF_nyukin_yotei::~TF_nyukin_yotei()
{
    list().close();
}

void TF_nyukin_yotei::runConditions()
{
    TF_nyukin_yotei_sql* d = F_nyukin_yotei_sql;
    const QDate s = d->sDate(), e = d->eDate();
    // printRequest() sends this label's text along as the period of the report, for example
    // 【2015/04/01～2015/04/30】.
    L_KIKAN->setText(u"【"_s + s.toString(u"yyyy/MM/dd"_s) + u"～"_s + e.toString(u"yyyy/MM/dd"_s) + u"】"_s);
    bool done = false;
    {
        // The inner block ends the progress dialog before the result is handled, so done has to be
        // declared outside it.
        ProgressRun progress(this, u"入金予定表"_s);
        done = DM_db_uriage->NYUKIN_YOTEI_CALC(s, e, d->CB_ZAN->isChecked(), &progress);
    }
    if (!done) {
        // Cancelled: nothing is shown, so nothing can be printed or exported until the next full run.
        setPrintEnabled(false);
        return;
    }
    list().first();
}

void TF_nyukin_yotei::afterCommandCheck()
{
    // A list holding only the total row counts as filled here, which is why A_CUST_LOADExecute()
    // tests dataRow() again.
    const bool rows = list().isActive() && !list().isEmpty();
    A_CUST_LOAD->setEnabled(rows);
    A_EXCEL->setEnabled(rows);
}

// True only on a customer's row. The order of the tests matters: SORT_ID is read only once the
// dataset is known to be open and to have a row.
bool TF_nyukin_yotei::dataRow() const
{
    const ClientDataSet& ds = list();
    return ds.isActive() && !ds.isEmpty() && ds.fieldByName(u"SORT_ID"_s).asInt() != 1;
}

void TF_nyukin_yotei::A_LOADExecute()
{
    ClientDataSet& ds = list();
    // Only a customer's own row has a billing month to open the ledger on.
    if (!dataRow() || ds.fieldByName(u"SEIKYU_M"_s).isNull())
        return;
    if (!hasRight(u"A_URIKAKETYO"_s, Rights::kNoRight))
        return;
    const int y = ds.fieldByName(u"SEIKYU_Y"_s).asInt(), m = ds.fieldByName(u"SEIKYU_M"_s).asInt();
    // The ledger starts at the date closingStart() derives from the row's billing year, month and
    // SHIMEBI, and ends at the end date in the condition dialog.
    const QDate from = yotei::closingStart(y, m, ds.fieldByName(u"SHIMEBI"_s).asString());
    const QString custCd = ds.fieldByName(u"CUST_CD"_s).asString();
    Screen::BusyCursor cursor;
    // Puts LOAD_FLG back to its earlier value on leaving the method, also when opening the ledger
    // throws.
    QScopedValueRollback<bool> loading(LOAD_FLG, true);
    SalesScreens::ledgerDrillIn(this, custCd, from, F_nyukin_yotei_sql->eDate());
}

void TF_nyukin_yotei::A_CUST_LOADExecute()
{
    ClientDataSet& ds = list();
    if (!dataRow())
        return;
    if (!hasRight(u"A_M_CUSTMOR"_s, Rights::kCustmor))
        return;
    // Taken before the dialog opens, because the rerun below needs it to find the customer again.
    const QString custId = ds.fieldByName(u"CUST_ID"_s).asString();
    bool saved = false;
    {
        // The dialog lives only in this block, so its COMMIT_FLG is copied out before it is
        // destroyed and the schedule is run again.
        TF_custmor_sub dialog(this);
        dialog.KEY_ID = custId;
        dialog.KEY_CD = ds.fieldByName(u"CUST_CD"_s).asString();
        dialog.P_KUBUN->setChange();
        dialog.exec();
        saved = dialog.COMMIT_FLG;
    }
    update();
    if (saved) {
        if (DM_db_lookup)
            DM_db_lookup->refreshLookup(u"CDS_T_CUSTMOR"_s);
        // The customer to return to is set before the rerun, and the lookup data is refreshed
        // before both.
        returnTo({custId});
        rerun();
    }
}

PrintRequest TF_nyukin_yotei::printRequest()
{
    PrintRequest r = ReportWindow::printRequest();
    r.REPORT_NAME = u"入金予定表"_s;
    r.PARAM_1 = L_KIKAN->text();
    return r;
}
