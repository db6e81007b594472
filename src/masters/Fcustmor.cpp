#include "Fcustmor.h"

#include "Fcustmor_sql.h"
#include "Fcustmor_sub.h"

#include <controls/KanaTabs.h>
#include <controls/ScreenSupport.h>
#include <data/DMdb_m.h>
#include <data/PartnerLists.h>

#include <QAction>
#include <QLabel>
#include <QMenu>

using namespace Qt::StringLiterals;
using PartnerLists::Partner;

TF_custmor* F_custmor = nullptr;

namespace {

ListWindow::Declaration declareFcustmor()
{
    if (!DM_db_m)
        throw std::logic_error("customer window without the main data module");
    ListWindow::Declaration s;
    s.form = u"F_custmor"_s;
    s.caption = u"顧客"_s;
    s.menuCaption = u"顧客(&A)"_s;
    s.dataset = DM_db_m->CDS_Q_CUSTMOR;
    s.statement = PartnerLists::fullList(Partner::Customer).text;
    s.keyField = u"CUST_ID"_s;
    s.codeField = u"CUST_CD"_s;
    s.nameField = u"CUST_NAME_S"_s;
    const auto centred = Qt::AlignHCenter;
    s.columns = {
        {.fieldName = u"CUST_CD"_s, .caption = u"CodeNo"_s, .titleAlignment = centred, .width = 80, .alignment = centred},
        {.fieldName = u"CUST_NAME_S"_s, .caption = u"顧客名"_s, .titleAlignment = centred, .width = 160},
        {.fieldName = u"SYOZOKU_NAME"_s, .caption = u"顧客区分"_s, .titleAlignment = centred, .width = 80, .alignment = centred},
        {.fieldName = u"JIGYOSYA_NO"_s, .caption = u"登録番号"_s, .titleAlignment = centred, .width = 110, .alignment = centred},
        {.fieldName = u"TEL"_s, .caption = u"TEL"_s, .titleAlignment = centred, .width = 90, .alignment = centred},
        {.fieldName = u"FAX"_s, .caption = u"FAX"_s, .titleAlignment = centred, .width = 90, .alignment = centred},
        {.fieldName = u"ADDRESS"_s, .caption = u"住所"_s, .titleAlignment = centred, .width = 250},
        {.fieldName = u"SHIMEBI"_s, .caption = u"締め日"_s, .titleAlignment = centred, .width = 50, .alignment = centred},
        {.fieldName = u"OUT_NYUKINBI"_s, .caption = u"入金日"_s, .titleAlignment = centred, .width = 80, .alignment = centred},
        {.fieldName = u"CUST_BIKOU"_s, .caption = u"備考"_s, .titleAlignment = centred, .width = 300},
    };
    s.fitField = u"CUST_BIKOU"_s;
    s.sortFields = {{u"CUST_NAME_S"_s, u"CUST_NAME_KANA"_s}, {u"SYOZOKU_ID"_s, u"SYOZOKU_NAME"_s}};
    s.actions = ListWindow::MasterSet | ListWindow::Conditions | ListWindow::Search | ListWindow::Print;
    s.conditions = [] { return new TF_custmor_sql(); };
    s.keepLastRow = true;
    s.findLabel = u"顧客名："_s;
    s.insertHint = u"顧客を新規登録します。"_s;
    s.loadHint = u"選択している顧客を編集します。"_s;
    s.deleteHint = u"選択している顧客を削除します。"_s;
    s.kanaTabWidth = 25;
    s.codeUpdate = {u"CUST_ID"_s, u"CUST_CD"_s, u"T_CUSTMOR"_s};
    s.importKind = u"顧客"_s;
    s.printCaption = u"顧客一覧表"_s;
    s.printButton = u"一覧表 [F9]"_s;
    s.printHint = u"顧客一覧表を印刷します。"_s;
    s.labelHint = u"宛名ラベルを印刷します。"_s;
    s.allKey = QKeySequence(Qt::Key_F6);
    s.allCaption = u"全件"_s;
    s.size = QSize(932, 654);
    return s;
}

}  // namespace

TF_custmor::TF_custmor(QWidget* parent) : ListWindow(parent, declareFcustmor())
{
    // The conditions live as long as the window.
    conditionDialog()->setParent(this, conditionDialog()->windowFlags());
    editDialog([] { return std::make_unique<TF_custmor_sub>(); });
    reserveKey(
        [] {
            const QString id = DM_db_m->INSERT_T_CUSTMOR();
            return id == TDM_db_m::formatId(0) ? QString() : id;
        },
        u"顧客No取得に失敗しました。再度実行してください。"_s);
    usage(u"T_KOJI"_s, u"CUST_ID"_s, u"工事が登録されているので削除できません。"_s);
    usage(u"T_S_MIDASHI"_s, u"CUST_ID"_s, u"請求が発生しているので削除できません。"_s);
    usage(u"T_N_MIDASHI"_s, u"CUST_ID"_s, u"入金が発生しているので削除できません。"_s);
    lookup(u"CDS_T_CUSTMOR"_s);
    deleteQuestion([](ClientDataSet&) { return u"選択している顧客を削除してよろしいですか？"_s; });
    deleteRoutine([](const QString& id) { return DM_db_m->CUST_DELETE(id); }, u"顧客削除に失敗しました。"_s);
    A_EXECSQL->setToolTip(u"表示する顧客を絞り込みます。"_s);
    A_ALL->setToolTip(u"登録されているすべての顧客を表示します。"_s);
    PM_EDIT->addSeparator();
    PM_EDIT->addAction(A_SERCH);
    connect(TC_KANA, &QTabBar::currentChanged, this, [this](int) {
        if (isVisible())
            Screen::guard(this, [this] {
                Screen::BusyCursor busy;
                runConditions();
            });
    });
}

TF_custmor_sql* TF_custmor::conditions() const
{
    return static_cast<TF_custmor_sql*>(conditionDialog());
}

void TF_custmor::A_ALLExecute()
{
    Screen::BusyCursor busy;
    {
        const QSignalBlocker quiet(TC_KANA);
        TC_KANA->setCurrentIndex(0);
    }
    SB_PANEL0->clear();
    ListWindow::A_ALLExecute();
}

void TF_custmor::runConditions()
{
    const ListStatement s = PartnerLists::conditionList(Partner::Customer, conditions()->values(), TC_KANA->currentIndex());
    load(s.text, s.params);
}
