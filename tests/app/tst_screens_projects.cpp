// The project screens as a user sees them: each row opens a screen from the main
// window by its command and keys and compares the probe's description with screens/projects/<file>.txt.
#include "ScreenTable.h"

#include <TestMain.h>
#include <controls/GuardedApplication.h>

using namespace Qt::StringLiterals;

class tst_ScreensProjects : public ScreenTableTest {
    Q_OBJECT
public:
    tst_ScreensProjects() : ScreenTableTest(u"projects"_s) {}
    QList<ScreenRow> rows() const override
    {
        return {
            {.file = u"koji"_s, .command = u"A_M_KOJI"_s, .run = {u"F5"_s, u"F8"_s}},
            {.file = u"koji_preview"_s, .command = u"A_M_KOJI"_s, .keys = {u"F9"_s}},
            {.file = u"koji_sql"_s, .command = u"A_M_KOJI"_s, .keys = {u"F5"_s}},
            // The dialog opens on 抽出実行; 受注区分 ticked: its code entered, its name box beside it; F4 in the code.
            {.file = u"koji_sql_ticked"_s, .command = u"A_M_KOJI"_s, .keys = {u"F5"_s, u"Tab"_s, u"Tab"_s, u"Tab"_s, u"Tab"_s, u"Space"_s}, .tries = {u"F4"_s}},
            // 着工日 ticked, its end typed before its start and refused by 抽出実行: the warning puts the
            // keys into the start; the end, left for the warning, shows its colour.
            {.file = u"koji_sql_warned"_s,
             .command = u"A_M_KOJI"_s,
             .keys = {u"F5"_s, u"Tab"_s, u"Tab"_s, u"Tab"_s, u"Tab"_s, u"Tab"_s, u"Tab"_s, u"Tab"_s, u"Tab"_s, u"Tab"_s, u"Tab"_s, u"Tab"_s, u"Space"_s,
                      u"Tab"_s, u"Ctrl+A"_s, u"text:2014/01/01"_s, u"F8"_s, u"Esc"_s}},
            // 検索 from the menu: the find pop-up over the list.
            {.file = u"koji_search"_s, .command = u"A_M_KOJI"_s, .keys = {u"Alt+A"_s, u"Down"_s, u"Down"_s, u"Down"_s, u"Down"_s, u"Return"_s}},
            {.file = u"koji_sub"_s, .command = u"A_M_KOJI"_s, .keys = {u"F2"_s}},
            {.file = u"koji_sub_new"_s, .command = u"A_M_KOJI"_s, .keys = {u"F1"_s}},
            {.file = u"koji_sub_kosyu"_s, .command = u"A_M_KOJI"_s, .keys = {u"F2"_s, u"Alt+K"_s}},
            {.file = u"koji_sub_kankyo"_s, .command = u"A_M_KOJI"_s, .keys = {u"F2"_s, u"F9"_s}},
            // The work-type dialog from the project dialog's work-type tab: an existing work type (back from
            // the code to the tab's grid, up to its first work type), a new one.
            {.file = u"kosyu_sub"_s,
             .command = u"A_M_KOJI"_s,
             .keys = {u"F2"_s, u"Alt+K"_s, u"Shift+Tab"_s, u"Shift+Tab"_s, u"Shift+Tab"_s, u"Shift+Tab"_s, u"Shift+Tab"_s,
                      u"Shift+Tab"_s, u"Shift+Tab"_s, u"Up"_s, u"Up"_s, u"Up"_s, u"Up"_s, u"Up"_s, u"Up"_s, u"F2"_s},
             .tries = {u"F3"_s, u"F12"_s, u"Esc"_s, u"F4"_s}},
            {.file = u"kosyu_sub_new"_s, .command = u"A_M_KOJI"_s, .keys = {u"F2"_s, u"Alt+K"_s, u"F1"_s, u"Return"_s}},
            // The work-type picker as a purchase line's 工種 opens it, its project typed first.
            {.file = u"kosyu_list"_s,
             .command = u"A_DENPYO_ICHIRAN1"_s,
             .keys = {u"F8"_s, u"F1"_s, u"Tab"_s, u"Tab"_s, u"Tab"_s, u"Tab"_s, u"Tab"_s, u"Tab"_s, u"Tab"_s, u"Tab"_s, u"Tab"_s,
                      u"text:26001"_s, u"Tab"_s, u"F4"_s},
             .tries = {u"F1"_s, u"F2"_s}},
            {.file = u"koji_gappei"_s, .command = u"A_M_KOJI"_s, .keys = {u"Alt+A"_s, u"G"_s}},
            // The project picker as the merge's 追加 opens it: 完成 preset, its dates on.
            {.file = u"koji_list"_s, .command = u"A_M_KOJI"_s, .keys = {u"Alt+A"_s, u"G"_s, u"Alt+A"_s}},
            // The folder dialogs: the bulk move from the tool bar, a new folder from the folder menu.
            {.file = u"folder_change"_s, .command = u"A_M_KOJI"_s, .keys = {u"Alt+M"_s}},
            {.file = u"k_folder_sub"_s, .command = u"A_M_KOJI"_s, .keys = {u"Alt+A"_s, u"Right"_s, u"Return"_s}},
            {.file = u"keirekisyo"_s, .command = u"A_M_KOJI"_s, .keys = {u"F10"_s}},
            {.file = u"keirekisyo_print"_s, .command = u"A_M_KOJI"_s, .keys = {u"F10"_s, u"Alt+O"_s}},
            {.file = u"keirekisyo_preview"_s, .command = u"A_M_KOJI"_s, .keys = {u"F10"_s, u"Alt+P"_s}},
        };
    }
};

// The program's own application object, as in the program.
VELNA_TEST_RUNNER(tst_ScreensProjects, VELNA_TEST_APP(GuardedApplication))
#include "tst_screens_projects.moc"
