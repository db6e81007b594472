/*
 * Lists payment lines by payment kind and lets the user add, change, delete, total and print from
 * the list. A declaration built before the window sets its columns, commands and condition dialog;
 * the dialog's conditions become the statement that fills the data module's CDS_KESSAI_SYU. Rows
 * are lines, but the edit commands work on whole slips through KES_GROUP_ID. After a slip is saved
 * or deleted the list is run again, since other rows may have changed with it.
 */
#include "Fkessai_syu.h"

#include "Fkessai.h"
#include "Fkessai_syu_sql.h"

#include <controls/ScreenSupport.h>
#include <data/DMdb_shiire.h>
#include <data/PaymentLists.h>

#include <QLineEdit>
#include <QSettings>

using namespace Qt::StringLiterals;

TF_kessai_syu* F_kessai_syu = nullptr;

namespace {

const QString kPaymentRight = u"A_SHIHARAI_ICHIRAN"_s;

// Runs while the base's constructor arguments are evaluated, so self is not yet constructed: it
// may only be captured for later use, as the conditions lambda does.
ListWindow::Declaration declareFkessai_syu(TF_kessai_syu* self)
{
    if (!DM_db_shiire)
        throw std::logic_error("payments by kind without the purchase data module");
    PaymentLists::showLines(*DM_db_shiire->CDS_KESSAI_SYU);
    ListWindow::Declaration d;
    d.form = u"F_kessai_syu"_s;
    d.caption = u"区分別支払表"_s;
    d.menuCaption = u"区分別支払表(&A)"_s;
    d.dataset = DM_db_shiire->CDS_KESSAI_SYU;
    // The key is the line's own id, because several rows can carry the same KES_GROUP_ID.
    d.keyField = u"KES_SYU_ID"_s;
    d.nameField = u"GYOSYA_NAME_S"_s;
    d.findLabel = u"仕入先名："_s;
    d.columns = {ReportWindow::column(u"KES_GROUP_ID"_s, u"No"_s, 80, Qt::AlignHCenter),
                 ReportWindow::column(u"KESSAI_DATE"_s, u"支払日"_s, 80, Qt::AlignHCenter),
                 ReportWindow::column(u"DENPYO_Y"_s, u"年"_s, 45, Qt::AlignRight),
                 ReportWindow::column(u"DENPYO_M"_s, u"月"_s, 30, Qt::AlignRight),
                 ReportWindow::column(u"GYOSYA_NAME_S"_s, u"仕入先"_s, 120),
                 ReportWindow::column(u"KES_KUBUN"_s, u"支払区分"_s, 90, Qt::AlignHCenter),
                 ReportWindow::column(u"TEGATA_NO"_s, u"記録番号"_s, 150, Qt::AlignHCenter),
                 ReportWindow::column(u"TEGATA_KIJITSU"_s, u"期日"_s, 80, Qt::AlignHCenter),
                 ReportWindow::column(u"KESSAI_KOMI"_s, u"税込支払金額"_s, 80, Qt::AlignRight),
                 ReportWindow::column(u"BIKOU"_s, u"備考"_s, 400)};
    d.layout.fit = u"BIKOU"_s;
    d.actions = ListWindow::Records | ListWindow::Conditions | ListWindow::Excel | ListWindow::Print | ListWindow::Search |
                ListWindow::Text;
    d.commands.conditionsCaption = u"集計"_s;
    d.conditions = [self] { return new TF_kessai_syu_sql(self); };
    d.refresh.mode = ListWindow::Refresh::Dataset;
    d.refresh.loadOnce = false;
    d.hints.status = u"行ダブルクリックで編集"_s;
    recordHints(d, u"支払伝票"_s);
    d.layout.totals = {{u"SUM_KESSAI_KOMI"_s, u"合計"_s}};
    d.hints.conditions = u"区分別支払表を集計します。"_s;
    d.print.empty = true;  // a confirmed run prints, whatever it found
    return d;
}

}  // namespace

const QString& TF_kessai_syu::deleteQuestion()
{
    static const QString t = u"選択している支払伝票を削除してよろしいですか？\n\n※Noが同一のすべての行が削除されます。"_s;
    return t;
}

TF_kessai_syu::TF_kessai_syu(QWidget* parent) : ReportWindow(parent, declareFkessai_syu(this))
{
    PaymentListSlips::paintNegatives(*this);
    PM_EDIT->addAction(A_SERCH);
    CommandCheck();
}

TF_kessai_syu::~TF_kessai_syu()
{
    // The data set belongs to DM_db_shiire and not to this window, so it is closed explicitly
    // here.
    list().close();
}

TF_kessai_syu_sql* TF_kessai_syu::conditions() const
{
    // The unchecked cast holds because the declaration's conditions factory creates a
    // TF_kessai_syu_sql.
    return static_cast<TF_kessai_syu_sql*>(conditionDialog());
}

void TF_kessai_syu::KESSAI_SYU_EXECSQL()
{
    const SlipSearch::Conditions c = conditions()->conditions();
    // The lambda refers to the local c, so it must not be kept beyond this call.
    loadStatement([&c] { return PaymentLists::byKind(c); });
}

void TF_kessai_syu::afterCommandCheck()
{
    const ClientDataSet& ds = list();
    const bool open = ds.isActive();
    // Records are counted only while the data set is open; closed counts as 0. The scroll bar may
    // then appear from two rows on.
    const int n = open ? ds.recordCount() : 0;
    A_INSERT->setEnabled(open);
    A_EXCEL->setEnabled(open);  // a run that found nothing exports its titles
    RxDBGrid1->setVerticalScrollBarPolicy(n > 1 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void TF_kessai_syu::A_INSERTExecute()
{
    if (!list().isActive())
        return;
    // Entering payments is the payment list's right, not only this report's.
    if (!hasRight(kPaymentRight))
        return;
    // Reserved only after the open and rights checks, so a refused user takes no number. An empty
    // id ends the command before any slip is opened.
    const QString id = PaymentListSlips::reserve(this);
    if (id.isEmpty())
        return;
    const ScreenContext::SlipOpenRequest r =
        PaymentListSlips::newSlip(*conditions(), PaymentLists::Vendor, PaymentLists::Month, id);
    // Only a slip that open() reports as done causes a rerun, but the count and the commands are
    // refreshed either way.
    if (PaymentListSlips::open(this, r))
        rerunOn(u"KES_GROUP_ID"_s, id);
    Record_Count();
    CommandCheck();
}

void TF_kessai_syu::A_LOADExecute()
{
    ClientDataSet& ds = list();
    if (!ds.isActive() || ds.isEmpty())
        return;
    if (!hasRight(kPaymentRight))
        return;
    ScreenContext::SlipOpenRequest r;
    // The number is copied into the request, so it is still at hand for the rerun after the slip
    // closes, whatever happens to the current row.
    r.groupId = ds.fieldByName(u"KES_GROUP_ID"_s).asString();
    r.kubun = ModePanel::changeText();
    if (PaymentListSlips::open(this, r))
        rerunOn(u"KES_GROUP_ID"_s, r.groupId);
}

void TF_kessai_syu::A_DELETEExecute()
{
    ClientDataSet& ds = list();
    if (!ds.isActive() || ds.isEmpty())
        return;
    if (!hasRight(kPaymentRight))
        return;
    // The rerun is handed over as a callback with an empty value, as the deleted slip's number
    // would no longer find a row.
    deleteSlip(PaymentListSlips::deletion(ds.fieldByName(u"KES_GROUP_ID"_s).asString(),
                                          ds.fieldByName(u"KESSAI_DATE"_s).asDate(), deleteQuestion(),
                                          [this] { rerunOn(u"KES_GROUP_ID"_s, {}); }));
}

PrintRequest TF_kessai_syu::printRequest()
{
    PrintRequest r = PrintRequest::fromGrid(u"区分別支払表"_s, *RxDBGrid1);
    r.COMMAND = u"A_KESSAI_SYU"_s;
    // The name must match the one in the declaration's layout.totals. The total is passed as the
    // text displayed, and without a box PARAM_1 stays as fromGrid left it.
    if (QLineEdit* sum = totalBox(u"SUM_KESSAI_KOMI"_s))
        r.PARAM_1 = sum->text();
    return r;
}
