// The purchase and stock screens as a user sees them: each row opens a screen from the main
// window by its command and keys and compares the probe's description with screens/purchases/<file>.txt.
#include "ScreenTable.h"

#include <TestMain.h>
#include <controls/GuardedApplication.h>

using namespace Qt::StringLiterals;

class tst_ScreensPurchases : public ScreenTableTest {
    Q_OBJECT
public:
    tst_ScreensPurchases() : ScreenTableTest(u"purchases"_s) {}
    QList<ScreenRow> rows() const override
    {
        return {
            // A run that finds no slip (a year without purchases): the commands after it and its page.
            {.file = u"denpyo_empty"_s, .command = u"A_DENPYO_ICHIRAN1"_s, .keys = {u"Esc"_s},
             .run = {u"F5"_s, u"Tab"_s, u"Tab"_s, u"Tab"_s, u"text:2001"_s, u"F8"_s}},
            {.file = u"denpyo_empty_preview"_s, .command = u"A_DENPYO_ICHIRAN1"_s,
             .keys = {u"Tab"_s, u"Tab"_s, u"Tab"_s, u"text:2001"_s, u"F8"_s, u"F9"_s}},
            // The purchase prints as they open: the slip's check list, the slip list, the searches, the totals.
            {.file = u"denpyo_chk_list_preview"_s, .command = u"A_DENPYO_ICHIRAN1"_s, .keys = {u"F8"_s, u"F2"_s, u"F9"_s}},
            {.file = u"denpyo_preview"_s, .command = u"A_DENPYO_ICHIRAN1"_s, .keys = {u"F8"_s, u"F9"_s}},
            {.file = u"denpyo_serch_sql"_s, .command = u"A_KAMOKU_SHIIRE"_s},
            {.file = u"syukko_serch_sql"_s, .command = u"A_SYUKKO_SERCH"_s},
            {.file = u"tsuki_shiire_sql"_s, .command = u"A_TSUKIBETSU_SHIIRE"_s},
            // The searches on their preset month (仕入年月, 出庫日 ticked); the monthly totals of vendor 1001.
            {.file = u"denpyo_serch_preview"_s,
             .command = u"A_KAMOKU_SHIIRE"_s,
             .keys = {u"Tab"_s, u"Tab"_s, u"Tab"_s, u"Tab"_s, u"Tab"_s, u"Space"_s, u"F8"_s, u"F9"_s}},
            {.file = u"syukko_serch_preview"_s, .command = u"A_SYUKKO_SERCH"_s,
             .keys = {u"Tab"_s, u"Tab"_s, u"Space"_s, u"F8"_s, u"F9"_s}},
            // A search that finds nothing (an issue number no slip has) prints too.
            {.file = u"syukko_serch_empty_preview"_s,
             .command = u"A_SYUKKO_SERCH"_s,
             .keys = {u"Tab"_s, u"Tab"_s, u"Tab"_s, u"Space"_s, u"Tab"_s, u"Tab"_s, u"text:9999999999"_s, u"F8"_s, u"F9"_s}},
            {.file = u"tsuki_shiire_preview"_s, .command = u"A_TSUKIBETSU_SHIIRE"_s, .keys = {u"text:1001"_s, u"F8"_s, u"F9"_s}},
            {.file = u"shiire_suii_preview"_s, .command = u"A_SHIIRE_SUII"_s, .keys = {u"F8"_s, u"F9"_s}},
            {.file = u"denpyo_sub"_s, .command = u"A_DENPYO_ICHIRAN1"_s, .keys = {u"F8"_s, u"F1"_s}},
            // The slip list's conditions, then the list after a run (its commands before and after).
            {.file = u"denpyo_sql"_s, .command = u"A_DENPYO_ICHIRAN1"_s},
            {.file = u"denpyo"_s, .command = u"A_DENPYO_ICHIRAN1"_s, .keys = {u"F8"_s}, .run = {u"F5"_s, u"F8"_s}},
            // The slip list before its first run: the conditions cancelled.
            {.file = u"denpyo_cancelled"_s, .command = u"A_DENPYO_ICHIRAN1"_s, .keys = {u"Esc"_s}},
            // The purchase-line search: conditions, the result of a month, the bulk change.
            {.file = u"denpyo_serch"_s, .command = u"A_KAMOKU_SHIIRE"_s,
             .keys = {u"Tab"_s, u"Tab"_s, u"Tab"_s, u"Tab"_s, u"Tab"_s, u"Space"_s, u"F8"_s}, .run = {u"F5"_s, u"F8"_s}},
            {.file = u"denpyo_serch_change"_s, .command = u"A_KAMOKU_SHIIRE"_s,
             .keys = {u"Tab"_s, u"Tab"_s, u"Tab"_s, u"Tab"_s, u"Tab"_s, u"Space"_s, u"F8"_s, u"F7"_s}},
            // The stock-issue search: conditions and the issues of the sample's month.
            {.file = u"syukko_serch"_s, .command = u"A_SYUKKO_SERCH"_s,
             .keys = {u"Tab"_s, u"Tab"_s, u"Tab"_s, u"Tab"_s, u"Space"_s, u"F8"_s},
             .run = {u"F5"_s, u"F8"_s}},
            // The tax-exclusive price of a new slip's first line (Enter to 単価, F4).
            {.file = u"tanka_nuki_calc"_s, .command = u"A_DENPYO_ICHIRAN1"_s,
             .keys = {u"F8"_s, u"F1"_s, u"Return"_s, u"Return"_s, u"Return"_s, u"Return"_s, u"Return"_s, u"Return"_s,
                      u"Return"_s, u"Return"_s, u"Return"_s, u"F4"_s}},
            // The slip's row colours, from its 設定 drop-down.
            {.file = u"denpyo_kankyo"_s, .command = u"A_DENPYO_ICHIRAN1"_s,
             .keys = {u"F8"_s, u"F2"_s, u"Alt+C"_s, u"Down"_s, u"Down"_s, u"Return"_s}},
            // A vendor's monthly totals and the trend table: conditions, then the result of a run.
            {.file = u"tsukibetsu_shiire_sql"_s, .command = u"A_TSUKIBETSU_SHIIRE"_s},
            {.file = u"tsukibetsu_shiire"_s, .command = u"A_TSUKIBETSU_SHIIRE"_s, .keys = {u"text:1001"_s, u"F8"_s},
             .run = {u"F5"_s, u"F8"_s}},
            {.file = u"shiire_suii_sql"_s, .command = u"A_SHIIRE_SUII"_s},
            {.file = u"shiire_suii"_s, .command = u"A_SHIIRE_SUII"_s, .keys = {u"F8"_s}, .run = {u"F5"_s, u"F8"_s}},
            {.file = u"zaiko_sql"_s, .command = u"A_ZAIKO_ICHIRAN"_s},
            {.file = u"zaiko"_s, .command = u"A_ZAIKO_ICHIRAN"_s, .keys = {u"F8"_s}, .run = {u"F5"_s, u"F8"_s}},
            {.file = u"zaiko_rireki_sql"_s, .command = u"A_SYUKKO_RIREKI"_s},
            {.file = u"zaiko_rireki"_s, .command = u"A_SYUKKO_RIREKI"_s, .keys = {u"text:1001"_s, u"F8"_s},
             .run = {u"F5"_s, u"F8"_s}},
            {.file = u"shiiretyo_sql"_s, .command = u"A_SHIIRETYO"_s},
            // The line-item picker of a new slip's 摘要 column (Enter from the vendor to the column, F4).
            {.file = u"saimoku_list"_s,
             .command = u"A_DENPYO_ICHIRAN1"_s,
             .keys = {u"F8"_s, u"F1"_s, u"Return"_s, u"Return"_s, u"Return"_s, u"Return"_s, u"Return"_s, u"F4"_s},
             .tries = {u"F1"_s, u"Tab Tab F2"_s, u"Tab Tab F5"_s}},
            // The stock list, the stock history of item 1001 and the purchase ledger of vendor 1002,
            // printed by F9 after their runs.
            {.file = u"zaiko_preview"_s, .command = u"A_ZAIKO_ICHIRAN"_s, .keys = {u"F8"_s, u"F9"_s}},
            {.file = u"zaiko_rireki_preview"_s, .command = u"A_SYUKKO_RIREKI"_s, .keys = {u"text:1001"_s, u"F8"_s, u"F9"_s}},
            {.file = u"shiiretyo_preview"_s, .command = u"A_SHIIRETYO"_s, .keys = {u"text:1002"_s, u"F8"_s, u"F9"_s}},
            // The purchase ledger of vendor 1002, its slip-kind chooser (F1) and its settings (F6).
            {.file = u"shiiretyo"_s, .command = u"A_SHIIRETYO"_s, .keys = {u"text:1002"_s, u"F8"_s}},
            {.file = u"shiiretyo_insert"_s, .command = u"A_SHIIRETYO"_s, .keys = {u"text:1002"_s, u"F8"_s, u"F1"_s}},
            {.file = u"shiiretyo_kankyo"_s, .command = u"A_SHIIRETYO"_s, .keys = {u"text:1002"_s, u"F8"_s, u"F6"_s}},
            // The stock list's settings (F6).
            {.file = u"zaiko_kankyo"_s, .command = u"A_ZAIKO_ICHIRAN"_s, .keys = {u"F8"_s, u"F6"_s}},
            // The input-method settings of the purchase slip, from its 設定 drop-down.
            {.file = u"denpyo_sub_ime"_s, .command = u"A_DENPYO_ICHIRAN1"_s,
             .keys = {u"F8"_s, u"F2"_s, u"Alt+C"_s, u"Down"_s, u"Return"_s}},
            // An issue of the sample's month opened from the issue search (F2), and its input-method settings.
            {.file = u"syukko_sub"_s, .command = u"A_SYUKKO_SERCH"_s,
             .keys = {u"Tab"_s, u"Tab"_s, u"Tab"_s, u"Tab"_s, u"Space"_s, u"F8"_s, u"F2"_s}},
            {.file = u"syukko_sub_ime"_s, .command = u"A_SYUKKO_SERCH"_s,
             .keys = {u"Tab"_s, u"Tab"_s, u"Tab"_s, u"Tab"_s, u"Space"_s, u"F8"_s, u"F2"_s, u"Alt+C"_s, u"Down"_s,
                      u"Return"_s}},
        };
    }
};

// The program's own application object, as in the program.
VELNA_TEST_RUNNER(tst_ScreensPurchases, VELNA_TEST_APP(GuardedApplication))
#include "tst_screens_purchases.moc"
