/*
 * Lists receipts by allocation to projects and adds a command that opens the project of the
 * current row. Loading, edit and delete come from ReceiptLinesWindow; this window supplies the
 * declaration, the statement and the dialog's conditions. Several rows can share one N_GROUP_ID,
 * so K_ID is the key of the list while re-queries look for the receipt number.
 */
#include "Fnyukin_koji.h"

#include "Fnyukin_koji_sql.h"

#include <controls/MessageBox.h>
#include <controls/ScreenContext.h>
#include <data/DMdb_lookup.h>
#include <data/DMdb_uriage.h>
#include <data/ReceiptLists.h>
#include <dataset/ClientDataSet.h>

#include <QMenu>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QStyle>

using namespace Qt::StringLiterals;

TF_nyukin_koji* F_nyukin_koji = nullptr;

namespace {

// w is only captured for the dialog factory, as its base class is not yet built when this runs.
ListWindow::Declaration kojiDeclaration(TF_nyukin_koji* w)
{
    ListWindow::Declaration d = ReceiptLinesWindow::lines(u"F_nyukin_koji"_s, u"工事別入金表"_s,
                                                     ReceiptLists::kojiDataSet(*DM_db_uriage),
                                                     [w] { return new TF_nyukin_koji_sql(w); });
    d.keyField = u"K_ID"_s;
    d.nameField = u"KOJI_NAME_S"_s;
    d.findLabel = u"工事名："_s;
    d.hints.conditions = u"工事別入金表を集計します。"_s;
    auto col = &ReportWindow::column;
    const Qt::Alignment c = Qt::AlignHCenter, l = Qt::AlignLeft, r = Qt::AlignRight;
    d.columns = {col(u"N_GROUP_ID"_s, u"No"_s, 80, c),     col(u"NYUKIN_DATE"_s, u"入金日"_s, 80, c),
                 col(u"CUST_NAME_S"_s, u"顧客名"_s, 120, l), col(u"KOJI_NAME_S"_s, u"工事名"_s, 160, l),
                 col(u"K_NAME"_s, u"請負名"_s, 120, l),      col(u"N_KUBUN"_s, u"入金区分"_s, 80, c),
                 col(u"NYUKIN"_s, u"税抜金額"_s, 80, r),     col(u"TAX"_s, u"消費税"_s, 80, r),
                 col(u"NYUKIN_KOMI"_s, u"合計"_s, 80, r)};
    d.layout.totals = {{u"SUM_NYUKIN"_s, u"税抜金額"_s}, {u"SUM_TAX"_s, u"消費税"_s}, {u"SUM_NYUKIN_KOMI"_s, u"合計"_s}};
    return d;
}

}  // namespace

TF_nyukin_koji::TF_nyukin_koji(QWidget* parent)
    : ReceiptLinesWindow(parent, kojiDeclaration(this), &ReceiptLists::kojiStatement, ReceiptLists::KojiCust)
{
    F_nyukin_koji = this;
    // dialogConditions reads through this pointer without a test, so the dialog made by the
    // factory has to be a TF_nyukin_koji_sql.
    F_nyukin_koji_sql = qobject_cast<TF_nyukin_koji_sql*>(conditionDialog());
    A_KOJI_LOAD = addCommand({.name = u"A_KOJI_LOAD"_s, .caption = u"工事(&K)"_s, .hint = u"選択している入金伝票の工事を呼び出します。"_s,
                              .place = Command::Tool, .icon = QStyle::SP_DirOpenIcon},
                             [this] { A_KOJI_LOADExecute(); });
    addToMenu(A_KOJI_LOAD, A_DELETE, true);
    PM_EDIT->addAction(A_KOJI_LOAD);
    PM_EDIT->addAction(A_SERCH);
    paintTotals({.sortField = u"SORT_COLUMN"_s, .totalSort = -1});
    CommandCheck();
}

TF_nyukin_koji::~TF_nyukin_koji()
{
    list().close();
}

SlipSearch::Conditions TF_nyukin_koji::dialogConditions() const
{
    return F_nyukin_koji_sql->conditions();
}

void TF_nyukin_koji::afterCommandCheck()
{
    ReceiptLinesWindow::afterCommandCheck();
    // A_KOJI_LOAD is null until the constructor has added the command, and a check may come before
    // that.
    if (A_KOJI_LOAD)
        A_KOJI_LOAD->setEnabled(list().isActive() && !list().isEmpty());
}

void TF_nyukin_koji::A_KOJI_LOADExecute()
{
    ClientDataSet& ds = list();
    // Taken before the project opens, so that the list can return to this receipt; empty when
    // there is no current row.
    const QString here = ds.isActive() && !ds.isEmpty() ? ds.fieldByName(u"N_GROUP_ID"_s).asString() : QString();
    const auto busy = busyRun();
    // The list is read again only when the project call reports true, since names shown in the
    // rows may then have changed.
    if (ScreenContext::editRowProject(this, list()))
        rerunOn(u"N_GROUP_ID"_s, here);
}

PrintRequest TF_nyukin_koji::printRequest()
{
    PrintRequest r = PrintRequest::fromGrid(u"工事別入金表"_s, *RxDBGrid1);
    r.COMMAND = u"A_NYUKIN_KOJI"_s;
    return r;
}
