/*
 * Asks for the values that the found purchase lines are to be rewritten with. Each of the five
 * rows has a tick: the constructor builds the rows and the checks that refuse an unusable
 * combination, and change() turns the entered codes into the IDs of a SlipSearch::BulkChange.
 * Codes are resolved on demand from the open lookup tables, so the ID methods always reflect what
 * the fields hold at the moment of the call.
 */
#include "Fdenpyo_serch_change.h"

#include "PurchaseScreens.h"

#include <data/DMdb_lookup.h>
#include <data/DMdb_shiire.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TF_denpyo_serch_change* F_denpyo_serch_change = nullptr;

namespace {

ConditionDialog::Declaration declareFdenpyo_serch_change()
{
    ConditionDialog::Declaration d;
    d.form = u"F_denpyo_serch_change"_s;
    d.caption = u"仕入伝票一括修正"_s;
    d.runCaption = u"書換実行(&E)"_s;
    return d;
}

// Takes a pointer to member so that callers can name a table without touching DM_db_lookup
// themselves; without the data module the result is null.
ClientDataSet* lookupSet_Fdenpyo_serch_change(ClientDataSet* TDM_db_lookup::*member)
{
    return DM_db_lookup ? DM_db_lookup->*member : nullptr;
}

// A blank code is answered before any lookup, so it cannot match a record whose own code is blank.
QString byCode_Fdenpyo_serch_change(ClientDataSet* TDM_db_lookup::*member, const QString& codeField, const QString& code, const QString& column)
{
    return code.isEmpty() ? QString() : PurchaseLookup::value(lookupSet_Fdenpyo_serch_change(member), codeField, {code}, column);
}

std::optional<SlipSearch::LineItem> item(const QString& code)
{
    // An empty optional also stands for a data module that does not exist, so callers need only
    // the one test.
    return DM_db_shiire ? SlipSearch::lineItemByCode(*DM_db_shiire, code) : std::nullopt;
}

}  // namespace

const QString& TF_denpyo_serch_change::noRow()
{
    static const QString t = u"書き換える条件を最低１つは指定してください。"_s;
    return t;
}

const QString& TF_denpyo_serch_change::noItem()
{
    static const QString t = u"摘要を指定してください。"_s;
    return t;
}

const QString& TF_denpyo_serch_change::noProject()
{
    static const QString t = u"工事名を指定してください。"_s;
    return t;
}

TF_denpyo_serch_change::TF_denpyo_serch_change(QWidget* parent) : ConditionDialog(parent, declareFdenpyo_serch_change())
{
    auto* prompt = new QLabel(u"表示している仕入伝票を書き換える値を入力してください。"_s, this);
    prompt->setObjectName(u"L_PROMPT"_s);
    // Index 0 puts the prompt above everything the base class has laid out; the cast relies on
    // that layout being a QVBoxLayout.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, prompt);

    row(Item, u"摘要"_s, [](const QString& c) { return item(c) ? item(c)->name : QString(); },
        [this] { return PurchaseLookup::pick(PickerKind::SaimokuList, rowCode(Item)->text(), u"SAIMOKU_CD"_s); }, {});
    row(Project, u"工事名"_s, [](const QString& c) { return byCode_Fdenpyo_serch_change(&TDM_db_lookup::CDS_T_KOJI, u"KOJI_CD"_s, c, u"KOJI_NAME_S"_s); },
        [this] { return PurchaseLookup::pick(PickerKind::KojiList, rowCode(Project)->text(), u"KOJI_CD"_s); }, {});
    // Work types are found by project ID and code together. The same code can mean another work
    // type in another project, so both the name and the picker ask kojiId() anew each time.
    row(WorkType, u"工種"_s,
        [this](const QString& c) {
            return PurchaseLookup::value(lookupSet_Fdenpyo_serch_change(&TDM_db_lookup::CDS_T_KOSYU), u"KOJI_ID;KOSYU_CD"_s, {kojiId(), c}, u"KOSYU_NAME"_s);
        },
        [this] { return PurchaseLookup::pick(PickerKind::KosyuList, rowCode(WorkType)->text(), u"KOSYU_CD"_s, {}, kojiId()); }, {});
    row(Place, u"納品先"_s,
        [](const QString& c) { return byCode_Fdenpyo_serch_change(&TDM_db_lookup::CDS_T_NOHINSAKI, u"NOHINSAKI_CD"_s, c, u"NOHINSAKI_NAME"_s); },
        [this] { return PurchaseLookup::pick(PickerKind::NohinsakiList, rowCode(Place)->text(), u"NOHINSAKI_CD"_s); }, {});
    // The remark takes as many characters as the line's column holds.
    textRow(Remark, u"備考"_s, 100, imOpen, false, {});
    // The rows set values and compare nothing, so the box for a relation has no use here.
    for (const int n : {int(Item), int(Project), int(WorkType), int(Place), int(Remark)})
        rowRelation(n)->hide();
    // Codes are held in upper case. textEdited is not raised by setText, so the correction does
    // not call itself, and the cursor is put back because setText moves it to the end: typing "b"
    // into "A|1" gives "AB1" with the cursor still before the 1.
    for (const int n : {int(Item), int(Project), int(WorkType), int(Place)}) {
        QLineEdit* e = rowCode(n);
        e->setMaxLength(10);
        e->setAlignment(Qt::AlignHCenter);
        connect(e, &QLineEdit::textEdited, this, [e](const QString& t) {
            if (t.toUpper() != t) {
                const int at = e->cursorPosition();
                e->setText(t.toUpper());
                e->setCursorPosition(at);
            }
        });
    }
    // Phrases of the line item only while the line-item row is on.
    PurchaseLookup::popUpOnF4(rowCode(Remark), [this] {
        const auto i = rowCheck(Item)->isChecked() ? item(rowCode(Item)->text().trimmed()) : std::nullopt;
        return PurchaseLookup::pickRemark(this, i ? i->saimokuId : QString());
    });
    // A new project leaves the work type to be chosen again.
    connect(rowCode(Project), &QLineEdit::textChanged, this, [this] { rowCode(WorkType)->clear(); });

    check([](const ConditionValues& v) {
        for (const auto& r : v.rows)
            if (r.on)
                return true;
        return false;
    }, noRow());
    // An unticked row passes whatever it contains; a ticked one needs a code that resolves. The
    // project check that follows works the same way.
    check([](const ConditionValues& v) { return !v.rowOn(Item) || item(v.rows.value(Item).code).has_value(); }, noItem(),
          rowCode(Item));
    check([this](const ConditionValues& v) { return !v.rowOn(Project) || !kojiId().isEmpty(); }, noProject(), rowCode(Project));
    // A work type belongs to a project: without the project row it would land on lines of others.
    check([](const ConditionValues& v) { return !v.rowOn(WorkType) || v.rowOn(Project); }, noProject(), rowCheck(Project));
    BB_EXEC->setDefault(true);
    // Comes last because the height is taken from the finished rows.
    setFixedSize(560, sizeHint().height());
}

QString TF_denpyo_serch_change::kojiId() const
{
    return byCode_Fdenpyo_serch_change(&TDM_db_lookup::CDS_T_KOJI, u"KOJI_CD"_s, rowCode(Project)->text().trimmed(), u"KOJI_ID"_s);
}

QString TF_denpyo_serch_change::kosyuId() const
{
    // Both parts of the key are needed, so a missing code or an unresolved project ends in an
    // empty ID without a lookup.
    const QString code = rowCode(WorkType)->text().trimmed();
    const QString koji = kojiId();
    if (code.isEmpty() || koji.isEmpty())
        return {};
    return PurchaseLookup::value(lookupSet_Fdenpyo_serch_change(&TDM_db_lookup::CDS_T_KOSYU), u"KOJI_ID;KOSYU_CD"_s, {koji, code}, u"KOSYU_ID"_s);
}

QString TF_denpyo_serch_change::nohinsakiId() const
{
    return byCode_Fdenpyo_serch_change(&TDM_db_lookup::CDS_T_NOHINSAKI, u"NOHINSAKI_CD"_s, rowCode(Place)->text().trimmed(), u"NOHINSAKI_ID"_s);
}

SlipSearch::BulkChange TF_denpyo_serch_change::change() const
{
    // The flags tell which values count: the project, work type, place and remark are filled in
    // even when their rows are unticked, so a reader must test the flag first. A line item brings
    // its account and sub-account with it, so that the three stay consistent on the rewritten
    // lines.
    SlipSearch::BulkChange c;
    c.item = rowCheck(Item)->isChecked();
    if (c.item) {
        if (const auto i = item(rowCode(Item)->text().trimmed())) {
            c.kamokuId = i->kamokuId;
            c.hojoKamokuId = i->hojoKamokuId;
            c.saimokuId = i->saimokuId;
        }
    }
    c.project = rowCheck(Project)->isChecked();
    c.kojiId = kojiId();
    c.workType = rowCheck(WorkType)->isChecked();
    c.kosyuId = kosyuId();
    c.place = rowCheck(Place)->isChecked();
    c.nohinsakiId = nohinsakiId();
    c.remark = rowCheck(Remark)->isChecked();
    c.bikou = rowCode(Remark)->text();
    return c;
}
