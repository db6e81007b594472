/*
 * Sets up the 区分別入金表 list on top of ReceiptLinesWindow, which is given a declaration of dataset,
 * columns and total, a statement function and the number of the customer condition row. The
 * conditions come from the dialog through dialogConditions(), and printRequest() takes the report
 * from the grid as it stands.
 */
#include "Fnyukin_syu.h"

#include "Fnyukin_syu_sql.h"

#include <data/DMdb_uriage.h>
#include <data/ReceiptLists.h>
#include <dataset/ClientDataSet.h>

#include <QMenu>

using namespace Qt::StringLiterals;

TF_nyukin_syu* F_nyukin_syu = nullptr;

namespace {

ListWindow::Declaration syuDeclaration(TF_nyukin_syu* w)
{
    ListWindow::Declaration d = ReceiptLinesWindow::lines(u"F_nyukin_syu"_s, u"区分別入金表"_s,
                                                     ReceiptLists::syuDataSet(*DM_db_uriage),
                                                     [w] { return new TF_nyukin_syu_sql(w); });
    d.keyField = u"N_SYU_ID"_s;
    d.nameField = u"CUST_NAME_S"_s;
    d.findLabel = u"顧客名："_s;
    d.hints.conditions = u"区分別入金表を集計します。"_s;
    auto col = &ReportWindow::column;
    const Qt::Alignment c = Qt::AlignHCenter, l = Qt::AlignLeft, r = Qt::AlignRight;
    d.columns = {col(u"N_GROUP_ID"_s, u"No"_s, 80, c),       col(u"NYUKIN_DATE"_s, u"入金日"_s, 80, c),
                 col(u"CUST_NAME_S"_s, u"顧客名"_s, 120, l),   col(u"N_KUBUN"_s, u"入金区分"_s, 90, c),
                 col(u"TEGATA_NO"_s, u"記録番号"_s, 150, c),   col(u"TEGATA_KIJITSU"_s, u"期日"_s, 80, c),
                 col(u"NYUKIN_KOMI"_s, u"税込入金額"_s, 80, r), col(u"BIKOU2"_s, u"備考"_s, 350, l)};
    d.layout.fit = u"BIKOU2"_s;
    d.layout.totals = {{u"SUM_NYUKIN_KOMI"_s, u"合計"_s}};
    return d;
}

}  // namespace

// syuDeclaration() receives this before the base class exists, so it may only store the pointer
// for the dialog factory and must not call the window.
TF_nyukin_syu::TF_nyukin_syu(QWidget* parent)
    : ReceiptLinesWindow(parent, syuDeclaration(this), &ReceiptLists::syuStatement, ReceiptLists::SyuCust)
{
    F_nyukin_syu = this;
    // dialogConditions() relies on this pointer, so the factory in syuDeclaration() has to keep
    // building a TF_nyukin_syu_sql.
    F_nyukin_syu_sql = qobject_cast<TF_nyukin_syu_sql*>(conditionDialog());
    PM_EDIT->addAction(A_SERCH);
    paintTotals({.sortField = u"SORT_COLUMN"_s, .totalSort = -1});
    CommandCheck();
}

TF_nyukin_syu::~TF_nyukin_syu()
{
    // The dataset comes from the data module, not from this window, so it would stay open after
    // the screen is gone.
    list().close();
}

SlipSearch::Conditions TF_nyukin_syu::dialogConditions() const
{
    return F_nyukin_syu_sql->conditions();
}

PrintRequest TF_nyukin_syu::printRequest()
{
    PrintRequest r = PrintRequest::fromGrid(u"区分別入金表"_s, *RxDBGrid1);
    r.COMMAND = u"A_NYUKIN_SYU"_s;
    return r;
}
