// The shell's own screens (settings, company, users, maintenance) as a user sees them: each row opens a
// screen from the main window by its command and keys and compares the probe's description with
// screens/shell/<file>.txt.
#include "ScreenTable.h"

#include <TestMain.h>
#include <controls/GuardedApplication.h>

using namespace Qt::StringLiterals;

// Holds only data for the table-driven screen test: the constructor names the set and rows() lists
// its screens, while the steps that open and compare them come from the base class
// ScreenTableTest. A new screen therefore needs a row here and an expected text, not a new test
// method. Because the Q_OBJECT class is defined in a .cpp, the .moc include at the end has to
// stay.
class tst_ScreensShell : public ScreenTableTest {
    Q_OBJECT
public:
    // The set name is also the folder of the expected texts. No data choice is passed, so the
    // base's default applies, unlike the upkeep set, which asks for Data::Own.
    tst_ScreensShell() : ScreenTableTest(u"shell"_s) {}
    QList<ScreenRow> rows() const override
    {
        // Keys lead on from the command's first screen: A_M_ACCOUNT alone is account, with F1
        // account_sub, with F2 account_sub_edit. Keep each file name unique, since it picks the
        // expected text, and the fields in this order, as designated initializers must follow the
        // declaration.
        return {
            {.file = u"menu"_s, .command = u"A_MENU"_s},
            {.file = u"kankyo"_s, .command = u"A_KANKYO"_s},
            {.file = u"kankyo_colours"_s, .command = u"A_KANKYO"_s, .keys = {u"Alt+I"_s}},
            {.file = u"kankyo_print"_s, .command = u"A_KANKYO"_s, .keys = {u"Alt+D"_s}},
            {.file = u"kankyo_backup"_s, .command = u"A_KANKYO"_s, .keys = {u"Alt+B"_s}},
            {.file = u"kankyo_server"_s, .command = u"A_KANKYO"_s, .keys = {u"Alt+S"_s}, .tries = {u"F1"_s}},
            {.file = u"account"_s, .command = u"A_M_ACCOUNT"_s, .tries = {u"F3"_s, u"Return"_s}},
            {.file = u"account_sub"_s, .command = u"A_M_ACCOUNT"_s, .keys = {u"F1"_s}, .tries = {u"F4"_s, u"Esc"_s, u"F12"_s}},
            {.file = u"account_sub_edit"_s, .command = u"A_M_ACCOUNT"_s, .keys = {u"F2"_s}},
            {.file = u"kaisya"_s, .command = u"A_M_KAISYA"_s, .tries = {u"Ctrl+M"_s, u"Esc"_s}},
            {.file = u"logon"_s, .command = u"A_LOGON"_s, .tries = {u"Esc"_s}},
            {.file = u"data_del"_s, .command = u"A_DELETE"_s, .tries = {u"F4"_s, u"Esc"_s}},
            {.file = u"zip_update"_s, .command = u"A_YUBIN_UTIL"_s},
            {.file = u"code_update"_s, .command = u"A_M_ACCOUNT"_s, .keys = {u"menu:ユーザー(&A)/CodeNoの桁数変更"_s}},
            {.file = u"calendar"_s, .command = u"A_DELETE"_s, .keys = {u"F4"_s}},
            {.file = u"x_cust"_s, .command = u"A_M_CUSTMOR"_s},
            {.file = u"x_cust_sub"_s, .command = u"A_M_CUSTMOR"_s, .keys = {u"F2"_s}},
            {.file = u"search_custmor"_s, .command = u"A_M_CUSTMOR"_s, .keys = {u"Ctrl+F"_s}},
            {.file = u"search_gyosya"_s, .command = u"A_M_GYOSYA"_s, .keys = {u"Ctrl+F"_s}},
            {.file = u"search_syain"_s, .command = u"A_M_SYAIN"_s, .keys = {u"Ctrl+F"_s}},
        };
    }
};

// The program's own application object, as in the program.
VELNA_TEST_RUNNER(tst_ScreensShell, VELNA_TEST_APP(GuardedApplication))
#include "tst_screens_shell.moc"
