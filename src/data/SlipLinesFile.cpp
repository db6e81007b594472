/*
 * Turns slip lines into CP932 text and back, and into rows of strings for a sheet. Export and the
 * sheet walk the dataset itself with its display suspended and return to the bookmarked line.
 * Import appends through a cloned cursor and matches values to fields by the names in the first
 * line, so the column order of a file is free. While it runs, the module's calculation stop is
 * set, and it is put back on every way out.
 */
#include "SlipLinesFile.h"

#include "DMdb_shiire.h"
#include "SlipRules.h"

#include <dataset/ClientDataSet.h>
#include <dataset/DataSetError.h>
#include <dataset/DisplaySuspender.h>
#include <dataset/ValueText.h>
#include <platform/Cp932.h>

#include <QLocale>
#include <QSet>

#include <cmath>

using namespace Qt::StringLiterals;

namespace slipfile {

namespace {

// A line break inside a value would end the record early, because the import splits the text at
// line breaks before it looks at quotes.
QString quoted(QString s)
{
    // Every line break goes: Qt's editors leave a bare LF in a remark.
    s.remove(u"\r\n"_s);
    s.remove(u'\r');
    s.remove(u'\n');
    s.replace(u'"', u"\"\""_s);
    return u'"' + s + u'"';
}

QByteArray cp932Line(const QString& line)
{
    const Cp932::EncodeResult r = Cp932::encode(line);
    if (r.ok)
        return r.bytes + "\r\n";
    // The line as a whole could not be encoded, so it is redone character by character and just
    // the characters CP932 lacks become "?".
    QByteArray out;
    for (int i = 0; i < line.size();) {
        // A surrogate pair is one character and has to be encoded as a unit; taken in halves it
        // would yield two question marks.
        const int len = line.at(i).isHighSurrogate() && i + 1 < line.size() ? 2 : 1;
        const Cp932::EncodeResult one = Cp932::encode(line.mid(i, len));
        out += one.ok ? one.bytes : QByteArray("?");
        i += len;
    }
    return out + "\r\n";
}

QString valueText(const QVariant& v)
{
    if (ValueText::isNull(v))
        return {};
    // The shortest form that reads back as the same double: 0.1 is written as 0.1, without a tail
    // of binary digits.
    if (v.metaType().id() == QMetaType::Double || v.metaType().id() == QMetaType::Float)
        return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    return ValueText::plain(v, FieldType::Unknown);
}

// Plain decimal with up to four places.
QString plainNumber(const QVariant& v)
{
    if (ValueText::isNull(v) || !v.isValid())
        return {};
    const double x = std::nearbyint(v.toDouble() * 10000.0) / 10000.0;
    // Four fixed decimals guarantee a point in the text, so the trimming of zeros stops there: 100
    // goes from "100.0000" over "100." to "100", and 12.5 ends as "12.5".
    QString s = QString::number(x, 'f', 4);
    while (s.endsWith(u'0'))
        s.chop(1);
    if (s.endsWith(u'.'))
        s.chop(1);
    // A small negative such as -0.00001 rounds to negative zero, which must not show a sign.
    return s == u"-0" ? u"0"_s : s;
}

}  // namespace

const QStringList& columns()
{
    static const QStringList c = {
        u"DENPYO_ID"_s, u"DENPYO_GROUP_ID"_s, u"GYOSYA_ID"_s, u"DENPYO_DATE"_s, u"DENPYO_Y"_s, u"DENPYO_M"_s,
        u"DENPYO_D"_s, u"NOHIN_DATE"_s, u"NOHINSAKI_ID"_s, u"KOJI_ID"_s, u"KOSYU_ID"_s, u"KAMOKU_ID"_s,
        u"HOJO_KAMOKU_ID"_s, u"SAIMOKU_ID"_s, u"ZAI_ID"_s, u"HIN_ID"_s, u"TAX_ID"_s, u"KASAN_JYURYO"_s, u"TANJYU"_s,
        u"TANJYU_TANI"_s, u"NAGASA"_s, u"HABA"_s, u"SU"_s, u"JYURYO"_s, u"TANI"_s, u"TANKA"_s, u"KG_TANKA"_s,
        u"KINGAKU"_s, u"TAX"_s, u"KINGAKU_KOMI"_s, u"NINKU_RITSU"_s, u"NINKU"_s, u"DENPYO_BIKOU"_s, u"SYUKEI_DATE"_s,
        u"SYUKKO_DENPYO_GROUP_ID"_s, u"SYUKKO_SU"_s, u"SYUKKO_JYURYO"_s, u"SYUKKO_KINGAKU"_s, u"SYOKEI"_s,
        u"SYOKEI_TAX"_s, u"SYOKEI_KOMI"_s, u"NIPPO_FLG"_s, u"SYOKEI_FLG"_s, u"CHK_FLG"_s, u"KES_GROUP_ID"_s,
        u"SHIMEGO_FLG"_s, u"TAX_RITSU"_s, u"DISP_CHK_FLG"_s, u"INS_FLG"_s, u"SAIMOKU_CD"_s, u"SAIMOKU_NAME"_s,
        u"HIN_CD"_s, u"HIN_NAME"_s, u"ZAI_CD"_s, u"ZAI_NAME"_s, u"KOJI_CD"_s, u"KOJI_NAME_S"_s, u"KOSYU_CD"_s,
        u"KOSYU_NAME"_s, u"NOHINSAKI_CD"_s, u"NOHINSAKI_NAME"_s, u"KAKO_SU"_s, u"KAKO_TANI"_s, u"TANJYU_M"_s,
        u"TANJYU_M2"_s, u"TANJYU_PCS"_s};
    return c;
}

bool importable(const QString& column)
{
    // This is a list of exclusions: a name missing here counts as importable, even one that
    // columns() lacks. A new column that the slip itself must supply has to be entered here as
    // well.
    static const QSet<QString> never = {
        u"DENPYO_ID"_s, u"DENPYO_GROUP_ID"_s, u"GYOSYA_ID"_s, u"DENPYO_DATE"_s, u"DENPYO_Y"_s, u"DENPYO_M"_s,
        u"DENPYO_D"_s, u"NIPPO_FLG"_s, u"SYUKEI_DATE"_s, u"SYUKKO_DENPYO_GROUP_ID"_s, u"SYUKKO_SU"_s,
        u"SYUKKO_JYURYO"_s, u"SYUKKO_KINGAKU"_s, u"KES_GROUP_ID"_s, u"SHIMEGO_FLG"_s, u"INS_FLG"_s};
    return !never.contains(column);
}

QByteArray exportLines(ClientDataSet& ds)
{
    QStringList head;
    for (const QString& c : columns())
        head << quoted(c);
    QByteArray out = cp932Line(head.join(u','));
    DisplaySuspender quiet(ds);
    const ClientDataSet::Bookmark here = ds.bookmark();
    // Without the filter, lines hidden from the user are written too. The bookmark is taken before
    // this, while the user's line is still current.
    ds.setFilter({});
    ds.setFiltered(false);
    for (ds.first(); !ds.eof(); ds.next()) {
        QStringList values;
        for (const QString& c : columns()) {
            // A column the dataset lacks is written as an empty quoted value, so the values stay
            // aligned with the names in the first line.
            const Field* f = ds.field(c);
            values << quoted(f ? valueText(f->value()) : QString());
        }
        out += cp932Line(values.join(u','));
    }
    if (here)
        ds.gotoBookmark(here);
    return out;
}

// Walks the line once, with any recording that the current value has begun, even if it is an empty
// pair of quotes. The text "A" , "x ""y""" gives A and x "y", while an unquoted a b gives two
// values.
QStringList splitLine(const QString& line)
{
    QStringList out;
    QString cur;
    bool inQuotes = false, any = false;
    for (int i = 0; i < line.size(); ++i) {
        const QChar ch = line.at(i);
        if (inQuotes) {
            if (ch == u'"') {
                if (i + 1 < line.size() && line.at(i + 1) == u'"') {
                    cur += u'"';
                    ++i;
                } else {
                    inQuotes = false;
                }
            } else {
                cur += ch;
            }
        } else if (ch == u'"') {
            inQuotes = true;
            any = true;
        } else if (ch == u',' || ch == u' ') {
            if (ch == u' ' && !any && cur.isEmpty())
                continue;  // blanks before a value
            out << cur;
            cur.clear();
            any = false;
            // A blank after a quoted value, then its comma, is one separator.
            if (ch == u' ') {
                // The blank has already closed the value, so further blanks and one comma are
                // swallowed here; otherwise that comma would add an empty value.
                while (i + 1 < line.size() && line.at(i + 1) == u' ')
                    ++i;
                if (i + 1 < line.size() && line.at(i + 1) == u',')
                    ++i;
            }
        } else {
            cur += ch;
            any = true;
        }
    }
    // A comma at the end announces one more, empty value: 1, gives two values. A blank at the end
    // adds nothing.
    if (any || !cur.isEmpty() || line.endsWith(u','))
        out << cur;
    return out;
}

QString ImportResult::message() const
{
    return u"%1行　%2　のデータを読込めません。"_s.arg(failedLine).arg(failedColumn);
}

ImportResult importLines(TDM_db_shiire& module, ClientDataSet& ds, const QByteArray& bytes)
{
    ImportResult result;
    QString text = Cp932::decode(bytes);
    text.replace(u"\r\n"_s, u"\n"_s);
    QStringList lines = text.split(u'\n');
    // Line breaks at the end of the text would otherwise be imported as lines without values. A
    // text with nothing else in it returns a successful result with 0 lines.
    while (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    if (lines.isEmpty())
        return result;
    const QStringList names = splitLine(lines.constFirst());
    const bool wasStopped = module.CALC_STOP();
    module.SetCALC_STOP(true);
    // The destructor puts the earlier setting back on the early return for an unreadable value and
    // on an exception as well, so a stop set by the caller survives the import.
    struct Restore {
        TDM_db_shiire& m;
        bool v;
        ~Restore() { m.SetCALC_STOP(v); }
    } restore{module, wasStopped};
    ds.setIndexFieldNames({});
    auto cursor = ds.clone(ClientDataSet::CloneMode::ResetView);
    for (int n = 2; n <= lines.size(); ++n) {
        const QStringList values = splitLine(lines.at(n - 1));
        cursor->append();
        // Has to come before the file's values: it fills NINKU_RITSU and, depending on the kind of
        // line, NINKU, and the file may then overwrite both.
        module.CDS_DENPYONewRecord(*cursor);
        cursor->fieldByName(u"DENPYO_ID"_s).setValue(module.NEW_DENPYO_ID());
        cursor->fieldByName(u"DENPYO_GROUP_ID"_s).setValue(module.DENPYO_GROUP_ID());
        cursor->fieldByName(u"NIPPO_FLG"_s).setValue(u"0"_s);
        // Names and values are paired by position up to the shorter of the two lists; what is left
        // over on either side is ignored.
        for (int i = 0; i < names.size() && i < values.size(); ++i) {
            const QString& name = names.at(i);
            const QString& value = values.at(i);
            // A blank value leaves the field as the new record set it and does not clear it.
            if (!importable(name) || value.trimmed().isEmpty())
                continue;
            try {
                Field& f = cursor->fieldByName(name);
                f.setValue(ValueText::parse(value, f.type(), name));
            } catch (const std::exception&) {
                // Drops the half-filled line. Lines posted before it stay in the dataset and are
                // counted in result.lines.
                cursor->cancel();
                result.failedLine = n;
                result.failedColumn = name;
                return result;
            }
        }
        const QDate nohin = cursor->fieldByName(u"NOHIN_DATE"_s).asDate();
        // The posting date cannot come from the file, so it is derived here: a delivery on
        // 2015/03/10 gives 2015/03/31. A line with a subtotal flag or without a delivery date gets
        // none.
        if (cursor->fieldByName(u"SYOKEI_FLG"_s).isNull() && nohin.isValid())
            cursor->fieldByName(u"SYUKEI_DATE"_s).setValue(QDateTime(slip::monthEnd(nohin), QTime()));
        cursor->post();
        ++result.lines;
    }
    return result;
}

const QStringList& excelTitles()
{
    static const QStringList t = {u"確認"_s, u"納品日"_s, u"科目"_s, u"補助科目"_s, u"摘要CodeNo"_s, u"摘要"_s, u"備考"_s,
                                  u"数量"_s, u"単位"_s, u"単価"_s, u"金額"_s, u"消費税"_s, u"消費税率"_s, u"工事CodeNo"_s,
                                  u"工事名"_s, u"工種CodeNo"_s, u"工種"_s, u"納品先CodeNo"_s, u"納品先"_s};
    return t;
}

const QList<int>& excelNumericColumns()
{
    // These positions index excelTitles() and the rows built in excelRows, so a column inserted in
    // one place has to be followed in all three.
    static const QList<int> c = {7, 9, 10, 11, 12};  // 数量, 単価, 金額, 消費税, 消費税率 (0-based)
    return c;
}

QList<QStringList> excelRows(ClientDataSet& ds, bool formatted)
{
    QList<QStringList> rows{excelTitles()};
    auto number = [formatted](const Field& f, const QString& fmt) {
        if (f.isNull())
            return QString();
        // The plain form also serves fields without a display format, even when formatted text is
        // asked for.
        return formatted && !fmt.isEmpty() ? ValueText::formatNumber(f.asDouble(), fmt) : plainNumber(f.value());
    };
    auto text = [&ds](const char* name) {
        const Field* f = ds.field(QString::fromLatin1(name));
        return f ? f->asString() : QString();
    };
    DisplaySuspender quiet(ds);
    const ClientDataSet::Bookmark here = ds.bookmark();
    // The filter is left as it is, unlike in exportLines, so the sheet holds the lines the dataset
    // currently lets through.
    for (ds.first(); !ds.eof(); ds.next()) {
        QStringList r;
        r.reserve(19);
        // Here a flag that is not null is enough for a subtotal row, whatever its text.
        if (!ds.fieldByName(u"SYOKEI_FLG"_s).isNull()) {
            for (int i = 0; i < 19; ++i)
                r << QString();
            r[0] = text("CHK_FLG");
            r[6] = u"【小　　計】 "_s;
            // The subtotals stand in the amount and tax columns and borrow the formats of KINGAKU
            // and TAX, so they look like the figures above them.
            r[10] = number(ds.fieldByName(u"SYOKEI"_s), ds.fieldByName(u"KINGAKU"_s).displayFormat());
            r[11] = number(ds.fieldByName(u"SYOKEI_TAX"_s), ds.fieldByName(u"TAX"_s).displayFormat());
        } else {
            const QDate d = ds.fieldByName(u"NOHIN_DATE"_s).asDate();
            r << text("CHK_FLG") << (d.isValid() ? d.toString(u"yyyy/MM/dd"_s) : QString()) << text("KAMOKU_NAME")
              << text("HOJO_KAMOKU_NAME") << text("SAIMOKU_CD") << text("SAIMOKU_NAME") << text("DENPYO_BIKOU");
            const Field& su = ds.fieldByName(u"SU"_s);
            r << number(su, su.displayFormat()) << text("TANI");
            for (const char* m : {"TANKA", "KINGAKU", "TAX"}) {
                const Field& f = ds.fieldByName(QString::fromLatin1(m));
                r << number(f, f.displayFormat());
            }
            r << plainNumber(ds.fieldByName(u"TAX_RITSU"_s).value()) << text("KOJI_CD") << text("KOJI_NAME_S")
              << text("KOSYU_CD") << text("KOSYU_NAME") << text("NOHINSAKI_CD") << text("NOHINSAKI_NAME");
        }
        rows << r;
    }
    if (here)
        ds.gotoBookmark(here);
    return rows;
}

}  // namespace slipfile
