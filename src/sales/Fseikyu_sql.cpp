/*
 * Builds the condition rows once in the constructor and, on request, gathers what they hold at
 * that moment into one struct for the invoice list.
 */
#include "Fseikyu_sql.h"

#include "SalesConditions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

TF_seikyu_sql::TF_seikyu_sql(QWidget* parent)
    : ConditionDialog(parent, {.form = u"F_seikyu_sql"_s, .caption = u"請求書抽出条件"_s})
{
    addBox(new QLabel(u"表示する請求書を絞り込む条件を指定してください。"_s, this));
    textRow(No, u"請求No"_s, 10, imClose, false);
    digitsOnly(No);
    SalesConditions::numberField(rowCode(No), {});
    lookupRow(Customer, u"顧客名"_s, customers());
    lookupRow(Project, u"工事名"_s, projects(Customer));
    // Each lookup is given the row it depends on: projects the customer row, contracts the project
    // row.
    lookupRow(Contract, u"請負名"_s, SalesConditions::contracts(*this, Project));
    dateRangeRow(Date, u"請求日"_s, u"S_DATE"_s, u"E_DATE"_s, u"請求日"_s);
    presetRange(Date);
    amounts_ = amountRange(u"税込請求金額"_s, 10);
}

invoicelist::Conditions TF_seikyu_sql::conditions() const
{
    // The date and amount bounds are read even when their box is off; the tick travels beside
    // them, so the reader has to test it first.
    return {.no = condition(No),
            .cust = condition(Customer),
            .koji = condition(Project),
            .k = condition(Contract),
            .date = {rowCheck(Date)->isChecked(), ShellServices::dateIn(rowFrom(Date)->text()),
                     ShellServices::dateIn(rowTo(Date)->text())},
            .money = {amounts_.check->isChecked(), amountIn(amounts_.from), amountIn(amounts_.to)}};
}
