#pragma once
// Import of customers, vendors and employees from a Shift-JIS CSV or text file: the file as read when
// the user chose it, the mapping of its columns to the importable fields of T_COLUMN, and the run that
// inserts one master record per line in one transaction (TransactionID 112) with the value rules of
// each field. Codes are upper-cased and must be new; any line that cannot be read, or that has more
// or fewer fields than the first line, rolls the whole run back, and the result names that line. Shows nothing; the import dialog reports the result.
#include <dataset/ClientDataSet.h>
#include <platform/Money.h>
#include <sql/Connection.h>
#include <sql/Query.h>

#include <QByteArray>
#include <QDate>
#include <QObject>
#include <QStringList>
#include <optional>

class CsvError;
class RunProgress;

// The value rules of the import, on the text of one cell.
namespace ImportRules {
// Leading and trailing characters of code 32 and below removed (a full-width space stays).
QString trimmed(const QString& text);
// Bytes of the text in Shift-JIS: half-width characters 1, the others 2.
int byteLength(const QString& text);
// At most maxBytes bytes of Shift-JIS, never ending in half a character.
QString cutToBytes(const QString& text, int maxBytes);
// A closing or payment day: "末日" or a whole number from 1 to 31, kept as written ("05"); else null.
QVariant day(const QString& trimmedText);
// A payment month: "当月", "翌月", "翌々月", "3ヶ月後" … "6ヶ月後"; else null.
QVariant month(const QString& trimmedText);
// A payable class: "買掛金", "工事未払金", "未払金", "管理しない"; else null.
QVariant payableClass(const QString& trimmedText);
// An amount: yen signs ("\") and commas dropped, then a decimal number (four decimals kept).
// Empty gives a null amount; nullopt when the text is not a number.
std::optional<Money> amount(const QString& trimmedText);
// A date ("1980/4/1", "1980-04-01", a time of day dropped); an invalid QDate for empty text,
// nullopt when the text is not a date.
std::optional<QDate> date(const QString& trimmedText);
}  // namespace ImportRules

class TDM_db_import : public QObject {
    Q_OBJECT
public:
    explicit TDM_db_import(sql::Connection* connection, QObject* parent = nullptr);
    ~TDM_db_import() override;

    // The mapping: one row per file column (TMP_ID, CSV_STR) and the field linked to it (COL_ID …
    // CSV_IMPORT_LENGTH; COL_ID null while unlinked). Held in memory only.
    ClientDataSet* CDS_IMPORT_COLUMN;
    // The importable fields of one kind ("顧客", "仕入先", "社員"), opened by OPEN_COLUMN_LIST.
    ClientDataSet* CDS_COLUMN_LIST;

    sql::Query SQLQ_CUST_INSERT;
    sql::Query SQLQ_GYOSYA_INSERT;
    sql::Query SQLQ_SYAIN_INSERT;

    // --- the file: read whole when chosen; later readings of its columns and the run use this copy.
    // False, with the system's reason, when it cannot be read; the earlier file and mapping are dropped.
    bool FILE_OPEN(const QString& path, QString* error = nullptr);
    void FILE_CLOSE();
    bool hasFile() const { return hasFile_; }
    const QString& fileName() const { return fileName_; }
    // Reads the columns into the mapping, unlinked, and counts the records (the title line not
    // included). The title line gives the labels ("F1", "F2" … for empty cells); without one, the first
    // line's values do. Throws CsvError for a file that is not Shift-JIS CSV, leaving the mapping empty.
    void CSV_CHK(bool titleLine);
    bool titleLine() const { return titleLine_; }
    int RecCount() const { return recCount_; }

    // --- links
    void OPEN_COLUMN_LIST(const QString& kind);
    void CLOSE_COLUMN_LIST();
    // Links every column whose label equals a field's caption exactly (first such field).
    void AUTO_MATTING(const QString& kind);
    // Links the current mapping row to the current field of CDS_COLUMN_LIST.
    void RE_LIST();
    void RE_CLEAR();
    bool hasLinks() const;
    bool codeLinked(const QString& kind) const;

    struct Result {
        enum class Status { Done, Cancelled, Busy, NoFile, NothingLinked, CodeNotLinked, LineFailed };
        Status status = Status::Done;
        int line = 0;            // line of the file, from 1 with the title line, where the record that
                                 // stopped the run begins
        QString reason;          // the first box: the error's own text (empty for an empty code)
        QString lineMessage;     // the second box, beginning with "ファイルの" and that line
        int rows = 0;            // records written
    };
    // The import of one kind into T_CUSTMOR or T_GYOSYA; kind is "顧客", "仕入先" or "社員".
    Result IMPORT(const QString& kind, RunProgress* progress = nullptr);

    // Marks the fields of a list of the kind (the customer, vendor or employee window's dataset) that
    // its export writes (Tag 1), each under its caption: the offered fields of T_COLUMN, a category by
    // its name (SYOZOKU_NAME) as the import looks it up. A file so written links itself and reads
    // back. Answers how many fields were marked (0 when the list is closed).
    int MARK_EXPORT_FIELDS(ClientDataSet& list, const QString& kind);

    static QString codeColumn(const QString& kind);
    // The sentence for a file that is not Shift-JIS CSV, naming its line as the run's messages do.
    static QString csvErrorMessage(const CsvError& e);

private:
    struct Column {
        int index = -1;      // file column
        QString caption;     // the field's caption on the mapping row
        int length = 0;      // import length in bytes (0: none)
    };
    QHash<QString, Column> linkedColumns() const;
    void clearMapping();

    sql::Connection* conn_;
    QByteArray data_;
    QString fileName_;
    bool hasFile_ = false;
    bool titleLine_ = true;
    int recCount_ = 0;
    int columnCount_ = 0;  // the fields of the first line: every record must have as many
};

extern TDM_db_import* DM_db_import;
