// The payment screens as a user sees them: each row opens a screen from the main
// window by its command and keys and compares the probe's description with screens/payments/<file>.txt.
#include "ScreenTable.h"

#include <TestMain.h>
#include <controls/GuardedApplication.h>

using namespace Qt::StringLiterals;

class tst_ScreensPayments : public ScreenTableTest {
    Q_OBJECT
public:
    tst_ScreensPayments() : ScreenTableTest(u"payments"_s) {}
    QList<ScreenRow> rows() const override
    {
        return {
        };
    }
};

// The program's own application object, as in the program.
VELNA_TEST_RUNNER(tst_ScreensPayments, VELNA_TEST_APP(GuardedApplication))
#include "tst_screens_payments.moc"
