/*
 * Builds the dialog that narrows down the receivables to extract and turns its input into one
 * UketeConditions value. The constructor lays out an outcome row, four further condition rows and
 * a group of three instrument boxes; conditions() reads them back when asked and keeps no copy, so
 * the controls themselves hold the state. Row numbers tie the two together: a row added in the
 * constructor reaches the result only if conditions() collects it too.
 */
#include "Fukete_sql.h"


#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;
using namespace ReceiptLists;

TF_ukete_sql::TF_ukete_sql(QWidget* parent)
    : ConditionDialog(parent, {.form = u"F_ukete_sql"_s, .caption = u"債権抽出条件"_s,
                               .runHint = u"設定した条件で抽出を実行します。"_s})
{
    addBox(new QLabel(u"表示する債権を絞り込む条件を指定してください。"_s, this));

    choiceRow(OutcomeRow, u"顛末"_s, outcomes(), {});
    fixedRow(OutcomeRow);
    rowChoice(OutcomeRow)->setObjectName(u"CB_TENMATSU"_s);
    rowChoice(OutcomeRow)->setToolTip(u"顛末を選択します。"_s);
    // Position 1, the second entry of outcomes(), is the default; reordering that list would
    // change it.
    rowChoice(OutcomeRow)->setCurrentIndex(1);
    lookupRow(UketeCust, u"顧客名"_s, customers());
    textRow(UketeNo, u"記録番号"_s, 100, imClose, false);
    rowCode(UketeNo)->setToolTip(u"記録番号を入力します。"_s);
    dateRangeRow(UketeDue, u"期日"_s, u"S_KIJITSU"_s, u"E_KIJITSU"_s, u"期日"_s);
    for (QLineEdit* e : {rowFrom(UketeDue), rowTo(UketeDue)})
        e->setToolTip(u"手形の期日を入力します。"_s);
    presetRange(UketeDue);
    dateRangeRow(UketeDate, u"受領日"_s, u"S_DATE"_s, u"E_DATE"_s, u"入金日"_s);
    for (QLineEdit* e : {rowFrom(UketeDate), rowTo(UketeDate)})
        e->setToolTip(u"受領日を入力します。"_s);
    presetRange(UketeDate);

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
    for (QCheckBox* kind : {CB_TEGATA, CB_DENSAI, CB_FA})
        nameWords(kind, {}, kind->text() + u"除く"_s);
    kl->addStretch();
    addBox(kinds);
}

ReceiptLists::UketeConditions TF_ukete_sql::conditions() const
{
    UketeConditions c;
    c.outcome = rowChoice(OutcomeRow)->currentText();
    // The outcome row is left out here because it travels in its own field, as the displayed text
    // rather than an index.
    c.rows = conditionsOf({UketeNo, UketeCust, UketeDue, UketeDate});
    c.tegata = CB_TEGATA->isChecked();
    c.densai = CB_DENSAI->isChecked();
    c.factoring = CB_FA->isChecked();
    return c;
}
