/*
 * Describes the customer window to the general partner window: which dataset it lists, its
 * columns, the search label and the condition dialog. The declaration is handed over once in the
 * constructor, and the behaviour itself lies in the base class. conditions() gives callers the
 * condition dialog under its own type.
 */
#include "Fcustmor.h"

#include "Fcustmor_sql.h"

#include <data/DMdb_m.h>

using namespace Qt::StringLiterals;

TF_custmor* F_custmor = nullptr;

namespace {

PartnerWindow::Declaration declareFcustmor()
{
    PartnerWindow::Declaration s;
    s.partner = PartnerLists::Partner::Customer;
    s.form = u"F_custmor"_s;
    // A pointer to member, so this function does not touch the data module itself.
    s.dataset = &TDM_db_m::CDS_Q_CUSTMOR;
    const auto centred = Qt::AlignHCenter;
    s.columns = {
        {.fieldName = u"CUST_CD"_s, .caption = u"CodeNo"_s, .titleAlignment = centred, .width = 80, .alignment = centred},
        {.fieldName = u"CUST_NAME_S"_s, .caption = u"顧客名"_s, .titleAlignment = centred, .width = 160},
        {.fieldName = u"SYOZOKU_NAME"_s, .caption = u"顧客区分"_s, .titleAlignment = centred, .width = 80, .alignment = centred},
        {.fieldName = u"JIGYOSYA_NO"_s, .caption = u"登録番号"_s, .titleAlignment = centred, .width = 110, .alignment = centred},
        {.fieldName = u"TEL"_s, .caption = u"TEL"_s, .titleAlignment = centred, .width = 90, .alignment = centred},
        {.fieldName = u"FAX"_s, .caption = u"FAX"_s, .titleAlignment = centred, .width = 90, .alignment = centred},
        {.fieldName = u"ADDRESS"_s, .caption = u"住所"_s, .titleAlignment = centred, .width = 250},
        {.fieldName = u"SHIMEBI"_s, .caption = u"締め日"_s, .titleAlignment = centred, .width = 50, .alignment = centred},
        {.fieldName = u"OUT_NYUKINBI"_s, .caption = u"入金日"_s, .titleAlignment = centred, .width = 80, .alignment = centred},
        {.fieldName = u"CUST_BIKOU"_s, .caption = u"備考"_s, .titleAlignment = centred, .width = 300},
    };
    s.findLabel = u"顧客名："_s;
    // Returns a new dialog without a parent, so the window that calls this has to take ownership.
    s.conditions = [] { return new TF_custmor_sql(); };
    s.size = QSize(932, 654);
    return s;
}

}  // namespace

TF_custmor::TF_custmor(QWidget* parent) : PartnerWindow(parent, declareFcustmor()) {}

TF_custmor_sql* TF_custmor::conditions() const
{
    // The cast holds because the declaration's factory creates a TF_custmor_sql; a change of type
    // there has to be followed here.
    return static_cast<TF_custmor_sql*>(conditionDialog());
}
