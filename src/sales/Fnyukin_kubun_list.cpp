/*
 * Declares the receipt-kind picker and supplies its list statement. PickerDialog does the
 * searching, choosing and opening of the edit dialog from the declaration, and calls back into
 * listStatement for the query and takeSelection for the choice. The list data module has to exist
 * before the picker is constructed.
 */
#include "Fnyukin_kubun_list.h"

#include "Fnyukin_kubun_sub.h"

#include <data/ContractLists.h>
#include <data/DMdb_list.h>

using namespace Qt::StringLiterals;

TF_nyukin_kubun_list* F_nyukin_kubun_list = nullptr;

namespace {

PickerDialog::Declaration declareFnyukin_kubun_list()
{
    // Runs while the base class is being initialised. Throwing here stops the construction before
    // the dataset is read through a null pointer.
    if (!DM_db_list)
        throw std::logic_error("receipt-kind picker without the list data module");
    PickerDialog::Declaration s;
    s.form = u"F_nyukin_kubun_list"_s;
    s.settingsKey = u"Fnyukin_kubun_list"_s;
    s.caption = u"入金区分リスト"_s;
    s.dataset = DM_db_list->CDS_NYUKIN_KUBUN_LIST;
    s.keyField = u"N_KUBUN_ID"_s;
    s.codeField = u"N_KUBUN_CD"_s;
    s.columns = {
        {.fieldName = u"N_KUBUN_CD"_s, .caption = u"CodeNo"_s, .titleAlignment = Qt::AlignHCenter, .width = 80,
         .alignment = Qt::AlignHCenter},
        {.fieldName = u"N_KUBUN"_s, .caption = u"入金区分"_s, .titleAlignment = Qt::AlignHCenter, .width = 150},
    };
    s.layout.fit = u"N_KUBUN"_s;
    s.search.mode = PickerDialog::Search::Direct;
    s.search.hint = u"コード番号を入力してリストを絞り込みます。"_s;
    s.search.imeOpen = false;
    s.search.clearHint = u"検索コード番号をクリアします。"_s;
    s.commands.when = PickerDialog::RecordCommands::GridFocused;
    s.commands.remove = false;
    s.hints.insert = u"入金区分を新規登録します。"_s;
    s.hints.edit = u"選択している入金区分を編集します。"_s;
    s.commands.alreadyOpenNew = u"すでに入金区分登録画面が開かれています。"_s;
    // Copies the text set on the line above, so the two must keep this order.
    s.commands.alreadyOpenChange = s.commands.alreadyOpenNew;
    s.commands.editDialogExists = [] { return F_nyukin_kubun_sub != nullptr; };
    s.commands.alreadyOpenFirst = true;
    // The new kind is listed at once under its own code, and is the current row.
    s.commands.locateNew = true;
    s.layout.minimumSize = QSize(262, 100);
    return s;
}

}  // namespace

TF_nyukin_kubun_list::TF_nyukin_kubun_list(QWidget* parent) : PickerDialog(parent, declareFnyukin_kubun_list())
{
    // The factory makes a new dialog at each call and gives up ownership of it; F_nyukin_kubun_sub
    // tells whether one exists.
    editDialog([] { return std::make_unique<TF_nyukin_kubun_sub>(); });
    lookup(u"CDS_T_NYUKIN_KUBUN"_s);
}

QString TF_nyukin_kubun_list::listStatement(const QString& text, QVariantMap& params) const
{
    // The statement and its parameters come as a pair: the parameters are merged into the caller's
    // map and the text is returned.
    const ListStatement s = ContractLists::NYUKIN_KUBUN_LIST_STATEMENT(text);
    params.insert(s.params);
    return s.text;
}

void TF_nyukin_kubun_list::takeSelection()
{
    // The base comes first because SEL_KEY is copied right after it; the other way round the
    // caller would get the key from before this choice.
    PickerDialog::takeSelection();
    SEL_N_KUBUN_ID = SEL_KEY;
}
