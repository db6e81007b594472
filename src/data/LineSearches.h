#pragma once
// The two other line searches declared on the shared clause builder: the stock-issue search (issue
// lines, each with the receipt line it draws on) and the daily-report line search with its bulk
// change. Each is a LineSearchDecl: its row table, its statement and its result dataset.
#include "SlipSearch.h"

namespace SlipSearch {

namespace Issue {
// Row numbers of the issue search (its check boxes' tags).
enum Row : int {
    Date = 2, No = 3, Account = 5, SubAccount = 6, Item = 7, Quantity = 10, Unit = 11, UnitPrice = 12, Amount = 13,
    Project = 16, WorkType = 17, Place = 18,
};
// Issue lines of any project (also of a project gone), with SHIIRE_DENPYO_ID, the receipt line they
// draw on (empty when it is gone); by issue date, issue slip, line. Its dataset is CDS_SYUKKO_SERCH.
const LineSearchDecl& declaration();
// The 12 rows, the statement and the dataset of the declaration.
inline const QList<RowDecl>& rows() { return declaration().rows; }
inline ListStatement search(const Conditions& conditions) { return statement(declaration(), conditions); }
inline ClientDataSet* dataSet(TDM_db_shiire& dm) { return SlipSearch::dataSet(dm, declaration()); }
}  // namespace Issue

namespace Daily {
// Row numbers of the daily-report line search.
enum Row : int {
    Month = 1, Date = 2, No = 3, Worker = 4, Account = 5, SubAccount = 6, Item = 7, Customer = 8, Hours = 10, Factor = 11,
    UnitPrice = 12, Amount = 13, Tax = 14, AmountWithTax = 15, Project = 16, WorkType = 17, AfterClosing = 18,
    Remark = 19, ManDays = 20,
};
// Daily-report lines of existing projects, no subtotal rows; by work date, report, line. Its dataset
// is CDS_NIPPO_SERCH; its bulk change writes the line item, the project and the work type.
const LineSearchDecl& declaration();
// The 19 rows (in the order their clauses are appended, not the screen's), the statement and the
// dataset of the declaration.
inline const QList<RowDecl>& rows() { return declaration().rows; }
inline ListStatement search(const Conditions& conditions) { return statement(declaration(), conditions); }
inline ClientDataSet* dataSet(TDM_db_shiire& dm) { return SlipSearch::dataSet(dm, declaration()); }

// Why a bulk change of daily-report lines cannot be written (empty when it can): a materials line
// item or the stock project never stand on a daily report, and a work type goes with its project.
QString refusal(const BulkChange& change);
// The bulk change of the declaration: lines of months before the fiscal start are left and counted.
// Throws ValidationError with refusal()'s message.
inline BulkOutcome bulkChange(TDM_db_shiire& dm, ClientDataSet& lines, const BulkChange& change)
{
    return SlipSearch::bulkChange(dm, lines, change, declaration());
}
}  // namespace Daily

}  // namespace SlipSearch
