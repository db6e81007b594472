/*
 * Builds the condition dialog of the monthly cost statement and turns its controls into one
 * conditions value. The constructor moves boxes from a designer form between the lookup rows of
 * the base dialog, presets the month and registers the check for the run. conditions() then reads
 * the widgets afresh on each call, so it holds no state of its own.
 */
#include "Ftsukibetsu_genka_sql.h"

#include "ui_Ftsukibetsu_genka_sql.h"

#include <controls/ScreenContext.h>
#include <data/DMdb_lookup.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TF_tsukibetsu_genka_sql* F_tsukibetsu_genka_sql = nullptr;

TF_tsukibetsu_genka_sql::TF_tsukibetsu_genka_sql(QWidget* parent)
    : ConditionDialog(parent, {.form = u"F_tsukibetsu_genka_sql"_s, .caption = u"月別工事原価内訳書集計条件"_s,
                               .runCaption = u"集計実行(&E)"_s, .settingsGroup = u"Ftsukibetsu_genka"_s})
{
    // The month and the progress above the condition rows, the sharing and the subtotals below them.
    Ui::Ftsukibetsu_genka_sqlForm ui;
    // The form is only a carrier: the boxes are taken over one by one and the emptied form is
    // deleted below.
    QWidget* form = designerPanels(ui);
    insertBox(0, ui.GB_MONTH);
    VNE_Y = ui.VNE_Y;
    VNE_M = ui.VNE_M;
    // The preset comes before the connects, so filling in the working month does not mark the
    // conditions as changed.
    const QDate preset = ScreenContext::workingDay();
    VNE_Y->setValue(preset.year());
    VNE_M->setValue(preset.month());
    CB_KANSEI = ui.CB_KANSEI;
    auto changed = [this] { JOKEN_CHANGE_FLG = true; };
    connect(VNE_Y, &QSpinBox::valueChanged, this, changed);
    connect(VNE_M, &QSpinBox::valueChanged, this, changed);
    connect(CB_KANSEI, &QComboBox::currentIndexChanged, this, changed);

    using L = TDM_db_lookup;
    Lookup orderKind = lookupIn(&L::CDS_T_JYUTYU_KUBUN, u"JYUTYU_KUBUN_CD"_s, u"JYUTYU_KUBUN"_s, u"JYUTYU_KUBUN_ID"_s,
                                PickerKind::JyutyuKubunList);
    orderKind.toolTip = u"受注区分のコード番号を入力します。"_s;
    lookupRow(OrderKind, u"受注区分"_s, orderKind);
    Lookup customer = lookupIn(&L::CDS_T_CUSTMOR, u"CUST_CD"_s, u"CUST_NAME_S"_s, u"CUST_ID"_s, PickerKind::CustList);
    customer.toolTip = u"顧客のコード番号を入力します。"_s;
    lookupRow(Customer, u"顧客名"_s, customer);

    insertBox(2, ui.GB_HAIFU);
    RB_HAIFU = ui.RB_HAIFU;
    RadioButton2 = ui.RadioButton2;
    taxMode();
    CB_SYOKEI = ui.CB_SYOKEI;
    nameWords(RB_HAIFU, {});
    nameWords(RadioButton2, u"配賦なし"_s);
    nameWords(CB_SYOKEI, u"補助科目小計"_s);
    insertBox(3, CB_SYOKEI);
    // This must follow the last insertBox, because a widget still parented to the form would be
    // destroyed with it.
    delete form;

    // Day 1 exists in every month, so the test fails only on the year or month itself, for example
    // month 13 or year 0.
    check([this](const ConditionValues&) { return QDate(VNE_Y->value(), VNE_M->value(), 1).isValid(); },
          u"集計年月が不正です。"_s, VNE_Y);
    BB_EXEC->setToolTip(u"設定した条件で集計を実行します。"_s);
    BB_CANCEL->setToolTip(u"キャンセルして画面を閉じます。"_s);
    resize(560, sizeHint().height());
}

TF_tsukibetsu_genka_sql::~TF_tsukibetsu_genka_sql() = default;

costing::MonthlyCostConditions TF_tsukibetsu_genka_sql::conditions() const
{
    costing::MonthlyCostConditions c;
    c.year = VNE_Y->value();
    c.month = VNE_M->value();
    using P = costing::MonthlyCostConditions::Progress;
    // Index 1 gives Unfinished and 2 gives Finished; anything else, including -1 for no selection,
    // falls back to All.
    c.progress = CB_KANSEI->currentIndex() == 1 ? P::Unfinished : CB_KANSEI->currentIndex() == 2 ? P::Finished : P::All;
    c.orderKind = condition(OrderKind);
    c.customer = condition(Customer);
    c.share = RB_HAIFU->isChecked();
    // RB_KOMI may be null, and the amounts then count as tax-exclusive.
    c.taxIncluded = RB_KOMI && RB_KOMI->isChecked();
    c.subAccountTotals = CB_SYOKEI->isChecked();
    return c;
}
