/*
 * Fills a list window from a declaration built before the window itself exists, then keeps grid,
 * total and commands in step with one dataset owned by the purchase data module. A run takes the
 * conditions and ticked kinds from the condition dialog, turns them into a statement and loads it;
 * command checks afterwards adjust the scroll bar. The row gesture leads to the payment slip and,
 * if that was registered, back through the same run. The printed page is made from the grid as it
 * stands, with the total read from its box.
 */
#include "Fshite.h"

#include "Fkessai.h"
#include "Fshite_sql.h"

#include <controls/ScreenSupport.h>
#include <data/DMdb_shiire.h>
#include <data/PaymentLists.h>

#include <QAction>
#include <QLineEdit>
#include <QSettings>

using namespace Qt::StringLiterals;

TF_shite* F_shite = nullptr;

namespace {

ListWindow::Declaration declareFshite(TF_shite* self)
{
    // This runs while the base class is being constructed, so a missing data module stops the
    // window before any member exists.
    if (!DM_db_shiire)
        throw std::logic_error("due-dated payables without the purchase data module");
    PaymentLists::showLines(*DM_db_shiire->CDS_SHITE);
    ListWindow::Declaration d;
    d.form = u"F_shite"_s;
    d.caption = u"債務管理表"_s;
    d.menuCaption = u"債務管理表(&A)"_s;
    d.dataset = DM_db_shiire->CDS_SHITE;
    d.keyField = u"KES_SYU_ID"_s;
    d.nameField = u"GYOSYA_NAME_S"_s;
    d.columns = {ReportWindow::column(u"KES_GROUP_ID"_s, u"No"_s, 80, Qt::AlignHCenter),
                 ReportWindow::column(u"KESSAI_DATE"_s, u"振出日"_s, 80, Qt::AlignHCenter),
                 ReportWindow::column(u"GYOSYA_NAME_S"_s, u"仕入先"_s, 120),
                 ReportWindow::column(u"KES_KUBUN"_s, u"支払区分"_s, 100, Qt::AlignHCenter),
                 ReportWindow::column(u"TEGATA_NO"_s, u"記録番号"_s, 150, Qt::AlignHCenter),
                 ReportWindow::column(u"TEGATA_KIJITSU"_s, u"期日"_s, 80, Qt::AlignHCenter),
                 ReportWindow::column(u"KESSAI_KOMI"_s, u"金額"_s, 80, Qt::AlignRight),
                 ReportWindow::column(u"BIKOU"_s, u"備考"_s, 500)};
    d.layout.fit = u"BIKOU"_s;
    // No command opens a slip; a row's double click opens its payment slip all the same.
    d.actions = ListWindow::Conditions | ListWindow::Excel | ListWindow::Print | ListWindow::Text;
    // self is only captured here; at this point its own constructor body has not run, so the
    // declaration must not call into it.
    d.conditions = [self] { return new TF_shite_sql(self); };
    d.refresh.mode = ListWindow::Refresh::Dataset;
    d.refresh.loadOnce = false;
    d.hints.status = u"行ダブルクリックで編集"_s;
    d.hints.conditions = u"債務管理表を作成します。"_s;
    d.print.hint = u"印刷します。"_s;
    // A run that found nothing prints its page with the total alone, and exports its headings.
    d.print.empty = true;
    d.layout.totals = {{u"SUM_KESSAI_KOMI"_s, u"合計"_s}};
    return d;
}

}  // namespace

TF_shite::TF_shite(QWidget* parent) : ReportWindow(parent, declareFshite(this))
{
    PaymentListSlips::paintNegatives(*this);
    // The row's gesture, held apart from the window's commands: none of them opens a slip.
    connect(&slipGesture_, &QAction::triggered, this, [this] { guard([this] { openSlip(); }); });
    setRowCommand(&slipGesture_);
    CommandCheck();
}

TF_shite::~TF_shite()
{
    // The dataset belongs to the data module and outlives the window, so it is closed here.
    list().close();
}

TF_shite_sql* TF_shite::conditions() const
{
    // The cast holds because the declaration's conditions factory creates this very type.
    return static_cast<TF_shite_sql*>(conditionDialog());
}

void TF_shite::SHITE_EXECSQL()
{
    const SlipSearch::Conditions c = conditions()->conditions();
    const QStringList kinds = conditions()->kinds();
    loadStatement([&] { return PaymentLists::dueDated(c, kinds); });
}

void TF_shite::afterCommandCheck()
{
    const ClientDataSet& ds = list();
    // A closed dataset counts as zero rows; with none or one the scroll bar is hidden.
    const int n = ds.isActive() ? ds.recordCount() : 0;
    RxDBGrid1->setVerticalScrollBarPolicy(n > 1 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void TF_shite::openSlip()
{
    ClientDataSet& ds = list();
    if (!ds.isActive() || ds.isEmpty())
        return;
    // The line's slip, as the payments by kind open it: the payment list's right.
    if (!hasRight(u"A_SHIHARAI_ICHIRAN"_s))
        return;
    ScreenContext::SlipOpenRequest r;
    // Slip and line ids are copied before the slip opens, because the reload below replaces the
    // rows they come from.
    r.groupId = ds.fieldByName(u"KES_GROUP_ID"_s).asString();
    r.kubun = ModePanel::changeText();
    const QString line = ds.fieldByName(u"KES_SYU_ID"_s).asString();
    if (!PaymentListSlips::open(this, r))
        return;
    SHITE_EXECSQL();
    // Editing may have removed the line or moved it out of the conditions; then another line of
    // the same slip becomes current.
    if (!ds.locate(u"KES_SYU_ID"_s, {line}))
        ds.locate(u"KES_GROUP_ID"_s, {r.groupId});
    Record_Count();
    CommandCheck();
}

PrintRequest TF_shite::printRequest()
{
    PrintRequest r = PrintRequest::fromGrid(u"債務管理表"_s, *RxDBGrid1);
    r.COMMAND = u"A_SHITE"_s;
    if (QLineEdit* sum = totalBox(u"SUM_KESSAI_KOMI"_s))
        r.PARAM_1 = sum->text();
    return r;
}
