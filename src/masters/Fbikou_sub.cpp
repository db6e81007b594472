/*
 * Edits one remark phrase and the line item it is filed under. A new record takes the line item
 * proposed in KEY_1; after opening, the code and name belonging to the stored id are read into the
 * record for display. A code that is typed or picked works the other way and brings id and name
 * with it. The checks set up in the constructor demand a phrase that is filled in and not yet
 * taken.
 */
#include "Fbikou_sub.h"

#include "SaimokuCommon.h"

#include <controls/DBEdit.h>
#include <controls/PickerRegistry.h>
#include <controls/ScreenContext.h>
#include <data/DMdb_list.h>
#include <data/DMdb_m.h>
#include <data/MasterTable.h>
#include <dataset/ClientDataSet.h>
#include <platform/Colors.h>
#include <platform/Settings.h>

#include <QLineEdit>

using namespace Qt::StringLiterals;

TF_bikou_sub* F_bikou_sub = nullptr;

namespace {

// Serves only the duplicate count, which is why the code field, id procedure and order stay empty;
// the procedure for new ids stands in the dialog's declaration.
const MasterTable kTable{.table = u"T_BIKOU"_s, .idField = u"BIKOU_ID"_s, .codeField = {}, .idProcedure = {},
                         .orderBy = {}, .builtInId = {}};

EditDialog::Declaration declareFbikou_sub()
{
    if (!DM_db_m)
        throw std::logic_error("remark dialog without the main data module");
    EditDialog::Declaration s = EditDialog::Declaration::master();
    s.form = u"F_bikou_sub"_s;
    s.caption = u"備考登録"_s;
    s.dataset = DM_db_m->CDS_BIKOU;
    s.keyField = u"BIKOU_ID"_s;
    s.idProcedure = u"STR_GET_BIKOU_ID"_s;
    s.memberRange = true;
    s.table = u"T_BIKOU"_s;
    s.searchField = u"BIKOU_NAME"_s;
    s.trimmed = {u"BIKOU_NAME"_s};
    s.labelWidth = 70;
    s.fieldWidth = 260;
    return s;
}

}  // namespace

TF_bikou_sub::TF_bikou_sub(QWidget* parent) : EditDialog(parent, declareFbikou_sub())
{
    // Created first because the code row below takes it as its companion.
    DBE_SAIMOKU_NAME = readOnlyEdit(u"DBE_SAIMOKU_NAME"_s, u"SAIMOKU_NAME"_s, 200);
    DBE_SAIMOKU_CD = addCodeRow(u"摘要"_s, u"DBE_SAIMOKU_CD"_s, u"SAIMOKU_CD"_s,
                                u"摘要のコード番号を入力します。　[F4]キーでリストを表示します。"_s, 110, DBE_SAIMOKU_NAME,
                                [this] { A_SAIMOKU_LISTExecute(); });
    DBE_BIKOU_NAME = addEdit(u"DBE_BIKOU_NAME"_s, u"備考"_s, u"BIKOU_NAME"_s, u"備考を入力します。"_s, imOpen, 314);
    startFocus(DBE_BIKOU_NAME);  // the line item usually comes preset from the list

    require(DBE_BIKOU_NAME, u"備考を入力して下さい。"_s);
    // Unique within the line item; a phrase of no line item against every phrase.
    auto free = [this] {
        ClientDataSet& ds = dataSet();
        const QString name = ds.fieldByName(u"BIKOU_NAME"_s).asString().trimmed();
        // KEY_ID keeps the edited record out of both counts, so an unchanged phrase does not
        // collide with itself. The same phrase may stand once under line item A and once under B,
        // but without a line item a single other record holding it is enough to refuse it.
        if (ds.fieldByName(u"SAIMOKU_NAME"_s).isNull())
            return kTable.countOthers(u"BIKOU_NAME"_s, name, u"BIKOU_ID"_s, KEY_ID) == 0;
        return kTable.countOthers(u"BIKOU_NAME"_s, name, u"BIKOU_ID"_s, KEY_ID, u"SAIMOKU_ID"_s,
                                  ds.fieldByName(u"SAIMOKU_ID"_s).asString()) == 0;
    };
    // The message is a function, so it quotes the phrase as it stands when the check fails.
    check(DBE_BIKOU_NAME, free, std::function<QString()>([this] {
              return dataSet().fieldByName(u"BIKOU_NAME"_s).asString().trimmed() + u" はすでに登録されています。"_s;
          }));
}

// With KEY_1 empty the field is left untouched, and the phrase starts without a line item.
void TF_bikou_sub::newRecord()
{
    if (!KEY_1.isEmpty())
        dataSet().fieldByName(u"SAIMOKU_ID"_s).setValue(KEY_1);
}

void TF_bikou_sub::afterOpen()
{
    A_SAIMOKU_SETExecute();
}

void TF_bikou_sub::A_SAIMOKU_SETExecute()
{
    ClientDataSet& ds = dataSet();
    const QString id = ds.fieldByName(u"SAIMOKU_ID"_s).asString();
    if (id.isEmpty())
        return;
    // An id that is no longer in T_SAIMOKU gives an empty row, and the record keeps the code and
    // name it has.
    const QVariantMap row = MasterTable::rowOf(u"T_SAIMOKU"_s, u"SAIMOKU_ID"_s, id, {u"SAIMOKU_CD"_s, u"SAIMOKU_NAME"_s});
    if (row.isEmpty())
        return;
    // Storing SAIMOKU_CD would otherwise set off the change handler that looks the line item up by
    // its code. The suspension acts on the whole data module, so it is lifted on the error path as
    // well.
    DM_db_m->SetLookupSuspended(true);
    try {
        if (ds.state() == ClientDataSet::State::Browse)
            ds.edit();
        ds.fieldByName(u"SAIMOKU_CD"_s).setValue(row.value(u"SAIMOKU_CD"_s));
        ds.fieldByName(u"SAIMOKU_NAME"_s).setValue(row.value(u"SAIMOKU_NAME"_s));
        // An existing record was put into edit state only to fill the display fields, so it is
        // posted at once. A record being inserted, or one without an id, stays open for the user.
        if (!ds.fieldByName(u"BIKOU_ID"_s).isNull() && ds.state() == ClientDataSet::State::Edit)
            ds.post();
    } catch (...) {
        DM_db_m->SetLookupSuspended(false);
        throw;
    }
    DM_db_m->SetLookupSuspended(false);
    DBE_SAIMOKU_CD->reload();
    DBE_SAIMOKU_NAME->reload();
}

void TF_bikou_sub::A_SAIMOKU_LISTExecute()
{
    // The picker starts from the field's value, so the text still in the edit has to reach the
    // record first.
    DBE_SAIMOKU_CD->updateRecord();
    const std::unique_ptr<Picker> picker = PickerRegistry::instance().pick(
        PickerKind::SaimokuList, dataSet().fieldByName(u"SAIMOKU_CD"_s).asString(), PickerScope().narrowed());
    if (!picker)
        return;
    // The code's change handler fills the line item's id and name.
    storePicked(DBE_SAIMOKU_CD, u"SAIMOKU_CD"_s, picker->chosenValue(u"SAIMOKU_CD"_s).toString(), {DBE_SAIMOKU_NAME});
}
