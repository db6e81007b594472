/*
 * Turns a folder of JSONP files into one national-format CSV and has the postal update load it
 * into an empty dictionary. Each file is unwrapped to a JSON array, and each usable row is
 * re-ordered, encoded and quoted into a CSV line. Failures found here are thrown as
 * std::runtime_error; a row that cannot be encoded is only counted.
 */
#include "PostalPackage.h"

#include <data/ZipUpdate.h>
#include <platform/Cp932.h>
#include <sql/SqlError.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <stdexcept>

namespace postal {

namespace {

[[noreturn]] void fail(const QString& text)
{
    throw std::runtime_error(text.toStdString());
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read %1: %2").arg(path, f.errorString()));
    return f.readAll();
}

// The rows of one file: the JSONP call's argument.
QJsonArray rowsOf(const QString& path)
{
    const QByteArray text = readAll(path);
    // Takes the first "(" and the last ")", so parentheses inside the data do no harm: f([[1]])
    // yields [[1]].
    const qsizetype open = text.indexOf('(');
    const qsizetype close = text.lastIndexOf(')');
    if (open < 0 || close <= open)
        fail(QStringLiteral("%1 is not the package's data format").arg(path));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text.mid(open + 1, close - open - 1), &error);
    if (!doc.isArray())
        fail(QStringLiteral("%1: %2").arg(path, error.errorString()));
    return doc.array();
}

// Doubles inner quotes: a"b becomes "a""b". Working on encoded bytes is sound because the second
// byte of a Shift-JIS character is never a quote.
QByteArray quoted(const QByteArray& field)
{
    QByteArray out;
    out.reserve(field.size() + 2);
    out += '"';
    for (const char c : field) {
        out += c;
        if (c == '"')
            out += '"';
    }
    out += '"';
    return out;
}

// Accepts ASCII digits alone; QChar::isDigit would let full-width ones through.
bool isSevenDigits(const QString& code)
{
    if (code.size() != 7)
        return false;
    for (const QChar c : code)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

}  // namespace

bool hasPackage(const QString& packageDir)
{
    // One file stands for the whole set. The empty name is ruled out first because QDir would take
    // it as the current folder.
    return !packageDir.isEmpty() && QFileInfo::exists(QDir(packageDir).filePath(QStringLiteral("json/100.json")));
}

Conversion writeNationalCsv(const QString& packageDir, const QString& csvPath)
{
    Conversion result;
    const QDir dir(packageDir);
    // An unreadable package.json stops the conversion, while one without a version just leaves
    // that text empty.
    const QJsonDocument package = QJsonDocument::fromJson(readAll(dir.filePath(QStringLiteral("package.json"))));
    result.version = package.object().value(QStringLiteral("version")).toString();

    const QDir json(dir.filePath(QStringLiteral("json")));
    const QStringList files = json.entryList({QStringLiteral("[0-9][0-9][0-9].json")}, QDir::Files, QDir::Name);
    if (files.isEmpty())
        fail(QStringLiteral("no data in %1").arg(json.path()));

    // The target is replaced only by commit(), so an exception on the way leaves an earlier CSV as
    // it was.
    QSaveFile out(csvPath);
    if (!out.open(QIODevice::WriteOnly))
        fail(QStringLiteral("cannot write %1: %2").arg(csvPath, out.errorString()));
    QByteArray line;
    for (const QString& name : files) {
        for (const QJsonValue& v : rowsOf(json.filePath(name))) {
            const QJsonArray row = v.toArray();
            const QString key = row.at(0).toString();
            if (key == QLatin1String("_000info"))
                result.dataVersion = row.at(2).toString();
            // "_NNNNNNN" is a postal code; "_NNN" rows stand for the first three digits alone.
            const QString code = key.mid(1);
            // The "_000info" row also ends here, its key being seven characters but not digits.
            // The size check covers index 8, the highest read below.
            if (!key.startsWith(QLatin1Char('_')) || !isSevenDigits(code) || row.size() < 9)
                continue;
            // Fields 4–9 as the national file has them: readings of prefecture, city and town, then
            // the names. A business's own code keeps its town; its street and name have no column.
            const int order[] = {6, 7, 8, 1, 2, 3};
            QByteArrayList fields;
            bool ok = true;
            for (const int i : order) {
                const Cp932::EncodeResult e = Cp932::encode(row.at(i).toString());
                ok = ok && e.ok;
                fields << quoted(e.bytes);
            }
            if (!ok) {
                // One unencodable field drops the whole row, so no damaged name reaches the
                // dictionary.
                ++result.skipped;
                continue;
            }
            line.clear();
            // The leading comma leaves field 1 empty, and field 2 is padded to five characters:
            // 1000001 starts the line as ,"100  ","1000001",
            line += ",\"" + code.left(3).toLatin1() + "  \",\"" + code.toLatin1() + "\",";
            line += fields.join(',');
            // Six zeros bring the line to 15 fields.
            line += ",0,0,0,0,0,0\r\n";
            out.write(line);
            ++result.rows;
        }
    }
    // commit() also fails if an earlier write did, which is why the writes in the loop are not
    // checked one by one.
    if (!out.commit())
        fail(QStringLiteral("cannot write %1: %2").arg(csvPath, out.errorString()));
    return result;
}

Load fillEmptyDictionary(sql::Connection& zip, const QString& packageDir, const QString& csvPath)
{
    Load load;
    try {
        // Tested before the conversion, so a filled dictionary costs no CSV and keeps its rows.
        if (!ZipUpdate::dictionaryEmpty(zip))
            return load;
    } catch (const sql::DbError& e) {
        fail(e.message());
    }
    load.conversion = writeNationalCsv(packageDir, csvPath);
    const ZipUpdate::Result r = ZipUpdate::run(zip, csvPath, nullptr);
    if (r.status != ZipUpdate::Result::Status::Done)
        fail(QStringLiteral("%1, line %2: %3").arg(csvPath).arg(r.line).arg(r.detail));
    load.rows = r.rows;
    return load;
}

}  // namespace postal
