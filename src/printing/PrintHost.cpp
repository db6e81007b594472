/*
 * Carries a print command from the lookup of its template to the modal preview, and turns
 * exceptions on the way into message boxes. setRequest() comes first, since the lookup goes by
 * REPORT_NAME; run() then checks the table and has guarded() execute the opening step, the body
 * and the closing step. runRows() and runOrTell() go through run(), while runBlank() enters
 * guarded() directly because it needs no template. The steps share preview_ and the global
 * F_preview_vb, which are set and released together, so report() may be used only while a preview
 * exists.
 */
#include "PrintHost.h"

#include "Fpreview_vb.h"
#include "RowReport.h"
#include "xlsx/TXlsReport.h"

#include <controls/MessageBox.h>
#include <controls/ScreenContext.h>
#include <controls/ScreenSupport.h>
#include <platform/Settings.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QPointer>

using namespace Qt::StringLiterals;

// Host and report name together form the key, and entry() takes the first match, so a name must
// stay unique within its host. The list is built once and lives as long as the program, which
// keeps the pointers entry() hands out valid.
const QList<PrintHost::Template>& PrintHost::templateTable()
{
    static const QList<Template> table = {
        {"TF_ap_m", u"顧客一覧表"_s, u"\\print\\custmor.xls"_s, 26, 1},
        {"TF_ap_m", u"工事一覧表"_s, u"\\print\\koji_ichiran.xls"_s, 26, 1},
        {"TF_ap_m", u"仕入先一覧表"_s, u"\\print\\gyosya.xls"_s, 26, 1},
        {"TF_ap_m", u"工事経歴書・2008"_s, u"/print/keirekisyo.xls"_s, 12, 2},
        {"TF_ap_m", u"請負一覧表"_s, u"\\print\\ukeoi_ichiran.xls"_s, 26, 1},
        {"TF_ap_uriage", u"請求一覧表"_s, u"\\print\\s_ichiran.xls"_s, 26, 1},
        {"TF_ap_uriage", u"入金一覧表"_s, u"\\print\\nyukin_ichiran.xls"_s, 0, 1},
        {"TF_ap_uriage", u"区分別入金表"_s, u"\\print\\nyukin_syu.xls"_s, 26, 1},
        {"TF_ap_uriage", u"工事別入金表"_s, u"\\print\\nyukin_koji.xls"_s, 26, 1},
        {"TF_ap_uriage", u"債権管理表"_s, u"\\print\\ukete_ichiran.xls"_s, 26, 1},
        {"TF_ap_uriage", u"入金予定表"_s, u"\\print\\nyukin_yotei.xls"_s, 26, 1},
        {"TF_ap_uriage", u"売掛金一覧表"_s, u"\\print\\urikake_ichiran.xls"_s, 0, 1},
        {"TF_ap_uriage", u"売上帳"_s, u"\\print\\uriagetyo.xls"_s, 43, 1},
        {"TF_ap_uriage", u"工事別未収入金一覧表"_s, u"\\print\\misyu_ichiran.xls"_s, 26, 1},
        {"TF_ap_uriage", u"請求書"_s, u"\\print\\seikyusyo.xls"_s, 0, 1},
        {"TF_ap_shiire", u"仕入伝票一覧表"_s, u"\\print\\denpyo_ichiran.xls"_s, 41, 1},
        {"TF_ap_shiire", u"仕入伝票チェックリスト"_s, u"\\print\\denpyo_chk_list.xls"_s, 17, 2},
        {"TF_ap_shiire", u"支払一覧表"_s, u"\\print\\shiharai_ichiran.xls"_s, 0, 1},
        {"TF_ap_shiire", u"区分別支払表"_s, u"\\print\\shiharai_syu.xls"_s, 26, 1},
        {"TF_ap_shiire", u"債務管理表"_s, u"\\print\\shite.xls"_s, 26, 1},
        {"TF_ap_shiire", u"支払予定表"_s, u"\\print\\shiharai_yotei.xls"_s, 26, 1},
        {"TF_ap_shiire", u"月別仕入集計表"_s, u"\\print\\tsuki_shiire.xls"_s, 0, 1},
        {"TF_ap_shiire", u"未払金一覧表"_s, u"\\print\\miharai_ichiran.xls"_s, 0, 1},
        {"TF_ap_shiire", u"仕入帳"_s, u"\\print\\shiiretyo.xls"_s, 43, 1},
        {"TF_ap_shiire", u"仕入検索"_s, u"\\print\\denpyo_serch.xls"_s, 0, 0},
        {"TF_ap_shiire", u"在庫一覧表"_s, u"\\print\\zaiko_ichiran.xls"_s, 26, 1},
        {"TF_ap_shiire", u"入出庫履歴"_s, u"\\print\\zaiko_rireki.xls"_s, 0, 0},
        {"TF_ap_shiire", u"出庫検索"_s, u"\\print\\syukko_serch.xls"_s, 26, 1},
        {"TF_ap_shiire", u"仕入推移表"_s, u"\\print\\shiire_suii.xls"_s, 0, 1},
        // The daily-report host; the man-day tables set rows per page by paper themselves.
        {"TF_ap_nippo", u"日報一覧表"_s, u"\\print\\nippo_ichiran.xls"_s, 41, 1},
        {"TF_ap_nippo", u"日報チェックリスト"_s, u"\\print\\nippo_chk_list.xls"_s, 17, 2},
        {"TF_ap_nippo", u"日報検索"_s, u"\\print\\nippo_serch.xls"_s, 0, 0},
        {"TF_ap_nippo", u"労務費差額表"_s, u"\\print\\roumu_sagaku.xls"_s, 0, 1},
        {"TF_ap_nippo", u"人工表"_s, u"\\print\\ninku.xls"_s, 0, 1},
        {"TF_ap_nippo", u"人工配分表"_s, u"\\print\\ninku_haibun.xls"_s, 0, 1},
        {"TF_ap_nippo", u"人工推移表"_s, u"\\print\\ninku_suii.xls"_s, 0, 1},
        {"TF_ap_nippo", u"人工推移表（金額）"_s, u"\\print\\ninku_suii.xls"_s, 0, 1},
        // The totals host: the period reports, the construction ledger (its sheets set their own rows
        // per page; 原価明細 pitch 2) and the two monthly cost statements.
        {"TF_ap_syukei", u"年度別集計表"_s, u"\\print\\nendo_syukei.xls"_s, 25, 1},
        {"TF_ap_syukei", u"顧客別集計表"_s, u"\\print\\cust_kosei.xls"_s, 25, 1},
        {"TF_ap_syukei", u"完成工事集計表"_s, u"\\print\\kansei.xls"_s, 25, 1},
        {"TF_ap_syukei", u"未成工事集計表"_s, u"\\print\\misei.xls"_s, 25, 1},
        {"TF_ap_syukei", u"工事台帳"_s, u"\\print\\koji_daityo.xls"_s, 0, 1},
        {"TF_ap_syukei", u"月別工事原価内訳書"_s, u"\\print\\tsuki_genka.xls"_s, 25, 1},
        {"TF_ap_syukei", u"原価配分内訳書"_s, u"\\print\\genka_haibun.xls"_s, 25, 1},
    };
    return table;
}

namespace {

// Returns a reference to a function-local static, so setProgramFolder() can assign through it and
// no initialisation order between source files matters.
QString& programFolder()
{
    static QString folder;
    return folder;
}

}  // namespace

void PrintHost::setProgramFolder(const QString& folder)
{
    // Setting an empty text brings back the executable's own directory, see templateFile().
    programFolder() = folder;
}

// Traced for "\print\ninku.xls": the slashes turn to "/print/ninku.xls", the leading one goes, and
// the ending grows to "print/ninku.xlsx" before the folder is put in front. A text already ending
// in ".xlsx" keeps its ending.
QString PrintHost::templateFile(const QString& tableText)
{
    QString rel = tableText;
    rel.replace(u'\\', u'/');
    // QDir::filePath() returns an absolute path unchanged, so a leading slash left in place would
    // bypass the program folder.
    while (rel.startsWith(u'/'))
        rel.remove(0, 1);
    // The workbooks are made as .xlsx from their sources at build time.
    if (rel.endsWith(u".xls"))
        rel += u'x';
    return QDir(programFolder().isEmpty() ? QCoreApplication::applicationDirPath() : programFolder()).filePath(rel);
}

const QString& PrintHost::A4Paper()
{
    static const QString t = u"A4 210 x 297 mm"_s;
    return t;
}

const QString& PrintHost::B4Paper()
{
    static const QString t = u"B4 257 x 364 mm"_s;
    return t;
}

PrintHost::Paper PrintHost::paper(PaperSize size, const QString& sheet)
{
    // Every size other than A4 is treated as B4, so a new paper size would need its own case here.
    if (size == PaperSize::A4)
        return {sheet, A4Paper()};
    return {sheet + u"(B4)"_s, B4Paper()};
}

// Changes the caption only; REPORT_NAME keeps the full name, which the template lookup needs.
QString PrintHost::titleOf(const QString& reportName)
{
    if (reportName == u"工事経歴書・2008")
        return u"工事経歴書"_s;
    if (reportName == u"人工推移表（金額）")
        return u"人工推移表"_s;
    return reportName;
}

const QString& PrintHost::noPrintData()
{
    static const QString t = u"印刷データがありません。"_s;
    return t;
}

int PrintHost::totalColour()
{
    // Read from the settings at each call, so a changed colour applies to the next total row
    // written.
    return ScreenContext::settings().TyohyoTotalColor;
}

// The host name is kept as a pointer, not copied, so the text must outlive the host; a string
// literal does.
PrintHost::PrintHost(const char* hostName, QWidget* caller) : host_(hostName), caller_(caller) {}

PrintHost::~PrintHost()
{
    // The global is cleared only when it points at this host's preview, so freeing one host leaves
    // another's alone. This body runs before preview_ is destroyed, so the comparison still sees
    // the live pointer.
    if (F_preview_vb == preview_.get())
        F_preview_vb = nullptr;
}

void PrintHost::setRequest(const PrintRequest& request)
{
    // The whole request is copied, so the host does not depend on the caller's object afterwards.
    // The public fields are second copies; changing one leaves request() as it was.
    request_ = request;
    REPORT_NAME = request.REPORT_NAME;
    PARAM_1 = request.PARAM_1;
    PARAM_2 = request.PARAM_2;
    PARAM_3 = request.PARAM_3;
    PARAM_4 = request.PARAM_4;
    PRINT_GRID = request.PRINT_GRID;
}

const PrintHost::Template* PrintHost::entry() const
{
    // The host is compared by its text, not its address, because equal literals in different
    // source files may have different addresses.
    for (const Template& t : templateTable())
        if (qstrcmp(t.host, host_) == 0 && t.name == REPORT_NAME)
            return &t;
    return nullptr;
}

TXlsReport& PrintHost::report() const
{
    return preview_->XlsReport1;
}

void PrintHost::A_PRE_SYORI()
{
    // Not checked for null here: run() has already refused a report without a table row, so call
    // this step only from there.
    const Template* t = entry();
    preview_ = std::make_unique<TF_preview_vb>(ScreenContext::mainWindow());
    F_preview_vb = preview_.get();
    SetTemplatePath(templateFile(t->file));
    // A 0 in the table leaves the host's present value, which is 0 rows and pitch 1 on a fresh
    // host, for the report to set.
    if (t->rowsPerPage > 0)
        SetRowsPerPage(t->rowsPerPage);
    if (t->rowPitch > 0)
        SetRowPitch(t->rowPitch);
    preview_->REPORT_TITLE = titleOf(REPORT_NAME);
    preview_->REPORT_CONDITIONS = request_.heading;
    if (qstrcmp(host_, "TF_ap_m") == 0)
        preview_->PAPER_NAME = A4Paper();
    // The file name must be set before beginReport(), which starts the report on that template.
    report().setFileName(TemplatePath);
    report().beginReport();
    preview_->PAGE_COUNT = 1;
}

void PrintHost::A_AFTER_SYORI()
{
    {
        Screen::BusyCursor busy;
        // Replaces the running count kept by breakPageIfFull() with the control's own, which also
        // covers bodies that open and close pages themselves.
        preview_->PAGE_COUNT = report().pageCount();
        preview_->View->setZoom(PreviewView::FitWidth);
        preview_->View->setPage(1);
    }
    // The modal loop runs under the normal cursor; the preview goes whatever happens in it.
    struct Free {
        PrintHost* h;
        ~Free()
        {
            h->preview_.reset();
            F_preview_vb = nullptr;
        }
    } free{this};
    // Taken before the modal window moves the focus. The QPointer turns null if the widget is
    // destroyed while the preview is open.
    const QPointer<QWidget> focus = QApplication::focusWidget();
    preview_->ShowModal();
    // Runs while the preview still exists; the guard object frees it when this function ends.
    Screen::giveFocusBack(focus);
}

// SheetName must be set before this call. writeHeadings may be left empty, and is tested because
// calling an empty std::function throws.
void PrintHost::beginFirstPage()
{
    report().openPage(SheetName, u"1"_s);
    if (writeHeadings)
        writeHeadings();
    RowNo = 0;
}

bool PrintHost::breakPageIfFull()
{
    // The limit itself still fits: with RowsPerPage 26, RowNo 26 stays on the page and 27 opens a
    // new one.
    if (RowNo <= RowsPerPage)
        return false;
    report().closePage();
    preview_->PAGE_COUNT += 1;
    report().openPage(SheetName, u"1"_s);
    if (writeHeadings)
        writeHeadings();
    SetRowNo(0);
    return true;
}

bool PrintHost::run(const std::function<void()>& body)
{
    // Checked outside guarded(), so an unknown name makes no preview and A_PRE_SYORI can rely on
    // the table row.
    if (!entry()) {
        // Nothing is started on a template that does not exist.
        Msg::error(u"帳票「%1」は印刷できません。"_s.arg(REPORT_NAME), caller_);
        return false;
    }
    return guarded([&] {
        A_PRE_SYORI();
        body();
        A_AFTER_SYORI();
    });
}

bool PrintHost::runBlank(const std::function<void()>& body)
{
    // No table lookup takes place, so the report name need not be listed, and neither the title
    // nor a template is set here.
    return guarded([&] {
        preview_ = std::make_unique<TF_preview_vb>(ScreenContext::mainWindow());
        F_preview_vb = preview_.get();
        preview_->REPORT_CONDITIONS = request_.heading;
        preview_->PAGE_COUNT = 1;
        body();
        A_AFTER_SYORI();
    });
}

bool PrintHost::guarded(const std::function<void()>& steps)
{
    // Held outside the try block so that the error box opens only after the preview has been
    // released.
    QString error;
    try {
        steps();
        return true;
    } catch (const NoPages& e) {
        // NoPages is not a std::exception, so it needs this handler of its own. The preview goes
        // before the box opens, and an empty message falls back to noPrintData().
        preview_.reset();
        F_preview_vb = nullptr;
        Msg::info(e.message.isEmpty() ? noPrintData() : e.message, caller_);
        return false;
    } catch (const XlsReportError& e) {
        error = e.message();
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
    // Reached only after a caught error, since success and NoPages have returned by then.
    preview_.reset();
    F_preview_vb = nullptr;
    Msg::error(error, caller_);
    return false;
}

bool PrintHost::runOrTell(const std::function<bool()>& body, const QString& nothing)
{
    return run([&] {
        // Throwing from inside the body skips A_AFTER_SYORI, so a preview without pages is not
        // shown. An empty text gives the standard message.
        if (!body())
            throw NoPages{nothing};
    });
}

bool PrintHost::runRows()
{
    // Searches by report name alone; that the report belongs to this host is checked afterwards by
    // run().
    const RowReport* rows = RowReport::find(REPORT_NAME);
    if (!rows) {
        Msg::error(u"帳票「%1」は印刷できません。"_s.arg(REPORT_NAME), caller_);
        return false;
    }
    return run([&] { rows->fill(*this); });
}
