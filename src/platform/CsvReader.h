#pragma once
// Reader of the Shift-JIS (CP932) CSV files users bring from spreadsheets and the postal service:
// comma-separated fields, double quotes around a field that holds commas, quotes or line breaks, a
// quote doubled inside them, lines ending in CR LF, LF or CR. It reads from bytes held in memory and
// throws CsvError, naming the line, at the first malformed record or byte that is not Shift-JIS.
#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QList>
#include <QStringList>
#include <stdexcept>

class CsvError : public std::runtime_error {
public:
    enum class Kind { Encoding, UnclosedQuote, TextAfterQuote, ControlByte };
    CsvError(Kind kind, int line, const QString& message);

    Kind kind() const { return kind_; }
    int line() const { return line_; }  // physical line of the file, from 1
    const QString& message() const { return message_; }

private:
    Kind kind_;
    int line_;
    QString message_;
};

class CsvReader {
public:
    explicit CsvReader(QByteArray data);

    // The whole file; false, with the system's reason in *error, when it cannot be read.
    static bool readFile(const QString& path, QByteArray& data, QString* error = nullptr);
    // Physical lines of the data, as a progress maximum: line ends plus a last line without one.
    static int lineCount(const QByteArray& data);

    // The next record; false at the end. Empty lines are no records.
    bool next();
    int fieldCount() const { return int(starts_.size()); }
    // Field i of the record; empty beyond its last field. Taken from the record as asked, so that a
    // reader of four fields out of fifteen makes four strings.
    QString field(int i) const;
    QStringList fields() const;
    int line() const { return recordLine_; }   // line on which the current record starts
    int linesRead() const { return line_ - 1; } // lines wholly consumed so far
    int recordCount() const { return records_; }
    void rewind();

private:
    [[noreturn]] void fail(CsvError::Kind kind, int line, const QString& message) const;
    void decodeRecord(qsizetype rawStart, qsizetype rawEnd);

    QByteArray data_;
    qsizetype pos_ = 0;
    int line_ = 1;
    int recordLine_ = 0;
    int records_ = 0;
    QByteArray buf_;  // unquoted field bytes of the record, separated by NUL
    QString record_;  // the record decoded, fields separated by NUL
    QList<qsizetype> starts_;  // where each field begins in record_
    QStringDecoder decoder_;
};
