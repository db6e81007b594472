#include "DMdb_import.h"

#include "DMdb_m.h"
#include "IndexStatistics.h"
#include "RunProgress.h"

#include <platform/CsvReader.h>

#include <QDebug>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>

#include <limits>
#include <variant>
#include <vector>

TDM_db_import* DM_db_import = nullptr;

using namespace Qt::Literals::StringLiterals;

// ------------------------------------------------------------------------------------------------
// Value rules

namespace ImportRules {

QString trimmed(const QString& text)
{
    qsizetype from = 0, to = text.size();
    while (from < to && text.at(from).unicode() <= 32)
        ++from;
    while (to > from && text.at(to - 1).unicode() <= 32)
        --to;
    return from == 0 && to == text.size() ? text : text.mid(from, to - from);
}

namespace {
// Shift-JIS keeps ASCII and the half-width katakana in one byte; every other character takes two.
inline int charBytes(QChar c)
{
    const char16_t u = c.unicode();
    return u < 0x80 || (u >= 0xFF61 && u <= 0xFF9F) ? 1 : 2;
}
}  // namespace

int byteLength(const QString& text)
{
    int n = 0;
    for (QChar c : text)
        n += charBytes(c);
    return n;
}

QString cutToBytes(const QString& text, int maxBytes)
{
    int n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        n += charBytes(text.at(i));
        if (n > maxBytes)
            return text.left(i);
    }
    return text;
}

QVariant day(const QString& t)
{
    if (t == u"末日"_s)
        return t;
    if (t.isEmpty())
        return {};
    for (QChar c : t)
        if (c < u'0' || c > u'9')
            return {};
    // Leading zeros say nothing: "005" is the 5th. Two digits are kept as written ("05"); a longer
    // text is stored as the day's number, as the screens write it.
    qsizetype from = 0;
    while (from < t.size() - 1 && t.at(from) == u'0')
        ++from;
    if (t.size() - from > 2)
        return {};
    const int d = t.mid(from).toInt();
    if (d < 1 || d > 31)
        return {};
    return t.size() <= 2 ? QVariant(t) : QVariant(QString::number(d));
}

QVariant month(const QString& t)
{
    static const QStringList months{u"当月"_s, u"翌月"_s, u"翌々月"_s, u"3ヶ月後"_s, u"4ヶ月後"_s, u"5ヶ月後"_s, u"6ヶ月後"_s};
    return months.contains(t) ? QVariant(t) : QVariant();
}

QVariant payableClass(const QString& t)
{
    static const QStringList classes{u"買掛金"_s, u"工事未払金"_s, u"未払金"_s, u"管理しない"_s};
    return classes.contains(t) ? QVariant(t) : QVariant();
}

std::optional<Money> amount(const QString& trimmedText)
{
    QString t = trimmedText;
    t.remove(u'\\');
    t.remove(u',');
    t = trimmed(t);
    if (t.isEmpty())
        return Money::null();
    // Sign, digits, a point and up to any number of decimals; read exactly, rounded to four places.
    qsizetype i = 0;
    bool negative = false;
    if (t.at(0) == u'-' || t.at(0) == u'+') {
        negative = t.at(0) == u'-';
        ++i;
    }
    qint64 units = 0;
    int intDigits = 0, fracDigits = 0;
    bool point = false;
    int roundDigit = -1;
    bool beyond = false;  // any non-zero digit after the rounding digit
    for (; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c == u'.' && !point) {
            point = true;
            continue;
        }
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int d = c.unicode() - u'0';
        if (!point) {
            ++intDigits;
            if (units > (std::numeric_limits<qint64>::max() / 10 - 9) / Money::Scale)
                return std::nullopt;
            units = units * 10 + d;
        } else if (fracDigits < 4) {
            ++fracDigits;
            units = units * 10 + d;
        } else if (roundDigit < 0) {
            roundDigit = d;
        } else if (d != 0) {
            beyond = true;
        }
    }
    if (intDigits + fracDigits == 0)
        return std::nullopt;
    if (!point || fracDigits < 4)
        for (int k = point ? fracDigits : 0; k < 4; ++k)
            units *= 10;
    // Nearest ten-thousandth, ties to even, as the money type rounds.
    if (roundDigit > 5 || (roundDigit == 5 && (beyond || units % 2 != 0)))
        ++units;
    return Money::fromRaw(negative ? -units : units);
}

std::optional<QDate> date(const QString& trimmedText)
{
    if (trimmedText.isEmpty())
        return QDate();
    static const QRegularExpression re(u"^(\\d{4})[/.-](\\d{1,2})[/.-](\\d{1,2})(?:[ T]\\d{1,2}:\\d{2}(?::\\d{2}(?:\\.\\d+)?)?)?$"_s);
    const QRegularExpressionMatch m = re.match(trimmedText);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!d.isValid())
        return std::nullopt;
    return d;
}

}  // namespace ImportRules

// ------------------------------------------------------------------------------------------------
// The inserts of the three kinds

namespace {

constexpr int kTransactionId_DMdb_import = 112;

enum class Rule {
    Id,            // the new record id
    Code,          // required, upper-cased, new
    Name,          // text; also the short name
    ShortName,     // the name cut to the short name's column
    Text,          // text cut to its import length
    Category,      // a category name looked up
    Day,           // 末日 or 1 to 31
    Month,         // 当月 … 6ヶ月後
    VendorDay,     // Day; the company's value when not linked or the cell is empty
    VendorMonth,   // Month; likewise
    Company,       // always the company's value
    PayableClass,  // 買掛金 …
    Flag,          // any value gives ●
    Amount,
    Date,
    Fixed,
};

struct Param {
    QString name;
    Rule rule;
    const char* value = nullptr;  // Fixed: the constant; VendorDay, VendorMonth, Company: the company column
};

using Params = std::vector<Param>;

Params operator+(Params a, const Params& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Id, code, name, short name and reading of a partner table whose columns begin with prefix.
Params partnerNames(const QString& prefix)
{
    return {{prefix + u"_ID"_s, Rule::Id},
            {prefix + u"_CD"_s, Rule::Code},
            {prefix + u"_NAME"_s, Rule::Name},
            {prefix + u"_NAME_S"_s, Rule::ShortName},
            {prefix + u"_NAME_KANA"_s, Rule::Text}};
}

const Params& contact()
{
    static const Params p = {{u"YUBIN"_s, Rule::Text},    {u"ADDRESS1"_s, Rule::Text}, {u"ADDRESS2"_s, Rule::Text},
                             {u"ADDRESS3"_s, Rule::Text}, {u"ADDRESS4"_s, Rule::Text}, {u"ADDRESS5"_s, Rule::Text},
                             {u"TEL"_s, Rule::Text},      {u"FAX"_s, Rule::Text},      {u"MAIL"_s, Rule::Text}};
    return p;
}

// A vendor's terms (closing day, payment month and day; the company's terms where the file gives
// none), or an employee's (always the company's own), then remark, day rate and rounding.
Params vendorTerms(bool employee)
{
    const Rule day = employee ? Rule::Company : Rule::VendorDay;
    const Rule month = employee ? Rule::Company : Rule::VendorMonth;
    return {{u"SHIMEBI"_s, day, employee ? "K_SHIMEBI" : "SHIMEBI"},
            {u"KESSAI_TSUKI"_s, month, employee ? "K_KESSAI_TSUKI" : "KESSAI_TSUKI"},
            {u"KESSAIBI"_s, day, employee ? "K_KESSAIBI" : "KESSAIBI"},
            {u"GYOSYA_BIKOU"_s, Rule::Text},
            {u"NIPPO_TANKA1"_s, Rule::Amount},
            {u"TAX_HASU"_s, Rule::Fixed, "四捨五入"}};
}

// One kind of import: its table, its columns in the order the rules run, and its insert.
struct Kind {
    const char* name;  // "顧客", "仕入先", "社員"
    const char* table;
    const char* idProcedure;
    const char* categoryTable;
    const char* codeColumn;
    const char* shortNameColumn;
    Params params;
    bool codeRequired;  // the table refuses a record without a code
    sql::Query TDM_db_import::*insert;
};

const std::vector<Kind>& kinds()
{
    static const std::vector<Kind> k = {
        {"顧客", "T_CUSTMOR", "STR_GET_CUST_ID", "T_C_SYOZOKU", "CUST_CD", "CUST_NAME_S",
         partnerNames(u"CUST"_s) + Params{{u"KEISYO"_s, Rule::Text}, {u"SYOZOKU_ID"_s, Rule::Category}} + contact() +
             Params{{u"SHIMEBI"_s, Rule::Day},
                    {u"NYUKIN_TSUKI"_s, Rule::Month},
                    {u"NYUKINBI"_s, Rule::Day},
                    {u"NYUKIN_HOU"_s, Rule::Text},
                    {u"TAX_HASU"_s, Rule::Fixed, "四捨五入"},
                    {u"KAISHI_ZANDAKA"_s, Rule::Amount},
                    {u"CUST_BIKOU"_s, Rule::Text},
                    {u"JIGYOSYA_NO"_s, Rule::Text}},
         true, &TDM_db_import::SQLQ_CUST_INSERT},
        {"仕入先", "T_GYOSYA", "STR_GET_GYOSYA_ID", "T_G_SYOZOKU", "GYOSYA_CD", "GYOSYA_NAME_S",
         partnerNames(u"GYOSYA"_s) + Params{{u"KEISYO"_s, Rule::Text}, {u"SYOZOKU_ID"_s, Rule::Category}} + contact() +
             vendorTerms(false) +
             Params{{u"NIPPO_FLG"_s, Rule::Flag},
                    {u"SYAIN_FLG"_s, Rule::Fixed, "0"},
                    {u"TANKA_TAX_KUBUN"_s, Rule::Text},
                    {u"KUBUN"_s, Rule::PayableClass},
                    {u"KAISHI_ZANDAKA"_s, Rule::Amount},
                    {u"JIGYOSYA_NO"_s, Rule::Text}},
         false, &TDM_db_import::SQLQ_GYOSYA_INSERT},
        // Employees take the company's own terms and never pay tax on their day rate.
        {"社員", "T_GYOSYA", "STR_GET_GYOSYA_ID", "T_G_SYOZOKU", "GYOSYA_CD", "GYOSYA_NAME_S",
         partnerNames(u"GYOSYA"_s) +
             Params{{u"KEISYO"_s, Rule::Fixed, "様"}, {u"SYOZOKU_ID"_s, Rule::Category}, {u"BIRTH"_s, Rule::Date}} +
             contact() +
             vendorTerms(true) +
             Params{{u"NIPPO_FLG"_s, Rule::Fixed, "●"},
                    {u"SYAIN_FLG"_s, Rule::Fixed, "1"},
                    {u"TANKA_TAX_KUBUN"_s, Rule::Fixed, "非課税"}},
         false, &TDM_db_import::SQLQ_SYAIN_INSERT},
    };
    return k;
}

const Kind* kindOf(const QString& kind)
{
    for (const Kind& k : kinds())
        if (kind == QString::fromUtf8(k.name))
            return &k;
    return nullptr;
}

const Kind& kindNamed(const char* kind)
{
    return *kindOf(QString::fromUtf8(kind));
}

QString insertText(const Kind& kind)
{
    QStringList cols, values;
    for (const Param& p : kind.params) {
        cols << p.name;
        values << QLatin1Char(':') + p.name;
    }
    return u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(QString::fromLatin1(kind.table), cols.join(u", "_s), values.join(u", "_s));
}

// Every message names the record by the line of the file on which it begins, the title line
// counted, and says so: what an editor shows.
QString lineMessage(int line, const QString& caption, const QString& value)
{
    return u"ファイルの%1行目　%2のデータを読込めません。\r\n\r\nデータ：　%3"_s.arg(line).arg(caption, value);
}

QString lineFailedMessage(int line)
{
    return u"ファイルの%1行目の読込みに失敗しました。"_s.arg(line);
}

QString columnCountMessage(int line, int fields, int columns, bool titleLine)
{
    return u"ファイルの%1行目の項目数（%2）が%3の項目数（%4）と合いません。"_s.arg(line)
        .arg(fields)
        .arg(titleLine ? u"タイトル行"_s : u"先頭行"_s)
        .arg(columns);
}

const QString kTmpId = u"TMP_ID"_s, kCsvStr = u"CSV_STR"_s, kColId = u"COL_ID"_s, kColName = u"COL_NAME"_s,
              kColCaption = u"COL_CAPTION"_s, kColKubun = u"COL_KUBUN"_s, kLength = u"CSV_IMPORT_LENGTH"_s;

}  // namespace

// ------------------------------------------------------------------------------------------------

TDM_db_import::TDM_db_import(sql::Connection* connection, QObject* parent)
    : QObject(parent),
      CDS_IMPORT_COLUMN(new ClientDataSet(nullptr, this)),
      CDS_COLUMN_LIST(new ClientDataSet(connection, this)),
      SQLQ_CUST_INSERT(*connection, insertText(kindNamed("顧客"))),
      SQLQ_GYOSYA_INSERT(*connection, insertText(kindNamed("仕入先"))),
      SQLQ_SYAIN_INSERT(*connection, insertText(kindNamed("社員"))),
      conn_(connection)
{
    FieldDef tmpId = FieldDef::inMemory(kTmpId, FieldType::Int16);
    tmpId.required = true;
    CDS_IMPORT_COLUMN->addField(tmpId);
    CDS_IMPORT_COLUMN->addField(FieldDef::inMemory(kCsvStr, FieldType::Text, 200));
    CDS_IMPORT_COLUMN->addField(FieldDef::inMemory(kColId, FieldType::Int16));
    CDS_IMPORT_COLUMN->addField(FieldDef::inMemory(kColName, FieldType::Text, 60));
    CDS_IMPORT_COLUMN->addField(FieldDef::inMemory(kColCaption, FieldType::Text, 60));
    CDS_IMPORT_COLUMN->addField(FieldDef::inMemory(kColKubun, FieldType::Text, 20));
    CDS_IMPORT_COLUMN->addField(FieldDef::inMemory(kLength, FieldType::Int16));

    CDS_COLUMN_LIST->setCommandText(
        u"SELECT * FROM T_COLUMN WHERE TABLE_NAME = :TABLE_NAME AND IN_FLG = '●' ORDER BY COL_ID"_s);
}

TDM_db_import::~TDM_db_import() = default;

QString TDM_db_import::codeColumn(const QString& kind)
{
    const Kind* k = kindOf(kind);
    return QString::fromLatin1(k ? k->codeColumn : "GYOSYA_CD");
}

QString TDM_db_import::csvErrorMessage(const CsvError& e)
{
    return u"ファイルの%1行目のデータを読み込めません。\r\n\r\n%2"_s.arg(e.line()).arg(e.message());
}

bool TDM_db_import::FILE_OPEN(const QString& path, QString* error)
{
    FILE_CLOSE();
    QByteArray data;
    if (!CsvReader::readFile(path, data, error))
        return false;
    data_ = std::move(data);
    fileName_ = path;
    hasFile_ = true;
    return true;
}

void TDM_db_import::FILE_CLOSE()
{
    data_.clear();
    fileName_.clear();
    hasFile_ = false;
    recCount_ = 0;
    columnCount_ = 0;
    clearMapping();
}

void TDM_db_import::clearMapping()
{
    CDS_IMPORT_COLUMN->close();
    CDS_IMPORT_COLUMN->createDataSet();
}

void TDM_db_import::CSV_CHK(bool titleLine)
{
    titleLine_ = titleLine;
    recCount_ = 0;
    columnCount_ = 0;
    clearMapping();
    if (!hasFile_)
        return;
    CsvReader reader(data_);
    QStringList labels;
    int records = 0;
    if (reader.next()) {
        labels = reader.fields();
        records = 1;
    }
    while (reader.next())
        ++records;
    ClientDataSet& map = *CDS_IMPORT_COLUMN;
    map.disableControls();
    for (int i = 0; i < labels.size(); ++i) {
        QString label = labels.at(i);
        if (titleLine && label.isEmpty())
            label = u"F%1"_s.arg(i + 1);  // as the text driver names a column without title
        map.append();
        map.fieldByName(kTmpId).setValue(i);
        map.fieldByName(kCsvStr).setValue(ImportRules::cutToBytes(label, 200));
        map.post();
    }
    map.first();
    map.enableControls();
    recCount_ = titleLine ? std::max(0, records - 1) : records;
    columnCount_ = int(labels.size());
}

void TDM_db_import::OPEN_COLUMN_LIST(const QString& kind)
{
    CDS_COLUMN_LIST->close();
    CDS_COLUMN_LIST->setParam(u"TABLE_NAME"_s, kind);
    CDS_COLUMN_LIST->open();
}

void TDM_db_import::CLOSE_COLUMN_LIST()
{
    CDS_COLUMN_LIST->close();
}

int TDM_db_import::MARK_EXPORT_FIELDS(ClientDataSet& list, const QString& kind)
{
    if (!list.isActive())
        return 0;
    for (Field* f : list.fields())
        f->setTag(0);
    sql::Query q(*conn_);
    q.setSql(u"SELECT COL_NAME, COL_CAPTION FROM T_COLUMN WHERE TABLE_NAME = :KIND AND OUT_FLG = '●' ORDER BY COL_ID"_s);
    q.setParam(u"KIND"_s, kind);
    q.open();
    int marked = 0;
    while (q.next()) {
        const QString name = q.value(0).toString().trimmed();
        // The import looks a category up by its name: the id would come back as no category.
        Field* f = list.field(name == u"SYOZOKU_ID"_s && list.field(u"SYOZOKU_NAME"_s) ? u"SYOZOKU_NAME"_s : name);
        if (!f || f->tag() == 1)
            continue;
        f->setTag(1);
        f->setLabel(q.value(1).toString());
        ++marked;
    }
    q.close();
    return marked;
}

namespace {

void copyLink(ClientDataSet& from, ClientDataSet& to)
{
    to.edit();
    for (const QString& name : {kColId, kColName, kColCaption, kColKubun, kLength})
        to.fieldByName(name).setValue(from.fieldByName(name).value());
    to.post();
}

}  // namespace

void TDM_db_import::AUTO_MATTING(const QString& kind)
{
    ClientDataSet& map = *CDS_IMPORT_COLUMN;
    if (!map.isActive() || map.isEmpty())
        return;
    map.disableControls();
    try {
        OPEN_COLUMN_LIST(kind);
        ClientDataSet& list = *CDS_COLUMN_LIST;
        for (map.first(); !map.eof(); map.next()) {
            if (list.locate(kColCaption, {map.fieldByName(kCsvStr).asString()}))
                copyLink(list, map);
        }
        map.first();
    } catch (...) {
        map.enableControls();
        CLOSE_COLUMN_LIST();
        throw;
    }
    map.enableControls();
    CLOSE_COLUMN_LIST();
}

void TDM_db_import::RE_LIST()
{
    ClientDataSet& map = *CDS_IMPORT_COLUMN;
    if (!map.isActive() || map.isEmpty() || !CDS_COLUMN_LIST->isActive() || CDS_COLUMN_LIST->isEmpty())
        return;
    copyLink(*CDS_COLUMN_LIST, map);
}

void TDM_db_import::RE_CLEAR()
{
    ClientDataSet& map = *CDS_IMPORT_COLUMN;
    if (!map.isActive() || map.isEmpty())
        return;
    map.edit();
    for (const QString& name : {kColId, kColName, kColCaption, kColKubun, kLength})
        map.fieldByName(name).clear();
    map.post();
}

bool TDM_db_import::hasLinks() const
{
    return !linkedColumns().isEmpty();
}

bool TDM_db_import::codeLinked(const QString& kind) const
{
    return linkedColumns().contains(codeColumn(kind));
}

QHash<QString, TDM_db_import::Column> TDM_db_import::linkedColumns() const
{
    QHash<QString, Column> columns;
    ClientDataSet& map = *CDS_IMPORT_COLUMN;
    if (!map.isActive())
        return columns;
    // A clone walks the rows without moving the grid's current row.
    const std::unique_ptr<ClientDataSet> rows = map.clone(ClientDataSet::CloneMode::ResetView);
    for (rows->first(); !rows->eof(); rows->next()) {
        if (rows->fieldByName(kColId).isNull())
            continue;
        const QString name = rows->fieldByName(kColName).asString();
        if (columns.contains(name))
            continue;  // two columns linked to one field: the first one counts
        Column c;
        c.index = rows->fieldByName(kTmpId).asInt();
        c.caption = rows->fieldByName(kColCaption).asString();
        c.length = rows->fieldByName(kLength).isNull() ? 0 : rows->fieldByName(kLength).asInt();
        columns.insert(name, c);
    }
    return columns;
}

namespace {

// A parameter of the insert: its rule, and the file column linked to it (index -1: not linked).
struct Bound {
    QString name;
    Rule rule;
    QVariant fixed;
    QString companyColumn;
    int index = -1;
    QString caption;  // the field's caption on the mapping row
    int length = 0;   // import length in bytes (0: none)
};

// What every line needs, read once in the run's transaction: the next id, the codes taken, the
// categories, the company's terms, the width of the short name (cut to its own column).
struct LineNeeds {
    qint64 nextId = 1;
    QSet<QString> codes;
    QHash<QString, QString> categories;
    QVariantMap company;
    int shortBytes = 0;
};

LineNeeds readLineNeeds(sql::Connection& conn, sql::Transaction& tx, const Kind& kind)
{
    const QString table = QString::fromLatin1(kind.table);
    LineNeeds needs;
    sql::Query q(conn);
    q.setSql(u"EXECUTE PROCEDURE "_s + QString::fromLatin1(kind.idProcedure));
    q.open(&tx);
    const QVariant maxId = q.next() ? q.value(u"MAXID"_s) : QVariant();
    q.close();
    needs.nextId = maxId.isValid() ? maxId.toLongLong() + 1 : 1;

    q.setSql(u"SELECT %1 FROM %2 WHERE %1 IS NOT NULL"_s.arg(QString::fromLatin1(kind.codeColumn), table));
    q.open(&tx);
    while (q.next())
        needs.codes.insert(q.value(0).toString());
    q.close();

    q.setSql(u"SELECT SYOZOKU_NAME, SYOZOKU_ID FROM %1 ORDER BY SYOZOKU_CD"_s.arg(QString::fromLatin1(kind.categoryTable)));
    q.open(&tx);
    while (q.next()) {
        const QString name = q.value(0).toString();
        if (!needs.categories.contains(name))
            needs.categories.insert(name, q.value(1).toString());
    }
    q.close();

    q.setSql(u"SELECT SHIMEBI, KESSAI_TSUKI, KESSAIBI, K_SHIMEBI, K_KESSAI_TSUKI, K_KESSAIBI FROM T_KAISYA"_s);
    q.open(&tx);
    if (q.next())
        for (int i = 0; i < q.columnCount(); ++i)
            needs.company.insert(q.column(i).name, q.value(i));
    q.close();

    q.setSql(u"SELECT %1 FROM %2 WHERE 1 = 0"_s.arg(QString::fromLatin1(kind.shortNameColumn), table));
    q.open(&tx);
    needs.shortBytes = q.column(0).byteLength;
    q.close();
    return needs;
}

// Why a record is refused: the first box's text (empty for an empty code) and the second's.
struct Refusal {
    QString reason;
    QString message;
};

// One record's values, parameter by parameter in the order the rules run.
struct RecordValues {
    const Kind& kind;
    LineNeeds& needs;
    const QLocale locale = QLocale::system();
    QVariant nameValue;  // the record's name, for its short name

    // The value of b for the record read, or why the record is refused.
    std::variant<QVariant, Refusal> value(const Bound& b, const CsvReader& reader, int line)
    {
        const bool isLinked = b.index >= 0;
        const QString raw = isLinked ? reader.field(b.index) : QString();
        const QString t = ImportRules::trimmed(raw);
        auto cut = [&](const QString& s) { return b.length > 0 ? ImportRules::cutToBytes(s, b.length) : s; };
        auto orNull = [](const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); };
        auto refuse = [&](const QString& reason) { return Refusal{reason, lineMessage(line, b.caption, raw)}; };
        switch (b.rule) {
        case Rule::Id:
            return QVariant(TDM_db_m::formatId(needs.nextId));
        case Rule::Code: {
            // Upper case, as every code typed is stored: a code entry upper-cases what is typed and
            // compares it byte for byte, so a lower-case code could never be typed.
            const QString code = locale.toUpper(cut(t));
            // A cell of blanks only is no code, where the table takes a record without one.
            if (code.isEmpty() && !raw.isEmpty() && !kind.codeRequired)
                return QVariant();
            if (code.isEmpty())
                return refuse(QString());
            if (needs.codes.contains(code))
                return refuse(u"No： %1 はすでに登録されています。"_s.arg(code));
            needs.codes.insert(code);
            return QVariant(code);
        }
        case Rule::Name:
            nameValue = orNull(cut(t));
            return nameValue;
        case Rule::ShortName:
            return nameValue.isValid() ? QVariant(ImportRules::cutToBytes(nameValue.toString(), needs.shortBytes)) : QVariant();
        case Rule::Text:
            return orNull(cut(t));
        case Rule::Category:
            return t.isEmpty() || !needs.categories.contains(t) ? QVariant() : QVariant(needs.categories.value(t));
        case Rule::Day:
            return ImportRules::day(t);
        case Rule::Month:
            return ImportRules::month(t);
        case Rule::VendorDay:
            return !isLinked || raw.isEmpty() ? needs.company.value(b.companyColumn) : ImportRules::day(t);
        case Rule::VendorMonth:
            return !isLinked || raw.isEmpty() ? needs.company.value(b.companyColumn) : ImportRules::month(t);
        case Rule::Company:
            return needs.company.value(b.companyColumn);
        case Rule::PayableClass:
            return ImportRules::payableClass(t);
        case Rule::Flag:
            return t.isEmpty() ? QVariant() : QVariant(u"●"_s);
        case Rule::Amount: {
            const std::optional<Money> m = ImportRules::amount(t);
            if (!m)
                return refuse(u"'%1' は数値として認識できません。"_s.arg(t));
            return m->isNull() ? QVariant() : QVariant::fromValue(*m);
        }
        case Rule::Date: {
            const std::optional<QDate> d = ImportRules::date(t);
            if (!d)
                return refuse(u"'%1' は日付として認識できません。"_s.arg(t));
            return d->isValid() ? QVariant(*d) : QVariant();
        }
        case Rule::Fixed:
            return b.fixed;
        }
        return QVariant();
    }
};

}  // namespace

TDM_db_import::Result TDM_db_import::IMPORT(const QString& kindName, RunProgress* progress)
{
    Result result;
    const Kind* kind = kindOf(kindName);
    if (!kind)
        throw sql::SqlLogicError(u"no import of the kind %1"_s.arg(kindName));
    if (!hasFile_) {
        result.status = Result::Status::NoFile;
        return result;
    }
    const QHash<QString, Column> linked = linkedColumns();
    if (linked.isEmpty()) {
        result.status = Result::Status::NothingLinked;
        return result;
    }
    if (!linked.contains(codeColumn(kindName))) {
        result.status = Result::Status::CodeNotLinked;
        return result;
    }
    if (conn_->inTransaction()) {
        result.status = Result::Status::Busy;
        return result;
    }

    // Per parameter: its rule, and the file column linked to it.
    std::vector<Bound> params;
    for (const Param& p : kind->params) {
        Bound b{p.name, p.rule, {}, {}};
        if (p.rule == Rule::Fixed)
            b.fixed = QString::fromUtf8(p.value);
        else if (p.value)
            b.companyColumn = QString::fromLatin1(p.value);
        // Never read from the file whatever the links say.
        const bool fromFile = !(p.rule == Rule::Id || p.rule == Rule::ShortName || p.rule == Rule::Fixed || p.rule == Rule::Company);
        if (const auto c = linked.constFind(b.name); fromFile && c != linked.cend()) {
            b.index = c->index;
            b.caption = c->caption;
            b.length = c->length;
        }
        params.push_back(b);
    }

    int line = 0;  // the file's line where the current record begins
    auto failed = [&result](int at, const QString& reason, const QString& message) {
        result.status = Result::Status::LineFailed;
        result.line = at;
        result.reason = reason;
        result.lineMessage = message;
        return result;
    };
    try {
        // A stop or a cancel rolls it back at once, however much it wrote.
        sql::TransactionOptions bulk;
        bulk.undoLog = false;
        auto tx = conn_->startTransaction(kTransactionId_DMdb_import, bulk);
        LineNeeds needs = readLineNeeds(*conn_, *tx, *kind);
        if (progress)
            progress->begin(recCount_);
        sql::Query& ins = this->*kind->insert;
        ins.clearParams();
        RecordValues values{*kind, needs};
        CsvReader reader(data_);
        if (titleLine_)
            reader.next();
        int records = 0;
        try {
            while (reader.next()) {
                ++records;
                line = reader.line();
                // A field too few or too many shifts every value after it: the record is refused.
                if (reader.fieldCount() != columnCount_)
                    return failed(line, QString(), columnCountMessage(line, reader.fieldCount(), columnCount_, titleLine_));
                for (const Bound& b : params) {
                    auto v = values.value(b, reader, line);
                    if (const auto* refused = std::get_if<Refusal>(&v))
                        return failed(line, refused->reason, refused->message);
                    ins.setParam(b.name, std::get<QVariant>(v));
                }
                try {
                    ins.exec(tx.get());
                } catch (const sql::DbError& e) {
                    if (e.kind() == sql::DbError::Kind::Cancelled)
                        throw;
                    qWarning() << "import, line" << line << e.message();
                    return failed(line, e.message(), lineFailedMessage(line));
                }
                ++needs.nextId;
                if (progress && !progress->advance(records)) {
                    tx->rollback();
                    result.status = Result::Status::Cancelled;
                    return result;
                }
            }
        } catch (const CsvError& e) {
            return failed(e.line(), e.message(), lineFailedMessage(e.line()));
        }
        tx->commit();
        result.rows = records;
        // An import fills a table at once: the optimizer should know its indexes' new selectivity.
        tx.reset();
        IndexStatistics::recompute(*conn_, {QString::fromLatin1(kind->table)});
    } catch (const sql::DbError& e) {
        qWarning() << "import:" << e.operation() << e.message();
        // The program is stopping: the run gave up, as if cancelled (its transaction rolled back).
        if (e.kind() == sql::DbError::Kind::Cancelled)
            result.status = Result::Status::Cancelled;
        else
            failed(line, e.message(), lineFailedMessage(std::max(line, 1)));
    }
    return result;
}
