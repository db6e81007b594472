#include "Fmiharai_ichiran_sql.h"

#include <QCheckBox>

using namespace Qt::StringLiterals;

TF_miharai_ichiran_sql* F_miharai_ichiran_sql = nullptr;

TF_miharai_ichiran_sql::TF_miharai_ichiran_sql(QWidget* parent)
    : PayableConditionDialog(parent, u"F_miharai_ichiran_sql"_s, u"未払金一覧表"_s, u"期間"_s)
{
    // Leaving out empty vendors changes no condition of what was printed.
    disconnect(CB_ZAN, &QCheckBox::toggled, this, nullptr);
    JOKEN_CHANGE_FLG = false;
}

payables::UnpaidConditions TF_miharai_ichiran_sql::conditions() const
{
    return read<payables::UnpaidConditions>();
}
