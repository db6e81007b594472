#pragma once
// The list statements of the customer and vendor windows and of the customer dialog's projects, built
// from plain values: the condition dialogs' ConditionValues (16 conditions, each with its operator)
// become WHERE fragments whose values are all bound, never pasted into the text. Reads the category
// lookups of DM_db_lookup; throws ValidationError for a value the database cannot store.
#include "ConditionValues.h"
#include "MasterTable.h"

#include <QDate>

namespace PartnerLists {

// Employees share the vendors' table, columns and categories (SYAIN_FLG '1').
enum class Partner { Customer, Vendor, Employee };

// Row numbers of the conditions, as the dialogs number them.
enum Condition {
    Code = 1, FullName = 2, Category = 3, Yubin = 4, Address1 = 5, Address5 = 9, Tel = 10, Fax = 11,
    ClosingDay = 12, ReceiptDay = 13, Kind = 13, Kana = 14, ShortName = 15, RegistrationNo = 16,
};
// The order in which the checked conditions are appended.
const QList<int>& conditionOrder();

// Every customer (every vendor, every employee, retired ones too) with its category name, in code order.
ListStatement fullList(Partner partner);
// The list under the checked conditions and the kana tab (0 全, 1 あ … 10 わ), in code order.
ListStatement conditionList(Partner partner, const ConditionValues& values, int kanaTab);
// A postal code of 7 bytes or more cut to 6, a TEL or FAX of 12 bytes or more to 11 (CP932 bytes,
// never inside a character): what a "を含む" condition looks for.
QString containsValue(int condition, const QString& value);

// The vendor and employee picker's rows for its mode ("仕入", "日報", "社員", "納品先", "発注先"; any
// other mode filters nothing): never a retired person nor the code "-1"; the own company
// "0000000000" only as an ordering party (発注先). The search text matches code, short name or
// reading literally; the kana tab narrows by reading. By code.
ListStatement vendorPickerList(const QString& mode, const QString& text, int kanaTab);

// The projects of a customer with the sums of their contracts; progress 0 all, 1 未成, 2 完成 (then
// completed within from..to, both ends included), by project code.
ListStatement customerProjects(const QString& custId, int progress, const QDate& from, const QDate& to);

}  // namespace PartnerLists
