/*
 * Builds the condition dialog of the daily-report list and turns its contents into the values the
 * list query takes. Typed codes become ids through the lookup data sets, both for the name shown
 * beside a code and in conditions(), so a code that shows no name because it is unknown also
 * yields an empty id. The dialog opens with the month of the working day switched on.
 */
#include "Fnippo_sql.h"

#include <controls/PickerRegistry.h>
#include <controls/ScreenContext.h>
#include <data/DMdb_lookup.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>

namespace {

using namespace Qt::StringLiterals;

// A non-empty result also proves that the lookup module exists and the data set is open, so the
// name lookup can use them without another test.
QString groupId(const QString& code)
{
    if (code.isEmpty() || !DM_db_lookup || !DM_db_lookup->CDS_T_G_SYOZOKU->isActive())
        return {};
    return DM_db_lookup->CDS_T_G_SYOZOKU->lookup(u"SYOZOKU_CD"_s, {code}, u"SYOZOKU_ID"_s).toString();
}

}  // namespace

TF_nippo_sql::TF_nippo_sql(QWidget* parent)
    : ConditionDialog(parent, {.form = u"F_nippo_sql"_s, .caption = u"日報表示条件"_s})
{
    monthGroup(u"CheckBox2"_s, u"作業年月"_s, u"VNE_Y"_s, u"VNE_M"_s, u"月分"_s);
    // 3 and 1 are the keys by which rowCode(), rowCheck() and the rows of values() find a row.
    // They are not its position: row 3 is added before row 1.
    row(
        3, u"区分"_s,
        [](const QString& code) {
            const QString id = groupId(code);
            return id.isEmpty() ? QString()
                                : DM_db_lookup->CDS_T_G_SYOZOKU->lookup(u"SYOZOKU_ID"_s, {id}, u"SYOZOKU_NAME"_s).toString();
        },
        [this] { return PickerRegistry::instance().pickValue(PickerKind::GSyozokuList, rowCode(3)->text().trimmed(), u"SYOZOKU_CD"_s); });
    row(
        1, u"作業者"_s,
        [](const QString& code) {
            // Going through workerId() leaves the name empty for a person without the daily-report
            // mark, although the code exists.
            const QString id = workerId(code);
            return id.isEmpty() ? QString()
                                : DM_db_lookup->CDS_T_GYOSYA->lookup(u"GYOSYA_ID"_s, {id}, u"GYOSYA_NAME_S"_s).toString();
        },
        [this] { return PickerRegistry::instance().pickValue(PickerKind::GyosyaList, rowCode(1)->text().trimmed(), u"GYOSYA_CD"_s, {.partners = PickerScope::Partners::DailyWorkers}); });
    CB_ALL = option(u"CB_ALL"_s, u"日報未作成の作業者も表示(&V)"_s, true);
    nameWords(CB_ALL, {}, u"日報未作成者除く"_s);
    CheckBox1 = rowCheck(1);
    CheckBox3 = rowCheck(3);
    CheckBox2 = optionBox(u"CheckBox2"_s);
    for (int n : {1, 3}) {
        rowCode(n)->setMaxLength(10);
        // textEdited is not raised by setText(), so the correction to capitals does not call
        // itself.
        connect(rowCode(n), &QLineEdit::textEdited, this, [this, n](const QString& t) {
            if (t != t.toUpper())
                rowCode(n)->setText(t.toUpper());
        });
    }
    // The month a daily report list opens on: this month, or the sample company's month.
    const QDate month = ScreenContext::workingDay();
    spin(u"VNE_Y"_s)->setValue(month.year());
    spin(u"VNE_M"_s)->setValue(month.month());
    CheckBox2->setChecked(true);
    // With the month switched off any year and month pass. Switched on, they must form a date with
    // day 1: 2024 and 12 pass, while 2024 and 13 give an invalid QDate and the message.
    check(
        [](const ConditionValues& v) {
            return !v.fields.value(u"CheckBox2"_s).toBool() ||
                   QDate(v.fields.value(u"VNE_Y"_s).toInt(), v.fields.value(u"VNE_M"_s).toInt(), 1).isValid();
        },
        u"作業年月が不正です。"_s, spin(u"VNE_Y"_s));
}

QString TF_nippo_sql::workerId(const QString& code)
{
    if (code.isEmpty() || !DM_db_lookup || !DM_db_lookup->CDS_T_GYOSYA->isActive())
        return {};
    // Two fields asked for come back as a list of two values, so any other size means that no
    // person was found. The mark counts as set with any text in NIPPO_FLG, even "0".
    const QVariantList row = DM_db_lookup->CDS_T_GYOSYA->lookup(u"GYOSYA_CD"_s, {code}, u"GYOSYA_ID;NIPPO_FLG"_s).toList();
    return row.size() == 2 && !row.at(1).toString().isEmpty() ? row.at(0).toString() : QString();
}

TDM_db_shiire::NippoListConditions TF_nippo_sql::conditions() const
{
    // Taken once, so that all conditions come from the same state of the dialog.
    const ConditionValues v = values();
    TDM_db_shiire::NippoListConditions c;
    c.monthOn = v.fields.value(u"CheckBox2"_s).toBool();
    c.year = v.fields.value(u"VNE_Y"_s).toInt();
    c.month = v.fields.value(u"VNE_M"_s).toInt();
    // The worker's id only for a code of a daily-report worker, the category's for a vendor category.
    c.worker = v.rows.value(1);
    // The row keeps its typed text beside the id, so text with an empty id tells that a code was
    // entered but not recognised.
    c.worker.id = workerId(c.worker.text);
    c.group = v.rows.value(3);
    c.group.id = groupId(c.group.text);
    c.withoutReport = v.fields.value(u"CB_ALL"_s).toBool();
    return c;
}
