/*
 * Builds the condition dialog of the cost distribution statement and turns its state into a
 * DistributionConditions. The constructor adds rows through ConditionDialog, then moves two
 * designed group boxes in among them; conditions() later reads both back. The discount choice
 * depends on two of the rows and is kept in step by discountChoice().
 */
#include "Fgenka_haibun_sql.h"

#include "ui_Fgenka_haibun_sql.h"

#include <data/DMdb_lookup.h>
#include <data/DMdb_syukei.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TF_genka_haibun_sql* F_genka_haibun_sql = nullptr;

TF_genka_haibun_sql::TF_genka_haibun_sql(QWidget* parent)
    : ConditionDialog(parent, {.form = u"F_genka_haibun_sql"_s, .caption = u"原価配分内訳書集計条件"_s,
                               .settingsGroup = u"Fgenka_haibun"_s})
{
    period(u"期間"_s, u"集計日"_s);
    presetPeriod();
    choiceRow(Account, u"科目"_s, {u"材料費"_s, u"外注費"_s, u"労務費"_s, u"経費"_s});
    using L = TDM_db_lookup;
    lookupRow(SubAccount, u"補助科目"_s,
              lookupIn(&L::CDS_T_HOJO_KAMOKU, u"HOJO_KAMOKU_CD"_s, u"HOJO_KAMOKU_NAME"_s, u"HOJO_KAMOKU_ID"_s,
                       PickerKind::HojoKamokuList));
    // SAIMOKU_BY_CODE gives a pair of id and name, so one call serves both lookups. Without the
    // data module the answer is an empty string.
    lookupRow(LineItem, u"摘要"_s,
              {.name = [](const QString& code) { return DM_db_syukei ? DM_db_syukei->SAIMOKU_BY_CODE(code).second : QString(); },
               .id = [](const QString& code) { return DM_db_syukei ? DM_db_syukei->SAIMOKU_BY_CODE(code).first : QString(); },
               .picker = PickerKind::SaimokuList,
               .pickerColumn = u"SAIMOKU_CD"_s});
    lookupRow(DeliveryPlace, u"納品先"_s,
              lookupIn(&L::CDS_T_NOHINSAKI, u"NOHINSAKI_CD"_s, u"NOHINSAKI_NAME"_s, u"NOHINSAKI_ID"_s,
                       PickerKind::NohinsakiList));

    // The vendors' payable kinds and the payment discounts below the condition rows.
    Ui::Fgenka_haibun_sqlForm ui;
    // The form is just a carrier: its two boxes are moved into this dialog and their buttons kept
    // in members. Deleting it destroys what is still its child, so the moves must come first.
    QWidget* form = designerPanels(ui);
    insertBox(1, ui.GB_KUBUN);
    CB_KUBUN1 = ui.CB_KUBUN1;
    CB_KUBUN2 = ui.CB_KUBUN2;
    CB_KUBUN3 = ui.CB_KUBUN3;
    CB_KUBUN4 = ui.CB_KUBUN4;
    insertBox(2, ui.GB_NEBIKI);
    RB_NEBIKI = ui.RB_NEBIKI;
    RB_NOT_NEBIKI = ui.RB_NOT_NEBIKI;
    for (const auto& [kind, word] : {std::pair{CB_KUBUN1, u"買掛金"_s}, std::pair{CB_KUBUN2, u"工事未払金"_s},
                                     std::pair{CB_KUBUN3, u"未払金"_s}, std::pair{CB_KUBUN4, u"管理しない"_s}})
        nameWords(kind, word);
    nameWords(RB_NEBIKI, {});
    nameWords(RB_NOT_NEBIKI, u"支払時値引なし"_s);
    delete form;
    taxMode();
    // Both rows exclude discounts, so a toggle of either one re-evaluates the pair.
    for (const int n : {LineItem, DeliveryPlace})
        connect(rowCheck(n), &QCheckBox::toggled, this, [this] { discountChoice(); });

    BB_EXEC->setToolTip(u"設定した条件で抽出を実行します。"_s);
    BB_CANCEL->setToolTip(u"キャンセルして画面を閉じます。"_s);
    command(u"A_CANCEL"_s)->setStatusTip(BB_CANCEL->toolTip());
    resize(600, sizeHint().height());
}

TF_genka_haibun_sql::~TF_genka_haibun_sql() = default;

// Ticking either row selects RB_NOT_NEBIKI and disables RB_NEBIKI. Clearing both enables RB_NEBIKI
// again but does not select it; the user has to choose discounts anew.
void TF_genka_haibun_sql::discountChoice()
{
    const bool free = !rowCheck(LineItem)->isChecked() && !rowCheck(DeliveryPlace)->isChecked();
    if (!free)
        RB_NOT_NEBIKI->setChecked(true);
    RB_NEBIKI->setEnabled(free);
}

// The account row offers names, not codes, so the id is found by the name shown.
QString TF_genka_haibun_sql::KAMOKU_ID() const
{
    return lookupText(&TDM_db_lookup::CDS_T_KAMOKU, u"KAMOKU_NAME"_s, rowChoice(Account)->currentText(), u"KAMOKU_ID"_s);
}

costing::DistributionConditions TF_genka_haibun_sql::conditions() const
{
    const ConditionValues v = values();
    costing::DistributionConditions c;
    c.from = v.from;
    c.to = v.to;
    c.account = condition(Account);
    // Replaces the id from the generic row with the one found by account name.
    c.account.id = KAMOKU_ID();
    c.subAccount = condition(SubAccount);
    c.lineItem = condition(LineItem);
    c.deliveryPlace = condition(DeliveryPlace);
    // kinds and boxes are matched by index and must keep the same order: CB_KUBUN1 and CB_KUBUN3
    // ticked give 買掛金 and 未払金. With no box ticked the list stays empty.
    const QStringList kinds{u"買掛金"_s, u"工事未払金"_s, u"未払金"_s, u"管理しない"_s};
    const QCheckBox* boxes[] = {CB_KUBUN1, CB_KUBUN2, CB_KUBUN3, CB_KUBUN4};
    for (int i = 0; i < 4; ++i)
        if (boxes[i]->isChecked())
            c.payableKinds << kinds[i];
    c.discounts = RB_NEBIKI->isChecked();
    // Without a RB_KOMI button the amounts are taken as excluding tax.
    c.taxIncluded = RB_KOMI && RB_KOMI->isChecked();
    return c;
}
