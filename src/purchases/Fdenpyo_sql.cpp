/*
 * Asks which purchase slips the list is to show, by purchase month and vendor. The constructor
 * builds the two rows and ticks the current working month; conditions() and GYOSYA_ID() read the
 * widgets directly, so they give what is entered at the time of the call.
 */
#include "Fdenpyo_sql.h"

#include "PurchaseScreens.h"

#include <controls/ScreenContext.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace SlipSearch;

TF_denpyo_sql* F_denpyo_sql = nullptr;

namespace {

ConditionDialog::Declaration declareFdenpyo_sql()
{
    ConditionDialog::Declaration d;
    d.form = u"F_denpyo_sql"_s;
    d.caption = u"仕入伝票表示条件"_s;
    d.focusRun = true;
    return d;
}

}  // namespace

TF_denpyo_sql::TF_denpyo_sql(QWidget* parent) : ConditionDialog(parent, declareFdenpyo_sql())
{
    auto* prompt = new QLabel(u"仕入伝票を表示する条件を指定してください。"_s, this);
    prompt->setObjectName(u"L_PROMPT"_s);
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, prompt);

    monthRow(ListMonth, u"仕入年月"_s, u"VNE_Y"_s, u"VNE_M"_s);
    row(ListVendor, u"仕入先"_s, &PurchaseLookup::vendorName,
        [this] { return PurchaseLookup::pick(PickerKind::GyosyaList, rowCode(ListVendor)->text(), u"GYOSYA_CD"_s, PickerScope::Partners::Suppliers); });
    QLineEdit* code = rowCode(ListVendor);
    code->setObjectName(u"E_GYOSYA_CD"_s);
    code->setMaxLength(10);
    code->setAlignment(Qt::AlignHCenter);
    // Typed codes are turned to upper case. setText does not raise textEdited, so this runs once
    // for each edit, and the cursor returns to where the user was typing.
    connect(code, &QLineEdit::textEdited, this, [code](const QString& t) {
        if (t.toUpper() != t) {
            const int at = code->cursorPosition();
            code->setText(t.toUpper());
            code->setCursorPosition(at);
        }
    });
    rowName(ListVendor)->setObjectName(u"E_GYOSYA_NAME"_s);
    rowRelation(ListVendor)->setObjectName(u"CB1"_s);
    rowCheck(ListVendor)->setObjectName(u"CheckBox1"_s);
    rowCheck(ListMonth)->setObjectName(u"CheckBox2"_s);

    // The sample company's slips are of March 2015.
    const QDate month = ScreenContext::workingDay();
    // Only the month is ticked here, so the first list covers one month and not the whole table.
    rowYear(ListMonth)->setValue(month.year());
    rowMonth(ListMonth)->setValue(month.month());
    rowCheck(ListMonth)->setChecked(true);
    check(
        [](const ConditionValues& v) {
            // Day 1 exists in every valid month, so the test fails only on a wrong year or month;
            // without the tick it is passed over.
            return !v.rowOn(ListMonth) || QDate(v.fields.value(u"VNE_Y"_s).toInt(), v.fields.value(u"VNE_M"_s).toInt(), 1).isValid();
        },
        u"仕入年月が不正です。"_s, rowYear(ListMonth));
    BB_EXEC->setDefault(true);
    setFixedSize(460, sizeHint().height());
}

QString TF_denpyo_sql::GYOSYA_ID() const
{
    return PurchaseLookup::vendorId(rowCode(ListVendor)->text().trimmed());
}

Conditions TF_denpyo_sql::conditions() const
{
    // Both rows are inserted whether ticked or not, so the reader has to look at "on". The vendor
    // ID is empty if the code is unknown, even when the row is ticked.
    Conditions c;
    Condition vendor;
    vendor.on = rowCheck(ListVendor)->isChecked();
    vendor.relation = condition(ListVendor).relation;
    vendor.id = GYOSYA_ID();
    c.insert(ListVendor, vendor);
    Condition month;
    month.on = rowCheck(ListMonth)->isChecked();
    month.year = rowYear(ListMonth)->value();
    month.month = rowMonth(ListMonth)->value();
    c.insert(ListMonth, month);
    return c;
}
