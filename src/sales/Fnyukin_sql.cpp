#include "Fnyukin_sql.h"

#include <controls/ScreenContext.h>
#include <controls/ShellServices.h>
#include <data/DMdb_lookup.h>
#include <data/ReceiptLists.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

using namespace Qt::StringLiterals;

namespace ReceiptConditions {

QString customerValue(const QString& code, const QString& column)
{
    return ConditionDialog::lookupText(&TDM_db_lookup::CDS_T_CUSTMOR, u"CUST_CD"_s, code, column);
}

QDate dateIn(const QLineEdit* e)
{
    return QDate::fromString(ShellServices::GetDateStr(e->text().trimmed()), u"yyyy/MM/dd"_s);
}

SlipSearch::Condition row(const QCheckBox* check, const QComboBox* relation, const QString& text, const QString& id)
{
    SlipSearch::Condition c;
    c.on = check->isChecked();
    c.relation = relation ? relation->currentText() : QString();
    c.text = text;
    c.id = id;
    return c;
}

SlipSearch::Condition range(const QCheckBox* check, const QLineEdit* from, const QLineEdit* to)
{
    SlipSearch::Condition c;
    c.on = check->isChecked();
    c.from = dateIn(from);
    c.to = dateIn(to);
    return c;
}

void presetMonth(QLineEdit* from, QLineEdit* to)
{
    const QDate today = QDate::currentDate();
    const QDate first = ScreenContext::sampleData() ? QDate(2015, 3, 1) : QDate(today.year(), today.month(), 1);
    from->setText(first.toString(u"yyyy/MM/dd"_s));
    to->setText(first.addMonths(1).addDays(-1).toString(u"yyyy/MM/dd"_s));
}

void numberField(QLineEdit* e)
{
    e->setObjectName(u"E_NO"_s);
    e->setMaxLength(10);
    e->setToolTip(u"入金伝票番号を入力します。"_s);
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]*"_s), e));
}

}  // namespace ReceiptConditions

using ReceiptConditions::customerValue;
using ReceiptConditions::numberField;
using ReceiptConditions::range;

TF_nyukin_sql::TF_nyukin_sql(QWidget* parent)
    : ConditionDialog(parent, {.form = u"F_nyukin_sql"_s, .caption = u"入金抽出条件"_s})
{
    addBox(new QLabel(u"表示する入金を絞り込む条件を指定してください。"_s, this));

    textRow(ReceiptLists::NyukinNo, u"入金No"_s, 10, imClose, false);
    CheckBox1 = rowCheck(ReceiptLists::NyukinNo);
    CB1 = rowRelation(ReceiptLists::NyukinNo);
    E_NO = rowCode(ReceiptLists::NyukinNo);
    numberField(E_NO);

    row(ReceiptLists::NyukinCust, u"顧客名"_s, [](const QString& code) { return customerValue(code.toUpper(), u"CUST_NAME_S"_s); },
        [this] { return pickCode(PickerKind::CustList, E_CUST_CD->text().trimmed().toUpper(), u"CUST_CD"_s); });
    CheckBox2 = rowCheck(ReceiptLists::NyukinCust);
    CB2 = rowRelation(ReceiptLists::NyukinCust);
    E_CUST_CD = rowCode(ReceiptLists::NyukinCust);
    E_CUST_CD->setObjectName(u"E_CUST_CD"_s);
    E_CUST_CD->setMaxLength(10);
    E_CUST_CD->setToolTip(u"顧客のコード番号を入力します。"_s);
    upperCaseCode(E_CUST_CD);
    E_CUST_NAME = rowName(ReceiptLists::NyukinCust);
    E_CUST_NAME->setObjectName(u"E_CUST_NAME"_s);

    dateRangeRow(ReceiptLists::NyukinDate, u"入金日"_s, u"S_DATE"_s, u"E_DATE"_s, u"入金日"_s);
    CheckBox3 = rowCheck(ReceiptLists::NyukinDate);
    E_S_DATE = findChild<QLineEdit*>(u"E_S_DATE"_s);
    E_E_DATE = findChild<QLineEdit*>(u"E_E_DATE"_s);
    for (QLineEdit* e : {E_S_DATE, E_E_DATE})
        e->setToolTip(u"入金日を入力します。"_s);
    ReceiptConditions::presetMonth(E_S_DATE, E_E_DATE);
}

QString TF_nyukin_sql::CUST_ID() const
{
    return customerValue(E_CUST_CD->text().trimmed().toUpper(), u"CUST_ID"_s);
}

SlipSearch::Conditions TF_nyukin_sql::conditions() const
{
    return {{ReceiptLists::NyukinNo, ReceiptConditions::row(CheckBox1, CB1, E_NO->text().trimmed())},
            {ReceiptLists::NyukinCust, ReceiptConditions::row(CheckBox2, CB2, {}, CUST_ID())},
            {ReceiptLists::NyukinDate, range(CheckBox3, E_S_DATE, E_E_DATE)}};
}
