// The ledger and cost allocation screens as a user sees them: each row opens a screen from the main
// window by its command and keys and compares the probe's description with screens/costing/<file>.txt.
#include "ScreenTable.h"

#include <TestMain.h>
#include <controls/GuardedApplication.h>

using namespace Qt::StringLiterals;

class tst_ScreensCosting : public ScreenTableTest {
    Q_OBJECT
public:
    tst_ScreensCosting() : ScreenTableTest(u"costing"_s) {}
    QList<ScreenRow> rows() const override
    {
        return {
            {.file = u"koji_daityo_sql"_s, .command = u"A_DAITYO"_s},
            {.file = u"koji_daityo"_s, .command = u"A_DAITYO"_s, .keys = {u"text:26001"_s, u"F8"_s}, .run = {u"F5"_s, u"F8"_s}},
            {.file = u"koji_daityo_kamoku"_s, .command = u"A_DAITYO"_s, .keys = {u"text:26001"_s, u"F8"_s, u"Alt+K"_s}},
            {.file = u"koji_daityo_gyosya"_s, .command = u"A_DAITYO"_s, .keys = {u"text:26001"_s, u"F8"_s, u"Alt+G"_s}},
            {.file = u"koji_daityo_zairyo"_s, .command = u"A_DAITYO"_s, .keys = {u"text:26001"_s, u"F8"_s, u"Alt+Z"_s}},
            {.file = u"koji_daityo_meisai"_s, .command = u"A_DAITYO"_s, .keys = {u"text:26001"_s, u"F8"_s, u"Alt+M"_s}},
            {.file = u"koji_daityo_seikyu"_s, .command = u"A_DAITYO"_s, .keys = {u"text:26001"_s, u"F8"_s, u"Alt+N"_s}},
            {.file = u"haifu_sql"_s, .command = u"A_HAIFU"_s},
            // The allocation screen on the sample's month; its two pickers (the basis picker on the first
            // row with a common amount: F6 hides the others).
            {.file = u"haifu_sub"_s, .command = u"A_HAIFU"_s, .keys = {u"Return"_s}},
            {.file = u"haifu_sub_koji"_s, .command = u"A_HAIFU"_s, .keys = {u"Return"_s, u"F5"_s}},
            {.file = u"haifu_ritsu"_s, .command = u"A_HAIFU"_s, .keys = {u"Return"_s, u"F6"_s, u"F2"_s}},
            // An account ticked ticks all below it; one of them unticked leaves the account partly ticked.
            {.file = u"haifu_ritsu_ticked"_s,
             .command = u"A_HAIFU"_s,
             .keys = {u"Return"_s, u"F6"_s, u"F2"_s, u"Space"_s, u"Right"_s, u"Down"_s, u"Space"_s}},
            {.file = u"tsukibetsu_genka"_s, .command = u"A_TSUKIBETSU"_s},
            {.file = u"genka_haibun"_s, .command = u"A_HAIBUN"_s},
            {.file = u"tsukibetsu_genka_table"_s, .command = u"A_TSUKIBETSU"_s, .keys = {u"F8"_s}},
            {.file = u"genka_haibun_table"_s, .command = u"A_HAIBUN"_s, .keys = {u"F8"_s}},
            // The ledger's print dialog and the preview of all its sheets; the statements' previews.
            {.file = u"koji_daityo_print"_s, .command = u"A_DAITYO"_s, .keys = {u"text:26003"_s, u"F8"_s, u"F9"_s}},
            {.file = u"koji_daityo_preview"_s, .command = u"A_DAITYO"_s, .keys = {u"text:26003"_s, u"F8"_s, u"F9"_s, u"Return"_s}},
            {.file = u"tsukibetsu_genka_preview"_s, .command = u"A_TSUKIBETSU"_s, .keys = {u"F8"_s, u"F9"_s}},
            {.file = u"genka_haibun_preview"_s, .command = u"A_HAIBUN"_s, .keys = {u"F8"_s, u"F9"_s}},
        };
    }
};

// The program's own application object, as in the program.
VELNA_TEST_RUNNER(tst_ScreensCosting, VELNA_TEST_APP(GuardedApplication))
#include "tst_screens_costing.moc"
