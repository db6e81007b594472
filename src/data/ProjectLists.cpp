/*
 * Composes SQL text together with a map of named parameters and leaves running the statement to
 * the caller. conditionFragment turns the dialog's rows into a fragment with positional markers,
 * SqlFragment::named gives those markers names, and projectList appends the result after its
 * folder and free word tests. pickerList builds its own statement as a union of reserved and
 * ordinary projects. Typed codes become ids through lookupId, so the lookup datasets must be open
 * before a statement that depends on a code is built.
 */
#include "ProjectLists.h"

#include "Condition.h"
#include "DMdb_lookup.h"
#include "SearchText.h"
#include "ValidationError.h"

#include <dataset/ClientDataSet.h>
#include <platform/Cp932.h>

using namespace Qt::StringLiterals;

// Walks the text once and remembers an open quote, so a ? inside quotes stays as it is: A = ? AND
// B = '?' becomes A = :JOKEN_1 AND B = '?' with the default prefix. A doubled quote closes and
// reopens the literal, which comes to the same. A marker beyond the end of values is bound as
// null; surplus values are dropped.
ListStatement SqlFragment::named(const QString& prefix) const
{
    ListStatement r;
    int n = 0;
    QChar quote;
    for (const QChar c : text) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            r.text += c;
        } else if (c == u'\'' || c == u'"') {
            quote = c;
            r.text += c;
        } else if (c == u'?') {
            const QString name = prefix + QString::number(++n);
            r.text += u':' + name;
            r.params.insert(name, n <= values.size() ? values.at(n - 1) : QVariant());
        } else {
            r.text += c;
        }
    }
    return r;
}

namespace ProjectLists {

const QString kStartFrom = u"S_S_DATE"_s;
const QString kStartTo = u"S_E_DATE"_s;
const QString kEndFrom = u"E_S_DATE"_s;
const QString kEndTo = u"E_E_DATE"_s;

namespace {

// Stands directly after WHERE in projectList, so the folder, word and condition parts can each
// begin with AND.
const QString kReservedOut = u"T_KOJI.KOJI_ID <> '-000000001' AND T_KOJI.KOJI_ID <> '0000000000' "
                             "AND T_KOJI.KOJI_ID <> '0000000001' AND T_KOJI.KOJI_ID <> '0000000002'"_s;

// The member pointer lets callers name a dataset without touching the module. A missing module, an
// inactive dataset and an empty code also give the empty id.
QString lookupId(ClientDataSet* TDM_db_lookup::*member, const QString& codeField, const QString& code, const QString& idField)
{
    ClientDataSet* ds = DM_db_lookup ? DM_db_lookup->*member : nullptr;
    if (!ds || !ds->isActive() || code.isEmpty())
        return u""_s;
    // A failed lookup gives an empty id, which no record has.
    const QVariant v = ds->lookup(codeField, {code}, idField);
    return v.isNull() || !v.isValid() ? u""_s : v.toString();
}

QString likeQ(const QString& column)
{
    // ESCAPE makes a backslash in the pattern mark the next character as literal, so a typed
    // wildcard can be searched for.
    return u"%1 LIKE CAST(? AS VARCHAR(250)) ESCAPE '\\'"_s.arg(column);
}

// A date of a switched-on range: a QDate, or text that cannot be read.
QDate rangeDate(const ConditionValues& v, const QString& name)
{
    const QVariant x = v.fields.value(name);
    // The type is tested first because QVariant would convert ISO text such as 2024-04-01 to a
    // date. An absent field, text and an invalid date all end in the error.
    const QDate d = x.typeId() == QMetaType::QDate ? x.toDate() : QDate();
    if (!d.isValid())
        throw ValidationError(u"集計する期間が不正です。"_s, {}, ValidationError::Severity::Error);
    return d;
}

// The stored timestamps compare with a date as its midnight; the end takes its whole day.
QDateTime dayStart(const QDate& d)
{
    return QDateTime(d, QTime(0, 0));
}

}  // namespace

const QList<int>& conditionOrder()
{
    static const QList<int> order{Code, JyutyuKubun, Name, Customer, Eigyo, Tanto, Gijyutsusya, Start, End, Kansei, Jv};
    return order;
}

// Each branch appends its markers and values in the same order. named pairs them by position, so a
// marker without its value would shift every later one. With no row switched on the fragment is
// empty.
SqlFragment conditionFragment(const ConditionValues& values)
{
    SqlFragment f;
    auto add = [&f](const QString& text) { f.text += u" AND "_s + text; };
    struct IdCondition {
        int row;
        const char* column;
        ClientDataSet* TDM_db_lookup::*lookup;
        const char* codeField;
        const char* idField;
    };
    // Rows whose typed code is first turned into an id. Three of them share one lookup dataset and
    // differ only in the project column they test.
    const IdCondition ids[] = {
        {JyutyuKubun, "T_KOJI.JYUTYU_KUBUN_ID", &TDM_db_lookup::CDS_T_JYUTYU_KUBUN, "JYUTYU_KUBUN_CD", "JYUTYU_KUBUN_ID"},
        {Customer, "T_KOJI.CUST_ID", &TDM_db_lookup::CDS_T_CUSTMOR, "CUST_CD", "CUST_ID"},
        {Eigyo, "T_KOJI.EIGYO_ID", &TDM_db_lookup::CDS_T_GYOSYA, "GYOSYA_CD", "GYOSYA_ID"},
        {Tanto, "T_KOJI.TANTO_ID", &TDM_db_lookup::CDS_T_GYOSYA, "GYOSYA_CD", "GYOSYA_ID"},
        {Gijyutsusya, "T_KOJI.GIJYUTSUSYA_ID", &TDM_db_lookup::CDS_T_GYOSYA, "GYOSYA_CD", "GYOSYA_ID"},
    };
    for (const int n : conditionOrder()) {
        // The global type has to be qualified, because the enum Condition of this namespace hides
        // it.
        const ::Condition row = values.rows.value(n);
        if (!row.on)
            continue;
        const bool isNot = row.negated();
        const QString value = row.text.trimmed();
        if (!value.isEmpty() && n != Kansei && n != Jv)
            SearchText::check(value);
        if (n == Code) {
            if (value.isEmpty()) {
                add(isNot ? u"T_KOJI.KOJI_CD IS NOT NULL"_s : u"T_KOJI.KOJI_CD IS NULL"_s);
            } else {
                add(isNot ? u"T_KOJI.KOJI_CD <> ?"_s : u"T_KOJI.KOJI_CD = ?"_s);
                f.values << value;
            }
        } else if (n == Name) {
            // Empty text tests for a missing name whatever the relation is. Null and the empty
            // string both count as missing here, while the code and id rows test for null alone.
            if (value.isEmpty()) {
                add(isNot ? u"T_KOJI.KOJI_NAME_S IS NOT NULL AND T_KOJI.KOJI_NAME_S <> ''"_s
                          : u"(T_KOJI.KOJI_NAME_S IS NULL OR T_KOJI.KOJI_NAME_S = '')"_s);
            } else if (row.relation == Relation::Contains) {
                add(likeQ(u"T_KOJI.KOJI_NAME_S"_s));
                f.values << SearchText::containsPattern(value);
            } else {
                add(isNot ? u"T_KOJI.KOJI_NAME_S <> ?"_s : u"T_KOJI.KOJI_NAME_S = ?"_s);
                f.values << value;
            }
        } else if (n == Start || n == End) {
            const QDate a = rangeDate(values, n == Start ? kStartFrom : kEndFrom);
            const QDate b = rangeDate(values, n == Start ? kStartTo : kEndTo);
            const QString c = n == Start ? u"T_KOJI.KOKI_S"_s : u"T_KOJI.KOKI_E"_s;
            // Both ends belong to the range: a stored time on the last day still counts.
            add(u"%1 >= ? AND %1 < ?"_s.arg(c));
            // A range from 2024-04-01 to 2024-04-30 is bound as 2024-04-01 00:00 and 2024-05-01
            // 00:00, so 2024-04-30 15:00 is inside and 2024-05-01 00:00 is not.
            f.values << dayStart(a) << dayStart(b.addDays(1));
        } else if (n == Kansei) {
            add(u"T_KOJI.KANSEI = ?"_s);
            f.values << value;
        } else if (n == Jv) {
            add(u"T_KOJI.JV = ?"_s);
            f.values << value;
        } else {
            for (const IdCondition& c : ids) {
                if (c.row != n)
                    continue;
                const QString column = QString::fromLatin1(c.column);
                if (value.isEmpty()) {
                    add(column + (isNot ? u" IS NOT NULL"_s : u" IS NULL"_s));
                } else {
                    add(column + (isNot ? u" <> ?"_s : u" = ?"_s));
                    f.values << lookupId(c.lookup, QString::fromLatin1(c.codeField), value, QString::fromLatin1(c.idField));
                }
            }
        }
    }
    return f;
}

// The part after the dot must be unique in this list, because projectList builds its parameter
// names from that part alone.
const QList<WordColumn>& wordColumns()
{
    static const QList<WordColumn> columns{
        {"T_KOJI.KOJI_CD", 10},
        {"T_KOJI.KOJI_NAME1", 200},
        {"T_KOJI.KOJI_NAME2", 200},
        {"T_KOJI.KOJI_NAME_S", 200},
        {"T_KOJI.KOJI_NAME_KANA", 200},
        {"T_KOJI.KOJI_BASYO1", 16},
        {"T_KOJI.KOJI_BASYO2", 120},
        {"T_CUSTMOR.CUST_NAME_S", 200},
        {"T_TYUMONSYA_KUBUN.TYUMONSYA_KUBUN_NAME", 200},
        {"T_TYUMONSYA_KUBUN.MOTOUKE", 8},
        {"T_JYUTYU_KUBUN.JYUTYU_KUBUN", 80},
        {"T_KOJI_KUBUN.KOJI_KUBUN_NAME1", 200},
        {"T_KOJI.KANSEI", 8},
        {"T_KOJI.KOJI_BIKOU", 2000},
    };
    return columns;
}

// Joining T_KEIYAKU repeats a project once per contract, and GROUP BY folds the rows together
// again: MAX returns the value the repeated rows share, SUM adds the contracts. Contracts of 100
// and 250 give one row with UKEOI_TOTAL 350; a project without contracts stays, with null sums.
// The sums hold only while each other join finds at most one row per project. A new column needs
// an aggregate too, and KOJI_CD must stay second for ORDER BY 2.
ListStatement projectList(const QStringList& folderIds, const FreeWord& word, const SqlFragment& conditions)
{
    ListStatement r;
    r.text = u"SELECT T_KOJI.KOJI_ID, MAX(T_KOJI.KOJI_CD) AS KOJI_CD, MAX(T_KOJI.KOJI_KUBUN_ID) AS KOJI_KUBUN_ID,"
             " MAX(T_KOJI_KUBUN.KOJI_KUBUN_NAME1) AS KOJI_KUBUN_NAME1, MAX(T_KOJI_KUBUN.KOJI_KUBUN_NAME2) AS KOJI_KUBUN_NAME2,"
             " MAX(T_KOJI_KUBUN.KYOKA_KUBUN) AS KYOKA_KUBUN, MAX(T_KOJI.TYUMONSYA_KUBUN_ID) AS TYUMONSYA_KUBUN_ID,"
             " MAX(T_TYUMONSYA_KUBUN.TYUMONSYA_KUBUN_NAME) AS TYUMONSYA_KUBUN_NAME, MAX(T_TYUMONSYA_KUBUN.MOTOUKE) AS MOTOUKE,"
             " MAX(T_KOJI.KOJI_NAME_KANA) AS KOJI_NAME_KANA, MAX(T_KOJI.KOJI_NAME_S) AS KOJI_NAME_S,"
             " MAX(T_KOJI.KOJI_NAME1) AS KOJI_NAME1, MAX(T_KOJI.KOJI_NAME2) AS KOJI_NAME2, MAX(T_KOJI.CUST_ID) AS CUST_ID,"
             " MAX(T_KOJI.JV) AS JV, MAX(T_KOJI.KOJI_BASYO1) AS KOJI_BASYO1, MAX(T_KOJI.KOJI_BASYO2) AS KOJI_BASYO2,"
             " MAX(T_KOJI.KANSEI) AS KANSEI, MAX(T_KOJI.KOKI_S) AS KOKI_S, MAX(T_KOJI.KOKI_S_Y) AS KOKI_S_Y,"
             " MAX(T_KOJI.KOKI_S_M) AS KOKI_S_M, MAX(T_KOJI.KOKI_E) AS KOKI_E, MAX(T_KOJI.KOKI_E_Y) AS KOKI_E_Y,"
             " MAX(T_KOJI.KOKI_E_M) AS KOKI_E_M, MAX(T_KOJI.EIGYO_ID) AS EIGYO_ID, MAX(T_KOJI.TANTO_ID) AS TANTO_ID,"
             " MAX(T_KOJI.GIJYUTSUSYA_ID) AS GIJYUTSUSYA_ID, MAX(T_KOJI.JYUTYU_KUBUN_ID) AS JYUTYU_KUBUN_ID,"
             " MAX(T_JYUTYU_KUBUN.JYUTYU_KUBUN) AS JYUTYU_KUBUN, MAX(T_KOJI.HAIFU_FLG) AS HAIFU_FLG,"
             " MAX(T_KOJI.KOJI_BIKOU) AS KOJI_BIKOU, MAX(T_KOJI.KOJI_COLOR) AS KOJI_COLOR, MAX(T_KOJI.K_FOLDER_ID) AS K_FOLDER_ID,"
             " MAX(T_K_FOLDER.K_FOLDER_NAME) AS K_FOLDER_NAME, MAX(T_K_FOLDER.IMG) AS IMG, MAX(T_CUSTMOR.CUST_CD) AS CUST_CD,"
             " MAX(T_CUSTMOR.CUST_NAME_S) AS CUST_NAME_S, SUM(T_KEIYAKU.K_MONEY) AS UKEOI_TOTAL, SUM(T_KEIYAKU.TAX) AS U_TAX_TOTAL"
             " FROM T_KOJI LEFT OUTER JOIN T_K_FOLDER ON T_KOJI.K_FOLDER_ID = T_K_FOLDER.K_FOLDER_ID"
             " LEFT OUTER JOIN T_CUSTMOR ON T_KOJI.CUST_ID = T_CUSTMOR.CUST_ID"
             " LEFT OUTER JOIN T_KEIYAKU ON T_KOJI.KOJI_ID = T_KEIYAKU.KOJI_ID"
             " LEFT OUTER JOIN T_KOJI_KUBUN ON T_KOJI.KOJI_KUBUN_ID = T_KOJI_KUBUN.KOJI_KUBUN_ID1"
             " LEFT OUTER JOIN T_TYUMONSYA_KUBUN ON T_KOJI.TYUMONSYA_KUBUN_ID = T_TYUMONSYA_KUBUN.TYUMONSYA_KUBUN_ID"
             " LEFT OUTER JOIN T_JYUTYU_KUBUN ON T_KOJI.JYUTYU_KUBUN_ID = T_JYUTYU_KUBUN.JYUTYU_KUBUN_ID"
             " WHERE "_s + kReservedOut;
    if (!folderIds.isEmpty()) {
        QStringList marks;
        for (int i = 0; i < folderIds.size(); ++i) {
            const QString p = u"F"_s + QString::number(i + 1);
            marks << u':' + p;
            r.params.insert(p, folderIds.at(i));
        }
        r.text += u" AND T_KOJI.K_FOLDER_ID IN ("_s + marks.join(u", "_s) + u')';
    }
    if (!word.word.isEmpty()) {
        const QString spellings[] = {word.word, word.fullWidth, word.halfWidth};
        const char* suffixes[] = {"", "_F", "_H"};
        for (const QString& s : spellings)
            SearchText::check(s);
        QStringList tests;
        for (const WordColumn& c : wordColumns()) {
            const QString column = QString::fromLatin1(c.column);
            // T_KOJI.KOJI_CD gives W_KOJI_CD, W_KOJI_CD_F and W_KOJI_CD_H. Fourteen columns in
            // three spellings make 42 tests joined by OR.
            const QString base = u"W_"_s + column.mid(column.indexOf(u'.') + 1);
            // Lengths are compared in CP932 bytes, without the wildcards: five full-width
            // characters take 10, which fits KOJI_CD at 10 but not KANSEI at 8. There null is
            // bound, LIKE yields unknown and the other tests decide.
            for (int i = 0; i < 3; ++i) {
                const QString p = base + QString::fromLatin1(suffixes[i]);
                tests << SearchText::like(column, p);
                // A spelling longer than the column is never inside it.
                r.params.insert(p, Cp932::byteLength(spellings[i]) > c.bytes ? QVariant()
                                                                              : QVariant(SearchText::containsPattern(spellings[i])));
            }
        }
        r.text += u" AND ("_s + tests.join(u" OR "_s) + u')';
    }
    const ListStatement cond = conditions.named();
    r.text += cond.text;
    // The prefixes F, W_ and JOKEN_ keep the three groups of names apart, so no insert replaces an
    // earlier value.
    for (auto it = cond.params.begin(); it != cond.params.end(); ++it)
        r.params.insert(it.key(), it.value());
    r.text += u" GROUP BY T_KOJI.KOJI_ID ORDER BY 2"_s;
    return r;
}

// Joins up to four SELECTs of the same columns: one for each reserved project asked for and one
// for the ordinary projects. The reserved ones are filtered by the free text only; customer,
// folder, progress and reading tests go into the ordinary part alone. All parts share one
// parameter map, and the single parameter T serves every text test.
ListStatement pickerList(const PickerFilter& filter)
{
    ListStatement r;
    if (!filter.text.isEmpty()) {
        SearchText::check(filter.text);
        r.params.insert(u"T"_s, SearchText::containsPattern(filter.text));
    }
    const QString textCondition = filter.text.isEmpty()
                                      ? QString()
                                      : u" AND ("_s + SearchText::like(u"T_KOJI.KOJI_CD"_s, u"T"_s) + u" OR "_s +
                                            SearchText::like(u"T_KOJI.KOJI_NAME_S"_s, u"T"_s) + u" OR "_s +
                                            SearchText::like(u"T_CUSTMOR.CUST_NAME_S"_s, u"T"_s) + u" OR "_s +
                                            SearchText::like(u"T_KOJI.KOJI_NAME_KANA"_s, u"T"_s) + u')';
    auto part = [](int sortId) {
        return u"SELECT T_KOJI.KOJI_ID, T_KOJI.KOJI_CD, T_KOJI.KOJI_NAME_S, T_KOJI.KOJI_NAME_KANA, T_KOJI.KOKI_S, T_KOJI.KOKI_E,"
               " T_KOJI.CUST_ID, T_CUSTMOR.CUST_CD, T_CUSTMOR.CUST_NAME_S, T_CUSTMOR.CUST_NAME_KANA, CAST(%1 AS INTEGER) AS SORT_ID,"
               " T_KOJI.KANSEI, T_KOJI.KOJI_COLOR FROM T_KOJI LEFT OUTER JOIN T_CUSTMOR ON T_KOJI.CUST_ID = T_CUSTMOR.CUST_ID"
               " WHERE T_KOJI.KOJI_ID <> '-000000001'"_s.arg(sortId);
    };
    QStringList parts;
    if (filter.kanaTab == 0) {
        const struct {
            bool on;
            int sortId;
            const char* id;
        } reserved[] = {{filter.genkaIgai, 0, "0000000001"}, {filter.zaiko, 1, "0000000002"}, {filter.kyotsu, 2, "0000000000"}};
        for (const auto& x : reserved)
            if (x.on)
                parts << part(x.sortId) + u" AND T_KOJI.KOJI_ID = '%1'"_s.arg(QLatin1String(x.id)) + textCondition;
    }
    // The reserved ids are excluded here because UNION ALL keeps duplicates: one asked for would
    // be listed twice, and one not asked for would still appear.
    QString ordinary = part(3) + u" AND T_KOJI.KOJI_ID <> '0000000000' AND T_KOJI.KOJI_ID <> '0000000001'"
                                 " AND T_KOJI.KOJI_ID <> '0000000002'"_s;
    if (!filter.custId.isEmpty()) {
        ordinary += u" AND T_KOJI.CUST_ID = :CALLER_CUST_ID"_s;
        r.params.insert(u"CALLER_CUST_ID"_s, filter.custId);
    }
    ordinary += textCondition;
    if (!filter.folderIds.isEmpty()) {
        QStringList marks;
        for (int i = 0; i < filter.folderIds.size(); ++i) {
            const QString p = u"F"_s + QString::number(i + 1);
            marks << u':' + p;
            r.params.insert(p, filter.folderIds.at(i));
        }
        ordinary += u" AND T_KOJI.K_FOLDER_ID IN ("_s + marks.join(u", "_s) + u')';
    }
    if (filter.kansei == 1) {
        ordinary += u" AND T_KOJI.KANSEI = '未成'"_s;
    } else if (filter.kansei == 2) {
        ordinary += u" AND T_KOJI.KANSEI = '完成' AND T_KOJI.KOKI_E >= :S_DATE AND T_KOJI.KOKI_E < :E_DATE"_s;
        r.params.insert(u"S_DATE"_s, dayStart(filter.from));
        r.params.insert(u"E_DATE"_s, dayStart(filter.to.addDays(1)));
    }
    if (!filter.custCd.isEmpty()) {
        ordinary += u" AND T_KOJI.CUST_ID = :CUST_ID"_s;
        r.params.insert(u"CUST_ID"_s, lookupId(&TDM_db_lookup::CDS_T_CUSTMOR, u"CUST_CD"_s, filter.custCd, u"CUST_ID"_s));
    }
    if (!filter.jyutyuKubunCd.isEmpty()) {
        ordinary += u" AND T_KOJI.JYUTYU_KUBUN_ID = :JYUTYU_KUBUN_ID"_s;
        r.params.insert(u"JYUTYU_KUBUN_ID"_s, lookupId(&TDM_db_lookup::CDS_T_JYUTYU_KUBUN, u"JYUTYU_KUBUN_CD"_s,
                                                       filter.jyutyuKubunCd, u"JYUTYU_KUBUN_ID"_s));
    }
    // An empty list of initials means no restriction by reading. Otherwise the reading must begin
    // with one of them, bound as K1, K2 and so on.
    const QStringList kana = SearchText::kanaInitials(filter.kanaTab);
    if (!kana.isEmpty()) {
        QStringList tests;
        for (int i = 0; i < kana.size(); ++i) {
            const QString p = u"K"_s + QString::number(i + 1);
            tests << u"T_KOJI.KOJI_NAME_KANA LIKE :"_s + p;
            r.params.insert(p, kana.at(i) + u'%');
        }
        ordinary += u" AND ("_s + tests.join(u" OR "_s) + u')';
    }
    parts << ordinary;
    // Column 11 is SORT_ID, 0 to 2 for reserved projects and 3 for ordinary ones, and column 2 is
    // KOJI_CD. A column inserted before SORT_ID changes the position to sort by.
    r.text = parts.join(u" UNION ALL "_s) + u" ORDER BY 11, 2"_s;
    return r;
}

// The other filters keep their defaults. kanaTab 0 matters among them, since pickerList adds
// reserved projects only on that tab.
PickerFilter filterOf(const PickerScope& scope)
{
    PickerFilter f;
    f.genkaIgai = scope.genkaIgai;
    f.zaiko = scope.zaiko;
    f.kyotsu = scope.kyotsu;
    f.custId = scope.custId;
    return f;
}

}  // namespace ProjectLists
