#include "Fkessai_sql.h"

#include <controls/ScreenContext.h>
#include <controls/ShellServices.h>
#include <data/PaymentLists.h>
#include <purchases/PurchaseScreens.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TF_kessai_sql* F_kessai_sql = nullptr;

namespace PaymentConditions {

QDate dateIn(const QLineEdit* e)
{
    return QDate::fromString(ShellServices::GetDateStr(e->text().trimmed()), u"yyyy/MM/dd"_s);
}

SlipSearch::Condition vendor(const ConditionDialog& d, int row)
{
    SlipSearch::Condition c;
    c.on = d.rowCheck(row)->isChecked();
    c.relation = d.rowRelation(row)->currentText();
    c.text = d.rowCode(row)->text().trimmed();
    c.id = PurchaseLookup::vendorId(c.text);
    return c;
}

SlipSearch::Condition month(const ConditionDialog& d, int row)
{
    SlipSearch::Condition c;
    c.on = d.rowCheck(row)->isChecked();
    c.year = d.rowYear(row)->value();
    c.month = d.rowMonth(row)->value();
    return c;
}

SlipSearch::Condition range(const ConditionDialog& d, int row)
{
    SlipSearch::Condition c;
    c.on = d.rowCheck(row)->isChecked();
    c.from = dateIn(d.rowFrom(row));
    c.to = dateIn(d.rowTo(row));
    return c;
}

SlipSearch::Condition text(const ConditionDialog& d, int row)
{
    SlipSearch::Condition c;
    c.on = d.rowCheck(row)->isChecked();
    c.relation = d.rowRelation(row)->currentText();
    c.text = d.rowCode(row)->text();
    return c;
}

std::pair<QDate, QDate> presetMonth()
{
    const QDate ref = ScreenContext::sampleData() ? QDate(2015, 3, 1) : QDate::currentDate();
    const QDate first(ref.year(), ref.month(), 1);
    return {first, first.addMonths(1).addDays(-1)};
}

}  // namespace PaymentConditions

TF_kessai_sql::TF_kessai_sql(QWidget* parent)
    : ConditionDialog(parent, {.form = u"F_kessai_sql"_s, .caption = u"支払伝票表示条件"_s})
{
    using namespace PaymentLists;
    auto* prompt = new QLabel(u"支払伝票を表示する条件を指定してください。"_s, this);
    prompt->setObjectName(u"L_PROMPT"_s);
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, prompt);

    row(SlipVendor, u"仕入先"_s, &PurchaseLookup::vendorName,
        [this] { return PurchaseLookup::pick(PickerKind::GyosyaList, E_GYOSYA_CD->text(), u"GYOSYA_CD"_s, u"仕入"_s); });
    monthRow(SlipMonth, u"仕入年月"_s, u"VNE_Y"_s, u"VNE_M"_s);
    dateRangeRow(SlipDate, u"支払日"_s, u"S_DATE"_s, u"E_DATE"_s, u"支払日"_s);

    CheckBox1 = rowCheck(SlipVendor);
    CheckBox2 = rowCheck(SlipMonth);
    CheckBox3 = rowCheck(SlipDate);
    CheckBox1->setObjectName(u"CheckBox1"_s);
    CheckBox2->setObjectName(u"CheckBox2"_s);
    CheckBox3->setObjectName(u"CheckBox3"_s);
    E_GYOSYA_CD = rowCode(SlipVendor);
    E_GYOSYA_CD->setObjectName(u"E_GYOSYA_CD"_s);
    E_GYOSYA_CD->setMaxLength(10);
    upperCaseCode(E_GYOSYA_CD);
    rowName(SlipVendor)->setObjectName(u"E_GYOSYA_NAME"_s);
    CB1 = rowRelation(SlipVendor);
    CB1->setObjectName(u"CB1"_s);
    VNE_Y = rowYear(SlipMonth);
    VNE_M = rowMonth(SlipMonth);
    E_S_DATE = rowFrom(SlipDate);
    E_E_DATE = rowTo(SlipDate);

    const auto [from, to] = PaymentConditions::presetMonth();
    VNE_Y->setValue(from.year());
    VNE_M->setValue(from.month());
    E_S_DATE->setText(from.toString(u"yyyy/MM/dd"_s));
    E_E_DATE->setText(to.toString(u"yyyy/MM/dd"_s));
    check([](const ConditionValues& v) {
        return !v.rowOn(SlipMonth) || QDate(v.fields.value(u"VNE_Y"_s).toInt(), v.fields.value(u"VNE_M"_s).toInt(), 1).isValid();
    },
          u"仕入年月が不正です。"_s, VNE_Y);
    BB_EXEC->setDefault(true);
    JOKEN_CHANGE_FLG = false;
}

QString TF_kessai_sql::GYOSYA_ID() const
{
    return PurchaseLookup::vendorId(E_GYOSYA_CD->text().trimmed());
}

SlipSearch::Conditions TF_kessai_sql::conditions() const
{
    using namespace PaymentLists;
    return {{SlipVendor, PaymentConditions::vendor(*this, SlipVendor)},
            {SlipMonth, PaymentConditions::month(*this, SlipMonth)},
            {SlipDate, PaymentConditions::range(*this, SlipDate)}};
}
