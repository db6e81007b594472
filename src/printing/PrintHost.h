#pragma once
// The frame every print host stands on: a host is made by the opener for one request, runs one report
// command and is freed. A_PRE_SYORI creates the preview, finds the report in the template table and
// starts the report control on its template; the command fills the pages (see RowReport); A_AFTER_SYORI
// counts the pages, sets the view and shows the preview modally, then frees it. A failure anywhere in a
// command shows its message in an error box and releases the preview unshown; the host reads only the
// request's rows and values, never a data module.
#include <controls/PrintRequest.h>

#include <QString>

#include <functional>
#include <memory>

class TF_preview_vb;
class TXlsReport;
class QWidget;

// The opener the main window installs: the host of a built report runs it, every other name gets the
// placeholder's message.
class PrintHosts : public PrintHostOpener {
public:
    bool print(QWidget* parent, const PrintRequest& request) override;
    using PrintHostOpener::available;
    bool available(const QString& reportName) const override { return built(reportName); }
    // Whether a report of that name is built.
    static bool built(const QString& reportName);
};

class PrintHost {
public:
    // One row of the template table: which host, the report name, the template as the table names it
    // ("\print\custmor.xls"), rows per page and row pitch (0: the report sets them itself).
    struct Template {
        const char* host;
        QString name;
        QString file;
        int rowsPerPage;
        int rowPitch;
    };
    // The names of the hosts of this folder, in the table's order; a name matches only as written
    // ("人工推移表（金額）" in full width).
    static const QList<Template>& templateTable();
    // The workbook a table text names under the program folder: "\print\custmor.xls" → <dir>/print/custmor.xlsx.
    static QString templateFile(const QString& tableText);
    // The folder the table's paths hang from: the program's folder, unless one is set (tests).
    static void setProgramFolder(const QString& folder);

    static const QString& A4Paper();  // "A4 210 x 297 mm"
    static const QString& B4Paper();  // "B4 257 x 364 mm"
    // The sheet and paper text of a report that offers B4: A4 keeps the sheet, B4 takes the sheet
    // followed by "(B4)".
    struct Paper {
        QString sheet;
        QString name;
    };
    static Paper paper(PaperSize size, const QString& sheet);

    // The caption a report shows in the preview ("工事経歴書・2008" is shown as "工事経歴書",
    // "人工推移表（金額）" as "人工推移表").
    static QString titleOf(const QString& reportName);

    PrintHost(const char* hostName, QWidget* caller);
    virtual ~PrintHost();
    PrintHost(const PrintHost&) = delete;
    PrintHost& operator=(const PrintHost&) = delete;

    QString REPORT_NAME;
    QString PARAM_1, PARAM_2, PARAM_3, PARAM_4;
    QList<GridColumn> PRINT_GRID;
    QString TemplatePath;
    QString SheetName;
    int RowsPerPage = 0;
    int RowPitch = 1;
    int RowNo = 0;

    void SetTemplatePath(const QString& v) { TemplatePath = v; }
    void SetSheetName(const QString& v) { SheetName = v; }
    void SetRowsPerPage(int v) { RowsPerPage = v; }
    void SetRowPitch(int v) { RowPitch = v; }
    void SetRowNo(int v) { RowNo = v; }

    // What the calling screen handed over: its rows and values; REPORT_NAME and PARAM_n come from it.
    void setRequest(const PrintRequest& request);
    const PrintRequest& request() const { return request_; }

    // Runs one report command under the frame's one error path: refused with a message naming the
    // report when the table does not know it; A_PRE_SYORI, the body, A_AFTER_SYORI; any failure shows
    // its message (error box, OK) and releases the preview unshown. True when the preview was shown.
    bool run(const std::function<void()>& body);
    // The same frame for a report drawn on a blank workbook (address labels): the preview is made
    // instead of A_PRE_SYORI, with PAGE_COUNT 1, and the body begins the workbook itself.
    bool runBlank(const std::function<void()>& body);
    // Thrown by a body that made no page: run() says so (noPrintData, or the text given) in an
    // information box and shows no preview.
    struct NoPages {
        QString message = {};
    };
    static const QString& noPrintData();  // "印刷データがありません。"
    // As run(), for a body that may find nothing to print (a batch): when it answers false the preview
    // is released unshown and the user is told `nothing` in an information box.
    bool runOrTell(const std::function<bool()>& body, const QString& nothing);

    // Within run(): the preview being made and its report control.
    TF_preview_vb* preview() const { return preview_.get(); }
    TXlsReport& report() const;

    // The page loop's steps: the first page with its headings; a new page when RowNo has passed
    // RowsPerPage (closes, counts, opens, headings again, RowNo 0); true when it broke.
    void beginFirstPage();
    bool breakPageIfFull();
    // The heading cells written on every page.
    std::function<void()> writeHeadings;
    // The palette number of total rows (the main window's TyohyoTotalColor).
    static int totalColour();

    const char* hostName() const { return host_; }
    // The screen that asked for the print (parent of the host's messages).
    QWidget* caller() const { return caller_; }
    // The table's row of REPORT_NAME in this host (nullptr when it has none).
    const Template* entry() const;

protected:
    // run() over the list declared for REPORT_NAME (RowReport).
    bool runRows();
    bool shown_ = false;

    // Opening step: the preview, the template of REPORT_NAME, the report started, PAGE_COUNT 1.
    void A_PRE_SYORI();
    // Closing step: PAGE_COUNT from the control, the view, the modal preview, the preview freed.
    void A_AFTER_SYORI();

private:
    bool guarded(const std::function<void()>& steps);
    const char* host_;
    QWidget* caller_;
    PrintRequest request_;
    std::unique_ptr<TF_preview_vb> preview_;
};
