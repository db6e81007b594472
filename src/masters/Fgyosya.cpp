#include "Fgyosya.h"

#include "Fgyosya_sql.h"
#include "Fgyosya_sub.h"

#include <controls/KanaTabs.h>
#include <controls/ScreenSupport.h>
#include <data/DMdb_m.h>
#include <data/PartnerLists.h>

#include <QAction>
#include <QLabel>
#include <QMenu>

using namespace Qt::StringLiterals;
using PartnerLists::Partner;

TF_gyosya* F_gyosya = nullptr;

namespace {

ListWindow::Declaration declareFgyosya()
{
    if (!DM_db_m)
        throw std::logic_error("vendor window without the main data module");
    ListWindow::Declaration s;
    s.form = u"F_gyosya"_s;
    s.caption = u"仕入先"_s;
    s.menuCaption = u"仕入先(&A)"_s;
    s.dataset = DM_db_m->CDS_Q_GYOSYA;
    s.statement = PartnerLists::fullList(Partner::Vendor).text;
    s.keyField = u"GYOSYA_ID"_s;
    s.codeField = u"GYOSYA_CD"_s;
    s.nameField = u"GYOSYA_NAME_S"_s;
    const auto centred = Qt::AlignHCenter;
    s.columns = {
        {.fieldName = u"GYOSYA_CD"_s, .caption = u"CodeNo"_s, .titleAlignment = centred, .width = 80, .alignment = centred},
        {.fieldName = u"GYOSYA_NAME_S"_s, .caption = u"仕入先名"_s, .titleAlignment = centred, .width = 160},
        {.fieldName = u"SYOZOKU_NAME"_s, .caption = u"仕入先区分"_s, .titleAlignment = centred, .width = 80},
        {.fieldName = u"NIPPO_FLG"_s, .caption = u"日報"_s, .titleAlignment = centred, .width = 40, .alignment = centred},
        {.fieldName = u"KUBUN"_s, .caption = u"掛け区分"_s, .titleAlignment = centred, .width = 80, .alignment = centred},
        {.fieldName = u"JIGYOSYA_NO"_s, .caption = u"登録番号"_s, .titleAlignment = centred, .width = 110, .alignment = centred},
        {.fieldName = u"TEL"_s, .caption = u"TEL"_s, .titleAlignment = centred, .width = 90, .alignment = centred},
        {.fieldName = u"FAX"_s, .caption = u"FAX"_s, .titleAlignment = centred, .width = 90, .alignment = centred},
        {.fieldName = u"ADDRESS"_s, .caption = u"住所"_s, .titleAlignment = centred, .width = 250},
        {.fieldName = u"SHIMEBI"_s, .caption = u"締め日"_s, .titleAlignment = centred, .width = 50, .alignment = centred},
        {.fieldName = u"OUT_KESSAIBI"_s, .caption = u"支払日"_s, .titleAlignment = centred, .width = 80, .alignment = centred},
        {.fieldName = u"GYOSYA_BIKOU"_s, .caption = u"備考"_s, .titleAlignment = centred, .width = 200},
    };
    s.fitField = u"GYOSYA_BIKOU"_s;
    s.sortFields = {{u"GYOSYA_NAME_S"_s, u"GYOSYA_NAME_KANA"_s}, {u"SYOZOKU_ID"_s, u"SYOZOKU_NAME"_s}};
    s.actions = ListWindow::MasterSet | ListWindow::Conditions | ListWindow::Search | ListWindow::Print;
    s.conditions = [] { return new TF_gyosya_sql(); };
    s.findLabel = u"仕入先名："_s;
    s.insertHint = u"仕入先を新規登録します。"_s;
    s.loadHint = u"選択している仕入先を編集します。"_s;
    s.deleteHint = u"選択している仕入先を削除します。"_s;
    s.kanaTabWidth = 25;
    s.codeUpdate = {u"GYOSYA_ID"_s, u"GYOSYA_CD"_s, u"T_GYOSYA"_s};
    s.importKind = u"仕入先"_s;
    s.printCaption = u"仕入先一覧表"_s;
    s.printButton = u"一覧表 [F9]"_s;
    s.printHint = u"仕入先一覧表を印刷します。"_s;
    s.labelHint = u"宛名ラベルを印刷します。"_s;
    s.allKey = QKeySequence(Qt::Key_F6);
    s.allCaption = u"全件"_s;
    s.size = QSize(932, 654);
    return s;
}

}  // namespace

TF_gyosya::TF_gyosya(QWidget* parent) : ListWindow(parent, declareFgyosya())
{
    // The conditions live as long as the window.
    conditionDialog()->setParent(this, conditionDialog()->windowFlags());
    editDialog([] { return std::make_unique<TF_gyosya_sub>(); });
    reserveKey(
        [] {
            const QString id = DM_db_m->INSERT_T_GYOSYA();
            return id == TDM_db_m::formatId(0) ? QString() : id;
        },
        u"仕入先No取得に失敗しました。再度実行してください。"_s);
    usage(u"T_CUSTMOR"_s, u"TANTO_ID"_s, u"顧客登録で使用されているので削除できません。"_s);
    usage(u"T_KOJI"_s, u"EIGYO_ID"_s, u"工事登録で使用されているので削除できません。"_s);
    usage(u"T_KOJI"_s, u"TANTO_ID"_s, u"工事登録で使用されているので削除できません。"_s);
    usage(u"T_KOJI"_s, u"GIJYUTSUSYA_ID"_s, u"工事登録で使用されているので削除できません。"_s);
    usage(u"T_DENPYO"_s, u"GYOSYA_ID"_s, u"仕入が発生しているので削除できません。"_s);
    usage(u"T_KES_MIDASHI"_s, u"GYOSYA_ID"_s, u"支払が発生しているので削除できません。"_s);
    lookup(u"CDS_T_GYOSYA"_s);
    deleteQuestion([](ClientDataSet&) { return u"選択している仕入先を削除してよろしいですか？"_s; });
    deleteRoutine([](const QString& id) { return DM_db_m->GYOSYA_DELETE(id); }, u"仕入先削除に失敗しました。"_s);
    A_EXECSQL->setToolTip(u"表示する仕入先を絞り込みます。"_s);
    A_ALL->setToolTip(u"登録されているすべての仕入先を表示します。"_s);
    PM_EDIT->addSeparator();
    PM_EDIT->addAction(A_SERCH);
    // A daily-report vendor shows a check mark rather than the stored ●.
    RxDBGrid1->OnDrawColumnCell = [this](int row, const GridColumn& col, GridCellStyle& st) {
        if (col.fieldName != u"NIPPO_FLG"_s)
            return;
        const Field* f = list().field(u"NIPPO_FLG"_s);
        const bool marked = f && list().cellValue(row, f->index()).toString() == u"●"_s;
        st.content = marked ? u"✓"_s : QString();
        st.text = QColor(0x00, 0x00, 0x80);
        st.alignment = Qt::AlignHCenter;
    };
    connect(TC_KANA, &QTabBar::currentChanged, this, [this](int) {
        if (isVisible())
            Screen::guard(this, [this] {
                Screen::BusyCursor busy;
                runConditions();
            });
    });
}

TF_gyosya_sql* TF_gyosya::conditions() const
{
    return static_cast<TF_gyosya_sql*>(conditionDialog());
}

void TF_gyosya::A_ALLExecute()
{
    Screen::BusyCursor busy;
    {
        const QSignalBlocker quiet(TC_KANA);
        TC_KANA->setCurrentIndex(0);
    }
    SB_PANEL0->clear();
    ListWindow::A_ALLExecute();
}

void TF_gyosya::runConditions()
{
    const ListStatement s = PartnerLists::conditionList(Partner::Vendor, conditions()->values(), TC_KANA->currentIndex());
    load(s.text, s.params);
}
