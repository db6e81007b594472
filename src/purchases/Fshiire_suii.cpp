/*
 * Builds a table of vendors by purchase month whose columns depend on the period asked for.
 * runConditions() passes the dialog's conditions to the data module, which fills the dataset, and
 * A_GRID_INIExecute() then derives the month columns from the field names it finds there. The
 * dataset carries a total row besides the vendors, so counts and command states allow for one
 * extra record. Changing a vendor's master record from here runs the same conditions again.
 */
#include "Fshiire_suii.h"

#include "Fshiiretyo_sql.h"
#include "Ftsukibetsu_shiire.h"

#include "PurchaseReports.h"

#include <controls/FrozenGridPair.h>
#include <controls/ScreenSupport.h>
#include <data/DMdb_shiire.h>

#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QStatusBar>

TF_shiire_suii* F_shiire_suii = nullptr;

namespace {

using namespace Qt::StringLiterals;

// Used for the window's declaration and again at each rebuild of the grid, so both agree on the
// fixed part.
QList<GridColumn> vendorColumns()
{
    return {ReportWindow::column(u"GYOSYA_CD"_s, u"CodeNo"_s, 80, Qt::AlignHCenter),
            ReportWindow::column(u"GYOSYA_NAME_S"_s, u"仕入先"_s, 120)};
}

}  // namespace

TF_shiire_suii::TF_shiire_suii(QWidget* parent)
    : ReportWindow(parent, {.form = u"F_shiire_suii"_s,
                            .caption = u"仕入推移表"_s,
                            .menuCaption = u"仕入推移表(&A)"_s,
                            .dataset = DM_db_shiire->CDS_SHIIRE_SUII,
                            .keyField = u"GYOSYA_ID"_s,
                            .nameField = u"GYOSYA_NAME_S"_s,
                            .findLabel = u"仕入先名："_s,
                            .columns = vendorColumns(),
                            .actions = Edit | Conditions | Excel | Print | Text | Search,
                            .conditions = [this] { return new TF_shiire_suii_sql(this); },
                            .layout = {.gridHeader = headerLine({{.name = u"L_KIKAN"_s, .right = true}})},
                            .sort = {.summaryField = u"SORT_ID"_s},
                            .refresh = {.mode = Refresh::ExecSql, .loadOnce = false},
                            .commands = {.conditionsCaption = u"集計"_s},
                            .hints = {.status = u"行ダブルクリックで月別仕入集計表表示"_s}})
{
    F_shiire_suii = this;
    // The cast gives null for a dialog of another class; runConditions() uses the pointer
    // untested, so the declared dialog must stay a TF_shiire_suii_sql.
    F_shiire_suii_sql = qobject_cast<TF_shiire_suii_sql*>(conditionDialog());
    L_KIKAN = headerLabel(u"L_KIKAN"_s);
    paintTotals({.tinted = {u"GYOSYA_CD"_s, u"GYOSYA_NAME_S"_s, u"GOKEI"_s}, .blankOnTotal = {u"GYOSYA_CD"_s},
                 .current = CurrentRow::Framed, .markedWhileFocused = true});
    drill(u"A_LOAD"_s, u"月別仕入"_s, Qt::Key_F2, u"A_TSUKIBETSU_SHIIRE"_s, Rights::kNoRight,
          [] { return openOrRaise(F_tsukibetsu_shiire); });
    // The menus name the screen it opens, the button is short.
    loadCaption(u"月別仕入集計表"_s);
    if (auto* b = findChild<QToolButton*>(u"TB_A_LOAD"_s))
        b->setText(u"月別仕入 ［F2］"_s);
    A_GYOSYA_LOAD = addAction(u"A_GYOSYA_LOAD"_s, u"仕入先(&G)"_s, QKeySequence(), &TF_shiire_suii::A_GYOSYA_LOADExecute);
    // Emptied first, so the popup holds these three commands in this order.
    PM_EDIT->clear();
    PM_EDIT->addActions({A_LOAD, A_GYOSYA_LOAD, A_SERCH});
    A_GRID_INIExecute();
    // The months are read cell by cell; the vendor columns select the whole row.
    GridPair->setScrollingCells();
    CommandCheck();
}

TF_shiire_suii::~TF_shiire_suii()
{
    // The dataset belongs to the data module and outlives this window.
    list().close();
}

void TF_shiire_suii::A_GRID_INIExecute()
{
    // With the dataset closed the scrolling part has the total column alone.
    QList<GridColumn> months;
    const ClientDataSet& ds = list();
    if (ds.isActive()) {
        for (const Field* f : ds.fields()) {
            const QString n = f->name();
            // Month fields are named G, four digits of year, two of month: G202404 becomes the
            // column 2024年04月. The length test passes over GOKEI and the longer vendor fields.
            if (n.size() == 7 && n.startsWith(u'G') && n != u"GYOSYA_"_s)
                months << column(n, n.mid(1, 4) + u"年"_s + n.mid(5, 2) + u"月"_s, 80, Qt::AlignRight);
        }
    }
    months << column(u"GOKEI"_s, u"合計"_s, 80, Qt::AlignRight);
    // Code and name keep the widths the user gave them.
    setFrozenColumns(keepWidths(vendorColumns()), months);
}

void TF_shiire_suii::runConditions()
{
    keepRow(u"GYOSYA_ID"_s, [this] {
        const trend::Conditions c = F_shiire_suii_sql->conditions();
        // The run comes before A_GRID_INIExecute(), which reads the new result's fields; the other
        // way round the grid would keep the months of the previous period.
        DM_db_shiire->SHIIRE_SUII_EXECSQL(c);
        SORT_ORDER = ListWindowSort::Next::Unset;
        A_GRID_INIExecute();
        L_KIKAN->setText(u"【%1年%2月～%3年%4月】"_s.arg(c.ys).arg(c.ms).arg(c.ye).arg(c.me));
    });
}

void TF_shiire_suii::afterCommandCheck()
{
    const ClientDataSet& ds = list();
    // One record is the total row: five records count as four vendors, and a single record or none
    // as zero. That is why the commands below need more than one.
    const int n = ds.isActive() ? ds.recordCount() : 0;
    A_LOAD->setEnabled(n > 1);
    A_GYOSYA_LOAD->setEnabled(n > 1);
    A_SERCH->setEnabled(n > 1);
    if (SB_COUNT)
        SB_COUNT->setText(ds.isActive() ? countText(std::max(n - 1, 0)) : QString());
    if (GridPair) {
        GridPair->keepLevel();
        RxDBGrid2->setVerticalScrollBarPolicy(n > 1 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    }
}

void TF_shiire_suii::A_GYOSYA_LOADExecute()
{
    ClientDataSet& ds = list();
    // The total row stands for no vendor, so there is no master record to open.
    if (!ds.isActive() || ds.isEmpty() || RxDBGrid1->isSummaryRow())
        return;
    PurchaseReports::editVendor(*this, ds.fieldByName(u"GYOSYA_ID"_s).asString(), ds.fieldByName(u"GYOSYA_CD"_s).asString(),
                                [this] {
                                    // A changed code or name appears in the rows, so the table is
                                    // read again before the count and the command states are
                                    // renewed.
                                    runConditions();
                                    Record_Count();
                                    CommandCheck();
                                });
}

PrintRequest TF_shiire_suii::printRequest()
{
    // With the paired grids, the request is built from the scrolling one; the period label goes
    // along as a parameter.
    PrintRequest r = GridPair ? PrintRequest::fromGrid(declaration().caption, *RxDBGrid2) : ReportWindow::printRequest();
    r.REPORT_NAME = u"仕入推移表"_s;
    r.PARAM_1 = L_KIKAN->text();
    return r;
}
