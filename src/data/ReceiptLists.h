#pragma once
// The receipt lists of the sales folder: the receipt list (one row per receipt with a column per kind
// and the total row), the receivables management table (notes, でんさい and factoring with their
// outcome), the allocation rows by project and the kind lines by kind. Each screen's conditions are
// a SlipSearch::Conditions value turned into bound WHERE text by its row table; the datasets live under
// DM_db_uriage and are made on first use.
#include "MasterTable.h"
#include "SlipSearch.h"

#include <QList>
#include <QString>
#include <QStringList>

class ClientDataSet;
class TDM_db_uriage;

namespace ReceiptLists {

using SlipSearch::Condition;
using SlipSearch::Conditions;

// --- 入金 (receipt list): header alias N, so one text serves every statement.
enum NyukinRow { NyukinNo = 1, NyukinCust = 2, NyukinDate = 3 };
const QList<SlipSearch::RowDecl>& nyukinRows();
// The conditions' WHERE text (" AND …") and parameters. Throws ValidationError for a number that is no
// number or a date range that does not convert ("集計する期間が不正です。").
SlipSearch::Where nyukinWhere(const Conditions& c);
// The receipts with their kind lines, one statement: the list and its sums come from the same rows.
ListStatement nyukinRowsStatement(const Conditions& c);
// The receipt field of a kind ("K0000000004").
QString kindField(const QString& kindId);
// CDS_Q_NYUKIN, rebuilt by loadNyukin.
ClientDataSet* nyukinDataSet(TDM_db_uriage& dm);
// The list into CDS_Q_NYUKIN: one row per receipt (SORT_ID 0) with a field per kind of kindIds (empty
// where the receipt has no line of the kind), the total row last (SORT_ID 1, N_GROUP_ID "　", name
// "合　　　　 計") holding the kinds' sums and the sum of every listed line. Order: receipt date and
// number. A query error or a refused value leaves the dataset closed and passes on.
void loadNyukin(TDM_db_uriage& dm, const Conditions& c, const QStringList& kindIds);
const QString& totalNumber();  // "　"
const QString& totalName();    // "合　　　　 計"

// --- 債権管理表 (receivables management table)
enum UketeRow { UketeNo = 1, UketeCust = 2, UketeDue = 3, UketeDate = 4 };
const QList<SlipSearch::RowDecl>& uketeRows();
// The outcomes of the table's list, "<すべて>" first.
const QStringList& outcomes();
struct UketeConditions {
    QString outcome = QStringLiteral("未決済");  // "<すべて>", "未決済" (null or ''), or a stored outcome
    Conditions rows;
    bool tegata = true, densai = true, factoring = true;  // kinds 0000000004, 0000000010, 0000000005
};
// Lines with a due date only, by receipt date, receipt number and line id.
ListStatement uketeStatement(const UketeConditions& c);
ClientDataSet* uketeDataSet(TDM_db_uriage& dm);  // CDS_UKETE

// --- 工事別入金表 (allocation rows by project)
enum KojiRow { KojiNo = 1, KojiCust = 2, KojiKubun = 3, KojiDate = 4, KojiContract = 5, KojiProject = 6 };
const QList<SlipSearch::RowDecl>& kojiRows();
// The rows in no order: the dataset orders them by kojiOrder() when it opens.
ListStatement kojiStatement(const Conditions& c);
// Receipt date, receipt number and line, as index field names.
const QString& kojiOrder();
ClientDataSet* kojiDataSet(TDM_db_uriage& dm);  // CDS_Q_NYUKIN_KOJI, ordered by kojiOrder() at every open
// A contract of a project by its code (both bound); empty id and name when there is none.
struct Contract {
    QString id, name;
};
Contract contractByCode(TDM_db_uriage& dm, const QString& kojiId, const QString& kCd);
// The code of a contract; empty when there is none.
QString contractCode(TDM_db_uriage& dm, const QString& kId);

// --- 区分別入金表 (kind lines by kind)
enum SyuRow { SyuNo = 1, SyuCust = 2, SyuKubun = 3, SyuDate = 4, SyuBikou = 5, SyuDue = 6 };
const QList<SlipSearch::RowDecl>& syuRows();
ListStatement syuStatement(const Conditions& c);
ClientDataSet* syuDataSet(TDM_db_uriage& dm);  // CDS_Q_NYUKIN_SYU

}  // namespace ReceiptLists
