/*
 * Sets up the condition rows of the payment-line table and turns them into search conditions for
 * the run; the kinds offered come from DM_db_shiire, so that module must exist before the dialog
 * is created.
 */
#include "Fkessai_syu_sql.h"

#include <data/DMdb_shiire.h>
#include <data/PaymentLists.h>

#include <QComboBox>
#include <QPushButton>

using namespace Qt::StringLiterals;

TF_kessai_syu_sql* F_kessai_syu_sql = nullptr;

TF_kessai_syu_sql::TF_kessai_syu_sql(QWidget* parent)
    : PaymentConditionDialog(parent, {.form = u"F_kessai_syu_sql"_s, .caption = u"区分別支払表集計条件"_s},
                             u"区分別支払表を集計する条件を指定してください。"_s)
{
    using namespace PaymentLists;
    choiceRow(PayKind, u"支払区分"_s, {});
    rowChoice(PayKind)->setObjectName(u"CB_KES_KUBUN"_s);
    rowChoice(PayKind)->setMaxVisibleItems(20);
    for (const auto& k : DM_db_shiire->KESSAI_KUBUN_LIST())
        rowChoice(PayKind)->addItem(k.second, k.first);
    dateRangeRow(Due, u"期日"_s, u"S_KIJITSU"_s, u"E_KIJITSU"_s, u"期日"_s, false);
    presetRange(Due);
    textRow(Remark, u"備考"_s, 10, imOpen, false, containsIsOrNot());
    // The command keeps the list's own caption (抽出実行); only its button says 集計実行.
    BB_EXEC->setText(u"集計実行(&E)"_s);
    // Reset as the last step, so that the dialog starts out as unchanged whatever filling the rows
    // above did to the flag.
    JOKEN_CHANGE_FLG = false;
}

SlipSearch::Conditions TF_kessai_syu_sql::conditions() const
{
    using namespace PaymentLists;
    return conditionsOf({Vendor, Month, Date, PayKind, Remark, Due});
}
