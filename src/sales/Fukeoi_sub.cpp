/*
 * Runs the contract slip from its construction to the values handed back to the caller. The
 * constructor ties the edits to the fields of DM_db_m->CDS_UKEOI and declares the numbering, the
 * input aids, the required fields and the checks that guard registering. open() creates the slip,
 * sets its keys before exec() and reads the outcome afterwards. Numbering, duplicate checks,
 * completion date and lock all ask project() which project the contract belongs to.
 */
#include "Fukeoi_sub.h"

#include <controls/Fcalender.h>
#include <controls/MessageBox.h>
#include <controls/PickerRegistry.h>
#include <controls/ScreenSupport.h>
#include <controls/ShellServices.h>
#include <data/DMdb_m.h>
#include <data/MasterTable.h>
#include <data/ProjectRecords.h>
#include <dataset/ClientDataSet.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

TF_ukeoi_sub* F_ukeoi_sub = nullptr;

namespace {

const QString kKanseiSlip = u"完成"_s;

EditDialog::Declaration declareFukeoi_sub()
{
    // The declaration takes its dataset from DM_db_m, so the data module must exist before a slip
    // is constructed. This runs while the base class is being initialised, and the throw ends the
    // construction before the null pointer is used.
    if (!DM_db_m)
        throw std::logic_error("contract slip without the main data module");
    EditDialog::Declaration s;
    s.form = u"F_ukeoi_sub"_s;
    s.caption = u"請負伝票"_s;
    s.dataset = DM_db_m->CDS_UKEOI;
    s.keyField = u"K_ID"_s;
    s.idProcedure = u"STR_GET_K_ID"_s;
    s.table = u"T_KEIYAKU"_s;
    s.codeField = u"K_CD"_s;
    s.trimmed = {u"K_CD"_s, u"K_NAME"_s};
    s.key = EditDialog::Key::AtRegister;
    s.padCode = false;  // contract codes count 1, 2, 3 within their project
    s.fieldWidth = 300;
    return s;
}

}  // namespace

const QString& TF_ukeoi_sub::alreadyOpen()
{
    static const QString t = u"すでに請負伝票登録画面が開かれています。"_s;
    return t;
}

TF_ukeoi_sub::TF_ukeoi_sub(QWidget* parent) : EditDialog(parent, declareFukeoi_sub())
{
    DBE_CD = addEdit(u"DBE_CD"_s, u"CodeNo"_s, u"K_CD"_s, u"この請負伝票のコード番号を入力します。　[F4]キーで自動採番します。"_s,
                     imClose, 110);
    DBE_K_DATE = addEdit(u"DBE_K_DATE"_s, u"請負日"_s, u"K_DATE"_s, u"請負日を入力します。　[F4]キーでカレンダーを表示します。"_s,
                         imClose, 110);
    DBE_K_NAME = addEdit(u"DBE_K_NAME"_s, u"請負名"_s, u"K_NAME"_s, u"請負名を入力します。　[F4]キーで請負名リストを表示します。"_s,
                         imOpen);
    DBE_K_NAME->setUpperCase(true);

    // Created before the code row because addCodeRow takes this pointer as its name field; in the
    // reverse order it would be handed null.
    DBE_K_KUBUN = readOnlyEdit(u"DBE_K_KUBUN"_s, u"K_KUBUN"_s, 206);
    DBE_K_KUBUN_ID = addCodeRow(u"請負区分"_s, u"DBE_K_KUBUN_ID"_s, u"K_KUBUN_ID"_s,
                                u"請負区分のコードを入力します。　[F4]キーで請負区分リストを表示します。"_s, 90, DBE_K_KUBUN,
                                [this] { A_K_KUBUN_LISTExecute(); });

    DBE_K_MONEY = addEdit(u"DBE_K_MONEY"_s, u"請負金額"_s, u"K_MONEY"_s, u"税抜きの請負金額を入力します。"_s, imClose, 140);
    // One call makes both edits: the tax amount is returned and the rate comes back through the
    // last argument, which the tab order below relies on.
    DBE_TAX = addRateRow(u"消費税"_s, {u"DBE_TAX"_s, u"TAX"_s, u"消費税を入力します。"_s, 140},
                         {u"DBE_TAX_RITSU"_s, u"TAX_RITSU"_s, u"消費税率を入力します。"_s, 50}, DBE_TAX_RITSU);
    DBE_K_MONEY_KOMI = readOnlyEdit(u"DBE_K_MONEY_KOMI"_s, u"K_MONEY_KOMI"_s, 140);
    addRow(u"税込合計"_s, DBE_K_MONEY_KOMI);
    DBE_BIKOU = addEdit(u"DBE_BIKOU"_s, u"備考"_s, u"K_BIKOU"_s, u"備考を入力します。"_s, imOpen);
    // Bound to the key field but placed in no row; it becomes a hidden child of the dialog itself.
    DBE_K_ID = readOnlyEdit(u"DBE_K_ID"_s, u"K_ID"_s, 100);
    DBE_K_ID->setParent(this);
    DBE_K_ID->hide();
    for (DBEdit* e : {DBE_K_MONEY, DBE_K_MONEY_KOMI})
        e->setAlignment(Qt::AlignRight);
    // The chain leaves out the read-only kind name and the total with tax, so Tab goes from the
    // kind code straight to the amount and from the tax rate to the remark.
    setTabOrder(DBE_CD, DBE_K_DATE);
    setTabOrder(DBE_K_DATE, DBE_K_NAME);
    setTabOrder(DBE_K_NAME, DBE_K_KUBUN_ID);
    setTabOrder(DBE_K_KUBUN_ID, DBE_K_MONEY);
    setTabOrder(DBE_K_MONEY, DBE_TAX);
    setTabOrder(DBE_TAX, DBE_TAX_RITSU);
    setTabOrder(DBE_TAX_RITSU, DBE_BIKOU);
    setTabOrder(DBE_BIKOU, BB_COMMIT);
    setTabOrder(BB_COMMIT, BB_CANCEL);

    // The kind name follows the kind at once, however it was entered.
    connect(&dataSet(), &ClientDataSet::cellChanged, this, [this](int, int fieldIndex) {
        // The sign is tested before the cast, since -1 as size_t would be a huge number. An index
        // outside the field list is ignored.
        const auto& fields = dataSet().fields();
        if (fieldIndex >= 0 && size_t(fieldIndex) < fields.size() && fields[size_t(fieldIndex)]->name() == u"K_KUBUN_ID"_s)
            DBE_K_KUBUN->reload();
    });

    numbering(DBE_CD);
    // Numbered within the contract's project: the greatest other code plus one, written as it is.
    numberingSource([this] { return ProjectRecords::UKEOI_MAX_CODE(dataSet().fieldByName(u"K_ID"_s).asString(), project()); },
                    [] { return 0; });
    aid(DBE_K_DATE, [this] { A_K_DATEExecute(); });
    aid(DBE_K_NAME, [this] { A_K_NAME_LISTExecute(); });

    require(DBE_CD, u"CodeNoを入力して下さい。"_s);
    require(DBE_K_NAME, u"請負名を入力してください。"_s);
    requirePicked(DBE_K_KUBUN_ID,
          [this] {
              // A kind deleted by another user since it was chosen is cleared before it is asked for.
              Field& kind = dataSet().fieldByName(u"K_KUBUN_ID"_s);
              // The count runs on the kind table itself, so 0 means that the chosen kind no longer
              // exists there.
              if (!kind.isNull() && MasterTable::countUses(u"T_KEIYAKU_KUBUN"_s, u"K_KUBUN_ID"_s, kind.asString()) == 0) {
                  // The field can be changed only while the record is being edited; an edit or
                  // insert already under way is kept.
                  if (dataSet().state() == ClientDataSet::State::Browse)
                      dataSet().edit();
                  kind.clear();
                  DBE_K_KUBUN_ID->reload();
                  DBE_K_KUBUN->reload();
              }
              // Both the id and the name must be present. After the clearing above the id is null,
              // so the check fails and the user is asked to choose again.
              return !dataSet().fieldByName(u"K_KUBUN"_s).isNull() && !kind.isNull();
          },
          u"請負区分を選択してください。"_s, u"請負区分"_s, u"T_KEIYAKU_KUBUN"_s);
    // Counts the same code only within this project and leaves out the contract's own code KEY_CD.
    // A contract opened as 3 may keep 3, may not take 4 if a sibling has it, and is not hindered
    // by a 4 in another project.
    check(DBE_CD,
          [this] {
              return MasterTable{.table = u"T_KEIYAKU"_s}.countOthers(u"K_CD"_s, trimmed("K_CD"), u"K_CD"_s, KEY_CD,
                                                                      u"KOJI_ID"_s, project()) == 0;
          },
          [this] { return u"No： "_s + trimmed("K_CD") + u" はすでに登録されています。"_s; });
    // Names are unique per project in the same way. The contract's own row is again told apart by
    // KEY_CD, not by its name, so an unchanged name passes.
    check(DBE_K_NAME,
          [this] {
              return MasterTable{.table = u"T_KEIYAKU"_s}.countOthers(u"K_NAME"_s, trimmed("K_NAME"), u"K_CD"_s, KEY_CD,
                                                                      u"KOJI_ID"_s, project()) == 0;
          },
          [this] { return trimmed("K_NAME") + u" はすでに登録されています。"_s; });
    // An empty date gets its own message here, because the completion check below compares the
    // date as a value.
    check(DBE_K_DATE, [this] { return !dataSet().fieldByName(u"K_DATE"_s).isNull(); }, u"請負日を入力してください。"_s);
    check(DBE_K_DATE,
          [this] {
              // Without a valid completion date every contract date passes. The day itself is
              // allowed: with completion on 31 March, 31 March passes and 1 April is refused.
              const QDate end = DM_db_m->UKEOI_PROJECT(project()).kokiE;
              return !end.isValid() || dataSet().fieldByName(u"K_DATE"_s).asDate() <= end;
          },
          u"完成日より後の請負日は入力できません。"_s);
    // Registering holds every contract to the fiscal start; only a completed project's contract opens
    // locked.
    holdToFiscalStart({.date = fieldDate(&dataSet(), u"K_DATE"_s),
                       .lockable = [this] { return DM_db_m->UKEOI_PROJECT(project()).kansei == kKanseiSlip; }});
}

QString TF_ukeoi_sub::trimmed(const char* field) const
{
    return dataSet().fieldByName(QString::fromLatin1(field)).asString().trimmed();
}

// The record's own KOJI_ID wins. The member serves only while the dataset is closed, lacks the
// field or holds it empty; for an existing contract open() leaves the member empty, so the
// fallback then gives an empty string.
QString TF_ukeoi_sub::project() const
{
    const Field* f = dataSet().isActive() ? dataSet().field(u"KOJI_ID"_s) : nullptr;
    return f && !f->asString().isEmpty() ? f->asString() : KOJI_ID;
}

// Gives a new record its project and today's date at midnight. KOJI_ID must be set by then;
// afterwards project() finds the project in the record.
void TF_ukeoi_sub::newRecord()
{
    dataSet().fieldByName(u"KOJI_ID"_s).setValue(KOJI_ID);
    dataSet().fieldByName(u"K_DATE"_s).setValue(QDateTime(QDate::currentDate(), QTime(0, 0)));
}

// The calendar starts at the stored date, or at today if there is none. Closing it without a
// choice leaves the field alone.
void TF_ukeoi_sub::A_K_DATEExecute()
{
    const Field& f = dataSet().fieldByName(u"K_DATE"_s);
    if (const auto d = TF_calendar::pick(u"請負日"_s, f.isNull() ? QDate::currentDate() : f.asDate(), this))
        storePicked(DBE_K_DATE, u"K_DATE"_s, QDateTime(*d, QTime(0, 0)));
}

void TF_ukeoi_sub::A_K_NAME_LISTExecute()
{
    // For this list the chosen id is stored directly as the contract name.
    if (const auto picker = PickerRegistry::instance().pick(PickerKind::KNameList, QString()))
        storePicked(DBE_K_NAME, u"K_NAME"_s, picker->chosenId());
}

void TF_ukeoi_sub::A_K_KUBUN_LISTExecute()
{
    const QString code = dataSet().fieldByName(u"K_KUBUN_CD"_s).asString();
    const auto picker = PickerRegistry::instance().pick(PickerKind::KKubunList, code);
    // Without a choice, the typed code and the shown name stay as they are.
    if (!picker)
        return;
    // The chosen kind replaces whatever code was typed, without resolving that code first.
    DBE_K_KUBUN_ID->reload();
    storePicked(DBE_K_KUBUN_ID, u"K_KUBUN_ID"_s, picker->chosenId(), {DBE_K_KUBUN});
}

TF_ukeoi_sub::Outcome TF_ukeoi_sub::open(QWidget* parent, const QString& kId, const QString& kCd, const QString& kojiId)
{
    std::unique_ptr<TF_ukeoi_sub> slip;
    {
        // The busy cursor covers only construction and setup; the block ends before exec() so that
        // the user does not work under it.
        Screen::BusyCursor busy;
        slip = std::make_unique<TF_ukeoi_sub>(parent);
        slip->KEY_ID = kId;
        slip->KEY_CD = kCd;
        // An existing contract ignores kojiId, so a caller's differing project cannot stand in for
        // the one stored in the record.
        slip->KOJI_ID = kId.isEmpty() ? kojiId : QString();
        kId.isEmpty() ? slip->P_KUBUN->setNew() : slip->P_KUBUN->setChange();
    }
    slip->exec();
    if (parent)
        parent->update();
    // Id and code are read while the slip still exists, and only after a commit, because a new
    // contract has no id before Register. After a cancel both stay empty.
    Outcome out;
    out.committed = slip->COMMIT_FLG;
    if (out.committed) {
        out.id = slip->recordKey().toString();
        out.code = slip->recordCode();
    }
    return out;
}
