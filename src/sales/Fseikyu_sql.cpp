#include "Fseikyu_sql.h"

#include <controls/MessageBox.h>
#include <controls/ScreenContext.h>
#include <controls/ShellServices.h>
#include <data/DMdb_lookup.h>

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpressionValidator>

using namespace Qt::StringLiterals;

namespace {

QString skCustomerValue(const QString& code, const QString& column)
{
    return ConditionDialog::lookupText(&TDM_db_lookup::CDS_T_CUSTMOR, u"CUST_CD"_s, code, column);
}

QString skProjectValue(const QString& code, const QString& column)
{
    return ConditionDialog::lookupText(&TDM_db_lookup::CDS_T_KOJI, u"KOJI_CD"_s, code, column);
}

}  // namespace

TF_seikyu_sql::TF_seikyu_sql(QWidget* parent)
    : ConditionDialog(parent, {.form = u"F_seikyu_sql"_s, .caption = u"請求書抽出条件"_s})
{
    addBox(new QLabel(u"表示する請求書を絞り込む条件を指定してください。"_s, this));

    textRow(1, u"請求No"_s, 10, imClose, false);
    CheckBox1 = rowCheck(1);
    CB1 = rowRelation(1);
    E_NO = rowCode(1);
    E_NO->setObjectName(u"E_NO"_s);
    E_NO->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]*"_s), E_NO));

    row(2, u"顧客名"_s, [](const QString& code) { return skCustomerValue(code.toUpper(), u"CUST_NAME_S"_s); },
        [this] { return pickCode(PickerKind::CustList, E_CUST_CD->text().trimmed().toUpper(), u"CUST_CD"_s); });
    CheckBox2 = rowCheck(2);
    CB2 = rowRelation(2);
    E_CUST_CD = rowCode(2);
    E_CUST_CD->setObjectName(u"E_CUST_CD"_s);
    E_CUST_CD->setMaxLength(10);
    upperCaseCode(E_CUST_CD);
    E_CUST_NAME = rowName(2);
    E_CUST_NAME->setObjectName(u"E_CUST_NAME"_s);

    row(3, u"工事名"_s, [](const QString& code) { return skProjectValue(code.toUpper(), u"KOJI_NAME_S"_s); },
        [this] { return pickCode(PickerKind::KojiList, E_KOJI_CD->text().trimmed().toUpper(), u"KOJI_CD"_s); });
    CheckBox3 = rowCheck(3);
    CB3 = rowRelation(3);
    E_KOJI_CD = rowCode(3);
    E_KOJI_CD->setObjectName(u"E_KOJI_CD"_s);
    E_KOJI_CD->setMaxLength(10);
    upperCaseCode(E_KOJI_CD);
    E_KOJI_NAME = rowName(3);
    E_KOJI_NAME->setObjectName(u"E_KOJI_NAME"_s);

    // A contract code counts within the project typed above, ticked or not.
    row(4, u"請負名"_s, [this](const QString& code) { return invoicelist::contractOfCode(KOJI_ID(), code.toUpper()).kName; },
        [this] {
            return pickCode(PickerKind::UkeoiList, E_K_CD->text().trimmed().toUpper(), u"K_CD"_s, {},
                            CheckBox3->isChecked() ? KOJI_ID() : QString());
        });
    CheckBox4 = rowCheck(4);
    CB4 = rowRelation(4);
    E_K_CD = rowCode(4);
    E_K_CD->setObjectName(u"E_K_CD"_s);
    E_K_CD->setMaxLength(10);
    upperCaseCode(E_K_CD);
    E_K_NAME = rowName(4);
    E_K_NAME->setObjectName(u"E_K_NAME"_s);
    // The contract's name follows a change of the project too.
    connect(E_KOJI_CD, &QLineEdit::textChanged, this,
            [this] { E_K_NAME->setText(invoicelist::contractOfCode(KOJI_ID(), E_K_CD->text().trimmed().toUpper()).kName); });

    dateRangeRow(5, u"請求日"_s, u"S_DATE"_s, u"E_DATE"_s, u"請求日"_s);
    CheckBox5 = rowCheck(5);
    E_S_DATE = findChild<QLineEdit*>(u"E_S_DATE"_s);
    E_E_DATE = findChild<QLineEdit*>(u"E_E_DATE"_s);
    const bool sample = ScreenContext::sampleData();
    const QDate first = sample ? QDate(2015, 3, 1) : QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1);
    E_S_DATE->setText(first.toString(u"yyyy/MM/dd"_s));
    E_E_DATE->setText(first.addMonths(1).addDays(-1).toString(u"yyyy/MM/dd"_s));

    const AmountRange amounts = amountRange(u"税込請求金額"_s, 14);
    CheckBox6 = amounts.check;
    E_S_KIN = amounts.from;
    E_E_KIN = amounts.to;
}

QString TF_seikyu_sql::CUST_ID() const
{
    return skCustomerValue(E_CUST_CD->text().trimmed().toUpper(), u"CUST_ID"_s);
}

QString TF_seikyu_sql::KOJI_ID() const
{
    return skProjectValue(E_KOJI_CD->text().trimmed().toUpper(), u"KOJI_ID"_s);
}

QString TF_seikyu_sql::K_ID() const
{
    return invoicelist::contractOfCode(KOJI_ID(), E_K_CD->text().trimmed().toUpper()).kId;
}

invoicelist::Conditions TF_seikyu_sql::conditions() const
{
    invoicelist::Conditions c;
    c.noOn = CheckBox1->isChecked();
    c.noNot = CB1->currentIndex() == 1;
    c.no = E_NO->text().trimmed();
    c.custOn = CheckBox2->isChecked();
    c.custNot = CB2->currentIndex() == 1;
    c.custId = CUST_ID();
    c.kojiOn = CheckBox3->isChecked();
    c.kojiNot = CB3->currentIndex() == 1;
    c.kojiId = KOJI_ID();
    c.kOn = CheckBox4->isChecked();
    c.kNot = CB4->currentIndex() == 1;
    c.kId = K_ID();
    c.dateOn = CheckBox5->isChecked();
    c.from = ShellServices::dateIn(E_S_DATE->text());
    c.to = ShellServices::dateIn(E_E_DATE->text());
    c.moneyOn = CheckBox6->isChecked();
    c.lower = amountIn(E_S_KIN);
    c.upper = amountIn(E_E_KIN);
    return c;
}
