/*
 * Runs the yearly totals and shows them as a chart above a frozen grid pair. A run takes its
 * conditions from the dialog, or from result_ on a refresh, lets DM_db_syukei fill CDS_NENDO and
 * then draws the chart from those rows. result_ is the state the rest hangs on: tax mode, column
 * fields, commands, drilling and printing follow it, and a run that doesn't complete empties it.
 * GRAPH_DRAW serves both the window's chart and the print request, so both get their points by the
 * same rules.
 */
#include "Fnendo_syukei.h"

#include "Fnendo_syukei_kankyo.h"
#include "Fperiod_print.h"
#include "Fperiod_report.h"
#include "PeriodChart.h"
#include "PeriodColumns.h"
#include "PeriodRun.h"

#include <controls/FrozenGridPair.h>
#include <controls/ReportChart.h>
#include <controls/Rights.h>
#include <controls/ScreenContext.h>
#include <controls/ScreenSupport.h>
#include <data/DMdb_lookup.h>
#include <data/DMdb_syukei.h>
#include <dataset/ClientDataSet.h>
#include <dataset/Field.h>
#include <platform/Money.h>
#include <platform/Settings.h>

#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QSettings>
#include <QSplitter>
#include <QVBoxLayout>
#include <cmath>

using namespace Qt::StringLiterals;

TF_nendo_syukei* F_nendo_syukei = nullptr;

namespace {

// Added to a field name to get its tax-included twin: KEIYAKU becomes KEIYAKU_KOMI.
const QString kTaxIncludedSuffix = u"_KOMI"_s;
const QString kYearRowsHint = u"行ダブルクリックで選択している年度の完成工事集計表を表示します。"_s;

// The series and the names under which their switches are kept.
struct SeriesKey {
    QString series, stored;
};
// Same order as seriesNames. The stored part is put behind "Series" or "Marks", giving setting
// names such as SeriesKankodaka and MarksKankodaka.
const QList<SeriesKey>& seriesKeys()
{
    static const QList<SeriesKey> keys{{u"S_KANKODAKA"_s, u"Kankodaka"_s},
                                       {u"S_ARARI"_s, u"Arari"_s},
                                       {u"S_SU"_s, u"Su"_s},
                                       {u"S_RIEKI_RITSU"_s, u"RiekiRitsu"_s}};
    return keys;
}

// A stored switch: an integer (0 off, else on) or "True"/"False"; anything else is no value.
std::optional<bool> storedSeriesSwitch(const QSettings& s, const QString& key)
{
    const QVariant v = s.value(key);
    if (!v.isValid())
        return std::nullopt;
    // The integer test comes first and takes any number: "0" is off, "1" and " 2 " are on. Text
    // like "yes" or an empty value ends as nullopt, which readChartStates treats as unreadable.
    const QString text = v.toString().trimmed();
    bool number = false;
    const int n = text.toInt(&number);
    if (number)
        return n != 0;
    if (text.compare(u"True"_s, Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(u"False"_s, Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}

// Called while the base class's arguments are prepared, so the exception stops the window from
// being built at all instead of leaving it without a dataset.
ClientDataSet* nendoResultSet()
{
    if (!DM_db_syukei)
        throw std::logic_error("fiscal-year report without the totals data module");
    return DM_db_syukei->CDS_NENDO;
}

// A figure of a row as the chart takes it: empty stays empty (a gap), amounts as yen.
QVariant chartValue(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return {};
    if (v.metaType() == QMetaType::fromType<Money>())
        return v.value<Money>().toDouble();
    return v.toDouble();
}

// Decides the red figures in paintCells. Money is compared by its raw value, without a detour
// through double; empty and zero are not negative.
bool isNegative(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return false;
    if (v.metaType() == QMetaType::fromType<Money>())
        return v.value<Money>().raw() < 0;
    return v.toDouble() < 0;
}

// Runs before the ReportWindow part of w exists. The pointer is only captured for the dialog
// factory here, so no member of the window may be used in this function itself.
ListWindow::Declaration nendoDeclaration(TF_nendo_syukei* w)
{
    ListWindow::Declaration d = ReportWindow::report(u"F_nendo_syukei"_s, TF_nendo_syukei::reportName(), nendoResultSet(),
                                                     [w] { return new TF_period_sql(TF_period_sql::Kind::Nendo, w); });
    d.keyField = u"NENDO"_s;
    // Rows with a SORT_ID other than 0 are the summary rows; GRAPH_DRAW leaves them out by the
    // same field.
    d.sort.summaryField = u"SORT_ID"_s;
    d.refresh.delay = 200;
    d.actions = ListWindow::Edit | ListWindow::Conditions | ListWindow::Settings | ListWindow::Excel |
                ListWindow::Print | ListWindow::Text;
    d.hints.edit = u"選択している年度の完成工事集計表を作成します。"_s;
    d.hints.conditions = u"年度別集計表を作成します。"_s;
    d.hints.settings = u"年度別集計表の設定を行います。"_s;
    d.print.hint = u"印刷します。"_s;
    d.hints.status = u"行ダブルクリックで完成工事集計表表示"_s;
    d.layout.size = QSize(944, 680);
    // The labels of the run, the chart, and the grids below a splitter.
    d.layout.wrapGrid = [](QWidget* parent, QWidget* grid) {
        // The constructor finds L_KIKAN, L_TAX, Splitter1, Chart1 and P_GRID by the object names
        // given here. Renaming one on this side alone leaves its pointer null.
        auto* body = new QWidget(parent);
        body->setObjectName(u"P_BODY"_s);
        auto* v = new QVBoxLayout(body);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(2);
        v->addWidget(ReportWindow::headerLine({{.name = u"L_KIKAN"_s},
                                               {.name = u"L_TAX"_s,
                                                .right = true,
                                                .text = periodrun::taxLabel(false),
                                                .alignment = Qt::AlignRight | Qt::AlignVCenter}},
                                              4, u"P_LABELS"_s)(body));
        auto* split = new QSplitter(Qt::Vertical, body);
        split->setObjectName(u"Splitter1"_s);
        split->setChildrenCollapsible(false);
        auto* chart = new ReportChart(split, Qt::Vertical);
        chart->setObjectName(u"Chart1"_s);
        auto* area = new QWidget(split);
        area->setObjectName(u"P_GRID"_s);
        auto* l = new QVBoxLayout(area);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(grid);
        split->addWidget(chart);
        split->addWidget(area);
        // Extra height goes to the chart while the grid area keeps its own. The sizes set next act
        // as a proportion, 400 to 205, fitted to the height there is.
        split->setStretchFactor(0, 1);
        split->setStretchFactor(1, 0);
        split->setSizes({400, 205});
        v->addWidget(split, 1);
        return body;
    };
    return d;
}

}  // namespace

const QStringList& TF_nendo_syukei::seriesNames()
{
    static const QStringList names{u"S_KANKODAKA"_s, u"S_ARARI"_s, u"S_SU"_s, u"S_RIEKI_RITSU"_s};
    return names;
}

const QString& TF_nendo_syukei::reportName()
{
    static const QString name = u"年度別集計表"_s;
    return name;
}

// The order matters: dialog_ and L_TAX must be set before A_GRID_INI, which asks taxShown for the
// mode and writes the label, and the series are declared before readChartStates switches them.
// CommandCheck comes last, when the widgets its handler touches exist.
TF_nendo_syukei::TF_nendo_syukei(QWidget* parent) : ReportWindow(parent, nendoDeclaration(this))
{
    F_nendo_syukei = this;
    dialog_ = qobject_cast<TF_period_sql*>(conditionDialog());
    L_KIKAN = findChild<QLabel*>(u"L_KIKAN"_s);
    L_TAX = findChild<QLabel*>(u"L_TAX"_s);
    Chart1 = findChild<ReportChart*>(u"Chart1"_s);
    Splitter1 = findChild<QSplitter*>(u"Splitter1"_s);
    P_GRID = findChild<QWidget*>(u"P_GRID"_s);

    // The column groups as stored; an absent or empty one is off.
    {
        const auto store = settings();
        for (auto [name, member] : {std::pair{u"KeiyakuMeisaiVisible"_s, &KeiyakuMeisaiVisible},
                                    std::pair{u"NyukinMeisaiVisible"_s, &NyukinMeisaiVisible},
                                    std::pair{u"GenkaMeisaiVisible"_s, &GenkaMeisaiVisible}}) {
            // The text is kept as stored, but A_GRID_INI shows a group only for exactly "True";
            // "true" or "1" leaves it hidden.
            const QString v = store->value(name).toString();
            *member = v.isEmpty() ? u"False"_s : v;
        }
    }

    drill(u"A_LOAD"_s, u"工事内訳"_s, Qt::Key_F2, u"A_KANSEI"_s, Rights::kNoRight,
          [] { return TF_period_report::openKansei(); });
    loadCaption(u"工事内訳"_s);
    // Whatever entries the menu had are dropped, leaving the drill command alone.
    PM_EDIT->clear();
    PM_EDIT->addAction(A_LOAD);

    useFrozenGrid();
    for (TMultiTitleRxDBGrid* g : {RxDBGrid1, RxDBGrid2}) {
        g->setTitleHeight(32);
        // Summary rows are recognised in several ways: here and in paintCells by LastCode in
        // NENDO, in GRAPH_DRAW by SORT_ID, and in drillConditions by a NENDO that is no number. A
        // new kind of summary row has to satisfy all of them.
        g->setToolTip(kYearRowsHint);
        g->setSummaryRowTest(
            [](const ClientDataSet& ds) { return ds.fieldByName(u"NENDO"_s).asString() == TDM_db_syukei::LastCode; });
    }
    SB_PANEL0->setAlignment(Qt::AlignCenter);
    SB_COUNT->setAlignment(Qt::AlignCenter);
    paintCells();
    buildChart();
    readChartStates();
    A_GRID_INI();
    CommandCheck();
}

// The switches are read from Chart1, which still exists here because child widgets are deleted
// later, in the QWidget destructor. The dataset comes from the data module rather than this
// window, so it is closed explicitly.
TF_nendo_syukei::~TF_nendo_syukei()
{
    storeChartStates();
    list().close();
}

// --- columns

bool TF_nendo_syukei::taxShown() const
{
    // With a result present the dialog's radio button is ignored, so changing it and cancelling
    // can't pair the columns with figures of the other mode.
    return result_ ? result_->taxIncluded : dialog_->RB_KOMI->isChecked();
}

void TF_nendo_syukei::A_GRID_INI()
{
    A_GRID_INI(taxShown());
}

// Builds the columns for the given mode without looking at result_, which lets runConditions set
// them up before the new result is stored.
void TF_nendo_syukei::A_GRID_INI(bool taxIncluded)
{
    const QString x = taxIncluded ? kTaxIncludedSuffix : QString();
    L_TAX->setText(periodrun::taxLabel(taxIncluded));
    FIX_COLS = 1;
    // The year column keeps the width the user or the layout file gave it.
    const QList<GridColumn> fixed = keepWidths({column(u"NENDO_STR"_s, u";年度"_s, 100, Qt::AlignHCenter)});

    QList<GridColumn> right;
    // The count has one field for both tax modes; only the amounts take the suffix. The three
    // flags switch the contract, receipt and cost details, in that order.
    right << periodcolumns::amount(u"SU"_s, u";件数"_s, 50)
          << periodcolumns::upToCost(x, {KeiyakuMeisaiVisible == u"True", NyukinMeisaiVisible == u"True",
                                         GenkaMeisaiVisible == u"True"})
          << periodcolumns::profitAndUnpaid(x);
    setFrozenColumns(fixed, right);
    A_GRID_WIDTH_CONTROL();
}

void TF_nendo_syukei::A_GRID_WIDTH_CONTROL()
{
    if (GridPair)
        GridPair->fitLeft();
}

// --- painting

void TF_nendo_syukei::paintCells()
{
    // Runs for each painted cell and reads by row number, so the dataset's cursor doesn't move.
    // The first matching background wins: selected year row, summary row, then the column's group.
    // Groups are matched by the start of the field name, so KEIYAKU and KEIYAKU_KOMI get the same
    // colour.
    RxDBGrid1->addCellStyle([this](int row, const GridColumn& column, GridCellStyle& st) {
        ClientDataSet& ds = list();
        // A repaint can come when the dataset is closed or has fewer rows than the grid last
        // showed.
        if (!ds.isActive() || row < 0 || row >= ds.viewRowCount())
            return;
        const Field* nendo = ds.field(u"NENDO"_s);
        const bool summary = nendo && ds.cellValue(row, nendo->index()).toString() == TDM_db_syukei::LastCode;
        const ProgramSettings& ps = ScreenContext::settings();
        const QString& f = column.fieldName;
        st.selectionFrame = !summary;
        if (st.selected && !summary)
            st.background = ProgramSettings::color(ps.SelectGridColor);
        else if (summary)
            st.background = ProgramSettings::color(ps.ReadOnlyColor);
        else if (f.startsWith(u"KEIYAKU"_s))
            st.background = ProgramSettings::color(ps.ColKColor);
        else if (f.startsWith(u"SEIKYU"_s))
            st.background = ProgramSettings::color(ps.ColSColor);
        else if (f.startsWith(u"NYUKIN"_s) || f.startsWith(u"NEBIKI"_s))
            st.background = ProgramSettings::color(ps.ColNColor);
        else if (f.startsWith(u"G"_s))
            st.background = ProgramSettings::color(ps.ColGColor);
        else if (f.startsWith(u"RIEKI"_s) || f.startsWith(u"MISYU"_s) || f == u"NENDO_STR")
            st.background = ProgramSettings::color(ps.GridColor);
        else
            st.background = ProgramSettings::color(Colors::clWindow);

        const Field* field = ds.field(f);
        // Only Money and Double fields can turn red; a field of another type keeps the normal text
        // colour even below zero.
        const bool number = field && (field->type() == FieldType::Money || field->type() == FieldType::Double);
        st.text = number && isNegative(ds.cellValue(row, field->index())) ? QColor(Qt::red)
                                                                         : ProgramSettings::color(Colors::clWindowText);
        if (summary && f == u"NENDO_STR") {
            st.alignment = Qt::AlignHCenter | Qt::AlignVCenter;
            st.wordWrap = true;
        }
    });
}

// --- counts and commands

int TF_nendo_syukei::summaryRows() const
{
    // Must equal the number of summary rows a run writes in each mode, since the count and the
    // drill command subtract it. Of 8 records, 7 are years with tax included and 5 without.
    return taxShown() ? 1 : 3;
}

void TF_nendo_syukei::KENSU_SET()
{
    ClientDataSet& ds = list();
    const int n = ds.isActive() ? ds.recordCount() : 0;
    RxDBGrid2->setVerticalScrollBarPolicy(n > 1 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    GridPair->keepLevel();
    // The lower limit of 0 keeps an open but empty dataset from showing a negative count; a closed
    // one shows no count at all.
    if (ds.isActive())
        SB_COUNT->setText(countText(std::max(0, n - summaryRows())));
    else
        SB_COUNT->clear();
}

void TF_nendo_syukei::LOAD_ACTION_SET()
{
    ClientDataSet& ds = list();
    // Strictly greater, so a result holding nothing but its summary rows, such as 3 records
    // without tax, leaves the command off.
    A_LOAD->setEnabled(result_ && ds.isActive() && ds.recordCount() > summaryRows());
}

// Brings the count and the commands in line with result_ and the dataset. Excel and print need
// both a completed run and open rows, and print also asks printAllowed.
void TF_nendo_syukei::afterCommandCheck()
{
    if (!L_TAX || !GridPair)
        return;  // still being built
    KENSU_SET();
    LOAD_ACTION_SET();
    const bool shown = result_.has_value() && list().isActive();
    A_EXCEL->setEnabled(shown);
    A_PRINT->setEnabled(shown && printAllowed());
}

// --- runs

void TF_nendo_syukei::runConditions()
{
    // A confirmed run uses the dialog; a refresh repeats what is shown, not what the dialog holds after
    // a change that was cancelled.
    if (rerun_ && !result_)
        return;
    // A copy, because result_ is reset or overwritten further down while these conditions are
    // still the ones of this run.
    const periodrun::NendoConditions c = rerun_ ? *result_ : dialog_->nendo();
    const auto busy = busyRun();
    // Off for the length of the run, while the rows are being replaced; afterCommandCheck decides
    // on them again from result_.
    A_LOAD->setEnabled(false);
    A_PRINT->setEnabled(false);
    A_EXCEL->setEnabled(false);
    // The mode is passed explicitly since result_ still holds the previous run's; the overload
    // without an argument would build the columns for that one.
    A_GRID_INI(c.taxIncluded);
    const periodrun::Outcome out = runPeriodReport(this, reportName(), [&](RunProgress* p) {
        return DM_db_syukei->NENDO_EXEC(c, p);
    });
    if (!out.completed) {
        // Nothing of the earlier result stays on show. With result_ empty, a later refresh returns
        // at once until a run from the dialog completes, and GRAPH_DRAW on the closed dataset only
        // clears the four series.
        result_.reset();
        L_KIKAN->clear();
        list().close();
        ChartFill k(*Chart1, u"S_KANKODAKA"_s), a(*Chart1, u"S_ARARI"_s), s(*Chart1, u"S_SU"_s),
            r(*Chart1, u"S_RIEKI_RITSU"_s);
        GRAPH_DRAW(k, a, s, r);
        return;
    }
    // Stored before the chart is drawn, because GRAPH_DRAW picks the plain or tax-included fields
    // through taxShown, which reads result_.
    result_ = c;
    L_KIKAN->setText(out.heading);
    L_TAX->setText(out.taxLabel);
    ClientDataSet& ds = list();
    if (ds.isActive())
        ds.first();
    ChartFill k(*Chart1, u"S_KANKODAKA"_s), a(*Chart1, u"S_ARARI"_s), s(*Chart1, u"S_SU"_s),
        r(*Chart1, u"S_RIEKI_RITSU"_s);
    GRAPH_DRAW(k, a, s, r);
}

void TF_nendo_syukei::refreshRows()
{
    // Restores the flag when the method is left, also by an exception; otherwise the next
    // confirmed run would repeat the old conditions instead of the dialog's.
    QScopedValueRollback<bool> rerun(rerun_, true);
    runConditions();
}

// --- sorting

void TF_nendo_syukei::titleClicked(int displayIndex, const QString& fieldName)
{
    ClientDataSet& ds = list();
    if (!ds.isActive() || fieldName.isEmpty() || !ds.field(fieldName))
        return;
    // The first click sorts descending, then the direction alternates whatever title is clicked; the
    // summary rows stay last in their order. The chart keeps the order it was drawn in.
    ReportWindow::titleClicked(displayIndex, fieldName);
}

// --- chart

void TF_nendo_syukei::buildChart()
{
    periodchart::declareYears(*Chart1);
}

void TF_nendo_syukei::readChartStates()
{
    const auto store = settings();
    // One unreadable switch of a kind puts all four back to their default: series on, marks off.
    for (const auto& [prefix, fallback] : {std::pair{u"Series"_s, true}, std::pair{u"Marks"_s, false}}) {
        QList<bool> read;
        for (const SeriesKey& k : seriesKeys())
            if (const std::optional<bool> v = storedSeriesSwitch(*store, prefix + k.stored))
                read << *v;
        for (int i = 0; i < seriesKeys().size(); ++i) {
            // Unreadable switches were skipped, so positions in read match seriesKeys only when it
            // is full. With three of the four readable, even those three are passed over for the
            // default.
            const bool on = read.size() == seriesKeys().size() ? read.at(i) : fallback;
            if (prefix == u"Series")
                Chart1->setActive(seriesKeys().at(i).series, on);
            else
                Chart1->setMarksVisible(seriesKeys().at(i).series, on);
        }
    }
}

// Writes 1 or 0, which storedSeriesSwitch reads as integers, under the names readChartStates uses.
void TF_nendo_syukei::storeChartStates() const
{
    auto store = settings();
    for (const SeriesKey& k : seriesKeys()) {
        store->setValue(u"Series"_s + k.stored, Chart1->isActive(k.series) ? 1 : 0);
        store->setValue(u"Marks"_s + k.stored, Chart1->marksVisible(k.series) ? 1 : 0);
    }
}

void TF_nendo_syukei::GRAPH_DRAW(ChartFill& kankodaka, ChartFill& arari, ChartFill& su, ChartFill& riekiRitsu)
{
    // Cleared before any early return, so a closed dataset or a missing key field leaves empty
    // series, not the points of an earlier draw.
    for (ChartFill* f : {&kankodaka, &arari, &su, &riekiRitsu})
        f->clear();
    ClientDataSet& ds = list();
    if (!ds.isActive())
        return;
    const QString x = taxShown() ? kTaxIncludedSuffix : QString();
    // A missing field gives -1, which the helper below turns into an empty value and thus a gap.
    // Only SORT_ID and NENDO_STR are indispensable.
    auto index = [&ds](const QString& name) {
        const Field* f = ds.field(name);
        return f ? f->index() : -1;
    };
    const int sortId = index(u"SORT_ID"_s), label = index(u"NENDO_STR"_s), keiyaku = index(u"KEIYAKU"_s + x),
              rieki = index(u"RIEKI"_s + x), count = index(u"SU"_s), ritsu = index(u"RIEKI_RITSU"_s + x);
    if (sortId < 0 || label < 0)
        return;
    auto at = [&ds](int row, int column) { return column < 0 ? QVariant() : chartValue(ds.cellValue(row, column)); };
    // The rows in the order the dataset has now; the summary rows are no years.
    for (int row = 0; row < ds.viewRowCount(); ++row) {
        if (ds.cellValue(row, sortId).toInt() != 0)
            continue;
        const QString text = ds.cellValue(row, label).toString();
        kankodaka.add(at(row, keiyaku), text);
        arari.add(at(row, rieki), text);
        su.add(at(row, count), text);
        QVariant rate = at(row, ritsu);
        if (rate.isValid())
            rate = std::round(rate.toDouble() * 10000.0) / 10000.0;
        riekiRitsu.add(rate, text);
    }
}

// --- row commands

std::optional<periodrun::KanseiConditions> TF_nendo_syukei::drillConditions(const periodrun::KanseiConditions& target) const
{
    ClientDataSet& ds = list();
    if (!result_ || !DM_db_syukei || !ds.isActive() || ds.isEmpty())
        return std::nullopt;
    bool ok = false;
    const int year = ds.fieldByName(u"NENDO"_s).asString().toInt(&ok);
    if (!ok)
        return std::nullopt;  // a summary row
    // The fiscal year's bounds are read from the data module at the time of the drill; the year
    // and the other conditions come from the row and from result_.
    const periodrun::Period fy = DM_db_syukei->FISCAL_YEAR();
    return periodrun::kanseiForFiscalYear(target, *result_, year, fy.from, fy.to);
}

void TF_nendo_syukei::A_KANKYOExecute()
{
    TF_nendo_syukei_kankyo dialog(this, this);
    dialog.exec();
    // Repaints after a cancelled dialog too; everything below is for committed settings only.
    update();
    if (!dialog.COMMIT_FLG)
        return;
    // The columns and colours change at once; the figures stay as computed.
    A_GRID_INI();
    // paintCells fetches the colours from the settings at each paint, so repainting the viewports
    // is enough to show new ones.
    for (TMultiTitleRxDBGrid* g : {RxDBGrid1, RxDBGrid2})
        g->viewport()->update();
    CommandCheck();
}

// --- printing

void TF_nendo_syukei::A_PRINTExecute()
{
    ClientDataSet& ds = list();
    // Refused during a run, when the rows are being replaced, and without a completed result,
    // whose heading and tax label go into the request.
    if (isBusy() || !result_ || !ds.isActive())
        return;
    if (!PrintHostOpener::ready(this, reportName()))
        return;
    const QString choice = TF_period_print::ask(this, u"Fnendo_syukei"_s);
    update();
    if (choice.isEmpty())
        return;
    // Set only after a choice was made, so cancelling keeps the previous value, and before the
    // base class's printing starts.
    PRINT_KUBUN = choice;
    ReportWindow::A_PRINTExecute();
}

PrintRequest TF_nendo_syukei::printRequest()
{
    PrintRequest r = PrintRequest::fromGrid(reportName(), *RxDBGrid2);
    r.COMMAND = u"A_NENDO_SYUKEI"_s;
    r.PARAM_1 = L_KIKAN->text();
    r.PARAM_2 = L_TAX->text();
    // These targets write into the request and leave the window's chart alone. GRAPH_DRAW reads
    // the rows in their present order, so after a sort the printed points follow the sorted rows
    // while the window's chart still has the order of its last draw.
    ChartFill k(r, u"S_KANKODAKA"_s), a(r, u"S_ARARI"_s), s(r, u"S_SU"_s), rr(r, u"S_RIEKI_RITSU"_s);
    GRAPH_DRAW(k, a, s, rr);
    // The printed chart shows what the window's chart shows.
    for (const QString& name : seriesNames()) {
        r.series[name].active = Chart1->isActive(name);
        r.series[name].marks = Chart1->marksVisible(name);
    }
    return r;
}
