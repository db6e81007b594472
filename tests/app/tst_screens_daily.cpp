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
        };
    }
};

// The program's own application object, as in the program.
VELNA_TEST_RUNNER(tst_ScreensDaily, VELNA_TEST_APP(GuardedApplication))
#include "tst_screens_daily.moc"
