// The master screens (customers, vendors, employees, cost items, small masters) as a user sees them:
// each row opens a screen from the main window by its command and keys and compares the probe's
// description with screens/masters/<file>.txt.
#include "ScreenTable.h"

#include <TestMain.h>
#include <controls/GuardedApplication.h>

using namespace Qt::StringLiterals;

class tst_ScreensMasters : public ScreenTableTest {
    Q_OBJECT
public:
    tst_ScreensMasters() : ScreenTableTest(u"masters"_s) {}
    QList<ScreenRow> rows() const override
    {
        return {
            {.file = u"k_kubun_sub"_s, .command = u"A_M_K_KUBUN"_s, .keys = {u"F1"_s}, .tries = {u"Esc"_s, u"F4"_s}},
            // 登録 on the empty record: the code's warning, then the code field as it is left.
            {.file = u"k_kubun_sub_warned"_s, .command = u"A_M_K_KUBUN"_s, .keys = {u"F1"_s, u"F11"_s, u"Return"_s}},
        };
    }
};

// The program's own application object, as in the program.
VELNA_TEST_RUNNER(tst_ScreensMasters, VELNA_TEST_APP(GuardedApplication))
#include "tst_screens_masters.moc"
