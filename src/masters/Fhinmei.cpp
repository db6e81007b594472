#include "Fhinmei.h"

#include "Fhinmei_serch.h"
#include "Fhinmei_sub.h"

#include <controls/PartsTree.h>
#include <controls/ScreenSupport.h>
#include <data/DMdb_m.h>
#include <dataset/ClientDataSet.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>

using namespace Qt::StringLiterals;

TF_hinmei* F_hinmei = nullptr;

namespace {

const QString kSelect = u"SELECT T_HINMEI.*, T_SAIMOKU.SAIMOKU_CD, T_SAIMOKU.SAIMOKU_NAME FROM T_HINMEI, T_SAIMOKU "
                        "WHERE T_HINMEI.SAIMOKU_ID = T_SAIMOKU.SAIMOKU_ID "_s;

ListWindow::Declaration declareFhinmei()
{
    if (!DM_db_m)
        throw std::logic_error("parts window without the main data module");
    ListWindow::Declaration s;
    s.form = u"F_hinmei"_s;
    s.caption = u"部材"_s;
    s.menuCaption = u"部材(&A)"_s;
    s.dataset = DM_db_m->CDS_Q_HINMEI;
    s.statement = kSelect + u"ORDER BY T_SAIMOKU.SAIMOKU_CD, T_HINMEI.HIN_CD"_s;
    s.keyField = u"HIN_ID"_s;
    s.codeField = u"HIN_CD"_s;
    s.nameField = u"HIN_NAME"_s;
    s.columns = {
        {.fieldName = u"HIN_CD"_s, .caption = u"CodeNo"_s, .width = 120},
        {.fieldName = u"HIN_NAME"_s, .caption = u"部材"_s, .width = 160},
        {.fieldName = u"SAIMOKU_NAME"_s, .caption = u"摘要"_s, .width = 120},
        {.fieldName = u"TANJYU_M"_s, .caption = u"単重 kg/m"_s, .width = 70, .alignment = Qt::AlignRight},
        {.fieldName = u"TANJYU_M2"_s, .caption = u"単重 kg/m2"_s, .width = 70, .alignment = Qt::AlignRight},
        {.fieldName = u"TANJYU_PCS"_s, .caption = u"単重 kg/pcs"_s, .width = 70, .alignment = Qt::AlignRight},
        {.fieldName = u"TANJYU_TANI"_s, .caption = u"標準単位"_s, .titleAlignment = Qt::AlignHCenter, .width = 60,
         .alignment = Qt::AlignHCenter},
        {.fieldName = u"KASAN_JYURYO"_s, .caption = u"加算重量"_s, .width = 70, .alignment = Qt::AlignRight},
        {.fieldName = u"HIN_BIKOU"_s, .caption = u"備考"_s, .width = 500},
    };
    s.fitField = u"HIN_BIKOU"_s;
    // A title sorts by its field, then the line item and the code.
    for (const char* f : {"HIN_NAME", "SAIMOKU_NAME", "TANJYU_M", "TANJYU_M2", "TANJYU_PCS", "TANJYU_TANI",
                          "KASAN_JYURYO", "HIN_BIKOU"})
        s.sortFields.insert(QString::fromLatin1(f), QString::fromLatin1(f) + u";SAIMOKU_CD;HIN_CD"_s);
    s.sortFields.insert(u"HIN_CD"_s, u"HIN_CD;SAIMOKU_CD"_s);
    s.actions = ListWindow::Records | ListWindow::Excel | ListWindow::Text | ListWindow::Search;
    s.insertHint = u"部材を新規登録します。"_s;
    s.loadHint = u"選択している部材を編集します。"_s;
    s.deleteHint = u"選択している部材を削除します。"_s;
    s.keepLastRow = true;
    s.side = [](QWidget* parent) { return new PartsTree(parent); };
    s.sideWidth = 200;
    s.size = QSize(1000, 642);
    return s;
}

}  // namespace

TF_hinmei::TF_hinmei(QWidget* parent) : ListWindow(parent, declareFhinmei())
{
    VST = static_cast<PartsTree*>(sideWidget());
    editDialog([] { return std::make_unique<TF_hinmei_sub>(); });
    memberRange();
    usage(u"T_DENPYO"_s, u"HIN_ID"_s, u"仕入伝票で使用されているので削除できません。"_s);
    deleteRoutine([](const QString& id) { return DM_db_m->HIN_DELETE(id); }, u"削除エラーが発生しました。"_s);
    A_SERCH->setToolTip(u"部材名で検索します。"_s);
    A_INS_COPY = addAction(u"A_INS_COPY"_s, u"コピー"_s, Qt::Key_F5, [this] { A_INS_COPYExecute(); });
    A_INS_COPY->setToolTip(u"選択している部材をコピーして新規登録します。"_s);
    A_INS_COPY->setEnabled(false);
    PM_EDIT->addAction(A_INS_COPY);
    addToolCommand(A_INS_COPY, u"コピー ［F5］"_s, QStyle::SP_FileDialogNewFolder);
    addToolCommand(A_SERCH, u"検索 [Ctrl+F]"_s, QStyle::SP_FileDialogContentsView, true);
    A_FULLEXPAND = VST->A_FULLEXPAND;
    A_FULLCOLLAPSE = VST->A_FULLCOLLAPSE;
    if (QMenu* m = MainMenu1->findChild<QMenu*>()) {
        QAction* first = m->actions().value(0);
        m->insertAction(first, A_FULLEXPAND);
        m->insertAction(first, A_FULLCOLLAPSE);
        m->insertSeparator(first);
        m->insertAction(m->actions().value(m->actions().indexOf(A_DELETE) + 1), A_INS_COPY);
    }
    connect(VST, &PartsTree::nodeChosen, this, [this] {
        if (isActiveWindow() && list().isActive())
            guard([this] { A_DATA_OPENExecute(); });
    });
}

void TF_hinmei::showEvent(QShowEvent* event)
{
    // The tree is there before the first activation loads the list for its root.
    if (!built_) {
        built_ = true;
        guard([this] { A_MAKE_VSTExecute(); });
    }
    ListWindow::showEvent(event);
}

void TF_hinmei::A_MAKE_VSTExecute()
{
    VST->build({}, true);
}

void TF_hinmei::A_DATA_OPENExecute()
{
    Screen::BusyCursor busy;
    QString where;
    QVariantMap params;
    const THinmeiTreeData node = VST->node();
    if (VST->level() == 1) {
        where = u"AND T_SAIMOKU.HOJO_KAMOKU_ID = :HOJO_KAMOKU_ID "_s;
        params.insert(u"HOJO_KAMOKU_ID"_s, node.HOJO_KAMOKU_ID);
    } else if (VST->level() == 2) {
        where = u"AND T_HINMEI.SAIMOKU_ID = :SAIMOKU_ID "_s;
        params.insert(u"SAIMOKU_ID"_s, node.SAIMOKU_ID);
    }
    load(kSelect + where + u"ORDER BY T_SAIMOKU.SAIMOKU_CD, T_HINMEI.HIN_CD"_s, params);
    list().first();
}

void TF_hinmei::afterCommandCheck()
{
    A_INS_COPY->setEnabled(list().isActive() && list().recordCount() > 0);
}

void TF_hinmei::prepareNew(MasterCommands::EditRequest& r)
{
    r.keyId = u"0000000000"_s;
    const bool copy = copy_;
    const QString saimoku = VST->level() == 2 ? VST->node().SAIMOKU_CD : QString();
    ClientDataSet* source = &list();
    r.prepare = [copy, saimoku, source](EditDialog& dlg) {
        auto* sub = qobject_cast<TF_hinmei_sub*>(&dlg);
        if (!sub)
            return;
        if (copy) {
            sub->COPY_FLG = true;
            sub->COPY_DATASET = source;
        } else {
            sub->NEW_SAIMOKU_CD = saimoku;
        }
    };
}

void TF_hinmei::A_INS_COPYExecute()
{
    if (!list().isActive() || list().isEmpty())
        return;
    RxDBGrid1->setFocus();
    copy_ = true;
    try {
        A_INSERTExecute();
    } catch (...) {
        copy_ = false;
        throw;
    }
    copy_ = false;
}

void TF_hinmei::A_SERCHExecute()
{
    if (!list().isActive())
        return;
    RxDBGrid1->setFocus();
    TF_hinmei_serch dlg(this, ScreenContext::shell());
    dlg.DataSet = &list();
    dlg.KeyField = u"HIN_ID"_s;
    dlg.NameField = u"HIN_NAME"_s;
    dlg.exec();
    update();
}
