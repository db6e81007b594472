// The period report screens as a user sees them: each row opens a screen from the main
// window by its command and keys and compares the probe's description with screens/reports/<file>.txt.
#include "ScreenTable.h"

#include <TestMain.h>
#include <controls/GuardedApplication.h>

using namespace Qt::StringLiterals;

class tst_ScreensReports : public ScreenTableTest {
    Q_OBJECT
public:
    tst_ScreensReports() : ScreenTableTest(u"reports"_s) {}
    QList<ScreenRow> rows() const override
    {
        return {
            // The period reports' print-range dialogs and the previews they lead to.
            {.file = u"kansei_print"_s, .command = u"A_KANSEI"_s, .keys = {u"F8"_s, u"F9"_s}},
            {.file = u"kansei_preview"_s, .command = u"A_KANSEI"_s, .keys = {u"F8"_s, u"F9"_s, u"Return"_s}},
            {.file = u"misei_print"_s, .command = u"A_MISEI"_s, .keys = {u"F8"_s, u"F9"_s}},
            {.file = u"misei_preview"_s, .command = u"A_MISEI"_s, .keys = {u"F8"_s, u"F9"_s, u"Return"_s}},
            {.file = u"cust_kosei_print"_s, .command = u"A_CUST_KOSEI"_s, .keys = {u"F8"_s, u"F9"_s}},
            {.file = u"cust_kosei_preview"_s, .command = u"A_CUST_KOSEI"_s, .keys = {u"F8"_s, u"F9"_s, u"Return"_s}},
            {.file = u"nendo_syukei_print"_s, .command = u"A_NENDO_SYUKEI"_s, .keys = {u"F8"_s, u"F9"_s}},
            {.file = u"nendo_syukei_preview"_s, .command = u"A_NENDO_SYUKEI"_s, .keys = {u"F8"_s, u"F9"_s, u"Return"_s}},
            // The fiscal-year totals before and after a run, and its settings.
            {.file = u"nendo_syukei"_s, .command = u"A_NENDO_SYUKEI"_s, .keys = {u"Esc"_s}, .run = {u"F5"_s, u"F8"_s},
             .tries = {u"F2"_s, u"F6"_s}},
            {.file = u"nendo_syukei_kankyo"_s, .command = u"A_NENDO_SYUKEI"_s, .keys = {u"F8"_s, u"F6"_s}},
            // The fiscal-year totals as their conditions' run leaves them: the year count in the status bar.
            {.file = u"nendo_syukei_run"_s, .command = u"A_NENDO_SYUKEI"_s, .keys = {u"F8"_s}},
            // The period reports' condition dialogs and the screens before and after a run.
            {.file = u"misei_sql"_s, .command = u"A_MISEI"_s, .tries = {u"F4"_s}},
            {.file = u"misei"_s, .command = u"A_MISEI"_s, .keys = {u"Esc"_s}, .run = {u"F5"_s, u"F8"_s}},
            {.file = u"kansei_sql"_s, .command = u"A_KANSEI"_s, .tries = {u"F4"_s}},
            {.file = u"kansei"_s, .command = u"A_KANSEI"_s, .keys = {u"Esc"_s}, .run = {u"F5"_s, u"F8"_s}},
            {.file = u"cust_kosei_sql"_s, .command = u"A_CUST_KOSEI"_s, .tries = {u"F4"_s}},
            {.file = u"cust_kosei"_s, .command = u"A_CUST_KOSEI"_s, .keys = {u"Esc"_s}, .run = {u"F5"_s, u"F8"_s}},
            // The period reports as their conditions' run leaves them: the columns with their formats and sorting.
            {.file = u"misei_run"_s, .command = u"A_MISEI"_s, .keys = {u"F8"_s}},
            {.file = u"kansei_run"_s, .command = u"A_KANSEI"_s, .keys = {u"F8"_s}},
            {.file = u"cust_kosei_run"_s, .command = u"A_CUST_KOSEI"_s, .keys = {u"F8"_s}},
            // Their display settings: a dialog of the same base whose width is declared.
            {.file = u"kansei_kankyo"_s, .command = u"A_KANSEI"_s, .keys = {u"F8"_s, u"F6"_s}},
            {.file = u"misei_kankyo"_s, .command = u"A_MISEI"_s, .keys = {u"F8"_s, u"F6"_s}},
            {.file = u"cust_kosei_kankyo"_s, .command = u"A_CUST_KOSEI"_s, .keys = {u"F8"_s, u"F6"_s}},
            // The fiscal-year totals' conditions as they open.
            {.file = u"nendo_syukei_sql"_s, .command = u"A_NENDO_SYUKEI"_s},
            // The print-range dialog of a report's preview, after the printer dialog that comes first where no printer is set up.
            {.file = u"printout"_s, .command = u"A_KANSEI"_s, .keys = {u"F8"_s, u"F9"_s, u"Return"_s, u"F11"_s, u"Return"_s}},
        };
    }
};

// The program's own application object, as in the program.
VELNA_TEST_RUNNER(tst_ScreensReports, VELNA_TEST_APP(GuardedApplication))
#include "tst_screens_reports.moc"
