/*
 * Turns switched-on condition rows into SQL text with named parameters, and carries out the bulk
 * change of the lines a search found. A declared table of rows goes through build, which asks
 * clause for one comparison per switched-on row; statement and slipList set the result into a
 * fixed SELECT. Typed values go into the parameter map, while the SQL text takes its column names
 * and fragments from the declarations. For a bulk change, bulkChange first sorts the lines by
 * reason for being left, then loads the data module's shared SQLQ_UPDATE, and only then calls
 * DENPYO_IKKATSU_UPDATE, which runs that query line by line.
 */
#include "SlipSearch.h"

#include "DMdb_shiire.h"
#include "SearchText.h"
#include "SlipRules.h"
#include "ValidationError.h"
#include "WhereClause.h"

#include <dataset/ClientDataSet.h>
#include <dataset/DisplaySuspender.h>
#include <sql/Query.h>

#include <QLocale>
#include <QSet>
#include <cmath>

using namespace Qt::StringLiterals;

namespace SlipSearch {

namespace {

// A purchase line: NIPPO_FLG compared as text, a line written without it counts as a purchase.
const QString kPurchaseLine = u"COALESCE(D.NIPPO_FLG, '') IN ('0', '') "_s;

QString op(Relation relation)
{
    switch (relation) {
    case Relation::IsNot: return u"<>"_s;
    case Relation::AtLeast: return u">="_s;
    case Relation::AtMost: return u"<="_s;
    // Contains has no operator of its own here: only remarkClause turns it into LIKE, so a row of
    // another kind that reaches compare with it is tested for equality.
    case Relation::Is:
    case Relation::Contains: break;
    }
    return u"="_s;
}

// Chooses between the two readings of a missing value. With AtLeast and no value, a NullUnlessNot
// row gives "IS NULL" and a NotNullUnlessIs row gives "IS NOT NULL"; the two agree only for Is and
// IsNot.
QString emptyClause(const RowDecl& r, Relation relation)
{
    const bool null = r.empty == Empty::NullUnlessNot ? relation != Relation::IsNot : relation == Relation::Is;
    return r.column + (null ? u" IS NULL"_s : u" IS NOT NULL"_s);
}

// In SQL a comparison with NULL is not true, so lines with an empty column drop out unless they
// are added back. A quantity of at most 5 becomes "(D.SU <= :SU OR D.SU IS NULL)". The brackets
// are needed because build joins the clauses with AND, which binds tighter than OR.
QString compare(const RowDecl& r, Relation relation)
{
    const QString c = r.column + u' ' + op(relation) + u" :"_s + r.param;
    const bool keep = (relation == Relation::IsNot && r.notKeepsEmpty) || (relation == Relation::AtMost && r.atMostKeepsEmpty);
    return keep ? u"("_s + c + u" OR "_s + r.column + u" IS NULL)"_s : c;
}

// Reads a typed number with a point as decimal sign whatever the user's locale, after taking out
// the commas: "1,234.5" gives 1234.5. Infinity and NaN are refused like unreadable text. The
// exception carries the row's label for the message and its parameter name.
double number(const RowDecl& r, const QString& text)
{
    bool ok = false;
    const double v = QLocale::c().toDouble(QString(text).remove(u','), &ok);
    if (!ok || !std::isfinite(v))
        throw ValidationError(r.label + u"が不正です。"_s, r.param);
    return v;
}

// Brings a typed slip number to the stored form, so "123" becomes "0000000123". The fixed width
// matters for "at least" and "at most": texts of ten digits sort in the same order as their
// numbers. Negative values and those needing an eleventh digit are refused.
QString slipNumber(const RowDecl& r, const QString& text)
{
    const double v = number(r, text);
    const qint64 n = qRound64(v);
    if (n < 0 || n > 9999999999LL)
        throw ValidationError(r.label + u"が不正です。"_s, r.param);
    return u"%1"_s.arg(n, 10, 10, QLatin1Char('0'));
}

// What a comparison with a text longer than the column gives, decided here: equal to no value,
// so "である" and "を含む" find nothing and "でない" is true wherever the column has a value.
QString unequalEverywhere(const RowDecl& r, bool keepsEmpty)
{
    // "1 = 1" also lets lines with an empty column through, which is what a row that keeps empties
    // under "でない" asks for; otherwise the column must hold something.
    return keepsEmpty ? u"1 = 1"_s : r.column + u" IS NOT NULL"_s;
}

// Compares the column with all three spellings. A positive condition is met by any one of them,
// hence OR; a negated one must differ from every one, hence AND. Lines whose remark is NULL fail
// the "<>" tests, and unequalEverywhere is called with false so that an overlong spelling treats
// them the same way.
QString remarkClause(const RowDecl& r, const Condition& c, QVariantMap& params)
{
    const QString full = c.fullWidth.isEmpty() ? c.text : c.fullWidth;
    const QString half = c.halfWidth.isEmpty() ? c.text : c.halfWidth;
    // Each spelling has a parameter name of its own, even when two spellings are the same text. A
    // spelling that does not fit the column becomes a constant condition and binds nothing, so the
    // map holds just the names that appear in the text.
    const QStringList names{r.param, r.param + u"_F"_s, r.param + u"_H"_s};
    const QStringList forms{c.text, full, half};
    const bool contains = c.relation == Relation::Contains;
    QStringList parts;
    for (int i = 0; i < 3; ++i) {
        if (!SearchText::fitsColumn(forms[i], r.maxBytes, !contains)) {
            parts << (c.negated() ? unequalEverywhere(r, false) : u"1 = 0"_s);
        } else if (contains) {
            params.insert(names[i], SearchText::containsPattern(forms[i]));
            parts << SearchText::like(r.column, names[i]);
        } else {
            params.insert(names[i], SearchText::withoutTrailingBlanks(forms[i]));
            parts << r.column + (c.negated() ? u" <> :"_s : u" = :"_s) + names[i];
        }
    }
    return u"("_s + parts.join(c.negated() ? u" AND "_s : u" OR "_s) + u")"_s;
}

// Gives the whole comparison for one row and adds its values to params. How a missing value is
// treated depends on the kind: slip numbers, numbers and texts follow the row's empty rule through
// emptyClause, while a remark has its own test for NULL and ''.
QString clause(const RowDecl& r, const Condition& c, QVariantMap& params)
{
    // The trimmed text serves slip numbers and numbers only. Text and Remark rows look at c.text
    // itself, so a value of spaces alone is missing for a number but is a value to compare for a
    // text.
    const QString text = c.text.trimmed();
    switch (r.kind) {
    case Kind::Choice:
        return c.text == r.firstChoice ? r.whenFirst : r.otherwise;
    case Kind::Month:
        // The relation plays no part here: year and month must both be equal.
        params.insert(r.param, c.year);
        params.insert(r.param2, c.month);
        return r.column + u" = :"_s + r.param + u" AND "_s + r.column2 + u" = :"_s + r.param2;
    case Kind::DateRange:
        if (!c.from.isValid() || !c.to.isValid())
            throw ValidationError(u"集計する期間が不正です。"_s, r.param, ValidationError::Severity::Error);
        // The range is half open. From 1 March to 31 March gives ">= 1 March 00:00" and "< 1 April
        // 00:00", so a line stamped 31 March 15:00 is found.
        params.insert(r.param, c.from.startOfDay());
        // The whole last day, whatever time a line carries.
        params.insert(r.param2, c.to.addDays(1).startOfDay());
        return r.column + u" >= :"_s + r.param + u" AND "_s + r.column + u" < :"_s + r.param2;
    case Kind::SlipNo:
        if (text.isEmpty())
            return emptyClause(r, c.relation);
        params.insert(r.param, slipNumber(r, text));
        return compare(r, c.relation);
    case Kind::Id:
        return WhereClause::idTest(r.column, r.param, c.id, c.negated(), params, r.notKeepsEmpty);
    case Kind::Number:
        if (text.isEmpty())
            return emptyClause(r, c.relation);
        params.insert(r.param, number(r, text));
        return compare(r, c.relation);
    case Kind::Text:
        if (c.text.isEmpty())
            return emptyClause(r, c.relation);
        // Only "でない" and "である" can be decided without the database when the text is too long. The
        // other relations go on and are bound below.
        if (!SearchText::fitsColumn(c.text, r.maxBytes, true)) {
            if (c.negated())
                return unequalEverywhere(r, r.notKeepsEmpty);
            if (c.relation == Relation::Is)
                return u"1 = 0"_s;
        }
        // A text that fails this second test is bound without its trailing blanks; one that passes
        // is bound exactly as typed.
        params.insert(r.param, SearchText::fitsColumn(c.text, r.maxBytes, false) ? c.text
                                                                                   : SearchText::withoutTrailingBlanks(c.text));
        return compare(r, c.relation);
    case Kind::Remark:
        // NULL and the empty string both count as no remark, and the row's empty setting is not
        // consulted. The OR form needs its brackets because other clauses are joined to it with
        // AND.
        if (c.text.isEmpty())
            return c.negated() ? r.column + u" IS NOT NULL AND "_s + r.column + u" <> ''"_s
                                        : u"("_s + r.column + u" IS NULL OR "_s + r.column + u" = '')"_s;
        return remarkClause(r, c, params);
    }
    return {};
}

}  // namespace

// The aliases resolve against slipLineJoins, apart from D, which the caller's FROM must supply.
// The text ends in a comma, so another column has to follow it.
const QString& slipLineNames()
{
    static const QString t =
        u"D.KOSYU_ID, KS.KOSYU_CD, KS.KOSYU_NAME, D.NOHINSAKI_ID, N.NOHINSAKI_CD, N.NOHINSAKI_NAME, D.KAMOKU_ID, "
        "KM.KAMOKU_NAME, D.HOJO_KAMOKU_ID, HKM.HOJO_KAMOKU_NAME, D.SAIMOKU_ID, S.SAIMOKU_CD, S.SAIMOKU_NAME, "
        "D.ZAI_ID, Z.ZAI_CD, Z.ZAI_NAME, D.HIN_ID, H.HIN_CD, H.HIN_NAME, D.TAX_ID, "_s;
    return t;
}

// Outer joins keep a line in the result when one of its ids is empty or has no master row; the
// names are then NULL. T_DENPYO must already stand in the FROM as D.
const QString& slipLineJoins()
{
    static const QString t =
        u"LEFT OUTER JOIN T_GYOSYA G ON D.GYOSYA_ID = G.GYOSYA_ID "
        "LEFT OUTER JOIN T_KOSYU KS ON D.KOSYU_ID = KS.KOSYU_ID "
        "LEFT OUTER JOIN T_NOHINSAKI N ON D.NOHINSAKI_ID = N.NOHINSAKI_ID "
        "LEFT OUTER JOIN T_KAMOKU KM ON D.KAMOKU_ID = KM.KAMOKU_ID "
        "LEFT OUTER JOIN T_HOJO_KAMOKU HKM ON D.HOJO_KAMOKU_ID = HKM.HOJO_KAMOKU_ID "
        "LEFT OUTER JOIN T_SAIMOKU S ON D.SAIMOKU_ID = S.SAIMOKU_ID "
        "LEFT OUTER JOIN T_ZAISHITSU Z ON D.ZAI_ID = Z.ZAI_ID "
        "LEFT OUTER JOIN T_HINMEI H ON D.HIN_ID = H.HIN_ID "_s;
    return t;
}

// A row number that is not in the table also gives 0, the same answer as a row without a limit.
int columnBytes(const QList<RowDecl>& table, int row)
{
    for (const RowDecl& r : table)
        if (r.row == row)
            return r.maxBytes;
    return 0;
}

// Walks the table and not the conditions, so the clause order is fixed and a condition whose row
// number the table lacks is ignored. All rows share one parameter map: two rows of a table must
// not use the same parameter name, or the later value replaces the earlier one.
Where build(const QList<RowDecl>& table, const Conditions& conditions)
{
    Where w;
    for (const RowDecl& r : table) {
        const auto it = conditions.find(r.row);
        if (it == conditions.end() || !it->on)
            continue;
        // Each clause brings its own leading AND, so the caller must put a first condition after
        // WHERE.
        w.text += u" AND "_s + clause(r, *it, w.params) + u' ';
    }
    return w;
}

// Expands the short row list of a search into full declarations, so that the rule for a column is
// written once and shared by the searches using it.
QList<RowDecl> lineRows(std::initializer_list<LineRow> rows)
{
    // An id: empty asks for an empty column unless "でない"; a number: empty asks for an empty column
    // only under "である", and "でない" and "以下" keep lines whose column is empty.
    const auto id = [](const QString& column, const QString& param, bool notKeeps = false) {
        return RowDecl{.kind = Kind::Id, .column = u"D."_s + column, .param = param, .notKeepsEmpty = notKeeps};
    };
    const auto number = [](const QString& column, const QString& param, const QString& label) {
        return RowDecl{.kind = Kind::Number, .column = column, .param = param, .empty = Empty::NotNullUnlessIs, .notKeepsEmpty = true,
                       .atMostKeepsEmpty = true, .label = label};
    };
    const auto choice = [](const QString& first, const QString& column, const QString& is) {
        // Both outcomes are complete comparisons without a parameter. For SHIMEGO_FLG they are "=
        // '1'" and "IS NULL", matching commitSlipLines, which stores either '1' or NULL.
        return RowDecl{.kind = Kind::Choice, .firstChoice = first, .whenFirst = column + u" "_s + is, .otherwise = column + u" IS NULL"_s};
    };
    QList<RowDecl> out;
    for (const LineRow& l : rows) {
        RowDecl r;
        switch (l.column) {
        case LineColumn::Payment: r = choice(u"あり"_s, u"D.KES_GROUP_ID"_s, u"IS NOT NULL"_s); break;
        case LineColumn::Checked: r = choice(u"済"_s, u"D.CHK_FLG"_s, u"= '1'"_s); break;
        case LineColumn::AfterClosing: r = choice(u"である"_s, u"D.SHIMEGO_FLG"_s, u"= '1'"_s); break;
        case LineColumn::Month:
            r = RowDecl{.kind = Kind::Month, .column = u"D.DENPYO_Y"_s, .column2 = u"D.DENPYO_M"_s, .param = u"DENPYO_Y"_s, .param2 = u"DENPYO_M"_s};
            break;
        case LineColumn::Date: r = RowDecl{.kind = Kind::DateRange, .column = u"D.NOHIN_DATE"_s, .param = u"S_DATE"_s, .param2 = u"E_DATE"_s}; break;
        // No label is set here, so the table must give one in its LineRow for a refusal to name
        // its subject.
        case LineColumn::SlipNo: r = RowDecl{.kind = Kind::SlipNo, .column = u"D.DENPYO_GROUP_ID"_s, .param = u"DENPYO_GROUP_ID"_s}; break;
        case LineColumn::Gyosya: r = id(u"GYOSYA_ID"_s, u"GYOSYA_ID"_s); break;
        case LineColumn::Account: r = id(u"KAMOKU_ID"_s, u"KAMOKU_ID"_s); break;
        case LineColumn::SubAccount: r = id(u"HOJO_KAMOKU_ID"_s, u"HOJO_KAMOKU_ID"_s); break;
        case LineColumn::Item: r = id(u"SAIMOKU_ID"_s, u"SAIMOKU_ID"_s); break;
        // The customer belongs to the project, not to the line: a search with this row must join
        // T_KOJI under the alias K.
        case LineColumn::Customer: r = RowDecl{.kind = Kind::Id, .column = u"K.CUST_ID"_s, .param = u"CUST_ID"_s}; break;
        case LineColumn::Project: r = id(u"KOJI_ID"_s, u"KOJI_ID"_s); break;
        // Work type and place pass true, so "でない" with a value also lists lines that have none;
        // the other ids leave those lines out.
        case LineColumn::WorkType: r = id(u"KOSYU_ID"_s, u"KOSYU_ID"_s, true); break;
        case LineColumn::Place: r = id(u"NOHINSAKI_ID"_s, u"NOHINSAKI_ID"_s, true); break;
        // Unlike the number rows below, a missing rate asks for an empty column under every
        // relation but "でない", and "以下" does not keep empty columns.
        case LineColumn::TaxRate:
            // The rate each line was taxed at, as stored with it: the company's rate may have changed since.
            r = RowDecl{.kind = Kind::Number, .column = u"D.TAX_RITSU"_s, .param = u"TAX_RITSU"_s, .notKeepsEmpty = true, .label = u"消費税率"_s};
            break;
        case LineColumn::Su: r = number(u"D.SU"_s, u"SU"_s, u"数量"_s); break;
        case LineColumn::Tanka: r = number(u"D.TANKA"_s, u"TANKA"_s, u"単価"_s); break;
        case LineColumn::Kingaku: r = number(u"D.KINGAKU"_s, u"KINGAKU"_s, u"金額"_s); break;
        case LineColumn::Tax: r = number(u"D.TAX"_s, u"TAX"_s, u"消費税"_s); break;
        case LineColumn::KingakuKomi: r = number(u"D.KINGAKU_KOMI"_s, u"KINGAKU_KOMI"_s, u"税込金額"_s); break;
        case LineColumn::NinkuRitsu: r = number(u"D.NINKU_RITSU"_s, u"NINKU_RITSU"_s, u"係数"_s); break;
        case LineColumn::Ninku: r = number(u"D.NINKU"_s, u"NINKU"_s, u"人工"_s); break;
        case LineColumn::Unit:
            r = RowDecl{.kind = Kind::Text, .column = u"D.TANI"_s, .param = u"TANI"_s, .notKeepsEmpty = true, .maxBytes = kUnitBytes};
            break;
        case LineColumn::Remark: r = RowDecl{.kind = Kind::Remark, .column = u"D.DENPYO_BIKOU"_s, .param = u"DENPYO_BIKOU"_s, .maxBytes = kRemarkBytes}; break;
        }
        // Set after the switch because each case replaces r as a whole.
        r.row = l.row;
        if (!l.label.isEmpty())
            r.label = l.label;
        out << r;
    }
    return out;
}

// Puts the search's own line condition first, since the text from build starts with AND.
ListStatement statement(const LineSearchDecl& search, const Conditions& conditions)
{
    const Where w = build(search.rows, conditions);
    ListStatement s;
    // ORDER BY counts positions in the select list, so the first three columns of every search
    // must be line, slip and date in that order. Moving them changes the sorting without any
    // error.
    s.text = search.select + u"WHERE "_s + search.lines + w.text + u" ORDER BY 3, 2, 1"_s;
    s.params = w.params;
    return s;
}

// Looks the dataset up by object name and creates it only when the data module has none. Later
// calls with that name get the same object, with the sums and formats of the first declaration.
ClientDataSet* dataSet(TDM_db_shiire& dm, const LineSearchDecl& search)
{
    if (auto* ds = dm.findChild<ClientDataSet*>(search.dataSet, Qt::FindDirectChildrenOnly))
        return ds;
    auto* ds = new ClientDataSet(&dm.connection(), &dm);
    ds->setObjectName(search.dataSet);
    ds->addField(FieldDef::inMemory(u"SORT_COLUMN"_s, FieldType::Int32));
    const QMap<QString, QString> formats = search.formats;
    // mid(4) cuts off "SUM_", so "SUM_KINGAKU" becomes "SUM(KINGAKU)". A name in sums without that
    // prefix would lose its first four letters.
    for (const QString& sum : search.sums)
        ds->addField(FieldDef::aggregate(sum, u"SUM(%1)"_s.arg(sum.mid(4)))).setDisplayFormat(formats.value(sum, u",0"_s));
    // The formats are captured by value, because the handler runs at later openings and must not
    // depend on the search passed in here. The fields of the result are set up at each opening,
    // and those a search does not select are skipped.
    ds->afterOpen.add([formats](ClientDataSet& d) {
        for (const char* id : {"DENPYO_GROUP_ID", "KES_GROUP_ID", "SYUKKO_DENPYO_GROUP_ID"})
            if (Field* f = d.field(QString::fromLatin1(id)))
                f->onGetText = [](const Field& x, bool display) {
                    // Only the displayed text is converted; asking for the text with display false
                    // gives the stored id.
                    return display ? TDM_db_shiire::GROUP_IDGetText(x.value()) : x.asString();
                };
        for (auto it = formats.begin(); it != formats.end(); ++it)
            if (!it.key().startsWith(u"SUM_"_s))
                if (Field* f = d.field(it.key()))
                    f->setDisplayFormat(it.value());
        if (Field* f = d.field(u"NOHIN_DATE"_s))
            f->setDisplayFormat(u"yyyy/mm/dd"_s);
    });
    return ds;
}

const LineSearchDecl& purchaseLines()
{
    using L = LineColumn;
    // In the rows, plain names are the PurchaseRow numbers and L:: names are the columns compared,
    // so Vendor maps to L::Gyosya. slipLineNames is spliced into the middle of the column list and
    // relies on its closing comma. No refusal is set, so bulkChange skips that check for this
    // search.
    static const LineSearchDecl d{
        .dataSet = u"CDS_DENPYO_SERCH"_s,
        .rows = lineRows({{Payment, L::Payment}, {Checked, L::Checked}, {Month, L::Month}, {NohinDate, L::Date},
                          {SlipNo, L::SlipNo, u"伝票No"_s}, {Vendor, L::Gyosya}, {Account, L::Account}, {SubAccount, L::SubAccount},
                          {Item, L::Item}, {TaxRate, L::TaxRate}, {Customer, L::Customer}, {Quantity, L::Su}, {Unit, L::Unit},
                          {UnitPrice, L::Tanka}, {Amount, L::Kingaku}, {Tax, L::Tax}, {AmountWithTax, L::KingakuKomi},
                          {Project, L::Project}, {WorkType, L::WorkType}, {Place, L::Place}, {AfterClosing, L::AfterClosing},
                          {Remark, L::Remark}}),
        .select = u"SELECT D.DENPYO_ID, D.DENPYO_GROUP_ID, D.NOHIN_DATE, D.DENPYO_Y, D.DENPYO_M, D.NIPPO_FLG, D.GYOSYA_ID, "
                  "G.GYOSYA_CD, G.GYOSYA_NAME_S, K.CUST_ID, C.CUST_CD, C.CUST_NAME_S, D.KOJI_ID, K.KOJI_CD, K.KOJI_NAME_S, "_s +
                  slipLineNames() +
                  u"D.KASAN_JYURYO, D.TANJYU, D.TANJYU_TANI, D.NAGASA, D.HABA, D.SU, D.JYURYO, D.TANI, D.TANKA, D.KG_TANKA, "
                  "D.KINGAKU, D.TAX, D.KINGAKU_KOMI, D.CHK_FLG, D.KES_GROUP_ID, D.SYUKKO_DENPYO_GROUP_ID, D.SHIMEGO_FLG, "
                  "D.DENPYO_BIKOU, D.TAX_RITSU FROM T_DENPYO D INNER JOIN T_KOJI K ON D.KOJI_ID = K.KOJI_ID "
                  "LEFT OUTER JOIN T_CUSTMOR C ON K.CUST_ID = C.CUST_ID "_s +
                  slipLineJoins(),
        .lines = kPurchaseLine + u"AND D.SYOKEI_FLG IS NULL"_s,
        .sums = {u"SUM_KINGAKU"_s, u"SUM_TAX"_s, u"SUM_KINGAKU_KOMI"_s},
        .formats = {{u"TANKA"_s, u",0.##"_s}, {u"KG_TANKA"_s, u",0.##"_s}, {u"KINGAKU"_s, u",0.##"_s}, {u"TAX"_s, u",0.##"_s},
                    {u"KINGAKU_KOMI"_s, u",0.##"_s}, {u"NAGASA"_s, u",0.####"_s}, {u"HABA"_s, u",0.####"_s}, {u"SU"_s, u",0.####"_s},
                    {u"JYURYO"_s, u",0.####"_s}},
        .bulkFields = ChangeItem | ChangeProject | ChangeWorkType | ChangePlace | ChangeRemark,
    };
    return d;
}

const QList<RowDecl>& slipListRows()
{
    static const QList<RowDecl> rows = lineRows({{ListVendor, LineColumn::Gyosya}, {ListMonth, LineColumn::Month}});
    return rows;
}

// The conditions filter lines before they are grouped. Saving a slip writes the same vendor, date
// and month to all its lines, so MAX merely picks the common value, and the two conditions take or
// leave a slip as a whole. A slip whose vendor has no row in T_GYOSYA is not listed, because of
// the inner join.
ListStatement slipList(const Conditions& conditions)
{
    const Where w = build(slipListRows(), conditions);
    ListStatement s;
    s.text =
        u"SELECT D.DENPYO_GROUP_ID, MAX(D.SHIMEGO_FLG) AS SHIMEGO_FLG, MAX(D.KES_GROUP_ID) AS KES_GROUP_ID, "
        "MAX(D.GYOSYA_ID) AS GYOSYA_ID, MAX(G.GYOSYA_CD) AS GYOSYA_CD, MAX(G.GYOSYA_NAME_S) AS GYOSYA_NAME_S, "
        "MAX(D.DENPYO_DATE) AS DENPYO_DATE, MAX(D.DENPYO_Y) AS DENPYO_Y, MAX(D.DENPYO_M) AS DENPYO_M, "
        "COUNT(D.DENPYO_ID) AS REC_COUNT, SUM(D.KINGAKU) AS KINGAKU, SUM(D.TAX) AS TAX, "
        "SUM(D.KINGAKU_KOMI) AS KINGAKU_KOMI "
        "FROM T_DENPYO D INNER JOIN T_GYOSYA G ON D.GYOSYA_ID = G.GYOSYA_ID WHERE "_s +
        kPurchaseLine.trimmed() + w.text + u" GROUP BY D.DENPYO_GROUP_ID ORDER BY 1"_s;
    s.params = w.params;
    return s;
}

// An empty code returns at once without a query. A database error also gives nothing, so the
// caller cannot tell it from an unknown code.
std::optional<LineItem> lineItemByCode(TDM_db_shiire& dm, const QString& code)
{
    if (code.isEmpty())
        return std::nullopt;
    try {
        sql::Query q(dm.connection(), u"SELECT KAMOKU_ID, HOJO_KAMOKU_ID, SAIMOKU_ID, SAIMOKU_NAME FROM T_SAIMOKU "
                                      "WHERE SAIMOKU_CD = :CD"_s);
        q.setParam(u"CD"_s, code);
        q.open();
        std::optional<LineItem> item;
        if (q.next())
            item = LineItem{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()};
        q.close();
        return item;
    } catch (const sql::DbError&) {
        return std::nullopt;
    }
}

// Builds the SET list from the switched-on groups, with each parameter named after its column.
// DENPYO_ID is left out of params because DENPYO_IKKATSU_UPDATE sets it for each line. At least
// one group must be on, since the SET list is otherwise empty.
ListStatement bulkUpdateStatement(const BulkChange& c)
{
    QStringList set;
    ListStatement s;
    auto bind = [&](const QString& column, const QString& v) {
        // An empty value clears the column with a literal NULL and binds nothing.
        if (v.isEmpty()) {
            set << column + u" = NULL"_s;
        } else {
            set << column + u" = :"_s + column;
            s.params.insert(column, v);
        }
    };
    // Account, sub-account and item are written together, so a line does not keep the account of
    // its former item.
    if (c.item) {
        bind(u"KAMOKU_ID"_s, c.kamokuId);
        bind(u"HOJO_KAMOKU_ID"_s, c.hojoKamokuId);
        bind(u"SAIMOKU_ID"_s, c.saimokuId);
    }
    // KOSYU_ID is cleared here only when no new work type is given; otherwise the column would
    // stand twice in the SET list.
    if (c.project) {
        bind(u"KOJI_ID"_s, c.kojiId);
        // A line moved to another project keeps no work type of the old one.
        if (!c.workType)
            set << u"KOSYU_ID = NULL"_s;
    }
    if (c.workType)
        bind(u"KOSYU_ID"_s, c.kosyuId);
    if (c.place)
        bind(u"NOHINSAKI_ID"_s, c.nohinsakiId);
    if (c.remark)
        bind(u"DENPYO_BIKOU"_s, c.bikou);
    s.text = u"UPDATE T_DENPYO SET "_s + set.join(u", "_s) + u" WHERE DENPYO_ID = :DENPYO_ID"_s;
    // The condition is part of the UPDATE itself, so it is judged on the stored data at the time
    // of writing. A receipt it holds back counts as zero rows, which DENPYO_IKKATSU_UPDATE reports
    // through its untouched list.
    if (c.project && c.kojiId != slip::KojiStock)
        // A receipt whose stock was issued stays in stock.
        s.text += u" AND NOT (KOJI_ID = '0000000002' AND EXISTS (SELECT 1 FROM T_DENPYO I "
                  "WHERE I.DENPYO_GROUP_ID = T_DENPYO.SYUKKO_DENPYO_GROUP_ID AND I.NIPPO_FLG = '2'))"_s;
    return s;
}

// Goes through the lines twice: here to count why lines are left, then in DENPYO_IKKATSU_UPDATE to
// write them. Both passes apply the same fiscal test and must be changed together, or the reported
// reasons no longer match what was written.
BulkOutcome bulkChange(TDM_db_shiire& dm, ClientDataSet& lines, const BulkChange& asked, const LineSearchDecl& search)
{
    // The refusal sees the change as asked, before undeclared columns are dropped, and ends the
    // call before anything is touched.
    if (search.refusal) {
        const QString refused = search.refusal(asked);
        if (!refused.isEmpty())
            throw ValidationError(refused);
    }
    // Only the columns the search's lines may take from here.
    BulkChange change = asked;
    // A column that is switched on but not declared is dropped without a message.
    change.item = change.item && (search.bulkFields & ChangeItem);
    change.project = change.project && (search.bulkFields & ChangeProject);
    change.workType = change.workType && (search.bulkFields & ChangeWorkType);
    change.place = change.place && (search.bulkFields & ChangePlace);
    change.remark = change.remark && (search.bulkFields & ChangeRemark);
    BulkOutcome out;
    const ListStatement st = bulkUpdateStatement(change);
    // Without a valid fiscal start neither date test applies, and lines without a month are
    // written too.
    const QDate kisyu = dm.KISYU();
    QSet<QString> receipts;  // stock receipts with an issue slip, which the statement leaves in stock
    {
        DisplaySuspender quiet(lines);
        const ClientDataSet::Bookmark here = lines.bookmark();
        // The set only prevents repeats; out.months keeps the months in the order they were first
        // met.
        QSet<QString> months;
        for (lines.first(); !lines.eof(); lines.next()) {
            ++out.lines;
            const int y = lines.fieldByName(u"DENPYO_Y"_s).asInt();
            const int m = lines.fieldByName(u"DENPYO_M"_s).asInt();
            const QDate end = slip::monthEnd(QDate(y, m, 1));
            // The bulk update leaves both kinds of line; only those with a month are before the start.
            if (kisyu.isValid() && !end.isValid()) {
                ++out.withoutMonth;
                continue;
            }
            // With a fiscal start of 1 April 2015, a line of March 2015 ends on 31 March and is
            // left, while one of April is written. The validity test has to come first, because an
            // invalid QDate compares as earlier than a valid one and would be counted here.
            if (kisyu.isValid() && end < kisyu) {
                ++out.beforeFiscal;
                const QString month = u"%1年%2月"_s.arg(y).arg(m);
                if (!months.contains(month)) {
                    months.insert(month);
                    out.months << month;
                }
                continue;
            }
            // Notes the lines the statement may hold back, judged by the listed values. Having an
            // issue slip number is a weaker test than the statement's EXISTS, so the set is used
            // only to explain lines that turn out untouched.
            if (change.project && change.kojiId != slip::KojiStock && lines.fieldByName(u"KOJI_ID"_s).asString() == slip::KojiStock &&
                !lines.fieldByName(u"SYUKKO_DENPYO_GROUP_ID"_s).asString().isEmpty())
                receipts.insert(lines.fieldByName(u"DENPYO_ID"_s).asString());
        }
        if (here)
            lines.gotoBookmark(here);
    }
    // SQLQ_UPDATE is shared through the data module, so text and parameters of an earlier use must
    // go before the new ones are set. All this has to be done before DENPYO_IKKATSU_UPDATE, which
    // adds nothing but the line's id.
    dm.SQLQ_UPDATE.close();
    dm.SQLQ_UPDATE.setSql(st.text);
    dm.SQLQ_UPDATE.clearParams();
    for (auto it = st.params.begin(); it != st.params.end(); ++it)
        dm.SQLQ_UPDATE.setParam(it.key(), it.value());
    int skipped = 0;
    QStringList untouched;
    out.ok = dm.DENPYO_IKKATSU_UPDATE(lines, &skipped, &untouched);
    // On failure written stays 0, though the counts from the first pass are already filled in, so
    // callers must look at ok first.
    if (!out.ok)
        return out;
    // What the database rewrote, line by line: a line it found nothing to rewrite for is a receipt
    // kept in stock or a line deleted since the search.
    for (const QString& id : std::as_const(untouched))
        ++(receipts.contains(id) ? out.keptInStock : out.gone);
    // Of 10 lines, with 2 before the fiscal start and 1 receipt kept in stock, skipped is 2 and
    // untouched holds 1 id, so 7 were written.
    out.written = out.lines - skipped - int(untouched.size());
    return out;
}

// Adds a paragraph only for reasons that occurred. With 7 lines written and the word "仕入明細" the
// text starts "7件の仕入明細を書き換えました。"; lines left in two months are listed as "2015年2月、2015年3月". It
// does not look at ok, so it is meant for a change that succeeded.
QString bulkReport(const BulkOutcome& out, const QString& lineWord)
{
    QString text = u"%1件の%2を書き換えました。"_s.arg(out.changed()).arg(lineWord);
    if (out.beforeFiscal > 0)
        text += u"\n\n期首より前の%1 %2件（%3分）は書き換えていません。"_s.arg(lineWord).arg(out.beforeFiscal).arg(out.months.join(u"、"_s));
    if (out.withoutMonth > 0)
        text += u"\n\n年月のない%1 %2件は、期首と比べられないため書き換えていません。"_s.arg(lineWord).arg(out.withoutMonth);
    if (out.keptInStock > 0)
        text += u"\n\n出庫伝票のある在庫の%1 %2件は書き換えていません。"_s.arg(lineWord).arg(out.keptInStock);
    if (out.gone > 0)
        text += u"\n\n検索の後に削除された%1 %2件は書き換えていません。"_s.arg(lineWord).arg(out.gone);
    return text;
}

}  // namespace SlipSearch
