#pragma once
// The construction track-record statement (工事経歴書, 2008 form) over the rows the track-record screen
// hands over: one section per kind of work, each on pages of its own, one record per project or one
// combined record per run of marked projects, orderer-kind subtotals, page subtotals and section totals
// in thousands of yen, Japanese-era dates; then the page naming the permitted kinds without a record.
// The request carries the rows (fieldNames/values, in the screen's order), the options as flags
// (GIJYUTSUSYA_FLG, ACCOUNT_FLG, JISSEKI_FLG "True"/"False", TAX_FLG "1"/"0") and in record the company's
// KISYU and KIMATSU, the kinds (KOJI_KUBUN: maps of KOJI_KUBUN_ID1, KOJI_KUBUN_NAME1, KOJI_KUBUN_NAME2,
// KYOKA_KUBUN) and the orderer kinds (TYUMONSYA_KUBUN: maps of TYUMONSYA_KUBUN_ID, NAME_KEI).
#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

class PrintHost;

namespace Keirekisyo {

// The eras from their first day; a date before the first has none.
struct Era {
    QString name;
    QDate start;
};
const QList<Era>& eras();

// A date in the era calendar: "gg" the era's name, "e" the year within the era (its first year 1), "m"
// the month, both without leading zeros; text in double quotes as it stands (e"."m → "6.4"). A null
// date gives "".
QString formatDate(const QDate& date, const QString& pattern);

// The statement, with the 実績なし page when its option is on; run under the host's frame.
bool print(PrintHost& host);
// The 実績なし page appended to the report being made (no page open).
void appendWithoutRecord(PrintHost& host);

// The request's rows in the order the statement takes them: grouped by kind (ascending id, no kind
// first), then by orderer kind, the screen's order kept within a group.
QList<int> statementOrder(const QList<QVariant>& kinds, const QList<QVariant>& ordererKinds);

}  // namespace Keirekisyo
