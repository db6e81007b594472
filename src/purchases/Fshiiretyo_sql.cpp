/*
 * Asks for the conditions of three purchase reports and hands them on as plain values. Two of the
 * dialogs share a base that adds a vendor row, resolves the vendor's name and refuses to run while
 * that name is empty. The constructors lay out the rows, keep pointers to the widgets and register
 * checks. The accessors then read those widgets whenever a report asks, so they hold no copy that
 * could go stale. Periods start out as the company's fiscal year, read through the purchase data
 * module.
 */
#include "Fshiiretyo_sql.h"

#include "PurchaseReports.h"
#include "PurchaseScreens.h"

#include <controls/ShellServices.h>
#include <data/DMdb_lookup.h>
#include <data/DMdb_shiire.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>

using namespace Qt::StringLiterals;
using PurchaseReports::dateOf;

namespace {

// Without the purchase data module the result is a null date, which toString() turns into empty
// text in the date fields.
QDate companyDate(const char* column)
{
    return DM_db_shiire ? DM_db_shiire->companyValue(QString::fromLatin1(column)).toDate() : QDate();
}

// Day 1 exists in every month, so only the year and month decide: month 0 or 13 makes an invalid
// date and is refused.
bool monthOk(int y, int m)
{
    return QDate(y, m, 1).isValid();
}

// The months of the company's fiscal year.
QWidget* fiscalMonths(QWidget* parent, QSpinBox*& ys, QSpinBox*& ms, QSpinBox*& ye, QSpinBox*& me)
{
    // The four pointers are passed by reference and filled here, so this has to run before
    // anything reads or connects the spin boxes.
    return ConditionDialog::monthRange(parent, ys, ms, ye, me, companyDate("KISYU"), companyDate("KIMATSU"));
}

}  // namespace

// ------------------------------------------------------------------------------------------------

VendorConditionDialog::VendorConditionDialog(QWidget* parent, Declaration declaration, const QString& intro)
    : ConditionDialog(parent, std::move(declaration))
{
    addBox(new QLabel(intro, this));
    row(1, u"仕入先"_s, &PurchaseLookup::vendorName,
        [this] { return PurchaseLookup::pick(PickerKind::GyosyaList, E_GYOSYA_CD->text(), u"GYOSYA_CD"_s, PickerScope::Partners::Suppliers); }, {});
    fixedRow(1);
    E_GYOSYA_CD = rowCode(1);
    E_GYOSYA_CD->setObjectName(u"E_GYOSYA_CD"_s);
    E_GYOSYA_CD->setMaxLength(10);
    E_GYOSYA_CD->setAlignment(Qt::AlignHCenter);
    // textEdited fires for typing but not for setText(), so writing the upper-case text back does
    // not run this handler again. Text set by the program, as in preset(), does not pass through
    // it.
    connect(E_GYOSYA_CD, &QLineEdit::textEdited, E_GYOSYA_CD, [e = E_GYOSYA_CD](const QString& t) {
        if (t != t.toUpper())
            e->setText(t.toUpper());
    });
    E_GYOSYA_NAME = rowName(1);
    E_GYOSYA_NAME->setObjectName(u"E_GYOSYA_NAME"_s);
    // The name checks first: an unknown or employee code leaves it empty.
    check([this](const ConditionValues&) { return !E_GYOSYA_NAME->text().isEmpty(); }, u"仕入先を選択してください。"_s,
          E_GYOSYA_CD);
}

QString VendorConditionDialog::GYOSYA_ID() const
{
    // Trimmed and put into upper case again, because the handler on the field leaves spaces alone
    // and does not see text set by the program.
    return PurchaseLookup::vendorId(E_GYOSYA_CD->text().trimmed().toUpper());
}

// ------------------------------------------------------------------------------------------------

TF_shiiretyo_sql::TF_shiiretyo_sql(QWidget* parent)
    : VendorConditionDialog(parent, {.form = u"F_shiiretyo_sql"_s, .caption = u"仕入帳集計条件"_s, .runCaption = u"集計実行(&E)"_s},
                            u"仕入帳を集計する仕入先と期間を指定してください。"_s)
{
    // Fills both date pointers, which the loop after it dereferences.
    namedPeriod(u"期間"_s, E_S_DATE, E_E_DATE);
    for (QLineEdit* date : {E_S_DATE, E_E_DATE})
        date->setAlignment(Qt::AlignHCenter);
    addBox(PurchaseReports::choice(this, u" 並び順 "_s, RB_D_DATE, u"RB_D_DATE"_s, u"日付順(&A)"_s, RB_S_TSUKI, u"RB_S_TSUKI"_s,
                                   u"仕入月順(&B)"_s));
}

QDate TF_shiiretyo_sql::sDate() const
{
    return dateOf(E_S_DATE);
}

QDate TF_shiiretyo_sql::eDate() const
{
    return dateOf(E_E_DATE);
}

QString TF_shiiretyo_sql::SORT_KUBUN() const
{
    // Two-way choice: unless 日付順 is checked, the order is by purchase month.
    return RB_D_DATE->isChecked() ? ledger::kByDate : ledger::kByMonth;
}

void TF_shiiretyo_sql::preset(const QString& gyosyaCd, const QDate& from, const QDate& to)
{
    // The name is written along with the code because the dialog's first check reads the name
    // label, not the code. A code without a name is therefore still refused. A null date leaves
    // its field empty.
    E_GYOSYA_CD->setText(gyosyaCd);
    E_GYOSYA_NAME->setText(PurchaseLookup::vendorName(gyosyaCd));
    E_S_DATE->setText(from.toString(u"yyyy/MM/dd"_s));
    E_E_DATE->setText(to.toString(u"yyyy/MM/dd"_s));
}

// ------------------------------------------------------------------------------------------------

TF_tsukibetsu_shiire_sql::TF_tsukibetsu_shiire_sql(QWidget* parent)
    : VendorConditionDialog(parent, {.form = u"F_tsukibetsu_shiire_sql"_s, .caption = u"月別仕入集計表集計条件"_s,
                                     .runCaption = u"集計実行(&E)"_s},
                            u"月別仕入集計表を集計する仕入先と期間を指定してください。"_s)
{
    auto* box = new QGroupBox(u" 集計期間 "_s, this);
    auto* grid = new QGridLayout(box);
    RB_YM = new QRadioButton(u"仕入年月"_s, box);
    RB_YM->setObjectName(u"RB_YM"_s);
    RB_DATE = new QRadioButton(u"請求日"_s, box);
    RB_DATE->setObjectName(u"RB_DATE"_s);
    grid->addWidget(RB_YM, 0, 0);
    grid->addWidget(fiscalMonths(box, E_Y_S, E_M_S, E_Y_E, E_M_E), 0, 1);
    grid->addWidget(RB_DATE, 1, 0);
    addBox(box);
    // The dates: a range that is checked only while 請求日 is chosen.
    dateRangeRow(2, u"請求日"_s, u"S_DATE"_s, u"E_DATE"_s, u"期間"_s);
    // The row's own check box stays as the switch for its range check, but modeChanged() sets it
    // from the radio buttons, so the user does not see it.
    rowCheck(2)->hide();
    // The fields are fetched by object name: the key S_DATE given to the row appears as E_S_DATE.
    E_S_DATE = findChild<QLineEdit*>(u"E_S_DATE"_s);
    E_E_DATE = findChild<QLineEdit*>(u"E_E_DATE"_s);
    for (QLineEdit* date : {E_S_DATE, E_E_DATE})
        date->setAlignment(Qt::AlignHCenter);
    // The dates move into the box with a "～" of their own; the range's first one would stand alone.
    for (QLabel* l : findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (l->text() == u"～")
            l->hide();
    auto* dates = new QWidget(box);
    auto* dl = new QHBoxLayout(dates);
    dl->setContentsMargins(0, 0, 0, 0);
    // Adding a field to this layout moves it from the dialog to the new widget. The pointers and
    // the row's check go on working with the same field.
    dl->addWidget(E_S_DATE);
    dl->addWidget(new QLabel(u"～"_s, dates));
    dl->addWidget(E_E_DATE);
    dl->addStretch();
    grid->addWidget(dates, 1, 1);
    const QDate s = companyDate("KISYU"), e = companyDate("KIMATSU");
    E_S_DATE->setText(s.toString(u"yyyy/MM/dd"_s));
    E_E_DATE->setText(e.toString(u"yyyy/MM/dd"_s));
    // Checked before the signals are connected, so modeChanged() is called once by hand below to
    // bring the hidden check box and the enabled fields into line.
    RB_YM->setChecked(true);
    // Switching fires toggled for both buttons, so modeChanged() runs twice. It derives everything
    // from RB_DATE, so the second run gives the same result.
    for (QRadioButton* r : {RB_YM, RB_DATE})
        connect(r, &QRadioButton::toggled, this, [this] { modeChanged(); });
    modeChanged();

    // The month checks pass at once in date mode, where the spin boxes are disabled and their
    // values do not count.
    check([this](const ConditionValues&) { return RB_DATE->isChecked() || monthOk(E_Y_S->value(), E_M_S->value()); },
          u"集計期間が不正です。"_s, E_Y_S);
    check([this](const ConditionValues&) { return RB_DATE->isChecked() || monthOk(E_Y_E->value(), E_M_E->value()); },
          u"集計期間が不正です。"_s, E_Y_E);
    // A start month after the end month would silently list every month of the vendor.
    check([this](const ConditionValues&) {
        // Counting in months lets the year outweigh the month: 2015/4 gives 24184 and 2016/3 gives
        // 24195, so that order passes and the reverse is refused. Equal months pass as a period of
        // one month.
        return RB_DATE->isChecked() || E_Y_S->value() * 12 + E_M_S->value() <= E_Y_E->value() * 12 + E_M_E->value();
    }, notAPeriod(), E_Y_S);
}

void TF_tsukibetsu_shiire_sql::modeChanged()
{
    const bool dates = RB_DATE->isChecked();
    rowCheck(2)->setChecked(dates);
    for (QSpinBox* s : {E_Y_S, E_M_S, E_Y_E, E_M_E})
        s->setEnabled(!dates);
    for (QLineEdit* e : {E_S_DATE, E_E_DATE})
        e->setEnabled(dates);
    JOKEN_CHANGE_FLG = true;
    // The constructor calls this before the dialog is shown; the focus moves only when the user
    // switches on a visible dialog.
    if (isVisible())
        (dates ? static_cast<QWidget*>(E_S_DATE) : E_Y_S)->setFocus();
}

monthly::Conditions TF_tsukibetsu_shiire_sql::conditions() const
{
    // Both periods are copied whatever the mode; dateMode tells the reader which pair applies.
    monthly::Conditions c;
    c.gyosyaId = GYOSYA_ID();
    c.dateMode = RB_DATE->isChecked();
    c.from = dateOf(E_S_DATE);
    c.to = dateOf(E_E_DATE);
    c.ys = E_Y_S->value();
    c.ms = E_M_S->value();
    c.ye = E_Y_E->value();
    c.me = E_M_E->value();
    return c;
}

QString TF_tsukibetsu_shiire_sql::periodText() const
{
    // Date mode shows the fields' text as it stands; month mode builds it from the spin boxes, for
    // example 【2015年4月～2016年3月】.
    if (RB_DATE->isChecked())
        return u"【"_s + E_S_DATE->text() + u"～"_s + E_E_DATE->text() + u"】"_s;
    return u"【%1年%2月～%3年%4月】"_s.arg(E_Y_S->value()).arg(E_M_S->value()).arg(E_Y_E->value()).arg(E_M_E->value());
}

// ------------------------------------------------------------------------------------------------

TF_shiire_suii_sql::TF_shiire_suii_sql(QWidget* parent)
    : ConditionDialog(parent, {.form = u"F_shiire_suii_sql"_s, .caption = u"仕入推移表集計条件"_s, .runCaption = u"集計実行(&E)"_s})
{
    addBox(new QLabel(u"仕入推移表を集計する条件を指定してください。"_s, this));
    widgetRow(u"仕入年月"_s, fiscalMonths(this, E_Y_S, E_M_S, E_Y_E, E_M_E));
    // The row numbers 1 and 3 are the keys by which conditions() reads these rows back, so both
    // places must change together.
    choiceRow(1, u"掛け区分"_s, {u"買掛金"_s, u"工事未払金"_s, u"未払金"_s, u"管理しない"_s});
    CheckBox1 = rowCheck(1);
    CheckBox1->setObjectName(u"CheckBox1"_s);
    CB1 = rowRelation(1);
    CB1->setObjectName(u"CB1"_s);
    CB_KUBUN = rowChoice(1);
    CB_KUBUN->setObjectName(u"CB_KUBUN"_s);
    row(3, u"仕入先区分"_s,
        [](const QString& code) {
            return PurchaseLookup::value(DM_db_lookup ? DM_db_lookup->CDS_T_G_SYOZOKU : nullptr, u"SYOZOKU_CD"_s, {code},
                                         u"SYOZOKU_NAME"_s);
        },
        [this] { return PurchaseLookup::pick(PickerKind::GSyozokuList, E_SYOZOKU_CD->text(), u"SYOZOKU_CD"_s); });
    CheckBox3 = rowCheck(3);
    CheckBox3->setObjectName(u"CheckBox3"_s);
    CB3 = rowRelation(3);
    CB3->setObjectName(u"CB3"_s);
    E_SYOZOKU_CD = rowCode(3);
    E_SYOZOKU_CD->setObjectName(u"E_SYOZOKU_CD"_s);
    E_SYOZOKU_CD->setMaxLength(10);
    E_SYOZOKU_NAME = rowName(3);
    E_SYOZOKU_NAME->setObjectName(u"E_SYOZOKU_NAME"_s);
    CB_ZAN = option(u"CB_ZAN"_s, u"仕入のない仕入先は表示しない(&V)"_s, true);
    nameWords(CB_ZAN, {}, u"全仕入先"_s);
    // The spin boxes stand outside the numbered rows, so a change of month marks the conditions as
    // changed here.
    for (QSpinBox* s : {E_Y_S, E_M_S, E_Y_E, E_M_E})
        connect(s, &QSpinBox::valueChanged, this, [this] { JOKEN_CHANGE_FLG = true; });
    check([this](const ConditionValues&) { return monthOk(E_Y_S->value(), E_M_S->value()); }, u"集計期間が不正です。"_s, E_Y_S);
    check([this](const ConditionValues&) { return monthOk(E_Y_E->value(), E_M_E->value()); }, u"集計期間が不正です。"_s, E_Y_E);
}

trend::Conditions TF_shiire_suii_sql::conditions() const
{
    trend::Conditions c;
    c.ys = E_Y_S->value();
    c.ms = E_M_S->value();
    c.ye = E_Y_E->value();
    c.me = E_M_E->value();
    c.kubun = condition(1);
    c.syozoku = condition(3);
    // Put into upper case before the lookup below, which uses this text as its key: "ab1" is
    // looked up as "AB1".
    c.syozoku.text = c.syozoku.text.toUpper();
    c.syozoku.id = PurchaseLookup::value(DM_db_lookup ? DM_db_lookup->CDS_T_G_SYOZOKU : nullptr, u"SYOZOKU_CD"_s,
                                         {c.syozoku.text}, u"SYOZOKU_ID"_s);
    c.hideEmpty = CB_ZAN->isChecked();
    return c;
}
