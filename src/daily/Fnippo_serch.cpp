#include "Fnippo_serch.h"

#include "Fnippo_serch_change.h"
#include "Fnippo_serch_sql.h"

#include <controls/MessageBox.h>
#include <controls/PrintRequest.h>
#include <controls/Rights.h>
#include <controls/ScreenContext.h>
#include <controls/ScreenSupport.h>
#include <controls/SlipReload.h>
#include <data/DMdb_shiire.h>
#include <data/LineSearches.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

using namespace Qt::StringLiterals;

TF_nippo_serch* F_nippo_serch = nullptr;

namespace {

const QString kRight_Fnippo_serch = u"A_NIPPO_ICHIRAN"_s;

ListWindow::Declaration declareFnippo_serch()
{
    if (!DM_db_shiire)
        throw std::logic_error("daily-report line search without the purchase data module");
    ListWindow::Declaration d;
    d.form = u"F_nippo_serch"_s;
    d.caption = u"日報検索"_s;
    d.menuCaption = u"日報検索(&A)"_s;
    d.dataset = SlipSearch::Daily::dataSet(*DM_db_shiire);
    d.keyField = u"DENPYO_ID"_s;
    const auto centred = Qt::AlignHCenter;
    const auto right = Qt::AlignRight;
    d.columns = {
        {.fieldName = u"DENPYO_GROUP_ID"_s, .caption = u"日報No"_s, .titleAlignment = centred, .width = 70, .alignment = right},
        {.fieldName = u"SHIMEGO_FLG"_s, .caption = u"締;後"_s, .titleAlignment = centred, .width = 22, .alignment = centred},
        {.fieldName = u"NOHIN_DATE"_s, .caption = u"作業日"_s, .titleAlignment = centred, .width = 80, .alignment = centred},
        {.fieldName = u"GYOSYA_NAME_S"_s, .caption = u"作業者"_s, .width = 120},
        {.fieldName = u"KAMOKU_NAME"_s, .caption = u"科目"_s, .titleAlignment = centred, .width = 50},
        {.fieldName = u"HOJO_KAMOKU_NAME"_s, .caption = u"補助科目"_s, .width = 120},
        {.fieldName = u"SAIMOKU_NAME"_s, .caption = u"摘要"_s, .width = 120},
        {.fieldName = u"DENPYO_BIKOU"_s, .caption = u"備考"_s, .width = 160},
        {.fieldName = u"SU"_s, .caption = u"時間"_s, .width = 50, .alignment = right},
        {.fieldName = u"TANKA"_s, .caption = u"単価"_s, .width = 65, .alignment = right},
        {.fieldName = u"NINKU_RITSU"_s, .caption = u"係数"_s, .width = 40, .alignment = right},
        {.fieldName = u"NINKU"_s, .caption = u"人工"_s, .width = 55, .alignment = right},
        {.fieldName = u"KINGAKU"_s, .caption = u"税抜金額"_s, .width = 80, .alignment = right},
        {.fieldName = u"TAX"_s, .caption = u"消費税"_s, .width = 65, .alignment = right},
        {.fieldName = u"KINGAKU_KOMI"_s, .caption = u"税込金額"_s, .width = 80, .alignment = right},
        {.fieldName = u"CUST_NAME_S"_s, .caption = u"顧客名"_s, .width = 120},
        {.fieldName = u"KOJI_NAME_S"_s, .caption = u"工事名"_s, .width = 160},
        {.fieldName = u"KOSYU_NAME"_s, .caption = u"工種"_s, .width = 120},
    };
    d.actions = ListWindow::Edit | ListWindow::Conditions | ListWindow::Excel | ListWindow::Print | ListWindow::Text;
    d.conditions = [] { return new TF_nippo_serch_sql(nullptr); };
    d.refresh = ListWindow::Refresh::ExecSql;
    d.loadOnce = false;
    d.loadHint = u"選択している日報を表示します。"_s;
    d.totals = {{u"SUM_SU"_s, u"時間"_s, u",0.00##"_s},
                {u"SUM_NINKU"_s, u"人工"_s, u",0.0"_s},
                {u"SUM_KINGAKU"_s, u"税抜金額"_s},
                {u"SUM_TAX"_s, u"消費税"_s},
                {u"SUM_KINGAKU_KOMI"_s, u"税込金額"_s}};
    d.size = QSize(1000, 600);
    return d;
}

}  // namespace

const QString& TF_nippo_serch::updateFailure()
{
    static const QString t = u"日報更新に失敗しました。"_s;
    return t;
}

TF_nippo_serch::TF_nippo_serch(QWidget* parent) : ListWindow(parent, declareFnippo_serch())
{
    conditionDialog()->setParent(this, conditionDialog()->windowFlags());
    change_ = new TF_nippo_serch_change(this);
    change_->setWindowFlags(conditionDialog()->windowFlags());
    A_LOAD->setText(u"日報"_s);
    A_UPDATE = addAction(u"A_UPDATE"_s, u"一括修正"_s, Qt::Key_F7, [this] { A_UPDATEExecute(); });
    A_UPDATE->setToolTip(u"日報を一括修正します。"_s);
    addToolCommand(A_UPDATE, u"一括修正 ［F7］"_s, QStyle::SP_BrowserReload, true);
    if (QMenu* work = MainMenu1->actions().isEmpty() ? nullptr : MainMenu1->actions().first()->menu()) {
        const QList<QAction*> items = work->actions();
        const int at = items.indexOf(A_EXECSQL);
        QAction* before = at >= 0 && at + 1 < items.size() ? items.at(at + 1) : nullptr;
        work->insertSeparator(before);
        work->insertAction(before, A_UPDATE);
    }
    RxDBGrid1->OnDrawColumnCell = [this](int row, const GridColumn& column, GridCellStyle& style) { paintCell(row, column, style); };
    // Two-line titles ("締;後").
    RxDBGrid1->setTitleHeight(32);
    if (auto* b = ToolBar1->findChild<QToolButton*>(u"TB_A_LOAD"_s))
        b->setText(u"日報 ［F2］"_s);
    CommandCheck();
}

TF_nippo_serch_sql* TF_nippo_serch::conditions() const
{
    return static_cast<TF_nippo_serch_sql*>(conditionDialog());
}

void TF_nippo_serch::SERCH_EXECSQL()
{
    loadStatement([this] { return SlipSearch::Daily::search(conditions()->conditions()); });
}

void TF_nippo_serch::afterCommandCheck()
{
    const int n = list().isActive() ? list().recordCount() : 0;
    if (A_UPDATE)
        A_UPDATE->setEnabled(n >= 1);
    A_EXCEL->setEnabled(list().isActive());
}

void TF_nippo_serch::A_LOADExecute()
{
    ClientDataSet& ds = list();
    if (!ds.isActive() || ds.isEmpty())
        return;
    if (!hasRight(kRight_Fnippo_serch))
        return;
    ScreenContext::SlipOpenRequest r;
    r.groupId = ds.fieldByName(u"DENPYO_GROUP_ID"_s).asString();
    r.focusDenpyoId = ds.fieldByName(u"DENPYO_ID"_s).asString();
    r.kubun = u"修正"_s;
    DM_db_shiire->SetDENPYO_GROUP_ID(r.groupId);
    Screen::openSlipAndReload(*this, ScreenContext::SlipKind::DailyReport, r, [this] { SERCH_EXECSQL(); });
}

void TF_nippo_serch::A_UPDATEExecute()
{
    ClientDataSet& ds = list();
    if (!ds.isActive() || ds.isEmpty())
        return;
    // Rewriting reports is the daily-report screens' business.
    if (!hasRight(kRight_Fnippo_serch))
        return;
    change_->COMMIT_FLG = false;
    change_->exec();
    if (!change_->COMMIT_FLG)
        return;
    SlipSearch::BulkOutcome out;
    {
        Screen::BusyCursor busy;
        out = SlipSearch::Daily::bulkChange(*DM_db_shiire, ds, change_->change());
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
    Msg::info(SlipSearch::bulkReport(out, u"日報明細"_s), this);
}

void TF_nippo_serch::A_PRINTExecute()
{
    ClientDataSet& ds = list();
    if (!ds.isActive() || ds.isEmpty())
        return;
    const QVariant key = ds.fieldByName(u"DENPYO_ID"_s).value();
    {
        Screen::BusyCursor busy;
        PrintHostOpener::instance().print(this, PrintRequest::fromGrid(u"日報検索"_s, *RxDBGrid1));
    }
    ds.locate(u"DENPYO_ID"_s, {key});
}

void TF_nippo_serch::paintCell(int row, const GridColumn& column, GridCellStyle& style)
{
    const ClientDataSet& ds = list();
    if (!ds.isActive() || row >= ds.recordCount())
        return;
    if (column.fieldName != u"SHIMEGO_FLG"_s)
        return;
    const Field* f = ds.field(column.fieldName);
    if (!f)
        return;
    style.content = ds.cellValue(row, f->index()).toString() == u"1"_s ? u"✓"_s : QString();
    style.alignment = Qt::AlignCenter;
    if (!style.selected)
        style.text = QColor(Qt::darkBlue);
}
