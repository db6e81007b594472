#pragma once
// The two other members of the slip-line search family on the shared clause builder: the stock-issue
// search (issue lines, each with the receipt line it draws on) and the daily-report line search with
// its bulk change. Each declares its row table, its statement and its result dataset.
#include "SlipSearch.h"

namespace SlipSearch {

namespace Issue {
// Row numbers of the issue search (its check boxes' tags).
enum Row : int {
    Date = 2, No = 3, Account = 5, SubAccount = 6, Item = 7, Quantity = 10, Unit = 11, UnitPrice = 12, Amount = 13,
    Project = 16, WorkType = 17, Place = 18,
};
// The 12 rows, in the order their clauses are appended.
const QList<RowDecl>& rows();
// Issue lines of any project (also of a project gone), with SHIIRE_DENPYO_ID, the receipt line they
// draw on (empty when it is gone); by issue date, issue slip, line.
ListStatement search(const Conditions& conditions);
// CDS_SYUKKO_SERCH, made on first use as a child of the data module.
ClientDataSet* dataSet(TDM_db_shiire& dm);
}  // namespace Issue

namespace Daily {
// Row numbers of the daily-report line search.
enum Row : int {
    Month = 1, Date = 2, No = 3, Worker = 4, Account = 5, SubAccount = 6, Item = 7, Customer = 8, Hours = 10, Factor = 11,
    UnitPrice = 12, Amount = 13, Tax = 14, AmountWithTax = 15, Project = 16, WorkType = 17, AfterClosing = 18,
    Remark = 19, ManDays = 20,
};
// The 19 rows, in the order their clauses are appended (not the screen's order).
const QList<RowDecl>& rows();
// Daily-report lines of existing projects, no subtotal rows; by work date, report, line.
ListStatement search(const Conditions& conditions);
// CDS_NIPPO_SERCH, made on first use as a child of the data module.
ClientDataSet* dataSet(TDM_db_shiire& dm);

// Why a bulk change of daily-report lines cannot be written (empty when it can): a materials line
// item or the stock project never stand on a daily report, and a work type goes with its project.
QString refusal(const BulkChange& change);
// Rewrites the listed lines (line item, project, work type) in one transaction; lines of months
// before the fiscal start are left and counted. Throws ValidationError with refusal()'s message.
BulkOutcome bulkChange(TDM_db_shiire& dm, ClientDataSet& lines, const BulkChange& change);
}  // namespace Daily

}  // namespace SlipSearch
