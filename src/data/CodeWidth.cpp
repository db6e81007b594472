/*
 * Rewrites the codes of one master table to a common width by padding them with leading zeros, all
 * in one transaction or not at all. change() first reads each code through readWholeNumber() and
 * works out its new form with padded(), so that bad or clashing codes are found before anything is
 * written. A single UPDATE then does the same padding in SQL, and a recount decides whether it is
 * committed. The C++ and SQL forms of the padding must stay in step, because the clash test trusts
 * the first to predict the second.
 */
#include "CodeWidth.h"

#include <sql/Connection.h>
#include <sql/Query.h>

#include <QDebug>
#include <QSet>

#include <limits>

namespace CodeWidth {

namespace {

constexpr int kTransactionId = 4;
constexpr int kMinWidth = 1;
constexpr int kMaxWidth = 10;

// The three projects whose codes the change never touches.
const QString kReservedProjects = QStringLiteral("'0000000000', '0000000001', '0000000002'");

}  // namespace

// All three names must match one entry together: the two SYOZOKU entries differ only in their
// table. The names are pasted into SQL text, so this list decides what can reach a statement.
bool isKnownTarget(const Target& t)
{
    static const Target known[] = {
        {QStringLiteral("CUST_ID"), QStringLiteral("CUST_CD"), QStringLiteral("T_CUSTMOR")},
        {QStringLiteral("GYOSYA_ID"), QStringLiteral("GYOSYA_CD"), QStringLiteral("T_GYOSYA")},
        {QStringLiteral("KOJI_ID"), QStringLiteral("KOJI_CD"), QStringLiteral("T_KOJI")},
        {QStringLiteral("NOHINSAKI_ID"), QStringLiteral("NOHINSAKI_CD"), QStringLiteral("T_NOHINSAKI")},
        {QStringLiteral("SAIMOKU_ID"), QStringLiteral("SAIMOKU_CD"), QStringLiteral("T_SAIMOKU")},
        {QStringLiteral("HOJO_KAMOKU_ID"), QStringLiteral("HOJO_KAMOKU_CD"), QStringLiteral("T_HOJO_KAMOKU")},
        {QStringLiteral("SYOZOKU_ID"), QStringLiteral("SYOZOKU_CD"), QStringLiteral("T_G_SYOZOKU")},
        {QStringLiteral("SYOZOKU_ID"), QStringLiteral("SYOZOKU_CD"), QStringLiteral("T_C_SYOZOKU")},
        {QStringLiteral("K_KUBUN_ID"), QStringLiteral("K_KUBUN_CD"), QStringLiteral("T_KEIYAKU_KUBUN")},
        {QStringLiteral("ACCOUNT_ID"), QStringLiteral("ACCOUNT_CD"), QStringLiteral("T_ACCOUNT")},
    };
    for (const Target& k : known)
        if (k.idColumn == t.idColumn && k.codeColumn == t.codeColumn && k.table == t.table)
            return true;
    return false;
}

// Takes ASCII digits with an optional leading minus; an empty text, a lone "-", a plus sign or a
// blank gives false. value may be null, and is written only on success.
bool readWholeNumber(const QString& code, qint64* value)
{
    const int n = int(code.size());
    int i = code.startsWith(QLatin1Char('-')) ? 1 : 0;
    if (i == n)
        return false;
    qint64 v = 0;
    for (; i < n; ++i) {
        const QChar c = code.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        v = v * 10 + (c.unicode() - '0');
        // One more than the largest qint32 passes here, since the sign is not applied yet:
        // "-2147483648" needs it. Leaving at this point also keeps a long digit string from
        // overflowing v.
        if (v > qint64(std::numeric_limits<qint32>::max()) + 1)
            return false;
    }
    if (code.startsWith(QLatin1Char('-')))
        v = -v;
    // Turns away a positive 2147483648, which the looser limit in the loop let through.
    if (v > std::numeric_limits<qint32>::max() || v < std::numeric_limits<qint32>::min())
        return false;
    if (value)
        *value = v;
    return true;
}

// The width counts digits only, with the sign in front: -7 at width 4 gives "-0007", and 12345 at
// width 3 stays "12345".
QString padded(qint64 number, int width)
{
    const QString digits = QString::number(number < 0 ? -number : number);
    const QString body = digits.size() >= width ? digits : QString(width - digits.size(), QLatin1Char('0')) + digits;
    return number < 0 ? QLatin1Char('-') + body : body;
}

Result change(sql::Connection& conn, const Target& target, int width)
{
    Result result;
    if (width < kMinWidth || width > kMaxWidth) {
        result.status = Result::Status::BadWidth;
        return result;
    }
    // Thrown outside the try block below, so it reaches the caller instead of becoming a Failed
    // result.
    if (!isKnownTarget(target))
        throw sql::SqlLogicError(QStringLiteral("no code width change for %1.%2").arg(target.table, target.codeColumn));
    if (conn.inTransaction()) {
        result.status = Result::Status::Busy;
        return result;
    }
    // Identifiers come from the list above, never from input.
    const QString& table = target.table;
    const QString& cd = target.codeColumn;
    const QString& id = target.idColumn;
    const QString skip = table == QLatin1String("T_KOJI") ? QStringLiteral(" AND %1 NOT IN (%2)").arg(id, kReservedProjects)
                                                          : QString();
    try {
        auto tx = conn.startTransaction(kTransactionId);

        // Every code must be a whole number, the reserved projects' too; a record without code keeps none.
        QSet<QString> before, after;
        int changing = 0;
        {
            sql::Query q(conn, QStringLiteral("SELECT %1, %2 FROM %3").arg(id, cd, table));
            q.open(tx.get());
            while (q.next()) {
                if (q.isNull(1))
                    continue;
                const QString code = q.value(1).toString();
                qint64 n = 0;
                if (!readWholeNumber(code, &n)) {
                    result.status = Result::Status::NotNumeric;
                    result.detail = code;
                    return result;  // rolls back an untouched transaction
                }
                // A reserved project's code enters both sets unchanged, so another project padded
                // to the same text still shows up as a collision.
                const bool reserved = !skip.isEmpty() && (q.value(0).toString() == QLatin1String("0000000000") ||
                                                          q.value(0).toString() == QLatin1String("0000000001") ||
                                                          q.value(0).toString() == QLatin1String("0000000002"));
                const QString next = reserved ? code : padded(n, width);
                before.insert(code);
                after.insert(next);
                if (next != code)
                    ++changing;
            }
        }
        // Two different codes that become one: nothing is written.
        if (after.size() < before.size()) {
            result.status = Result::Status::Collision;
            return result;
        }

        // One statement for the table; the same padding as padded(), never cutting digits.
        const QString digits = QStringLiteral("LPAD(CAST(ABS(CAST(%1 AS BIGINT)) AS VARCHAR(20)), "
                                              "MAXVALUE(CHAR_LENGTH(CAST(ABS(CAST(%1 AS BIGINT)) AS VARCHAR(20))), :WIDTH), '0')")
                                   .arg(cd);
        // MAXVALUE is needed because LPAD shortens a text longer than its target length.
        sql::Query upd(conn, QStringLiteral("UPDATE %1 SET %2 = CASE WHEN CAST(%2 AS BIGINT) < 0 THEN '-' || %3 ELSE %3 END "
                                            "WHERE %2 IS NOT NULL%4")
                                 .arg(table, cd, digits, skip));
        upd.setParam(QStringLiteral("WIDTH"), width);
        upd.exec(tx.get());

        // Another PC may have added a code meanwhile: the distinct codes must still be as many as before.
        sql::Query check(conn, QStringLiteral("SELECT COUNT(DISTINCT %1) FROM %2").arg(cd, table));
        check.open(tx.get());
        const int distinct = check.next() ? check.value(0).toInt() : 0;
        check.close();
        // A higher count is accepted, as it only means further distinct codes; a lower one means
        // codes have merged, and returning without the commit drops the update.
        if (distinct < after.size()) {
            result.status = Result::Status::Collision;
            return result;
        }
        tx->commit();
        // Counts the codes whose text differs, not the rows the UPDATE touched, which include
        // those already at the width.
        result.rows = changing;
    } catch (const sql::DbError& e) {
        qWarning() << "code width change:" << e.operation() << e.message();
        result.status = Result::Status::Failed;
        result.detail = e.message();
    }
    return result;
}

}  // namespace CodeWidth
