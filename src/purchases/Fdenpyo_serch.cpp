#include "Fdenpyo_serch.h"

#include "Fdenpyo_serch_change.h"
#include "Fdenpyo_serch_sql.h"

#include <controls/MessageBox.h>
#include <controls/PrintRequest.h>
#include <controls/Rights.h>
#include <controls/ScreenContext.h>
#include <controls/ScreenSupport.h>
#include <controls/SlipReload.h>
#include <data/DMdb_shiire.h>
#include <data/SlipSearch.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

using namespace Qt::StringLiterals;

TF_denpyo_serch* F_denpyo_serch = nullptr;

namespace {

const QString kRight_Fdenpyo_serch = u"A_DENPYO_ICHIRAN1"_s;

ListWindow::Declaration declareFdenpyo_serch()
{
    if (!DM_db_shiire)
        throw std::logic_error("purchase-line search without the purchase data module");
    ListWindow::Declaration d;
    d.form = u"F_denpyo_serch"_s;
    d.caption = u"仕入検索"_s;
    d.menuCaption = u"仕入検索(&A)"_s;
    d.dataset = SlipSearch::purchaseSearchDataSet(*DM_db_shiire);
    d.keyField = u"DENPYO_ID"_s;
    const auto centred = Qt::AlignHCenter;
    const auto right = Qt::AlignRight;
    d.columns = {
        {.fieldName = u"DENPYO_GROUP_ID"_s, .caption = u"伝票No"_s, .titleAlignment = centred, .width = 70, .alignment = right},
        {.fieldName = u"KES_GROUP_ID"_s, .caption = u"同;払"_s, .titleAlignment = centred, .width = 22, .alignment = centred},
        {.fieldName = u"SHIMEGO_FLG"_s, .caption = u"締;後"_s, .titleAlignment = centred, .width = 22, .alignment = centred},
        {.fieldName = u"CHK_FLG"_s, .caption = u"確;認"_s, .titleAlignment = centred, .width = 22, .alignment = centred},
        {.fieldName = u"NOHIN_DATE"_s, .caption = u"納品日"_s, .titleAlignment = centred, .width = 80, .alignment = centred},
        {.fieldName = u"GYOSYA_NAME_S"_s, .caption = u"仕入先"_s, .width = 120},
        {.fieldName = u"KAMOKU_NAME"_s, .caption = u"科目"_s, .titleAlignment = centred, .width = 50},
        {.fieldName = u"HOJO_KAMOKU_NAME"_s, .caption = u"補助科目"_s, .width = 80},
        {.fieldName = u"SAIMOKU_NAME"_s, .caption = u"摘要"_s, .width = 120},
        {.fieldName = u"DENPYO_BIKOU"_s, .caption = u"備考"_s, .width = 160},
        {.fieldName = u"SU"_s, .caption = u"数量"_s, .width = 60, .alignment = right},
        {.fieldName = u"TANI"_s, .caption = u"単位"_s, .width = 45},
        {.fieldName = u"TANKA"_s, .caption = u"単価"_s, .width = 65, .alignment = right},
        {.fieldName = u"KINGAKU"_s, .caption = u"税抜金額"_s, .width = 80, .alignment = right},
        {.fieldName = u"TAX"_s, .caption = u"消費税"_s, .width = 65, .alignment = right},
        {.fieldName = u"TAX_RITSU"_s, .caption = u"税率"_s, .width = 30, .alignment = right},
        {.fieldName = u"KINGAKU_KOMI"_s, .caption = u"税込金額"_s, .width = 80, .alignment = right},
        {.fieldName = u"CUST_NAME_S"_s, .caption = u"顧客名"_s, .width = 120},
        {.fieldName = u"KOJI_NAME_S"_s, .caption = u"工事名"_s, .width = 160},
        {.fieldName = u"KOSYU_NAME"_s, .caption = u"工種"_s, .width = 120},
        {.fieldName = u"NOHINSAKI_NAME"_s, .caption = u"納品先"_s, .width = 120},
    };
    d.actions = ListWindow::Edit | ListWindow::Conditions | ListWindow::Excel | ListWindow::Print | ListWindow::Text;
    d.conditions = [] { return new TF_denpyo_serch_sql(nullptr); };
    d.refresh = ListWindow::Refresh::ExecSql;
    d.loadOnce = false;
    d.loadHint = u"選択している仕入伝票を呼び出します。"_s;
    d.totals = {{u"SUM_KINGAKU"_s, u"税抜金額"_s}, {u"SUM_TAX"_s, u"消費税"_s}, {u"SUM_KINGAKU_KOMI"_s, u"税込金額"_s}};
    d.size = QSize(1000, 600);
    return d;
}

}  // namespace

const QString& TF_denpyo_serch::updateFailure()
{
    static const QString t = u"伝票更新に失敗しました。"_s;
    return t;
}

TF_denpyo_serch::TF_denpyo_serch(QWidget* parent) : ListWindow(parent, declareFdenpyo_serch())
{
    conditionDialog()->setParent(this, conditionDialog()->windowFlags());
    change_ = new TF_denpyo_serch_change(this);
    change_->setWindowFlags(conditionDialog()->windowFlags());
    A_LOAD->setText(u"仕入伝票"_s);
    A_UPDATE = addAction(u"A_UPDATE"_s, u"一括修正"_s, Qt::Key_F7, [this] { A_UPDATEExecute(); });
    A_UPDATE->setToolTip(u"表示している仕入伝票を一括で書き換えます。"_s);
    addToolCommand(A_UPDATE, u"一括修正 ［F7］"_s, QStyle::SP_BrowserReload, true);
    if (QMenu* work = MainMenu1->actions().isEmpty() ? nullptr : MainMenu1->actions().first()->menu()) {
        const QList<QAction*> items = work->actions();
        const int at = items.indexOf(A_EXECSQL);
        QAction* before = at >= 0 && at + 1 < items.size() ? items.at(at + 1) : nullptr;
        work->insertSeparator(before);
        work->insertAction(before, A_UPDATE);
    }
    RxDBGrid1->OnDrawColumnCell = [this](int row, const GridColumn& column, GridCellStyle& style) { paintCell(row, column, style); };
    // Two-line titles ("同;払").
    RxDBGrid1->setTitleHeight(32);
    // The tool button of F2 reads as the command does.
    if (auto* b = ToolBar1->findChild<QToolButton*>(u"TB_A_LOAD"_s))
        b->setText(u"仕入伝票 ［F2］"_s);
    CommandCheck();
}

TF_denpyo_serch_sql* TF_denpyo_serch::conditions() const
{
    return static_cast<TF_denpyo_serch_sql*>(conditionDialog());
}

void TF_denpyo_serch::SERCH_EXECSQL()
{
    loadStatement([this] { return SlipSearch::purchaseLineSearch(conditions()->conditions()); });
}

void TF_denpyo_serch::afterCommandCheck()
{
    const int n = list().isActive() ? list().recordCount() : 0;
    if (A_UPDATE)
        A_UPDATE->setEnabled(n >= 1);
    A_EXCEL->setEnabled(list().isActive());
}

void TF_denpyo_serch::A_LOADExecute()
{
    ClientDataSet& ds = list();
    if (!ds.isActive() || ds.isEmpty())
        return;
    if (!hasRight(kRight_Fdenpyo_serch))
        return;
    ScreenContext::SlipOpenRequest r;
    r.groupId = ds.fieldByName(u"DENPYO_GROUP_ID"_s).asString();
    r.focusDenpyoId = ds.fieldByName(u"DENPYO_ID"_s).asString();
    r.kubun = u"修正"_s;
    DM_db_shiire->SetDENPYO_GROUP_ID(r.groupId);
    Screen::openSlipAndReload(*this, ScreenContext::SlipKind::Purchase, r, [this] { SERCH_EXECSQL(); });
}

void TF_denpyo_serch::A_UPDATEExecute()
{
    ClientDataSet& ds = list();
    if (!ds.isActive() || ds.isEmpty())
        return;
    if (!hasRight(kRight_Fdenpyo_serch))
        return;
    change_->COMMIT_FLG = false;
    change_->exec();
    if (!change_->COMMIT_FLG)
        return;
    SlipSearch::BulkOutcome out;
    {
        Screen::BusyCursor busy;
        out = SlipSearch::bulkChange(*DM_db_shiire, ds, change_->change());
    }
    // The search again with the same conditions: lines that no longer meet them go.
    guard([this] { SERCH_EXECSQL(); });
    if (list().isActive())
        list().first();
    Record_Count();
    CommandCheck();
    if (!out.ok) {
        Msg::error(updateFailure(), this);
        return;
    }
    Msg::info(SlipSearch::bulkReport(out, u"仕入明細"_s), this);
}

void TF_denpyo_serch::A_PRINTExecute()
{
    ClientDataSet& ds = list();
    if (!ds.isActive() || ds.isEmpty())
        return;
    const QVariant key = ds.fieldByName(u"DENPYO_ID"_s).value();
    {
        Screen::BusyCursor busy;
        PrintHostOpener::instance().print(this, PrintRequest::fromGrid(u"仕入検索"_s, *RxDBGrid1));
    }
    ds.locate(u"DENPYO_ID"_s, {key});
}

void TF_denpyo_serch::paintCell(int row, const GridColumn& column, GridCellStyle& style)
{
    const ClientDataSet& ds = list();
    if (!ds.isActive() || row >= ds.recordCount())
        return;
    const Field* f = ds.field(column.fieldName);
    if (!f)
        return;
    const QString text = ds.cellValue(row, f->index()).toString();
    if (column.fieldName == u"CHK_FLG"_s || column.fieldName == u"SHIMEGO_FLG"_s) {
        style.content = text == u"1"_s ? u"✓"_s : QString();
        style.alignment = Qt::AlignCenter;
        if (!style.selected)
            style.text = QColor(Qt::darkBlue);
    } else if (column.fieldName == u"KES_GROUP_ID"_s) {
        style.content = text.isEmpty() ? QString() : u"同"_s;
        style.alignment = Qt::AlignCenter;
    }
}
