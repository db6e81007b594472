/*
 * Builds the contract form on top of EditDialog: a declaration names the dataset, key and table,
 * then the constructor adds the bound fields, the F4 helpers and the checks made on the input.
 * Values chosen in a picker or the calendar go into the record, and the widgets follow from there.
 * The numbering and the duplicate check both ask project() for their scope, so they agree on which
 * project a code belongs to.
 */
#include "Fukeoi_sub.h"

#include <controls/Fcalender.h>
#include <controls/MessageBox.h>
#include <data/DMdb_m.h>
#include <masters/Fk_kubun_list.h>
#include <masters/Fk_name_list.h>
#include <data/MasterTable.h>
#include <data/ProjectRecords.h>
#include <dataset/ClientDataSet.h>

using namespace Qt::StringLiterals;

TF_ukeoi_sub* F_ukeoi_sub = nullptr;

namespace {

EditDialog::Declaration declareFukeoi_sub()
{
    // The declaration is evaluated as an argument of the base constructor, so a missing data
    // module ends in this exception before DM_db_m is dereferenced below.
    if (!DM_db_m)
        throw std::logic_error("contract dialog without the main data module");
    EditDialog::Declaration s;
    s.form = u"F_ukeoi_sub"_s;
    s.caption = u"請負伝票登録"_s;
    s.dataset = DM_db_m->CDS_UKEOI;
    s.keyField = u"K_ID"_s;
    s.idProcedure = u"STR_GET_K_ID"_s;
    s.table = u"T_KEIYAKU"_s;
    s.codeField = u"K_CD"_s;
    s.trimmed = {u"K_CD"_s, u"K_NAME"_s};
    s.key = EditDialog::Key::AtRegister;
    s.fiscalDate = u"K_DATE"_s;
    s.fieldWidth = 300;
    return s;
}

}  // namespace

TF_ukeoi_sub::TF_ukeoi_sub(QWidget* parent) : EditDialog(parent, declareFukeoi_sub())
{
    DBE_CD = addEdit(u"DBE_CD"_s, u"CodeNo"_s, u"K_CD"_s, u"この請負伝票のコード番号を入力します。　[F4]キーで自動採番します。"_s, imClose, 110);
    DBE_K_NAME = addEdit(u"DBE_K_NAME"_s, u"請負名"_s, u"K_NAME"_s, u"[F4]キーで請負名リストを表示します。"_s, imOpen);
    // The kind row holds two editors, so it is put together by hand: object names, input mode and
    // bindings, which addEdit takes as arguments elsewhere, are set one by one here.
    DBE_K_KUBUN_ID = new DBEdit(this);
    DBE_K_KUBUN_ID->setObjectName(u"DBE_K_KUBUN_ID"_s);
    DBE_K_KUBUN_ID->setFixedWidth(90);
    DBE_K_KUBUN_ID->setUpperCase(true);
    ShellServices::setImeMode(DBE_K_KUBUN_ID, imClose);
    DBE_K_KUBUN = new DBEdit(this);
    DBE_K_KUBUN->setObjectName(u"DBE_K_KUBUN"_s);
    // The kind's name is display only; without focus the Tab key goes past it to the date.
    DBE_K_KUBUN->setReadOnly(true);
    DBE_K_KUBUN->setFocusPolicy(Qt::NoFocus);
    DBE_K_KUBUN->setFixedWidth(206);
    addRow(u"区分"_s, DBE_K_KUBUN_ID, DBE_K_KUBUN);
    bind(u"DBE_K_KUBUN_ID"_s, u"K_KUBUN_ID"_s);
    bind(u"DBE_K_KUBUN"_s, u"K_KUBUN"_s);
    DBE_K_DATE = addEdit(u"DBE_K_DATE"_s, u"請負日"_s, u"K_DATE"_s, u"[F4]キーでカレンダーを表示します。"_s, imClose, 110);
    DBE_K_MONEY = addEdit(u"DBE_K_MONEY"_s, u"請負金額"_s, u"K_MONEY"_s, QString(), imClose, 140);
    DBE_TAX_RITSU = addEdit(u"DBE_TAX_RITSU"_s, u"税率"_s, u"TAX_RITSU"_s, QString(), imClose, 60);
    DBE_TAX = addEdit(u"DBE_TAX"_s, u"消費税"_s, u"TAX"_s, QString(), imClose, 140);
    DBE_K_MONEY_KOMI = addEdit(u"DBE_K_MONEY_KOMI"_s, u"税込金額"_s, u"K_MONEY_KOMI"_s, QString(), imClose, 140);
    DBE_K_MONEY_KOMI->setReadOnly(true);
    DBE_K_MONEY_KOMI->setFocusPolicy(Qt::NoFocus);
    DBE_K_BIKOU = addEdit(u"DBE_K_BIKOU"_s, u"備考"_s, u"K_BIKOU"_s, QString(), imOpen);
    for (DBEdit* e : {DBE_K_MONEY, DBE_TAX_RITSU, DBE_TAX, DBE_K_MONEY_KOMI})
        e->setAlignment(Qt::AlignRight);

    numbering(DBE_CD);
    // Contract codes are numbered within the project and not padded.
    numberingSource([this] { return ProjectRecords::UKEOI_MAX_CODE(dataSet().fieldByName(u"K_ID"_s).asString(), project()); },
                    [] { return 0; });
    aid(DBE_K_NAME, [this] { A_K_NAME_LISTExecute(); });
    aid(DBE_K_KUBUN_ID, [this] { A_K_KUBUN_LISTExecute(); });
    aid(DBE_K_DATE, [this] {
        const Field& f = dataSet().fieldByName(u"K_DATE"_s);
        // The calendar opens on the record's date, or on today when that is null. A cancelled pick
        // yields no value and leaves the record untouched.
        if (const auto d = TF_calendar::pick(u"請負日"_s, f.isNull() ? QDate::currentDate() : f.asDate(), this)) {
            // A record that is only being browsed has to enter edit state before a value is set;
            // one already being inserted or edited is left in its state.
            if (dataSet().state() == ClientDataSet::State::Browse)
                dataSet().edit();
            dataSet().fieldByName(u"K_DATE"_s).setValue(QDateTime(*d, QTime(0, 0)));
            // The date went into the record without passing through the widget, so the widget is
            // reloaded and the dialog marked as changed explicitly.
            DBE_K_DATE->reload();
            markDirty();
        }
    });

    require(DBE_CD, u"CodeNoを入力して下さい。"_s);
    require(DBE_K_NAME, u"請負名を入力してください。"_s);
    // The date and kind checks look at the record's fields and not at the text in the widgets.
    check(DBE_K_DATE, [this] { return !dataSet().fieldByName(u"K_DATE"_s).isNull(); }, u"請負日を入力してください。"_s);
    check(DBE_K_KUBUN_ID, [this] { return !dataSet().fieldByName(u"K_KUBUN_ID"_s).asString().isEmpty(); },
          u"区分を入力してください。"_s);
    check(
        DBE_CD,
        [this] {
            // The code is compared trimmed and together with KOJI_ID, so uniqueness is asked for
            // within project() only. KEY_CD goes along as the code this record was opened with.
            return MasterTable{.table = u"T_KEIYAKU"_s}.countOthers(
                       u"K_CD"_s, dataSet().fieldByName(u"K_CD"_s).asString().trimmed(), u"K_CD"_s, KEY_CD, u"KOJI_ID"_s,
                       project()) == 0;
        },
        [this] { return u"No： "_s + dataSet().fieldByName(u"K_CD"_s).asString().trimmed() + u" はすでに登録されています。"_s; });
}

void TF_ukeoi_sub::A_K_NAME_LISTExecute()
{
    TF_k_name_list picker(this);
    picker.exec();
    if (picker.SEL_FLG)
        storePicked(DBE_K_NAME, u"K_NAME"_s, picker.SEL_KEY);
}

void TF_ukeoi_sub::A_K_KUBUN_LISTExecute()
{
    TF_k_kubun_list picker(this);
    picker.openAt(DBE_K_KUBUN_ID->text().trimmed());
    picker.exec();
    if (!picker.SEL_FLG)
        return;
    // The chosen kind replaces whatever code was typed, without resolving that code first.
    DBE_K_KUBUN_ID->reload();
    // DBE_K_KUBUN is passed along because the name beside the code depends on the new id.
    storePicked(DBE_K_KUBUN_ID, u"K_KUBUN_ID"_s, picker.SEL_KEY, {DBE_K_KUBUN});
}

QString TF_ukeoi_sub::project() const
{
    // The record's own KOJI_ID wins. The member stands in when the dataset is closed, has no such
    // field, or holds an empty value there.
    const Field* f = dataSet().isActive() ? dataSet().field(u"KOJI_ID"_s) : nullptr;
    return f && !f->asString().isEmpty() ? f->asString() : KOJI_ID;
}

void TF_ukeoi_sub::newRecord()
{
    // The opener has to fill the KOJI_ID member before the new record is started, since its value
    // is copied into the record here.
    dataSet().fieldByName(u"KOJI_ID"_s).setValue(KOJI_ID);
}
