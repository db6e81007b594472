#include "Fsaimoku.h"

#include "Fsaimoku_sub.h"
#include "SaimokuCommon.h"

#include <controls/AccountTree.h>
#include <controls/ScreenSupport.h>
#include <data/DMdb_m.h>
#include <dataset/ClientDataSet.h>
#include <dataset/DisplaySuspender.h>

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>

using namespace Qt::StringLiterals;

TF_saimoku* F_saimoku = nullptr;

namespace {

QString quoted(const QString& text)
{
    QString t = text;
    return u"'"_s + t.replace(u"'"_s, u"''"_s) + u"'"_s;
}

ListWindow::Declaration declareFsaimoku()
{
    if (!DM_db_m)
        throw std::logic_error("cost-item window without the main data module");
    ListWindow::Declaration s;
    s.form = u"F_saimoku"_s;
    s.caption = u"摘要"_s;
    s.menuCaption = u"摘要(&A)"_s;
    s.dataset = DM_db_m->CDS_Q_SAIMOKU;
    s.statement = saimoku::selectWithNames() +
                  u"ORDER BY T_SAIMOKU.KAMOKU_ID, T_HOJO_KAMOKU.HOJO_KAMOKU_CD, T_SAIMOKU.SAIMOKU_CD"_s;
    s.keyField = u"SAIMOKU_ID"_s;
    s.codeField = u"SAIMOKU_CD"_s;
    s.nameField = u"SAIMOKU_NAME"_s;
    s.columns = {
        {.fieldName = u"SAIMOKU_CD"_s, .caption = u"CodeNo"_s, .width = 120},
        {.fieldName = u"SAIMOKU_NAME"_s, .caption = u"摘要"_s, .width = 160},
        {.fieldName = u"HOJO_KAMOKU_NAME"_s, .caption = u"補助科目"_s, .width = 120},
        {.fieldName = u"TANI"_s, .caption = u"単位"_s, .titleAlignment = Qt::AlignHCenter, .width = 50,
         .alignment = Qt::AlignHCenter},
        {.fieldName = u"TAX_NAME"_s, .caption = u"消費税"_s, .titleAlignment = Qt::AlignHCenter, .width = 50,
         .alignment = Qt::AlignHCenter},
        {.fieldName = u"TANKA"_s, .caption = u"単価"_s, .width = 60, .alignment = Qt::AlignRight},
        {.fieldName = u"SAIMOKU_BIKOU"_s, .caption = u"備考"_s, .width = 600},
    };
    s.fitField = u"SAIMOKU_BIKOU"_s;
    s.sortFields = {{u"KAMOKU_NAME"_s, u"KAMOKU_ID"_s}, {u"HOJO_KAMOKU_NAME"_s, u"HOJO_KAMOKU_CD"_s}};
    s.insertHint = u"摘要を新規登録します。"_s;
    s.loadHint = u"選択している摘要を編集します。"_s;
    s.deleteHint = u"選択している摘要を削除します。"_s;
    s.keepLastRow = false;  // a single remaining item can be deleted
    s.codeUpdate = {u"SAIMOKU_ID"_s, u"SAIMOKU_CD"_s, u"T_SAIMOKU"_s};
    s.side = [](QWidget* parent) { return new AccountTree(parent); };
    s.sideWidth = 200;
    s.size = QSize(944, 642);
    return s;
}

}  // namespace

TF_saimoku::TF_saimoku(QWidget* parent) : ListWindow(parent, declareFsaimoku())
{
    VST = static_cast<AccountTree*>(sideWidget());
    editDialog([] { return std::make_unique<TF_saimoku_sub>(); });
    memberRange();
    saimoku::declareUsage(commands());
    A_INS_COPY = addAction(u"A_INS_COPY"_s, u"コピー"_s, Qt::Key_F5, [this] { A_INS_COPYExecute(); });
    A_INS_COPY->setToolTip(u"選択している摘要をコピーして新規登録します。"_s);
    A_INS_COPY->setEnabled(false);
    PM_EDIT->addAction(A_INS_COPY);
    addToolCommand(A_INS_COPY, u"コピー ［F5］"_s, QStyle::SP_FileDialogNewFolder);
    saimoku::paintTaxFree(RxDBGrid1);
    A_FULLEXPAND = VST->A_FULLEXPAND;
    A_FULLCOLLAPSE = VST->A_FULLCOLLAPSE;
    if (QMenu* m = MainMenu1->findChild<QMenu*>()) {
        QAction* first = m->actions().value(0);
        m->insertAction(first, A_FULLEXPAND);
        m->insertAction(first, A_FULLCOLLAPSE);
        m->insertSeparator(first);
        m->insertAction(m->actions().value(m->actions().indexOf(A_DELETE) + 1), A_INS_COPY);
    }
    VST->installEventFilter(this);
    connect(VST, &AccountTree::nodeChosen, this, [this] {
        // Only the user's choice in the active window filters.
        if (isActiveWindow() && VST->hasFocus())
            guard([this] { applyTreeFilter(); });
    });
    if (DM_db_m->CDS_Q_SAIMOKU->isFiltered())
        DM_db_m->CDS_Q_SAIMOKU->setFiltered(false);
}

void TF_saimoku::showEvent(QShowEvent* event)
{
    ListWindow::showEvent(event);
    if (built_)
        return;
    built_ = true;
    guard([this] { A_MAKE_VSTExecute(); });
}

void TF_saimoku::A_MAKE_VSTExecute()
{
    VST->build({}, true);
}

void TF_saimoku::A_ALLExecute()
{
    ListWindow::A_ALLExecute();
    applyTreeFilter();
}

void TF_saimoku::applyTreeFilter()
{
    ClientDataSet& ds = list();
    if (!ds.isActive())
        return;
    REPAINT_FLG = false;
    Screen::BusyCursor busy;
    {
        DisplaySuspender hold(ds);
        const CostAccounts::Node node = VST->node();
        switch (VST->level()) {
        case 1:
            ds.setFilter(u"KAMOKU_ID = "_s + quoted(node.KAMOKU_ID));
            ds.setFiltered(true);
            break;
        case 2:
            ds.setFilter(u"HOJO_KAMOKU_ID = "_s + quoted(node.HOJO_KAMOKU_ID));
            ds.setFiltered(true);
            break;
        default:
            ds.setFiltered(false);
            ds.setFilter(QString());
            break;
        }
        ds.first();
    }
    Record_Count();
    CommandCheck();
    REPAINT_FLG = true;
}

void TF_saimoku::afterCommandCheck()
{
    const bool rows = list().isActive() && list().recordCount() > 0;
    A_INS_COPY->setEnabled(rows);
    saimoku::formatUnitPrice(list());
}

void TF_saimoku::prepareNew(MasterCommands::EditRequest& r)
{
    r.keyId = u"0000000000"_s;
    const bool copy = copy_;
    const QString hojo = VST->level() == 2 ? VST->node().HOJO_KAMOKU_ID : QString();
    ClientDataSet* source = &list();
    r.prepare = [copy, hojo, source](EditDialog& dlg) {
        auto* sub = qobject_cast<TF_saimoku_sub*>(&dlg);
        if (!sub)
            return;
        if (copy) {
            sub->COPY_FLG = true;
            sub->COPY_DATASET = source;
        } else {
            sub->NEW_HOJO_KAMOKU_ID = hojo;
        }
    };
}

void TF_saimoku::A_INS_COPYExecute()
{
    if (!list().isActive() || list().isEmpty())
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

bool TF_saimoku::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == RxDBGrid1 && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Left && k->modifiers() == Qt::NoModifier) {
            VST->setFocus();
            return true;
        }
    }
    return ListWindow::eventFilter(watched, event);
}
