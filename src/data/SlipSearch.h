#pragma once
// Searches over slip lines: a declared table of condition rows (which column, how it compares, what an
// empty value asks for, whether "でない" and "以下" keep empty columns) turned into WHERE text and bound
// parameters; the line searches declared on it (their rows, statement and dataset), the purchase slip
// list, and the one bulk change of found lines.
// Every typed value is bound, LIKE patterns match the user's "%", "_" and "\" literally. Values that
// cannot be read are refused with a ValidationError before anything runs. The stock-issue and
// daily-report searches are declared in LineSearches.h.
#include "Condition.h"
#include "MasterTable.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <optional>

class ClientDataSet;
class TDM_db_shiire;

namespace SlipSearch {

// How a row compares.
enum class Kind {
    Choice,     // no value: the first choice gives whenFirst, any other otherwise
    Month,      // year and month of the line
    DateRange,  // from and to, both included
    SlipNo,     // a slip number typed without leading zeros, compared as ten digits
    Id,         // an id resolved from a typed code
    Number,     // a decimal number
    Text,       // a text compared as typed
    Remark,     // a text in its three spellings (as typed, full width, half width)
};

// What a row with no value asks for.
enum class Empty {
    NullUnlessNot,    // "でない": the column has a value; otherwise it has none
    NotNullUnlessIs,  // "である": the column has no value; otherwise it has one
};

struct RowDecl {
    int row = 0;
    Kind kind = Kind::Id;
    QString column;                // SQL expression compared (Month: the year)
    QString column2;               // Month: the month
    QString param;                 // parameter name (Month: year; DateRange: from)
    QString param2;                // Month: month; DateRange: to
    Empty empty = Empty::NullUnlessNot;
    bool notKeepsEmpty = false;    // "でない" with a value also lists lines whose column is empty
    bool atMostKeepsEmpty = false; // "以下" with a value also lists them
    QString firstChoice;           // Choice rows: the choice that gives whenFirst
    QString whenFirst, otherwise;  // Choice rows: the whole comparison
    QString label;                 // the refusal's subject ("伝票No")
    int maxBytes = 0;              // Text, Remark: what the column holds, in bytes (0: not known);
                                   // a longer text is decided without asking the database
};

// The rows as the condition dialog hands them over.
using Condition = ::Condition;
using Conditions = QMap<int, Condition>;  // by row number

struct Where {
    QString text;  // " AND …" per switched-on row, in table order; empty when none is on
    QVariantMap params;
};

// T_DENPYO's TANI and DENPYO_BIKOU, in bytes (VARCHAR(10) and VARCHAR(100) of two-byte characters).
constexpr int kUnitBytes = 20;
constexpr int kRemarkBytes = 200;

// The bytes the column of row holds (its maxBytes), 0 when the row declares none: the limit of the
// condition dialogs' field for it.
int columnBytes(const QList<RowDecl>& table, int row);

// The WHERE text and parameters of the switched-on rows. Throws ValidationError for a value that
// cannot be read (a slip number, number or rate that is no number; a range whose dates do not convert).
Where build(const QList<RowDecl>& table, const Conditions& conditions);

// The slip-line columns a search's rows compare, each with its rule: what an empty value asks for,
// whether "でない" and "以下" keep lines whose column is empty, its name in refusals.
enum class LineColumn {
    Payment,       // choice: あり (a payment slip) or not
    Checked,       // choice: 済 (checked) or not
    AfterClosing,  // choice: である (entered after closing) or not
    Month,         // DENPYO_Y and DENPYO_M
    Date,          // NOHIN_DATE from S_DATE to E_DATE
    SlipNo,        // DENPYO_GROUP_ID as ten digits (named by the row's label)
    Gyosya, Account, SubAccount, Item, Customer, Project, WorkType, Place,  // ids
    TaxRate, Su, Tanka, Kingaku, Tax, KingakuKomi, NinkuRitsu, Ninku,     // numbers
    Unit,          // TANI as typed
    Remark,        // DENPYO_BIKOU in its three spellings
};
// A table's row: its number, the column it compares, the column's name in refusals when the search
// calls it otherwise ("時間" for SU).
struct LineRow {
    int row;
    LineColumn column;
    QString label = {};
};
// The rows of a table, in the order their clauses are appended.
QList<RowDecl> lineRows(std::initializer_list<LineRow> rows);

// The bulk change of found lines: the switched-on columns.
struct BulkChange {
    bool item = false;
    QString kamokuId, hojoKamokuId, saimokuId;
    bool project = false;
    QString kojiId;
    bool workType = false;
    QString kosyuId;
    bool place = false;
    QString nohinsakiId;
    bool remark = false;
    QString bikou;
};
// The columns a search's bulk change may rewrite.
enum BulkField : unsigned { ChangeItem = 1, ChangeProject = 2, ChangeWorkType = 4, ChangePlace = 8, ChangeRemark = 16 };
struct BulkOutcome {
    bool ok = false;
    int lines = 0;          // lines the result held
    int written = 0;        // lines the database really rewrote
    int beforeFiscal = 0;   // left: their month ends before the fiscal start
    QStringList months;     // those lines' months, "2015年3月"
    int withoutMonth = 0;   // left: no year and month to hold against the fiscal start
    int keptInStock = 0;    // left: receipts with issues that would have left 在庫
    int gone = 0;           // left: no longer in the database as listed (deleted since the search)
    int changed() const { return written; }
};

// One search over slip lines, declared: its condition rows, the statement around their WHERE text
// (by date, slip and line), its result dataset and what its bulk change may rewrite.
struct LineSearchDecl {
    QString dataSet;                 // "CDS_DENPYO_SERCH": the dataset's name under the data module
    QList<RowDecl> rows;             // in the order their clauses are appended
    QString select;                  // "SELECT … FROM … JOIN …", up to the WHERE
    QString lines;                   // the lines it lists: the WHERE's first condition
    QStringList sums;                // aggregates below the grid: "SUM_" and the column
    QMap<QString, QString> formats;  // display formats by field (a sum without one: ",0")
    unsigned bulkFields = 0;         // BulkField: the columns its bulk change writes (0: none)
    // Why a bulk change cannot be written (empty when it can).
    std::function<QString(const BulkChange&)> refusal;
};
// The names of the masters every line search shows (the work type to the tax kind: D.KOSYU_ID …
// D.TAX_ID, with a comma after) and their joins (KS, N, KM, HKM, S, Z, H and G over D).
const QString& slipLineNames();
const QString& slipLineJoins();
// The search's statement for the conditions.
ListStatement statement(const LineSearchDecl& search, const Conditions& conditions);
// The search's dataset, made on first use as a child of the data module: the sums, the sort column,
// the display rules of the ids, amounts and dates.
ClientDataSet* dataSet(TDM_db_shiire& dm, const LineSearchDecl& search);

// Row numbers of the purchase-line search (its check boxes' tags).
enum PurchaseRow {
    Month = 1, NohinDate = 2, SlipNo = 3, Vendor = 4, Account = 5, SubAccount = 6, Item = 7, TaxRate = 8,
    Customer = 9, Quantity = 10, Unit = 11, UnitPrice = 12, Amount = 13, Tax = 14, AmountWithTax = 15,
    Project = 16, WorkType = 17, Place = 18, Checked = 19, Payment = 20, AfterClosing = 21, Remark = 22,
};
// The purchase-line search: purchase lines of existing projects, no subtotal rows; its bulk change
// writes every column it has.
const LineSearchDecl& purchaseLines();
// Its 22 rows, its statement and its dataset (CDS_DENPYO_SERCH).
inline const QList<RowDecl>& purchaseLineRows() { return purchaseLines().rows; }
inline ListStatement purchaseLineSearch(const Conditions& conditions) { return statement(purchaseLines(), conditions); }
inline ClientDataSet* purchaseSearchDataSet(TDM_db_shiire& dm) { return dataSet(dm, purchaseLines()); }

// Row numbers of the purchase slip list's conditions.
enum SlipListRow { ListVendor = 1, ListMonth = 2 };
const QList<RowDecl>& slipListRows();
// One row per purchase slip with its vendor, sums and line count, by slip number.
ListStatement slipList(const Conditions& conditions);

// A line item (摘要) with its account and sub-account, found by its code (bound); nothing when no item
// has the code or the database cannot be asked.
struct LineItem {
    QString kamokuId, hojoKamokuId, saimokuId, name;
};
std::optional<LineItem> lineItemByCode(TDM_db_shiire& dm, const QString& code);

// The UPDATE of one line (parameter DENPYO_ID) and its values.
ListStatement bulkUpdateStatement(const BulkChange& change);
// The bulk change of every search: rewrites every line of lines in one transaction
// (DENPYO_IKKATSU_UPDATE), only the columns the search declares. Throws ValidationError with the
// search's refusal. The outcome counts the lines the database really rewrote and, for each reason,
// those left.
BulkOutcome bulkChange(TDM_db_shiire& dm, ClientDataSet& lines, const BulkChange& change, const LineSearchDecl& search);
// The purchase-line search's.
inline BulkOutcome bulkChange(TDM_db_shiire& dm, ClientDataSet& lines, const BulkChange& change)
{
    return bulkChange(dm, lines, change, purchaseLines());
}
// What a successful bulk change tells the user: the lines rewritten and, for each reason, those left,
// in the search's word for its lines ("仕入明細", "日報明細").
QString bulkReport(const BulkOutcome& outcome, const QString& lineWord);

}  // namespace SlipSearch
