/*
 * Builds the rows of the contract conditions and collects them into one ukeoi::Conditions value.
 * Rows are addressed by their ConditionRow numbers, while the amount range is reached through
 * amounts_, which the constructor must fill before conditions() reads it.
 */
#include "Fukeoi_sql.h"

#include "SalesConditions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

TF_ukeoi_sql::TF_ukeoi_sql(QWidget* parent)
    : ConditionDialog(parent, {.form = u"F_ukeoi_sql"_s, .caption = u"請負抽出条件"_s})
{
    addBox(new QLabel(u"表示する請負を絞り込む条件を指定してください。"_s, this));
    textRow(Code, u"CodeNo"_s, 10, imClose, false);
    digitsOnly(Code);
    SalesConditions::numberField(rowCode(Code), {});
    lookupRow(Customer, u"顧客名"_s, customers());
    lookupRow(Project, u"工事名"_s, projects(Customer));
    dateRangeRow(Date, u"請負日"_s, u"S_DATE"_s, u"E_DATE"_s, u"請負日"_s);
    presetRange(Date);
    amounts_ = amountRange(u"税抜請負金額"_s);
}

ukeoi::Conditions TF_ukeoi_sql::conditions() const
{
    // Date and amount carry the state of their check box beside the two bounds, so the bounds are
    // filled in even while the box is off.
    return {.code = condition(Code),
            .cust = condition(Customer),
            .koji = condition(Project),
            .date = {rowCheck(Date)->isChecked(), ShellServices::dateIn(rowFrom(Date)->text()),
                     ShellServices::dateIn(rowTo(Date)->text())},
            .money = {amounts_.check->isChecked(), amountIn(amounts_.from), amountIn(amounts_.to)}};
}
