#pragma once
// What a screen hands to a print host: the report's name, up to three heading parameters, the grid's
// columns and the rows as they are shown. Hosts are fed rows, never a data module. The print hosts
// live above every business folder, so screens reach them through the opener the main window installs
// at start-up; until the hosts exist it is a placeholder that says so, and tests install a recorder.
#include "MultiTitleRxDBGrid.h"
#include "PrintSize.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <memory>

class ClientDataSet;
class QWidget;

struct PrintRequest {
    QString REPORT_NAME;
    // What the screen shows above the report (its conditions: project, customer, period …), as the
    // workbook of F8 has it: the preview names a file it saves or prints to by the report and these.
    QStringList heading;
    QString PARAM_1;
    QString PARAM_2;
    QString PARAM_3;
    QList<GridColumn> PRINT_GRID;  // the columns to print, in display order
    QList<QStringList> rows;       // the visible rows' display texts, one entry per column
    // The same rows' values of every field of the dataset (null stays an invalid QVariant), by the
    // names in fieldNames, and the dataset's sums SUM_<field> over them (null when no row is shown).
    QStringList fieldNames;
    QList<QVariantList> values;
    QMap<QString, QVariant> aggregates;
    QString PRINT_KUBUN;
    PaperSize PrintSize = PaperSize::A4;// the paper of a report that offers B4 (ReportWindow::paper)

    // A report of several sheets (the construction ledger): the host command to run, the sheet on
    // screen, the further heading, the suffix of the amounts shown, the sheets' choice flags
    // (DAITYO_ALL_FLG …), the paper of the sheets that offer B4 by their setting's name
    // (PrintSize_daityo_k …; a sheet not named prints on B4) and the grids handed over by name
    // (DAITYO_GRID_K …), each as its columns and shown rows.
    QString COMMAND;
    QString PARAM_4;
    QString DAITYO_SHEET;
    QString KOMI_SUFFIX;
    QMap<QString, QString> flags;
    QMap<QString, PaperSize> papers;
    struct Sheet {
        QList<GridColumn> columns;
        QList<QStringList> rows;
        // The dataset's rows in view with every field's value (null stays invalid), for hosts that
        // print from values rather than texts.
        QStringList fieldNames;
        QList<QVariantList> values;
        int fieldIndex(const QString& field) const;
        QVariant value(int row, const QString& field) const;
        // Every column of the grid, hidden ones too, with the rows in view of its dataset.
        static Sheet ofGrid(const TMultiTitleRxDBGrid& grid);
        // A dataset's rows in view without columns: every field, or the named ones that the dataset has
        // (a long list then carries only what its host prints).
        static Sheet ofDataSet(ClientDataSet& dataSet, const QStringList& fields = {});
    };
    QMap<QString, Sheet> grids;
    // A form print of one record (an invoice): its fields by name, as stored.
    QVariantMap record;
    // A chart handed over by its series (the period reports), by the host's series names: each
    // series' points in drawing order (a null value leaves a gap) with their labels, whether it is
    // switched on and whether it shows its value marks.
    struct ChartPoint {
        QVariant value;
        QString label;
    };
    struct ChartSeries {
        QList<ChartPoint> points;
        bool active = true;
        bool marks = false;
    };
    QMap<QString, ChartSeries> series;
    // A batch of ledgers (仕入帳・売上帳 一括): the rows are the partners' list; the host asks the screen
    // for one partner's ledger over the period and gets it as rows of their own (values, fieldNames),
    // with the partner's name in PARAM_1. The screen's own ledger and settings stay as they are.
    using LedgerOf = std::function<PrintRequest(const QString& partnerId, const QDate& from, const QDate& to)>;
    LedgerOf ledgerOf;

    // The columns and visible rows of a grid as its screen shows them, with the rows' values.
    static PrintRequest fromGrid(const QString& reportName, const TMultiTitleRxDBGrid& grid);
    // The values of a dataset's shown rows and its aggregates (a screen that prints without a grid).
    void takeValues(ClientDataSet& dataSet);
    // One value of a shown row by field name (case-insensitive); invalid for an unknown field.
    QVariant value(int row, const QString& field) const;
    int fieldIndex(const QString& field) const;
};

class PrintHostOpener {
public:
    virtual ~PrintHostOpener() = default;
    // Runs the report (preview and printing); false when it could not.
    virtual bool print(QWidget* parent, const PrintRequest& request) = 0;

    // Whether reports can be printed at all.
    virtual bool available() const { return true; }
    // Whether the report of that name can be printed.
    virtual bool available(const QString& reportName) const
    {
        Q_UNUSED(reportName);
        return available();
    }

    static void install(PrintHostOpener* opener);
    // The installed opener, else the placeholder.
    static PrintHostOpener& instance();
    // Asked before a screen's own print dialog (range, sheets): when printing is not available it
    // says so at once and answers false, so nobody fills in a dialog for nothing.
    // With a report name, the same for that report.
    static bool ready(QWidget* parent, const QString& reportName = {});
};

// Until printing exists: tells the user so.
class PlaceholderPrintHost : public PrintHostOpener {
public:
    bool available() const override { return false; }
    bool print(QWidget* parent, const PrintRequest& request) override;
};

// Keeps every request instead of printing (tests).
class RecordingPrintHost : public PrintHostOpener {
public:
    QList<PrintRequest> requests;
    bool answer = true;
    bool print(QWidget*, const PrintRequest& request) override
    {
        requests << request;
        return answer;
    }
};
