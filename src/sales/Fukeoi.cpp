/*
 * Shows the contract list over the data module's CDS_Q_UKEOI. The declaration fixes columns, total
 * and commands before the window exists; runConditions then turns the values of the condition
 * dialog into the statement that fills the list. Editing goes through the project of the current
 * row and reloads only after a confirmed change. The dataset belongs to the data module, so the
 * destructor closes it rather than deleting it.
 */
#include "Fukeoi.h"

#include "Fukeoi_sql.h"

#include <controls/MessageBox.h>
#include <controls/PrintRequest.h>
#include <controls/Rights.h>
#include <controls/ScreenContext.h>
#include <controls/ScreenSupport.h>
#include <data/ContractList.h>
#include <data/DMdb_lookup.h>
#include <data/DMdb_m.h>
#include <dataset/ClientDataSet.h>

#include <QLineEdit>
#include <QMenu>

using namespace Qt::StringLiterals;

TF_ukeoi* F_ukeoi = nullptr;

namespace {

GridColumn ukeoiColumn(const QString& field, const QString& caption, int width, Qt::Alignment alignment = Qt::AlignLeft)
{
    return GridColumn{.fieldName = field, .caption = caption, .titleAlignment = Qt::AlignHCenter, .width = width,
                      .alignment = alignment, .readOnly = true};
}

// Runs while the base class argument is being built, so w is not yet a finished window; its
// pointer is only stored here for the later creation of the condition dialog.
ListWindow::Declaration ukeoiDeclaration(TF_ukeoi* w)
{
    ukeoi::declareTotals(*DM_db_m->CDS_Q_UKEOI);
    ListWindow::Declaration d;
    d.form = u"F_ukeoi"_s;
    d.caption = u"請負一覧表"_s;
    d.menuCaption = u"請負一覧表(&A)"_s;
    d.dataset = DM_db_m->CDS_Q_UKEOI;
    d.keyField = u"K_ID"_s;
    d.columns = {ukeoiColumn(u"K_DATE"_s, u"請負日"_s, 80, Qt::AlignHCenter), ukeoiColumn(u"KOJI_CD"_s, u"CodeNo"_s, 80, Qt::AlignHCenter),
                 ukeoiColumn(u"KOJI_NAME_S"_s, u"工事名"_s, 160),           ukeoiColumn(u"K_NAME"_s, u"請負名"_s, 140),
                 ukeoiColumn(u"CUST_NAME_S"_s, u"顧客名"_s, 120),           ukeoiColumn(u"K_KUBUN"_s, u"請負区分"_s, 80, Qt::AlignHCenter),
                 ukeoiColumn(u"K_MONEY"_s, u"税抜請負金額"_s, 100, Qt::AlignRight), ukeoiColumn(u"K_BIKOU"_s, u"請負備考"_s, 160)};
    d.layout.fit = u"K_BIKOU"_s;
    d.actions = ListWindow::Edit | ListWindow::Conditions | ListWindow::Excel | ListWindow::Print | ListWindow::Text;
    d.conditions = [w] { return new TF_ukeoi_sql(w); };
    d.refresh.mode = ListWindow::Refresh::Dataset;
    d.refresh.loadOnce = false;
    d.layout.totals = {{u"SUM_K_MONEY"_s, u"合計"_s}};
    d.print.empty = true;  // a confirmed run prints, whatever it found
    return d;
}

}  // namespace

TF_ukeoi::TF_ukeoi(QWidget* parent) : ListWindow(parent, ukeoiDeclaration(this))
{
    F_ukeoi = this;
    // This is the dialog that d.conditions creates, cast to its own type because runConditions
    // needs its conditions().
    F_ukeoi_sql = qobject_cast<TF_ukeoi_sql*>(conditionDialog());
    // 新規 and 削除 keep their keys but do nothing here: contracts are made and removed from the project.
    A_INSERT->setShortcut(Qt::Key_F1);
    A_DELETE->setShortcut(Qt::Key_F3);
    A_INSERT->setVisible(true);
    A_DELETE->setVisible(true);
    PM_EDIT->removeAction(A_INSERT);
    PM_EDIT->removeAction(A_DELETE);
    // Nothing printed or exported before the first run.
    setPrintEnabled(false);
    // Stays off until runConditions has loaded a statement; a run refused for its dates returns
    // before switching it on.
    A_EXCEL->setEnabled(false);
    CommandCheck();
}

TF_ukeoi::~TF_ukeoi()
{
    list().close();
}

// The dates are checked only when the date condition is on. If either one is invalid, the old rows
// are cleared first, so the message does not stand over results of an earlier run.
void TF_ukeoi::runConditions()
{
    const ukeoi::Conditions c = F_ukeoi_sql->conditions();
    if (c.date.on && (!c.date.from.isValid() || !c.date.to.isValid())) {
        clearList();
        Msg::error(u"集計する期間が不正です。"_s, this);
        return;
    }
    loadStatement([&c] { return ukeoi::UKEOI_STATEMENT(c); });
    A_EXCEL->setEnabled(true);
}

// Overrides whatever state the base class chose for the two commands. A disabled action ignores
// its shortcut, which is what keeps F1 and F3 without effect.
void TF_ukeoi::afterCommandCheck()
{
    A_INSERT->setEnabled(false);
    A_DELETE->setEnabled(false);
}

void TF_ukeoi::A_LOADExecute()
{
    ClientDataSet& ds = list();
    if (!ds.isActive() || ds.isEmpty())
        return;
    // Read before the edit, because refresh replaces the rows and the cursor position with them.
    const QString kojiId = ds.fieldByName(u"KOJI_ID"_s).asString();
    // An empty result and false are treated alike: nothing is reloaded and the cursor stays.
    if (!ScreenContext::editRowProject(this, list()).value_or(false))
        return;
    ds.refresh();
    ds.first();
    // The search key is the project, not the contract: if a project has two contracts, this does
    // not tell them apart.
    ds.locate(u"KOJI_ID"_s, {kojiId});
    Record_Count();
    CommandCheck();
}

void TF_ukeoi::A_PRINTExecute()
{
    if (!list().isActive())
        return;
    printList(u"請負一覧表"_s, [this](PrintRequest& request) {
        request.COMMAND = u"A_UKEOI"_s;
        // The total line "合　　　計" of the amounts without tax.
        if (QLineEdit* total = totalBox(u"SUM_K_MONEY"_s))
            request.PARAM_1 = total->text();
    });
}
