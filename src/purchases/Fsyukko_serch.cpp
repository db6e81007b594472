#include "Fsyukko_serch.h"

#include "Fsyukko_serch_sql.h"

#include <controls/MessageBox.h>
#include <controls/PrintRequest.h>
#include <controls/Rights.h>
#include <controls/ScreenContext.h>
#include <controls/ScreenSupport.h>
#include <controls/SlipReload.h>
#include <data/DMdb_shiire.h>
#include <data/LineSearches.h>

#include <QAction>
#include <QToolBar>
#include <QToolButton>

using namespace Qt::StringLiterals;

TF_syukko_serch* F_syukko_serch = nullptr;

namespace {

// Issue slips are the stock screens' business.
const QString kRight_Fsyukko_serch = u"A_ZAIKO_ICHIRAN"_s;

ListWindow::Declaration declareFsyukko_serch()
{
    if (!DM_db_shiire)
        throw std::logic_error("stock-issue search without the purchase data module");
    ListWindow::Declaration d;
    d.form = u"F_syukko_serch"_s;
    d.caption = u"出庫検索"_s;
    d.menuCaption = u"出庫検索(&A)"_s;
    d.dataset = SlipSearch::Issue::dataSet(*DM_db_shiire);
    d.keyField = u"DENPYO_ID"_s;
    const auto centred = Qt::AlignHCenter;
    const auto right = Qt::AlignRight;
    d.columns = {
        {.fieldName = u"DENPYO_GROUP_ID"_s, .caption = u"伝票No"_s, .titleAlignment = centred, .width = 70, .alignment = right},
        {.fieldName = u"NOHIN_DATE"_s, .caption = u"出庫日"_s, .titleAlignment = centred, .width = 80, .alignment = centred},
        {.fieldName = u"KAMOKU_NAME"_s, .caption = u"科目"_s, .titleAlignment = centred, .width = 50},
        {.fieldName = u"HOJO_KAMOKU_NAME"_s, .caption = u"補助科目"_s, .width = 90},
        {.fieldName = u"SAIMOKU_NAME"_s, .caption = u"摘要"_s, .width = 120},
        {.fieldName = u"SU"_s, .caption = u"数量"_s, .width = 60, .alignment = right},
        {.fieldName = u"TANI"_s, .caption = u"単位"_s, .width = 45},
        {.fieldName = u"TANKA"_s, .caption = u"単価"_s, .width = 65, .alignment = right},
        {.fieldName = u"KINGAKU"_s, .caption = u"出庫金額"_s, .width = 80, .alignment = right},
        {.fieldName = u"KOJI_NAME_S"_s, .caption = u"工事名"_s, .width = 160},
        {.fieldName = u"KOSYU_NAME"_s, .caption = u"工種"_s, .width = 120},
        {.fieldName = u"NOHINSAKI_NAME"_s, .caption = u"納品先"_s, .width = 120},
    };
    d.actions = ListWindow::Edit | ListWindow::Conditions | ListWindow::Excel | ListWindow::Print | ListWindow::Text;
    d.conditions = [] { return new TF_syukko_serch_sql(nullptr); };
    d.refresh = ListWindow::Refresh::ExecSql;
    d.loadOnce = false;
    d.loadHint = u"出庫伝票を表示します。"_s;
    d.totals = {{u"SUM_KINGAKU"_s, u"出庫金額合計"_s}};
    d.size = QSize(1000, 600);
    return d;
}

}  // namespace

const QString& TF_syukko_serch::noReceipt()
{
    static const QString t = u"この出庫の元になった仕入明細がないため、出庫伝票を表示できません。"_s;
    return t;
}

TF_syukko_serch::TF_syukko_serch(QWidget* parent) : ListWindow(parent, declareFsyukko_serch())
{
    conditionDialog()->setParent(this, conditionDialog()->windowFlags());
    A_LOAD->setText(u"出庫伝票"_s);
    if (auto* b = ToolBar1->findChild<QToolButton*>(u"TB_A_LOAD"_s))
        b->setText(u"出庫伝票 ［F2］"_s);
    CommandCheck();
}

TF_syukko_serch_sql* TF_syukko_serch::conditions() const
{
    return static_cast<TF_syukko_serch_sql*>(conditionDialog());
}

void TF_syukko_serch::SERCH_EXECSQL()
{
    loadStatement([this] { return SlipSearch::Issue::search(conditions()->conditions()); });
}

void TF_syukko_serch::afterCommandCheck()
{
    A_EXCEL->setEnabled(list().isActive());
}

void TF_syukko_serch::A_LOADExecute()
{
    ClientDataSet& ds = list();
    if (!ds.isActive() || ds.isEmpty())
        return;
    if (!hasRight(kRight_Fsyukko_serch))
        return;
    ScreenContext::SlipOpenRequest r;
    // The issue slip is the receipt line's: without it there is nothing to open.
    r.groupId = ds.fieldByName(u"SHIIRE_DENPYO_ID"_s).asString();
    r.focusDenpyoId = ds.fieldByName(u"DENPYO_ID"_s).asString();
    if (r.groupId.isEmpty()) {
        Msg::warn(noReceipt(), nullptr, this);
        return;
    }
    Screen::openSlipAndReload(*this, ScreenContext::SlipKind::StockIssue, r, [this] { SERCH_EXECSQL(); });
}

void TF_syukko_serch::A_PRINTExecute()
{
    ClientDataSet& ds = list();
    if (!ds.isActive() || ds.isEmpty())
        return;
    const QVariant key = ds.fieldByName(u"DENPYO_ID"_s).value();
    {
        Screen::BusyCursor busy;
        PrintHostOpener::instance().print(this, PrintRequest::fromGrid(u"出庫検索"_s, *RxDBGrid1));
    }
    ds.locate(u"DENPYO_ID"_s, {key});
}
