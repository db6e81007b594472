/*
 * Turns the declaration of a slip-line search into a working list window. The base window is built
 * from a translated declaration, then the constructor adds the optional bulk change and the flag
 * column painting. Running the conditions leads to SERCH_EXECSQL, which states the query from the
 * condition dialog and loads it. Opening a slip and the bulk change both hand over to that same
 * search, so the list is read again under the conditions the dialog holds then.
 */
#include "LineSearchWindow.h"

#include "MessageBox.h"
#include "PrintRequest.h"
#include "ScreenSupport.h"
#include "SlipReload.h"

#include <data/DMdb_shiire.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

ListWindow::Declaration listOf(const LineSearchWindow::Declaration& s)
{
    // Checked here because the module is dereferenced below to find the dataset, before any window
    // exists.
    if (!DM_db_shiire)
        throw std::logic_error("line search without the purchase data module");
    ListWindow::Declaration d;
    d.form = s.form;
    d.caption = s.caption;
    d.menuCaption = s.caption + u"(&A)"_s;
    d.dataset = SlipSearch::dataSet(*DM_db_shiire, *s.search);
    d.keyField = u"DENPYO_ID"_s;
    d.columns = s.columns;
    d.actions = ListWindow::Edit | ListWindow::Conditions | ListWindow::Excel | ListWindow::Print | ListWindow::Text;
    d.conditions = s.conditions;
    // A refresh on activation goes through runConditions(), so it repeats the search with the
    // dialog's conditions.
    d.refresh.mode = ListWindow::Refresh::ExecSql;
    d.refresh.loadOnce = false;
    d.hints.edit = s.loadHint;
    d.hints.conditions = u"検索条件を指定します。"_s;
    // A search that found no line prints its total band alone.
    d.print.empty = true;
    d.layout.totals = s.totals;
    d.layout.size = QSize(1000, 600);
    return d;
}

}  // namespace

// The base is initialised before search_, so listOf() reads the declaration while it is still
// whole; only then is it moved.
LineSearchWindow::LineSearchWindow(QWidget* parent, Declaration declaration)
    : ListWindow(parent, listOf(declaration)), search_(std::move(declaration))
{
    // setParent() without flags would turn the dialog into a child widget inside the window;
    // passing its own flags keeps it a dialog, now owned by this window.
    conditionDialog()->setParent(this, conditionDialog()->windowFlags());
    A_LOAD->setText(search_.loadCaption);
    if (search_.change) {
        change_ = search_.change(this);
        change_->setWindowFlags(conditionDialog()->windowFlags());
        A_UPDATE = addCommand({.name = u"A_UPDATE"_s, .caption = u"一括修正"_s, .key = Qt::Key_F7, .hint = search_.changeHint},
                              [this] { A_UPDATEExecute(); });
        // On the tool bar as in the menu: after 抽出.
        const QList<QAction*> placed = ToolBar1->actions();
        // Finds the F5 button's place. With F5 at index 2 of 6, `before` is action 3, and the
        // separator and then the button go in front of it. If F5 is not found or stands last,
        // `before` is null and both are appended.
        qsizetype at = 0;
        while (at < placed.size() && ToolBar1->widgetForAction(placed.at(at)) != ToolBar1->findChild<QToolButton*>(u"TB_A_EXECSQL"_s))
            ++at;
        QAction* before = at + 1 < placed.size() ? placed.at(at + 1) : nullptr;
        ToolBar1->insertSeparator(before);
        ToolBar1->insertWidget(before, Command::toolButton(A_UPDATE, u"一括修正 ［F7］"_s, QStyle::SP_BrowserReload, ToolBar1));
        if (QMenu* work = MainMenu1->actions().isEmpty() ? nullptr : MainMenu1->actions().first()->menu()) {
            const QList<QAction*> items = work->actions();
            const int at = items.indexOf(A_EXECSQL);
            // The test for at >= 0 matters: indexOf() gives -1 for a missing item, and -1 + 1
            // would pick the first entry.
            QAction* before = at >= 0 && at + 1 < items.size() ? items.at(at + 1) : nullptr;
            work->insertSeparator(before);
            work->insertAction(before, A_UPDATE);
        }
    }
    if (!search_.ticks.isEmpty() || !search_.sameField.isEmpty())
        RxDBGrid1->addCellStyle([this](int row, const GridColumn& column, GridCellStyle& style) { paintCell(row, column, style); });
    // Two-line titles ("同;払").
    for (const GridColumn& c : std::as_const(search_.columns))
        if (c.caption.contains(u';'))
            RxDBGrid1->setTitleHeight(32);
    // The tool button of F2 reads as the command does.
    if (auto* b = ToolBar1->findChild<QToolButton*>(u"TB_A_LOAD"_s))
        b->setText(search_.loadCaption + u" ［F2］"_s);
    // The base constructor's own call could not reach this class's afterCommandCheck(), and
    // A_UPDATE did not exist yet, so the states are set again.
    CommandCheck();
}

QList<GridColumn> LineSearchWindow::columns(std::initializer_list<Column> table)
{
    QList<GridColumn> out;
    for (const Column& c : table) {
        GridColumn g{.fieldName = c.field, .caption = c.caption, .width = c.width};
        // Title and cell align separately: TitleCentre touches the title only, Right the cells
        // only, and TitleCentreRight matches both this test and the last one.
        if (c.align == Centre || c.align == TitleCentre || c.align == TitleCentreRight)
            g.titleAlignment = Qt::AlignHCenter;
        if (c.align == Centre)
            g.alignment = Qt::AlignHCenter;
        if (c.align == Right || c.align == TitleCentreRight)
            g.alignment = Qt::AlignRight;
        out << g;
    }
    return out;
}

LineConditionDialog* LineSearchWindow::lineConditions() const
{
    // The cast relies on the declaration's `conditions` returning a LineConditionDialog.
    return static_cast<LineConditionDialog*>(conditionDialog());
}

void LineSearchWindow::SERCH_EXECSQL()
{
    // The conditions are read inside the callback, so loadStatement() can leave the list closed
    // when a value cannot be read.
    loadStatement([this] { return SlipSearch::statement(*search_.search, lineConditions()->conditions()); });
}

void LineSearchWindow::afterCommandCheck()
{
    // A closed list counts as 0 rows. The bulk change needs at least one row, while Excel needs
    // only an open list.
    const int n = list().isActive() ? list().recordCount() : 0;
    if (A_UPDATE)
        A_UPDATE->setEnabled(n >= 1);
    A_EXCEL->setEnabled(list().isActive());
}

void LineSearchWindow::A_LOADExecute()
{
    ClientDataSet& ds = list();
    if (!ds.isActive() || ds.isEmpty())
        return;
    if (!hasRight(search_.right))
        return;
    ScreenContext::SlipOpenRequest r;
    r.groupId = ds.fieldByName(search_.slipField).asString();
    r.focusDenpyoId = ds.fieldByName(u"DENPYO_ID"_s).asString();
    r.kubun = search_.kubun;
    // Without a noSlip text, an empty group id goes on in the request.
    if (r.groupId.isEmpty() && !search_.noSlip.isEmpty()) {
        Msg::warn(search_.noSlip, nullptr, this);
        return;
    }
    if (search_.currentSlip)
        DM_db_shiire->SetDENPYO_GROUP_ID(r.groupId);
    Screen::openSlipAndReload(*this, search_.slipKind, r, [this] { SERCH_EXECSQL(); });
}

void LineSearchWindow::A_UPDATEExecute()
{
    ClientDataSet& ds = list();
    if (!change_ || !ds.isActive() || ds.isEmpty())
        return;
    if (!hasRight(search_.right))
        return;
    // The dialog is kept between uses, so a flag left from an earlier accepted run must not pass
    // the check below.
    change_->COMMIT_FLG = false;
    change_->exec();
    if (!change_->COMMIT_FLG)
        return;
    SlipSearch::BulkOutcome out;
    {
        Screen::BusyCursor busy;
        out = SlipSearch::bulkChange(*DM_db_shiire, ds, change_->change(), *search_.search);
    }
    // The search again with the same conditions: lines that no longer meet them go.
    guard([this] { SERCH_EXECSQL(); });
    // The search may have left the list closed, so the cursor moves only when it is open.
    if (list().isActive())
        list().first();
    Record_Count();
    CommandCheck();
    // The outcome is reported after the reload, which runs whether or not the change succeeded.
    if (!out.ok) {
        Msg::error(search_.changeFailure, this);
        return;
    }
    Msg::info(SlipSearch::bulkReport(out, search_.lineWord), this);
}

void LineSearchWindow::A_PRINTExecute()
{
    ClientDataSet& ds = list();
    if (!ds.isActive())
        return;
    // Remembers the current line so the cursor can return to it after printing; for an empty list
    // the key stays invalid and nothing is located.
    const QVariant key = ds.isEmpty() ? QVariant() : ds.fieldByName(u"DENPYO_ID"_s).value();
    {
        Screen::BusyCursor busy;
        PrintHostOpener::instance().print(this, PrintRequest::fromGrid(search_.caption, *RxDBGrid1));
    }
    if (key.isValid())
        ds.locate(u"DENPYO_ID"_s, {key});
}

void LineSearchWindow::paintCell(int row, const GridColumn& column, GridCellStyle& style)
{
    const ClientDataSet& ds = list();
    if (!ds.isActive() || row >= ds.recordCount())
        return;
    // A column named in both ticks and sameField is painted as a tick.
    const bool tick = search_.ticks.contains(column.fieldName);
    if (!tick && column.fieldName != search_.sameField)
        return;
    const Field* f = ds.field(column.fieldName);
    if (!f)
        return;
    const QString text = ds.cellValue(row, f->index()).toString();
    style.alignment = Qt::AlignCenter;
    if (!tick) {
        style.content = text.isEmpty() ? QString() : u"同"_s;
        return;
    }
    // Only "1" gives the mark; "0" or an empty value shows a blank cell.
    style.content = text == u"1"_s ? u"✓"_s : QString();
    if (!style.selected)
        style.text = QColor(Qt::darkBlue);
}
