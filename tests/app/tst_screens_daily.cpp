// The daily report and man-day screens as a user sees them: each row opens a screen from the main
// window by its command and keys and compares the probe's description with screens/daily/<file>.txt.
#include "ScreenTable.h"

#include <TestMain.h>
#include <controls/GuardedApplication.h>

using namespace Qt::StringLiterals;

class tst_ScreensDaily : public ScreenTableTest {
    Q_OBJECT
public:
    tst_ScreensDaily() : ScreenTableTest(u"daily"_s) {}
    QList<ScreenRow> rows() const override
    {
        return {
            {.file = u"nippo_sub"_s, .command = u"A_NIPPO_ICHIRAN"_s, .keys = {u"F8"_s, u"F1"_s}},
            {.file = u"nippo_sql"_s, .command = u"A_NIPPO_ICHIRAN"_s},
            {.file = u"nippo"_s, .command = u"A_NIPPO_ICHIRAN"_s, .keys = {u"F8"_s}, .run = {u"F5"_s, u"F8"_s}},
            {.file = u"roumu_sagaku"_s, .command = u"A_ROUMU_SAGAKU"_s},
            {.file = u"nippo_serch"_s, .command = u"A_NIPPO_SERCH"_s},
            {.file = u"nippo_serch_result"_s, .command = u"A_NIPPO_SERCH"_s, .keys = {u"Space"_s, u"F8"_s},
             .run = {u"F5"_s, u"F8"_s}},
            {.file = u"nippo_serch_change"_s, .command = u"A_NIPPO_SERCH"_s, .keys = {u"Space"_s, u"F8"_s, u"F7"_s}},
            {.file = u"ninku_suii_table"_s, .command = u"A_NINKU_SUII"_s, .keys = {u"text:26003"_s, u"F8"_s}},
            {.file = u"ninku_haibun_table"_s, .command = u"A_N_HAIBUN"_s, .keys = {u"F8"_s}},
            {.file = u"ninku"_s, .command = u"A_NINKU"_s},
            {.file = u"ninku_table"_s, .command = u"A_NINKU"_s, .keys = {u"text:26001"_s, u"F8"_s}},
            {.file = u"ninku_suii"_s, .command = u"A_NINKU_SUII"_s},
            {.file = u"ninku_haibun"_s, .command = u"A_N_HAIBUN"_s},
            // The daily-report prints as they open: the preview's title, paper and page count.
            {.file = u"nippo_ichiran_preview"_s, .command = u"A_NIPPO_ICHIRAN"_s, .keys = {u"F8"_s, u"F9"_s}},
            {.file = u"nippo_chk_list_preview"_s, .command = u"A_NIPPO_ICHIRAN"_s, .keys = {u"F8"_s, u"F2"_s, u"F9"_s}},
            {.file = u"nippo_serch_preview"_s, .command = u"A_NIPPO_SERCH"_s, .keys = {u"Space"_s, u"F8"_s, u"F9"_s}},
            {.file = u"roumu_sagaku_preview"_s, .command = u"A_ROUMU_SAGAKU"_s, .keys = {u"F9"_s}},
            {.file = u"ninku_preview"_s, .command = u"A_NINKU"_s, .keys = {u"text:26003"_s, u"F8"_s, u"F9"_s}},
            {.file = u"ninku_haibun_preview"_s, .command = u"A_N_HAIBUN"_s, .keys = {u"F8"_s, u"F9"_s}},
            {.file = u"ninku_suii_preview"_s, .command = u"A_NINKU_SUII"_s, .keys = {u"text:26003"_s, u"F8"_s, u"F9"_s}},
            {.file = u"ninku_suii_kingaku_preview"_s, .command = u"A_NINKU_SUII"_s,
             .keys = {u"text:26003"_s, u"Alt+A"_s, u"F8"_s, u"F9"_s}},
            // IME設定 from the line entry's 設定 drop-down.
            {.file = u"nippo_sub_ime"_s, .command = u"A_NIPPO_ICHIRAN"_s, .keys = {u"F8"_s, u"F1"_s, u"Alt+C"_s, u"Down"_s, u"Return"_s}},
        };
    }
};

// The program's own application object, as in the program.
VELNA_TEST_RUNNER(tst_ScreensDaily, VELNA_TEST_APP(GuardedApplication))
#include "tst_screens_daily.moc"
