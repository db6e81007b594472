/*
 * Edits one cost item: its code, sub-account, name, tax class, unit, price and remark. Account and
 * sub-account names are lookup fields added to the dataset on first use and shown read-only, so
 * they must be reloaded when the sub-account changes. The tax box is not bound to the dataset:
 * afterOpen fills it and selects the stored class, and beforeSave writes the choice back. Both
 * lists of choices come through the picker registry, and saving goes through the data module's own
 * commit routine.
 */
#include "Fsaimoku_sub.h"

#include <controls/DBEdit.h>
#include <controls/PickerRegistry.h>
#include <controls/ScreenContext.h>
#include <data/DMdb_lookup.h>
#include <data/DMdb_m.h>
#include <data/MasterTable.h>
#include <dataset/ClientDataSet.h>
#include <platform/Colors.h>
#include <platform/Settings.h>

#include <QComboBox>
#include <QLineEdit>

using namespace Qt::StringLiterals;

TF_saimoku_sub* F_saimoku_sub = nullptr;

namespace {

// Used for the name check in the constructor, which needs a count limited to one sub-account.
const MasterTable kTable_Fsaimoku_sub{.table = u"T_SAIMOKU"_s, .idField = u"SAIMOKU_ID"_s, .codeField = u"SAIMOKU_CD"_s,
                         .idProcedure = {}, .orderBy = {}, .builtInId = {}};

EditDialog::Declaration declareFsaimoku_sub()
{
    if (!DM_db_m || !DM_db_lookup)
        throw std::logic_error("cost-item dialog without its data modules");
    ClientDataSet* ds = DM_db_m->CDS_SAIMOKU;
    // Each row reads: field to add, the item's field that holds the key, dataset to search, key
    // there, field to show. The sub-account's code and name are both found through HOJO_KAMOKU_ID.
    const struct {
        const char* name;
        const char* key;
        ClientDataSet* lookup;
        const char* lookupKey;
        const char* result;
    } names[] = {
        {"KAMOKU_NAME", "KAMOKU_ID", DM_db_lookup->CDS_T_KAMOKU, "KAMOKU_ID", "KAMOKU_NAME"},
        {"HOJO_KAMOKU_CD", "HOJO_KAMOKU_ID", DM_db_lookup->CDS_T_HOJO_KAMOKU, "HOJO_KAMOKU_ID", "HOJO_KAMOKU_CD"},
        {"HOJO_KAMOKU_NAME", "HOJO_KAMOKU_ID", DM_db_lookup->CDS_T_HOJO_KAMOKU, "HOJO_KAMOKU_ID", "HOJO_KAMOKU_NAME"},
        {"TAX_NAME", "TAX_ID", DM_db_lookup->CDS_T_TAX, "TAX_ID", "TAX_NAME"},
    };
    for (const auto& n : names) {
        // The dataset outlives the dialog, so the fields are normally missing only the first time;
        // later openings find them and leave the dataset alone. It is closed before a field is
        // added because the field list cannot be extended while it is open.
        if (!ds->field(QString::fromLatin1(n.name))) {
            ds->close();
            ds->addField(FieldDef::lookup(QString::fromLatin1(n.name), QString::fromLatin1(n.key), n.lookup,
                                          QString::fromLatin1(n.lookupKey), QString::fromLatin1(n.result)));
        }
    }
    EditDialog::Declaration s = EditDialog::Declaration::master();
    s.form = u"F_saimoku_sub"_s;
    s.caption = u"摘要登録"_s;
    s.dataset = ds;
    s.keyField = u"SAIMOKU_ID"_s;
    s.idProcedure = u"STR_GET_SAIMOKU_ID"_s;
    s.memberRange = true;
    s.table = u"T_SAIMOKU"_s;
    s.codeField = u"SAIMOKU_CD"_s;
    s.trimmed = {u"SAIMOKU_CD"_s, u"SAIMOKU_NAME"_s};
    s.fieldWidth = 320;
    return s;
}

}  // namespace

TF_saimoku_sub::TF_saimoku_sub(QWidget* parent) : EditDialog(parent, declareFsaimoku_sub())
{
    DBE_CD = addEdit(u"DBE_CD"_s, u"CodeNo"_s, u"SAIMOKU_CD"_s,
                     u"この摘要のコード番号を入力します。　[F4]キーで自動採番します。"_s, imClose, 150);
    DBE_KAMOKU_NAME = readOnlyEdit(u"DBE_KAMOKU_NAME"_s, u"KAMOKU_NAME"_s, 120);
    addRow(u"科目"_s, DBE_KAMOKU_NAME);
    DBE_HOJO_KAMOKU_NAME = readOnlyEdit(u"DBE_HOJO_KAMOKU_NAME"_s, u"HOJO_KAMOKU_NAME"_s, 200);
    DBE_HOJO_KAMOKU_ID = addCodeRow(u"補助科目"_s, u"DBE_HOJO_KAMOKU_ID"_s, u"HOJO_KAMOKU_ID"_s,
                                    u"補助科目のコード番号を入力します。　[F4]キーでリストを表示します。"_s, 90,
                                    DBE_HOJO_KAMOKU_NAME, [this] { A_HOJO_KAMOKU_LISTExecute(); });
    DBE_NAME = addEdit(u"DBE_NAME"_s, u"摘要"_s, u"SAIMOKU_NAME"_s, QString(), imOpen);
    // Stays empty until a record is open, since the class to select depends on that record.
    CB_TAX = new QComboBox;
    CB_TAX->setObjectName(u"CB_TAX"_s);
    CB_TAX->setFixedWidth(140);
    addRow(u"消費税区分"_s, CB_TAX);
    DBE_TANI = addEdit(u"DBE_TANI"_s, u"単位"_s, u"TANI"_s, QString(), imOpen, 110);
    aid(DBE_TANI, [this] { A_TANI_LISTExecute(); });
    DBE_TANKA = addEdit(u"DBE_TANKA"_s, u"基本単価"_s, u"TANKA"_s, QString(), imClose, 140);
    DBE_TANKA->setAlignment(Qt::AlignRight);
    DBE_BIKOU = addEdit(u"DBE_BIKOU"_s, u"備考"_s, u"SAIMOKU_BIKOU"_s, QString(), imOpen);
    numbering(DBE_CD);

    require(DBE_CD, u"CodeNoを入力して下さい。"_s);
    // A sub-account that no longer exists is cleared, so that one must be chosen again. A new company
    // has none yet: the message says where to make the first.
    requirePicked(DBE_HOJO_KAMOKU_ID, [this] {
        ClientDataSet& ds = dataSet();
        const QString hojo = ds.fieldByName(u"HOJO_KAMOKU_ID"_s).asString();
        // Asks the database itself, because the lookup dataset may still hold a sub-account that
        // has been deleted since it was loaded.
        if (!hojo.isEmpty() && MasterTable::countUses(u"T_HOJO_KAMOKU"_s, u"HOJO_KAMOKU_ID"_s, hojo) == 0) {
            // A field can be changed only in an editing state. A record already being edited or
            // inserted must keep its state, so edit() is called from browsing only.
            if (ds.state() == ClientDataSet::State::Browse)
                ds.edit();
            ds.fieldByName(u"HOJO_KAMOKU_ID"_s).clear();
            showNames();
        }
        // Both parts are needed: an id can be present while the lookup finds no name for it, and
        // such an item is refused as well.
        return !ds.fieldByName(u"HOJO_KAMOKU_ID"_s).asString().isEmpty() &&
               !ds.fieldByName(u"HOJO_KAMOKU_NAME"_s).isNull();
    }, u"補助科目を選択してください。"_s, u"補助科目"_s, u"T_HOJO_KAMOKU"_s);
    require(DBE_NAME, u"摘要を入力して下さい。"_s);
    // The index is -1 both when nothing was chosen and when the stored tax class is not among the
    // loaded ones.
    check(CB_TAX, [this] { return CB_TAX->currentIndex() >= 0; }, u"消費税区分を選択して下さい。"_s);
    unique(DBE_CD, [](const QString& code) { return u"No： "_s + code + u" はすでに登録されています。"_s; },
           u"SAIMOKU_CD"_s, [this] { return KEY_CD; });
    // The name has to be unique only within its sub-account: "運賃" may exist once under each of two
    // sub-accounts, but not twice under one. The name is trimmed before comparing, so added spaces
    // do not make it a different one, and the item's own row is left out by KEY_CD.
    check(DBE_NAME, [this] {
        ClientDataSet& ds = dataSet();
        return kTable_Fsaimoku_sub.countOthers(u"SAIMOKU_NAME"_s, ds.fieldByName(u"SAIMOKU_NAME"_s).asString().trimmed(),
                                  u"SAIMOKU_CD"_s, KEY_CD, u"HOJO_KAMOKU_ID"_s,
                                  ds.fieldByName(u"HOJO_KAMOKU_ID"_s).asString()) == 0;
    }, std::function<QString()>([this] {
        return dataSet().fieldByName(u"SAIMOKU_NAME"_s).asString().trimmed() + u" はすでに登録されています。"_s;
    }));
    // Replaces the standard saving with the module's routine; the second function fetches the
    // reason for a failure after the first has run.
    saveRoutine([] { return DM_db_m->SAIMOKU_COMMIT(); }, [] { return DM_db_m->lastSaveFailure(); });
    // The fields a copy takes from its source. SAIMOKU_ID is not among them, so the copy does not
    // carry the id of the original.
    copies({u"SAIMOKU_CD"_s, u"HOJO_KAMOKU_ID"_s, u"SAIMOKU_NAME"_s, u"TAX_ID"_s, u"SU"_s, u"TANI"_s, u"TANKA"_s,
            u"SAIMOKU_BIKOU"_s});
}

// Waits for the record to be open, because selecting the tax class reads its TAX_ID.
void TF_saimoku_sub::afterOpen()
{
    A_TAX_READExecute();
}

void TF_saimoku_sub::A_TAX_READExecute()
{
    ClientDataSet& taxes = *DM_db_lookup->CDS_T_TAX;
    // Clearing, filling and selecting would otherwise signal as if the user had changed the box.
    const QSignalBlocker quiet(CB_TAX);
    CB_TAX->clear();
    if (taxes.isActive()) {
        // The lookup dataset is shared, so the row it stood on is restored after the loop. An
        // inactive dataset is not read and leaves the box empty.
        const auto mark = taxes.bookmark();
        for (taxes.first(); !taxes.eof(); taxes.next())
            CB_TAX->addItem(taxes.fieldByName(u"TAX_NAME"_s).asString(), taxes.fieldByName(u"TAX_ID"_s).asString());
        taxes.gotoBookmark(mark);
    }
    const Field& tax = dataSet().fieldByName(u"TAX_ID"_s);
    // A null class selects nothing, and findData also gives -1 for an id that is not in the box,
    // so in either case the user has to choose.
    CB_TAX->setCurrentIndex(tax.isNull() ? -1 : CB_TAX->findData(tax.asString()));
}

void TF_saimoku_sub::beforeSave()
{
    // The box carries the id as item data and shows only the name. No selection, or an entry with
    // an empty id, is stored as the fixed id below, so that TAX_ID is not left empty.
    const QString tax = CB_TAX->currentIndex() < 0 ? QString() : CB_TAX->currentData().toString();
    dataSet().fieldByName(u"TAX_ID"_s).setValue(tax.isEmpty() ? u"0000000000"_s : tax);
}

void TF_saimoku_sub::showNames()
{
    // These fields show values that code may change behind them; without the reload the old
    // account and sub-account would stay on screen.
    for (DBEdit* e : {DBE_KAMOKU_NAME, DBE_HOJO_KAMOKU_ID, DBE_HOJO_KAMOKU_NAME})
        e->reload();
}

void TF_saimoku_sub::A_HOJO_KAMOKU_LISTExecute()
{
    // Moves typed but not yet stored text into the dataset first. HOJO_KAMOKU_CD is looked up from
    // that id, so the picker would otherwise open at the previous sub-account.
    DBE_HOJO_KAMOKU_ID->updateRecord();
    const std::unique_ptr<Picker> picker =
        PickerRegistry::instance().pick(PickerKind::HojoKamokuList, dataSet().fieldByName(u"HOJO_KAMOKU_CD"_s).asString());
    // Without a choice the record stays unchanged. Otherwise the id is stored and the two name
    // fields are passed along, because what they show depends on it.
    if (picker)
        storePicked(DBE_HOJO_KAMOKU_ID, u"HOJO_KAMOKU_ID"_s, picker->chosenId(), {DBE_KAMOKU_NAME, DBE_HOJO_KAMOKU_NAME});
}

void TF_saimoku_sub::A_TANI_LISTExecute()
{
    // The picker starts without a search text, and the unit is replaced only if one was chosen.
    if (const auto picker = PickerRegistry::instance().pick(PickerKind::TaniList, QString()))
        storePicked(DBE_TANI, u"TANI"_s, picker->chosenId());
}
