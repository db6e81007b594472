/*
 * Splits Shift-JIS CSV bytes into records, scanning the raw bytes and converting a whole record at
 * once. next() copies the unquoted bytes of the fields into buf_ with a NUL between them, turns
 * that into record_, then notes in starts_ where the fields begin; field() cuts its text out on
 * request. So field() and fields() speak of the record the last next() read. pos_ and line_
 * advance together through data_, and malformed input leaves through fail() as a CsvError.
 */
#include "CsvReader.h"

#include <QFile>

#include <cstring>

namespace {

// Length of the Shift-JIS character at p: 1 or 2; 0 when the bytes are not Shift-JIS; -1 for NUL,
// which no text file holds and which separates the fields internally.
inline int charLength(const uchar* p, const uchar* end)
{
    const uchar c = *p;
    if (c < 0x80)
        return c == 0 ? -1 : 1;
    if (c >= 0xA1 && c <= 0xDF)  // half-width katakana
        return 1;
    if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) {
        if (p + 1 >= end)
            return 0;
        // A second byte is at least 0x40, so a comma (0x2C), a quote (0x22) or a line end never
        // hides inside a two-byte character; next() relies on this when it compares single bytes.
        const uchar t = p[1];
        return (t >= 0x40 && t <= 0x7E) || (t >= 0x80 && t <= 0xFC) ? 2 : 0;
    }
    return 0;  // 0x80, 0xA0, 0xFD to 0xFF
}

const char* kCodec_CsvReader = "windows-31j";

QString encodingMessage()
{
    return QStringLiteral("Shift-JISとして読み込めない文字があります。");
}

}  // namespace

CsvError::CsvError(Kind kind, int line, const QString& message)
    : std::runtime_error(message.toStdString()), kind_(kind), line_(line), message_(message)
{
}

CsvReader::CsvReader(QByteArray data) : data_(std::move(data)), decoder_(kCodec_CsvReader) {}

bool CsvReader::readFile(const QString& path, QByteArray& data, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    data = file.readAll();
    // A read can fail after a good open; the partial bytes are dropped so that a cut-off file is
    // not taken for a whole one.
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = file.errorString();
        data.clear();
        return false;
    }
    return true;
}

int CsvReader::lineCount(const QByteArray& data)
{
    if (data.isEmpty())
        return 0;
    const char* d = data.constData();
    const qsizetype n = data.size();
    int lines = 0;
    bool sawLf = false;
    for (const char* p = d; (p = static_cast<const char*>(std::memchr(p, '\n', size_t(d + n - p)))); ++p) {
        ++lines;
        sawLf = true;
    }
    // CR counts only when there is no LF at all, or CR LF would count twice. "a\r\nb" has one LF
    // and a last line without an end, which makes 2.
    if (!sawLf)
        lines = int(data.count('\r'));
    const char last = d[n - 1];
    return last == '\n' || last == '\r' ? lines : lines + 1;
}

void CsvReader::rewind()
{
    pos_ = 0;
    line_ = 1;
    recordLine_ = 0;
    records_ = 0;
    record_.clear();
    starts_.clear();
    decoder_.resetState();
}

QString CsvReader::field(int i) const
{
    if (i < 0 || i >= starts_.size())
        return QString();
    const qsizetype from = starts_.at(i);
    // The next field's start less one leaves out the NUL. For a,"b,c" record_ holds a, NUL, b,c
    // and starts_ holds 0 and 2: field 0 runs from 0 to 1, field 1 from 2 to the end.
    const qsizetype to = i + 1 < starts_.size() ? starts_.at(i + 1) - 1 : record_.size();
    return record_.mid(from, to - from);
}

QStringList CsvReader::fields() const
{
    QStringList out;
    out.reserve(starts_.size());
    for (int i = 0; i < starts_.size(); ++i)
        out << field(i);
    return out;
}

void CsvReader::fail(CsvError::Kind kind, int line, const QString& message) const
{
    throw CsvError(kind, line, message);
}

bool CsvReader::next()
{
    record_.clear();
    starts_.clear();
    const auto* d = reinterpret_cast<const uchar*>(data_.constData());
    const qsizetype n = data_.size();
    const uchar* end = d + n;

    auto atLineEnd = [&](qsizetype i) { return d[i] == '\r' || d[i] == '\n'; };
    // Steps over the line end at pos_ (CR LF counts once).
    auto skipLineEnd = [&] {
        if (d[pos_] == '\r' && pos_ + 1 < n && d[pos_ + 1] == '\n')
            ++pos_;
        ++pos_;
        ++line_;
    };

    while (pos_ < n && atLineEnd(pos_))
        skipLineEnd();
    if (pos_ >= n)
        return false;

    recordLine_ = line_;
    const qsizetype rawStart = pos_;
    buf_.clear();
    bool wide = false;  // any byte beyond ASCII: the record needs the converter
    for (bool firstField = true;; firstField = false) {
        if (!firstField)
            buf_.append('\0');
        // pos_ is below n here: the end check above sees to it for the first field, the
        // trailing-comma break for later ones.
        if (d[pos_] == '"') {
            const int quoteLine = line_;
            ++pos_;
            qsizetype run = pos_;  // start of the bytes not yet copied
            for (;;) {
                if (pos_ >= n)
                    fail(CsvError::Kind::UnclosedQuote, quoteLine, QStringLiteral("引用符（\"）が閉じられていません。"));
                const uchar c = d[pos_];
                if (c == '"') {
                    buf_.append(reinterpret_cast<const char*>(d + run), pos_ - run);
                    // A doubled quote yields one: for "a""b" the run a is copied, a quote added
                    // and a new run begun at b, giving a"b.
                    if (pos_ + 1 < n && d[pos_ + 1] == '"') {
                        buf_.append('"');
                        pos_ += 2;
                        run = pos_;
                        continue;
                    }
                    ++pos_;
                    break;
                }
                if (c < 0x80 && c != 0) {
                    // CR LF counts on its LF, so a CR counts only when no LF follows.
                    if (c == '\n' || (c == '\r' && !(pos_ + 1 < n && d[pos_ + 1] == '\n')))
                        ++line_;
                    ++pos_;
                    continue;
                }
                const int len = charLength(d + pos_, end);
                if (len <= 0)
                    fail(len < 0 ? CsvError::Kind::ControlByte : CsvError::Kind::Encoding, line_,
                         len < 0 ? QStringLiteral("読み込めない文字（NUL）があります。") : encodingMessage());
                wide = true;
                pos_ += len;
            }
            // Named by the line where the quoted field began: an unmatched quote there is the usual cause.
            if (pos_ < n && d[pos_] != ',' && !atLineEnd(pos_))
                fail(CsvError::Kind::TextAfterQuote, quoteLine, QStringLiteral("引用符（\"）の後に区切り文字（,）がありません。"));
        } else {
            const qsizetype from = pos_;
            while (pos_ < n) {
                const uchar c = d[pos_];
                if (c == ',' || c == '\r' || c == '\n')
                    break;
                if (c < 0x80 && c != 0) {
                    ++pos_;
                    continue;
                }
                const int len = charLength(d + pos_, end);
                if (len <= 0)
                    fail(len < 0 ? CsvError::Kind::ControlByte : CsvError::Kind::Encoding, line_,
                         len < 0 ? QStringLiteral("読み込めない文字（NUL）があります。") : encodingMessage());
                wide = true;
                pos_ += len;
            }
            buf_.append(reinterpret_cast<const char*>(d + from), pos_ - from);
        }
        if (pos_ < n && d[pos_] == ',') {
            ++pos_;
            if (pos_ >= n || atLineEnd(pos_)) {
                buf_.append('\0');  // a trailing comma ends with an empty field
                break;
            }
            continue;
        }
        break;
    }
    const qsizetype rawEnd = pos_;
    if (pos_ < n)
        skipLineEnd();
    if (wide)
        decodeRecord(rawStart, rawEnd);
    else
        record_ = QString::fromLatin1(buf_);
    // Even a record without commas has one field. A NUL in record_ can only be a separator, as the
    // scan above refuses NUL in the data.
    starts_.append(0);
    for (qsizetype i = record_.indexOf(QChar(0)); i >= 0; i = record_.indexOf(QChar(0), i + 1))
        starts_.append(i + 1);
    ++records_;
    return true;
}

void CsvReader::decodeRecord(qsizetype rawStart, qsizetype rawEnd)
{
    record_ = decoder_.decode(buf_);
    if (decoder_.hasError()) {
        // Well-formed but unassigned codes: find the line that holds one.
        int line = recordLine_;
        const QByteArray raw = data_.mid(rawStart, rawEnd - rawStart);
        for (const QByteArray& part : raw.split('\n')) {
            QStringDecoder probe(kCodec_CsvReader);
            const QString decoded = probe.decode(part);  // converts only when assigned
            if (probe.hasError())
                break;
            ++line;
        }
        // The decoder lives as long as the reader and would carry its error into the next record;
        // fail() throws, so the reset comes first.
        decoder_.resetState();
        fail(CsvError::Kind::Encoding, line, encodingMessage());
    }
}
