/*
 * Builds the SELECT texts and bound parameters for two pickers, contracts and receipt kinds;
 * running them is left to the caller. Each condition that is set appends its SQL fragment and its
 * parameters together, so text and parameters stay in step. Typed text goes through SearchText
 * before it becomes a LIKE pattern.
 */
#include "ContractLists.h"

#include "SearchText.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace ContractLists {

namespace {

// Both halves of the UNION select this list, so each must use the aliases U, K and B. The sort
// counts positions in it: a column added or moved before KOJI_CD (11th) or K_CD (2nd) changes the
// order of the list.
const QString kColumns = u"U.K_ID, U.K_CD, U.KOJI_ID, U.K_NAME, U.K_KUBUN_ID, U.K_DATE, U.K_MONEY, U.TAX, "
                         u"U.K_MONEY_KOMI, U.K_BIKOU, K.KOJI_CD, K.KOJI_NAME_S, K.CUST_ID, B.K_KUBUN_CD, B.K_KUBUN "_s;
const QString kCommon = u"0000000000"_s;

}  // namespace

// Conditions are appended before the UNION, so they narrow the first part only; the sort comes
// last and covers both parts.
ListStatement UKEOI_LIST_STATEMENT(const UkeoiConditions& c)
{
    ListStatement s;
    QString& t = s.text;
    // Contracts without a kind or a project row are left out, as the list has always done.
    t = u"SELECT "_s + kColumns + u"FROM T_KEIYAKU U, T_KOJI K, T_KEIYAKU_KUBUN B "
                                  u"WHERE U.KOJI_ID = K.KOJI_ID AND U.K_KUBUN_ID = B.K_KUBUN_ID "_s;
    if (!c.custId.isEmpty()) {
        t += u"AND K.CUST_ID = :CUST_ID "_s;
        s.params.insert(u"CUST_ID"_s, c.custId);
    }
    if (!c.kojiId.isEmpty()) {
        t += u"AND U.KOJI_ID = :KOJI_ID "_s;
        s.params.insert(u"KOJI_ID"_s, c.kojiId);
    }
    if (!c.text.isEmpty()) {
        SearchText::check(c.text);
        // The parentheses keep the three ORs together against the ANDs around them. Each LIKE has
        // its own parameter, all three bound to the same pattern.
        t += u"AND ("_s + SearchText::like(u"U.K_CD"_s, u"S1"_s) + u" OR "_s + SearchText::like(u"U.K_NAME"_s, u"S2"_s) +
             u" OR "_s + SearchText::like(u"K.KOJI_NAME_S"_s, u"S3"_s) + u") "_s;
        for (const char* p : {"S1", "S2", "S3"})
            s.params.insert(QString::fromLatin1(p), SearchText::containsPattern(c.text));
    }
    if (c.kansei == u"未成"_s) {
        t += u"AND K.KANSEI = :KANSEI "_s;
        s.params.insert(u"KANSEI"_s, c.kansei);
    } else if (c.kansei == u"完成"_s) {
        // Only finished projects are held to the period; for "未成" the dates are ignored, and any
        // other value adds no condition.
        t += u"AND K.KANSEI = :KANSEI AND K.KOKI_E >= :S_DATE AND K.KOKI_E <= :E_DATE "_s;
        s.params.insert(u"KANSEI"_s, c.kansei);
        s.params.insert(u"S_DATE"_s, QDateTime(c.from, QTime(0, 0)));
        s.params.insert(u"E_DATE"_s, QDateTime(c.to, QTime(0, 0)));
    }
    const QStringList kana = SearchText::kanaInitials(c.kanaTab);
    if (!kana.isEmpty()) {
        QStringList any;
        // One LIKE per kana of the tab, numbered from 1: two kana give "(… KANA1 … OR … KANA2 …)".
        // An empty list leaves the reading unrestricted.
        for (int i = 0; i < kana.size(); ++i) {
            const QString p = u"KANA%1"_s.arg(i + 1);
            any << SearchText::like(u"K.KOJI_NAME_KANA"_s, p);
            s.params.insert(p, SearchText::prefixPattern(kana.at(i)));
        }
        t += u"AND ("_s + any.join(u" OR "_s) + u") "_s;
    }
    // UNION ALL drops no duplicates, hence the exclusion from the first part. The outer joins keep
    // the common contract even without a project or kind row.
    if (c.kyotsu) {
        // The common contract once, from the second part only, which no condition narrows.
        t += u"AND U.K_ID <> '"_s + kCommon + u"' UNION ALL SELECT "_s + kColumns +
             u"FROM T_KEIYAKU U LEFT OUTER JOIN T_KOJI K ON U.KOJI_ID = K.KOJI_ID "
             u"LEFT OUTER JOIN T_KEIYAKU_KUBUN B ON U.K_KUBUN_ID = B.K_KUBUN_ID WHERE U.K_ID = '"_s +
             kCommon + u"' "_s;
    }
    // By project code, then contract code, given as positions because the sort applies to the
    // result of the whole UNION.
    t += u"ORDER BY 11, 2"_s;
    return s;
}

ListStatement NYUKIN_KUBUN_LIST_STATEMENT(const QString& text)
{
    ListStatement s;
    // The NOT NULL test also supplies the WHERE to which the search condition is added with AND.
    s.text = u"SELECT * FROM T_NYUKIN_KUBUN WHERE N_KUBUN_ID IS NOT NULL "_s;
    if (!text.isEmpty()) {
        SearchText::check(text);
        // A code stored in lower case is found by the upper-case text the search field holds.
        s.text += u"AND "_s + SearchText::like(u"UPPER(N_KUBUN_CD)"_s, u"S1"_s) + u' ';
        // Both sides are in upper case: "ab" is bound as a prefix pattern for "AB" and finds a
        // stored "ab1". The C locale keeps the conversion independent of the user's language
        // settings.
        s.params.insert(u"S1"_s, SearchText::prefixPattern(QLocale::c().toUpper(text)));
    }
    s.text += u"ORDER BY N_KUBUN_CD"_s;
    return s;
}

}  // namespace ContractLists
