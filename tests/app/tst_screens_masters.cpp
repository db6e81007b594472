// The master screens (customers, vendors, employees, cost items, small masters) as a user sees them:
// each row opens a screen from the main window by its command and keys and compares the probe's
// description with screens/masters/<file>.txt. The masters' pickers as other screens open them are
// the pickers table's (tst_screens_pickers), beside this one.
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
            // The lists' printouts as they open: the preview's title, paper and paging.
            {.file = u"custmor_preview"_s, .command = u"A_M_CUSTMOR"_s, .keys = {u"F9"_s}},
            {.file = u"gyosya_preview"_s, .command = u"A_M_GYOSYA"_s, .keys = {u"F9"_s}},
            // The print-range dialog as the preview's PDF command opens it (no printer needed), and as
            // 印刷 opens it once the printer dialog took the file printer.
            {.file = u"printout_pdf"_s, .command = u"A_M_CUSTMOR"_s, .keys = {u"F9"_s, u"menu:ファイル(&F)/PDF保存"_s}},
            {.file = u"printout"_s, .command = u"A_M_CUSTMOR"_s, .keys = {u"F9"_s, u"F11"_s, u"Return"_s}},
            {.file = u"k_kubun_sub"_s, .command = u"A_M_K_KUBUN"_s, .keys = {u"F1"_s}, .tries = {u"Esc"_s, u"F4"_s}},
            // 登録 on the empty record: the code's warning, then the code field as it is left.
            {.file = u"k_kubun_sub_warned"_s, .command = u"A_M_K_KUBUN"_s, .keys = {u"F1"_s, u"F11"_s, u"Return"_s}},
            // 顧客区分 and 仕入先区分: their dialogs from their windows.
            {.file = u"c_syozoku_sub"_s, .command = u"A_M_C_SYOZOKU"_s, .keys = {u"F1"_s}},
            {.file = u"g_syozoku_sub"_s, .command = u"A_M_G_SYOZOKU"_s, .keys = {u"F1"_s}},
            // The edit dialogs their master windows open by 新規.
            {.file = u"custmor_sub"_s, .command = u"A_M_CUSTMOR"_s, .keys = {u"F1"_s}, .tries = {u"Esc"_s, u"F12"_s}},
            {.file = u"syain_sub"_s, .command = u"A_M_SYAIN"_s, .keys = {u"F1"_s}, .tries = {u"Esc"_s, u"F12"_s}},
            {.file = u"hojo_kamoku_sub"_s, .command = u"A_M_H_KAMOKU"_s, .keys = {u"F1"_s}, .tries = {u"Esc"_s, u"F12"_s}},
            {.file = u"saimoku_sub"_s, .command = u"A_M_SAIMOKU"_s, .keys = {u"F1"_s}, .tries = {u"Esc"_s, u"F12"_s}},
            // 宛名ラベル: the label sheet dialog from both lists (F10) and from an edit dialog (F9, one
            // record: すべて greyed); OK prints the labels.
            {.file = u"label_custmor"_s, .command = u"A_M_CUSTMOR"_s, .keys = {u"F10"_s}, .tries = {u"Esc"_s}},
            {.file = u"label_gyosya"_s, .command = u"A_M_GYOSYA"_s, .keys = {u"F10"_s}},
            {.file = u"label_custmor_sub"_s, .command = u"A_M_CUSTMOR"_s, .keys = {u"F2"_s, u"F9"_s}},
            {.file = u"hinmei_sub"_s, .command = u"A_M_HINMEI"_s, .keys = {u"F1"_s}, .tries = {u"Esc"_s, u"F12"_s, u"F4"_s, u"Tab F4"_s}},
            // The small masters' windows, the parts and line-item windows with their trees, the delivery
            // places and their dialog.
            {.file = u"c_syozoku"_s, .command = u"A_M_C_SYOZOKU"_s, .tries = {u"F3"_s, u"F8"_s}},
            {.file = u"g_syozoku"_s, .command = u"A_M_G_SYOZOKU"_s, .tries = {u"F3"_s}},
            {.file = u"k_kubun"_s, .command = u"A_M_K_KUBUN"_s, .tries = {u"F3"_s}},
            {.file = u"hinmei"_s, .command = u"A_M_HINMEI"_s, .tries = {u"F3"_s, u"Tab F3"_s}},
            {.file = u"hinmei_serch"_s, .command = u"A_M_HINMEI"_s, .keys = {u"Ctrl+F"_s}, .tries = {u"Return"_s, u"F3"_s, u"Esc"_s}},
            {.file = u"zaishitsu"_s, .command = u"A_M_ZAISHITSU"_s, .tries = {u"F3"_s}},
            {.file = u"zaishitsu_sub"_s, .command = u"A_M_ZAISHITSU"_s, .keys = {u"F1"_s}, .tries = {u"Esc"_s, u"F12"_s, u"F4"_s, u"F11"_s}},
            {.file = u"saimoku"_s, .command = u"A_M_SAIMOKU"_s, .tries = {u"F3"_s, u"F5"_s}},
            {.file = u"hojo_kamoku"_s, .command = u"A_M_H_KAMOKU"_s, .tries = {u"F3"_s}},
            {.file = u"nohinsaki"_s, .command = u"A_M_NOHINSAKI"_s, .tries = {u"F3"_s}},
            {.file = u"nohinsaki_sub"_s, .command = u"A_M_NOHINSAKI"_s, .keys = {u"F1"_s}, .tries = {u"Esc"_s, u"F12"_s, u"F4"_s, u"F11"_s}},
            // The master windows: the rich members with their conditions, find and file commands, the
            // plain members with code and name only.
            {.file = u"custmor"_s,
             .command = u"A_M_CUSTMOR"_s,
             .run = {u"F5"_s, u"F8"_s},
             .tries = {u"F5"_s, u"Ctrl+F"_s, u"F10"_s, u"Ctrl+Delete"_s}},
            {.file = u"custmor_sql"_s, .command = u"A_M_CUSTMOR"_s, .keys = {u"F5"_s}, .tries = {u"Esc"_s, u"F11"_s, u"F12"_s}},
            // 検索: the find pop-up over the customer list.
            {.file = u"search_custmor"_s, .command = u"A_M_CUSTMOR"_s, .keys = {u"Ctrl+F"_s}, .tries = {u"Esc"_s}},
            // 締め日 ticked: its value and operator lists in use.
            {.file = u"custmor_sql_ticked"_s,
             .command = u"A_M_CUSTMOR"_s,
             .keys = {u"F5"_s, u"Tab"_s, u"Tab"_s, u"Tab"_s, u"Tab"_s, u"Tab"_s, u"Tab"_s, u"Tab"_s, u"Tab"_s, u"Tab"_s, u"Tab"_s,
                      u"Tab"_s, u"Tab"_s, u"Tab"_s, u"Space"_s}},
            {.file = u"gyosya"_s,
             .command = u"A_M_GYOSYA"_s,
             .run = {u"F5"_s, u"F8"_s},
             .tries = {u"F5"_s, u"Ctrl+F"_s, u"F10"_s, u"Ctrl+Delete"_s}},
            {.file = u"gyosya_sql"_s, .command = u"A_M_GYOSYA"_s, .keys = {u"F5"_s}, .tries = {u"Esc"_s, u"F11"_s, u"F12"_s}},
            {.file = u"gyosya_sub"_s, .command = u"A_M_GYOSYA"_s, .keys = {u"F1"_s}, .tries = {u"Esc"_s, u"F12"_s, u"F4"_s}},
            // 編集 on the vendor above the last, who has unit prices of its own.
            {.file = u"gyosya_sub_change"_s, .command = u"A_M_GYOSYA"_s, .keys = {u"Up"_s, u"F2"_s}, .tries = {u"F12"_s}},
            {.file = u"syain"_s, .command = u"A_M_SYAIN"_s, .run = {u"F6"_s}, .tries = {u"F5"_s, u"Ctrl+F"_s}},
        };
    }
};

// The program's own application object, as in the program.
VELNA_TEST_RUNNER(tst_ScreensMasters, VELNA_TEST_APP(GuardedApplication))
#include "tst_screens_masters.moc"
