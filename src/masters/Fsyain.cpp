#include "Fsyain.h"

#include "Fsyain_sub.h"

#include <controls/KanaTabs.h>
#include <controls/ScreenSupport.h>
#include <data/DMdb_m.h>
#include <data/PartnerLists.h>

#include <QAction>
#include <QLabel>
#include <QMenu>

using namespace Qt::StringLiterals;
using PartnerLists::Partner;

TF_syain* F_syain = nullptr;

namespace {

ListWindow::Declaration declareFsyain()
{
    if (!DM_db_m)
        throw std::logic_error("employee window without the main data module");
    ListWindow::Declaration s;
    s.form = u"F_syain"_s;
    s.caption = u"社員"_s;
    s.menuCaption = u"社員(&A)"_s;
    s.dataset = DM_db_m->CDS_Q_SYAIN;
    s.statement = PartnerLists::fullList(Partner::Employee).text;
    s.keyField = u"GYOSYA_ID"_s;
    s.codeField = u"GYOSYA_CD"_s;
    s.nameField = u"GYOSYA_NAME_S"_s;
    const auto centred = Qt::AlignHCenter;
    s.columns = {
        {.fieldName = u"GYOSYA_CD"_s, .caption = u"CodeNo"_s, .titleAlignment = centred, .width = 80, .alignment = centred},
        {.fieldName = u"GYOSYA_NAME_S"_s, .caption = u"氏名"_s, .titleAlignment = centred, .width = 160},
        {.fieldName = u"SYOZOKU_NAME"_s, .caption = u"区分"_s, .titleAlignment = centred, .width = 100},
        {.fieldName = u"TAISYOKU"_s, .caption = u"退職"_s, .titleAlignment = centred, .width = 40, .alignment = centred},
        {.fieldName = u"TEL"_s, .caption = u"TEL"_s, .titleAlignment = centred, .width = 90, .alignment = centred},
        {.fieldName = u"FAX"_s, .caption = u"FAX"_s, .titleAlignment = centred, .width = 90, .alignment = centred},
        {.fieldName = u"ADDRESS"_s, .caption = u"住所"_s, .titleAlignment = centred, .width = 300},
        {.fieldName = u"GYOSYA_BIKOU"_s, .caption = u"備考"_s, .titleAlignment = centred, .width = 250},
    };
    s.fitField = u"GYOSYA_BIKOU"_s;
    s.sortFields = {{u"GYOSYA_NAME_S"_s, u"GYOSYA_NAME_KANA"_s}, {u"SYOZOKU_ID"_s, u"SYOZOKU_NAME"_s}};
    s.actions = ListWindow::MasterSet | ListWindow::Search;
    s.findLabel = u"氏名："_s;
    s.insertHint = u"社員を新規登録します。"_s;
    s.loadHint = u"選択している社員を編集します。"_s;
    s.deleteHint = u"選択している社員を削除します。"_s;
    s.kanaTabWidth = 25;
    s.codeUpdate = {u"GYOSYA_ID"_s, u"GYOSYA_CD"_s, u"T_GYOSYA"_s};
    s.importKind = u"社員"_s;
    s.allKey = QKeySequence(Qt::Key_F6);
    s.allCaption = u"全件"_s;
    s.size = QSize(944, 622);
    return s;
}

}  // namespace

TF_syain::TF_syain(QWidget* parent) : ListWindow(parent, declareFsyain())
{
    editDialog([] { return std::make_unique<TF_syain_sub>(); });
    reserveKey(
        [] {
            const QString id = DM_db_m->INSERT_T_GYOSYA();
            return id == TDM_db_m::formatId(0) ? QString() : id;
        },
        u"社員No取得に失敗しました。再度実行してください。"_s);
    usage(u"T_CUSTMOR"_s, u"TANTO_ID"_s, u"顧客登録で使用されているので削除できません。（担当）"_s);
    usage(u"T_KOJI"_s, u"EIGYO_ID"_s, u"工事登録で使用されているので削除できません。（営業）"_s);
    usage(u"T_KOJI"_s, u"TANTO_ID"_s, u"工事登録で使用されているので削除できません。（担当）"_s);
    usage(u"T_KOJI"_s, u"GIJYUTSUSYA_ID"_s, u"工事登録で使用されているので削除できません。（配置技術者）"_s);
    usage(u"T_DENPYO"_s, u"GYOSYA_ID"_s, u"日報が入力されているので削除できません。"_s);
    usage(u"T_KES_MIDASHI"_s, u"GYOSYA_ID"_s, u"支払が発生しているので削除できません。"_s);
    lookup(u"CDS_T_GYOSYA"_s);
    deleteQuestion([](ClientDataSet&) { return u"選択している社員を削除してよろしいですか？"_s; });
    deleteRoutine([](const QString& id) { return DM_db_m->GYOSYA_DELETE(id); }, u"社員削除に失敗しました。"_s);
    A_ALL->setToolTip(u"登録されているすべての社員を表示します。"_s);
    PM_EDIT->addSeparator();
    PM_EDIT->addAction(A_SERCH);
    RxDBGrid1->OnDrawColumnCell = [this](int row, const GridColumn& col, GridCellStyle& st) {
        if (col.fieldName != u"TAISYOKU"_s)
            return;
        const Field* f = list().field(u"TAISYOKU"_s);
        if (f && list().cellValue(row, f->index()).toString() == u"退職"_s)
            st.text = Qt::red;
    };
    connect(TC_KANA, &QTabBar::currentChanged, this, [this](int) {
        if (isVisible())
            Screen::guard(this, [this] { A_ALLExecute(); });
    });
}

void TF_syain::A_ALLExecute()
{
    Screen::BusyCursor busy;
    SB_PANEL0->clear();
    const ListStatement s = PartnerLists::conditionList(Partner::Employee, {}, TC_KANA->currentIndex());
    load(s.text, s.params);
}
