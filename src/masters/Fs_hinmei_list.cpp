/*
 * Offers item names with their units from two sources, the master table or the invoice lines,
 * chosen by two radio buttons. The mode and the typed text together determine the statement that
 * listStatement returns, and a change of mode reopens the list with the same text. Choosing a row
 * copies name and unit into the SEL_ members for the caller. A new entry can start from the typed
 * text or from a history row, and after it is registered the list goes back to master mode and
 * moves to it.
 */
#include "Fs_hinmei_list.h"

#include "Fs_hinmei_sub.h"

#include <controls/ScreenSupport.h>
#include <data/DMdb_list.h>
#include <dataset/ClientDataSet.h>

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TF_s_hinmei_list* F_s_hinmei_list = nullptr;

namespace {

PickerDialog::Declaration declareFs_hinmei_list()
{
    if (!DM_db_list)
        throw std::logic_error("item-name list without the list data module");
    PickerDialog::Declaration s;
    s.form = u"F_s_hinmei_list"_s;
    s.settingsKey = u"Fs_hinmei_list"_s;
    s.caption = u"品名リスト"_s;
    s.dataset = DM_db_list->CDS_S_HINMEI_LIST;
    s.keyField = u"S_HINMEI_ID"_s;
    s.columns = {{.fieldName = u"HINMEI"_s, .caption = u"品名"_s, .width = 260},
                 {.fieldName = u"TANI"_s, .caption = u"単位"_s, .width = 80}};
    s.layout.fit = u"HINMEI"_s;
    s.search.mode = PickerDialog::Search::Direct;
    s.search.upperCase = false;
    s.search.hint = u"品名を入力してリストを絞り込みます。"_s;
    s.search.clearHint = u"検索品名をクリアします。"_s;
    s.sort.rule = PickerDialog::TitleSort::FieldOnly;
    s.commands.when = PickerDialog::RecordCommands::GridFocused;
    recordHints(s, u"品名"_s);
    s.commands.alreadyOpenNew = u"すでに品名登録画面が開かれています。"_s;
    s.commands.alreadyOpenChange = s.commands.alreadyOpenNew;
    // True while an item-name dialog exists anywhere in the program, since the global pointer is
    // shared by its openers.
    s.commands.editDialogExists = [] { return F_s_hinmei_sub != nullptr; };
    s.layout.size = QSize(450, 420);
    s.layout.minimumSize = QSize(423, 200);
    return s;
}

}  // namespace

TF_s_hinmei_list::TF_s_hinmei_list(QWidget* parent) : PickerDialog(parent, declareFs_hinmei_list())
{
    editDialog([] { return std::make_unique<TF_s_hinmei_sub>(); });
    deleteQuestion([](ClientDataSet& ds) { return ds.fieldByName(u"HINMEI"_s).asString() + u" を削除してよろしいですか？"_s; });

    RB_MASTER = new QRadioButton(u"マスタ(&M)"_s, this);
    RB_MASTER->setObjectName(u"RB_MASTER"_s);
    RB_RIREKI = new QRadioButton(u"履歴(&R)"_s, this);
    RB_RIREKI->setObjectName(u"RB_RIREKI"_s);
    auto* group = new QButtonGroup(this);
    group->addButton(RB_MASTER);
    group->addButton(RB_RIREKI);
    // Master mode is set before the toggled handlers are connected, so this first change starts no
    // query.
    RB_MASTER->setChecked(true);
    auto* modes = new QHBoxLayout;
    modes->addWidget(RB_MASTER);
    modes->addWidget(RB_RIREKI);
    modes->addStretch();
    bodyLayout()->insertLayout(0, modes);
    for (QRadioButton* b : {RB_MASTER, RB_RIREKI}) {
        // One click toggles both buttons, one off and one on. Reacting only to the one switched on
        // gives a single query per change, and the visibility test keeps changes made before the
        // dialog is shown from loading the list.
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            if (on && isVisible())
                Screen::guard(this, [this] { LIST_OPEN(E_ID->text()); });
        });
    }
}

bool TF_s_hinmei_list::historyMode() const
{
    return RB_RIREKI->isChecked();
}

QString TF_s_hinmei_list::listStatement(const QString& text, QVariantMap& params) const
{
    // The module's static function builds the statement for either mode; its parameters are merged
    // into the caller's map, so values already there under other names stay.
    const ListStatement s = TDM_db_list::S_HINMEI_LIST_STATEMENT(historyMode(), text);
    params.insert(s.params);
    return s.text;
}

void TF_s_hinmei_list::takeSelection()
{
    ClientDataSet& ds = list();
    // An empty list clears all three results, so a caller cannot pick up values left from an
    // earlier choice.
    const bool rows = !ds.isEmpty();
    SEL_KEY = rows ? ds.fieldByName(u"S_HINMEI_ID"_s).asString() : QString();
    SEL_HINMEI = rows ? ds.fieldByName(u"HINMEI"_s).asString() : QString();
    SEL_TANI = rows ? ds.fieldByName(u"TANI"_s).asString() : QString();
}

// Rows in history mode come from invoice lines and are not master entries, so there is no master
// record behind them to change or delete.
bool TF_s_hinmei_list::recordCommandsAllowed() const
{
    return !historyMode();
}

MasterCommands::EditRequest TF_s_hinmei_list::newRequest()
{
    // Typed text wins over the row. With "ボルト" typed, the new entry starts as "ボルト" whatever line
    // is selected; the selected name is used only when the field is empty, the mode is history,
    // the list has rows and the grid has the focus.
    QString name = E_ID->text();
    // A name taken from the invoices becomes a master entry.
    if (name.isEmpty() && historyMode() && listHasRows() && RxDBGrid1->hasFocus())
        name = list().fieldByName(u"HINMEI"_s).asString();
    MasterCommands::EditRequest r;
    r.isNew = true;
    // Runs later, once the dialog exists, so the name is captured by value. The cast leaves a
    // dialog of another type untouched.
    r.prepare = [name](EditDialog& dlg) {
        if (auto* sub = qobject_cast<TF_s_hinmei_sub*>(&dlg))
            sub->NEW_HINMEI = name;
    };
    return r;
}

void TF_s_hinmei_list::afterNew(const MasterCommands::Outcome& outcome)
{
    const QString name = outcome.code;
    {
        // The mode and the text change together and the list is queried once for both.
        const QSignalBlocker b1(RB_MASTER), b2(RB_RIREKI), b3(E_ID);
        RB_MASTER->setChecked(true);
        E_ID->setText(name);
    }
    // Narrowing to the new name can still leave several rows, as longer names beginning with it
    // match too. The key then finds the exact row, and this has to come after the reload, which
    // replaces the rows.
    LIST_OPEN(name);
    if (outcome.key.isValid())
        list().locate(u"S_HINMEI_ID"_s, {outcome.key});
}
