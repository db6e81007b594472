/*
 * Runs one SQL statement at a time against Firebird: named parameters become "?", the text is
 * prepared, values are bound into an input message, and rows are decoded from an output message
 * into QVariants. open() and exec() share one path: close the previous run, pick a transaction,
 * prepare, build the input, call the engine. The prepared statement outlives a run and is reused
 * until the text or the attachment changes, while the cursor, the input metadata and a private
 * transaction belong to a single run. Blobs are read during decoding, so decoding needs the run's
 * transaction still open.
 */
#include "Query.h"

#include "FbPrivate.h"

#include <platform/Cp932.h>
#include <platform/Money.h>

#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTime>

#include <cmath>
#include <cstring>

using namespace Firebird;

namespace sql {

namespace {

constexpr int kSqlDialect = 3;

// Gives Firebird's numeric id for a connection character set, used to label bound text. The lookup
// ignores case, and a name missing from the table counts as SJIS_0208, so "utf8" gives 4 and
// "WIN1252" gives 5.
int charsetId(const QString& name)
{
    static const QHash<QString, int> ids{{QStringLiteral("NONE"), 0},      {QStringLiteral("OCTETS"), 1},
                                          {QStringLiteral("ASCII"), 2},     {QStringLiteral("UNICODE_FSS"), 3},
                                          {QStringLiteral("UTF8"), 4},      {QStringLiteral("SJIS_0208"), 5}};
    return ids.value(name.toUpper(), 5);
}

// Letters are Unicode letters, so a Japanese parameter name works. A digit may also begin a name:
// an unquoted ":1" is a parameter called 1.
bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// Dates before the base day come out negative; 1858-11-18 gives 1 and 1858-11-16 gives -1.
ISC_DATE toIscDate(const QDate& d)
{
    // Firebird counts days from 1858-11-17.
    return ISC_DATE(d.toJulianDay() - QDate(1858, 11, 17).toJulianDay());
}

QDate fromIscDate(ISC_DATE d)
{
    return QDate::fromJulianDay(QDate(1858, 11, 17).toJulianDay() + d);
}

// Qt counts milliseconds, so 00:00:01.500 is 1500 and becomes 15000.
ISC_TIME toIscTime(const QTime& t)
{
    return ISC_TIME(t.msecsSinceStartOfDay()) * 10;  // ten-thousandths of a second
}

// The division drops what a QTime cannot hold: 15009 becomes 1500 ms, the same as 15000.
QTime fromIscTime(ISC_TIME t)
{
    return QTime::fromMSecsSinceStartOfDay(int(t / 10));
}

}  // namespace

// True for CHAR and VARCHAR columns; a text blob answers false here and is told apart by
// valueKind(). The comparison relies on prepare() having cleared the nullable bit of sqlType.
bool ColumnInfo::isText() const
{
    return sqlType == SQL_TEXT || sqlType == SQL_VARYING;
}

// Must stay in step with decodeRow(), which applies the same scale and subtype tests when it
// builds the values. A type that lands in Other is read there as an invalid QVariant.
ColumnInfo::ValueKind ColumnInfo::valueKind() const
{
    switch (sqlType) {
    case SQL_TEXT:
    case SQL_VARYING:
        return ValueKind::Text;
    case SQL_SHORT:
        return scale < 0 ? ValueKind::Double : ValueKind::Int16;
    case SQL_LONG:
        return scale < 0 ? ValueKind::Double : ValueKind::Int32;
    case SQL_INT64:
        return scale < 0 ? ValueKind::Double : ValueKind::Int64;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return ValueKind::Double;
    case SQL_TIMESTAMP:
        return ValueKind::Timestamp;
    case SQL_TYPE_DATE:
        return ValueKind::Date;
    case SQL_TYPE_TIME:
        return ValueKind::Time;
    case SQL_BLOB:
        // Subtype 1 is Firebird's text blob; other subtypes are delivered as raw bytes.
        return subType == 1 ? ValueKind::TextBlob : ValueKind::Blob;
    case SQL_BOOLEAN:
        return ValueKind::Boolean;
    default:
        return ValueKind::Other;
    }
}

// Walks the text once, copying quoted parts and comments whole so that a colon inside them stays
// as it is. For "select ':A' from T where X = :b or Y = :B" the text ends in "X = ? or Y = ?" and
// occurrences holds B twice: one entry per "?", not per distinct name.
ParsedSql parseNamedParams(const QString& s)
{
    ParsedSql r;
    r.text.reserve(s.size());
    const int n = int(s.size());
    for (int i = 0; i < n;) {
        const QChar c = s.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // quoted text or identifier; a doubled quote stays inside
            int j = i + 1;
            while (j < n) {
                if (s.at(j) == c) {
                    // In 'it''s :X' the doubled quote is stepped over as a pair, so the literal
                    // goes on and :X is not taken for a parameter.
                    if (j + 1 < n && s.at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // Steps past the closing quote. With an unclosed quote j is already n, and the limit
            // keeps the rest of the text as one quoted piece.
            j = std::min(j + 1, n);
            r.text += s.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('-') && i + 1 < n && s.at(i + 1) == QLatin1Char('-')) {
            // The line break itself is left for the next round, which copies it like any other
            // character; without it the following line would become part of the comment.
            int j = int(s.indexOf(QLatin1Char('\n'), i));
            j = j < 0 ? n : j;
            r.text += s.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('/') && i + 1 < n && s.at(i + 1) == QLatin1Char('*')) {
            int j = int(s.indexOf(QStringLiteral("*/"), i + 2));
            j = j < 0 ? n : j + 2;
            r.text += s.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char(':') && i + 1 < n && isNameChar(s.at(i + 1))) {
            int j = i + 1;
            while (j < n && isNameChar(s.at(j)))
                ++j;
            // Upper case here matches the keys setParam() stores, which makes parameter names
            // case-insensitive.
            r.occurrences << s.mid(i + 1, j - i - 1).toUpper();
            r.text += QLatin1Char('?');
            i = j;
        } else {
            r.text += c;
            ++i;
        }
    }
    return r;
}

// State behind a Query. stmt, stmtAtt, outMeta, cols and the offsets are set together by prepare()
// and dropped together by freeStatement(); rs, inMeta, curTx and ownTx last for one run and are
// dropped by releaseCursor().
struct QueryPrivate {
    explicit QueryPrivate(Connection& c) : conn(c) {}

    Connection& conn;
    QString sqlText;
    bool paramCheck = true;
    bool readOnly = false;
    ParsedSql parsed;
    QStringList names;                 // first-use order
    QHash<QString, QVariant> values;   // upper-case names

    IStatement* stmt = nullptr;
    // The attachment stmt was prepared on; prepare() compares it to decide whether the statement
    // can be reused, and decodeRow() opens blobs on it.
    IAttachment* stmtAtt = nullptr;
    unsigned stmtType = 0;
    IMessageMetadata* outMeta = nullptr;
    // Holds one output row and is overwritten by each fetch, so decodeRow() has to copy values out
    // before the next one.
    std::vector<unsigned char> outBuf;
    std::vector<unsigned> outOffsets, outNullOffsets;  // read once per statement, not per row
    QList<ColumnInfo> cols;
    QHash<QString, int> colIndex;

    IMessageMetadata* inMeta = nullptr;
    std::vector<unsigned char> inBuf;

    IResultSet* rs = nullptr;
    // The transaction of the current run, not owned: it points either into ownTx or to the handle
    // of an explicit Transaction.
    TxHandle* curTx = nullptr;
    std::unique_ptr<TxHandle> ownTx;
    FbStatus fetchStatus;  // reused for every row
    bool open = false;
    // Set while the single row of a statement executed without a cursor waits for next() to
    // deliver it.
    bool rowPending = false;
    QVariantList current;
    // While the connection times its statements: the engine's time of the open cursor and its rows.
    qint64 spent = 0;
    int fetched = 0;

    void releaseCursor(bool commitOwn);
    void releaseStatement();
    void freeStatement();  // keeps the cursor's transaction
    void prepare(IAttachment* a, TxHandle* tx);
    void buildInput(IAttachment* a, TxHandle* tx);
    // The steps of buildInput.
    QList<QVariant> boundValues(unsigned n) const;
    QByteArray describeParam(FbStatus& st, IMetadataBuilder* b, unsigned i, unsigned dtype, const QVariant& v,
                             int cs) const;
    void writeParam(FbStatus& st, IAttachment* a, TxHandle* tx, unsigned i, const QVariant& v, const QByteArray& text);
    QVariantList decodeRow();
    TxHandle* pickTx(Transaction* tx, bool readOnly);
    QString op(const char* what) const { return QString::fromLatin1(what); }
};

// Ends a run but keeps the prepared statement. The order matters: the plan is read while the
// statement exists, the cursor is closed before its transaction ends, and the fields are reset
// before the commit, which may throw. commitOwn concerns the private transaction alone; an
// explicit one is left to its owner.
void QueryPrivate::releaseCursor(bool commitOwn)
{
    // Just open() sets the flag, so a timing is recorded for a cursor or one-row answer that was
    // opened, not for exec(). A plan that cannot be had leaves the text empty and the timing is
    // still kept.
    if (open && conn.d()->timing) {
        StatementTiming t{sqlText, {}, spent, fetched};
        if (stmt) {
            FbStatus st;
            try {
                const char* p = stmt->getPlan(&st, false);
                t.plan = p ? QString::fromUtf8(p).trimmed() : QString();
            } catch (const FbException&) {
            }
        }
        conn.d()->timings.push_back(std::move(t));
    }
    spent = 0;
    fetched = 0;
    if (rs) {
        FbStatus st;
        try {
            // A successful close also gives up the interface, which is why release() is called on
            // the failure path alone; calling it after both would release once too often.
            rs->close(&st);
        } catch (const FbException&) {
            rs->release();  // closing a cursor of a dead transaction fails harmlessly
        }
        rs = nullptr;
    }
    if (inMeta) {
        inMeta->release();
        inMeta = nullptr;
    }
    open = false;
    rowPending = false;
    curTx = nullptr;
    if (ownTx) {
        // Moved out of the member first, so if commit() throws, the caller's second
        // releaseCursor(false) finds no private transaction left to handle.
        std::unique_ptr<TxHandle> t = std::move(ownTx);
        if (commitOwn && t->tra)
            t->commit();
        // else the destructor rolls back
    }
}

// The cursor goes before the statement it came from. A private transaction still held is rolled
// back here, unlike in Query::close(), which commits it.
void QueryPrivate::releaseStatement()
{
    releaseCursor(false);
    freeStatement();
}

// Leaves ownTx and curTx alone, because prepare() calls it after pickTx() may already have started
// the private transaction the new statement is to run in.
void QueryPrivate::freeStatement()
{
    if (outMeta) {
        outMeta->release();
        outMeta = nullptr;
    }
    if (stmt) {
        FbStatus st;
        try {
            stmt->free(&st);
        } catch (const FbException&) {
            // As with the cursor, a successful free() consumes the interface and a failed one
            // leaves it to be released.
            stmt->release();
        }
        stmt = nullptr;
    }
    stmtAtt = nullptr;
    cols.clear();
    colIndex.clear();
    outOffsets.clear();
    outNullOffsets.clear();
    current.clear();
}

// Order of choice: the transaction given, then the connection's explicit one, then a new private
// one. readOnly affects the private one alone. Callers close the previous run first, so ownTx is
// empty when it is assigned here.
TxHandle* QueryPrivate::pickTx(Transaction* tx, bool readOnly)
{
    if (tx) {
        // A transaction handle is valid on its own attachment only, so a mix-up is refused before
        // the engine sees it.
        if (&tx->connection() != &conn)
            throw SqlLogicError(QStringLiteral("transaction of another connection"));
        if (!tx->isActive())
            throw SqlLogicError(QStringLiteral("transaction %1 is not active").arg(tx->id()));
        return tx->handle();
    }
    if (Transaction* t = conn.transaction())
        return t->handle();
    TransactionOptions o;
    o.readOnly = readOnly;
    ownTx = conn.d()->startTx(o);
    return ownTx.get();
}

// Does nothing when the statement already stands on this attachment; setSql() frees it when the
// text changes, so text and statement stay together. On failure everything half built is freed,
// and the next run prepares from the start.
void QueryPrivate::prepare(IAttachment* a, TxHandle* tx)
{
    if (stmt && stmtAtt == a)
        return;
    freeStatement();
    // With parameter parsing on, the engine gets the text with "?"; otherwise it gets the caller's
    // text untouched. Error messages use sqlText in both cases, so they show the named parameters.
    const QString text = paramCheck ? parsed.text : sqlText;
    const QByteArray bytes = encodeForDb(text, op("prepare"), sqlText);
    FbStatus st;
    try {
        stmt = a->prepare(&st, tx->tra, bytes.size(), bytes.constData(), kSqlDialect, IStatement::PREPARE_PREFETCH_METADATA);
        stmtAtt = a;
        stmtType = stmt->getType(&st);
        outMeta = stmt->getOutputMetadata(&st);
        const unsigned n = outMeta->getCount(&st);
        outBuf.assign(outMeta->getMessageLength(&st), 0);
        for (unsigned i = 0; i < n; ++i) {
            ColumnInfo c;
            c.name = Cp932::decode(outMeta->getAlias(&st, i));
            c.field = Cp932::decode(outMeta->getField(&st, i));
            c.relation = Cp932::decode(outMeta->getRelation(&st, i));
            // The lowest bit of a Firebird type code marks it nullable: 449 is a nullable
            // SQL_VARYING (448). It is cleared so the type can be compared directly, and
            // nullability is kept in its own field.
            c.sqlType = int(outMeta->getType(&st, i)) & ~1;
            c.subType = outMeta->getSubType(&st, i);
            c.byteLength = int(outMeta->getLength(&st, i));
            c.scale = outMeta->getScale(&st, i);
            c.charSet = int(outMeta->getCharSet(&st, i));
            c.nullable = outMeta->isNullable(&st, i);
            // The first of several columns with the same alias wins: in "select A.ID, B.ID" the
            // name ID leads to column 0, and column 1 can be reached by index.
            if (!colIndex.contains(c.name.toUpper()))
                colIndex.insert(c.name.toUpper(), int(i));
            cols << c;
            outOffsets.push_back(outMeta->getOffset(&st, i));
            outNullOffsets.push_back(outMeta->getNullOffset(&st, i));
        }
    } catch (const FbException& e) {
        freeStatement();
        throwDbError(e, op("prepare"), sqlText);
    }
}

// Works in two passes. First each parameter is described from its value, then the metadata is
// built, which fixes the offsets, and only then are values written. Writing earlier would use
// offsets that a later type or length could still move.
void QueryPrivate::buildInput(IAttachment* a, TxHandle* tx)
{
    if (inMeta) {
        inMeta->release();
        inMeta = nullptr;
    }
    FbStatus st;
    IMessageMetadata* described = nullptr;
    try {
        described = stmt->getInputMetadata(&st);
        const unsigned n = described->getCount(&st);
        const QList<QVariant> vals = boundValues(n);
        IMetadataBuilder* b = described->getBuilder(&st);
        const int cs = charsetId(conn.params().charset);
        // Encoded texts are kept from the first pass, which needs their byte length, for the
        // second, which copies them.
        QList<QByteArray> texts;
        texts.resize(qsizetype(n));
        for (unsigned i = 0; i < n; ++i)
            texts[int(i)] = describeParam(st, b, i, described->getType(&st, i) & ~1u, vals.at(int(i)), cs);
        inMeta = b->getMetadata(&st);
        b->release();
        described->release();
        described = nullptr;

        // Zero-filled, so the value bytes of a NULL parameter are defined although writeParam()
        // sets only its indicator.
        inBuf.assign(inMeta->getMessageLength(&st), 0);
        for (unsigned i = 0; i < n; ++i)
            writeParam(st, a, tx, i, vals.at(int(i)), texts.at(int(i)));
    } catch (const FbException& e) {
        if (described)
            described->release();
        throwDbError(e, op("bind"), sqlText);
    }
}

// A name used twice supplies its value twice: for "X = :A or Y = :A" the engine reports 2
// parameters and both entries are the value of A. NULL must be bound explicitly, since a name
// without a value is an error.
QList<QVariant> QueryPrivate::boundValues(unsigned n) const
{
    // The value of each parameter the statement takes, in its order of use.
    const QStringList& occ = parsed.occurrences;
    if (!paramCheck && n > 0)
        throw SqlLogicError(QStringLiteral("statement has parameters but parameter parsing is off: %1").arg(sqlText));
    // The counts differ, for example, when the text contains a literal "?": the engine counts it,
    // but the parser recorded no name for it.
    if (paramCheck && int(n) != occ.size())
        throw SqlLogicError(QStringLiteral("parameter count mismatch in: %1").arg(sqlText));
    QList<QVariant> vals;
    for (unsigned i = 0; i < n; ++i) {
        const auto it = values.constFind(occ.at(int(i)));
        if (it == values.constEnd())
            throw SqlLogicError(QStringLiteral("parameter %1 has no value in: %2").arg(occ.at(int(i)), sqlText));
        vals << *it;
    }
    return vals;
}

// Types follow the value rather than the column, and the engine converts. Every type chosen here
// for a non-null value needs a matching case in writeParam().
QByteArray QueryPrivate::describeParam(FbStatus& st, IMetadataBuilder* b, unsigned i, unsigned dtype, const QVariant& v,
                                       int cs) const
{
    // The parameter's type as the value gives it (the statement's own for a null or a blob); a text
    // comes back encoded for the wire.
    if (!v.isValid() || v.isNull()) {
        b->setType(&st, i, dtype | 1);
        return {};
    }
    const int t = v.metaType().id();
    // Checked before the value's own type, because blob data travels outside the message;
    // writeParam() stores it and puts just the blob id in the message.
    if (dtype == SQL_BLOB) {
        b->setType(&st, i, SQL_BLOB | 1);
        return {};
    }
    // The scale is reset because the statement may describe a NUMERIC parameter with scale -2,
    // under which a bound integer 5 would be taken as 0.05.
    const auto fixed = [&](unsigned type, unsigned length) {
        b->setType(&st, i, type | 1);
        b->setLength(&st, i, length);
        b->setScale(&st, i, 0);
    };
    const auto varying = [&](const QByteArray& bytes, unsigned charSet) {
        b->setType(&st, i, SQL_VARYING | 1);
        // The declared length is that of the encoded bytes, not characters: three double-byte
        // characters declare 6. An empty text declares 1, while writeParam() still stores length
        // 0.
        b->setLength(&st, i, unsigned(std::max<qsizetype>(bytes.size(), 1)));
        b->setCharSet(&st, i, charSet);
        b->setScale(&st, i, 0);
        b->setSubType(&st, i, 0);
        return bytes;
    };
    if (t == QMetaType::QString || t == QMetaType::QByteArray || t == QMetaType::QChar) {
        QByteArray bytes = t == QMetaType::QByteArray ? v.toByteArray() : encodeForDb(v.toString(), op("bind"), sqlText);
        // 32765 bytes is the longest VARCHAR Firebird accepts, so the limit applies after
        // encoding.
        if (bytes.size() > 32765)
            throw DbError(QStringLiteral("文字列が長すぎます。"), op("bind"), sqlText);
        // Byte arrays are labelled OCTETS (1) so the engine does not convert them between
        // character sets.
        return varying(bytes, t == QMetaType::QByteArray ? 1 : unsigned(cs));
    }
    // Integer types all go as 64-bit and dates as timestamps, which leaves fewer layouts to write.
    // A value type not listed is bound as the text its toString() gives.
    if (t == QMetaType::Bool)
        fixed(SQL_BOOLEAN, 1);
    else if (t == QMetaType::Int || t == QMetaType::UInt || t == QMetaType::LongLong || t == QMetaType::ULongLong ||
             t == QMetaType::Short || t == QMetaType::UShort || t == QMetaType::Long || t == QMetaType::ULong)
        fixed(SQL_INT64, 8);
    else if (t == QMetaType::Double || t == QMetaType::Float || v.metaType() == QMetaType::fromType<Money>())
        fixed(SQL_DOUBLE, 8);
    else if (t == QMetaType::QDate || t == QMetaType::QDateTime)
        fixed(SQL_TIMESTAMP, 8);
    else if (t == QMetaType::QTime)
        fixed(SQL_TYPE_TIME, 4);
    else
        return varying(encodeForDb(v.toString(), op("bind"), sqlText), unsigned(cs));
    return {};
}

// Expects inMeta and inBuf to be final and text to be what describeParam() returned for the same
// index.
void QueryPrivate::writeParam(FbStatus& st, IAttachment* a, TxHandle* tx, unsigned i, const QVariant& v,
                              const QByteArray& text)
{
    // The value into the input message, as its described type holds it.
    unsigned char* p = inBuf.data() + inMeta->getOffset(&st, i);
    auto* nul = reinterpret_cast<short*>(inBuf.data() + inMeta->getNullOffset(&st, i));
    if (!v.isValid() || v.isNull()) {
        *nul = -1;
        return;
    }
    *nul = 0;
    const unsigned type = inMeta->getType(&st, i) & ~1u;
    switch (type) {
    case SQL_VARYING: {
        // A VARCHAR is stored as a two-byte length followed by the bytes, without a terminator: a
        // 6-byte text fills 8 bytes.
        const auto len = static_cast<unsigned short>(text.size());
        std::memcpy(p, &len, 2);
        std::memcpy(p + 2, text.constData(), len);
        break;
    }
    case SQL_BOOLEAN:
        *p = v.toBool() ? 1 : 0;
        break;
    case SQL_INT64: {
        const qint64 x = v.toLongLong();
        std::memcpy(p, &x, 8);
        break;
    }
    case SQL_DOUBLE: {
        const double x = v.metaType() == QMetaType::fromType<Money>() ? v.value<Money>().toDouble() : v.toDouble();
        std::memcpy(p, &x, 8);
        break;
    }
    case SQL_TIMESTAMP: {
        ISC_TIMESTAMP ts;
        if (v.metaType().id() == QMetaType::QDate) {
            // A plain date is sent as midnight of that day.
            ts.timestamp_date = toIscDate(v.toDate());
            ts.timestamp_time = 0;
        } else {
            const QDateTime dt = v.toDateTime();
            ts.timestamp_date = toIscDate(dt.date());
            ts.timestamp_time = toIscTime(dt.time());
        }
        std::memcpy(p, &ts, sizeof ts);
        break;
    }
    case SQL_TYPE_TIME: {
        const ISC_TIME x = toIscTime(v.toTime());
        std::memcpy(p, &x, sizeof x);
        break;
    }
    case SQL_BLOB: {
        const QByteArray bytes =
            v.metaType().id() == QMetaType::QByteArray ? v.toByteArray() : encodeForDb(v.toString(), op("bind"), sqlText);
        ISC_QUAD id;
        // The blob is created in the transaction the statement will run in, and its id is what the
        // message carries.
        IBlob* blob = a->createBlob(&st, tx->tra, &id, 0, nullptr);
        // Written in pieces because a segment's length is limited to 16 bits: 70000 bytes go as
        // 32000, 32000 and 6000. Empty data writes no segment and gives an empty blob, not NULL.
        for (qsizetype off = 0; off < bytes.size(); off += 32000) {
            const auto len = unsigned(std::min<qsizetype>(32000, bytes.size() - off));
            blob->putSegment(&st, len, bytes.constData() + off);
        }
        blob->close(&st);
        std::memcpy(p, &id, sizeof id);
        break;
    }
    default:
        throw SqlLogicError(QStringLiteral("unsupported parameter type %1").arg(type));
    }
}

// Turns the message in outBuf into one QVariant per column, in select order. curTx and stmtAtt
// must be set, since a blob column holds an id whose content is fetched here.
QVariantList QueryPrivate::decodeRow()
{
    QVariantList row;
    row.reserve(cols.size());
    try {
        for (int i = 0; i < cols.size(); ++i) {
            const ColumnInfo& c = cols.at(i);
            const unsigned char* p = outBuf.data() + outOffsets[size_t(i)];
            const short nul = *reinterpret_cast<const short*>(outBuf.data() + outNullOffsets[size_t(i)]);
            if (nul) {
                row << QVariant();
                continue;
            }
            // For scale -2 a stored 12345 reads as 123.45; without a negative scale the integer is
            // passed on unchanged.
            auto scaled = [&](qint64 x) -> QVariant {
                if (c.scale < 0)
                    return double(x) / std::pow(10.0, -c.scale);
                return x;
            };
            switch (c.sqlType) {
            case SQL_TEXT: {
                const char* b = reinterpret_cast<const char*>(p);
                // Character set 1 (OCTETS) is binary and stays a QByteArray; other text is decoded
                // as CP932. The full declared length is handed over, so a CHAR's padding is
                // included.
                row << (c.charSet == 1 ? QVariant(QByteArray(b, c.byteLength)) : QVariant(Cp932::decode(b, c.byteLength)));
                break;
            }
            case SQL_VARYING: {
                // The first two bytes give the actual length; what follows it in the buffer is not
                // part of the value.
                unsigned short len;
                std::memcpy(&len, p, 2);
                const char* b = reinterpret_cast<const char*>(p + 2);
                row << (c.charSet == 1 ? QVariant(QByteArray(b, len)) : QVariant(Cp932::decode(b, len)));
                break;
            }
            case SQL_SHORT: {
                qint16 x;
                std::memcpy(&x, p, 2);
                row << (c.scale < 0 ? scaled(x) : QVariant(int(x)));
                break;
            }
            case SQL_LONG: {
                qint32 x;
                std::memcpy(&x, p, 4);
                row << (c.scale < 0 ? scaled(x) : QVariant(int(x)));
                break;
            }
            case SQL_INT64: {
                qint64 x;
                std::memcpy(&x, p, 8);
                row << scaled(x);
                break;
            }
            case SQL_FLOAT: {
                float x;
                std::memcpy(&x, p, 4);
                row << double(x);
                break;
            }
            case SQL_DOUBLE:
            case SQL_D_FLOAT: {
                double x;
                std::memcpy(&x, p, 8);
                row << x;
                break;
            }
            case SQL_TIMESTAMP: {
                ISC_TIMESTAMP ts;
                std::memcpy(&ts, p, sizeof ts);
                row << QDateTime(fromIscDate(ts.timestamp_date), fromIscTime(ts.timestamp_time));
                break;
            }
            case SQL_TYPE_DATE: {
                ISC_DATE x;
                std::memcpy(&x, p, sizeof x);
                row << fromIscDate(x);
                break;
            }
            case SQL_TYPE_TIME: {
                ISC_TIME x;
                std::memcpy(&x, p, sizeof x);
                row << fromIscTime(x);
                break;
            }
            case SQL_BOOLEAN:
                row << bool(*p);
                break;
            case SQL_BLOB: {
                ISC_QUAD id;
                std::memcpy(&id, p, sizeof id);
                FbStatus st;
                IBlob* blob = stmtAtt->openBlob(&st, curTx->tra, &id, 0, nullptr);
                QByteArray data;
                char buf[32768];
                // RESULT_SEGMENT means the segment was larger than the buffer and more of it
                // follows, so that part is appended too.
                for (;;) {
                    unsigned got = 0;
                    const int r = blob->getSegment(&st, sizeof buf, buf, &got);
                    if (r == IStatus::RESULT_OK || r == IStatus::RESULT_SEGMENT)
                        data.append(buf, got);
                    else
                        break;
                }
                blob->close(&st);
                // Decoded after all pieces are joined, so a double-byte character split between
                // two reads comes out whole.
                row << (c.subType == 1 ? QVariant(Cp932::decode(data)) : QVariant(data));
                break;
            }
            default:
                row << QVariant();
                break;
            }
        }
    } catch (const FbException& e) {
        throwDbError(e, op("fetch"), sqlText);
    }
    return row;
}

// ---------------------------------------------------------------------------------------------

Query::Query(Connection& conn, const QString& sqlText) : d(std::make_unique<QueryPrivate>(conn))
{
    conn.d()->queries.insert(this);
    if (!sqlText.isEmpty())
        setSql(sqlText);
}

// The connection must outlive the query, as its list is touched here. A cursor still open is
// closed and its private transaction rolled back.
Query::~Query()
{
    d->conn.d()->queries.remove(this);
    try {
        d->releaseStatement();
    } catch (const DbError&) {
        // reported by throwDbError; nothing to undo
    }
}

// Setting the same text again while it is prepared changes nothing, and even an open cursor stays.
// Otherwise the old run is released before sqlText changes, so its timing is recorded under the
// text it ran with. Bound values are kept across texts.
void Query::setSql(const QString& sqlText)
{
    if (sqlText == d->sqlText && d->stmt)
        return;
    d->releaseStatement();
    d->sqlText = sqlText;
    d->parsed = d->paramCheck ? parseNamedParams(sqlText) : ParsedSql{sqlText, {}};
    QStringList names;
    for (const QString& n : std::as_const(d->parsed.occurrences))
        if (!names.contains(n))
            names << n;
    d->names = names;
}

const QString& Query::sql() const
{
    return d->sqlText;
}

// The current text is parsed again and the statement dropped, because the text sent to the engine
// depends on this switch.
void Query::setParamCheck(bool on)
{
    if (d->paramCheck == on)
        return;
    d->paramCheck = on;
    const QString s = d->sqlText;
    d->sqlText.clear();
    d->releaseStatement();
    setSql(s);
}

// Takes effect at the next open(); exec() asks for a writable private transaction regardless.
void Query::setReadOnly(bool on)
{
    d->readOnly = on;
}

void Query::clearParams()
{
    d->values.clear();
}

// Values are read when open() or exec() builds the input, so a change does not reach a cursor
// already open. A name the statement does not use is ignored.
void Query::setParam(const QString& name, const QVariant& value)
{
    d->values.insert(name.toUpper(), value);
}

QStringList Query::paramNames() const
{
    return d->names;
}

// Each open() starts a fresh run, and the previous one's private transaction is committed by
// close(). After a failure the private transaction is rolled back, but the prepared statement
// stays for another try.
void Query::open(Transaction* tx)
{
    close();
    QElapsedTimer timer;
    const bool timing = d->conn.d()->timing;
    if (timing)
        timer.start();
    IAttachment* a = d->conn.d()->attachment(QStringLiteral("open"));
    TxHandle* h = d->pickTx(tx, d->readOnly);
    try {
        d->prepare(a, h);
        d->buildInput(a, h);
        // Set before the row is decoded, as decodeRow() reads blobs through it.
        d->curTx = h;
        EngineCall call(*d->conn.d(), QStringLiteral("open"), d->sqlText);
        FbStatus st;
        try {
            if (d->stmtType == isc_info_sql_stmt_select || d->stmtType == isc_info_sql_stmt_select_for_upd) {
                d->rs = d->stmt->openCursor(&st, h->tra, d->inMeta, d->inBuf.data(), d->outMeta, 0);
            } else {
                // A procedure call answers with one row; it reads as a one-row cursor.
                d->stmt->execute(&st, h->tra, d->inMeta, d->inBuf.data(), d->outMeta, d->outBuf.data());
            }
        } catch (const FbException& e) {
            throwDbError(e, QStringLiteral("open"), d->sqlText);
        }
        d->open = true;
        d->current.clear();
        if (!d->rs) {
            // Without output columns there is no row, so the first next() returns false.
            d->current = d->cols.isEmpty() ? QVariantList() : d->decodeRow();
            d->rowPending = !d->current.isEmpty();
        }
        // Covers prepare, binding and execution; next() adds the time of each fetch.
        if (timing)
            d->spent = timer.nsecsElapsed();
    } catch (...) {
        d->releaseCursor(false);
        throw;
    }
}

// Reaching the end clears the current row but leaves the cursor and its transaction open until
// close() or the next run.
bool Query::next()
{
    if (!d->open)
        throw SqlLogicError(QStringLiteral("next on a closed query: %1").arg(d->sqlText));
    if (!d->rs) {
        // one-row answer of a procedure call, delivered once
        const bool had = d->rowPending;
        // The first call returns true with the row open() decoded; the second clears it and
        // returns false.
        d->rowPending = false;
        if (!had)
            d->current.clear();
        return had;
    }
    QElapsedTimer timer;
    const bool timing = d->conn.d()->timing;
    if (timing)
        timer.start();
    EngineCall call(*d->conn.d(), QStringLiteral("fetch"), d->sqlText);
    try {
        if (d->rs->fetchNext(&d->fetchStatus, d->outBuf.data()) == IStatus::RESULT_OK) {
            d->current = d->decodeRow();
            if (timing) {
                d->spent += timer.nsecsElapsed();
                ++d->fetched;
            }
            return true;
        }
        if (timing)
            d->spent += timer.nsecsElapsed();
    } catch (const FbException& e) {
        throwDbError(e, QStringLiteral("fetch"), d->sqlText);
    }
    d->current.clear();
    return false;
}

bool Query::isOpen() const
{
    return d->open;
}

// Commits the private transaction if there is one; with nothing open it merely clears the current
// row.
void Query::close()
{
    d->releaseCursor(true);
    d->current.clear();
}

// Runs to completion in one call: a private transaction is committed before it returns, and rolled
// back if a step before the commit fails. The query is not open afterwards, so a returned row is
// read with value(), not next().
qint64 Query::exec(Transaction* tx)
{
    close();
    IAttachment* a = d->conn.d()->attachment(QStringLiteral("exec"));
    TxHandle* h = d->pickTx(tx, false);
    qint64 affected = 0;
    try {
        d->prepare(a, h);
        // The statement type comes from the engine, so this test has to follow prepare().
        if (d->stmtType == isc_info_sql_stmt_select || d->stmtType == isc_info_sql_stmt_select_for_upd)
            throw SqlLogicError(QStringLiteral("exec of a SELECT; use open: %1").arg(d->sqlText));
        d->buildInput(a, h);
        d->curTx = h;
        EngineCall call(*d->conn.d(), QStringLiteral("exec"), d->sqlText);
        FbStatus st;
        try {
            d->stmt->execute(&st, h->tra, d->inMeta, d->inBuf.data(), d->outMeta, d->outBuf.data());
            affected = qint64(d->stmt->getAffectedRecords(&st));
        } catch (const FbException& e) {
            throwDbError(e, QStringLiteral("exec"), d->sqlText);
        }
        // Decoded before the commit below, because blobs in the row need the transaction that is
        // about to end.
        const QVariantList row = d->cols.isEmpty() ? QVariantList() : d->decodeRow();
        d->releaseCursor(true);
        d->current = row;
    } catch (...) {
        d->releaseCursor(false);
        throw;
    }
    return affected;
}

// Columns are known once the first open() or exec() has prepared the statement; until then this is
// 0.
int Query::columnCount() const
{
    return int(d->cols.size());
}

// The index must lie within 0 to columnCount() - 1; unlike value(), there is no range check here.
const ColumnInfo& Query::column(int i) const
{
    return d->cols.at(i);
}

int Query::columnIndex(const QString& name) const
{
    return d->colIndex.value(name.toUpper(), -1);
}

// Without a current row, or with an index out of range, the result is an invalid QVariant, which
// looks the same as NULL.
QVariant Query::value(int i) const
{
    if (i < 0 || i >= d->current.size())
        return {};
    return d->current.at(i);
}

// An unknown name throws, so a misspelt column is not mistaken for NULL. Before the statement is
// prepared no name is known.
QVariant Query::value(const QString& name) const
{
    const int i = columnIndex(name);
    if (i < 0)
        throw SqlLogicError(QStringLiteral("no column %1 in: %2").arg(name, d->sqlText));
    return value(i);
}

QVariantList Query::row() const
{
    return d->current;
}

Connection& Query::connection() const
{
    return d->conn;
}

// Text, parameter names and values survive, so the query can be opened again and is then prepared
// anew.
void Query::releaseHandles()
{
    d->releaseStatement();
}

// Closes a cursor running in h and leaves the statement prepared; next() throws after that. A
// one-row answer has no cursor and is left alone, as its row is already in memory.
void Query::releaseIfUsing(TxHandle* h)
{
    if (d->curTx == h && d->rs)
        d->releaseCursor(false);
}

}  // namespace sql
