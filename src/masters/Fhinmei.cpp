/*
 * Declares the parts list as data (statement, columns, sort orders, side tree) and hands it to the
 * generic list window, which runs it. The constructor then adds what a declaration cannot hold:
 * the edit dialog, the check for use by slips and the delete routine. Copying and searching are
 * the two commands with code of their own here. The main data module owns the dataset and must
 * exist before the window is constructed.
 */
#include "Fhinmei.h"

#include "Fhinmei_serch.h"
#include "Fhinmei_sub.h"

#include <controls/PartsTree.h>
#include <controls/ScreenSupport.h>
#include <data/DMdb_m.h>
#include <dataset/ClientDataSet.h>

#include <QAction>
#include <QStyle>

using namespace Qt::StringLiterals;

TF_hinmei* F_hinmei = nullptr;

namespace {

// Throws std::logic_error when the data module is absent, before its dataset is touched.
ListWindow::Declaration declareFhinmei()
{
    if (!DM_db_m)
        throw std::logic_error("parts window without the main data module");
    ListWindow::Declaration s;
    s.form = u"F_hinmei"_s;
    s.caption = u"部材"_s;
    s.menuCaption = u"部材(&A)"_s;
    s.dataset = DM_db_m->CDS_Q_HINMEI;
    // The inner join adds the line item's code and name to each part, so a part whose SAIMOKU_ID
    // matches no line item does not appear.
    s.statement = u"SELECT T_HINMEI.*, T_SAIMOKU.SAIMOKU_CD, T_SAIMOKU.SAIMOKU_NAME FROM T_HINMEI, T_SAIMOKU "
                  "WHERE T_HINMEI.SAIMOKU_ID = T_SAIMOKU.SAIMOKU_ID "_s;
    s.orderBy = u"T_SAIMOKU.SAIMOKU_CD, T_HINMEI.HIN_CD"_s;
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
    s.layout.fit = u"HIN_BIKOU"_s;
    // A title sorts by its field, then the line item and the code.
    for (const char* f : {"HIN_NAME", "SAIMOKU_NAME", "TANJYU_M", "TANJYU_M2", "TANJYU_PCS", "TANJYU_TANI",
                          "KASAN_JYURYO", "HIN_BIKOU"})
        s.sort.fields.insert(QString::fromLatin1(f), QString::fromLatin1(f) + u";SAIMOKU_CD;HIN_CD"_s);
    // HIN_CD stands apart from the loop, which would name it twice: HIN_CD;SAIMOKU_CD;HIN_CD.
    s.sort.fields.insert(u"HIN_CD"_s, u"HIN_CD;SAIMOKU_CD"_s);
    s.actions = ListWindow::Records | ListWindow::Excel | ListWindow::Text | ListWindow::Search;
    recordHints(s, u"部材"_s);
    s.commands.copy = u"選択している部材をコピーして新規登録します。"_s;
    s.tree.preset = u"SAIMOKU_CD"_s;
    s.commands.keepLastRow = true;
    // The constructor casts the side widget back to PartsTree without a check, so this factory
    // must go on returning one.
    s.layout.side = [](QWidget* parent) { return new PartsTree(parent); };
    s.layout.sideWidth = 200;
    s.layout.size = QSize(1000, 642);
    return s;
}

}  // namespace

TF_hinmei::TF_hinmei(QWidget* parent) : ListWindow(parent, declareFhinmei())
{
    VST = static_cast<PartsTree*>(sideWidget());
    editDialog([] { return std::make_unique<TF_hinmei_sub>(); });
    memberRange();
    // A part whose HIN_ID occurs in T_DENPYO is refused with this message.
    usage(u"T_DENPYO"_s, u"HIN_ID"_s, u"仕入伝票で使用されているので削除できません。"_s);
    deleteRoutine([](const QString& id) { return DM_db_m->HIN_DELETE(id); }, u"削除エラーが発生しました。"_s);
    A_SERCH->setToolTip(u"部材名で検索します。"_s);
    A_SERCH->setStatusTip(A_SERCH->toolTip());
    addToolCommand(A_SERCH, u"検索 [Ctrl+F]"_s, QStyle::SP_FileDialogContentsView, true);
}

// The focus goes to the grid only when it has a row to copy; the base command runs in either case.
void TF_hinmei::A_INS_COPYExecute()
{
    if (list().isActive() && !list().isEmpty())
        RxDBGrid1->setFocus();
    ListWindow::A_INS_COPYExecute();
}

// Does nothing while the list is closed. The dialog lives on the stack and works on this window's
// own dataset, so its fields are set before exec, which returns only when the search is closed.
// The final update repaints the window.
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
