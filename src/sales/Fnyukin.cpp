/*
 * Shows receipts in a grid and passes new, edit and delete of whole receipts on to the receipt
 * slip. ReceiptCommands opens the slip and reports what came of it; ReceiptListWindow puts the
 * busy guard and the re-query around that, while TF_nyukin and ReceiptLinesWindow load the rows
 * and check the current one. A query from the dialog raises fromDialog_, at which runConditions
 * copies the dialog's conditions into lastRun_; re-queries reuse lastRun_. The row checks in
 * A_LOADExecute and A_DELETEExecute have to come before editReceipt and deleteReceipt, which read
 * the current row unchecked.
 */
#include "Fnyukin.h"

#include "Fnyukin_kankyo.h"
#include "Fnyukin_sql.h"
#include "SalesSlips.h"

#include <controls/MessageBox.h>
#include <controls/ScreenContext.h>
#include <controls/ScreenSupport.h>
#include <data/DMdb_lookup.h>
#include <data/DMdb_uriage.h>
#include <data/ReceiptLists.h>
#include <data/ValidationError.h>
#include <dataset/ApplyResult.h>
#include <dataset/ClientDataSet.h>
#include <platform/Settings.h>

#include <QCheckBox>
#include <QMenu>
#include <QScopedValueRollback>

using namespace Qt::StringLiterals;

TF_nyukin* F_nyukin = nullptr;

namespace ReceiptCommands {

const QString& deleteQuestion()
{
    static const QString s = u"選択している入金伝票を削除してよろしいですか？"_s;
    return s;
}

const QString& deleteFailure()
{
    static const QString s = u"入金伝票削除に失敗しました。"_s;
    return s;
}

namespace {

// Warns and answers false while a slip is open, so that create stops before it reserves a number
// and edit before it builds a request.
bool slipFree(QWidget* parent)
{
    if (!SalesSlips::anyOpen(true))
        return true;
    Msg::warn(u"すでに入金伝票登録画面が開かれています。"_s, nullptr, parent);
    return false;
}

}  // namespace

// The steps run from the cheapest to the one that leaves a trace: slip available, no other slip
// open, number reserved, slip shown. A step that fails ends the call with nothing, and the caller
// then skips its re-query.
std::optional<QString> create(QWidget* parent, const QString& custId)
{
    SalesSlips::Request r{.form = SalesSlips::Form::Nyukin, .CUST_ID = custId, .isNew = true};
    // Without the slip its stand-in says so first: no number is reserved for nothing.
    if (!SalesSlips::entry(r.form).ready()) {
        SalesSlips::open(parent, r);
        return std::nullopt;
    }
    if (!slipFree(parent))
        return std::nullopt;
    r.KEY_ID = SalesSlips::reserveWithRetry(parent, true);
    if (r.KEY_ID.isEmpty())
        return std::nullopt;
    if (!SalesSlips::open(parent, r))
        return std::nullopt;
    // An id found in savedId after the slip closes wins over the reserved one: reserved 120 and
    // saved as 121 returns 121, an empty savedId returns 120. The list has to look for the number
    // actually stored.
    return r.savedId.isEmpty() ? r.KEY_ID : r.savedId;
}

// False stands for an empty id, a slip already open and a slip that was not registered alike; the
// caller treats them the same and leaves the list as it is.
bool edit(QWidget* parent, const QString& nGroupId)
{
    if (nGroupId.isEmpty() || !slipFree(parent))
        return false;
    SalesSlips::Request r{.form = SalesSlips::Form::Nyukin, .KEY_ID = nGroupId};
    return SalesSlips::open(parent, r);
}


}  // namespace ReceiptCommands

namespace {

// Called while the base class of w is still waiting for its arguments: w may be captured for the
// dialog factory but not used in here.
ListWindow::Declaration nyukinDeclaration(TF_nyukin* w)
{
    ListWindow::Declaration d = ReportWindow::report(u"F_nyukin"_s, u"入金"_s, ReceiptLists::nyukinDataSet(*DM_db_uriage),
                                                     [w] { return new TF_nyukin_sql(w); });
    d.commands.conditionsCaption = u"抽出"_s;
    d.commands.insertAfterQuery = true;
    d.print.report = u"入金一覧表"_s;
    d.keyField = u"N_GROUP_ID"_s;
    d.nameField = u"CUST_NAME_S"_s;
    d.findLabel = u"顧客名："_s;
    d.sort.summaryField = u"SORT_ID"_s;
    d.actions = ListWindow::Records | ListWindow::Conditions | ListWindow::Settings | ListWindow::Search |
                ListWindow::Text | ListWindow::Excel | ListWindow::Print;
    recordHints(d, u"入金伝票"_s);
    d.hints.status = u"行ダブルクリックで入金伝票編集"_s;
    d.hints.conditions = u"表示する入金伝票を絞り込みます。"_s;
    d.hints.settings = u"表示設定を行います。"_s;
    d.hints.grid = u"ダブルクリックで選択している入金伝票を編集します。"_s;
    // The fixed columns only. A_GRID_INIExecute starts from these and appends the kinds and the
    // total, so a column added here also needs its name in the keepWidths list there to keep the
    // user's width.
    d.columns = {ReportWindow::column(u"N_GROUP_ID"_s, u"No"_s, 70, Qt::AlignHCenter),
                 ReportWindow::column(u"NYUKIN_DATE"_s, u"入金日"_s, 80, Qt::AlignHCenter),
                 ReportWindow::column(u"CUST_NAME_S"_s, u"顧客名"_s, 120, Qt::AlignLeft)};
    return d;
}

}  // namespace

TF_nyukin::TF_nyukin(QWidget* parent)
    : ReceiptListWindow(parent, nyukinDeclaration(this), ReceiptLists::NyukinCust, false)
{
    F_nyukin = this;
    F_nyukin_sql = qobject_cast<TF_nyukin_sql*>(conditionDialog());
    PM_EDIT->addAction(A_SERCH);
    // Read before A_GRID_INIExecute below, which decides by this text whether the kind columns are
    // built.
    UchiwakeVisible = Settings::flagText(Settings::readFlag(*settings(), u"UchiwakeVisible"_s, true));
    paintTotals({});
    RxDBGrid1->addCellStyle([this](int row, const GridColumn& column, GridCellStyle& st) {
        ClientDataSet& ds = list();
        // A closed dataset or a row outside the view is left with its default style, before any
        // cell is read.
        if (!ds.isActive() || row < 0 || row >= ds.viewRowCount())
            return;
        // SORT_ID is taken from the row being painted, not from the current record. 1 marks the
        // total row, whose name cell is centred while customer names stay left-aligned.
        if (column.fieldName == u"CUST_NAME_S" && ds.cellValue(row, ds.fieldByName(u"SORT_ID"_s).index()).toInt() == 1)
            st.alignment = Qt::AlignHCenter | Qt::AlignVCenter;
    });
    A_GRID_INIExecute();
    CommandCheck();
}

TF_nyukin::~TF_nyukin()
{
    // The dataset is reached through DM_db_uriage and not created by this window. Left open, it
    // would make the first run of a later window on it look like a repeat in runConditions.
    list().close();
}

// The ids of the receipt kinds in the order of the lookup; an empty list when the lookup is absent
// or closed.
QStringList TF_nyukin::kindIds() const
{
    QStringList ids;
    ClientDataSet* kinds = DM_db_lookup ? DM_db_lookup->CDS_T_NYUKIN_KUBUN : nullptr;
    if (!kinds || !kinds->isActive())
        return ids;
    // Walking a clone leaves the current record of the shared lookup where its other users have
    // it.
    auto walk = kinds->clone(ClientDataSet::CloneMode::KeepView);
    for (walk->first(); !walk->eof(); walk->next())
        ids << walk->fieldByName(u"N_KUBUN_ID"_s).asString();
    return ids;
}

// Builds the columns anew from the declaration at each call, so turning the kinds off drops their
// columns and repeated calls add nothing twice.
void TF_nyukin::A_GRID_INIExecute()
{
    // The first three keep the widths the user gave them.
    QList<GridColumn> cols = keepWidths(declaration().columns, {u"N_GROUP_ID"_s, u"NYUKIN_DATE"_s, u"CUST_NAME_S"_s});
    if (UchiwakeVisible == u"True" && DM_db_lookup && DM_db_lookup->CDS_T_NYUKIN_KUBUN) {
        const QList<ReportColumn> kinds =
            kindColumns(*DM_db_lookup->CDS_T_NYUKIN_KUBUN, u"N_KUBUN_ID"_s, u"N_KUBUN"_s, u"K"_s, 80, false);
        cols += A_GRID_INI(kinds, false, {});
    }
    cols << column(u"NYUKIN_KOMI"_s, u"合計"_s, 80, Qt::AlignRight);
    RxDBGrid1->setColumns(cols);
}

void TF_nyukin::runConditions()
{
    // A run from the dialog takes its conditions; every other run (after a save, on activation) the
    // last ones, never those of a dialog cancelled after a change.
    if (fromDialog())
        lastRun_ = F_nyukin_sql->conditions();
    ClientDataSet& ds = list();
    // Noted before the load, which opens the dataset. The first run ends on the first row, a
    // repeat on the last; rerunOn names the receipt to return to where there is one.
    const bool first = !ds.isActive();
    try {
        // The kinds are passed whether or not their columns are shown, which lets A_KANKYOExecute
        // switch them without a query.
        ReceiptLists::loadNyukin(*DM_db_uriage, lastRun_, kindIds());
    } catch (...) {
        // Rows of the previous run must not stay under the new conditions. lastRun_ was already
        // replaced above, so a re-query after a failed dialog run repeats the failed conditions,
        // not the earlier ones.
        clearList();
        throw;
    }
    if (first)
        ds.first();
    else
        ds.last();
    Record_Count();
    CommandCheck();
}

// False for a closed or empty list, tested before SORT_ID is read.
bool TF_nyukin::onTotalRow() const
{
    ClientDataSet& ds = list();
    return ds.isActive() && !ds.isEmpty() && ds.fieldByName(u"SORT_ID"_s).asInt() == 1;
}

ReceiptListWindow::ReceiptListWindow(QWidget* parent, Declaration declaration, int custRow, bool needsRight)
    : ReportWindow(parent, std::move(declaration)), custRow_(custRow), needsRight_(needsRight)
{
}

void ReceiptListWindow::A_EXECSQLExecute()
{
    // Rolled back on return and on an exception alike. A flag left true would make the next
    // re-query take the dialog's present values instead of lastRun_.
    QScopedValueRollback<bool> dialog(fromDialog_, true);
    ReportWindow::A_EXECSQLExecute();
}

bool ReceiptListWindow::allowed() const
{
    // Receipts are the receipt command's: without its right nothing is entered from a report.
    return !needsRight_ || hasRight(u"A_NYUKIN"_s);
}

void ReceiptListWindow::A_INSERTExecute()
{
    // An empty list is allowed here, unlike for edit and delete: a new receipt needs no current
    // row, only a query that has run.
    if (!list().isActive() || !allowed())
        return;
    const auto busy = busyRun();
    // The customer of the conditions, unless the dialog was last cancelled after a change.
    QString custId;
    const ConditionDialog* d = conditionDialog();
    const SlipSearch::Condition cust = lastRun_.value(custRow_);
    // With COMMIT_FLG false and JOKEN_CHANGE_FLG true the dialog shows other values than the last
    // run used, so the slip starts without a customer. If either is otherwise, the customer of
    // lastRun_ is preset, provided its row is switched on and has an id.
    if (cust.on && !cust.id.isEmpty() && !(d && !d->COMMIT_FLG && d->JOKEN_CHANGE_FLG))
        custId = cust.id;
    const std::optional<QString> saved = ReceiptCommands::create(this, custId);
    update();
    if (saved)
        rerunOn(u"N_GROUP_ID"_s, *saved);
    Record_Count();
    CommandCheck();
}

// Needs an open list with a current row. The id is read before the slip opens and serves again
// afterwards to find the row.
void ReceiptListWindow::editReceipt()
{
    const QString id = list().fieldByName(u"N_GROUP_ID"_s).asString();
    const auto busy = busyRun();
    const bool committed = ReceiptCommands::edit(this, id);
    update();
    if (committed)
        rerunOn(u"N_GROUP_ID"_s, id);
}

void ReceiptListWindow::deleteReceipt(const QString& question, const QStringList& seenColumns)
{
    ClientDataSet& ds = list();
    const QString id = ds.fieldByName(u"N_GROUP_ID"_s).asString();
    // The receipt as the list shows it: another user's change since is not deleted unseen.
    const QVariantMap seen = TDM_db_uriage::seenOf(ds, seenColumns);
    const auto busy = busyRun();
    // The callbacks hold id and seen by reference, so they have to run before this method returns.
    // The re-query gets an empty id because the deleted receipt cannot be found again.
    deleteSlip({.right = needsRight_ ? u"A_NYUKIN"_s : QString(),
                .date = ds.fieldByName(u"NYUKIN_DATE"_s).asDate(),
                .question = question,
                .remove = [&] { return SalesSlips::remove()(true, id, seen); },
                .reread = [this](SlipDeleted) { rerunOn(u"N_GROUP_ID"_s, {}); },
                .failure = ReceiptCommands::deleteFailure()});
}

void TF_nyukin::A_LOADExecute()
{
    ClientDataSet& ds = list();
    // The total row belongs to no receipt, so it can be neither opened nor deleted.
    if (!ds.isActive() || ds.isEmpty() || onTotalRow())
        return;
    editReceipt();
}

void TF_nyukin::A_DELETEExecute()
{
    ClientDataSet& ds = list();
    if (!ds.isActive() || ds.isEmpty() || onTotalRow())
        return;
    // A row here is a whole receipt, so its total is compared too: if the list shows 50000 and the
    // stored receipt now holds 60000, nothing is deleted.
    deleteReceipt(ReceiptCommands::deleteQuestion(), {u"CUST_ID"_s, u"NYUKIN_DATE"_s, u"NYUKIN_KOMI"_s});
}

void TF_nyukin::A_KANKYOExecute()
{
    const auto busy = busyRun();
    TF_nyukin_kankyo dialog(this);
    dialog.exec();
    if (!dialog.COMMIT_FLG)
        return;
    UchiwakeVisible = Settings::flagText(Settings::readFlag(*settings(), u"UchiwakeVisible"_s, true));
    // The dataset holds every kind already: only the columns change.
    A_GRID_INIExecute();
}

PrintRequest TF_nyukin::printRequest()
{
    PrintRequest r = PrintRequest::fromGrid(reportName(), *RxDBGrid1);
    r.COMMAND = u"A_NYUKIN"_s;
    return r;
}

// ------------------------------------------------------------------------------------------------

ListWindow::Declaration ReceiptLinesWindow::lines(const QString& form, const QString& caption, ClientDataSet* dataset,
                                                 std::function<ConditionDialog*()> conditions)
{
    Declaration d = ReportWindow::report(form, caption, dataset, std::move(conditions));
    d.actions = ListWindow::Records | ListWindow::Conditions | ListWindow::Search | ListWindow::Text |
                ListWindow::Excel | ListWindow::Print;
    recordHints(d, u"入金伝票"_s);
    d.commands.insertAfterQuery = true;
    d.print.hint = u"印刷します。"_s;
    d.print.empty = true;  // a confirmed run prints, whatever it found
    d.hints.status = u"行ダブルクリックで編集"_s;
    return d;
}

// Passes true for needsRight, so allowed() asks for the receipt right in these lists, while
// TF_nyukin passes false.
ReceiptLinesWindow::ReceiptLinesWindow(QWidget* parent, Declaration declaration, Statement statement, int custRow)
    : ReceiptListWindow(parent, std::move(declaration), custRow, true), statement_(std::move(statement))
{
}

void ReceiptLinesWindow::runConditions()
{
    if (fromDialog())
        lastRun_ = dialogConditions();
    // The statement is built from lastRun_ when loadStatement calls back, so the assignment above
    // has to come first.
    loadStatement([this] { return statement_(lastRun_); });
}

void ReceiptLinesWindow::A_LOADExecute()
{
    ClientDataSet& ds = list();
    if (!ds.isActive() || ds.isEmpty() || !allowed())
        return;
    editReceipt();
}

void ReceiptLinesWindow::A_DELETEExecute()
{
    ClientDataSet& ds = list();
    // The right is not tested here as in A_LOADExecute: deleteReceipt hands it to deleteSlip.
    if (!ds.isActive() || ds.isEmpty())
        return;
    // The whole receipt goes, with its rows of other projects and kinds. The header columns these
    // rows show (date and customer; their amounts are the rows' own).
    deleteReceipt(ReceiptCommands::deleteQuestion() + u"\n\n※入金Noが同一のすべての行が削除されます。"_s,
                  {u"CUST_ID"_s, u"NYUKIN_DATE"_s});
}
