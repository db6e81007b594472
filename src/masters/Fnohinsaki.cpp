/*
 * Shows the delivery places in a list window whose behaviour is mostly declared as data: one
 * function fills the declaration with dataset, columns, sorting and commands, and the constructor
 * adds the edit dialog, the usage check and the delete routine. Loading goes through
 * A_EXECSQLExecute, which builds a statement from the current kana tab and hands text and
 * parameters to load(). It runs once through firstLoad and again when the tab changes on a visible
 * window. The data module must exist before the window is constructed.
 */
#include "Fnohinsaki.h"

#include "Fnohinsaki_sub.h"

#include <controls/KanaTabs.h>
#include <controls/ScreenSupport.h>
#include <data/DMdb_m.h>
#include <data/MasterTable.h>

using namespace Qt::StringLiterals;

TF_nohinsaki* F_nohinsaki = nullptr;

namespace {

const MasterTable kTable_Fnohinsaki{.table = u"T_NOHINSAKI"_s, .idField = u"NOHINSAKI_ID"_s, .codeField = u"NOHINSAKI_CD"_s};

ListWindow::Declaration declareFnohinsaki()
{
    // The declaration is evaluated for the base class constructor, so a missing data module stops
    // the window before any of it is built.
    if (!DM_db_m)
        throw std::logic_error("delivery-place window without the main data module");
    ListWindow::Declaration s;
    s.form = u"F_nohinsaki"_s;
    s.caption = u"納品先"_s;
    s.menuCaption = u"納品先(&A)"_s;
    s.dataset = DM_db_m->CDS_Q_NOHINSAKI;
    s.keyField = u"NOHINSAKI_ID"_s;
    s.codeField = u"NOHINSAKI_CD"_s;
    s.nameField = u"NOHINSAKI_NAME"_s;
    s.columns = {
        GridColumn::centred(u"NOHINSAKI_CD"_s, u"CodeNo"_s, 80),
        {.fieldName = u"NOHINSAKI_NAME"_s, .caption = u"納品先名"_s, .width = 160},
        {.fieldName = u"NOHINSAKI_BIKOU"_s, .caption = u"備考"_s, .width = 250},
    };
    s.layout.fit = u"NOHINSAKI_BIKOU"_s;
    // Pairs the name column with the reading column, so the name can be ordered by its kana
    // instead of its kanji.
    s.sort.fields = {{u"NOHINSAKI_NAME"_s, u"NOHINSAKI_NAME_KANA"_s}};
    recordHints(s, u"納品先"_s);
    s.layout.kanaTabWidth = 25;
    s.commands.keepLastRow = true;
    s.commands.codeUpdate = {u"NOHINSAKI_ID"_s, u"NOHINSAKI_CD"_s, u"T_NOHINSAKI"_s};
    return s;
}

}  // namespace

TF_nohinsaki::TF_nohinsaki(QWidget* parent) : ListWindow(parent, declareFnohinsaki())
{
    editDialog([] { return std::make_unique<TF_nohinsaki_sub>(); });
    usage(u"T_DENPYO"_s, u"NOHINSAKI_ID"_s, u"仕入が発生しているので削除できません。"_s);
    lookup(u"CDS_T_NOHINSAKI"_s);
    deleteQuestion([](ClientDataSet&) { return u"選択している納品先を削除してよろしいですか？"_s; });
    deleteRoutine([](const QString& id) { return DM_db_m->NOHINSAKI_DELETE(id); }, u"納品先削除に失敗しました。"_s);
    connect(TC_KANA, &QTabBar::currentChanged, this, [this](int) {
        // Tab changes before the window is shown run no query; the first load reads whichever tab
        // is current by then. The guard takes errors of the query on behalf of this window.
        if (isVisible())
            Screen::guard(this, [this] { A_EXECSQLExecute(); });
    });
}

void TF_nohinsaki::A_EXECSQLExecute()
{
    Screen::BusyCursor busy;
    const ListStatement s = kTable_Fnohinsaki.searchStatement({.kanaColumn = u"NOHINSAKI_NAME_KANA"_s, .kanaTab = TC_KANA->currentIndex()});
    load(s.text, s.params);
}
