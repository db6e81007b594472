/*
 * Builds the condition dialogs of the stock list and of the movement history, and turns their
 * entries into plain structs for the data module. The constructors declare numbered rows, each
 * code row with a name look-up and a picker, and conditions() reads the widgets back, resolving
 * codes to IDs and parsing dates. conditions() reports no errors itself, so the checks registered
 * in the constructors have to stop a run with unusable entries.
 */
#include "Fzaiko_sql.h"

#include "PurchaseReports.h"
#include "PurchaseScreens.h"

#include <controls/PickerRegistry.h>
#include <controls/ShellServices.h>
#include <data/CodeEntry.h>
#include <data/DMdb_lookup.h>
#include <data/DMdb_shiire.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

using namespace Qt::StringLiterals;
using PurchaseReports::dateOf;

namespace {

// The picker of kind opened on the rows containing code (not positioned at it, as the condition
// rows' pickers are); the chosen row's code column, empty when none was chosen.
QString pickListed(PickerKind kind, const QString& code, const QString& codeColumn)
{
    // The typed part is upper-cased to match the form in which conditions() looks codes up.
    return PickerRegistry::instance().pickValue(kind, code.toUpper(), codeColumn, PickerScope().narrowed());
}

}  // namespace

TF_zaiko_sql::TF_zaiko_sql(QWidget* parent)
    : ConditionDialog(parent, {.form = u"F_zaiko_sql"_s, .caption = u"在庫抽出条件"_s, .runHint = u"設定した条件で抽出を実行します。"_s})
{
    addBox(new QLabel(u"在庫を集計する条件を指定してください。"_s, this));
    field(u"DATE"_s, u"集計日"_s, FieldKind::Date);
    E_DATE = fieldEdit(u"DATE"_s);
    // dateOf() applies GetDateStr() again, so conditions() does not depend on this signal having
    // fired.
    connect(E_DATE, &QLineEdit::editingFinished, this, [this] { E_DATE->setText(ShellServices::GetDateStr(E_DATE->text())); });
    E_DATE->setAlignment(Qt::AlignHCenter);
    E_DATE->setToolTip(u"集計日を入力します。"_s);
    // Without the data module or a date in KIMATSU the QDate is invalid, formats to an empty
    // string and leaves the edit blank.
    const QDate kimatsu = DM_db_shiire ? DM_db_shiire->companyValue(u"KIMATSU"_s).toDate() : QDate();
    E_DATE->setText(kimatsu.toString(u"yyyy/MM/dd"_s));

    // The numbers 2, 3 and 6 are the keys under which conditions() reads the rows back, so a
    // change here has to be made there too.
    row(2, u"補助科目"_s,
        [](const QString& code) { return lookupText(&TDM_db_lookup::CDS_T_HOJO_KAMOKU, u"HOJO_KAMOKU_CD"_s, code, u"HOJO_KAMOKU_NAME"_s); },
        [this] { return pickListed(PickerKind::HojoKamokuList, rowCode(2)->text(), u"HOJO_KAMOKU_CD"_s); });
    row(3, u"摘要"_s, [](const QString& code) { return DM_db_shiire->SAIMOKU_BY_CODE(code).second; },
        [this] { return pickListed(PickerKind::SaimokuList, rowCode(3)->text(), u"SAIMOKU_CD"_s); });
    row(6, u"納品先"_s,
        [](const QString& code) { return lookupText(&TDM_db_lookup::CDS_T_NOHINSAKI, u"NOHINSAKI_CD"_s, code, u"NOHINSAKI_NAME"_s); },
        [this] { return pickListed(PickerKind::NohinsakiList, rowCode(6)->text(), u"NOHINSAKI_CD"_s); });
    rowCode(2)->setToolTip(u"補助科目のコード番号を入力します。"_s);
    rowCode(3)->setToolTip(u"摘要のコード番号を入力します。"_s);
    rowCode(6)->setToolTip(u"納品先のコード番号を入力します。"_s);
    for (int n : {2, 3, 6}) {
        rowCheck(n)->setToolTip(u"使用する条件を選択します。"_s);
        rowRelation(n)->setToolTip(u"条件の適用方法を選択します。"_s);
        rowCode(n)->setMaxLength(10);
        // textEdited is not emitted by setText(), so the correction does not trigger itself.
        // Comparing first avoids a needless setText(), which would move the cursor to the end.
        connect(rowCode(n), &QLineEdit::textEdited, rowCode(n), [e = rowCode(n)](const QString& t) {
            if (t != t.toUpper())
                e->setText(t.toUpper());
        });
    }

    QWidget* box = PurchaseReports::choice(this, u" 集計単位 "_s, RB_MEISAI, u"RB_MEISAI"_s, u"納品別(&N)"_s, RB_TOTAL,
                                           u"RB_TOTAL"_s, u"摘要別(&B)"_s);
    // These buttons are not condition rows, so they raise JOKEN_CHANGE_FLG themselves. A switch
    // toggles both and sets the flag twice, with no further effect.
    for (QRadioButton* r : {RB_MEISAI, RB_TOTAL})
        connect(r, &QRadioButton::toggled, this, [this] { JOKEN_CHANGE_FLG = true; });
    addBox(box);
    // conditions() passes on whatever dateOf() returns, so an invalid cut-off date has to be
    // refused here.
    check([this](const ConditionValues&) { return dateOf(E_DATE).isValid(); }, notADate(), E_DATE);
    BB_CANCEL->setToolTip(u"キャンセルして画面を閉じます。"_s);
}

stock::ListConditions TF_zaiko_sql::conditions() const
{
    stock::ListConditions c;
    c.cutOff = dateOf(E_DATE);
    // Takes the row's condition from the base dialog and replaces only its ID, looked up from the
    // cleaned code: " a01 " is searched as "A01".
    auto idCondition = [this](int n, const std::function<QString(const QString&)>& idOf) {
        Condition k = condition(n);
        k.id = idOf(rowCode(n)->text().trimmed().toUpper());
        return k;
    };
    c.hojoKamoku = idCondition(2, [](const QString& code) {
        return lookupText(&TDM_db_lookup::CDS_T_HOJO_KAMOKU, u"HOJO_KAMOKU_CD"_s, code, u"HOJO_KAMOKU_ID"_s);
    });
    // SAIMOKU_BY_CODE() gives a pair: the ID, used here, and the name, shown in the row.
    c.saimoku = idCondition(3, [](const QString& code) { return DM_db_shiire->SAIMOKU_BY_CODE(code).first; });
    c.nohinsaki = idCondition(6, [](const QString& code) {
        return lookupText(&TDM_db_lookup::CDS_T_NOHINSAKI, u"NOHINSAKI_CD"_s, code, u"NOHINSAKI_ID"_s);
    });
    c.perReceipt = RB_MEISAI->isChecked();
    return c;
}

TF_zaiko_rireki_sql::TF_zaiko_rireki_sql(QWidget* parent)
    : ConditionDialog(parent, {.form = u"F_zaiko_rireki_sql"_s, .caption = u"入出庫履歴集計条件"_s, .runCaption = u"集計実行(&E)"_s,
                               .runHint = u"設定した条件で集計を実行します。"_s})
{
    addBox(new QLabel(u"入出庫履歴を表示する摘要と期間を指定してくだだい。"_s, this));
    // The line item is always asked for: its row is on and has no relation.
    row(1, u"摘要"_s, [](const QString& code) { return DM_db_shiire->SAIMOKU_BY_CODE(code).second; },
        [this] { return pickListed(PickerKind::SaimokuList, E_SAIMOKU_CD->text(), u"SAIMOKU_CD"_s); }, {});
    fixedRow(1);
    // The edit exists only after row() has made it. The picker above reads this member when it is
    // opened, by which time it is set.
    E_SAIMOKU_CD = rowCode(1);
    E_SAIMOKU_CD->setObjectName(u"E_SAIMOKU_CD"_s);
    E_SAIMOKU_CD->setToolTip(u"摘要のコード番号を入力します。"_s);
    E_SAIMOKU_CD->setMaxLength(10);
    upperCaseCode(E_SAIMOKU_CD);
    E_SAIMOKU_NAME = rowName(1);
    // The check tests the looked-up name and not the code, so a code that finds no line item is
    // refused as well as a blank one.
    check([this](const ConditionValues&) { return !E_SAIMOKU_NAME->text().isEmpty(); }, u"摘要を選択してください。"_s, E_SAIMOKU_CD);
    // Fills both date pointers, so it has to come before the loop that uses them.
    namedPeriod(u"期間"_s, E_S_DATE, E_E_DATE);
    // Date edits as the stock list's 集計日.
    for (QLineEdit* date : {E_S_DATE, E_E_DATE}) {
        date->setAlignment(Qt::AlignHCenter);
        date->setToolTip(u"集計期間を入力します。"_s);
    }
    textRow(2, u"単位"_s, 40, imOpen, false, {});
    CheckBox2 = rowCheck(2);
    CheckBox2->setToolTip(u"使用する条件を選択します。"_s);
    E_TANI = rowCode(2);
    E_TANI->setObjectName(u"E_TANI"_s);
    E_TANI->setToolTip(u"単位を入力します。"_s);
    textPicker(2, [] { return PurchaseLookup::pickUnit(); });

    addBox(PurchaseReports::choice(this, u" 並び順 "_s, RB_DATE, u"RB_DATE"_s, u"日付順(&B)"_s, RB_HIN, u"RB_HIN"_s,
                                   u"同一伝票順(&A)"_s));
    BB_CANCEL->setToolTip(u"キャンセルして画面を閉じます。"_s);
}

stock::HistoryConditions TF_zaiko_rireki_sql::conditions() const
{
    stock::HistoryConditions c;
    c.saimokuId = DM_db_shiire->SAIMOKU_BY_CODE(E_SAIMOKU_CD->text().trimmed().toUpper()).first;
    c.from = dateOf(E_S_DATE);
    c.to = dateOf(E_E_DATE);
    // The unit text is handed over even when the check is off, so unitOn has to be read first.
    // Unlike the code it is passed as typed, so "kg" keeps its case.
    c.unitOn = CheckBox2->isChecked();
    c.unit = E_TANI->text();
    c.byDate = RB_DATE->isChecked();
    return c;
}
