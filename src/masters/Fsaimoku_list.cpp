#include "Fsaimoku_list.h"

#include "Fsaimoku_sub.h"
#include "SaimokuCommon.h"

#include <controls/AccountTree.h>
#include <controls/ScreenSupport.h>
#include <data/CostAccounts.h>
#include <data/DMdb_list.h>
#include <dataset/ClientDataSet.h>
#include <platform/Settings.h>

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QMenu>
#include <QToolBar>

using namespace Qt::StringLiterals;

TF_saimoku_list* F_saimoku_list = nullptr;

namespace {

const QString kKey_Fsaimoku_list = u"Fsaimoku_list"_s;

PickerDialog::Declaration declareFsaimoku_list()
{
    if (!DM_db_list)
        throw std::logic_error("cost-item list without the list data module");
    PickerDialog::Declaration s;
    s.form = u"F_saimoku_list"_s;
    s.settingsKey = kKey_Fsaimoku_list;
    s.caption = u"摘要リスト"_s;
    s.dataset = DM_db_list->CDS_SAIMOKU_LIST;
    s.keyField = u"SAIMOKU_ID"_s;
    s.codeField = u"SAIMOKU_CD"_s;
    s.columns = {
        {.fieldName = u"SAIMOKU_CD"_s, .caption = u"CodeNo"_s, .width = 140},
        {.fieldName = u"SAIMOKU_NAME"_s, .caption = u"摘要"_s, .width = 160},
        {.fieldName = u"HOJO_KAMOKU_NAME"_s, .caption = u"補助科目"_s, .width = 120},
        {.fieldName = u"TANI"_s, .caption = u"単位"_s, .titleAlignment = Qt::AlignHCenter, .width = 40,
         .alignment = Qt::AlignHCenter},
        {.fieldName = u"TAX_NAME"_s, .caption = u"消費税"_s, .titleAlignment = Qt::AlignHCenter, .width = 50,
         .alignment = Qt::AlignHCenter},
    };
    s.fitField = u"HOJO_KAMOKU_NAME"_s;
    s.search = PickerDialog::Search::Timer;
    s.upperCaseSearch = true;
    s.sort = PickerDialog::TitleSort::FieldThenKey;
    s.recordCommands = PickerDialog::RecordCommands::GridFocused;
    s.insertHint = u"摘要を新規登録します。"_s;
    s.loadHint = u"選択している摘要を編集します。"_s;
    s.deleteHint = u"選択している摘要を削除します。"_s;
    s.rightsCommand = u"A_M_SAIMOKU"_s;
    s.deleteRight = PickerDialog::DeleteRight::First;
    s.alreadyOpenNew = u"すでに摘要登録画面が開かれています。"_s;
    s.alreadyOpenChange = s.alreadyOpenNew;
    s.editDialogExists = [] { return F_saimoku_sub != nullptr; };
    s.alreadyOpenFirst = true;
    s.side = [](QWidget* parent) { return new AccountTree(parent); };
    s.sideWidth = 180;
    s.size = QSize(720, 460);
    s.minimumSize = QSize(596, 100);
    return s;
}

}  // namespace

TF_saimoku_list::TF_saimoku_list(QWidget* parent, const QString& caller, const QString& syainFlg)
    : PickerDialog(parent, declareFsaimoku_list()), caller_(caller), syainFlg_(syainFlg)
{
    VST = static_cast<AccountTree*>(sideWidget());
    saimoku::declareUsage(commands());
    memberRange();
    {
        // The packet size is the one setting of this list besides its place.
        const auto s = Settings::open();
        const int packet = s->value(kKey_Fsaimoku_list + u"/PacketRecords"_s, 100).toInt();
        list().setPacketRecords(packet > 0 ? packet : 100);
    }
    A_INS_COPY = Screen::addAction(this, u"A_INS_COPY"_s, u"コピー"_s, Qt::Key_F5, [this] { A_INS_COPYExecute(); });
    A_INS_COPY->setToolTip(u"選択している摘要をコピーし新規登録します。"_s);
    A_INS_COPY->setEnabled(false);
    ToolBar1->addAction(A_INS_COPY);
    saimoku::paintTaxFree(RxDBGrid1);
    PM_EDIT->removeAction(A_DELETE);
    PM_EDIT->addAction(A_INS_COPY);
    connect(A_LOAD, &QAction::enabledChanged, A_INS_COPY, &QAction::setEnabled);
    VST->installEventFilter(this);
    connect(VST, &AccountTree::nodeChosen, this, [this] {
        if (isActiveWindow() && listOpen())
            Screen::guard(this, [this] { LIST_OPEN(E_ID->text()); });
    });
    Screen::guard(this, [this] { A_MAKE_VSTExecute(); });
}

TF_saimoku_list::~TF_saimoku_list()
{
    const auto s = Settings::open();
    s->setValue(kKey_Fsaimoku_list + u"/PacketRecords"_s, list().packetRecords());
}

void TF_saimoku_list::setListMode(const QString& mode)
{
    if (mode == caller_)
        return;
    caller_ = mode;
    Screen::guard(this, [this] { A_MAKE_VSTExecute(); });
}

void TF_saimoku_list::A_MAKE_VSTExecute()
{
    const QString caller = caller_, flg = syainFlg_;
    VST->build([caller, flg](const QString& name) { return CostAccounts::offered(caller, flg, name); }, false);
}

QString TF_saimoku_list::MakeSqlWhere(const QString& text, QVariantMap& params) const
{
    QString where;
    const QString mode = CostAccounts::listCondition(caller_, syainFlg_);
    if (!mode.isEmpty())
        where += u"AND "_s + mode + u' ';
    if (!text.isEmpty()) {
        where += u"AND ("_s + MasterSql::like(u"T_SAIMOKU.SAIMOKU_CD"_s, u"S1"_s) + u" OR "_s +
                 MasterSql::like(u"T_SAIMOKU.SAIMOKU_NAME"_s, u"S2"_s) + u") "_s;
        params.insert(u"S1"_s, MasterSql::containsPattern(text));
        params.insert(u"S2"_s, MasterSql::containsPattern(text));
    }
    const CostAccounts::Node node = VST->node();
    if (VST->level() == 1) {
        where += u"AND T_SAIMOKU.KAMOKU_ID = :KAMOKU_ID "_s;
        params.insert(u"KAMOKU_ID"_s, node.KAMOKU_ID);
    } else if (VST->level() == 2) {
        where += u"AND T_SAIMOKU.HOJO_KAMOKU_ID = :HOJO_KAMOKU_ID "_s;
        params.insert(u"HOJO_KAMOKU_ID"_s, node.HOJO_KAMOKU_ID);
    }
    return where;
}

QString TF_saimoku_list::listStatement(const QString& text, QVariantMap& params) const
{
    const_cast<TF_saimoku_list*>(this)->lastText_ = text;
    return saimoku::selectWithNames() + u"WHERE T_SAIMOKU.SAIMOKU_ID IS NOT NULL "_s + MakeSqlWhere(text, params) +
           u"ORDER BY T_SAIMOKU.KAMOKU_ID, T_HOJO_KAMOKU.HOJO_KAMOKU_CD, T_SAIMOKU.SAIMOKU_CD"_s;
}

int TF_saimoku_list::rowTotal() const
{
    if (!listOpen())
        return 0;
    // The dataset holds only the packets fetched so far: the total is counted by the database.
    QVariantMap params;
    const QString sql = u"SELECT COUNT(*) AS SU FROM T_SAIMOKU WHERE T_SAIMOKU.SAIMOKU_ID IS NOT NULL "_s +
                        MakeSqlWhere(lastText_, params);
    return total(sql, params);
}

void TF_saimoku_list::takeSelection()
{
    SEL_KEY = list().isEmpty() ? QString() : list().fieldByName(u"SAIMOKU_CD"_s).asString();
}

MasterCommands::EditRequest TF_saimoku_list::newRequest()
{
    MasterCommands::EditRequest r;
    r.isNew = true;
    r.keyId = u"0000000000"_s;
    const bool copy = copy_;
    const QString hojo = VST->level() == 2 ? VST->node().HOJO_KAMOKU_ID : QString();
    const QString code = E_ID->text();
    ClientDataSet* source = &list();
    r.prepare = [copy, hojo, code, source](EditDialog& dlg) {
        auto* sub = qobject_cast<TF_saimoku_sub*>(&dlg);
        if (!sub)
            return;
        if (copy) {
            sub->COPY_FLG = true;
            sub->COPY_DATASET = source;
        } else {
            sub->NEW_HOJO_KAMOKU_ID = hojo;
            sub->NEW_SAIMOKU_CD = code;
        }
    };
    return r;
}

void TF_saimoku_list::A_INS_COPYExecute()
{
    if (!listHasRows())
        return;
    copy_ = true;
    try {
        A_INSERTExecute();
    } catch (...) {
        copy_ = false;
        throw;
    }
    copy_ = false;
}

void TF_saimoku_list::afterNew(const MasterCommands::Outcome& outcome)
{
    {
        const QSignalBlocker quiet(E_ID);
        E_ID->setText(outcome.code);
    }
    Timer1->stop();
    LIST_OPEN(outcome.code);
    if (outcome.key.isValid())
        list().locate(u"SAIMOKU_ID"_s, {outcome.key});
}

void TF_saimoku_list::showEvent(QShowEvent* event)
{
    PickerDialog::showEvent(event);
    if (E_ID->text().isEmpty())
        VST->setFocus();
}

bool TF_saimoku_list::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == RxDBGrid1 && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Left && k->modifiers() == Qt::NoModifier) {
            VST->setFocus();
            return true;
        }
    }
    return PickerDialog::eventFilter(watched, event);
}
