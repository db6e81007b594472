#include "Fnyukin_koji_sql.h"

#include "Fnyukin_sql.h"

#include <data/DMdb_lookup.h>
#include <data/DMdb_uriage.h>
#include <data/ReceiptLists.h>
#include <dataset/ClientDataSet.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;
using ReceiptConditions::customerValue;

namespace {

QString projectValue(const QString& code, const QString& column)
{
    return ConditionDialog::lookupText(&TDM_db_lookup::CDS_T_KOJI, u"KOJI_CD"_s, code, column);
}

}  // namespace

void TF_nyukin_koji_sql::fillKinds(QComboBox* box)
{
    box->clear();
    ClientDataSet* kinds = DM_db_lookup ? DM_db_lookup->CDS_T_NYUKIN_KUBUN : nullptr;
    if (!kinds || !kinds->isActive())
        return;
    auto walk = kinds->clone(ClientDataSet::CloneMode::KeepView);
    for (walk->first(); !walk->eof(); walk->next())
        box->addItem(walk->fieldByName(u"N_KUBUN"_s).asString(), walk->fieldByName(u"N_KUBUN_ID"_s).asString());
    box->setMaxVisibleItems(20);
    if (box->count() > 0)
        box->setCurrentIndex(0);
}

TF_nyukin_koji_sql::TF_nyukin_koji_sql(QWidget* parent)
    : ConditionDialog(parent, {.form = u"F_nyukin_koji_sql"_s, .caption = u"工事別入金表集計条件"_s,
                               .runCaption = u"集計実行(&E)"_s})
{
    using namespace ReceiptLists;
    addBox(new QLabel(u"工事別入金表を集計する条件を指定してください。"_s, this));

    textRow(KojiNo, u"入金No"_s, 10, imClose, false);
    CheckBox1 = rowCheck(KojiNo);
    CB1 = rowRelation(KojiNo);
    E_NO = rowCode(KojiNo);
    ReceiptConditions::numberField(E_NO);

    row(KojiCust, u"顧客名"_s, [](const QString& code) { return customerValue(code.toUpper(), u"CUST_NAME_S"_s); },
        [this] { return pickCode(PickerKind::CustList, E_CUST_CD->text().trimmed().toUpper(), u"CUST_CD"_s); });
    CheckBox2 = rowCheck(KojiCust);
    CB2 = rowRelation(KojiCust);
    E_CUST_CD = rowCode(KojiCust);
    E_CUST_CD->setObjectName(u"E_CUST_CD"_s);
    E_CUST_CD->setMaxLength(10);
    E_CUST_CD->setToolTip(u"顧客のコード番号を入力します。"_s);
    upperCaseCode(E_CUST_CD);
    E_CUST_NAME = rowName(KojiCust);
    E_CUST_NAME->setObjectName(u"E_CUST_NAME"_s);

    row(KojiProject, u"工事名"_s, [](const QString& code) { return projectValue(code.toUpper(), u"KOJI_NAME_S"_s); },
        [this] { return pickCode(PickerKind::KojiList, E_KOJI_CD->text().trimmed().toUpper(), u"KOJI_CD"_s); });
    CheckBox6 = rowCheck(KojiProject);
    CB6 = rowRelation(KojiProject);
    E_KOJI_CD = rowCode(KojiProject);
    E_KOJI_CD->setObjectName(u"E_KOJI_CD"_s);
    E_KOJI_CD->setMaxLength(10);
    E_KOJI_CD->setToolTip(u"工事のコード番号を入力します。"_s);
    upperCaseCode(E_KOJI_CD);
    E_KOJI_NAME = rowName(KojiProject);
    E_KOJI_NAME->setObjectName(u"E_KOJI_NAME"_s);

    // A contract code is unique only within its project: looked up (bound) in the project named.
    row(KojiContract, u"請負名"_s,
        [this](const QString& code) {
            return DM_db_uriage ? ReceiptLists::contractByCode(*DM_db_uriage, KOJI_ID(), code.toUpper()).name : QString();
        },
        [this] {
            const QString kId = pickCode(PickerKind::UkeoiList, E_K_CD->text().trimmed().toUpper(), u"K_ID"_s, {},
                                         CheckBox6->isChecked() ? KOJI_ID() : QString());
            return kId.isEmpty() || !DM_db_uriage ? QString() : ReceiptLists::contractCode(*DM_db_uriage, kId);
        });
    CheckBox5 = rowCheck(KojiContract);
    CB5 = rowRelation(KojiContract);
    E_K_CD = rowCode(KojiContract);
    E_K_CD->setObjectName(u"E_K_CD"_s);
    E_K_CD->setMaxLength(10);
    E_K_CD->setToolTip(u"請負伝票のコード番号を入力します。"_s);
    upperCaseCode(E_K_CD);
    E_K_NAME = rowName(KojiContract);
    E_K_NAME->setObjectName(u"E_K_NAME"_s);
    // Another project makes the same code another contract.
    connect(E_KOJI_CD, &QLineEdit::textChanged, this, [this] { guard([this] { contractName(); }); });

    choiceRow(KojiKubun, u"入金区分"_s, {});
    CheckBox3 = rowCheck(KojiKubun);
    CB3 = rowRelation(KojiKubun);
    CB_N_KUBUN = rowChoice(KojiKubun);
    CB_N_KUBUN->setObjectName(u"CB_N_KUBUN"_s);
    CB_N_KUBUN->setToolTip(u"入金の区分を選択します。"_s);
    fillKinds(CB_N_KUBUN);

    dateRangeRow(KojiDate, u"入金日"_s, u"S_DATE"_s, u"E_DATE"_s, u"入金日"_s);
    CheckBox4 = rowCheck(KojiDate);
    E_S_DATE = findChild<QLineEdit*>(u"E_S_DATE"_s);
    E_E_DATE = findChild<QLineEdit*>(u"E_E_DATE"_s);
    for (QLineEdit* e : {E_S_DATE, E_E_DATE})
        e->setToolTip(u"入金日を入力します。"_s);
    ReceiptConditions::presetMonth(E_S_DATE, E_E_DATE);
    for (QCheckBox* c : {CheckBox1, CheckBox2, CheckBox3, CheckBox4, CheckBox5, CheckBox6})
        c->setToolTip(u"使用する条件を選択します。"_s);
    for (QComboBox* c : {CB1, CB2, CB3, CB5, CB6})
        c->setToolTip(u"条件の適用方法を選択します。"_s);
}

void TF_nyukin_koji_sql::contractName()
{
    const QString code = E_K_CD->text().trimmed().toUpper();
    E_K_NAME->setText(code.isEmpty() || !DM_db_uriage ? QString()
                                                      : ReceiptLists::contractByCode(*DM_db_uriage, KOJI_ID(), code).name);
}

QString TF_nyukin_koji_sql::CUST_ID() const
{
    return customerValue(E_CUST_CD->text().trimmed().toUpper(), u"CUST_ID"_s);
}

QString TF_nyukin_koji_sql::KOJI_ID() const
{
    return projectValue(E_KOJI_CD->text().trimmed().toUpper(), u"KOJI_ID"_s);
}

QString TF_nyukin_koji_sql::K_ID() const
{
    const QString code = E_K_CD->text().trimmed().toUpper();
    return code.isEmpty() || !DM_db_uriage ? QString() : ReceiptLists::contractByCode(*DM_db_uriage, KOJI_ID(), code).id;
}

QString TF_nyukin_koji_sql::N_KUBUN_ID() const
{
    return CB_N_KUBUN->currentIndex() >= 0 ? CB_N_KUBUN->currentData().toString() : QString();
}

SlipSearch::Conditions TF_nyukin_koji_sql::conditions() const
{
    using namespace ReceiptLists;
    using ReceiptConditions::row;
    return {{KojiNo, row(CheckBox1, CB1, E_NO->text().trimmed())},
            {KojiCust, row(CheckBox2, CB2, {}, CUST_ID())},
            {KojiKubun, row(CheckBox3, CB3, {}, N_KUBUN_ID())},
            {KojiDate, ReceiptConditions::range(CheckBox4, E_S_DATE, E_E_DATE)},
            {KojiContract, row(CheckBox5, CB5, {}, K_ID())},
            {KojiProject, row(CheckBox6, CB6, {}, KOJI_ID())}};
}
