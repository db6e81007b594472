/*
 * Edits one sub-account, with its two accounts chosen from lists that are not bound to the record.
 * The constructor declares fields, checks and the save routine; afterOpen fills the lists and
 * selects the record's accounts, and beforeSave writes the selected ids back. Between those two
 * steps the lists, not the record, hold the current accounts, so a check that needs an account
 * must ask accountOf.
 */
#include "Fhojo_kamoku_sub.h"

#include <data/DMdb_lookup.h>
#include <data/DMdb_m.h>
#include <data/MasterTable.h>
#include <dataset/ClientDataSet.h>

#include <QComboBox>

using namespace Qt::StringLiterals;

TF_hojo_kamoku_sub* F_hojo_kamoku_sub = nullptr;

namespace {

// Used by the name check to count records in the table.
const MasterTable kTable_Fhojo_kamoku_sub{.table = u"T_HOJO_KAMOKU"_s, .idField = u"HOJO_KAMOKU_ID"_s, .codeField = u"HOJO_KAMOKU_CD"_s};

EditDialog::Declaration declareFhojo_kamoku_sub()
{
    if (!DM_db_m || !DM_db_lookup)
        throw std::logic_error("sub-account dialog without its data modules");
    EditDialog::Declaration s = EditDialog::Declaration::master();
    s.form = u"F_hojo_kamoku_sub"_s;
    s.caption = u"補助科目登録"_s;
    s.dataset = DM_db_m->CDS_HOJO_KAMOKU;
    s.keyField = u"HOJO_KAMOKU_ID"_s;
    s.idProcedure = u"STR_GET_HOJO_KAMOKU_ID"_s;
    s.memberRange = true;
    s.table = u"T_HOJO_KAMOKU"_s;
    s.codeField = u"HOJO_KAMOKU_CD"_s;
    s.trimmed = {u"HOJO_KAMOKU_CD"_s, u"HOJO_KAMOKU_NAME"_s};
    s.fieldWidth = 300;
    return s;
}

// What the allocation account is for: said as its hint and with its refusal.
const QString kAnbunHint =
    u"共通費を各工事に配賦するとき、この補助科目の共通費を、どの科目の工事ごとの原価の割合で分けるかを選択します。"_s;

QComboBox* accountList(const QString& name, const QString& hint)
{
    auto* box = new QComboBox;
    box->setObjectName(name);
    box->setToolTip(hint);
    // Not editable, so the current index alone tells whether an account is chosen; the checks and
    // accountOf rely on that.
    box->setEditable(false);
    box->setFixedWidth(140);
    return box;
}

}  // namespace

TF_hojo_kamoku_sub::TF_hojo_kamoku_sub(QWidget* parent) : EditDialog(parent, declareFhojo_kamoku_sub())
{
    DBE_CD = addEdit(u"DBE_CD"_s, u"CodeNo"_s, u"HOJO_KAMOKU_CD"_s,
                     u"この補助科目のコード番号を入力します。　[F4]キーで自動採番します。"_s, imClose, 110);
    CB_KAMOKU = accountList(u"CB_KAMOKU"_s, u"この補助科目が属する科目を選択します。"_s);
    addRow(u"科目"_s, CB_KAMOKU);
    DBE_NAME = addEdit(u"DBE_NAME"_s, u"補助科目"_s, u"HOJO_KAMOKU_NAME"_s, QString(), imOpen);
    CB_ANBUN_KAMOKU = accountList(u"CB_ANBUN_KAMOKU"_s, kAnbunHint);
    addRow(u"配賦計算科目"_s, CB_ANBUN_KAMOKU);
    DBE_BIKOU = addEdit(u"DBE_BIKOU"_s, u"備考"_s, u"HOJO_KAMOKU_BIKOU"_s, QString(), imOpen);
    numbering(DBE_CD);

    require(DBE_CD, u"CodeNoを入力して下さい。"_s);
    // Index -1 means nothing is chosen, which is also how a record opens whose account id is not
    // in the list.
    check(CB_KAMOKU, [this] { return CB_KAMOKU->currentIndex() >= 0; }, u"科目を選択してください。"_s);
    require(DBE_NAME, u"補助科目名を入力して下さい。"_s);
    check(CB_ANBUN_KAMOKU, [this] { return CB_ANBUN_KAMOKU->currentIndex() >= 0; },
          u"配賦計算科目を選択してください。\r\n\r\n※"_s + kAnbunHint);
    // KEY_CD is fetched by a lambda when the check runs, not copied while the dialog is being
    // constructed.
    unique(DBE_CD, [](const QString& code) { return u"No： "_s + code + u" はすでに登録されています。"_s; },
           u"HOJO_KAMOKU_CD"_s, [this] { return KEY_CD; });
    // The name is unique within its account only; its message names the name.
    auto nameFree = [this] {
        const QString name = dataSet().fieldByName(u"HOJO_KAMOKU_NAME"_s).asString().trimmed();
        // The account comes from the list because the record's KAMOKU_ID is not updated before
        // beforeSave. The same name under another account does not count.
        return kTable_Fhojo_kamoku_sub.countOthers(u"HOJO_KAMOKU_NAME"_s, name, u"HOJO_KAMOKU_CD"_s, KEY_CD, u"KAMOKU_ID"_s,
                                  accountOf(CB_KAMOKU)) == 0;
    };
    check(DBE_NAME, nameFree, std::function<QString()>([this] {
              return dataSet().fieldByName(u"HOJO_KAMOKU_NAME"_s).asString().trimmed() + u" はすでに登録されています。"_s;
          }));
    // Both lambdas go through DM_db_m at the time of the call, so the failure text is asked for
    // only when it is needed.
    saveRoutine([] { return DM_db_m->HOJO_KAMOKU_COMMIT(); }, [] { return DM_db_m->lastSaveFailure(); });
}

void TF_hojo_kamoku_sub::afterOpen()
{
    A_CB_READExecute();
}

void TF_hojo_kamoku_sub::A_CB_READExecute()
{
    ClientDataSet& accounts = *DM_db_lookup->CDS_T_KAMOKU;
    ClientDataSet& ds = dataSet();
    for (QComboBox* box : {CB_KAMOKU, CB_ANBUN_KAMOKU}) {
        // Signals are held back only while the box is cleared; the blocker ends with each pass of
        // the loop.
        const QSignalBlocker quiet(box);
        box->clear();
    }
    if (accounts.isActive()) {
        // Filling the lists walks the account dataset's own cursor, so its position is remembered
        // and put back for others who use it.
        const auto mark = accounts.bookmark();
        for (accounts.first(); !accounts.eof(); accounts.next()) {
            const QString name = accounts.fieldByName(u"KAMOKU_NAME"_s).asString();
            const QString id = accounts.fieldByName(u"KAMOKU_ID"_s).asString();
            CB_KAMOKU->addItem(name, id);
            CB_ANBUN_KAMOKU->addItem(name, id);
        }
        accounts.gotoBookmark(mark);
    }
    auto choose = [](QComboBox* box, const Field& id) {
        // A NULL or empty id gives -1, and so does findData for an id that is not listed. This
        // must run after the filling, because a QComboBox selects its first item when it is filled
        // from empty; without it a new record would seem to belong to the first account.
        box->setCurrentIndex(id.isNull() || id.asString().isEmpty() ? -1 : box->findData(id.asString()));
    };
    choose(CB_KAMOKU, ds.fieldByName(u"KAMOKU_ID"_s));
    choose(CB_ANBUN_KAMOKU, ds.fieldByName(u"ANBUN_KAMOKU_ID"_s));
}

QString TF_hojo_kamoku_sub::accountOf(const QComboBox* box)
{
    // Index -1 returns an empty string; an entry holding "0000000012" returns that id; an entry
    // whose id is empty returns "0000000000". Callers can thus tell "nothing chosen" from "chosen
    // without an id".
    if (box->currentIndex() < 0)
        return {};
    const QString id = box->currentData().toString();
    return id.isEmpty() ? u"0000000000"_s : id;
}

void TF_hojo_kamoku_sub::beforeSave()
{
    ClientDataSet& ds = dataSet();
    ds.fieldByName(u"KAMOKU_ID"_s).setValue(accountOf(CB_KAMOKU));
    const QString anbun = accountOf(CB_ANBUN_KAMOKU);
    // No allocation account is stored as NULL, not as an empty string; A_CB_READExecute shows both
    // as nothing chosen.
    if (anbun.isEmpty())
        ds.fieldByName(u"ANBUN_KAMOKU_ID"_s).clear();
    else
        ds.fieldByName(u"ANBUN_KAMOKU_ID"_s).setValue(anbun);
}
