#pragma once
// The payment lists' rows: the slip list (支払, CDS_Q_KESSAI: a row per slip with an amount column per
// payment kind and the total row), the lines by kind (区分別支払表, CDS_KESSAI_SYU) and the due-dated
// lines (債務管理表, CDS_SHITE). Their conditions are rows of the slip-search clause builder, so every
// value is bound and "を含む" matches the typed "%", "_" and "\" literally; a date range whose text is
// no date is refused with "集計する期間が不正です。" (ValidationError) before anything runs.
#include "SlipSearch.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

class ClientDataSet;
class TDM_db_shiire;

namespace PaymentLists {

// --- 支払: conditions on the slip header
enum SlipRow { SlipVendor = 1, SlipMonth = 2, SlipDate = 3 };
const QList<SlipSearch::RowDecl>& slipRows();
// The name of a kind's amount column ("K" and the kind id).
QString kindField(const QString& kesKubunId);
// Rebuilds CDS_Q_KESSAI: the slips of the conditions by number (SORT_ID 0, each slip's amount per kind
// in its kind column, empty where it has none, KESSAI_KOMI as its header stores it), then the total
// row (SORT_ID 1, "合　　　　 計", the kinds' sums, KESSAI_KOMI the sum of all lines), also when no
// slip matches. kinds: (id, name) in code order. The cursor on the first row; an error leaves it closed.
void slipList(TDM_db_shiire& dm, const SlipSearch::Conditions& conditions, const QList<std::pair<QString, QString>>& kinds);
// The name shown on the total row.
const QString& totalName();

// --- 区分別支払表: one row per payment line, by slip and line
enum KindRow { Vendor = 1, Month = 2, Date = 3, PayKind = 4, Remark = 5, Due = 6 };
const QList<SlipSearch::RowDecl>& kindRows();
ListStatement byKind(const SlipSearch::Conditions& conditions);

// --- 債務管理表: lines of the five due-dated kinds that carry a due date, by payment date, slip, line
enum DueRow { No = 1, DueVendor = 2, IssueDate = 3, DueDate = 4, DueRemark = 5 };
const QList<SlipSearch::RowDecl>& dueRows();
// The kinds listed: 手形, ファクタリング, 回し手形, でんさい, でんさい（譲渡）, in that order.
const QStringList& dueKinds();
// kindIds: the ticked ones of dueKinds(); none lists nothing.
ListStatement dueDated(const SlipSearch::Conditions& conditions, const QStringList& kindIds);

// The line lists' display: slip numbers without leading zeros, dates yyyy/mm/dd, amounts ",0" (once
// per dataset).
void showLines(ClientDataSet& ds);

}  // namespace PaymentLists
