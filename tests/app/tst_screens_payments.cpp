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
            // The payment prints as they open from their lists: the preview's title, paper and pages.
            {.file = u"kessai_preview"_s, .command = u"A_SHIHARAI_ICHIRAN"_s, .keys = {u"F8"_s, u"F9"_s}},
            {.file = u"miharai_ichiran_preview"_s, .command = u"A_KAIKAKE"_s, .keys = {u"F8"_s, u"F9"_s}},
            {.file = u"shite_preview"_s, .command = u"A_SHITE"_s, .keys = {u"F8"_s, u"F9"_s}},
            {.file = u"kessai_syu_preview"_s, .command = u"A_SHIHARAI_SYU"_s, .keys = {u"F8"_s, u"F9"_s}},
            {.file = u"kessai_yotei_preview"_s, .command = u"A_SHIHARAI_YOTEI"_s, .keys = {u"F8"_s, u"F9"_s}},
            // The payment list, its conditions, settings and the payment slip it opens.
            {.file = u"kessai_sql"_s, .command = u"A_SHIHARAI_ICHIRAN"_s, .tries = {u"F4"_s}},
            {.file = u"kessai"_s, .command = u"A_SHIHARAI_ICHIRAN"_s, .keys = {u"Esc"_s}, .run = {u"F5"_s, u"F8"_s}},
            // A run that finds no slip (the vendor condition with no vendor): the list keeps its total row.
            {.file = u"kessai_empty"_s, .command = u"A_SHIHARAI_ICHIRAN"_s, .keys = {u"Esc"_s}, .run = {u"F5"_s, u"Space"_s, u"F8"_s}},
            {.file = u"kessai_kankyo"_s, .command = u"A_SHIHARAI_ICHIRAN"_s, .keys = {u"F8"_s, u"F6"_s}},
            {.file = u"kessai_sub_new"_s, .command = u"A_SHIHARAI_ICHIRAN"_s, .keys = {u"F8"_s, u"F1"_s}},
            {.file = u"kessai_sub_edit"_s, .command = u"A_SHIHARAI_ICHIRAN"_s, .keys = {u"F8"_s, u"F2"_s}},
            // A new slip's discount page (Alt+K).
            {.file = u"kessai_sub_nebiki"_s, .command = u"A_SHIHARAI_ICHIRAN"_s, .keys = {u"F8"_s, u"F1"_s, u"Alt+K"_s}},
            // The held-note pickers from a new payment line of kind 回し手形 / でんさい・譲渡, F4 in 入金No.
            {.file = u"ukete_list"_s,
             .command = u"A_SHIHARAI_ICHIRAN"_s,
             .keys = {u"F8"_s, u"F1"_s, u"Tab"_s, u"Tab"_s, u"Tab"_s, u"Tab"_s, u"Down"_s, u"Down"_s, u"Down"_s, u"Down"_s, u"Down"_s,
                      u"Down"_s, u"Down"_s, u"Return"_s, u"F4"_s},
             .tries = {u"F1"_s}},
            {.file = u"densai_list"_s,
             .command = u"A_SHIHARAI_ICHIRAN"_s,
             .keys = {u"F8"_s, u"F1"_s, u"Tab"_s, u"Tab"_s, u"Tab"_s, u"Tab"_s, u"Down"_s, u"Down"_s, u"Down"_s, u"Down"_s, u"Down"_s,
                      u"Return"_s, u"F4"_s}},
            // The due-dated payables, the schedule, payments by kind and the unpaid list.
            {.file = u"shite_sql"_s, .command = u"A_SHITE"_s},
            {.file = u"shite"_s, .command = u"A_SHITE"_s, .keys = {u"Esc"_s}, .run = {u"F5"_s, u"F8"_s}},
            {.file = u"kessai_yotei_sql"_s, .command = u"A_SHIHARAI_YOTEI"_s},
            {.file = u"kessai_yotei"_s, .command = u"A_SHIHARAI_YOTEI"_s, .keys = {u"Esc"_s}, .run = {u"F5"_s, u"F8"_s}},
            {.file = u"kessai_syu_sql"_s, .command = u"A_SHIHARAI_SYU"_s},
            {.file = u"kessai_syu"_s, .command = u"A_SHIHARAI_SYU"_s, .keys = {u"Esc"_s}, .run = {u"F5"_s, u"F8"_s}},
            {.file = u"kessai_syu_empty"_s, .command = u"A_SHIHARAI_SYU"_s, .keys = {u"Esc"_s}, .run = {u"F5"_s, u"Space"_s, u"F8"_s}},
            {.file = u"miharai_ichiran_sql"_s, .command = u"A_KAIKAKE"_s},
            {.file = u"miharai_ichiran"_s, .command = u"A_KAIKAKE"_s, .keys = {u"Esc"_s}, .run = {u"F5"_s, u"F8"_s}},
            // 仕入帳 of every listed vendor: the batch's conditions (F10 after a run), then its preview.
            {.file = u"shiiretyo_ikkatsu"_s, .command = u"A_KAIKAKE"_s, .keys = {u"F8"_s, u"F10"_s}},
            {.file = u"shiiretyo_ikkatsu_preview"_s, .command = u"A_KAIKAKE"_s, .keys = {u"F8"_s, u"F10"_s, u"Return"_s}},
        };
    }
};

// The program's own application object, as in the program.
VELNA_TEST_RUNNER(tst_ScreensPayments, VELNA_TEST_APP(GuardedApplication))
#include "tst_screens_payments.moc"
