/*
 * Builds the dialog that takes new values for the found daily-report lines and turns them into a
 * SlipSearch::BulkChange. Each of the three rows resolves its typed code to a name and can be
 * filled from a picker. The refusal checks call change() themselves, so they judge the same values
 * that a caller receives from it. The work type depends on the project: it is looked up with the
 * project's id, and a changed project code empties it.
 */
#include "Fnippo_serch_change.h"

#include <data/DMdb_lookup.h>
#include <data/DMdb_shiire.h>
#include <data/LineSearches.h>
#include <purchases/Fdenpyo_serch_change.h>
#include <purchases/PurchaseScreens.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TF_nippo_serch_change* F_nippo_serch_change = nullptr;

namespace {

ConditionDialog::Declaration declareFnippo_serch_change()
{
    ConditionDialog::Declaration d;
    d.form = u"F_nippo_serch_change"_s;
    d.caption = u"日報一括修正"_s;
    d.runCaption = u"書換実行(&E)"_s;
    return d;
}

// Takes a pointer to member instead of the data set, so that DM_db_lookup is tested before
// anything in it is read. Without the module the result is a null data set.
ClientDataSet* lookupSet_Fnippo_serch_change(ClientDataSet* TDM_db_lookup::*member)
{
    return DM_db_lookup ? DM_db_lookup->*member : nullptr;
}

// Without the purchase module the answer is nullopt, which the callers treat like a code that has
// no line item.
std::optional<SlipSearch::LineItem> item(const QString& code)
{
    return DM_db_shiire ? SlipSearch::lineItemByCode(*DM_db_shiire, code) : std::nullopt;
}

}  // namespace

TF_nippo_serch_change::TF_nippo_serch_change(QWidget* parent) : ConditionDialog(parent, declareFnippo_serch_change())
{
    auto* prompt = new QLabel(u"表示している日報を書き換える値を入力してください。"_s, this);
    prompt->setObjectName(u"L_PROMPT"_s);
    // The cast relies on ConditionDialog using a QVBoxLayout; if the base changes its layout, this
    // line must follow. Index 0 puts the prompt above what the base has already laid out.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, prompt);

    row(Item, u"摘要"_s, [](const QString& c) { return item(c) ? item(c)->name : QString(); },
        [this] { return PurchaseLookup::pick(PickerKind::SaimokuList, rowCode(Item)->text(), u"SAIMOKU_CD"_s); }, {});
    row(Project, u"工事名"_s,
        [](const QString& c) {
            return c.isEmpty() ? QString()
                               : PurchaseLookup::value(lookupSet_Fnippo_serch_change(&TDM_db_lookup::CDS_T_KOJI), u"KOJI_CD"_s, {c}, u"KOJI_NAME_S"_s);
        },
        [this] { return PurchaseLookup::pick(PickerKind::KojiList, rowCode(Project)->text(), u"KOJI_CD"_s); }, {});
    // The key is project id and work type code together, because the code alone does not say which
    // project's work type is meant. kojiId() is read at each call, so the name follows the project
    // typed at that moment.
    row(WorkType, u"工種"_s,
        [this](const QString& c) {
            return PurchaseLookup::value(lookupSet_Fnippo_serch_change(&TDM_db_lookup::CDS_T_KOSYU), u"KOJI_ID;KOSYU_CD"_s, {kojiId(), c}, u"KOSYU_NAME"_s);
        },
        [this] { return PurchaseLookup::pick(PickerKind::KosyuList, rowCode(WorkType)->text(), u"KOSYU_CD"_s, {}, kojiId()); }, {});
    for (const int n : {int(Item), int(Project), int(WorkType)}) {
        // A value to be written has nothing to be compared with, so the relation of the condition
        // row is hidden.
        rowRelation(n)->hide();
        QLineEdit* e = rowCode(n);
        e->setMaxLength(10);
        e->setAlignment(Qt::AlignHCenter);
        // setText() does not raise textEdited, so this does not call itself, but it moves the
        // cursor to the end. Typing b between A and C leaves the cursor at 2; without restoring
        // it, the next letter would land after the C.
        connect(e, &QLineEdit::textEdited, this, [e](const QString& t) {
            if (t.toUpper() != t) {
                const int at = e->cursorPosition();
                e->setText(t.toUpper());
                e->setCursorPosition(at);
            }
        });
    }
    // A new project leaves the work type to be chosen again.
    connect(rowCode(Project), &QLineEdit::textChanged, this, [this] { rowCode(WorkType)->clear(); });

    // A row counts by its check, not by its text, so a code typed into a row that is off does not
    // satisfy this.
    check([](const ConditionValues& v) {
        for (const auto& r : v.rows)
            if (r.on)
                return true;
        return false;
    }, TF_denpyo_serch_change::noRow());
    check([](const ConditionValues& v) { return !v.rowOn(Item) || item(v.rows.value(Item).code).has_value(); },
          TF_denpyo_serch_change::noItem(), rowCode(Item));
    // kojiId() is empty both for a missing and for an unknown code, so one test refuses either.
    check([this](const ConditionValues& v) { return !v.rowOn(Project) || !kojiId().isEmpty(); }, TF_denpyo_serch_change::noProject(),
          rowCode(Project));
    // What a daily-report line may not take (a materials item, the stock project, a work type
    // without its project), as the report itself refuses it.
    const auto refused = [this](const QString& message) {
        // The check passes unless refusal() answers with exactly this message, which lets each
        // message lead to its own field. The message is captured by value because the check
        // outlives the constructor.
        return [this, message](const ConditionValues&) { return SlipSearch::Daily::refusal(change()) != message; };
    };
    check(refused(u"「材料費」の摘要は指定できません。"_s), u"「材料費」の摘要は指定できません。"_s, rowCode(Item));
    check(refused(u"「在庫」は指定できません。"_s), u"「在庫」は指定できません。"_s, rowCode(Project));
    // A work type has meaning only within its project, so it can be rewritten only along with one.
    // The project's check is handed over as the target, since that is what has to be switched on.
    check([](const ConditionValues& v) { return !v.rowOn(WorkType) || v.rowOn(Project); }, TF_denpyo_serch_change::noProject(),
          rowCheck(Project));
    BB_EXEC->setDefault(true);
    // The height is taken last, when all rows exist and the relations are hidden.
    setFixedSize(560, sizeHint().height());
}

QString TF_nippo_serch_change::kojiId() const
{
    const QString code = rowCode(Project)->text().trimmed();
    return code.isEmpty() ? QString()
                          : PurchaseLookup::value(lookupSet_Fnippo_serch_change(&TDM_db_lookup::CDS_T_KOJI), u"KOJI_CD"_s, {code}, u"KOJI_ID"_s);
}

QString TF_nippo_serch_change::kosyuId() const
{
    const QString code = rowCode(WorkType)->text().trimmed();
    const QString koji = kojiId();
    // With either half of the key missing there is nothing to look up, and the id stays empty.
    if (code.isEmpty() || koji.isEmpty())
        return {};
    return PurchaseLookup::value(lookupSet_Fnippo_serch_change(&TDM_db_lookup::CDS_T_KOSYU), u"KOJI_ID;KOSYU_CD"_s, {koji, code}, u"KOSYU_ID"_s);
}

SlipSearch::BulkChange TF_nippo_serch_change::change() const
{
    SlipSearch::BulkChange c;
    c.item = rowCheck(Item)->isChecked();
    if (c.item) {
        // One code sets three ids together, so a line cannot receive an item without its account
        // and sub-account. A code without a line item leaves all three empty.
        if (const auto i = item(rowCode(Item)->text().trimmed())) {
            c.kamokuId = i->kamokuId;
            c.hojoKamokuId = i->hojoKamokuId;
            c.saimokuId = i->saimokuId;
        }
    }
    // The ids of project and work type are filled even when their rows are off; the flags beside
    // them say which rows are switched on.
    c.project = rowCheck(Project)->isChecked();
    c.kojiId = kojiId();
    c.workType = rowCheck(WorkType)->isChecked();
    c.kosyuId = kosyuId();
    return c;
}
