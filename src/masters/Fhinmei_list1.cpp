#include "Fhinmei_list1.h"

#include "Fhinmei_sub.h"

#include <controls/PartsTree.h>
#include <controls/ScreenSupport.h>
#include <data/DMdb_list.h>
#include <data/SearchText.h>
#include <dataset/ClientDataSet.h>
#include <platform/Settings.h>

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QToolBar>

using namespace Qt::StringLiterals;

TF_hinmei_list1* F_hinmei_list1 = nullptr;

namespace {

const QString kKey = u"Fhinmei_list1"_s;

PickerDialog::Declaration declareFhinmei_list1()
{
    if (!DM_db_list)
        throw std::logic_error("parts picker without the list data module");
    PickerDialog::Declaration s;
    s.form = u"F_hinmei_list1"_s;
    s.settingsKey = kKey;
    s.caption = u"部材リスト"_s;
    s.dataset = DM_db_list->CDS_HINMEI_LIST;
    s.keyField = u"HIN_ID"_s;
    s.codeField = u"HIN_CD"_s;
    s.columns = {
        {.fieldName = u"HIN_CD"_s, .caption = u"CodeNo"_s, .width = 140},
        {.fieldName = u"HIN_NAME"_s, .caption = u"部材"_s, .width = 160},
        {.fieldName = u"SAIMOKU_NAME"_s, .caption = u"摘要"_s, .width = 120},
    };
    s.fitField = u"HIN_NAME"_s;
    s.search = PickerDialog::Search::Direct;
    s.upperCaseSearch = true;
    s.recordCommands = PickerDialog::RecordCommands::GridFocusedStrict;
    s.insertHint = u"部材を新規登録します。"_s;
    s.loadHint = u"選択している部材を編集します。"_s;
    s.rightsCommand = u"A_M_HINMEI"_s;
    s.alreadyOpenNew = u"すでに部材登録画面が開かれています。"_s;
    s.alreadyOpenChange = s.alreadyOpenNew;
    s.editDialogExists = [] { return F_hinmei_sub != nullptr; };
    s.side = [](QWidget* parent) { return new PartsTree(parent); };
    s.sideWidth = 180;
    s.size = QSize(640, 440);
    s.minimumSize = QSize(500, 100);
    return s;
}

const QString kSelect_Fhinmei_list1 = u"SELECT T_HINMEI.HIN_ID, T_HINMEI.HIN_CD, T_HINMEI.HIN_NAME, T_HINMEI.SAIMOKU_ID, "
                        "T_HINMEI.HIN_BIKOU, T_HINMEI.KASAN_JYURYO, T_HINMEI.TANJYU_M, T_HINMEI.TANJYU_M2, "
                        "T_HINMEI.TANJYU_PCS, T_HINMEI.TANJYU_TANI, T_HINMEI.SHIKI_ID, T_HINMEI.VAL1, T_HINMEI.VAL2, "
                        "T_HINMEI.VAL3, T_HINMEI.VAL4, T_HINMEI.VAL5, T_HINMEI.VAL6, T_HINMEI.VAL7, T_HINMEI.VAL8, "
                        "T_SAIMOKU.SAIMOKU_CD, T_SAIMOKU.SAIMOKU_NAME FROM T_HINMEI, T_SAIMOKU "
                        "WHERE T_HINMEI.SAIMOKU_ID = T_SAIMOKU.SAIMOKU_ID "_s;

}  // namespace

TF_hinmei_list1::TF_hinmei_list1(QWidget* parent, const QString& saimokuId)
    : PickerDialog(parent, declareFhinmei_list1()), saimokuId_(saimokuId)
{
    VST = static_cast<PartsTree*>(sideWidget());
    editDialog([] { return std::make_unique<TF_hinmei_sub>(); });
    memberRange();
    {
        const auto s = Settings::open();
        const int packet = s->value(kKey + u"/PacketRecords"_s, 100).toInt();
        list().setPacketRecords(packet > 0 ? packet : 100);
    }
    // Parts are deleted in their window only, where their use is checked.
    A_DELETE->setShortcut(QKeySequence());
    A_DELETE->setVisible(false);
    PM_EDIT->removeAction(A_DELETE);
    ToolBar1->removeAction(A_DELETE);
    A_INS_COPY = Screen::addAction(this, u"A_INS_COPY"_s, u"コピー"_s, Qt::Key_F5, [this] { A_INS_COPYExecute(); });
    A_INS_COPY->setToolTip(u"選択している部材をコピーし新規登録します。"_s);
    A_INS_COPY->setEnabled(false);
    ToolBar1->addAction(A_INS_COPY);
    PM_EDIT->addAction(A_INS_COPY);
    connect(A_LOAD, &QAction::enabledChanged, A_INS_COPY, &QAction::setEnabled);
    connect(VST, &PartsTree::nodeChosen, this, [this] {
        if (isActiveWindow() && listOpen())
            Screen::guard(this, [this] { LIST_OPEN(E_ID->text()); });
    });
    Screen::guard(this, [this] { A_MAKE_VSTExecute(); });
}

TF_hinmei_list1::~TF_hinmei_list1()
{
    const auto s = Settings::open();
    s->setValue(kKey + u"/PacketRecords"_s, list().packetRecords());
}

void TF_hinmei_list1::setListMode(const QString& saimokuId)
{
    if (saimokuId == saimokuId_)
        return;
    saimokuId_ = saimokuId;
    Screen::guard(this, [this] { A_MAKE_VSTExecute(); });
}

void TF_hinmei_list1::A_MAKE_VSTExecute()
{
    VST->build(saimokuId_, false);
}

QString TF_hinmei_list1::MakeSqlWhere(const QString& text, QVariantMap& params) const
{
    QString where;
    if (!text.isEmpty()) {
        where += u"AND "_s + MasterSql::like(u"T_HINMEI.HIN_CD"_s, u"HIN_CD"_s) + u' ';
        params.insert(u"HIN_CD"_s, MasterSql::prefixPattern(text));
    }
    const THinmeiTreeData node = VST->node();
    if (VST->level() == 1) {
        where += u"AND T_SAIMOKU.HOJO_KAMOKU_ID = :HOJO_KAMOKU_ID "_s;
        params.insert(u"HOJO_KAMOKU_ID"_s, node.HOJO_KAMOKU_ID);
    } else if (VST->level() == 2) {
        where += u"AND T_HINMEI.SAIMOKU_ID = :SAIMOKU_ID "_s;
        params.insert(u"SAIMOKU_ID"_s, node.SAIMOKU_ID);
    }
    return where;
}

QString TF_hinmei_list1::listStatement(const QString& text, QVariantMap& params) const
{
    const_cast<TF_hinmei_list1*>(this)->lastText_ = text;
    return kSelect_Fhinmei_list1 + MakeSqlWhere(text, params) + u"ORDER BY T_SAIMOKU.SAIMOKU_CD, T_HINMEI.HIN_CD"_s;
}

int TF_hinmei_list1::rowTotal() const
{
    if (!listOpen())
        return 0;
    // The dataset holds only the packets fetched so far: the total is counted by the database.
    QVariantMap params;
    const QString sql = u"SELECT COUNT(*) AS SU FROM T_HINMEI, T_SAIMOKU WHERE T_HINMEI.SAIMOKU_ID = T_SAIMOKU.SAIMOKU_ID "_s +
                        MakeSqlWhere(lastText_, params);
    return total(sql, params);
}

void TF_hinmei_list1::takeSelection()
{
    SEL_KEY = list().isEmpty() ? QString() : list().fieldByName(u"HIN_CD"_s).asString();
}

MasterCommands::EditRequest TF_hinmei_list1::newRequest()
{
    MasterCommands::EditRequest r;
    r.isNew = true;
    r.keyId = u"0000000000"_s;
    const bool copy = copy_;
    const QString saimoku = VST->level() == 2 ? VST->node().SAIMOKU_CD : QString();
    const QString code = E_ID->text();
    ClientDataSet* source = &list();
    r.prepare = [copy, saimoku, code, source](EditDialog& dlg) {
        auto* sub = qobject_cast<TF_hinmei_sub*>(&dlg);
        if (!sub)
            return;
        if (copy) {
            sub->COPY_FLG = true;
            sub->COPY_DATASET = source;
        } else {
            sub->NEW_SAIMOKU_CD = saimoku;
            sub->NEW_HIN_CD = code;
        }
    };
    return r;
}

void TF_hinmei_list1::A_INS_COPYExecute()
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

void TF_hinmei_list1::afterNew(const MasterCommands::Outcome& outcome)
{
    {
        const QSignalBlocker quiet(E_ID);
        E_ID->setText(outcome.code);
    }
    LIST_OPEN(outcome.code);
    if (outcome.key.isValid())
        list().locate(u"HIN_ID"_s, {outcome.key});
    RxDBGrid1->setFocus();
}

void TF_hinmei_list1::titleClicked(int, const QString& fieldName)
{
    if (!listOpen() || fieldName.isEmpty())
        return;
    list().setIndexFieldNames(fieldName == u"HIN_CD"_s ? fieldName : fieldName + u";HIN_CD"_s);
}

void TF_hinmei_list1::showEvent(QShowEvent* event)
{
    PickerDialog::showEvent(event);
    if (E_ID->text().isEmpty())
        VST->setFocus();
}
