// The masters' pickers and their edit dialogs as the screens that use them open them (a project's
// conditions, a slip's line, an edit dialog's field), each row from the main window by its command and
// keys; the descriptions are the masters' (screens/masters/<file>.txt). Apart from the masters table so
// that the two run side by side.
#include "ScreenTable.h"

#include <TestMain.h>
#include <controls/GuardedApplication.h>

using namespace Qt::StringLiterals;

class tst_ScreensPickers : public ScreenTableTest {
    Q_OBJECT
public:
    tst_ScreensPickers() : ScreenTableTest(u"masters"_s) {}
    QList<ScreenRow> rows() const override
    {
        return {
            // 受注区分リスト: the picker of the project conditions' 受注区分 (ticked, F4); its commands.
            {.file = u"jyutyu_kubun_list"_s,
             .command = u"A_M_KOJI"_s,
             .keys = {u"F5"_s, u"Tab"_s, u"Tab"_s, u"Tab"_s, u"Tab"_s, u"Space"_s, u"F4"_s},
             .tries = {u"F1"_s, u"F2"_s, u"F3"_s, u"Up"_s, u"Esc"_s}},
            {.file = u"jyutyu_kubun_sub"_s,
             .command = u"A_M_KOJI"_s,
             .keys = {u"F5"_s, u"Tab"_s, u"Tab"_s, u"Tab"_s, u"Tab"_s, u"Space"_s, u"F4"_s, u"F1"_s},
             .tries = {u"Esc"_s, u"F12"_s, u"F4"_s}},
            {.file = u"jyutyu_kubun_sub_change"_s,
             .command = u"A_M_KOJI"_s,
             .keys = {u"F5"_s, u"Tab"_s, u"Tab"_s, u"Tab"_s, u"Tab"_s, u"Space"_s, u"F4"_s, u"F2"_s}},
            // 顧客区分 and 仕入先区分 from the customer and employee dialogs.
            {.file = u"c_syozoku_list"_s,
             .command = u"A_M_CUSTMOR"_s,
             .keys = {u"F1"_s, u"Tab"_s, u"Tab"_s, u"Tab"_s, u"Tab"_s, u"Tab"_s, u"F4"_s},
             .tries = {u"F1"_s, u"F2"_s, u"F3"_s, u"Esc"_s}},
            {.file = u"g_syozoku_list"_s,
             .command = u"A_M_SYAIN"_s,
             .keys = {u"F1"_s, u"Tab"_s, u"Tab"_s, u"Tab"_s, u"F4"_s},
             .tries = {u"F1"_s, u"F2"_s, u"F3"_s, u"Esc"_s}},
            // Customers from a project's customer field, units from a cost item's unit field, the
            // unit-price copy from an employee.
            {.file = u"cust_list"_s,
             .command = u"A_M_KOJI"_s,
             .keys = {u"F2"_s, u"Tab"_s, u"Tab"_s, u"Tab"_s, u"Tab"_s, u"Tab"_s, u"Tab"_s, u"F4"_s},
             .tries = {u"F2"_s, u"F3"_s, u"Tab F2"_s, u"Tab F3"_s, u"Esc"_s}},
            {.file = u"tani_list"_s,
             .command = u"A_M_SAIMOKU"_s,
             .keys = {u"F1"_s, u"Tab"_s, u"Tab"_s, u"Tab"_s, u"Tab"_s, u"F4"_s},
             .tries = {u"F1"_s, u"F3"_s, u"Esc"_s}},
            {.file = u"tani_sub"_s,
             .command = u"A_M_SAIMOKU"_s,
             .keys = {u"F1"_s, u"Tab"_s, u"Tab"_s, u"Tab"_s, u"Tab"_s, u"F4"_s, u"F1"_s}},
            // 補助科目リスト from a new cost item's 補助科目.
            {.file = u"hojo_kamoku_list"_s, .command = u"A_M_SAIMOKU"_s, .keys = {u"F1"_s, u"Tab"_s, u"F4"_s}},
            {.file = u"g_kamoku_read"_s, .command = u"A_M_SYAIN"_s, .keys = {u"F2"_s, u"F1"_s}, .tries = {u"Esc"_s, u"F4"_s}},
            {.file = u"k_name_list"_s,
             .command = u"A_M_KOJI"_s,
             // A project's 編集 (F2 belongs to its contracts' tab, on the first contract), then the contract's name.
             .keys = {u"F2"_s, u"F2"_s, u"Tab"_s, u"Tab"_s, u"F4"_s},
             .tries = {u"F1"_s, u"Tab F2"_s, u"Esc"_s}},
            {.file = u"k_name_sub"_s, .command = u"A_M_KOJI"_s, .keys = {u"F2"_s, u"F2"_s, u"Tab"_s, u"Tab"_s, u"F4"_s, u"F1"_s},
             .tries = {u"Esc"_s, u"F11"_s}},
            // 請負区分リスト from the contract's 請負区分 (the stop after its name).
            {.file = u"k_kubun_list"_s, .command = u"A_M_KOJI"_s, .keys = {u"F2"_s, u"F2"_s, u"Tab"_s, u"Tab"_s, u"Tab"_s, u"F4"_s}},
            // The item names from a new general invoice: its header's seven stops, the line's 品目.
            {.file = u"s_hinmei_list"_s,
             .command = u"A_SEIKYU"_s,
             .keys = QStringList{u"F8"_s, u"F1"_s, u"text:b"_s} + QStringList(8, u"Tab"_s) + QStringList{u"F4"_s},
             .tries = {u"F1"_s, u"F2"_s, u"Alt+R"_s, u"Esc"_s}},
            {.file = u"s_hinmei_sub"_s,
             .command = u"A_SEIKYU"_s,
             .keys = QStringList{u"F8"_s, u"F1"_s, u"text:b"_s} + QStringList(8, u"Tab"_s) + QStringList{u"F4"_s, u"F1"_s},
             .tries = {u"Esc"_s, u"F11"_s}},
            {.file = u"shiki_list"_s,
             .command = u"A_M_HINMEI"_s,
             .keys = {u"F1"_s, u"Tab"_s, u"Tab"_s, u"Tab"_s, u"Tab"_s, u"Tab"_s, u"F4"_s},
             .tries = {u"F1"_s, u"F3"_s, u"Esc"_s}},
            {.file = u"shiki_sub"_s,
             .command = u"A_M_HINMEI"_s,
             .keys = {u"F1"_s, u"Tab"_s, u"Tab"_s, u"Tab"_s, u"Tab"_s, u"Tab"_s, u"F4"_s, u"F1"_s}},
            // 摘要リスト from a new part's 摘要.
            {.file = u"saimoku_list"_s, .command = u"A_M_HINMEI"_s, .keys = {u"F1"_s, u"Tab"_s, u"F4"_s}},
            // Remark phrases from a purchase line's 備考, work-type names from a project's work type.
            {.file = u"bikou_list"_s,
             .command = u"A_DENPYO_ICHIRAN1"_s,
             .keys = {u"F8"_s, u"F1"_s, u"Return"_s, u"Return"_s, u"Return"_s, u"Return"_s, u"Return"_s, u"Tab"_s, u"F4"_s},
             .tries = {u"F1"_s, u"Tab Tab F2"_s, u"Tab Tab F3"_s, u"F5"_s, u"Esc"_s}},
            {.file = u"bikou_sub"_s,
             .command = u"A_DENPYO_ICHIRAN1"_s,
             .keys = {u"F8"_s, u"F1"_s, u"Return"_s, u"Return"_s, u"Return"_s, u"Return"_s, u"Return"_s, u"Tab"_s, u"F4"_s, u"F1"_s},
             .tries = {u"Esc"_s, u"F12"_s, u"F11"_s}},
            // 納品先リスト from a new purchase slip: to the grid's first line, End to its last column
            // (納品先), F4.
            {.file = u"nohinsaki_list"_s,
             .command = u"A_DENPYO_ICHIRAN1"_s,
             .keys = {u"F8"_s, u"F1"_s, u"Tab"_s, u"Tab"_s, u"Tab"_s, u"End"_s, u"F4"_s},
             .tries = {u"F1"_s, u"Tab Tab F2"_s, u"Tab Tab F3"_s, u"Esc"_s}},
            // 部材リスト and 材質リスト from a new purchase slip whose stored layout shows the line's part
            // and material grade after 納品先 (the standard layout hides both): End to 部材, Left to 材質.
            {.file = u"hinmei_list1"_s,
             .command = u"A_DENPYO_ICHIRAN1"_s,
             .keys = {u"F8"_s, u"F1"_s, u"Tab"_s, u"Tab"_s, u"Tab"_s, u"End"_s, u"F4"_s},
             .tries = {u"F1"_s, u"Tab Tab F2"_s, u"Tab Tab F5"_s, u"Up"_s, u"Esc"_s},
             .layout = u"F_denpyo_sub.grd"_s},
            {.file = u"zaishitsu_list"_s,
             .command = u"A_DENPYO_ICHIRAN1"_s,
             .keys = {u"F8"_s, u"F1"_s, u"Tab"_s, u"Tab"_s, u"Tab"_s, u"End"_s, u"Left"_s, u"F4"_s},
             .tries = {u"F1"_s, u"Tab Tab F2"_s, u"Tab Tab F3"_s, u"Up"_s, u"Esc"_s},
             .layout = u"F_denpyo_sub.grd"_s},
            {.file = u"kosyu_name_list"_s,
             .command = u"A_M_KOJI"_s,
             .keys = {u"F2"_s, u"Alt+K"_s, u"F1"_s, u"Alt+B"_s, u"Tab"_s, u"F4"_s},
             .tries = {u"F1"_s, u"F5"_s, u"Tab F2"_s, u"Tab F3"_s, u"Esc"_s}},
            {.file = u"kosyu_name_sub"_s,
             .command = u"A_M_KOJI"_s,
             .keys = {u"F2"_s, u"Alt+K"_s, u"F1"_s, u"Alt+B"_s, u"Tab"_s, u"F4"_s, u"F1"_s},
             .tries = {u"Esc"_s, u"F12"_s, u"F11"_s}},
            // 仕入先リスト: the vendor picker of the payment conditions' 仕入先.
            {.file = u"gyosya_list"_s,
             .command = u"A_SHIHARAI_ICHIRAN"_s,
             // 仕入先 ticked puts the focus in its code field, where F4 lists the vendors.
             .keys = {u"Space"_s, u"F4"_s},
             .tries = {u"F2"_s, u"F3"_s, u"F5"_s, u"Up"_s, u"Esc"_s}},
        };
    }
};

// The program's own application object, as in the program.
VELNA_TEST_RUNNER(tst_ScreensPickers, VELNA_TEST_APP(GuardedApplication))
#include "tst_screens_pickers.moc"
