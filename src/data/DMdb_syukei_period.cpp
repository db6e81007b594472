// The period reports' runs: the projects and their figures from the one builder (PeriodRuns.h), the
// rows written in memory, the common-cost and summary rows, the default order.
#include "DMdb_syukei.h"
#include "MemoryTable.h"
#include "RunProgress.h"

#include <dataset/ClientDataSet.h>
#include <dataset/DisplaySuspender.h>
#include <dataset/Field.h>

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <functional>
#include <map>
#include <type_traits>

using namespace Qt::StringLiterals;

// Named rather than anonymous: the data library is compiled in batches, and these names would meet
// those of the neighbouring files.
namespace period_rows {

using namespace periodrun;

// This suffix pairs a plain amount column with its with-tax twin. amounts() creates both names,
// summaryRows() finds the twin by appending it, and the loops over an empty string and kKomi run
// one formula for both. putFigures() also spells the suffix out in names such as KEIYAKU_KOMI, so
// the two must stay the same.
const QString kKomi = u"_KOMI"_s;
// The id that projectRowKeys() and customerRowKeys() give to the common-cost rows, which belong to
// no project or customer.
const QString kNoProject = u"0000000000"_s;
// A full-width space, not an empty string, so the code cells of a common-cost row hold a value
// that looks blank.
const QString kBlankCode = u"　"_s;
const QString kSubtotal = u"小　　　　 計"_s;
const QString kTax = u"消　 費　 税"_s;
const QString kTotal = u"税　込　合　計"_s;
// Indexed by account number in step with Amounts::net and Amounts::gross. The loops run to
// costing::AccountCount, so the order and the length must follow that enumeration.
const char* const kAccounts[] = {"G410", "G420", "G430", "G450"};

// LastCode is read at the time of the call. It is a static object defined in another source file,
// and a copy taken at namespace scope here could be made before it is constructed.
QString z5()
{
    return TDM_db_syukei::LastCode;
}

// The first four characters of LastCode followed by n in two digits, so n = 2 gives the four
// characters and "02". This keeps the project ids of the three summary rows apart.
QString z4(int n)
{
    return TDM_db_syukei::LastCode.left(4) + u"%1"_s.arg(n, 2, 10, QLatin1Char('0'));
}

// --- columns

void text(ClientDataSet& ds, const QString& name)
{
    ds.addField(FieldDef::inMemory(name, FieldType::Text));
}

void integer(ClientDataSet& ds, const QString& name, FieldType type = FieldType::Int32, bool format = false)
{
    // Grouping of thousands is opt-in, because ids, years and flags are made by the same function
    // as counts.
    FieldDef d = FieldDef::inMemory(name, type);
    if (format)
        d.displayFormat = u",0"_s;
    ds.addField(d);
}

// A date of the works, shown in the program's date format.
void timestamp(ClientDataSet& ds, const QString& name)
{
    ds.addField(FieldDef::inMemory(name, FieldType::Timestamp)).setDisplayFormat(u"yyyy/mm/dd"_s);
}

// An amount and its twin with tax: Money shown ",0"; a ratio pair: double shown ",0.0 %".
void amounts(ClientDataSet& ds, const QStringList& names)
{
    for (const QString& n : names) {
        // The ending of the name decides the type. A ratio becomes a Double, and that is what
        // keeps it out of Totals, summaryRows() and rollUp(), which pick their columns by
        // FieldType::Money. A new ratio column therefore needs a name ending in _RITSU.
        const bool ratio = n.endsWith(u"_RITSU"_s);
        for (const QString& name : {n, n + kKomi}) {
            FieldDef d = FieldDef::inMemory(name, ratio ? FieldType::Double : FieldType::Money);
            d.displayFormat = ratio ? u",0.0 %"_s : u",0"_s;
            ds.addField(d);
        }
    }
}

// Adds a column pair for each contract and receipt kind of the run, named by the prefix and the
// kind's id. The columns thus differ from run to run, and putFigures() builds the same names to
// fill them, so both places must change together.
void kindColumns(ClientDataSet& ds, const ProjectSet& set)
{
    QStringList names;
    for (const Kind& k : set.contractKinds)
        names << u"KEIYAKU"_s + k.id;
    for (const Kind& k : set.receiptKinds)
        names << u"NYUKIN"_s + k.id;
    amounts(ds, names);
}

// The amount columns shared by all the period reports, in display order. The list is built once
// and handed out by const reference; callers take a copy before they append their own columns.
const QStringList& figureColumns()
{
    static const QStringList c{u"KEIYAKU"_s, u"SEIKYU"_s, u"NYUKIN"_s, u"NEBIKI"_s, u"G410"_s, u"G420"_s,
                               u"G430"_s,    u"G450"_s,   u"GENKA"_s,  u"RIEKI"_s,  u"RIEKI_RITSU"_s};
    return c;
}

// The project report's columns (the work-in-progress report with the receipts-to-cost ratio).
void projectColumns(ClientDataSet& ds, const ProjectSet& set, bool sashihikiRitsu)
{
    // The kind columns depend on the run, so the definition is started afresh and the fields are
    // all added before createDataSet().
    memorytable::reset(ds);
    integer(ds, u"SORT_ID"_s);
    // The roll-ups' work dataset has no such column, which is why putProject() asks for the field
    // before it writes 0.
    integer(ds, u"KOJI_KOSYU_ID"_s);
    for (const char* n : {"KOJI_ID", "KOJI_CD", "KOJI_NAME_S", "KOJI_NAME_KANA", "CUST_ID", "CUST_CD", "CUST_NAME_S",
                          "KOSYU_CD", "KOSYU_NAME", "EIGYO_ID", "EIGYO_CD", "EIGYO_NAME", "TANTO_ID", "TANTO_CD",
                          "TANTO_NAME", "GIJYUTSUSYA_ID", "GIJYUTSUSYA_CD", "GIJYUTSUSYA_NAME"})
        text(ds, QString::fromLatin1(n));
    timestamp(ds, u"KOKI_S"_s);
    timestamp(ds, u"KOKI_E"_s);
    for (const char* n : {"KOKI_S_Y", "KOKI_S_M", "KOKI_E_Y", "KOKI_E_M"})
        integer(ds, QString::fromLatin1(n), FieldType::Int16);
    text(ds, u"HAIFU_FLG"_s);
    integer(ds, u"KOJI_COLOR"_s);
    QStringList figures = figureColumns();
    figures << u"SASHIHIKI"_s;
    // Besides holding the ratio, this column marks the work-in-progress report: commonCostRow()
    // writes SASHIHIKI just where SASHIHIKI_RITSU exists.
    if (sashihikiRitsu)
        figures << u"SASHIHIKI_RITSU"_s;
    figures << u"MISYU"_s << u"KOSYU_G410"_s << u"KOSYU_G420"_s << u"KOSYU_G430"_s << u"KOSYU_G450"_s
            << u"KOSYU_GENKA"_s;
    amounts(ds, figures);
    kindColumns(ds, set);
    integer(ds, u"KOSYU_TENKAI_FLG"_s);
    // Stays empty while the rows are written; defaultOrder() numbers it as the last step.
    integer(ds, u"SORT_COLUMN"_s);
    ds.createDataSet();
}

// The customer report's working projects.
void workColumns(ClientDataSet& ds, const ProjectSet& set)
{
    // There are no staff, colour or KOJI_KOSYU_ID columns here, so rows of this dataset must be
    // written with staff = false.
    memorytable::reset(ds);
    integer(ds, u"SORT_ID"_s);
    for (const char* n : {"KOJI_ID", "KOJI_CD", "KOJI_NAME_S", "KOJI_NAME_KANA", "CUST_ID", "CUST_CD", "CUST_NAME_S"})
        text(ds, QString::fromLatin1(n));
    timestamp(ds, u"KOKI_S"_s);
    timestamp(ds, u"KOKI_E"_s);
    for (const char* n : {"KOKI_S_Y", "KOKI_S_M", "KOKI_E_Y", "KOKI_E_M"})
        integer(ds, QString::fromLatin1(n), FieldType::Int16);
    text(ds, u"HAIFU_FLG"_s);
    // rollUp() matches columns by name between this dataset and the group dataset. An amount
    // present here but not there, such as SASHIHIKI in the fiscal-year report, is not carried
    // over.
    amounts(ds, figureColumns() + QStringList{u"SASHIHIKI"_s, u"MISYU"_s});
    kindColumns(ds, set);
    ds.createDataSet();
}

// --- values

Money get(ClientDataSet& ds, const QString& name)
{
    // An empty cell counts as 0, so the formulas below can use columns that putNonZero() left
    // unwritten.
    return ds.fieldByName(name).asMoney().orZero();
}

// Writes the amount even when it is 0; use putNonZero() where a zero should leave the cell empty.
void put(ClientDataSet& ds, const QString& name, Money m)
{
    ds.fieldByName(name).setValue(m.toDouble());
}

// Amounts stay empty where they would read 0.
void putNonZero(ClientDataSet& ds, const QString& name, Money m)
{
    if (m != Money::zero())
        put(ds, name, m);
}

// Written only with a divisor; an earlier value is cleared.
void putRatio(ClientDataSet& ds, const QString& name, Money part, Money whole)
{
    Field& f = ds.fieldByName(name);
    // The cell holds a percentage, not a fraction: 250 of 1000 gives 25. With a divisor of 0 the
    // cell is emptied, so a zero contract shows no ratio instead of failing on the division.
    if (whole == Money::zero())
        f.clear();
    else
        f.setValue(double(part.toLongDouble() * 100.0L / whole.toLongDouble()));
}

// An invalid or null value leaves the cell as it is, which on a newly appended row means empty.
void putVariant(ClientDataSet& ds, const QString& name, const QVariant& v)
{
    if (v.isValid() && !v.isNull())
        ds.fieldByName(name).setValue(v);
}

// An empty string counts as no value, so the cell stays null on a new row.
void putText(ClientDataSet& ds, const QString& name, const QString& v)
{
    if (!v.isEmpty())
        ds.fieldByName(name).setValue(v);
}

// Contracts, invoices, receipts per kind and cost of one project into the current row.
void putFigures(ClientDataSet& ds, const ProjectSet& set, const PeriodProject& p)
{
    // The loop goes over the set's kinds, since those have columns from kindColumns(). A kind the
    // project lacks leaves its two cells empty, while a kind it has is written even if the amount
    // is 0.
    for (const Kind& k : set.contractKinds) {
        const auto it = p.contracts.constFind(k.id);
        if (it == p.contracts.cend())
            continue;
        put(ds, u"KEIYAKU"_s + k.id, it->net);
        put(ds, u"KEIYAKU"_s + k.id + kKomi, it->gross);
    }
    putNonZero(ds, u"KEIYAKU"_s, p.keiyaku.net);
    putNonZero(ds, u"KEIYAKU_KOMI"_s, p.keiyaku.gross);
    // Invoices differ from the other totals: on an invoiced project a zero is written as 0, and a
    // null amount leaves the cell empty.
    if (p.invoiced) {
        putVariant(ds, u"SEIKYU"_s, p.seikyu.isNull() ? QVariant() : QVariant(Money(p.seikyu.toDouble()).toDouble()));
        putVariant(ds, u"SEIKYU_KOMI"_s,
                   p.seikyuKomi.isNull() ? QVariant() : QVariant(Money(p.seikyuKomi.toDouble()).toDouble()));
    }
    for (const Kind& k : set.receiptKinds) {
        const auto it = p.receipts.constFind(k.id);
        if (it == p.receipts.cend())
            continue;
        put(ds, u"NYUKIN"_s + k.id, it->net);
        put(ds, u"NYUKIN"_s + k.id + kKomi, it->gross);
    }
    putNonZero(ds, u"NEBIKI"_s, p.nebiki.net);
    putNonZero(ds, u"NEBIKI_KOMI"_s, p.nebiki.gross);
    putNonZero(ds, u"NYUKIN"_s, p.nyukin.net);
    putNonZero(ds, u"NYUKIN_KOMI"_s, p.nyukin.gross);
    for (int a = 0; a < costing::AccountCount; ++a)
        putNonZero(ds, QString::fromLatin1(kAccounts[a]), p.cost.net[size_t(a)]);
    // The total is taken from the cost itself, not added up from the account cells, which may have
    // been left empty.
    putNonZero(ds, u"GENKA"_s, p.cost.netTotal());
    for (int a = 0; a < costing::AccountCount; ++a)
        putNonZero(ds, QString::fromLatin1(kAccounts[a]) + kKomi, p.cost.gross[size_t(a)]);
    putNonZero(ds, u"GENKA_KOMI"_s, p.cost.grossTotal());
}

// Writes the identity cells of the current row. Passing staff = true requires the staff and colour
// columns of projectColumns(). SORT_ID 0 places projects ahead of the common-cost rows (1) and the
// summary rows (2 to 4) under every index set in these runs.
void putProject(ClientDataSet& ds, const PeriodProject& p, bool staff)
{
    ds.fieldByName(u"SORT_ID"_s).setValue(0);
    if (ds.field(u"KOJI_KOSYU_ID"_s))
        ds.fieldByName(u"KOJI_KOSYU_ID"_s).setValue(0);
    putText(ds, u"KOJI_ID"_s, p.kojiId);
    putText(ds, u"KOJI_CD"_s, p.kojiCd);
    putText(ds, u"KOJI_NAME_S"_s, p.kojiNameS);
    putText(ds, u"KOJI_NAME_KANA"_s, p.kojiNameKana);
    putText(ds, u"CUST_ID"_s, p.custId);
    putText(ds, u"CUST_CD"_s, p.custCd);
    putText(ds, u"CUST_NAME_S"_s, p.custNameS);
    if (staff) {
        putText(ds, u"EIGYO_ID"_s, p.eigyoId);
        putText(ds, u"EIGYO_CD"_s, p.eigyoCd);
        putText(ds, u"EIGYO_NAME"_s, p.eigyoName);
        putText(ds, u"TANTO_ID"_s, p.tantoId);
        putText(ds, u"TANTO_CD"_s, p.tantoCd);
        putText(ds, u"TANTO_NAME"_s, p.tantoName);
        putText(ds, u"GIJYUTSUSYA_ID"_s, p.gijyutsusyaId);
        putText(ds, u"GIJYUTSUSYA_CD"_s, p.gijyutsusyaCd);
        putText(ds, u"GIJYUTSUSYA_NAME"_s, p.gijyutsusyaName);
        putVariant(ds, u"KOJI_COLOR"_s, p.kojiColor);
    }
    putVariant(ds, u"KOKI_S"_s, p.kokiS);
    putVariant(ds, u"KOKI_E"_s, p.kokiE);
    putVariant(ds, u"KOKI_S_Y"_s, p.kokiSY);
    putVariant(ds, u"KOKI_S_M"_s, p.kokiSM);
    putVariant(ds, u"KOKI_E_Y"_s, p.kokiEY);
    putVariant(ds, u"KOKI_E_M"_s, p.kokiEM);
    putText(ds, u"HAIFU_FLG"_s, p.haifuFlg);
}

// A sum by name that starts at 0 (a default Money is null, and null stays null when added to).
void addTo(QHash<QString, Money>& sums, const QString& name, Money m)
{
    const auto it = sums.find(name);
    // The first amount is stored as given, so m must not be null. Both callers see to that by
    // passing it through orZero().
    if (it == sums.end())
        sums.insert(name, m);
    else
        *it += m;
}

// Column totals of the rows posted so far (an empty cell counts 0); ratios are not summed.
class Totals {
public:
    // Reads the current row, so it has to be called straight after post(), once for each project,
    // group or common-cost row. The summary rows are not passed in, as they would count the same
    // amounts twice.
    void add(ClientDataSet& ds)
    {
        for (Field* f : ds.fields())
            if (f->type() == FieldType::Money)
                addTo(acc_, f->name(), f->asMoney().orZero());
    }
    // A column that was never added reads as 0, so a run without projects still gets its summary
    // rows, filled with zeros.
    Money operator[](const QString& name) const { return acc_.value(name, Money::zero()); }

private:
    QHash<QString, Money> acc_;
};

// The summary rows: 小計 and 消費税 without tax, always 税込合計.
struct SummaryShape {
    QSet<QString> taxSkip;                                  // plain columns the tax row leaves empty
    std::function<void(ClientDataSet&, int, const QString&)> keys;  // SORT_ID, ids, codes, title
    // Called on the subtotal and total rows after their amounts are set, but not on the tax row.
    std::function<void(ClientDataSet&)> derive;             // ratios (and uncollected) from the row
};

// Writes the summary rows from the totals alone, so every detail row must have been counted
// before. With KEIYAKU 1000 and KEIYAKU_KOMI 1100, the subtotal shows 1000 and 1100, the tax row
// 100 and an empty twin, and the total 1100 in both columns.
void summaryRows(ClientDataSet& ds, const Totals& totals, bool taxIncluded, const SummaryShape& shape)
{
    QList<Field*> money;
    for (Field* f : ds.fields())
        if (f->type() == FieldType::Money)
            money << f;
    auto twin = [&](const QString& name) { return ds.field(name + kKomi) != nullptr; };
    if (!taxIncluded) {
        ds.append();
        shape.keys(ds, 2, kSubtotal);
        for (Field* f : money)
            f->setValue(totals[f->name()].toDouble());
        // Runs after the amounts because the ratios are computed from the cells of this row;
        // summing the ratios of the rows above would give a wrong figure.
        shape.derive(ds);
        ds.post();

        ds.append();
        shape.keys(ds, 3, kTax);
        for (Field* f : money) {
            const QString& n = f->name();
            // The tax is a difference between twins, so it goes into the plain column. A with-tax
            // column, a column without a twin and the ones the report excludes stay empty.
            if (n.endsWith(kKomi) || shape.taxSkip.contains(n) || !twin(n))
                continue;
            f->setValue((totals[n + kKomi] - totals[n]).toDouble());
        }
        ds.post();
    }
    ds.append();
    shape.keys(ds, 4, kTotal);
    for (Field* f : money) {
        const QString& n = f->name();
        // On this row the plain column also shows the with-tax total. The ratios derived below are
        // therefore with-tax ratios in both columns.
        if (n.endsWith(kKomi))
            f->setValue(totals[n].toDouble());
        else if (twin(n))
            f->setValue(totals[n + kKomi].toDouble());
    }
    shape.derive(ds);
    ds.post();
}

// Rows by descending contract amount with tax within each row class, empty last, ties by the higher key.
void defaultOrder(ClientDataSet& ds, const QString& key)
{
    // The index sorts ascending, and the numbers are handed out from the record count downwards,
    // which reverses the order. For one class with an empty cell, 100 and 300, the rows get 3, 2
    // and 1, so 300 comes first and the empty one last.
    ds.setIndexFieldNames(u"SORT_ID;KEIYAKU_KOMI;"_s + key);
    int n = ds.recordCount();
    for (ds.first(); !ds.eof(); ds.next()) {
        // SORT_COLUMN is not part of the index in force here, so posting a row does not move it
        // and the walk meets each row once.
        ds.edit();
        ds.fieldByName(u"SORT_COLUMN"_s).setValue(n--);
        ds.post();
    }
    // SORT_ID leads, so the numbers matter just within a row class; it does no harm that they run
    // on across the classes.
    ds.setIndexFieldNames(u"SORT_ID;SORT_COLUMN;"_s + key);
    ds.first();
}

// Fills a common-cost row's amounts, the totals included. With alwaysGenka the two cost totals are
// written even when they are 0; without it a zero total leaves its cell empty.
void commonCostRow(ClientDataSet& ds, const costing::Amounts& a, bool alwaysGenka)
{
    for (int i = 0; i < costing::AccountCount; ++i)
        putNonZero(ds, QString::fromLatin1(kAccounts[i]), a.net[size_t(i)]);
    for (int i = 0; i < costing::AccountCount; ++i)
        putNonZero(ds, QString::fromLatin1(kAccounts[i]) + kKomi, a.gross[size_t(i)]);
    if (alwaysGenka) {
        put(ds, u"GENKA"_s, a.netTotal());
        put(ds, u"GENKA_KOMI"_s, a.grossTotal());
    } else {
        putNonZero(ds, u"GENKA"_s, a.netTotal());
        putNonZero(ds, u"GENKA_KOMI"_s, a.grossTotal());
    }
    // No contracts and no receipts: the negated cost.
    for (const QString& s : {QString(), kKomi}) {
        // The contract cells are empty and read as 0, so a cost of 500 gives a profit of -500. The
        // cost totals must already be in the row at this point.
        put(ds, u"RIEKI"_s + s, get(ds, u"KEIYAKU"_s + s) - get(ds, u"GENKA"_s + s));
        if (ds.field(u"SASHIHIKI_RITSU"_s))
            put(ds, u"SASHIHIKI"_s + s, get(ds, u"NYUKIN"_s + s) - get(ds, u"GENKA"_s + s));
    }
}

// Keys of a row that is no project: sortId 1 is a common-cost row, 2 to 4 are the subtotal, tax
// and total rows. The latter get the project ids ending in 00, 01 and 02 from z4(), so each has
// its own key.
void projectRowKeys(ClientDataSet& ds, int sortId, const QString& title)
{
    ds.fieldByName(u"SORT_ID"_s).setValue(sortId);
    ds.fieldByName(u"KOJI_KOSYU_ID"_s).setValue(0);
    if (sortId == 1) {
        for (const char* n : {"KOJI_ID", "CUST_ID"})
            ds.fieldByName(QString::fromLatin1(n)).setValue(kNoProject);
        for (const char* n : {"KOJI_CD", "CUST_CD"})
            ds.fieldByName(QString::fromLatin1(n)).setValue(kBlankCode);
    } else {
        ds.fieldByName(u"KOJI_ID"_s).setValue(z4(sortId - 2));
        for (const char* n : {"CUST_ID", "KOJI_CD", "CUST_CD"})
            ds.fieldByName(QString::fromLatin1(n)).setValue(z5());
    }
    ds.fieldByName(u"KOJI_NAME_S"_s).setValue(title);
}

// The customer report's counterpart of projectRowKeys(). The summary rows share one CUST_ID here,
// and SORT_ID alone keeps them in order.
void customerRowKeys(ClientDataSet& ds, int sortId, const QString& title)
{
    ds.fieldByName(u"SORT_ID"_s).setValue(sortId);
    ds.fieldByName(u"CUST_ID"_s).setValue(sortId == 1 ? kNoProject : z5());
    ds.fieldByName(u"CUST_CD"_s).setValue(sortId == 1 ? kBlankCode : z5());
    ds.fieldByName(u"CUST_NAME_S"_s).setValue(title);
}

// Reads the profit and contract cells of the current row, so both must be written first. A row
// without a contract amount gets empty ratios.
void profitRatios(ClientDataSet& ds)
{
    for (const QString& s : {QString(), kKomi})
        putRatio(ds, u"RIEKI_RITSU"_s + s, get(ds, u"RIEKI"_s + s), get(ds, u"KEIYAKU"_s + s));
}

// Contract less receipts less discount, for both tax variants: 1000 with 700 received and a
// discount of 50 leaves 250. It is written even when the result is 0.
void uncollected(ClientDataSet& ds)
{
    for (const QString& s : {QString(), kKomi})
        put(ds, u"MISYU"_s + s, get(ds, u"KEIYAKU"_s + s) - get(ds, u"NYUKIN"_s + s) - get(ds, u"NEBIKI"_s + s));
}

// Profit and uncollected amount of a completed project, both always written.
void completedFigures(ClientDataSet& ds)
{
    // A contract of 1000 with a cost of 600 and a discount of 50 gives a profit of 350. The
    // amounts come from putFigures(), which therefore has to run before this on the same row.
    for (const QString& s : {QString(), kKomi})
        put(ds, u"RIEKI"_s + s, get(ds, u"KEIYAKU"_s + s) - get(ds, u"GENKA"_s + s) - get(ds, u"NEBIKI"_s + s));
    uncollected(ds);
}

// Closes the datasets of a run that did not complete (the screen then shows no rows) and rethrows.
// The datasets are closed when the run starts.
struct RunGuard {
    explicit RunGuard(QList<ClientDataSet*> d) : datasets(std::move(d))
    {
        for (ClientDataSet* ds : datasets)
            ds->close();
    }
    QList<ClientDataSet*> datasets;
    // Set as the last step of a run. An early return on cancelling and an exception both leave it
    // false, and the destructor then closes the half-filled datasets.
    bool done = false;
    ~RunGuard()
    {
        if (done)
            return;
        for (ClientDataSet* ds : datasets)
            ds->close();
    }
};

// False means that the user cancelled. Without a progress object a run cannot be cancelled.
bool step(RunProgress* progress, int position)
{
    return !progress || progress->advance(position);
}

// February 2024 gives the 29th. An impossible month such as 13 gives a null date, since the first
// day is tested before its month length is used.
QDate lastDay(int year, int month)
{
    const QDate d(year, month, 1);
    return d.isValid() ? QDate(year, month, d.daysInMonth()) : QDate();
}

// The completed-work and customer reports' projects.
BuildArgs completedArgs(const KanseiConditions& c)
{
    // Two periods are kept apart here: the selection's dates decide which projects are taken, the
    // amounts' dates decide what is counted for them. Amounts run from zeroDate(), so work booked
    // before the selected months is included.
    BuildArgs a;
    a.selection.kind = Selection::Kind::Completed;
    a.selection.conditions = c.conditions;
    // A month range spans from the first day of its first month to the last day of its last;
    // otherwise the single month serves as both ends.
    if (c.monthRange) {
        a.selection.from = QDate(c.fromYear, c.fromMonth, 1);
        a.selection.to = lastDay(c.toYear, c.toMonth);
    } else {
        a.selection.from = QDate(c.year, c.month, 1);
        a.selection.to = lastDay(c.year, c.month);
    }
    const QDate t = c.totalCumulative ? openEnd() : lastDay(c.untilYear, c.untilMonth);
    a.amountsFrom = zeroDate();
    a.amountsTo = t;
    // Derived from the same date as amountsTo, so cost and the other amounts end together.
    a.costEnd = costing::monthKey(t);
    a.allocate = c.allocate;
    return a;
}

// A common-cost row written under the given keys and counted in the totals.
void commonRow(ClientDataSet& ds, Totals& totals, const std::function<void(ClientDataSet&, int, const QString&)>& keys,
               const QString& title, const costing::Amounts& a, bool alwaysGenka)
{
    // The row is counted after it is posted, so its cost and negative profit reach the summary
    // rows. Common rows must therefore be written before summaryRows() is called.
    ds.append();
    keys(ds, 1, title);
    commonCostRow(ds, a, alwaysGenka);
    ds.post();
    totals.add(ds);
}

// The summary rows of the completed-work reports; a rolled-up report (n >= 0) counts its projects
// on every summary row but the tax row.
SummaryShape completedShape(std::function<void(ClientDataSet&, int, const QString&)> keys, int n = -1)
{
    SummaryShape shape;
    // The tax row leaves profit and uncollected amount empty instead of showing the difference
    // between their twins.
    shape.taxSkip = {u"RIEKI"_s, u"MISYU"_s};
    if (n < 0)
        shape.keys = std::move(keys);
    else
        shape.keys = [n, keys = std::move(keys)](ClientDataSet& d, int sortId, const QString& title) {
            keys(d, sortId, title);
            if (sortId != 3)
                d.fieldByName(u"SU"_s).setValue(n);
        };
    shape.derive = [](ClientDataSet& d) {
        profitRatios(d);
        uncollected(d);
    };
    return shape;
}

// Each project of the set on a new row of ds, with its staff or without: names and amounts, the
// figures worked out by figures, posted, then handed to posted. Returns the number of projects, or -1
// when the user cancelled.
int eachProject(ClientDataSet& ds, const ProjectSet& set, RunProgress* progress, bool staff,
                const std::function<void(ClientDataSet&)>& figures, const std::function<void(const PeriodProject&)>& posted)
{
    int n = 0;
    for (const PeriodProject& p : set.projects) {
        // Progress is reported before each project with the number already finished, and once more
        // after the last one. Cancelling at that final report also returns -1, although the rows
        // are all written.
        if (!step(progress, n))
            return -1;
        ds.append();
        putProject(ds, p, staff);
        putFigures(ds, set, p);
        // Runs while the row is still being edited and after its amounts are in; posted below gets
        // its turn when the row is stored and still current.
        figures(ds);
        ds.post();
        posted(p);
        ++n;
    }
    return step(progress, n) ? n : -1;
}

// One row a project with its staff, its figures worked out by figures, its profit ratios, counted in the
// totals. Returns the number of projects, or -1 when the user cancelled.
int projectRows(ClientDataSet& ds, const ProjectSet& set, RunProgress* progress, Totals& totals,
                const std::function<void(ClientDataSet&)>& figures)
{
    // The ratios come after figures because they need its profit. The totals are taken from the
    // posted row, which is why that happens in the second callback.
    return eachProject(
        ds, set, progress, true,
        [&](ClientDataSet& d) {
            figures(d);
            profitRatios(d);
        },
        [&](const PeriodProject&) { totals.add(ds); });
}

// The columns of a roll-up's work rows and of its group rows: the group's keys, the count of projects,
// the amounts with further, the kinds.
void rollUpColumns(ClientDataSet& ds, ClientDataSet& work, const ProjectSet& set, const QStringList& keys,
                   const QStringList& further)
{
    // Both datasets get their kind columns from the same set, so the names match when rollUp()
    // adds a project's cells to its group.
    workColumns(work, set);
    memorytable::reset(ds);
    integer(ds, u"SORT_ID"_s, FieldType::Int32, true);
    for (const QString& k : keys)
        text(ds, k);
    integer(ds, u"SU"_s, FieldType::Int32, true);
    amounts(ds, figureColumns() + further);
    kindColumns(ds, set);
    integer(ds, u"SORT_COLUMN"_s, FieldType::Int32, true);
    ds.createDataSet();
}

// One group of a roll-up: its last project (for the names), the projects counted, the amounts summed.
struct Group {
    // Points into the projects of the set, which must outlive the groups. It is assigned as soon
    // as a group is created, so it is not null when the group rows are written.
    const PeriodProject* project = nullptr;
    int su = 0;
    QHash<QString, Money> sums;
};

// Completed projects folded into one row of `ds` per group (a customer, a fiscal year), in key order:
// each project's figures are worked out on a row of `work`, and its amounts added to its group's.
// `keys` writes a group row's keys and names. Returns the number of projects, or -1 when the user
// cancelled.
template <typename KeyOf, typename Keys>
int rollUp(ClientDataSet& ds, ClientDataSet& work, const ProjectSet& set, RunProgress* progress, Totals& totals,
           KeyOf keyOf, Keys keys)
{
    using Key = std::decay_t<std::invoke_result_t<KeyOf, const PeriodProject&>>;
    DisplaySuspender holdWork(work);
    // The map's order becomes the order in which group rows are written. Its key type follows from
    // what keyOf returns: a string for customers, an int for years.
    std::map<Key, Group> groups;
    // Amounts found in both datasets. Ratios are Double and so left out; they are worked out again
    // from the group's sums.
    QStringList summed;
    for (Field* f : ds.fields())
        if (f->type() == FieldType::Money && work.field(f->name()))
            summed << f->name();
    // The work dataset has no staff columns, hence staff = false. The callback reads the project's
    // row from work just after it was posted.
    const int n = eachProject(work, set, progress, false, completedFigures, [&](const PeriodProject& p) {
        Group& g = groups[keyOf(p)];
        g.project = &p;
        ++g.su;
        for (const QString& name : summed)
            addTo(g.sums, name, get(work, name));
    });
    if (n < 0)
        return -1;
    for (const auto& [key, g] : groups) {
        ds.append();
        ds.fieldByName(u"SORT_ID"_s).setValue(0);
        keys(ds, key, *g.project);
        ds.fieldByName(u"SU"_s).setValue(g.su);
        for (const QString& name : summed)
            put(ds, name, g.sums.value(name, Money::zero()));
        // Taken from the sums, not averaged: profits of 100 on 1000 and 90 on 100 give 190 on
        // 1100, about 17.3 %, where the mean of the two ratios would be 50 %.
        profitRatios(ds);
        ds.post();
        totals.add(ds);
    }
    return n;
}

}  // namespace period_rows

// Must run before any of the period runs, as they use these pointers without a test.
// CDS_KANSEI_TMP is the work dataset of both the customer and the fiscal-year run, so the two
// cannot be under way together.
void TDM_db_syukei::makePeriodDataSets()
{
    CDS_MISEI = make(u"CDS_MISEI"_s, true);
    CDS_KANSEI = make(u"CDS_KANSEI"_s, true);
    CDS_CUST_KOSEI = make(u"CDS_CUST_KOSEI"_s, true);
    CDS_KANSEI_TMP = make(u"CDS_KANSEI_TMP"_s, false);
    CDS_NENDO = make(u"CDS_NENDO"_s, false);
}

// Reads the fiscal year from the first company row. Without a row the period is returned as
// constructed.
periodrun::Period TDM_db_syukei::FISCAL_YEAR()
{
    sql::Query q(*conn_, u"SELECT FIRST 1 KISYU, KIMATSU FROM T_KAISYA"_s);
    q.setReadOnly(true);
    q.open();
    periodrun::Period p;
    if (q.next()) {
        p.from = q.value(0).toDateTime().date();
        p.to = q.value(1).toDateTime().date();
    }
    // If just the start is known, the year is taken to last twelve months: a start of 1 April 2024
    // ends on 31 March 2025.
    if (p.from.isValid() && !p.to.isValid())
        p.to = p.from.addYears(1).addDays(-1);
    return p;
}

// Builds the work-in-progress report: projects first, then the common-cost rows, the summary rows
// and the order. A cancelled run returns a default Outcome and leaves the dataset closed through
// the guard.
periodrun::Outcome TDM_db_syukei::MISEI_EXEC(const periodrun::MiseiConditions& c, RunProgress* progress)
{
    using namespace period_rows;
    ClientDataSet& ds = *CDS_MISEI;
    RunGuard guard({&ds});

    BuildArgs a;
    a.selection.kind = Selection::Kind::InProgress;
    a.selection.day = lastDay(c.year, c.month);
    a.selection.conditions = c.conditions;
    // A cumulative report counts amounts from the beginning, a single-month report from the first
    // of the month; both stop at the month's last day.
    a.amountsFrom = c.cumulative ? zeroDate() : QDate(c.year, c.month, 1);
    a.amountsTo = a.selection.day;
    a.costEnd = costing::monthKey(c.year, c.month);
    a.singleMonth = !c.cumulative;
    a.allocate = c.allocate;
    a.unallocatable = true;
    // Has to come before the columns are made, because the kinds found by the builder decide which
    // columns exist.
    const ProjectSet set = buildProjects(*this, a, progress);
    if (set.cancelled)
        return {};

    projectColumns(ds, set, true);
    DisplaySuspender hold(ds);
    Totals totals;
    const int n = projectRows(ds, set, progress, totals, [](ClientDataSet& d) {
        for (const QString& s : {QString(), kKomi}) {
            const Money nyukin = get(d, u"NYUKIN"_s + s), genka = get(d, u"GENKA"_s + s);
            // Receipts of 600 against a cost of 800 give a balance of -200 and a ratio of 75. With
            // no cost the ratio cell stays empty.
            put(d, u"SASHIHIKI"_s + s, nyukin - genka);
            putRatio(d, u"SASHIHIKI_RITSU"_s + s, nyukin, genka);
            put(d, u"RIEKI"_s + s, get(d, u"KEIYAKU"_s + s) - get(d, u"NEBIKI"_s + s) - genka);
        }
    });
    if (n < 0)
        return {};
    if (!c.allocate)
        commonRow(ds, totals, projectRowKeys, u"（未成工事共通原価）"_s, set.kyotsu, true);
    const costing::Amounts& u = set.unallocatable;
    // Either variant being non-zero is enough for the row. Unlike the row above it, this one
    // leaves a cost total of 0 empty.
    if (u.netTotal() != Money::zero() || u.grossTotal() != Money::zero())
        commonRow(ds, totals, projectRowKeys, u"（配賦不能共通原価）"_s, u, false);
    SummaryShape shape;
    shape.taxSkip = {u"RIEKI"_s, u"SASHIHIKI"_s};
    shape.keys = projectRowKeys;
    // The balance itself is a column total; just the ratios are computed again from the summary
    // row's own cells.
    shape.derive = [](ClientDataSet& d) {
        profitRatios(d);
        for (const QString& s : {QString(), kKomi})
            putRatio(d, u"SASHIHIKI_RITSU"_s + s, get(d, u"NYUKIN"_s + s), get(d, u"GENKA"_s + s));
    };
    summaryRows(ds, totals, c.taxIncluded, shape);
    defaultOrder(ds, u"KOJI_ID;KOJI_KOSYU_ID"_s);
    guard.done = true;
    return {true, taxLabel(c.taxIncluded), heading(c), n};
}

// The completed-work report follows the steps of MISEI_EXEC but works out profit and uncollected
// amount through completedFigures, and has neither the receipts-to-cost ratio nor a row for
// unallocatable cost.
periodrun::Outcome TDM_db_syukei::KANSEI_EXEC(const periodrun::KanseiConditions& c, RunProgress* progress)
{
    using namespace period_rows;
    ClientDataSet& ds = *CDS_KANSEI;
    RunGuard guard({&ds});
    const ProjectSet set = buildProjects(*this, completedArgs(c), progress);
    if (set.cancelled)
        return {};

    projectColumns(ds, set, false);
    DisplaySuspender hold(ds);
    Totals totals;
    const int n = projectRows(ds, set, progress, totals, completedFigures);
    if (n < 0)
        return {};
    if (!c.allocate)
        commonRow(ds, totals, projectRowKeys, u"（完成工事共通原価）"_s, set.kyotsu, true);
    summaryRows(ds, totals, c.taxIncluded, completedShape(projectRowKeys));
    defaultOrder(ds, u"KOJI_ID;KOJI_KOSYU_ID"_s);
    guard.done = true;
    return {true, taxLabel(c.taxIncluded), heading(c), n};
}

// The customer report: the projects are written one by one to the work dataset and summed by
// customer into CDS_CUST_KOSEI. The guard covers both datasets, so a cancelled run leaves neither
// open.
periodrun::Outcome TDM_db_syukei::CUST_KOSEI_EXEC(const periodrun::KanseiConditions& c, RunProgress* progress)
{
    using namespace period_rows;
    ClientDataSet& ds = *CDS_CUST_KOSEI;
    ClientDataSet& work = *CDS_KANSEI_TMP;
    RunGuard guard({&ds, &work});
    BuildArgs a = completedArgs(c);
    a.selection.withCustomer = false;
    a.selection.byCode = true;
    const ProjectSet set = buildProjects(*this, a, progress);
    if (set.cancelled)
        return {};

    // The projects, then each folded into its customer's row.
    rollUpColumns(ds, work, set, {u"CUST_ID"_s, u"CUST_CD"_s, u"CUST_NAME_S"_s}, {u"SASHIHIKI"_s, u"MISYU"_s});

    DisplaySuspender hold(ds);
    Totals totals;
    // Grouped by customer id; the code and name shown are those of the group's last project.
    // Projects with an empty customer id fall into one group.
    const int n = rollUp(
        ds, work, set, progress, totals, [](const PeriodProject& p) { return p.custId; },
        [](ClientDataSet& d, const QString& id, const PeriodProject& p) {
            d.fieldByName(u"CUST_ID"_s).setValue(id);
            d.fieldByName(u"CUST_CD"_s).setValue(p.custCd);
            d.fieldByName(u"CUST_NAME_S"_s).setValue(p.custNameS);
        });
    if (n < 0)
        return {};
    if (!c.allocate)
        commonRow(ds, totals, customerRowKeys, u"（完成工事共通原価）"_s, set.kyotsu, true);
    summaryRows(ds, totals, c.taxIncluded, completedShape(customerRowKeys, n));
    defaultOrder(ds, u"CUST_ID"_s);
    // After a completed run the guard closes nothing, so the work dataset has to be closed here.
    work.close();
    guard.done = true;
    return {true, taxLabel(c.taxIncluded), heading(c), n};
}

// The fiscal-year report: completed projects over a span of years, one row a year, built through
// the same roll-up as the customer report but without a common-cost row.
periodrun::Outcome TDM_db_syukei::NENDO_EXEC(const periodrun::NendoConditions& c, RunProgress* progress)
{
    using namespace period_rows;
    ClientDataSet& ds = *CDS_NENDO;
    ClientDataSet& work = *CDS_KANSEI_TMP;
    RunGuard guard({&ds, &work});
    const periodrun::Period fy = FISCAL_YEAR();
    const periodrun::Period range = fiscalYears(c.fromYear, c.toYear, fy.from, fy.to);
    BuildArgs a;
    a.selection.kind = Selection::Kind::Completed;
    a.selection.conditions = c.conditions;
    a.selection.from = range.from;
    a.selection.to = range.to;
    a.selection.byCode = true;
    a.amountsFrom = zeroDate();
    // Amounts are counted without an end, so what was booked after a project's fiscal year still
    // belongs to that year's row.
    a.amountsTo = openEnd();
    a.costEnd = costing::monthKey(openEnd());
    // Common cost is allocated: the report has no common-cost row.
    a.allocate = true;
    const ProjectSet set = buildProjects(*this, a, progress);
    if (set.cancelled)
        return {};

    rollUpColumns(ds, work, set, {u"NENDO"_s, u"NENDO_STR"_s}, {u"MISYU"_s});

    DisplaySuspender hold(ds);
    Totals totals;
    // A project's year comes from its end date KOKI_E, measured against the start of the company's
    // fiscal year. The key is an int, so the years are written in numeric order.
    const int n = rollUp(
        ds, work, set, progress, totals,
        [&fy](const PeriodProject& p) { return fiscalYearOf(p.kokiE.toDateTime().date(), fy.from); },
        [](ClientDataSet& d, int year, const PeriodProject&) {
            d.fieldByName(u"NENDO"_s).setValue(QString::number(year));
            d.fieldByName(u"NENDO_STR"_s).setValue(QString::number(year) + u"年度"_s);
        });
    if (n < 0)
        return {};
    // This report has its own key columns, hence its own key writer. The summary rows all get the
    // same NENDO and are told apart by SORT_ID.
    const auto keys = [](ClientDataSet& d, int sortId, const QString& title) {
        d.fieldByName(u"SORT_ID"_s).setValue(sortId);
        d.fieldByName(u"NENDO"_s).setValue(z5());
        d.fieldByName(u"NENDO_STR"_s).setValue(title);
    };
    summaryRows(ds, totals, c.taxIncluded, completedShape(keys, n));
    // Years stay in calendar order, so defaultOrder() is not used here and SORT_COLUMN stays
    // empty.
    ds.setIndexFieldNames(u"SORT_ID;NENDO"_s);
    ds.first();
    work.close();
    guard.done = true;
    return {true, taxLabel(c.taxIncluded), heading(c), n};
}
