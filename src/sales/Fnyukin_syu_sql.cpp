#include "Fnyukin_syu_sql.h"

#include "Fnyukin_koji_sql.h"
#include "Fnyukin_sql.h"

#include <data/ReceiptLists.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;
using ReceiptConditions::customerValue;

TF_nyukin_syu_sql::TF_nyukin_syu_sql(QWidget* parent)
    : ConditionDialog(parent, {.form = u"F_nyukin_syu_sql"_s, .caption = u"区分別入金表集計条件"_s,
                               .runCaption = u"集計実行(&E)"_s})
{
    using namespace ReceiptLists;
    addBox(new QLabel(u"区分別入金表を集計する条件を指定してください。"_s, this));

    textRow(SyuNo, u"入金No"_s, 10, imClose, false);
    CheckBox1 = rowCheck(SyuNo);
    CB1 = rowRelation(SyuNo);
    E_NO = rowCode(SyuNo);
    ReceiptConditions::numberField(E_NO);

    row(SyuCust, u"顧客名"_s, [](const QString& code) { return customerValue(code.toUpper(), u"CUST_NAME_S"_s); },
        [this] { return pickCode(PickerKind::CustList, E_CUST_CD->text().trimmed().toUpper(), u"CUST_CD"_s); });
    CheckBox2 = rowCheck(SyuCust);
    CB2 = rowRelation(SyuCust);
    E_CUST_CD = rowCode(SyuCust);
    E_CUST_CD->setObjectName(u"E_CUST_CD"_s);
    E_CUST_CD->setMaxLength(10);
    E_CUST_CD->setToolTip(u"顧客のコード番号を入力します。"_s);
    upperCaseCode(E_CUST_CD);
    E_CUST_NAME = rowName(SyuCust);
    E_CUST_NAME->setObjectName(u"E_CUST_NAME"_s);

    choiceRow(SyuKubun, u"入金区分"_s, {});
    CheckBox3 = rowCheck(SyuKubun);
    CB3 = rowRelation(SyuKubun);
    CB_N_KUBUN = rowChoice(SyuKubun);
    CB_N_KUBUN->setObjectName(u"CB_N_KUBUN"_s);
    CB_N_KUBUN->setToolTip(u"入金の区分を選択します。"_s);
    TF_nyukin_koji_sql::fillKinds(CB_N_KUBUN);

    dateRangeRow(SyuDate, u"入金日"_s, u"S_DATE"_s, u"E_DATE"_s, u"入金日"_s);
    CheckBox4 = rowCheck(SyuDate);
    E_S_DATE = findChild<QLineEdit*>(u"E_S_DATE"_s);
    E_E_DATE = findChild<QLineEdit*>(u"E_E_DATE"_s);
    for (QLineEdit* e : {E_S_DATE, E_E_DATE})
        e->setToolTip(u"入金日を入力します。"_s);
    ReceiptConditions::presetMonth(E_S_DATE, E_E_DATE);

    dateRangeRow(SyuDue, u"期日"_s, u"S_KIJITSU"_s, u"E_KIJITSU"_s, u"期日"_s);
    CheckBox6 = rowCheck(SyuDue);
    E_S_KIJITSU = findChild<QLineEdit*>(u"E_S_KIJITSU"_s);
    E_E_KIJITSU = findChild<QLineEdit*>(u"E_E_KIJITSU"_s);
    for (QLineEdit* e : {E_S_KIJITSU, E_E_KIJITSU})
        e->setToolTip(u"抽出する期間を入力します。"_s);
    ReceiptConditions::presetMonth(E_S_KIJITSU, E_E_KIJITSU);

    textRow(SyuBikou, u"備考"_s, 10, imOpen, false, {u"を含む"_s, u"である"_s, u"でない"_s});
    CheckBox5 = rowCheck(SyuBikou);
    CB5 = rowRelation(SyuBikou);
    E_BIKOU = rowCode(SyuBikou);
    E_BIKOU->setObjectName(u"E_BIKOU"_s);
    E_BIKOU->setToolTip(u"備考を入力します。"_s);

    for (QCheckBox* c : {CheckBox1, CheckBox2, CheckBox3, CheckBox4, CheckBox5, CheckBox6})
        c->setToolTip(u"使用する条件を選択します。"_s);
    for (QComboBox* c : {CB1, CB2, CB3, CB5})
        c->setToolTip(u"条件の適用方法を選択します。"_s);
}

QString TF_nyukin_syu_sql::CUST_ID() const
{
    return customerValue(E_CUST_CD->text().trimmed().toUpper(), u"CUST_ID"_s);
}

QString TF_nyukin_syu_sql::N_KUBUN_ID() const
{
    return CB_N_KUBUN->currentIndex() >= 0 ? CB_N_KUBUN->currentData().toString() : QString();
}

SlipSearch::Conditions TF_nyukin_syu_sql::conditions() const
{
    using namespace ReceiptLists;
    using ReceiptConditions::range;
    using ReceiptConditions::row;
    // The remark as typed: no trimming, "%" and "_" literal.
    return {{SyuNo, row(CheckBox1, CB1, E_NO->text().trimmed())},
            {SyuCust, row(CheckBox2, CB2, {}, CUST_ID())},
            {SyuKubun, row(CheckBox3, CB3, {}, N_KUBUN_ID())},
            {SyuDate, range(CheckBox4, E_S_DATE, E_E_DATE)},
            {SyuBikou, row(CheckBox5, CB5, E_BIKOU->text())},
            {SyuDue, range(CheckBox6, E_S_KIJITSU, E_E_KIJITSU)}};
}
