/*
 * Builds the payment list's condition dialog: a prompt above the vendor, purchase month and
 * payment date rows, numbered by the constants of PaymentLists. The base constructor makes and
 * presets the rows; the derived dialog adds its titles and hands the rows on as search conditions.
 */
#include "Fkessai_sql.h"

#include <controls/ShellServices.h>
#include <data/PaymentLists.h>
#include <purchases/PurchaseScreens.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TF_kessai_sql* F_kessai_sql = nullptr;

namespace PaymentConditions {

ConditionDialog::Lookup vendors()
{
    return {.name = &PurchaseLookup::vendorName,
            .id = &PurchaseLookup::vendorId,
            .picker = PickerKind::GyosyaList,
            .pickerColumn = u"GYOSYA_CD"_s,
            .pickerPartners = PickerScope::Partners::Suppliers};
}

}  // namespace PaymentConditions

PaymentConditionDialog::PaymentConditionDialog(QWidget* parent, Declaration declaration, const QString& prompt)
    : ConditionDialog(parent, std::move(declaration))
{
    using namespace PaymentLists;
    auto* label = new QLabel(prompt, this);
    label->setObjectName(u"L_PROMPT"_s);
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, label);
    lookupRow(SlipVendor, u"仕入先"_s, PaymentConditions::vendors());
    monthRow(SlipMonth, u"仕入年月"_s, u"VNE_Y"_s, u"VNE_M"_s);
    dateRangeRow(SlipDate, u"支払日"_s, u"S_DATE"_s, u"E_DATE"_s, u"支払日"_s);
    // The date range is preset first, because the month row takes its year and month from the
    // range's start date.
    presetRange(SlipDate);
    const QDate from = ShellServices::dateIn(rowFrom(SlipDate)->text());
    rowYear(SlipMonth)->setValue(from.year());
    rowMonth(SlipMonth)->setValue(from.month());
    check([](const ConditionValues& v) {
        // The month is checked only while its row is switched on; year 2015 and month 3 pass as 1
        // March 2015.
        return !v.rowOn(SlipMonth) || QDate(v.fields.value(u"VNE_Y"_s).toInt(), v.fields.value(u"VNE_M"_s).toInt(), 1).isValid();
    },
          u"仕入年月が不正です。"_s, rowYear(SlipMonth));
    BB_EXEC->setDefault(true);
}

TF_kessai_sql::TF_kessai_sql(QWidget* parent)
    : PaymentConditionDialog(parent, {.form = u"F_kessai_sql"_s, .caption = u"支払伝票表示条件"_s},
                             u"支払伝票を表示する条件を指定してください。"_s)
{
    // Presetting the rows is not a change by the user. If the flag stayed set without a commit,
    // newSlip would return a request without presets.
    JOKEN_CHANGE_FLG = false;
}

SlipSearch::Conditions TF_kessai_sql::conditions() const
{
    using namespace PaymentLists;
    return conditionsOf({SlipVendor, SlipMonth, SlipDate});
}
