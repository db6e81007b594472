#pragma once
// The print preview (TF_preview_vb, "プレビュー"): the window in which every report is shown. The print
// host fills its report control XlsReport1, sets REPORT_TITLE, PAPER_NAME and PAGE_COUNT and the view
// (page and zoom), and calls ShowModal; the user pages, zooms, chooses a printer, prints a range in
// copies, saves the workbook as .xlsx and saves a range as PDF through the same page renderer. Zoom and bounds are kept under "F_preview_vb". Only the page
// on show is ever drawn, so a report of a thousand pages opens at once. ShowModal goes through a sink
// that tests replace (they show the window and drive it themselves).
#include "xlsx/TXlsReport.h"
#include <platform/GlobalInstance.h>

#include <QAbstractScrollArea>
#include <QDialog>
#include <QStringList>

#include <functional>
#include <memory>

class PageRenderer;
class QComboBox;
class QLabel;
class QMenuBar;
class QPrinter;
class QStatusBar;
class QToolBar;
class QToolButton;
class TF_printout;

// The page view: the page View.Page at the zoom View.Zoom (percent; -2 fit to width, -1 whole page).
class PreviewView : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr double FitWidth = -2;
    static constexpr double WholePage = -1;

    explicit PreviewView(const TXlsReport& report, QWidget* parent = nullptr);
    ~PreviewView() override;

    int page() const { return page_; }  // from 1; 0 when the report has no page
    void setPage(int page);
    double zoom() const { return zoom_; }
    void setZoom(double zoom);
    // The zoom in effect in percent, also under the fit codes.
    double effectiveZoom() const;
    // The paper of the page on show ("A4 210 x 297 mm"); empty without a page.
    QString paperName() const;
    // Times a page has been drawn (benchmarks and tests wait for it).
    int paintCount() const { return paints_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    QSizeF pagePixels() const;  // at the zoom in effect
    void layoutPage();

    const TXlsReport& report_;
    std::unique_ptr<PageRenderer> renderer_;
    int page_ = 1;
    double zoom_ = FitWidth;
    int paints_ = 0;
};

class TF_preview_vb;
extern TF_preview_vb* F_preview_vb;

class TF_preview_vb : public QDialog {
    Q_OBJECT
public:
    explicit TF_preview_vb(QWidget* owner = nullptr);
    ~TF_preview_vb() override;  // where QPrinter is complete

    QString REPORT_TITLE;
    QStringList REPORT_CONDITIONS;  // the screen's heading: with the title it names the files saved
    QString PAPER_NAME;  // the paper the host chose; the caption shows that of the page on show
    int PAGE_COUNT = 0;

    TXlsReport XlsReport1;
    PreviewView* View = nullptr;

    QMenuBar* MainMenu1 = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QComboBox* CB_HI = nullptr;
    QStatusBar* SB_COMMENT = nullptr;
    QLabel* SB_PAGE = nullptr;
    QLabel* SB_TITLE = nullptr;
    QLabel* SB_PAPER = nullptr;
    TF_printout* F_printout = nullptr;

    QAction* A_ZOOM_IN = nullptr;
    QAction* A_ZOOM_OUT = nullptr;
    QAction* A_FIRST = nullptr;
    QAction* A_PRE = nullptr;
    QAction* A_NEXT = nullptr;
    QAction* A_LAST = nullptr;
    QAction* A_SAVE = nullptr;
    QAction* A_PDF = nullptr;
    QAction* A_PRINTER = nullptr;
    QAction* A_PRINT = nullptr;
    QAction* A_CLOSE = nullptr;

    // The tool button of an action.
    QToolButton* toolButton(QAction* action) const;
    // The printer the preview prints on: the default printer until プリンタ chose another.
    QPrinter& printer();
    // The name a saved or printed file is proposed under: the title and the conditions; suffix
    // without its dot. Every such file starts in ShellServices::exportFolder.
    QString fileName(const QString& suffix) const;
    // The file the report is saved to, asked in the export folder under fileName(suffix); empty when
    // the user cancelled. A name typed without a suffix gets suffix.
    QString savePath(const QString& filter, const QString& suffix);

    // Shows the window modally (through the sink when one is installed); the dialog's result.
    int ShowModal();
    using ModalSink = std::function<int(TF_preview_vb& preview)>;
    static void setModalSink(ModalSink sink);  // an empty sink restores the modal loop

public slots:
    void A_ZOOM_INExecute();
    void A_ZOOM_OUTExecute();
    void A_FIRSTExecute();
    void A_PREExecute();
    void A_NEXTExecute();
    void A_LASTExecute();
    void A_SAVEExecute();
    void A_PDFExecute();
    void A_PRINTERExecute();
    void A_PRINTExecute();
    void A_CLOSEExecute();
    void CB_HIChange(int index);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void done(int result) override;

private:
    QAction* action(const char* name, const QString& caption, const QString& hint, const QString& tool,
                    const QKeySequence& key, void (TF_preview_vb::*slot)());
    void FormShow();
    // Says which packages to install when the faces the pages are drawn in are missing.
    void tellMissingFonts();
    void sayMissingFonts();
    void readSettings();
    void writeSettings();
    void showPagePanel();
    void printRange(int from, int to, int copies);
    // Runs work(progress) with the print-progress dialog shown; work's result.
    template <typename Work>
    auto withProgress(Work work);
    // The printer dialog on the system's printers; true when one was chosen.
    bool choosePrinter();

    std::unique_ptr<QPrinter> printer_;
    bool shown_ = false;
    QStringList missingFonts_;  // packages to name once the window is active
    bool printerChosen_ = false;

    GlobalInstance<TF_preview_vb> global_{F_preview_vb, this, InstanceClaim::ByOwner};
};

// The preview of the report being made: set by the print host that creates it, cleared when it goes.
