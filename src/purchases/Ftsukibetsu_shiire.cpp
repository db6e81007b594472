/*
 * Runs one vendor's monthly totals on the data module's dataset and fits the grid to the payment
 * kinds in force. runConditions takes the conditions from the dialog, executes the query, then
 * sets the columns and header labels. The ledger and vendor commands read the dialog's boxes
 * rather than the grid row, so those boxes are the state shared by the whole screen. takeDrill
 * fills the same boxes from the trend table in place of the user.
 */
#include "Ftsukibetsu_shiire.h"

#include "Fshiire_suii.h"
#include "Fshiiretyo.h"
#include "Fshiiretyo_sql.h"
#include "PurchaseReports.h"
#include "PurchaseScreens.h"

#include <controls/MessageBox.h>
#include <controls/ScreenSupport.h>
#include <data/DMdb_shiire.h>

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QSpinBox>

TF_tsukibetsu_shiire* F_tsukibetsu_shiire = nullptr;

namespace {

using namespace Qt::StringLiterals;

// The payment columns are bound by position: the first kind reads KESSAI1, the second KESSAI2, and
// so on. The names must therefore come in the order of the kinds given to the query. Two kinds
// give six columns; an empty list, as used by the constructor, gives the four fixed ones.
QList<GridColumn> columnsFor(const QStringList& kinds)
{
    QList<GridColumn> c{ReportWindow::column(u"Y_STR"_s, u"年"_s, 45, Qt::AlignRight),
                        ReportWindow::column(u"M_STR"_s, u"月"_s, 30, Qt::AlignRight),
                        ReportWindow::column(u"SEIKYU"_s, u"仕入金額"_s, 80, Qt::AlignRight)};
    for (int i = 0; i < kinds.size(); ++i)
        c << ReportWindow::column(u"KESSAI%1"_s.arg(i + 1), kinds[i], 80, Qt::AlignRight);
    c << ReportWindow::column(u"ZANDAKA"_s, u"差引　計"_s, 80, Qt::AlignRight);
    return c;
}

}  // namespace

TF_tsukibetsu_shiire::TF_tsukibetsu_shiire(QWidget* parent)
    : ReportWindow(parent, {.form = u"F_tsukibetsu_shiire"_s,
                            .caption = u"月別仕入集計表"_s,
                            .menuCaption = u"月別仕入集計表(&A)"_s,
                            .dataset = DM_db_shiire->CDS_TSUKI_SHIIRE,
                            .columns = columnsFor({}),
                            .actions = Edit | Conditions | Excel | Print | Text,
                            .conditions = [this] { return new TF_tsukibetsu_shiire_sql(this); },
                            .layout = {.gridHeader = headerLine({{.name = u"L_GYOSYA_NAME"_s},
                                                                 {.name = u"L_GYOSYA_CD"_s, .hidden = true},
                                                                 {.name = u"L_KIKAN"_s, .right = true}})},
                            .refresh = {.mode = Refresh::ExecSql, .loadOnce = false},
                            .commands = {.conditionsCaption = u"集計"_s}})
{
    F_tsukibetsu_shiire = this;
    F_tsukibetsu_shiire_sql = qobject_cast<TF_tsukibetsu_shiire_sql*>(conditionDialog());
    L_GYOSYA_NAME = headerLabel(u"L_GYOSYA_NAME"_s);
    L_GYOSYA_CD = headerLabel(u"L_GYOSYA_CD"_s);
    L_KIKAN = headerLabel(u"L_KIKAN"_s);
    loadCaption(u"仕入帳"_s);
    A_GYOSYA_LOAD = addAction(u"A_GYOSYA_LOAD"_s, u"仕入先(&G)"_s, QKeySequence(), &TF_tsukibetsu_shiire::A_GYOSYA_LOADExecute);
    addToMenu(A_GYOSYA_LOAD, A_LOAD);
    // The edit popup is rebuilt from nothing, so it offers just the ledger and the vendor record.
    PM_EDIT->clear();
    PM_EDIT->addActions({A_LOAD, A_GYOSYA_LOAD});
    // No title sort on a table of months; double click and Enter open nothing.
    disconnect(RxDBGrid1, &TMultiTitleRxDBGrid::titleBtnClick, this, nullptr);
    // Both objects need the filter: key presses arrive at the grid itself, double clicks at its
    // viewport.
    RxDBGrid1->installEventFilter(this);
    RxDBGrid1->viewport()->installEventFilter(this);
    RxDBGrid1->setSummaryRowTest([](const ClientDataSet&) { return false; });
    paintTotals({.tinted = {u"Y_STR"_s, u"M_STR"_s, u"SEIKYU"_s, u"ZANDAKA"_s},
                 .centredOnTotal = {u"Y_STR"_s, u"M_STR"_s},
                 .current = CurrentRow::Unmarked});
    // Comes last because afterCommandCheck uses A_GYOSYA_LOAD, which is null until the command has
    // been added above.
    CommandCheck();
}

TF_tsukibetsu_shiire::~TF_tsukibetsu_shiire()
{
    // The dataset belongs to the data module and not to this window, so destroying the window
    // would not close it.
    list().close();
}

// Returning true swallows the event before the grid acts on it. Other keys and mouse events go on
// to ReportWindow's own filter.
bool TF_tsukibetsu_shiire::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == RxDBGrid1->viewport() && event->type() == QEvent::MouseButtonDblClick)
        return true;
    if (watched == RxDBGrid1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return true;
    }
    return ReportWindow::eventFilter(watched, event);
}

void TF_tsukibetsu_shiire::A_GRID_INIExecute(const QStringList& kindNames)
{
    // The year and month keep the widths the user gave them.
    RxDBGrid1->setColumns(keepWidths(columnsFor(kindNames), {u"Y_STR"_s, u"M_STR"_s}));
}

void TF_tsukibetsu_shiire::runConditions()
{
    TF_tsukibetsu_shiire_sql* d = F_tsukibetsu_shiire_sql;
    const monthly::Conditions c = d->conditions();
    // Only date mode depends on the two dates. A bad one stops here, before the query, so the
    // table and labels of the previous run stay as they are.
    if (c.dateMode && (!c.from.isValid() || !c.to.isValid())) {
        Msg::error(u"集計する期間が不正です。"_s, this);
        return;
    }
    // Fetched once and used for both the query and the headings; two separate reads could differ
    // and put a heading over another kind's amounts.
    const auto kinds = DM_db_shiire->KESSAI_KUBUN_LIST();
    DM_db_shiire->TSUKI_SHIIRE_EXECSQL(c, kinds);
    QStringList names;
    for (const auto& k : kinds)
        names << k.second;
    A_GRID_INIExecute(names);
    // The labels are a copy of the conditions at the time of the run. Later edits in the dialog do
    // not reach them until the next run.
    L_GYOSYA_CD->setText(d->E_GYOSYA_CD->text());
    L_GYOSYA_NAME->setText(d->E_GYOSYA_NAME->text());
    L_KIKAN->setText(d->periodText());
    list().first();
}

void TF_tsukibetsu_shiire::afterCommandCheck()
{
    const bool run = list().isActive();
    // Both commands need an open table and the print permission state, which takeDrill turns on
    // with setPrintEnabled.
    A_LOAD->setEnabled(run && printAllowed());
    A_GYOSYA_LOAD->setEnabled(run && printAllowed());
    if (SB_COUNT)
        SB_COUNT->clear();
}

// Accepts only the trend table with its condition dialog present; for another source the
// conditions stay untouched. The vendor comes from the trend's current row, the period from its
// dialog.
void TF_tsukibetsu_shiire::takeDrill(ReportWindow& source)
{
    auto* trend = qobject_cast<TF_shiire_suii*>(&source);
    if (!trend || !trend->F_shiire_suii_sql)
        return;
    TF_tsukibetsu_shiire_sql* d = F_tsukibetsu_shiire_sql;
    const TF_shiire_suii_sql* t = trend->F_shiire_suii_sql;
    d->E_GYOSYA_CD->setText(trend->list().fieldByName(u"GYOSYA_CD"_s).asString());
    d->E_GYOSYA_NAME->setText(PurchaseLookup::vendorName(d->E_GYOSYA_CD->text()));
    d->RB_YM->setChecked(true);
    d->E_Y_S->setValue(t->E_Y_S->value());
    d->E_M_S->setValue(t->E_M_S->value());
    d->E_Y_E->setValue(t->E_Y_E->value());
    d->E_M_E->setValue(t->E_M_E->value());
    // The date boxes are filled although year-month mode is chosen, because A_LOADExecute reads
    // its period from them. The end is the last day of the closing month: 2024/02 gives
    // 2024/02/01, a month later 2024/03/01, a day back 2024/02/29.
    const QDate first(t->E_Y_S->value(), t->E_M_S->value(), 1);
    const QDate last = QDate(t->E_Y_E->value(), t->E_M_E->value(), 1).addMonths(1).addDays(-1);
    d->E_S_DATE->setText(first.toString(u"yyyy/MM/dd"_s));
    d->E_E_DATE->setText(last.toString(u"yyyy/MM/dd"_s));
    setPrintEnabled(true);
}

void TF_tsukibetsu_shiire::A_LOADExecute()
{
    if (!hasRight(u"A_SHIIRETYO"_s))
        return;
    TF_tsukibetsu_shiire_sql* d = F_tsukibetsu_shiire_sql;
    // The ledger runs on the dialog's vendor and the texts of its dates (kept in year-month mode too).
    auto date = [](const QLineEdit* e) { return QDate::fromString(e->text().trimmed(), u"yyyy/MM/dd"_s); };
    Screen::BusyCursor busy;
    TF_shiiretyo::openFor({d->E_GYOSYA_CD->text().trimmed().toUpper(), date(d->E_S_DATE), date(d->E_E_DATE)});
}

void TF_tsukibetsu_shiire::A_GYOSYA_LOADExecute()
{
    TF_tsukibetsu_shiire_sql* d = F_tsukibetsu_shiire_sql;
    // runConditions goes along as the callback that rebuilds the table and its vendor label.
    PurchaseReports::editVendor(*this, d->GYOSYA_ID(), d->E_GYOSYA_CD->text(), [this] { runConditions(); });
}

void TF_tsukibetsu_shiire::A_PRINTExecute()
{
    ClientDataSet& ds = list();
    if (!ds.isActive() || ds.isEmpty())
        return;
    // Back to the same year and month, not to the first row of that month number.
    const QVariantList key{ds.fieldByName(u"DENPYO_Y"_s).value(), ds.fieldByName(u"DENPYO_M"_s).value()};
    ReportWindow::A_PRINTExecute();
    ds.locate(u"DENPYO_Y;DENPYO_M"_s, key);
}

PrintRequest TF_tsukibetsu_shiire::printRequest()
{
    PrintRequest r = ReportWindow::printRequest();
    r.REPORT_NAME = u"月別仕入集計表"_s;
    // Taken from the labels, so the sheet names the vendor and period of the last run even if the
    // dialog has been changed since.
    r.PARAM_1 = L_GYOSYA_NAME->text();
    r.PARAM_2 = L_KIKAN->text();
    return r;
}
