/*
 * Prints the construction ledger and the period summaries. setRequest must come before execute,
 * since it copies the grids, flags and sheet choice into the fields that the commands read. The
 * ledger command then runs the action of each chosen sheet, while the period commands pass a table
 * writer and a chart writer to periodDispatch, which decides which of them run and in what order.
 * Both routes work inside run, whose result becomes shown_.
 */
#include "Fap_syukei.h"

#include "Fpreview_vb.h"
#include "xlsx/TXlsReport.h"

#include <controls/ScreenContext.h>
#include <platform/Settings.h>

using namespace Qt::StringLiterals;

TF_ap_syukei* F_ap_syukei = nullptr;

TF_ap_syukei::TF_ap_syukei(QWidget* caller) : PrintHost("TF_ap_syukei", caller), caller_(caller)
{
    F_ap_syukei = this;
}

const QMap<QString, TF_ap_syukei::Command>& TF_ap_syukei::commands()
{
    static const QMap<QString, Command> map = {
        {u"工事台帳"_s, &TF_ap_syukei::A_KOJI_DAITYOExecute},
        {u"年度別集計表"_s, &TF_ap_syukei::A_NENDO_SYUKEIExecute},
        {u"顧客別集計表"_s, &TF_ap_syukei::A_CUST_KOSEIExecute},
        {u"完成工事集計表"_s, &TF_ap_syukei::A_KANSEIExecute},
        {u"未成工事集計表"_s, &TF_ap_syukei::A_MISEIExecute},
        {u"月別工事原価内訳書"_s, &TF_ap_syukei::A_TSUKIBETSU_GENKAExecute},
        {u"原価配分内訳書"_s, &TF_ap_syukei::A_GENKA_HAIBUNExecute},
    };
    return map;
}

bool TF_ap_syukei::execute()
{
    const Command command = commands().value(REPORT_NAME);
    if (!command)
        return false;
    (this->*command)();
    return shown_;
}

void TF_ap_syukei::setRequest(const PrintRequest& request)
{
    // The base class takes the request first, then the fields below are refreshed from the same
    // one. A grid name missing from the request gives a default value, which replaces whatever an
    // earlier request left in that field.
    PrintHost::setRequest(request);
    DAITYO_SHEET = request.DAITYO_SHEET;
    KOMI_SUFFIX = request.KOMI_SUFFIX;
    DAITYO_GRID_K = request.grids.value(u"DAITYO_GRID_K"_s);
    DAITYO_GRID_G = request.grids.value(u"DAITYO_GRID_G"_s);
    DAITYO_GRID_Z = request.grids.value(u"DAITYO_GRID_Z"_s);
    DAITYO_GRID_N = request.grids.value(u"DAITYO_GRID_N"_s);
    CDS_DAITYO = request.grids.value(u"CDS_DAITYO"_s);
    CDS_KOJI_SEIKYU = request.grids.value(u"CDS_KOJI_SEIKYU"_s);
    CDS_KOSYU_GENKA = request.grids.value(u"CDS_KOSYU_GENKA"_s);
    CDS_GENKA_MEISAI = request.grids.value(u"CDS_GENKA_MEISAI"_s);
    // chosenSheets reads the ledger's sheet flags from this copy.
    SETTINGS = request.flags;
    PAPERS = request.papers;
}

// --- the construction ledger

const QList<TF_ap_syukei::DaityoSheet>& TF_ap_syukei::daityoSheets()
{
    // The order of the ledger's tabs on screen, not of their names.
    static const QList<DaityoSheet> sheets = {
        {u"基本情報"_s, u"TabSheet1"_s, u"DAITYO_B_FLG"_s, &TF_ap_syukei::A_DAITYO_BExecute},
        {u"科目別原価推移"_s, u"TabSheet3"_s, u"DAITYO_K_FLG"_s, &TF_ap_syukei::A_DAITYO_KExecute},
        {u"仕入先別原価推移"_s, u"TabSheet4"_s, u"DAITYO_G_FLG"_s, &TF_ap_syukei::A_DAITYO_GExecute},
        {u"材料集計"_s, u"TabSheet5"_s, u"DAITYO_Z_FLG"_s, &TF_ap_syukei::A_DAITYO_ZExecute},
        {u"原価明細"_s, u"TabSheet6"_s, u"DAITYO_M_FLG"_s, &TF_ap_syukei::A_DAITYO_MExecute},
        {u"請求・入金明細"_s, u"TabSheet2"_s, u"DAITYO_N_FLG"_s, &TF_ap_syukei::A_DAITYO_NExecute},
    };
    return sheets;
}

// Returns sheet names in the order of daityoSheets, each at most once, since a single condition
// covers all the ways to be chosen. The sheet whose tab equals daityoSheet is included whatever
// the flags say.
QStringList TF_ap_syukei::chosenSheets(const QMap<QString, QString>& settings, const QString& daityoSheet)
{
    // "True" takes all six sheets and "False" defers to each sheet's own flag. A missing or
    // different value ignores those flags and leaves just the daityoSheet match. For example,
    // "False" with DAITYO_K_FLG "True" and daityoSheet "TabSheet2" gives 科目別原価推移, then 請求・入金明細.
    const QString all = settings.value(u"DAITYO_ALL_FLG"_s);
    QStringList chosen;
    for (const DaityoSheet& s : daityoSheets())
        if (all == u"True" || (all == u"False" && settings.value(s.flag) == u"True") || daityoSheet == s.tab)
            chosen << s.name;
    return chosen;
}

void TF_ap_syukei::A_KOJI_DAITYOExecute()
{
    shown_ = run([this] {
        const QStringList chosen = chosenSheets(SETTINGS, DAITYO_SHEET);
        // Nothing chosen, or nothing the chosen sheets could print: the preview shows no page.
        for (const DaityoSheet& s : daityoSheets())
            if (chosen.contains(s.name))
                (this->*s.action)();
    });
}

// --- the period reports

void TF_ap_syukei::periodDispatch(Command table, Command chart)
{
    // The lambda holds table and chart by reference, so it must not be kept beyond this call.
    // NoPages is thrown inside it, so it passes through run before it could reach the caller.
    shown_ = run([&] {
        // The print-range dialog's choice, handed over by the screen.
        const QString kind = request().PRINT_KUBUN;
        // Any kind other than SHEET or GRAPH, an empty one included, prints both parts, and
        // GRAPH_FIRST_FLG then settles only their order.
        if (kind == u"SHEET") {
            (this->*table)();
        } else if (kind == u"GRAPH") {
            (this->*chart)();
        } else if (ScreenContext::settings().GRAPH_FIRST_FLG) {
            (this->*chart)();
            (this->*table)();
        } else {
            (this->*table)();
            (this->*chart)();
        }
        // Nothing laid out (no column, or a chart of no row): said, not an empty preview.
        if (report().pageCount() == 0)
            throw NoPages{};
    });
}

void TF_ap_syukei::A_NENDO_SYUKEIExecute()
{
    // The table writer goes first and the chart writer second. Both have the type Command, so
    // swapping them would still compile but make SHEET print the chart.
    periodDispatch(&TF_ap_syukei::NENDO_SYUKEI_SHEET_OUT, &TF_ap_syukei::NENDO_SYUKEI_GRAPH_OUT);
}

void TF_ap_syukei::A_CUST_KOSEIExecute()
{
    periodDispatch(&TF_ap_syukei::CUST_SYUKEI_SHEET_OUT, &TF_ap_syukei::CUST_SYUKEI_GRAPH_OUT);
}

void TF_ap_syukei::A_KANSEIExecute()
{
    periodDispatch(&TF_ap_syukei::KANSEI_SHEET_OUT, &TF_ap_syukei::KANSEI_GRAPH_OUT);
}

void TF_ap_syukei::A_MISEIExecute()
{
    // The argument order is not the print order: with an empty PRINT_KUBUN and GRAPH_FIRST_FLG
    // set, MISEI_GRAPH_OUT runs before MISEI_SHEET_OUT.
    periodDispatch(&TF_ap_syukei::MISEI_SHEET_OUT, &TF_ap_syukei::MISEI_GRAPH_OUT);
}
