// The maintenance screens that the sample company keeps closed (backup and restore), as a user sees
// them on the company's own data: each row opens a screen from the main window by its command and keys
// and compares the probe's description with screens/upkeep/<file>.txt.
#include "ScreenTable.h"

#include <TestMain.h>
#include <controls/GuardedApplication.h>

using namespace Qt::StringLiterals;

class tst_ScreensUpkeep : public ScreenTableTest {
    Q_OBJECT
public:
    tst_ScreensUpkeep() : ScreenTableTest(u"upkeep"_s, ScreenTable::Data::Own) {}
    QList<ScreenRow> rows() const override
    {
        return {
            {.file = u"backup"_s, .command = u"A_BACKUP"_s, .tries = {u"Esc"_s}},
            {.file = u"restore"_s, .command = u"A_RESTORE"_s, .tries = {u"Esc"_s}},
            {.file = u"menu"_s, .command = u"A_MENU"_s},
        };
    }
};

// The program's own application object, as in the program.
VELNA_TEST_RUNNER(tst_ScreensUpkeep, VELNA_TEST_APP(GuardedApplication))
#include "tst_screens_upkeep.moc"
