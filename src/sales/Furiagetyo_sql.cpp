#include "Furiagetyo_sql.h"

#include <controls/ShellServices.h>
#include <data/DMdb_lookup.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

TF_uriagetyo_sql* F_uriagetyo_sql = nullptr;
TF_urikake_ichiran_sql* F_urikake_ichiran_sql = nullptr;

namespace {

using namespace Qt::StringLiterals;

}  // namespace

TF_uriagetyo_sql::TF_uriagetyo_sql(QWidget* parent)
    : ConditionDialog(parent, {.form = u"F_uriagetyo_sql"_s, .caption = u"売上帳集計条件"_s, .runCaption = u"集計実行(&E)"_s})
{
    F_uriagetyo_sql = this;
    addBox(new QLabel(u"売上帳を集計する顧客と期間を指定してください。"_s, this));
    Lookup customer = lookupIn(&TDM_db_lookup::CDS_T_CUSTMOR, u"CUST_CD"_s, u"CUST_NAME_S"_s, u"CUST_ID"_s, PickerKind::CustList);
    customer.toolTip = u"顧客のコード番号を入力します。"_s;
    lookupRow(1, u"顧客名"_s, customer);
    fixedRow(1);
    E_CUST_CD = rowCode(1);
    E_CUST_CD->setObjectName(u"E_CUST_CD"_s);
    E_CUST_NAME = rowName(1);
    E_CUST_NAME->setObjectName(u"E_CUST_NAME"_s);
    // The customer first: a code that matches none leaves the name empty.
    check([this](const ConditionValues&) { return !E_CUST_NAME->text().isEmpty(); }, u"顧客を選択してください。"_s, E_CUST_CD);
    namedPeriod(u"期間"_s, E_S_DATE, E_E_DATE);
    E_S_DATE->setToolTip(u"集計期間を入力します。"_s);
    E_E_DATE->setToolTip(u"集計期間を入力します。"_s);
    // Cancelled after a change of the period alone, the ledger keeps its print: it prints the period
    // it shows.
    unmarked({E_S_DATE, E_E_DATE});
}

QString TF_uriagetyo_sql::CUST_ID() const
{
    return rowId(1);
}

QDate TF_uriagetyo_sql::sDate() const
{
    return ShellServices::dateIn(E_S_DATE->text());
}

QDate TF_uriagetyo_sql::eDate() const
{
    return ShellServices::dateIn(E_E_DATE->text());
}

void TF_uriagetyo_sql::preset(const QString& custCd, const QDate& from, const QDate& to)
{
    E_CUST_CD->setText(custCd);
    E_S_DATE->setText(from.toString(u"yyyy/MM/dd"_s));
    E_E_DATE->setText(to.toString(u"yyyy/MM/dd"_s));
}

TF_urikake_ichiran_sql::TF_urikake_ichiran_sql(QWidget* parent)
    : ConditionDialog(parent, {.form = u"F_urikake_ichiran_sql"_s, .caption = u"売掛金一覧表集計条件"_s,
                               .runCaption = u"集計実行(&E)"_s})
{
    F_urikake_ichiran_sql = this;
    addBox(new QLabel(u"売掛金一覧表を集計する条件を指定してください。"_s, this));
    namedPeriod(u"期間"_s, E_S_DATE, E_E_DATE);
    E_S_DATE->setToolTip(u"集計期間を入力します。"_s);
    E_E_DATE->setToolTip(u"集計期間を入力します。"_s);
    CB_ZAN = option(u"CB_ZAN"_s, u"売上・入金・残高のない顧客は表示しない(&V)"_s, true);
    nameWords(CB_ZAN, {}, u"全顧客"_s);
    // Only the period counts as a change: a cancel after switching this leaves the print as it was.
    unmarked({CB_ZAN});
}

QDate TF_urikake_ichiran_sql::sDate() const
{
    return ShellServices::dateIn(E_S_DATE->text());
}

QDate TF_urikake_ichiran_sql::eDate() const
{
    return ShellServices::dateIn(E_E_DATE->text());
}
