#pragma once
// What the payment slip asks the database and the vendor lookups at registration and on a change of
// vendor, beside the slip routines of DM_db_shiire (DMdb_shiire_kessai.cpp).
#include <QString>

class TDM_db_shiire;

namespace Kessai {

// Whether the record a payment slip refers to still exists.
enum class Ref { Vendor, SubAccount, Project, WorkType };
bool KESSAI_REF_EXISTS(TDM_db_shiire& module, Ref ref, const QString& id);
// The vendor's rounding rule for the tax inside discounts (TAX_HASU); empty when the vendor is unknown.
QString KESSAI_TAX_KUBUN(const TDM_db_shiire& module, const QString& gyosyaId);

}  // namespace Kessai
