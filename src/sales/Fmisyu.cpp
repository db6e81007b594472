/*
 * Runs and shows the list of contracts with open balances at a day. The condition dialog supplies
 * day, order kind and progress; runConditions() turns them into one BalanceConditions, lets the
 * data module fill the dataset and writes the day into the header. Opening a project from a row
 * runs the same conditions again, since an edit can change the balances. The print takes its day
 * from the header.
 */
#include "Fmisyu.h"

#include "Fmisyu_sql.h"

#include <controls/MessageBox.h>
#include <controls/Rights.h>
#include <controls/ScreenContext.h>
#include <controls/ScreenSupport.h>
#include <data/DMdb_lookup.h>
#include <data/DMdb_uriage.h>
#include <dataset/ClientDataSet.h>

#include <QLabel>
#include <QMenu>
#include <QScopedValueRollback>

using namespace Qt::StringLiterals;

TF_misyu* F_misyu = nullptr;

namespace {

// The semicolon separates the two lines of a title. The upper line numbers the amounts and shows
// how the open ones arise: contract ① 1,000 and invoiced ② 600 leave 400 not yet invoiced.
QList<GridColumn> misyuColumns()
{
    const Qt::Alignment r = Qt::AlignRight, c = Qt::AlignHCenter, l = Qt::AlignLeft;
    auto col = &ReportWindow::column;
    return {col(u"KOJI_CD"_s, u";CodeNo"_s, 80, c),         col(u"KOJI_NAME_S"_s, u";工事名"_s, 160, l),
            col(u"K_NAME"_s, u";請負名"_s, 120, l),          col(u"CUST_NAME_S"_s, u";顧客名"_s, 120, l),
            col(u"KOKI_S"_s, u";着工日"_s, 80, c),           col(u"KOKI_E"_s, u";完成（予定）日"_s, 80, c),
            col(u"KANSEI"_s, u";進捗"_s, 50, c),             col(u"K_MONEY_KOMI"_s, u"①;請負金額"_s, 80, r),
            col(u"S_GOKEI"_s, u"②;請求金額"_s, 80, r),       col(u"NYUKIN_KOMI"_s, u"③;入金額"_s, 80, r),
            col(u"MISEIKYU"_s, u"①-②;未請求金額"_s, 80, r), col(u"MINYU"_s, u"②-③;未入金額"_s, 80, r)};
}

// Called while the base class is still being initialised, so w is not a finished window yet: it
// may be stored in the factory for the condition dialog but not used here.
ListWindow::Declaration misyuDeclaration(TF_misyu* w)
{
    ListWindow::Declaration d = ReportWindow::report(u"F_misyu"_s, u"工事別未収入金一覧表"_s, DM_db_uriage->CDS_MISYU,
                                                     [w] { return new TF_misyu_sql(w); });
    d.keyField = u"K_ID"_s;
    d.nameField = u"KOJI_NAME_S"_s;
    d.findLabel = u"工事名："_s;
    d.columns = misyuColumns();
    d.sort.summaryField = u"SORT_ID"_s;
    d.sort.fields = {{u"KOJI_NAME_S"_s, u"KOJI_NAME_KANA"_s}};
    d.actions = ListWindow::Edit | ListWindow::Conditions | ListWindow::Excel | ListWindow::Print | ListWindow::Text |
                ListWindow::Search;
    d.hints.status = u"行ダブルクリックで工事呼出"_s;
    d.hints.conditions = u"工事別未収入金一覧表を集計します。"_s;
    d.hints.grid = u"ダブルクリックで選択している工事の登録画面を表示します。"_s;
    d.layout.gridHeader = ReportWindow::headerLine({{.name = u"L_KIKAN"_s}});
    d.refresh.mode = ListWindow::Refresh::ExecSql;
    return d;
}

}  // namespace

TF_misyu::TF_misyu(QWidget* parent) : ReportWindow(parent, misyuDeclaration(this))
{
    F_misyu = this;
    // The cast matches the type made by the factory in misyuDeclaration(); if that type changes,
    // the pointer becomes null and runConditions() would dereference it.
    F_misyu_sql = qobject_cast<TF_misyu_sql*>(conditionDialog());
    L_KIKAN = headerLabel(u"L_KIKAN"_s);
    loadCaption(u"工事(&K)"_s, false);
    PM_EDIT->clear();
    PM_EDIT->addActions({A_LOAD, A_SERCH});
    // The titles take two lines ("①;請負金額").
    RxDBGrid1->setTitleHeight(44);
    paintTotals({.tinted = {u"KOJI_CD"_s, u"KOJI_NAME_S"_s, u"K_NAME"_s, u"CUST_NAME_S"_s, u"KOKI_S"_s, u"KOKI_E"_s,
                            u"KANSEI"_s, u"MISEIKYU"_s, u"MINYU"_s},
                 .blankOnTotal = {u"KOJI_CD"_s},
                 .centredOnTotal = {u"CUST_NAME_S"_s},
                 .current = CurrentRow::Framed});
    // Projects not yet complete show their progress in red, as do amounts below zero.
    RxDBGrid1->addCellStyle([this](int row, const GridColumn& column, GridCellStyle& st) {
        // Cells are read by view row and not through the current record, so painting does not move
        // the cursor.
        ClientDataSet& ds = list();
        if (!ds.isActive() || row < 0 || row >= ds.viewRowCount())
            return;
        if (column.fieldName == u"KANSEI" && ds.cellValue(row, ds.fieldByName(u"KANSEI"_s).index()).toString() == u"未成")
            st.text = Qt::red;
    });
    CommandCheck();
}

TF_misyu::~TF_misyu()
{
    // The dataset belongs to the data module and outlives the window, so its rows are released
    // here.
    list().close();
}

void TF_misyu::runConditions()
{
    TF_misyu_sql* d = F_misyu_sql;
    const QDate date = d->date();
    yotei::BalanceConditions c;
    c.asOf = date;
    // A code no order kind has narrows to no project at all, as an empty id matches none.
    c.byJyutyuKubun = !d->JYUTYU_KUBUN_CD().isEmpty();
    c.jyutyuKubunId = d->JYUTYU_KUBUN_ID();
    c.kansei = d->KANSEI();
    // The header is written after the calculation, so it names the day the rows were computed for.
    DM_db_uriage->MISYU_CALC(c);
    L_KIKAN->setText(u"【"_s + date.toString(u"yyyy/MM/dd"_s) + u"】"_s);
}

void TF_misyu::A_LOADExecute()
{
    ClientDataSet& ds = list();
    // SORT_ID 1 marks the total row, which has no project to open.
    if (!ds.isActive() || ds.isEmpty() || ds.fieldByName(u"SORT_ID"_s).asInt() == 1)
        return;
    // The id is copied before the editor opens, because the new run replaces the rows it is read
    // from.
    const QString kId = ds.fieldByName(u"K_ID"_s).asString();
    if (!ScreenContext::editRowProject(this, list()))
        return;
    // Saved or not, the list is run again and stands on the same contract.
    const auto busy = busyRun();
    Screen::BusyCursor cursor;
    runConditions();
    // After the edit the contract may be settled or no longer match the conditions and so be gone
    // from the list; the cursor then goes to the first row.
    if (!ds.locate(u"K_ID"_s, {kId}))
        ds.first();
    Record_Count();
    CommandCheck();
}

PrintRequest TF_misyu::printRequest()
{
    PrintRequest r = ReportWindow::printRequest();
    r.REPORT_NAME = u"工事別未収入金一覧表"_s;
    // Taken from the header and not from the condition dialog, whose date may have been changed
    // since the last run.
    r.PARAM_1 = L_KIKAN->text();
    return r;
}
