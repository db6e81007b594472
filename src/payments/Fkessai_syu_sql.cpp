#include "Fkessai_syu_sql.h"

#include "Fkessai_sql.h"

#include <data/DMdb_shiire.h>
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

TF_kessai_syu_sql* F_kessai_syu_sql = nullptr;

TF_kessai_syu_sql::TF_kessai_syu_sql(QWidget* parent)
    : ConditionDialog(parent, {.form = u"F_kessai_syu_sql"_s, .caption = u"区分別支払表集計条件"_s,
                               .runCaption = u"集計実行(&E)"_s})
{
    using namespace PaymentLists;
    auto* prompt = new QLabel(u"区分別支払表を集計する条件を指定してください。"_s, this);
    prompt->setObjectName(u"L_PROMPT"_s);
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, prompt);

    row(Vendor, u"仕入先"_s, &PurchaseLookup::vendorName,
        [this] { return PurchaseLookup::pick(PickerKind::GyosyaList, E_GYOSYA_CD->text(), u"GYOSYA_CD"_s, u"仕入"_s); });
    monthRow(Month, u"仕入年月"_s, u"VNE_Y"_s, u"VNE_M"_s);
    dateRangeRow(Date, u"支払日"_s, u"S_DATE"_s, u"E_DATE"_s, u"支払日"_s);
    QStringList names;
    for (const auto& k : DM_db_shiire->KESSAI_KUBUN_LIST()) {
        kindIds_ << k.first;
        names << k.second;
    }
    choiceRow(PayKind, u"支払区分"_s, names);
    dateRangeRow(Due, u"期日"_s, u"S_KIJITSU"_s, u"E_KIJITSU"_s, u"期日"_s, false);
    textRow(Remark, u"備考"_s, 10, imOpen, false, {u"を含む"_s, u"である"_s, u"でない"_s});

    CheckBox1 = rowCheck(Vendor);
    CheckBox2 = rowCheck(Month);
    CheckBox3 = rowCheck(Date);
    CheckBox4 = rowCheck(PayKind);
    CheckBox5 = rowCheck(Remark);
    CheckBox6 = rowCheck(Due);
    const QList<std::pair<QCheckBox*, const char*>> boxes{{CheckBox1, "CheckBox1"}, {CheckBox2, "CheckBox2"},
                                                         {CheckBox3, "CheckBox3"}, {CheckBox4, "CheckBox4"},
                                                         {CheckBox5, "CheckBox5"}, {CheckBox6, "CheckBox6"}};
    for (const auto& [box, name] : boxes)
        box->setObjectName(QString::fromLatin1(name));
    E_GYOSYA_CD = rowCode(Vendor);
    E_GYOSYA_CD->setObjectName(u"E_GYOSYA_CD"_s);
    E_GYOSYA_CD->setMaxLength(10);
    upperCaseCode(E_GYOSYA_CD);
    rowName(Vendor)->setObjectName(u"E_GYOSYA_NAME"_s);
    CB1 = rowRelation(Vendor);
    CB1->setObjectName(u"CB1"_s);
    VNE_Y = rowYear(Month);
    VNE_M = rowMonth(Month);
    E_S_DATE = rowFrom(Date);
    E_E_DATE = rowTo(Date);
    CB_KES_KUBUN = rowChoice(PayKind);
    CB_KES_KUBUN->setObjectName(u"CB_KES_KUBUN"_s);
    CB_KES_KUBUN->setMaxVisibleItems(20);
    CB4 = rowRelation(PayKind);
    CB4->setObjectName(u"CB4"_s);
    E_BIKOU = rowCode(Remark);
    E_BIKOU->setObjectName(u"E_BIKOU"_s);
    CB5 = rowRelation(Remark);
    CB5->setObjectName(u"CB5"_s);
    E_S_KIJITSU = rowFrom(Due);
    E_E_KIJITSU = rowTo(Due);

    const auto [from, to] = PaymentConditions::presetMonth();
    VNE_Y->setValue(from.year());
    VNE_M->setValue(from.month());
    for (QLineEdit* e : {E_S_DATE, E_S_KIJITSU})
        e->setText(from.toString(u"yyyy/MM/dd"_s));
    for (QLineEdit* e : {E_E_DATE, E_E_KIJITSU})
        e->setText(to.toString(u"yyyy/MM/dd"_s));
    check([](const ConditionValues& v) {
        return !v.rowOn(Month) || QDate(v.fields.value(u"VNE_Y"_s).toInt(), v.fields.value(u"VNE_M"_s).toInt(), 1).isValid();
    },
          u"仕入年月が不正です。"_s, VNE_Y);
    BB_EXEC->setText(u"集計実行(&E)"_s);
    BB_EXEC->setDefault(true);
    JOKEN_CHANGE_FLG = false;
}

QString TF_kessai_syu_sql::JOKEN_GYOSYA_ID() const
{
    return PurchaseLookup::vendorId(E_GYOSYA_CD->text().trimmed());
}

QString TF_kessai_syu_sql::JOKEN_KES_KUBUN_ID() const
{
    return kindIds_.value(CB_KES_KUBUN->currentIndex());
}

SlipSearch::Conditions TF_kessai_syu_sql::conditions() const
{
    using namespace PaymentLists;
    SlipSearch::Condition kind;
    kind.on = CheckBox4->isChecked();
    kind.relation = CB4->currentText();
    kind.id = JOKEN_KES_KUBUN_ID();
    return {{Vendor, PaymentConditions::vendor(*this, Vendor)},
            {Month, PaymentConditions::month(*this, Month)},
            {Date, PaymentConditions::range(*this, Date)},
            {PayKind, kind},
            {Remark, PaymentConditions::text(*this, Remark)},
            {Due, PaymentConditions::range(*this, Due)}};
}
