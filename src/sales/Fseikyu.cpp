/*
 * Lists the invoices with their sums and starts the work on them: entry, editing, deletion, the
 * project behind a row and printing. runConditions() loads the rows the dialog asks for, and the
 * row commands then act on the one under the cursor. After a change they call refreshAt(), which
 * reads the list again and places the cursor. REPAINT_FLG is false while the list loads or an
 * invoice is being entered or edited, and scope guards set it to true again on every way out. A
 * new invoice needs an open list, so the conditions have to be run first.
 */
#include "Fseikyu.h"

#include "Fseikyu_insert.h"
#include "Fseikyu_sql.h"
#include "SalesSlips.h"

#include <controls/MessageBox.h>
#include <controls/PrintRequest.h>
#include <controls/Rights.h>
#include <controls/ScreenContext.h>
#include <controls/ScreenSupport.h>
#include <data/DMdb_lookup.h>
#include <data/DMdb_uriage.h>
#include <data/InvoiceList.h>
#include <dataset/ApplyResult.h>
#include <dataset/ClientDataSet.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyle>

using namespace Qt::StringLiterals;

TF_seikyu* F_seikyu = nullptr;

namespace {

GridColumn seikyuColumn(const QString& field, const QString& caption, int width, Qt::Alignment alignment = Qt::AlignLeft)
{
    return GridColumn{.fieldName = field, .caption = caption, .titleAlignment = Qt::AlignHCenter, .width = width,
                      .alignment = alignment, .readOnly = true};
}

// Runs before the base class is built, so w is only stored for the dialog factory. Without the
// dataset it throws, and the window is not created at all.
ListWindow::Declaration seikyuDeclaration(TF_seikyu* w)
{
    ClientDataSet* ds = invoicelist::CDS_Q_SEIKYU();
    if (!ds)
        throw std::logic_error("invoice list without the sales data module");
    invoicelist::declareTotals(*ds);
    ListWindow::Declaration d;
    d.form = u"F_seikyu"_s;
    d.caption = u"請求書"_s;
    d.print.report = u"請求一覧表"_s;
    d.menuCaption = u"請求書(&A)"_s;
    d.dataset = ds;
    d.keyField = u"SEIKYU_ID"_s;
    d.nameField = u"KOJI_NAME_S"_s;
    d.findLabel = u"工事名："_s;
    d.columns = {seikyuColumn(u"SEIKYU_ID"_s, u"No"_s, 80, Qt::AlignHCenter),
                 seikyuColumn(u"SEIKYU_DATE"_s, u"請求日"_s, 80, Qt::AlignHCenter),
                 seikyuColumn(u"CUST_NAME_S"_s, u"顧客名"_s, 120),
                 seikyuColumn(u"KOJI_NAME_S"_s, u"工事名"_s, 160),
                 seikyuColumn(u"K_NAME"_s, u"請負名"_s, 120),
                 seikyuColumn(u"S_KUBUN"_s, u"種別"_s, 60, Qt::AlignHCenter),
                 seikyuColumn(u"S_SYOKEI"_s, u"請求金額"_s, 80, Qt::AlignRight),
                 seikyuColumn(u"S_TAX"_s, u"消費税"_s, 80, Qt::AlignRight),
                 seikyuColumn(u"S_GOKEI"_s, u"合計"_s, 80, Qt::AlignRight),
                 seikyuColumn(u"BIKOU2"_s, u"備考"_s, 300)};
    d.layout.fit = u"BIKOU2"_s;
    d.actions = ListWindow::Records | ListWindow::Conditions | ListWindow::Search | ListWindow::Excel | ListWindow::Print |
                ListWindow::Text;
    d.conditions = [w] { return new TF_seikyu_sql(w); };
    d.refresh.mode = ListWindow::Refresh::Dataset;
    d.refresh.loadOnce = false;
    d.hints.status = u"行ダブルクリックで請求書編集"_s;
    d.hints.edit = u"ダブルクリックで選択している請求書を編集します。"_s;
    d.hints.grid = d.hints.edit;
    // A_PRINTExecute() looks the total boxes up by these names, so a name changed here has to
    // change there too.
    d.layout.totals = {{u"SUM_S_SYOKEI"_s, u"請求金額"_s}, {u"SUM_S_TAX"_s, u"消費税"_s}, {u"SUM_S_GOKEI"_s, u"合計"_s}};
    d.print.empty = true;  // a confirmed run prints, whatever it found
    return d;
}

}  // namespace

TF_seikyu::TF_seikyu(QWidget* parent) : ListWindow(parent, seikyuDeclaration(this))
{
    F_seikyu = this;
    F_seikyu_sql = qobject_cast<TF_seikyu_sql*>(conditionDialog());
    A_KOJI_LOAD = addCommand({.name = u"A_KOJI_LOAD"_s, .caption = u"工事(&K)"_s, .place = Command::Tool, .icon = QStyle::SP_DirIcon},
                             [this] { A_KOJI_LOADExecute(); });
    addToMenu(A_KOJI_LOAD, A_DELETE);
    PM_EDIT->addAction(A_KOJI_LOAD);
    // Nothing printed or exported before the first run.
    setPrintEnabled(false);
    A_EXCEL->setEnabled(false);
    CommandCheck();
}

TF_seikyu::~TF_seikyu()
{
    // The dataset belongs to the invoice list module and not to the window, so it is closed
    // explicitly.
    list().close();
}

void TF_seikyu::afterCommandCheck()
{
    const bool open = list().isActive();
    const int n = open ? list().recordCount() : 0;
    // New needs a list to show the invoice in; the others a row.
    A_INSERT->setEnabled(open);
    // The pointer is null until the constructor has added the command, and the command check may
    // run before that.
    if (A_KOJI_LOAD)
        A_KOJI_LOAD->setEnabled(n >= 1);
    A_SERCH->setEnabled(n >= 1);
}

void TF_seikyu::runConditions()
{
    const invoicelist::Conditions c = F_seikyu_sql->conditions();
    // A date condition that is switched on needs two valid dates. The old rows are cleared before
    // the message, so they cannot be taken for the result of the refused conditions.
    if (c.date.on && (!c.date.from.isValid() || !c.date.to.isValid())) {
        clearList();
        Msg::error(u"集計する期間が不正です。"_s, this);
        return;
    }
    REPAINT_FLG = false;
    const auto finally = qScopeGuard([this] { REPAINT_FLG = true; });
    // The lambda refers to the local c, so it may be called only while loadStatement() is running.
    loadStatement([&c] { return invoicelist::SEIKYU_STATEMENT(c); });
    // The constructor switched export and print off; the first completed load switches them on,
    // even when it found no rows.
    A_EXCEL->setEnabled(true);
    setPrintEnabled(true);
}

void TF_seikyu::refreshAt(const QString& seikyuId)
{
    ClientDataSet& ds = list();
    if (!ds.isActive())
        return;
    ds.refresh();
    // The first row is the fallback when no number is given or the invoice is no longer in the
    // list, for instance because it was deleted or its changed values no longer meet the
    // conditions.
    if (seikyuId.isEmpty() || !ds.locate(u"SEIKYU_ID"_s, {seikyuId}))
        ds.first();
    Record_Count();
    CommandCheck();
}

void TF_seikyu::A_INSERTExecute()
{
    if (!list().isActive())
        return;
    REPAINT_FLG = false;
    // Also runs when the user cancels one of the questions below, so the count and the commands
    // are right after each return.
    const auto finally = qScopeGuard([this] {
        REPAINT_FLG = true;
        Record_Count();
        CommandCheck();
    });
    // The conditions give their values only when they were run or left as they were.
    SalesSlips::Request r;
    r.isNew = true;
    if (F_seikyu_sql->COMMIT_FLG || !F_seikyu_sql->JOKEN_CHANGE_FLG) {
        const invoicelist::Conditions c = F_seikyu_sql->conditions();
        if (c.cust.on)
            r.CUST_ID = c.cust.id;
        if (c.koji.on)
            r.KOJI_ID = c.koji.id;
        if (c.k.on)
            r.K_ID = c.k.id;
    }
    // Before the very first invoice the user chooses how invoices are entered.
    if (!SalesSlips::formatSelect()(this))
        return;
    update();
    // Read only after the format question, whose answer may have just changed this setting.
    if (ScreenContext::settings().UseSeikyusyo) {
        QString chosen;
        {
            TF_seikyu_insert2 chooser(this);
            chooser.exec();
            chosen = chooser.SEL_DENPYO;
        }
        update();
        // The texts must match those stored by TF_seikyu_insert2 exactly; anything else, as when
        // nothing was chosen, ends the command. The numbers do not run parallel: 出来高 is
        // Form::Seikyu1 here, while the chooser's BB_SEIKYU1 button stands for 一般.
        if (chosen == u"請求書・出来高")
            r.form = SalesSlips::Form::Seikyu1;
        else if (chosen == u"請求書・一般")
            r.form = SalesSlips::Form::Seikyu2;
        else
            return;
    } else {
        r.form = SalesSlips::Form::Seikyu;
    }
    // Tested before a number is reserved, so an entry window already open does not use one up.
    if (SalesSlips::anyOpen(false)) {
        Msg::warn(u"すでに請求書登録画面が開かれています。"_s, nullptr, this);
        return;
    }
    // A form not built yet says so before a number is reserved for it.
    if (!SalesSlips::entry(r.form).ready()) {
        SalesSlips::open(this, r);
        return;
    }
    QString id;
    {
        Screen::BusyCursor busy;
        id = SalesSlips::reserveWithRetry(this, false);
    }
    // No number could be reserved, so no form is opened.
    if (id.isEmpty())
        return;
    r.KEY_ID = id;
    const bool committed = SalesSlips::open(this, r);
    update();
    // A number left in savedId takes precedence over the reserved one, so the cursor goes to the
    // invoice as it was saved.
    if (committed)
        refreshAt(r.savedId.isEmpty() ? id : r.savedId);
}

void TF_seikyu::A_LOADExecute()
{
    ClientDataSet& ds = list();
    if (!ds.isActive() || ds.isEmpty())
        return;
    if (SalesSlips::anyOpen(false)) {
        Msg::warn(u"すでに請求書登録画面が開かれています。"_s, nullptr, this);
        return;
    }
    // Copied before the form opens, because the list is read again afterwards and the cursor has
    // to find this invoice.
    const QString id = ds.fieldByName(u"SEIKYU_ID"_s).asString();
    REPAINT_FLG = false;
    const auto finally = qScopeGuard([this] { REPAINT_FLG = true; });
    const bool committed = SalesSlips::openInvoice(this, id, ds.fieldByName(u"S_KUBUN"_s).asString());
    update();
    if (committed)
        refreshAt(id);
}

void TF_seikyu::A_DELETEExecute()
{
    ClientDataSet& ds = list();
    if (!ds.isActive() || ds.isEmpty())
        return;
    const Field& date = ds.fieldByName(u"SEIKYU_DATE"_s);
    const QString id = ds.fieldByName(u"SEIKYU_ID"_s).asString();
    // The invoice as the list shows it: another user's change since is not deleted unseen.
    const QVariantMap seen = TDM_db_uriage::seenOf(ds, TDM_db_uriage::invoiceHeaderColumns());
    // A missing invoice date is passed as 1899-12-30, day zero of Delphi's TDateTime. After a
    // conflict the list is read again on the same invoice, so the user sees its present state;
    // otherwise the empty number leads to the first row.
    deleteSlip({.date = date.isNull() ? QDate(1899, 12, 30) : date.asDate(),
                .question = u"この請求書を削除してよろしいですか？"_s,
                .remove = [&] { return SalesSlips::remove()(false, id, seen); },
                .reread = [&](SlipDeleted done) { refreshAt(done == SlipDeleted::Conflict ? id : QString()); },
                .failure = u"請求書削除に失敗しました。"_s});
}

void TF_seikyu::A_KOJI_LOADExecute()
{
    ClientDataSet& ds = list();
    // Stays empty when there is no current row, and refreshAt() then goes to the first one.
    const QString id = ds.isActive() && !ds.isEmpty() ? ds.fieldByName(u"SEIKYU_ID"_s).asString() : QString();
    if (ScreenContext::editRowProject(this, list()))
        refreshAt(id);
}

void TF_seikyu::A_PRINTExecute()
{
    if (!list().isActive())
        return;
    // The callback completes the request with its command and sums; a total box that is not found
    // leaves its parameter untouched.
    printList(reportName(), [this](PrintRequest& request) {
        request.COMMAND = u"A_SEIKYU"_s;
        // The three sums below the grid.
        if (QLineEdit* t = totalBox(u"SUM_S_SYOKEI"_s))
            request.PARAM_1 = t->text();
        if (QLineEdit* t = totalBox(u"SUM_S_TAX"_s))
            request.PARAM_2 = t->text();
        if (QLineEdit* t = totalBox(u"SUM_S_GOKEI"_s))
            request.PARAM_3 = t->text();
    });
}
