// The sales, invoice and receipt screens as a user sees them: each row opens a screen from the main
// window by its command and keys and compares the probe's description with screens/sales/<file>.txt.
#include "ScreenTable.h"

#include <TestMain.h>
#include <controls/GuardedApplication.h>

using namespace Qt::StringLiterals;

class tst_ScreensSales : public ScreenTableTest {
    Q_OBJECT
public:
    tst_ScreensSales() : ScreenTableTest(u"sales"_s) {}
    QList<ScreenRow> rows() const override
    {
        return {
            // The sales prints as they open from their lists: the preview's title, paper and pages.
            {.file = u"nyukin_preview"_s, .command = u"A_NYUKIN"_s, .keys = {u"F8"_s, u"F9"_s}},
            {.file = u"urikake_ichiran_preview"_s, .command = u"A_URIKAKE_ICHIRAN"_s, .keys = {u"F8"_s, u"F9"_s}},
            {.file = u"nyukin_syu_preview"_s, .command = u"A_NYUKIN_SYU"_s, .keys = {u"F8"_s, u"F9"_s}},
            {.file = u"nyukin_koji_preview"_s, .command = u"A_NYUKIN_KOJI"_s, .keys = {u"F8"_s, u"F9"_s}},
            {.file = u"ukete_preview"_s, .command = u"A_UKETE"_s, .keys = {u"F8"_s, u"F9"_s}},
            {.file = u"nyukin_yotei_preview"_s, .command = u"A_NYUKIN_YOTEI"_s, .keys = {u"F8"_s, u"F9"_s}},
            {.file = u"misyu_preview"_s, .command = u"A_MISYU_ICHIRAN"_s, .keys = {u"F8"_s, u"F9"_s}},
            {.file = u"urikake_ichiran"_s, .command = u"A_URIKAKE_ICHIRAN"_s, .keys = {u"Esc"_s}, .run = {u"F5"_s, u"F8"_s}},
            // Runs that find nothing: the commands after them and the page F9 prints.
            {.file = u"nyukin_syu_empty"_s, .command = u"A_NYUKIN_SYU"_s, .keys = {u"Esc"_s},
             .run = {u"F5"_s, u"Space"_s, u"Tab"_s, u"Tab"_s, u"text:9999999999"_s, u"F8"_s}},
            {.file = u"nyukin_syu_empty_preview"_s, .command = u"A_NYUKIN_SYU"_s,
             .keys = {u"Space"_s, u"Tab"_s, u"Tab"_s, u"text:9999999999"_s, u"F8"_s, u"F9"_s}},
            {.file = u"nyukin_koji_empty"_s, .command = u"A_NYUKIN_KOJI"_s, .keys = {u"Esc"_s},
             .run = {u"F5"_s, u"Space"_s, u"Tab"_s, u"Tab"_s, u"text:9999999999"_s, u"F8"_s}},
            {.file = u"ukete_empty"_s, .command = u"A_UKETE"_s, .keys = {u"Esc"_s},
             .run = {u"F5"_s, u"Tab"_s, u"Tab"_s, u"Space"_s, u"Tab"_s, u"Tab"_s, u"text:ZZZ"_s, u"F8"_s}},
            {.file = u"ukeoi_preview"_s, .command = u"A_M_UKEOI"_s, .keys = {u"F8"_s, u"F9"_s}},
            {.file = u"urikake_ichiran_sql"_s, .command = u"A_URIKAKE_ICHIRAN"_s},
            // After its first run as preset (the sample's month): the lines, their keys and menus.
            {.file = u"urikake_ichiran_run"_s, .command = u"A_URIKAKE_ICHIRAN"_s, .keys = {u"F8"_s}},
            {.file = u"seikyu_sql"_s, .command = u"A_SEIKYU"_s},
            {.file = u"seikyu_run"_s, .command = u"A_SEIKYU"_s, .keys = {u"F8"_s}},
            {.file = u"nyukin_sql"_s, .command = u"A_NYUKIN"_s},
            {.file = u"nyukin_run"_s, .command = u"A_NYUKIN"_s, .keys = {u"F8"_s}},
            {.file = u"uriagetyo_sql"_s, .command = u"A_URIKAKETYO"_s},
            {.file = u"nyukin_yotei_sql"_s, .command = u"A_NYUKIN_YOTEI"_s},
            {.file = u"nyukin_yotei_run"_s, .command = u"A_NYUKIN_YOTEI"_s, .keys = {u"F8"_s}},
            {.file = u"misyu_sql"_s, .command = u"A_MISYU_ICHIRAN"_s},
            {.file = u"misyu_run"_s, .command = u"A_MISYU_ICHIRAN"_s, .keys = {u"F8"_s}},
            {.file = u"ukete_sql"_s, .command = u"A_UKETE"_s},
            {.file = u"nyukin_syu_sql"_s, .command = u"A_NYUKIN_SYU"_s},
            {.file = u"nyukin_syu_run"_s, .command = u"A_NYUKIN_SYU"_s, .keys = {u"F8"_s}},
            {.file = u"nyukin_koji_sql"_s, .command = u"A_NYUKIN_KOJI"_s},
            {.file = u"nyukin_koji_run"_s, .command = u"A_NYUKIN_KOJI"_s, .keys = {u"F8"_s}},
            {.file = u"ukeoi_sql"_s, .command = u"A_M_UKEOI"_s},
            // Its project picker with no code typed: the projects in progress, of every customer (the
            // sample's customers have one project each).
            {.file = u"ukeoi_sql_koji_list"_s, .command = u"A_M_UKEOI"_s, .keys = {u"Tab"_s, u"Tab"_s, u"Space"_s, u"F4"_s}},
            // The entry dialogs as the lists open them: a receipt slip, an invoice, the new invoice's layout chooser.
            {.file = u"nyukin_sub"_s, .command = u"A_NYUKIN"_s, .keys = {u"F8"_s, u"F2"_s}},
            {.file = u"seikyu_edit"_s, .command = u"A_SEIKYU"_s, .keys = {u"F8"_s, u"F2"_s}},
            {.file = u"seikyu_insert2"_s, .command = u"A_SEIKYU"_s, .keys = {u"F8"_s, u"F1"_s}},
            // The list's second line, a general invoice, and its third, a progress invoice, as F2 opens them;
            // the progress invoice's amount already received (F6) and its net amount (F7).
            {.file = u"seikyu_sub2_edit"_s, .command = u"A_SEIKYU"_s, .keys = {u"F8"_s, u"Down"_s, u"F2"_s}},
            {.file = u"seikyu_sub1_edit"_s, .command = u"A_SEIKYU"_s, .keys = {u"F8"_s, u"Down"_s, u"Down"_s, u"F2"_s}},
            {.file = u"calc_kisyu_kin"_s, .command = u"A_SEIKYU"_s, .keys = {u"F8"_s, u"Down"_s, u"Down"_s, u"F2"_s, u"F6"_s}},
            {.file = u"calc_net_seikyu"_s, .command = u"A_SEIKYU"_s, .keys = {u"F8"_s, u"Down"_s, u"Down"_s, u"F2"_s, u"F7"_s}},
            // The prints of the invoice list, the sales ledger of customer 0002 and the receivables
            // list's batch (its conditions by F10, then its preview).
            {.file = u"seikyu_preview"_s, .command = u"A_SEIKYU"_s, .keys = {u"F8"_s, u"F9"_s}},
            {.file = u"uriagetyo_preview"_s, .command = u"A_URIKAKETYO"_s, .keys = {u"text:0002"_s, u"F8"_s, u"F9"_s}},
            // The sales ledger of customer 0002: the ledger, its settings and the slip chooser of its 新規.
            {.file = u"uriagetyo_run"_s, .command = u"A_URIKAKETYO"_s, .keys = {u"text:0002"_s, u"F8"_s}},
            {.file = u"uriagetyo_kankyo"_s, .command = u"A_URIKAKETYO"_s, .keys = {u"text:0002"_s, u"F8"_s, u"F6"_s}},
            {.file = u"seikyu_insert"_s, .command = u"A_URIKAKETYO"_s, .keys = {u"text:0002"_s, u"F8"_s, u"F1"_s}},
            {.file = u"uriagetyo_ikkatsu"_s, .command = u"A_URIKAKE_ICHIRAN"_s, .keys = {u"F8"_s, u"F10"_s}},
            {.file = u"uriagetyo_ikkatsu_preview"_s, .command = u"A_URIKAKE_ICHIRAN"_s, .keys = {u"F8"_s, u"F10"_s, u"Return"_s}},
            // The invoice slips by F9 from their entry dialogs: the list's second line is a general
            // invoice, its third a progress invoice.
            {.file = u"seikyusyo_ippan_preview"_s, .command = u"A_SEIKYU"_s, .keys = {u"F8"_s, u"Down"_s, u"F2"_s, u"F9"_s}},
            {.file = u"seikyusyo_dekidaka_preview"_s, .command = u"A_SEIKYU"_s,
             .keys = {u"F8"_s, u"Down"_s, u"Down"_s, u"F2"_s, u"F9"_s}},
            // A new general invoice and a new progress invoice as the layout chooser opens them.
            {.file = u"seikyu_sub2"_s, .command = u"A_SEIKYU"_s, .keys = {u"F8"_s, u"F1"_s, u"Alt+B"_s}},
            {.file = u"seikyu_sub2_print"_s, .command = u"A_SEIKYU"_s, .keys = {u"F8"_s, u"F1"_s, u"Alt+B"_s, u"Alt+P"_s}},
            {.file = u"seikyu_sub1"_s, .command = u"A_SEIKYU"_s, .keys = {u"F8"_s, u"F1"_s, u"Alt+C"_s},
             .tries = {u"F6"_s, u"F7"_s}},
            {.file = u"seikyu_sub1_print"_s, .command = u"A_SEIKYU"_s, .keys = {u"F8"_s, u"F1"_s, u"Alt+C"_s, u"Alt+P"_s}},
            {.file = u"seikyu_rireki"_s, .command = u"A_SEIKYU"_s, .keys = {u"F8"_s, u"F1"_s, u"Alt+C"_s, u"Alt+R"_s}},
            // The customer's balance list and the contract picker as a new invoice opens them.
            {.file = u"minyukin_list"_s, .command = u"A_SEIKYU"_s,
             .keys = {u"F8"_s, u"F1"_s, u"Alt+B"_s, u"text:0004"_s, u"Alt+M"_s}},
            {.file = u"ukeoi_list"_s, .command = u"A_SEIKYU"_s, .keys = {u"F8"_s, u"F1"_s, u"Alt+B"_s, u"Tab"_s, u"Tab"_s, u"F4"_s}},
            {.file = u"ukeoi_sub"_s, .command = u"A_SEIKYU"_s,
             .keys = {u"F8"_s, u"F1"_s, u"Alt+B"_s, u"Tab"_s, u"Tab"_s, u"F4"_s, u"F2"_s}},
            {.file = u"ukeoi_run"_s, .command = u"A_M_UKEOI"_s, .keys = {u"F8"_s}},
            // The receipt slip's project page (the list's last receipt, on two contracts) and the receipt
            // kinds of its kind line.
            {.file = u"nyukin_sub_koji"_s, .command = u"A_NYUKIN"_s, .keys = {u"F8"_s, u"Ctrl+End"_s, u"Up"_s, u"F2"_s, u"Alt+U"_s}},
            // The kinds' list comes up where a code typed over a line's kind names no kind by itself: 振込
            // by its code on a new slip's first line, then 「0」 over it.
            {.file = u"nyukin_kubun_list"_s, .command = u"A_NYUKIN"_s,
             .keys = {u"F8"_s, u"F1"_s, u"Alt+U"_s, u"Alt+S"_s, u"text:020"_s, u"Return"_s, u"Shift+Tab"_s, u"text:0"_s, u"Return"_s}},
            {.file = u"nyukin_kubun_sub"_s, .command = u"A_NYUKIN"_s,
             .keys = {u"F8"_s, u"F1"_s, u"Alt+U"_s, u"Alt+S"_s, u"text:020"_s, u"Return"_s, u"Shift+Tab"_s, u"text:0"_s, u"Return"_s,
                      u"F1"_s}},
            // The receipt list's settings.
            {.file = u"nyukin_kankyo"_s, .command = u"A_NYUKIN"_s, .keys = {u"F8"_s, u"F6"_s}},
            // Receivable instruments: the list, an outcome and a split (of the list's third line, an electronic one).
            {.file = u"ukete_run"_s, .command = u"A_UKETE"_s, .keys = {u"F8"_s}},
            {.file = u"ukete_kessai"_s, .command = u"A_UKETE"_s, .keys = {u"F8"_s, u"F2"_s}},
            {.file = u"densai_bunkatsu"_s, .command = u"A_UKETE"_s, .keys = {u"F8"_s, u"Down"_s, u"Down"_s, u"F3"_s}},
        };
    }
};

// The program's own application object, as in the program.
VELNA_TEST_RUNNER(tst_ScreensSales, VELNA_TEST_APP(GuardedApplication))
#include "tst_screens_sales.moc"
