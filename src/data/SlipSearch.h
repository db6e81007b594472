#pragma once
// Searches over slip lines: a declared table of condition rows (which column, how it compares, what an
// empty value asks for, whether "でない" and "以下" keep empty columns) turned into WHERE text and bound
// parameters; the purchase slip list, the purchase-line search and the bulk change of found lines.
// Every typed value is bound, LIKE patterns match the user's "%", "_" and "\" literally. Values that
// cannot be read are refused with a ValidationError before anything runs. The stock-issue and
// daily-report searches declare their own row tables on the same builder.
#include "MasterTable.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>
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

// One row as the dialog holds it.
struct Condition {
    bool on = false;
    QString relation;  // "である", "でない", "以上", "以下", "を含む"; a Choice row's choice
    QString text;      // the typed value
    QString id;        // the resolved id (Id rows)
    QString fullWidth, halfWidth;  // Remark: the text's other spellings (empty: the text)
    int year = 0, month = 0;
    QDate from, to;    // DateRange: null when the typed text is no date
};
using Conditions = QMap<int, Condition>;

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

// Row numbers of the purchase-line search (its check boxes' tags).
enum PurchaseRow {
    Month = 1, NohinDate = 2, SlipNo = 3, Vendor = 4, Account = 5, SubAccount = 6, Item = 7, TaxRate = 8,
    Customer = 9, Quantity = 10, Unit = 11, UnitPrice = 12, Amount = 13, Tax = 14, AmountWithTax = 15,
    Project = 16, WorkType = 17, Place = 18, Checked = 19, Payment = 20, AfterClosing = 21, Remark = 22,
};
// The 22 rows of the purchase-line search, in the order their clauses are appended.
const QList<RowDecl>& purchaseLineRows();
// The full search: purchase lines of existing projects, no subtotal rows, by delivery date, slip, line.
ListStatement purchaseLineSearch(const Conditions& conditions);

// Row numbers of the purchase slip list's conditions.
enum SlipListRow { ListVendor = 1, ListMonth = 2 };
const QList<RowDecl>& slipListRows();
// One row per purchase slip with its vendor, sums and line count, by slip number.
ListStatement slipList(const Conditions& conditions);

// The purchase-line search's dataset (CDS_DENPYO_SERCH), made on first use as a child of the data
// module: the sums, the sort column, the display rules of the ids and amounts.
ClientDataSet* purchaseSearchDataSet(TDM_db_shiire& dm);

// A line item (摘要) with its account and sub-account, found by its code (bound); nothing when no item
// has the code or the database cannot be asked.
struct LineItem {
    QString kamokuId, hojoKamokuId, saimokuId, name;
};
std::optional<LineItem> lineItemByCode(TDM_db_shiire& dm, const QString& code);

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
struct BulkOutcome {
    bool ok = false;
    int lines = 0;          // lines the result held
    int beforeFiscal = 0;   // left: their month ends before the fiscal start
    QStringList months;     // those lines' months, "2015年3月"
    int withoutMonth = 0;   // left: no year and month to hold against the fiscal start
    int keptInStock = 0;    // left: receipts with issues that would have left 在庫
    int changed() const { return lines - beforeFiscal - withoutMonth - keptInStock; }
};
// The UPDATE of one line (parameter DENPYO_ID) and its values.
ListStatement bulkUpdateStatement(const BulkChange& change);
// Rewrites every line of lines in one transaction (DENPYO_IKKATSU_UPDATE); the counts of the lines left.
BulkOutcome bulkChange(TDM_db_shiire& dm, ClientDataSet& lines, const BulkChange& change);
// What a successful bulk change tells the user: the lines rewritten and, for each reason, those left,
// in the search's word for its lines ("仕入明細", "日報明細").
QString bulkReport(const BulkOutcome& outcome, const QString& lineWord);

}  // namespace SlipSearch
