/*
 * SELECT statements for customers, vendors, employees and a customer's projects are put together
 * here as text plus a map of bound values. A partner list starts from base, whose WHERE already
 * holds a test, so further tests are appended with AND and the ORDER BY comes last. Condition
 * numbers lead through columnOf to a column, whose name also becomes the parameter's name. The
 * vendor picker starts from MasterTable's search statement instead and works its own filter into
 * that text. Category conditions also read the lookup datasets of DM_db_lookup, which have to be
 * open by then.
 */
#include "PartnerLists.h"

#include "Condition.h"
#include "DMdb_lookup.h"
#include "SearchText.h"

#include <dataset/ClientDataSet.h>
#include <platform/Cp932.h>

using namespace Qt::StringLiterals;

namespace PartnerLists {

namespace {

// conditionList treats two of these specially: Code is tested for emptiness by NULL alone, and
// Category has its typed code translated to an id before it is bound.
enum class ValueKind { Code, Text, Category, Day, Kind };

struct Column {
    int condition;
    const char* customer;
    const char* vendor;
    ValueKind kind;
};

// Column of each condition; the parameter is named after the column.
const Column kColumns[] = {
    {Code, "CUST_CD", "GYOSYA_CD", ValueKind::Code},
    {Kana, "CUST_NAME_KANA", "GYOSYA_NAME_KANA", ValueKind::Text},
    {FullName, "CUST_NAME", "GYOSYA_NAME", ValueKind::Text},
    {ShortName, "CUST_NAME_S", "GYOSYA_NAME_S", ValueKind::Text},
    {Category, "T_CUSTMOR.SYOZOKU_ID", "T_GYOSYA.SYOZOKU_ID", ValueKind::Category},
    {Yubin, "YUBIN", "YUBIN", ValueKind::Text},
    {5, "ADDRESS1", "ADDRESS1", ValueKind::Text},
    {6, "ADDRESS2", "ADDRESS2", ValueKind::Text},
    {7, "ADDRESS3", "ADDRESS3", ValueKind::Text},
    {8, "ADDRESS4", "ADDRESS4", ValueKind::Text},
    {9, "ADDRESS5", "ADDRESS5", ValueKind::Text},
    {Tel, "TEL", "TEL", ValueKind::Text},
    {Fax, "FAX", "FAX", ValueKind::Text},
    {ClosingDay, "SHIMEBI", "SHIMEBI", ValueKind::Day},
    {13, "NYUKINBI", "KUBUN", ValueKind::Day},
    {RegistrationNo, "JIGYOSYA_NO", "JIGYOSYA_NO", ValueKind::Text},
};

const Column* columnOf(int condition)
{
    // Searched by number because the table is not in numeric order; a number without an entry
    // gives nullptr, and conditionList then skips that row.
    for (const Column& c : kColumns)
        if (c.condition == condition)
            return &c;
    return nullptr;
}

// The outer join keeps partners without a category. Vendors and employees differ only in the
// SYAIN_FLG constant put in for %1, so no user text enters here.
QString base(Partner partner)
{
    return partner == Partner::Customer
               ? u"SELECT T_CUSTMOR.*, T_C_SYOZOKU.SYOZOKU_NAME FROM T_CUSTMOR "
                 "LEFT OUTER JOIN T_C_SYOZOKU ON T_CUSTMOR.SYOZOKU_ID = T_C_SYOZOKU.SYOZOKU_ID "
                 "WHERE CUST_ID IS NOT NULL"_s
               // Ids are text: the own company "0000000000" is left out by a text comparison.
               : u"SELECT T_GYOSYA.*, T_G_SYOZOKU.SYOZOKU_NAME FROM T_GYOSYA "
                 "LEFT OUTER JOIN T_G_SYOZOKU ON T_GYOSYA.SYOZOKU_ID = T_G_SYOZOKU.SYOZOKU_ID "
                 "WHERE SYAIN_FLG = '%1' AND GYOSYA_ID > '0000000000'"_s.arg(partner == Partner::Employee ? u"1"_s : u"0"_s);
}

QString orderBy(Partner partner)
{
    return partner == Partner::Customer ? u" ORDER BY CUST_CD"_s : u" ORDER BY GYOSYA_CD"_s;
}

// The first bytes of text, never cutting a character in two.
QString leftBytes(const QString& text, int bytes)
{
    QString r;
    int n = 0;
    for (const QChar c : text) {
        // Counting at least one byte per character makes n grow on each pass. With a limit of 3,
        // "あいう" gives "あ": い would bring the count from 2 to 4.
        const int w = qMax(1, Cp932::byteLength(QString(c)));
        if (n + w > bytes)
            break;
        r += c;
        n += w;
    }
    return r;
}

// The dialogs hold category codes while the partner tables store ids. A missing data module or a
// closed lookup also gives an empty id.
QString categoryId(Partner partner, const QString& code)
{
    ClientDataSet* lookup = !DM_db_lookup ? nullptr
                            : partner == Partner::Customer ? DM_db_lookup->CDS_T_C_SYOZOKU
                                                           : DM_db_lookup->CDS_T_G_SYOZOKU;
    if (!lookup || !lookup->isActive())
        return {};
    // An unknown code gives an empty id: である then finds nothing, でない every row with a category.
    return lookup->lookup(u"SYOZOKU_CD"_s, {code}, u"SYOZOKU_ID"_s).toString();
}

}  // namespace

const QList<int>& conditionOrder()
{
    static const QList<int> order{1, 14, 2, 15, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 16};
    return order;
}

QString containsValue(int condition, const QString& value)
{
    // Eight bytes "123-4567" become "123-45", while "123-45" itself stays as typed. In the same
    // way a TEL of "03-1234-5678", 12 bytes, is searched as "03-1234-567".
    if (condition == Yubin && Cp932::byteLength(value) >= 7)
        return leftBytes(value, 6);
    if ((condition == Tel || condition == Fax) && Cp932::byteLength(value) >= 12)
        return leftBytes(value, 11);
    return value;
}

ListStatement fullList(Partner partner)
{
    return {base(partner) + orderBy(partner), {}};
}

ListStatement conditionList(Partner partner, const ConditionValues& values, int kanaTab)
{
    ListStatement r;
    r.text = base(partner);
    for (const int n : conditionOrder()) {
        // The leading :: is needed because the plain name means this namespace's enum of row
        // numbers, not the struct with on, relation and text.
        const ::Condition row = values.rows.value(n);
        const Column* column = columnOf(n);
        if (!row.on || !column)
            continue;
        const QString c = QString::fromLatin1(partner == Partner::Customer ? column->customer : column->vendor);
        // Drops the table prefix, so T_GYOSYA.SYOZOKU_ID is bound as SYOZOKU_ID. Without a dot
        // indexOf gives -1, and mid(0) keeps the whole name.
        const QString p = c.mid(c.indexOf(u'.') + 1);
        const QString value = row.text.trimmed();
        QString fragment;
        // A checked row with no text is not ignored: it asks for rows where the column is empty
        // or, when negated, filled. Text of blanks alone counts as empty after trimming.
        if (!value.isEmpty()) {
            SearchText::check(value);
            if (row.relation == Relation::Contains) {
                fragment = SearchText::like(c, p);
                r.params.insert(p, SearchText::containsPattern(containsValue(n, value)));
            } else {
                // In SQL a NULL is neither equal nor unequal to a value, so a plain <> drops rows
                // without one. Conditions 12 and 13 bring them back: not "20" on SHIMEBI also
                // lists partners with no SHIMEBI. The brackets keep the OR inside the AND chain.
                if (row.negated())
                    fragment = (n == ClosingDay || n == 13) ? u"(%1 <> :%2 OR %1 IS NULL)"_s.arg(c, p) : u"%1 <> :%2"_s.arg(c, p);
                else
                    fragment = u"%1 = :%2"_s.arg(c, p);
                r.params.insert(p, column->kind == ValueKind::Category ? categoryId(partner, value) : value);
            }
        } else if (row.negated()) {
            // Text columns are compared with text, never with a number.
            fragment = column->kind == ValueKind::Code ? u"%1 IS NOT NULL"_s.arg(c) : u"%1 IS NOT NULL AND %1 <> ''"_s.arg(c);
        } else {
            fragment = column->kind == ValueKind::Code ? u"%1 IS NULL"_s.arg(c) : u"(%1 IS NULL OR %1 = '')"_s.arg(c);
        }
        r.text += u" AND "_s + fragment;
    }
    const QStringList kana = SearchText::kanaInitials(kanaTab);
    if (!kana.isEmpty()) {
        const QString column = partner == Partner::Customer ? u"CUST_NAME_KANA"_s : u"GYOSYA_NAME_KANA"_s;
        QStringList any;
        // Numbered names KANA1, KANA2 and so on keep these values apart from a checked reading
        // condition, which is bound under its column name, so both can narrow the list together.
        for (int i = 0; i < kana.size(); ++i) {
            const QString p = u"KANA%1"_s.arg(i + 1);
            any << SearchText::like(column, p);
            r.params.insert(p, SearchText::prefixPattern(kana.at(i)));
        }
        r.text += u" AND ("_s + any.join(u" OR "_s) + u')';
    }
    r.text += orderBy(partner);
    return r;
}

ListStatement vendorPickerList(const QString& mode, const QString& text, int kanaTab)
{
    const MasterTable table{.table = u"T_GYOSYA"_s, .idField = u"GYOSYA_ID"_s, .codeField = u"GYOSYA_CD"_s,
                            .orderBy = u"GYOSYA_CD"_s};
    ListStatement r = table.searchStatement({.terms = {{.columns = {u"GYOSYA_CD"_s, u"GYOSYA_NAME_S"_s, u"GYOSYA_NAME_KANA"_s},
                                                        .text = text}},
                                             .kanaColumn = u"GYOSYA_NAME_KANA"_s,
                                             .kanaTab = kanaTab});
    // The mode only selects among constant tests, which is why they can be put into the text
    // unbound. They go directly after " WHERE " with an AND behind them, so this relies on
    // searchStatement writing the keyword with exactly those spaces.
    QString where = u"GYOSYA_CD <> '-1' AND TAISYOKU IS NULL"_s;
    if (mode == u"仕入"_s || mode == u"納品先"_s)
        where += u" AND SYAIN_FLG = '0' AND GYOSYA_ID <> '0000000000'"_s;
    else if (mode == u"日報"_s)
        where += u" AND NIPPO_FLG = '●' AND GYOSYA_ID <> '0000000000'"_s;
    else if (mode == u"社員"_s)
        where += u" AND SYAIN_FLG = '1'"_s;
    else if (mode == u"発注先"_s)
        where += u" AND SYAIN_FLG = '0'"_s;
    // GYOSYA_CD <> '-1' leaves out a null code too, as the list always did.
    r.text.replace(u" WHERE "_s, u" WHERE "_s + where + u" AND "_s);
    return r;
}

// The join repeats a project for each contract, so the rows are grouped by KOJI_ID, the contract
// amounts summed and the project's own columns passed through MAX. A project without contracts
// stays, with NULL sums. The dates are bound only for progress 2, the one case whose text names
// them. ORDER BY 2 means the second column, KOJI_CD.
ListStatement customerProjects(const QString& custId, int progress, const QDate& from, const QDate& to)
{
    ListStatement r;
    r.text = u"SELECT T_KOJI.KOJI_ID, MAX(T_KOJI.KOJI_CD) AS KOJI_CD, MAX(T_KOJI.KOJI_NAME_S) AS KOJI_NAME_S, "
             "MAX(T_KOJI.KOJI_NAME1) AS KOJI_NAME1, MAX(T_KOJI.KOJI_NAME2) AS KOJI_NAME2, "
             "MAX(T_KOJI.JYUTYU_KUBUN_ID) AS JYUTYU_KUBUN_ID, MAX(T_KOJI.KANSEI) AS KANSEI, "
             "MAX(T_KOJI.KOKI_S) AS KOKI_S, MAX(T_KOJI.KOKI_E) AS KOKI_E, MAX(T_KOJI.KOJI_BIKOU) AS KOJI_BIKOU, "
             "SUM(T_KEIYAKU.K_MONEY) AS K_MONEY, SUM(T_KEIYAKU.TAX) AS TAX, SUM(T_KEIYAKU.K_MONEY_KOMI) AS K_MONEY_KOMI "
             "FROM T_KOJI LEFT OUTER JOIN T_KEIYAKU ON T_KOJI.KOJI_ID = T_KEIYAKU.KOJI_ID "
             "WHERE T_KOJI.CUST_ID = :CUST_ID"_s;
    r.params.insert(u"CUST_ID"_s, custId);
    if (progress == 1) {
        r.text += u" AND T_KOJI.KANSEI = '未成'"_s;
    } else if (progress == 2) {
        r.text += u" AND T_KOJI.KANSEI = '完成' AND T_KOJI.KOKI_E >= :S_DATE AND T_KOJI.KOKI_E <= :E_DATE"_s;
        r.params.insert(u"S_DATE"_s, from);
        r.params.insert(u"E_DATE"_s, to);
    }
    r.text += u" GROUP BY T_KOJI.KOJI_ID ORDER BY 2"_s;
    return r;
}

}  // namespace PartnerLists
