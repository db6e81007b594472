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
