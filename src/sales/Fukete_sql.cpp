#include "Fukete_sql.h"

#include "Fnyukin_sql.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;
using ReceiptConditions::customerValue;

namespace {
constexpr int kOutcomeRow = 10;
}

TF_ukete_sql::TF_ukete_sql(QWidget* parent)
    : ConditionDialog(parent, {.form = u"F_ukete_sql"_s, .caption = u"債権抽出条件"_s})
{
    using namespace ReceiptLists;
    addBox(new QLabel(u"表示する債権を絞り込む条件を指定してください。"_s, this));

    choiceRow(kOutcomeRow, u"顛末"_s, outcomes(), {});
    fixedRow(kOutcomeRow);
    CB_TENMATSU = rowChoice(kOutcomeRow);
    CB_TENMATSU->setObjectName(u"CB_TENMATSU"_s);
    CB_TENMATSU->setToolTip(u"顛末を選択します。"_s);
    CB_TENMATSU->setCurrentIndex(1);

    row(UketeCust, u"顧客名"_s, [](const QString& code) { return customerValue(code.toUpper(), u"CUST_NAME_S"_s); },
        [this] { return pickCode(PickerKind::CustList, E_CUST_CD->text().trimmed().toUpper(), u"CUST_CD"_s); });
    CheckBox2 = rowCheck(UketeCust);
    CB2 = rowRelation(UketeCust);
    E_CUST_CD = rowCode(UketeCust);
    E_CUST_CD->setObjectName(u"E_CUST_CD"_s);
    E_CUST_CD->setMaxLength(10);
    E_CUST_CD->setToolTip(u"顧客のコード番号を入力します。"_s);
    upperCaseCode(E_CUST_CD);
    E_CUST_NAME = rowName(UketeCust);
    E_CUST_NAME->setObjectName(u"E_CUST_NAME"_s);

    textRow(UketeNo, u"記録番号"_s, 100, imClose, false);
    CheckBox1 = rowCheck(UketeNo);
    CB1 = rowRelation(UketeNo);
    E_NO = rowCode(UketeNo);
    E_NO->setObjectName(u"E_NO"_s);
    E_NO->setToolTip(u"記録番号を入力します。"_s);

    dateRangeRow(UketeDue, u"期日"_s, u"S_KIJITSU"_s, u"E_KIJITSU"_s, u"期日"_s);
    CheckBox3 = rowCheck(UketeDue);
    E_S_KIJITSU = findChild<QLineEdit*>(u"E_S_KIJITSU"_s);
    E_E_KIJITSU = findChild<QLineEdit*>(u"E_E_KIJITSU"_s);
    for (QLineEdit* e : {E_S_KIJITSU, E_E_KIJITSU})
        e->setToolTip(u"手形の期日を入力します。"_s);
    ReceiptConditions::presetMonth(E_S_KIJITSU, E_E_KIJITSU);

    dateRangeRow(UketeDate, u"受領日"_s, u"S_DATE"_s, u"E_DATE"_s, u"入金日"_s);
    CheckBox4 = rowCheck(UketeDate);
    E_S_DATE = findChild<QLineEdit*>(u"E_S_DATE"_s);
    E_E_DATE = findChild<QLineEdit*>(u"E_E_DATE"_s);
    for (QLineEdit* e : {E_S_DATE, E_E_DATE})
        e->setToolTip(u"受領日を入力します。"_s);
    ReceiptConditions::presetMonth(E_S_DATE, E_E_DATE);

    auto* kinds = new QGroupBox(u" 入金区分 "_s, this);
    auto* kl = new QHBoxLayout(kinds);
    auto box = [kinds, kl](const QString& name, const QString& caption) {
        auto* c = new QCheckBox(caption, kinds);
        c->setObjectName(name);
        c->setChecked(true);
        kl->addWidget(c);
        return c;
    };
    CB_TEGATA = box(u"CB_TEGATA"_s, u"手形"_s);
    CB_DENSAI = box(u"CB_DENSAI"_s, u"でんさい"_s);
    CB_FA = box(u"CB_FA"_s, u"ファクタリング"_s);
    kl->addStretch();
    addBox(kinds);
}

QString TF_ukete_sql::CUST_ID() const
{
    return customerValue(E_CUST_CD->text().trimmed().toUpper(), u"CUST_ID"_s);
}

ReceiptLists::UketeConditions TF_ukete_sql::conditions() const
{
    using namespace ReceiptLists;
    using ReceiptConditions::range;
    using ReceiptConditions::row;
    UketeConditions c;
    c.outcome = CB_TENMATSU->currentText();
    c.rows = {{UketeNo, row(CheckBox1, CB1, E_NO->text())},
              {UketeCust, row(CheckBox2, CB2, {}, CUST_ID())},
              {UketeDue, range(CheckBox3, E_S_KIJITSU, E_E_KIJITSU)},
              {UketeDate, range(CheckBox4, E_S_DATE, E_E_DATE)}};
    c.tegata = CB_TEGATA->isChecked();
    c.densai = CB_DENSAI->isChecked();
    c.factoring = CB_FA->isChecked();
    return c;
}
