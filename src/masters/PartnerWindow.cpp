#include "PartnerWindow.h"

#include "Flabel.h"

#include <controls/ConditionDialog.h>
#include <controls/KanaTabs.h>
#include <controls/PrintRequest.h>
#include <controls/ScreenSupport.h>
#include <data/DMdb_m.h>

#include <QAction>
#include <QLabel>
#include <QMenu>

using namespace Qt::StringLiterals;

namespace {

ListWindow::Declaration declarePartnerWindow(const PartnerWindow::Declaration& d)
{
    if (!DM_db_m)
        throw std::logic_error("partner window without the main data module");
    const PartnerCommon::Master& m = PartnerCommon::master(d.partner);
    const bool conditions = bool(d.conditions);
    ListWindow::Declaration s;
    s.form = d.form;
    s.caption = m.noun;
    s.menuCaption = m.noun + u"(&A)"_s;
    s.dataset = DM_db_m->*d.dataset;
    s.statement = PartnerLists::fullList(d.partner).text;
    s.keyField = m.field("ID");
    s.codeField = m.field("CD");
    s.nameField = m.field("NAME_S");
    s.columns = d.columns;
    s.layout.fit = m.field("BIKOU");
    s.sort.fields = {{m.field("NAME_S"), m.field("NAME_KANA")}, {u"SYOZOKU_ID"_s, u"SYOZOKU_NAME"_s}};
    s.actions = ListWindow::MasterSet | ListWindow::Search;
    if (conditions)
        s.actions |= ListWindow::Conditions | ListWindow::Print;
    s.conditions = d.conditions;
    // As in every master window: the last remaining partner is not deleted from it.
    s.commands.keepLastRow = true;
    s.findLabel = d.findLabel;
    recordHints(s, m.noun);
    s.layout.kanaTabWidth = 25;
    s.commands.codeUpdate = {m.field("ID"), m.field("CD"), m.table};
    s.commands.importKind = m.noun;
    if (conditions) {
        s.print.caption = m.noun + u"一覧表"_s;
        s.print.report = s.print.caption;
        s.print.button = u"一覧表 [F9]"_s;
        s.print.hint = m.noun + u"一覧表を印刷します。"_s;
        s.print.labels = u"宛名ラベルを印刷します。"_s;
        s.hints.conditions = u"表示する"_s + m.noun + u"を絞り込みます。"_s;
    }
    s.commands.allKey = QKeySequence(Qt::Key_F6);
    s.commands.allCaption = u"全件"_s;
    s.hints.all = u"登録されているすべての"_s + m.noun + u"を表示します。"_s;
    s.layout.size = d.size;
    return s;
}

}  // namespace

PartnerWindow::PartnerWindow(QWidget* parent, const Declaration& declaration)
    : ListWindow(parent, declarePartnerWindow(declaration)), master_(PartnerCommon::master(declaration.partner))
{
    master_.declare(commands());
    reserveKey(master_.reserve, master_.reserveFailure());
    if (ConditionDialog* c = conditionDialog()) {
        // The conditions live as long as the window.
        c->setParent(this, c->windowFlags());
    }
    PM_EDIT->addSeparator();
    PM_EDIT->addAction(A_SERCH);
    connect(TC_KANA, &QTabBar::currentChanged, this, [this](int) {
        if (isVisible())
            Screen::guard(this, [this] {
                Screen::BusyCursor busy;
                if (!conditionDialog())
                    SB_PANEL0->clear();
                runConditions();
            });
    });
}

void PartnerWindow::A_ALLExecute()
{
    Screen::BusyCursor busy;
    if (!conditionDialog()) {
        SB_PANEL0->clear();
        runConditions();
        return;
    }
    {
        const QSignalBlocker quiet(TC_KANA);
        TC_KANA->setCurrentIndex(0);
    }
    SB_PANEL0->clear();
    ListWindow::A_ALLExecute();
}

void PartnerWindow::runConditions()
{
    const ConditionValues values = conditionDialog() ? conditionDialog()->values() : ConditionValues{};
    const ListStatement s = PartnerLists::conditionList(master_.partner, values, TC_KANA->currentIndex());
    load(s.text, s.params);
}

void PartnerWindow::A_P_LABELExecute()
{
    TF_label label(this);
    label.exec();
    if (!label.COMMIT_FLG)
        return;
    const int row = list().recNo() - 1;
    printLabels([&](PrintRequest& request) { label.completeRequest(request, row); });
}
