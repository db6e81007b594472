#pragma once
// The grid exports every list, search and report screen offers: a text file of quoted values in
// CP932 with CR LF (CSV_EXPORT, CSV_EXPORT_FIX), a file for the master import made of the dataset's
// marked fields (CSV_EXPORT3), and an .xlsx workbook saved where the user says and handed to the
// desktop's spreadsheet program (EXCEL_EXPORT, EXCEL_EXPORT_FIX); without one the user learns where
// the file is and may open its folder. Every save dialog starts in the user's documents folder. The
// main window owns one instance and exposes the routines under their names. Nothing throws; failures
// end in the boxes.
#include <QString>
#include <QStringList>
#include <QDateTime>
#include <QUrl>
#include <functional>
#include <optional>
#include <variant>

class ClientDataSet;
class Field;
struct GridColumn;
class ProgramSettings;
class TMultiTitleRxDBGrid;
class QWidget;

// What names a saved table (ShellServices::exportFileName): the report's title and the texts of the
// conditions it was made under (as the screen shows them, or as its condition dialog holds them).
// The workbook itself holds the table alone.
struct GridExportHeading {
    QString title;
    QStringList lines;
};

class GridExport {
public:
    explicit GridExport(const ProgramSettings& settings);

    void CSV_EXPORT(const QString& fileName, TMultiTitleRxDBGrid* grid);
    void CSV_EXPORT_FIX(const QString& fileName, TMultiTitleRxDBGrid* grid1, TMultiTitleRxDBGrid* grid2);
    // A screen's own fields for some rows (a project's work-type rows): asked on each row for each
    // column, the field written in the column's place (nullptr: the cell stays empty), or no answer
    // for the column's own. A mapped amount that is empty goes to a workbook as 0.
    using RowFields = std::function<std::optional<const Field*>(const GridColumn& column)>;
    void CSV_EXPORT_FIX(const QString& fileName, TMultiTitleRxDBGrid* grid1, TMultiTitleRxDBGrid* grid2,
                        const RowFields& rowFields);
    using Heading = GridExportHeading;
    void EXCEL_EXPORT_FIX(TMultiTitleRxDBGrid* grid1, TMultiTitleRxDBGrid* grid2, const RowFields& rowFields,
                          const Heading& heading = {});
    void CSV_EXPORT3(const QString& fileName, ClientDataSet* dataSet);
    // The table as the screen shows it: a cell the screen draws with a text of its own (a subtotal's
    // label and figure, an amount left blank) takes that text, a code its text as shown; the
    // dataset's current row stays where it was.
    void EXCEL_EXPORT(TMultiTitleRxDBGrid* grid, const Heading& heading = {});
    void EXCEL_EXPORT_FIX(TMultiTitleRxDBGrid* grid1, TMultiTitleRxDBGrid* grid2, const Heading& heading = {});
    // A sheet a screen composes itself: rows of texts, the first the titles; in the numeric columns a
    // number text ("1,234", "1234.5") becomes a number shown as written. Saved and opened as above.
    void EXCEL_EXPORT_ROWS(const QList<QStringList>& rows, const QList<int>& numericColumns, const Heading& heading = {});

    // What the save dialog is asked; the chooser answers with the chosen path, empty when cancelled.
    struct SaveRequest {
        QString filter;
        QString defaultSuffix;
        QString fileName;
        QString title;
        QString folder;  // where the dialog starts
    };
    // The save dialog (SharedDialogs::saveFile); tests answer in its place.
    std::function<QString(const SaveRequest&)> chooseFile;
    // Hands a written workbook to the desktop; false when nothing could open it.
    std::function<bool(const QUrl&)> openFile;
    // Shows a folder in the desktop's file manager; false when nothing could show it.
    std::function<bool(const QUrl&)> openFolder;
    // Whether the desktop has a program that shows folders: without one the folder is not offered.
    std::function<bool()> canShowFolders;
    // Where every save dialog of the exports starts, made when missing: the user's documents folder,
    // where the preview's saves start too (ShellServices::exportFolder).
    QString workbookFolder;
    // The window the boxes and the dialog belong to.
    QWidget* parentWindow = nullptr;

    // The workbook the last Excel export wrote (empty when none was written).
    const QString& lastWorkbook() const { return lastWorkbook_; }

    // The most a worksheet takes: the header row plus 65,535 records, and 256 columns.
    static constexpr int kMaxRecords = 65535;
    static constexpr int kMaxColumns = 256;

    // The text of the summary-row marker (CP932 0xFC 0x4B).
    static QString summaryMarker();

    // One cell of a workbook: empty, text, a number with its format, a date and time.
    struct Number {
        double value;
        QString format;  // Excel number format; empty: general
    };
    using Cell = std::variant<std::monostate, QString, Number, QDateTime>;

private:
    struct Source;
    void writeText(const QString& fileName, const QList<Source>& sources, const RowFields& rowFields = {});
    void writeWorkbook(const QList<Source>& sources, const RowFields& rowFields, const Heading& heading);
    // Asks where the workbook goes and writes it there; false when cancelled or it failed (said).
    bool saveSheet(QList<QList<Cell>> rows, int columnCount, const Heading& heading);
    // workbookFolder, made when missing.
    QString startFolder() const;
    // Opens a written workbook, or says where it was saved and offers its folder.
    void handOver(const QString& path);

    const ProgramSettings& settings_;
    QString lastWorkbook_;
};
