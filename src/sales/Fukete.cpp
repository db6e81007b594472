/*
 * Shows the receivables table and runs the outcome and split commands on its current row. A run
 * confirmed in the condition dialog passes through A_EXECSQLExecute, which lets runConditions copy
 * the dialog's values into lastRun_. The commands reread the table through refreshOn, which reuses
 * that copy, so later changes in the dialog have no effect until it is confirmed.
 */
#include "Fukete.h"

#include "Fdensai_bunkatsu.h"
#include "Fukete_kessai.h"
#include "Fukete_sql.h"

#include <data/DMdb_uriage.h>
#include <dataset/ClientDataSet.h>

#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QStyle>

using namespace Qt::StringLiterals;

TF_ukete* F_ukete = nullptr;

namespace {

// The window is still under construction when this runs, so w is only captured for the later
// creation of the condition dialog and not used here. DM_db_uriage must already exist.
ListWindow::Declaration uketeDeclaration(TF_ukete* w)
{
    ListWindow::Declaration d = ReportWindow::report(u"F_ukete"_s, u"債権管理表"_s, ReceiptLists::uketeDataSet(*DM_db_uriage),
                                                     [w] { return new TF_ukete_sql(w); });
    d.commands.conditionsCaption = u"抽出"_s;
    d.keyField = u"N_SYU_ID"_s;
    d.nameField = u"CUST_NAME_S"_s;
    d.findLabel = u"顧客名："_s;
    d.actions = ListWindow::Edit | ListWindow::Conditions | ListWindow::Search | ListWindow::Text | ListWindow::Excel |
                ListWindow::Print;
    d.hints.edit = u"選択している債権の顛末を編集します。"_s;
    d.hints.status = u"行ダブルクリックで編集"_s;
    d.hints.conditions = u"債権管理表を作成します。"_s;
    d.print.empty = true;  // a confirmed run prints, whatever it found
    auto col = &ReportWindow::column;
    const Qt::Alignment c = Qt::AlignHCenter, l = Qt::AlignLeft, r = Qt::AlignRight;
    d.columns = {col(u"N_GROUP_ID"_s, u"No"_s, 80, c),          col(u"NYUKIN_DATE"_s, u"受領日"_s, 80, c),
                 col(u"CUST_NAME_S"_s, u"顧客名"_s, 120, l),      col(u"N_KUBUN"_s, u"入金区分"_s, 100, c),
                 col(u"TEGATA_NO"_s, u"記録番号"_s, 150, c),      col(u"TEGATA_KIJITSU"_s, u"期日"_s, 80, c),
                 col(u"NYUKIN_KOMI"_s, u"金額"_s, 80, r),         col(u"TEGATA_SUMI_FLG"_s, u"顛末"_s, 80, c),
                 col(u"BIKOU2"_s, u"備考"_s, 400, l)};
    d.layout.fit = u"BIKOU2"_s;
    d.layout.totals = {{u"SUM_NYUKIN_KOMI"_s, u"合計"_s}};
    return d;
}

}  // namespace

TF_ukete::TF_ukete(QWidget* parent) : ReportWindow(parent, uketeDeclaration(this))
{
    F_ukete = this;
    F_ukete_sql = qobject_cast<TF_ukete_sql*>(conditionDialog());
    loadCaption(u"顛末"_s);
    A_BUNKATSU = addCommand({.name = u"A_BUNKATSU"_s, .caption = u"分割"_s, .key = Qt::Key_F3, .hint = u"選択しているでんさいを分割します。"_s,
                             .place = Command::Tool, .label = u"分割 ［F3］"_s, .icon = QStyle::SP_FileDialogNewFolder},
                            [this] { A_BUNKATSUExecute(); });
    // Places the split command right after A_LOAD in the first menu. With A_LOAD at position 2 it
    // goes before the action at 3; if A_LOAD is last, value() gives null and insertAction appends;
    // if it is absent, indexOf gives -1 and the command lands at position 0.
    if (MainMenu1 && !MainMenu1->actions().isEmpty())
        if (QMenu* m = MainMenu1->actions().first()->menu())
            m->insertAction(m->actions().value(m->actions().indexOf(A_LOAD) + 1), A_BUNKATSU);
    PM_EDIT->clear();
    PM_EDIT->addActions({A_LOAD, A_BUNKATSU, A_SERCH});
    // Rows with -1 in SORT_COLUMN are the ones painted as totals.
    paintTotals({.sortField = u"SORT_COLUMN"_s, .totalSort = -1});
    // Gives A_BUNKATSU its starting state, which afterCommandCheck can set only once the action
    // exists.
    CommandCheck();
}

TF_ukete::~TF_ukete()
{
    list().close();
}

void TF_ukete::A_EXECSQLExecute()
{
    // The flag falls back to its old value on every way out, including an exception, so a later
    // refresh cannot mistake itself for a confirmed run.
    QScopedValueRollback<bool> dialog(fromDialog_, true);
    ReportWindow::A_EXECSQLExecute();
}

void TF_ukete::runConditions()
{
    if (fromDialog_)
        lastRun_ = F_ukete_sql->conditions();
    loadStatement([this] { return ReceiptLists::uketeStatement(lastRun_); });
}

void TF_ukete::afterCommandCheck()
{
    if (A_BUNKATSU)
        A_BUNKATSU->setEnabled(list().isActive() && !list().isEmpty());
}

void TF_ukete::refreshOn(const QString& nSyuId)
{
    Screen::BusyCursor busy;
    runConditions();
    // After the reread the line may be gone, for example because it no longer meets the
    // conditions; the cursor then goes to the first row.
    if (!list().locate(u"N_SYU_ID"_s, {nSyuId}))
        list().first();
    Record_Count();
    CommandCheck();
}

void TF_ukete::A_LOADExecute()
{
    ClientDataSet& ds = list();
    if (!ds.isActive() || ds.isEmpty())
        return;
    // Read out before the dialog opens, because refreshOn reloads the dataset and still needs this
    // row's id to find the line again.
    const TDM_db_uriage::ReceivableRow row = TDM_db_uriage::receivableRow(ds);
    const auto busy = busyRun();
    const SalesInstruments::Result r = SalesInstruments::outcome(row, this);
    update();
    // After a write, done or failed, the table shows what is stored.
    if (r == SalesInstruments::Result::Written || r == SalesInstruments::Result::Failed)
        refreshOn(row.nSyuId);
}

void TF_ukete::A_BUNKATSUExecute()
{
    ClientDataSet& ds = list();
    if (!ds.isActive() || ds.isEmpty())
        return;
    const TDM_db_uriage::ReceivableRow row = TDM_db_uriage::receivableRow(ds);
    const auto busy = busyRun();
    const SalesInstruments::Result r = SalesInstruments::split(row, this);
    update();
    // As with the outcome, Nothing, Refused and Cancelled skip the reread and leave the current
    // row where it is.
    if (r == SalesInstruments::Result::Written || r == SalesInstruments::Result::Failed)
        refreshOn(row.nSyuId);
}

PrintRequest TF_ukete::printRequest()
{
    PrintRequest r = PrintRequest::fromGrid(u"債権管理表"_s, *RxDBGrid1);
    r.COMMAND = u"A_UKETE"_s;
    return r;
}
