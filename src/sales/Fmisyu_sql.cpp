/*
 * Asks for the conditions of the open-balance list: a day, an order kind and a progress state. The
 * edits hold what the user typed; the accessors at the end turn it into the values the report
 * window reads when it runs. The check on the date uses the same accessor, so a date that passes
 * is the date that is used.
 */
#include "Fmisyu_sql.h"

#include <controls/PickerRegistry.h>
#include <controls/ShellServices.h>
#include <data/DMdb_lookup.h>
#include <dataset/ClientDataSet.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

QString kindValue(const QString& code, const QString& column)
{
    return ConditionDialog::lookupText(&TDM_db_lookup::CDS_T_JYUTYU_KUBUN, u"JYUTYU_KUBUN_CD"_s, code, column);
}

}  // namespace

TF_misyu_sql::TF_misyu_sql(QWidget* parent)
    : ConditionDialog(parent, {.form = u"F_misyu_sql"_s, .caption = u"工事別未収入金一覧表集計条件"_s,
                               .runCaption = u"集計実行(&E)"_s, .focusRun = true})
{
    addBox(new QLabel(u"工事別未収入金一覧表を集計する条件を指定してください。"_s, this));
    field(u"DATE"_s, u"集計日"_s, FieldKind::Date);
    E_DATE = fieldEdit(u"DATE"_s);
    E_DATE->setMaxLength(10);
    E_DATE->setToolTip(u"集計日を入力します。"_s);
    // Stays invalid when the company table is absent, closed or empty. The field then starts
    // blank, and the check below refuses to run until a date is entered.
    QDate kimatsu;
    if (DM_db_lookup && DM_db_lookup->CDS_T_KAISYA && DM_db_lookup->CDS_T_KAISYA->isActive() &&
        !DM_db_lookup->CDS_T_KAISYA->isEmpty())
        kimatsu = DM_db_lookup->CDS_T_KAISYA->fieldByName(u"KIMATSU"_s).asDate();
    E_DATE->setText(kimatsu.toString(u"yyyy/MM/dd"_s));

    row(1, u"受注区分"_s, [](const QString& code) { return kindValue(code, u"JYUTYU_KUBUN"_s); },
        [this] { return PickerRegistry::instance().pickValue(PickerKind::JyutyuKubunList, JYUTYU_KUBUN_CD(), u"JYUTYU_KUBUN_CD"_s); }, {});
    fixedRow(1);
    E_JYUTYU_KUBUN_CD = rowCode(1);
    E_JYUTYU_KUBUN_CD->setObjectName(u"E_JYUTYU_KUBUN_CD"_s);
    E_JYUTYU_KUBUN_CD->setMaxLength(10);
    E_JYUTYU_KUBUN_CD->setToolTip(u"受注区分のコード番号を入力します。"_s);
    upperCaseCode(E_JYUTYU_KUBUN_CD);
    // Cancelled after a change of the order kind alone, the list keeps its print.
    unmarked({E_JYUTYU_KUBUN_CD});
    E_JYUTYU_KUBUN = rowName(1);
    E_JYUTYU_KUBUN->setObjectName(u"E_JYUTYU_KUBUN"_s);

    choiceRow(2, u"進捗状況"_s, {u"<すべて>"_s, u"未成"_s, u"完成"_s}, {});
    fixedRow(2);
    CB_KANSEI = rowChoice(2);
    CB_KANSEI->setObjectName(u"CB_KANSEI"_s);
    CB_KANSEI->setToolTip(u"進捗状況を選択します。"_s);

    check([this](const ConditionValues&) { return date().isValid(); }, notADate(), E_DATE);
}

// GetDateStr() brings the typed text into shape before it is parsed; whatever does not end up as
// yyyy/MM/dd gives an invalid date.
QDate TF_misyu_sql::date() const
{
    return QDate::fromString(ShellServices::GetDateStr(E_DATE->text().trimmed()), u"yyyy/MM/dd"_s);
}

// Trimmed and in capitals, so " a1 " is looked up as "A1".
QString TF_misyu_sql::JYUTYU_KUBUN_CD() const
{
    return E_JYUTYU_KUBUN_CD->text().trimmed().toUpper();
}

// Looked up afresh on each call, so it follows the code now in the field.
QString TF_misyu_sql::JYUTYU_KUBUN_ID() const
{
    return kindValue(JYUTYU_KUBUN_CD(), u"JYUTYU_KUBUN_ID"_s);
}

// The first entry means no restriction and gives an empty string; the other two give their own
// text, which therefore serves as the filter value as well as the caption.
QString TF_misyu_sql::KANSEI() const
{
    return CB_KANSEI->currentIndex() > 0 ? CB_KANSEI->currentText() : QString();
}
