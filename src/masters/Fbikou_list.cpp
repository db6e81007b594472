/*
 * Builds the remark-phrase picker: a declaration fixes its dataset, column and search behaviour,
 * and the class adds the query, the edit requests and the value handed to the caller. The first
 * showing, a click on the filter and a newly registered phrase lead to the list being opened for
 * the current search text. listStatement then turns that text, the tick box and SAIMOKU_ID into
 * SQL, so the caller has to set SAIMOKU_ID before the dialog is shown.
 */
#include "Fbikou_list.h"

#include "Fbikou_sub.h"

#include <controls/ScreenSupport.h>
#include <controls/ShellServices.h>
#include <data/DMdb_list.h>
#include <dataset/ClientDataSet.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TF_bikou_list* F_bikou_list = nullptr;

namespace {

PickerDialog::Declaration declareFbikou_list()
{
    // The declaration is built before the base constructor runs and takes its dataset from the
    // module, so a missing module stops the dialog here.
    if (!DM_db_list)
        throw std::logic_error("remark list without the list data module");
    PickerDialog::Declaration s;
    s.form = u"F_bikou_list"_s;
    s.settingsKey = u"Fbikou_list"_s;
    s.caption = u"備考リスト"_s;
    s.dataset = DM_db_list->CDS_BIKOU_LIST;
    s.keyField = u"BIKOU_ID"_s;
    s.columns = {{.fieldName = u"BIKOU_NAME"_s, .caption = u"備考"_s, .width = 270}};
    s.layout.fit = u"BIKOU_NAME"_s;
    s.search.mode = PickerDialog::Search::Direct;
    s.search.upperCase = false;
    s.search.hint = u"検索文字列入力してリストを絞り込みます。"_s;
    s.sort.rule = PickerDialog::TitleSort::FieldThenKey;
    s.commands.when = PickerDialog::RecordCommands::GridFocused;
    recordHints(s, u"備考"_s);
    // No rights test: phrases are kept by whoever enters slips.
    s.commands.alreadyOpenNew = u"すでに備考登録画面が開かれています。"_s;
    s.commands.alreadyOpenChange = s.commands.alreadyOpenNew;
    s.commands.editDialogExists = [] { return F_bikou_sub != nullptr; };
    s.layout.size = QSize(303, 460);
    s.layout.minimumSize = QSize(303, 100);
    return s;
}

}  // namespace

TF_bikou_list::TF_bikou_list(QWidget* parent) : PickerDialog(parent, declareFbikou_list())
{
    editDialog([] { return std::make_unique<TF_bikou_sub>(); });
    memberRange();
    deleteQuestion([](ClientDataSet&) { return u"選択している備考を削除してよろしいですか？"_s; });
    ShellServices::setImeMode(E_ID, imClose);
    PM_EDIT->removeAction(A_DELETE);  // the grid's menu: new and edit only

    CB_FILTER = new QCheckBox(u"摘要でフィルタ(&F)"_s, this);
    CB_FILTER->setObjectName(u"CB_FILTER"_s);
    CB_FILTER->setChecked(true);
    bodyLayout()->insertWidget(0, CB_FILTER);
    // The clicked signal comes from the user only, so setChecked, as above, loads nothing. While
    // the dialog is hidden the load is left to showEvent.
    connect(CB_FILTER, &QCheckBox::clicked, this, [this] {
        if (isVisible())
            Screen::guard(this, [this] { A_DATASET_OPENExecute(); });
    });
}

QString TF_bikou_list::E_ID_text() const
{
    return E_ID->text();
}

void TF_bikou_list::showEvent(QShowEvent* event)
{
    PickerDialog::showEvent(event);
    // A dialog can be shown again after being hidden; the flag confines the automatic load to the
    // first time. It is set before the load, so a load that fails is not repeated by the next
    // showing.
    if (loaded_)
        return;
    loaded_ = true;
    Screen::guard(this, [this] { A_DATASET_OPENExecute(); });
}

// The condition on BIKOU_ID lets each further one be appended with AND. An empty text with the
// filter ticked and SAIMOKU_ID "5" gives a statement with the single parameter SAIMOKU_ID; with
// SAIMOKU_ID empty the tick has no effect.
QString TF_bikou_list::listStatement(const QString& text, QVariantMap& params) const
{
    QString sql = u"SELECT * FROM T_BIKOU WHERE BIKOU_ID IS NOT NULL "_s;
    if (!text.isEmpty()) {
        sql += u"AND "_s + MasterSql::like(u"BIKOU_NAME"_s, u"S1"_s) + u' ';
        params.insert(u"S1"_s, MasterSql::prefixPattern(text));
    }
    if (CB_FILTER->isChecked() && !SAIMOKU_ID.isEmpty()) {
        sql += u"AND SAIMOKU_ID = :SAIMOKU_ID "_s;
        params.insert(u"SAIMOKU_ID"_s, SAIMOKU_ID);
    }
    return sql + u"ORDER BY BIKOU_NAME"_s;
}

// Hands over the phrase, not its id; an empty list gives an empty string.
void TF_bikou_list::takeSelection()
{
    SEL_KEY = list().isEmpty() ? QString() : list().fieldByName(u"BIKOU_NAME"_s).asString();
}

MasterCommands::EditRequest TF_bikou_list::newRequest()
{
    MasterCommands::EditRequest r;
    r.isNew = true;
    r.keyId = u"0000000000"_s;
    const QString saimoku = SAIMOKU_ID;  // proposed whether or not the filter is ticked
    // The lambda holds its own copy of the line item. KEY_1 must be set before the dialog starts
    // its new record, because newRecord reads it there.
    r.prepare = [saimoku](EditDialog& dlg) {
        if (auto* sub = qobject_cast<TF_bikou_sub*>(&dlg))
            sub->KEY_1 = saimoku;
    };
    return r;
}

MasterCommands::EditRequest TF_bikou_list::changeRequest()
{
    MasterCommands::EditRequest r;
    r.isNew = false;
    r.keyId = list().fieldByName(u"BIKOU_ID"_s).asString();
    return r;
}

// Setting a text equal to the present one emits no change signal, so in that case the list is
// reopened directly; otherwise the new phrase would not appear.
void TF_bikou_list::afterNew(const MasterCommands::Outcome& outcome)
{
    // The new phrase becomes the search text, which reloads the list at once.
    if (E_ID->text() == outcome.code)
        A_DATASET_OPENExecute();
    else
        E_ID->setText(outcome.code);
    // Several phrases can begin with the same text, so the new row is found by id, and only after
    // the reload that brings it in.
    if (outcome.key.isValid() && list().isActive())
        list().locate(u"BIKOU_ID"_s, {outcome.key});
}
