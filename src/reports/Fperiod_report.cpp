/*
 * Implements one window class that serves as three reports, told apart by its kind: unfinished
 * projects, finished projects and totals by customer. runConditions() is the centre: it takes
 * conditions from the dialog or from the last result, rebuilds the columns, runs the data module,
 * then stores the conditions in result_ and redraws the charts. Row commands, counts and exports
 * consult result_ rather than the dialog, so they match the rows on screen. The flag rerun_
 * decides between the two sources, and LOCATE_ID names the row to return to after an edit.
 */
#include "Fperiod_report.h"

#include "Fperiod_kankyo.h"
#include "Fperiod_print.h"
#include "Fnendo_syukei.h"
#include "PeriodColumns.h"
#include "PeriodRun.h"

#include <controls/FrozenGridPair.h>
#include <controls/GridExport.h>
#include <controls/MessageBox.h>
#include <controls/Rights.h>
#include <controls/ScreenContext.h>
#include <controls/ScreenSupport.h>
#include <costing/CostingScreens.h>
#include <data/CostAmounts.h>
#include <data/DMdb_lookup.h>
#include <data/DMdb_syukei.h>
#include <data/PeriodBreakdown.h>
#include <dataset/ClientDataSet.h>
#include <dataset/Field.h>
#include <dataset/ValueText.h>
#include <masters/Fcustmor_sub.h>
#include <platform/Money.h>
#include <platform/Settings.h>

#include <QChartView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QStatusBar>
#include <QMenuBar>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QSettings>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The constructor stores the window in the pointer of its kind; openKansei() tests F_kansei to
// reuse an open window.
TF_period_report* F_misei = nullptr;
TF_period_report* F_kansei = nullptr;
TF_period_report* F_cust_kosei = nullptr;

namespace {

using Kind = TF_period_report::Kind;

const QString kKomi = u"_KOMI"_s;

// The fixed differences between the reports, so that the constructor and the column code need not
// repeat them per kind.
struct Shape {
    QString form, caption, keyField, codeField, nameField;
    TF_period_sql::Kind dialog;
    QList<std::pair<QString, QString>> visible;  // the Visible properties and their defaults, in read order
};

// CustKosei leaves the switch and is answered by the final return, which gives the function a
// result on every path.
Shape shapeOf(Kind k)
{
    const QString t = u"True"_s, f = u"False"_s;
    switch (k) {
    case Kind::Misei:
        return {u"F_misei"_s, u"未成工事集計表"_s, u"KOJI_ID"_s, u"KOJI_CD"_s, u"KOJI_NAME_S"_s, TF_period_sql::Kind::Misei,
                {{u"CustVisible"_s, t}, {u"KeiyakuMeisaiVisible"_s, f}, {u"NyukinMeisaiVisible"_s, f},
                 {u"GenkaMeisaiVisible"_s, t}, {u"SashihikiVisible"_s, t}, {u"RiekiVisible"_s, f},
                 {u"KanseibiVisible"_s, f}, {u"EigyoVisible"_s, f}, {u"TantoVisible"_s, f},
                 {u"GijyutsusyaVisible"_s, f}}};
    case Kind::Kansei:
        return {u"F_kansei"_s, u"完成工事集計表"_s, u"KOJI_ID"_s, u"KOJI_CD"_s, u"KOJI_NAME_S"_s, TF_period_sql::Kind::Kansei,
                {{u"CustVisible"_s, t}, {u"KeiyakuMeisaiVisible"_s, f}, {u"NyukinMeisaiVisible"_s, f},
                 {u"GenkaMeisaiVisible"_s, t}, {u"TyakkobiVisible"_s, t}, {u"EigyoVisible"_s, f},
                 {u"TantoVisible"_s, f}, {u"GijyutsusyaVisible"_s, f}}};
    case Kind::CustKosei:
        break;
    }
    return {u"F_cust_kosei"_s, u"顧客別集計表"_s, u"CUST_ID"_s, u"CUST_CD"_s, u"CUST_NAME_S"_s, TF_period_sql::Kind::CustKosei,
            {{u"KeiyakuMeisaiVisible"_s, f}, {u"NyukinMeisaiVisible"_s, f}, {u"GenkaMeisaiVisible"_s, f}}};
}

ClientDataSet* datasetOf(Kind k)
{
    // This runs while the base class arguments are being made, so the data module must exist
    // before a report window is created; otherwise the exception ends the construction.
    if (!DM_db_syukei)
        throw std::logic_error("period report without the totals data module");
    return k == Kind::Misei ? DM_db_syukei->CDS_MISEI : k == Kind::Kansei ? DM_db_syukei->CDS_KANSEI
                                                                          : DM_db_syukei->CDS_CUST_KOSEI;
}

// Returns a reference to the pointer itself, so the constructor can assign through it and hand it
// to the instance claim.
TF_period_report*& globalOf(Kind k)
{
    return k == Kind::Misei ? F_misei : k == Kind::Kansei ? F_kansei : F_cust_kosei;
}

// Used as the layout's wrapGrid hook: it receives the finished grid part and returns the tab
// widget that takes its place. The constructor finds the tab widget and the page again by the
// object names set here, so the names must agree.
QWidget* pages(QWidget* parent, QWidget* gridPart)
{
    // The table page; the chart pages join it later.
    auto* tabs = new QTabWidget(parent);
    tabs->setObjectName(u"PageControl1"_s);
    tabs->setFocusPolicy(Qt::NoFocus);
    auto* page = new QWidget(tabs);
    page->setObjectName(u"TabSheet1"_s);
    auto* l = new QVBoxLayout(page);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(gridPart);
    tabs->addTab(page, u"集計表(&S)"_s);
    return tabs;
}

// The window w is still under construction when this runs, so it may be captured but not used. The
// lambda that needs it is called later, when the condition dialog is made.
ListWindow::Declaration declarationOf(Kind k, TF_period_report* w)
{
    const Shape s = shapeOf(k);
    ListWindow::Declaration d =
        ReportWindow::report(s.form, s.caption, datasetOf(k), [w, k] { return new TF_period_sql(shapeOf(k).dialog, w); });
    d.keyField = s.keyField;
    d.codeField = s.codeField;
    d.nameField = s.nameField;
    d.findLabel = k == Kind::CustKosei ? u"顧客名："_s : u"工事名："_s;
    d.actions = ListWindow::Edit | ListWindow::Conditions | ListWindow::Excel | ListWindow::Print | ListWindow::Text |
                ListWindow::Search | ListWindow::Settings;
    // The third panel's text until the first page change puts the page's own hint there.
    d.hints.status = u"グラフクリックでラベルの表示・非表示を切り替えます。"_s;
    const bool cust = k == Kind::CustKosei;
    // The name sorts by its reading; a project's work-type rows stay under it in either direction.
    d.sort.summaryField = u"SORT_ID"_s;
    if (cust) {
        d.sort.ties = u"CUST_ID"_s;
    } else {
        d.sort.fields = {{u"KOJI_NAME_S"_s, u"KOJI_NAME_KANA"_s}};
        // Rows with equal sort values are ordered by project and then by work type, so two
        // projects of the same name do not get their work-type rows mixed.
        d.sort.ties = u"KOJI_ID;KOJI_KOSYU_ID"_s;
        d.sort.sharesPlace = [](const ClientDataSet& row) { return row.fieldByName(u"KOJI_KOSYU_ID"_s).asInt() != 0; };
    }
    const QString what = cust ? u"顧客別集計表"_s : s.caption;
    d.hints.conditions = what + u"を作成します。"_s;
    d.hints.settings = what + u"の設定を行います。"_s;
    d.hints.edit = cust ? u"選択している顧客の完成工事集計表を表示します。"_s : u"選択している工事の工事台帳を表示します。"_s;
    d.hints.grid = cust ? u"行ダブルクリックで選択している顧客の完成工事集計表を表示します。"_s
                      : u"行ダブルクリックで工種別原価内訳の表示・非表示を切り替えます。"_s;
    d.layout.gridHeader = ReportWindow::headerLine(
        {{.name = u"L_KIKAN"_s}, {.name = u"L_TAX"_s, .right = true, .alignment = Qt::AlignRight | Qt::AlignVCenter}});
    d.layout.wrapGrid = pages;
    d.refresh.mode = ListWindow::Refresh::ExecSql;
    d.refresh.delay = 200;
    d.refresh.loadOnce = false;
    return d;
}

GridColumn col(const QString& field, const QString& caption, int width, Qt::Alignment a = Qt::AlignLeft)
{
    return ReportWindow::column(field, caption, width, a);
}

// True for the cost columns that have a KOSYU_ counterpart for work-type rows, with or without the
// tax suffix: G410 and G410_KOMI match, G440 does not. Painting and export both rely on this list,
// so they fill the same cells.
bool isAmountColumn(const QString& f)
{
    static const QStringList plain{u"G410"_s, u"G420"_s, u"G430"_s, u"G450"_s, u"GENKA"_s};
    for (const QString& p : plain)
        if (f == p || f == p + kKomi)
            return true;
    return false;
}

}  // namespace

// The steps build on one another. The base class has made the grids, menus and condition dialog;
// the Visible values must be read before the columns are built, and the chart pages must exist
// before their states are restored.
TF_period_report::TF_period_report(Kind kind, QWidget* parent)
    : ReportWindow(parent, declarationOf(kind, this)), kind_(kind), global_(globalOf(kind), this, InstanceClaim::ByOwner)
{
    globalOf(kind_) = this;
    // With no result yet, A_GRID_INI() below takes the tax choice from this dialog, so the pointer
    // must be set before that call.
    dialog_ = qobject_cast<TF_period_sql*>(conditionDialog());
    L_KIKAN = headerLabel(u"L_KIKAN"_s);
    L_TAX = headerLabel(u"L_TAX"_s);
    PageControl1 = findChild<QTabWidget*>(u"PageControl1"_s);
    TabSheet1 = findChild<QWidget*>(u"TabSheet1"_s);
    // The hint panel's long texts are cut, not a floor under the window's width.
    if (auto* hint = SB_SHITA ? SB_SHITA->findChild<QLabel*>(u"SB_HINT"_s) : nullptr)
        hint->setSizePolicy(QSizePolicy::Ignored, hint->sizePolicy().verticalPolicy());
    SORT_ORDER = ListWindowSort::Next::Ascending;
    const Shape s = shapeOf(kind_);

    // The Visible values as stored; an absent or empty one takes its default.
    {
        const auto store = settings();
        for (const auto& [name, fallback] : s.visible) {
            const QString v = store->value(name).toString();
            visible_.insert(name, v.isEmpty() ? fallback : v);
        }
    }

    // The search may find no menu, hence the tests before each use.
    QMenu* menu = MainMenu1->findChild<QMenu*>();
    // Drops the entries the row menu has so far; each branch below fills it in its own order.
    PM_EDIT->clear();
    if (kind_ == Kind::CustKosei) {
        drill(u"A_LOAD"_s, u"工事内訳"_s, Qt::Key_F2, u"A_KANSEI"_s, Rights::kNoRight, [] { return openKansei(); });
        loadCaption(u"工事内訳"_s);
        A_CUST_LOAD = addCommand({.name = u"A_CUST_LOAD"_s, .caption = u"顧客(&K)"_s, .hint = u"選択している顧客を呼び出します。"_s,
                                  .place = Command::Tool, .label = u"顧客"_s, .icon = QStyle::SP_FileDialogContentsView},
                                 [this] { A_CUST_LOADExecute(); });
        // Inserts directly after A_LOAD. If A_LOAD is the last entry, value() is out of range and
        // gives null, and insertAction() with a null position appends.
        if (menu)
            menu->insertAction(menu->actions().value(menu->actions().indexOf(A_LOAD) + 1), A_CUST_LOAD);
        PM_EDIT->addActions({A_LOAD, A_CUST_LOAD});
    } else {
        loadCaption(u"工事台帳"_s);
        A_KOSYU_GENKA = addCommand({.name = u"A_KOSYU_GENKA"_s, .caption = u"工種別原価内訳"_s, .key = Qt::Key_F1,
                                    .hint = u"選択している工事の工種別原価内訳を表示します。"_s},
                                   [this] { A_KOSYU_GENKAExecute(); });
        // F1 leads the tool bar, before 工事台帳 F2.
        addToolCommandBeside(A_KOSYU_GENKA, u"工種原価 ［F1］"_s, QStyle::SP_FileDialogListView, A_LOAD, true);
        A_KOJI_LOAD = addCommand({.name = u"A_KOJI_LOAD"_s, .caption = u"工事(&K)"_s, .hint = u"選択している工事を呼び出します。"_s,
                                  .place = Command::Tool, .label = u"工事"_s, .icon = QStyle::SP_FileDialogContentsView},
                                 [this] { A_KOJI_LOADExecute(); });
        if (menu) {
            menu->insertAction(A_LOAD, A_KOSYU_GENKA);
            menu->insertAction(menu->actions().value(menu->actions().indexOf(A_LOAD) + 1), A_KOJI_LOAD);
        }
        PM_EDIT->addActions({A_KOSYU_GENKA, A_LOAD, A_KOJI_LOAD});
        setRowCommand(A_KOSYU_GENKA);
    }
    PM_EDIT->addSeparator();
    PM_EDIT->addAction(A_SERCH);
    // The menu lists 集計, 設定, then 検索.
    if (menu) {
        // The search entry is taken out before the position is worked out. If it already stood
        // right after A_KANKYO, it would otherwise be its own insertion point.
        menu->removeAction(A_SERCH);
        menu->insertAction(menu->actions().value(menu->actions().indexOf(A_KANKYO) + 1), A_SERCH);
    }

    // The figures are read cell by cell; the identity columns select the whole row.
    useFrozenGrid()->setScrollingCells();
    for (TMultiTitleRxDBGrid* g : {RxDBGrid1, RxDBGrid2}) {
        g->setTitleHeight(32);
        // Both grids carry the same tip because PageControl1Change() copies it to the hint panel
        // when the table page is shown.
        g->setToolTip(RxDBGrid1->toolTip());
        // The rows of the result carry their own kind; the report's painting tells them apart.
        g->setSummaryRowTest([](const ClientDataSet& ds) { return ds.fieldByName(u"SORT_ID"_s).asInt() > 0; });
    }
    // CommandCheck() closes the sequence, since afterCommandCheck() looks at the commands, the tax
    // label and the chart pages made before it.
    paintCells();
    A_GRID_INI();
    buildChartPages();
    readChartStates();
    CommandCheck();
}

// The chart states are written while the chart still exists. The dataset comes from the data
// module and not from this window, so it is closed here explicitly.
TF_period_report::~TF_period_report()
{
    writeChartStates();
    list().close();
}

// The names come from the shape and not from visible_, so they keep the shape's order.
QStringList TF_period_report::visibleNames() const
{
    QStringList out;
    for (const auto& p : shapeOf(kind_).visible)
        out << p.first;
    return out;
}

// --- columns

void TF_period_report::A_GRID_INI()
{
    // The columns follow the tax mode of the rows on screen; the dialog counts only while there is
    // no result.
    A_GRID_INI(result_ ? result_->taxIncluded : dialog_->RB_KOMI->isChecked());
}

// The tax mode is part of the field names: with tax, SASHIHIKI becomes SASHIHIKI_KOMI. Changing it
// therefore means building the scrolling columns anew, not just relabelling them.
void TF_period_report::A_GRID_INI(bool taxIncluded)
{
    const QString x = taxIncluded ? kKomi : QString();
    L_TAX->setText(periodrun::taxLabel(taxIncluded));
    auto on = [this](const QString& name) { return visible_.value(name) == u"True"_s; };
    const Qt::Alignment c = Qt::AlignHCenter, r = Qt::AlignRight;

    QList<GridColumn> fixed;
    if (kind_ == Kind::CustKosei) {
        fixed << col(u"CUST_CD"_s, u";CodeNo"_s, 80, c) << col(u"CUST_NAME_S"_s, u";顧客名"_s, 120);
    } else {
        fixed << col(u"KOJI_CD"_s, u";CodeNo"_s, 80, c) << col(u"KOJI_NAME_S"_s, u";工事名"_s, 160);
        if (on(u"CustVisible"_s))
            fixed << col(u"CUST_NAME_S"_s, u";顧客名"_s, 120);
        if (on(u"EigyoVisible"_s))
            fixed << col(u"EIGYO_NAME"_s, u";営業担当"_s, 80);
        if (on(u"TantoVisible"_s))
            fixed << col(u"TANTO_NAME"_s, u";工事担当"_s, 80);
        if (on(u"GijyutsusyaVisible"_s))
            fixed << col(u"GIJYUTSUSYA_NAME"_s, u";配置技術者"_s, 80);
        if (kind_ == Kind::Misei) {
            fixed << col(u"KOKI_S"_s, u";着工日"_s, 80, c);
            if (on(u"KanseibiVisible"_s))
                fixed << col(u"KOKI_E"_s, u";完成予定日"_s, 80, c);
        } else {
            if (on(u"TyakkobiVisible"_s))
                fixed << col(u"KOKI_S"_s, u";着工日"_s, 80, c);
            fixed << col(u"KOKI_E"_s, u";完成日"_s, 80, c);
        }
    }
    // The widths the user gave the identity columns survive a rebuild.
    fixed = keepWidths(fixed);
    // Counted after the optional columns are in. With its default flags Misei has code, name,
    // customer and start date, which makes 4; Kansei adds the completion date and has 5.
    FIX_COL_COUNT = int(fixed.size());

    QList<GridColumn> right;
    if (kind_ == Kind::CustKosei)
        right << col(u"SU"_s, u";件数"_s, 50, r);
    right << periodcolumns::upToCost(x, {on(u"KeiyakuMeisaiVisible"_s), on(u"NyukinMeisaiVisible"_s),
                                         on(u"GenkaMeisaiVisible"_s)});
    // Misei offers its two result pairs, amount and ratio, as options; the other two reports take
    // a fixed set of profit and unpaid columns.
    if (kind_ == Kind::Misei) {
        if (on(u"SashihikiVisible"_s))
            right << col(u"SASHIHIKI"_s + x, u"③-⑤;収支差額"_s, 80, r)
                  << col(u"SASHIHIKI_RITSU"_s + x, u";収支率"_s, 60, r);
        if (on(u"RiekiVisible"_s))
            right << col(u"RIEKI"_s + x, u"①-④-⑤;粗利益"_s, 80, r) << col(u"RIEKI_RITSU"_s + x, u";利益率"_s, 60, r);
    } else {
        right << periodcolumns::profitAndUnpaid(x);
    }
    setFrozenColumns(fixed, right);
}

// --- painting

void TF_period_report::paintCells()
{
    // The style function captures nothing but the window and looks up the dataset, kind and
    // colours on each call. It is therefore registered once and stays right after a new run, a
    // column rebuild or a change of colours.
    RxDBGrid1->addCellStyle([this](int row, const GridColumn& column, GridCellStyle& st) {
        ClientDataSet& ds = list();
        if (!ds.isActive() || row < 0 || row >= ds.viewRowCount())
            return;
        // Reads the row being painted, not the current record. A field the report lacks gives an
        // invalid QVariant, which turns into an empty text or 0, so the tests below simply fail
        // for it.
        auto value = [&](const QString& name) -> QVariant {
            const Field* f = ds.field(name);
            return f ? ds.cellValue(row, f->index()) : QVariant();
        };
        const ProgramSettings& ps = ScreenContext::settings();
        const bool cust = kind_ == Kind::CustKosei;
        const QString& field = column.fieldName;
        const QString codeField = cust ? u"CUST_CD"_s : u"KOJI_CD"_s;
        const QString nameField = cust ? u"CUST_NAME_S"_s : u"KOJI_NAME_S"_s;
        // Summary rows carry LastCode in the code column. They are excluded from the selection
        // colour and the selection frame.
        const bool summary = value(codeField).toString() == TDM_db_syukei::LastCode;
        const bool selected = st.selected && !summary;
        st.selectionFrame = !summary;

        // Background: selection, summary rows, the project's own colour, then by column.
        static const QStringList identity{u"HAIFU_FLG"_s,  u"KOJI_CD"_s,   u"KOJI_NAME_S"_s, u"CUST_NAME_S"_s,
                                          u"KOKI_S"_s,     u"KOKI_E"_s,    u"EIGYO_NAME"_s,  u"TANTO_NAME"_s,
                                          u"GIJYUTSUSYA_NAME"_s, u"CUST_CD"_s};
        const QVariant colour = cust ? QVariant() : value(u"KOJI_COLOR"_s);
        // The first match wins. The identity list must come before the prefix tests:
        // GIJYUTSUSYA_NAME starts with G and would otherwise get the cost colour.
        if (selected)
            st.background = ProgramSettings::color(ps.SelectGridColor);
        else if (summary)
            st.background = ProgramSettings::color(ps.ReadOnlyColor);
        else if (colour.isValid() && !colour.isNull())
            st.background = ProgramSettings::color(TColor(colour.toLongLong()));
        else if (identity.contains(field))
            st.background = ProgramSettings::color(ps.GridColor);
        else if (field.startsWith(u"KEIYAKU"_s))
            st.background = ProgramSettings::color(ps.ColKColor);
        else if (field.startsWith(u"SEIKYU"_s))
            st.background = ProgramSettings::color(ps.ColSColor);
        else if (field.startsWith(u"NYUKIN"_s) || field.startsWith(u"NEBIKI"_s))
            st.background = ProgramSettings::color(ps.ColNColor);
        else if (field.startsWith(u"G"_s))
            st.background = ProgramSettings::color(ps.ColGColor);
        else if (field.startsWith(u"RIEKI"_s) ||
                 field.startsWith(kind_ == Kind::Misei ? u"SASHIHIKI"_s : u"MISYU"_s))
            st.background = ProgramSettings::color(ps.GridColor);
        else
            st.background = ProgramSettings::color(Colors::clWindow);

        // Negative amounts and ratios red; the unallocatable common cost's name too.
        const Field* f = ds.field(field);
        // Restricted to the Money and Double field types, so a text that happens to read as a
        // negative number is not painted red.
        const bool number = f && (f->type() == FieldType::Money || f->type() == FieldType::Double);
        const QVariant v = f ? ds.cellValue(row, f->index()) : QVariant();
        st.text = ProgramSettings::color(Colors::clWindowText);
        if (number && v.isValid() && !v.isNull() && v.toDouble() < 0)
            st.text = Qt::red;
        if (kind_ == Kind::Misei && field == u"KOJI_NAME_S" && v.toString() == u"（配賦不能共通原価）")
            st.text = Qt::red;

        // A work-type row: its name indented in blue and its own cost; the rest blank.
        if (!cust && value(u"KOJI_KOSYU_ID"_s).toInt() > 0) {
            if (field == u"KOJI_NAME_S") {
                st.content = value(u"KOSYU_NAME"_s).toString();
                st.text = Qt::blue;
                st.alignment = Qt::AlignLeft;
                st.indent = 15;
            } else if (isAmountColumn(field)) {
                // The cost of a work type sits in a parallel field of the same row: for column
                // G410_KOMI it is KOSYU_G410_KOMI. The column's own field is not shown here.
                const QVariant k = value(u"KOSYU_"_s + field);
                // A missing cost leaves the cell blank, which keeps it distinct from a cost of 0.
                if (k.isValid() && !k.isNull()) {
                    const double amount = k.toDouble();
                    st.content = ValueText::formatNumber(amount, u",0"_s);
                    st.text = amount < 0 ? QColor(Qt::red) : QColor(Qt::blue);
                } else {
                    st.content = QString();
                }
                st.alignment = Qt::AlignRight;
            } else {
                st.content = QString();
            }
            // Leaves before the summary rules, which would otherwise go on to change the content
            // or alignment just set.
            return;
        }
        // Summary rows: the label centred, no code.
        if (summary && field == codeField)
            st.content = QString();
        else if (field == nameField && value(u"CUST_ID"_s).toString() == TDM_db_syukei::LastCode)
            st.alignment = Qt::AlignHCenter;
    });
}

// --- runs

void TF_period_report::runConditions()
{
    // A run the user confirmed, or a drill-in, uses the dialog; a refresh repeats what is shown, not
    // what the dialog holds after a change that was cancelled.
    if (rerun_ && !result_)
        return;  // nothing shown, nothing to refresh
    // rerun_ is raised by refreshRows() and by the commands that edit a project or customer, and
    // cleared by takeDrill(). When it is up, the early return above has already made sure that
    // result_ holds conditions to copy.
    const bool fromDialog = !rerun_;
    // The new state is gathered aside and moved into result_ after a completed run, so a run that
    // stops halfway cannot leave conditions that do not belong to the rows.
    Result next;
    periodrun::MiseiConditions mc;
    periodrun::KanseiConditions kc;
    if (kind_ == Kind::Misei) {
        mc = fromDialog ? dialog_->misei() : result_->misei;
        next.taxIncluded = mc.taxIncluded;
        next.allocate = mc.allocate;
        next.singleMonth = !mc.cumulative;
        // The last cost month is kept as a key, and A_KOSYU_GENKAExecute() hands it on, so a later
        // breakdown ends in the same month as the totals.
        next.costEnd = costing::monthKey(mc.year, mc.month);
        next.misei = mc;
    } else {
        kc = fromDialog ? dialog_->kansei() : result_->kansei;
        next.taxIncluded = kc.taxIncluded;
        next.allocate = kc.allocate;
        // With cumulative totals the cost period has an open end; otherwise it ends in the chosen
        // month, for which day 1 stands because that date exists in every month.
        next.costEnd = costing::monthKey(kc.totalCumulative ? periodrun::openEnd() : QDate(kc.untilYear, kc.untilMonth, 1));
        next.kansei = kc;
    }
    // The tax mode is passed explicitly. result_ still holds the previous run's conditions, so the
    // overload without an argument could build the columns for the wrong mode.
    A_GRID_INI(next.taxIncluded);
    const QString caption = shapeOf(kind_).caption;
    // The lambda refers to the local conditions, which is fine because the outcome is returned
    // before they go out of scope. The pointer p lets the data module report its progress.
    const periodrun::Outcome out = runPeriodReport(this, caption, [&](RunProgress* p) {
        switch (kind_) {
        case Kind::Misei:
            return DM_db_syukei->MISEI_EXEC(mc, p);
        case Kind::Kansei:
            return DM_db_syukei->KANSEI_EXEC(kc, p);
        case Kind::CustKosei:
            break;
        }
        return DM_db_syukei->CUST_KOSEI_EXEC(kc, p);
    });
    // Reset for completed and uncompleted runs alike, to the value the constructor gave it, so an
    // earlier title click has no effect on the next one.
    SORT_ORDER = ListWindowSort::Next::Ascending;
    if (!out.completed) {
        // Dropping the result also makes later refreshes return at once and keeps the work-type
        // command from acting, since both need the conditions of a finished run.
        result_.reset();
        L_KIKAN->clear();
        GRAPH_DRAW();
        return;
    }
    result_ = next;
    L_KIKAN->setText(out.heading);
    L_TAX->setText(out.taxLabel);
    ClientDataSet& ds = list();
    // After an edit the cursor returns to the edited row. If the new result no longer contains it,
    // for example because its data now falls outside the conditions, the first row is taken.
    if (!LOCATE_ID.isEmpty() && ds.isActive() && !ds.locate(declaration().keyField, {LOCATE_ID}))
        ds.first();
    // The charts follow the new rows; the page shown sets the commands and the hint.
    GRAPH_DRAW();
    PageControl1Change();
}

// Takes over conditions from the window the user came from. Only the finished-projects report
// accepts them, from the fiscal-year report or the customer report; in other combinations nothing
// changes.
void TF_period_report::takeDrill(ReportWindow& source)
{
    // From the fiscal-year report: that year's completion months, totalled cumulatively; this report's
    // own choices that the fiscal-year report does not name stay as they are.
    if (auto* years = qobject_cast<TF_nendo_syukei*>(&source); years && kind_ == Kind::Kansei) {
        // The current choices go in as the base and come back adapted to the year. Without a value
        // the dialog and the last result stay untouched.
        if (const std::optional<periodrun::KanseiConditions> c = years->drillConditions(dialog_->kansei())) {
            dialog_->setKansei(*c);
            LOCATE_ID.clear();
            result_.reset();
            rerun_ = false;
        }
        return;
    }
    auto* from = qobject_cast<TF_period_report*>(&source);
    if (!from || from->kind_ != Kind::CustKosei || kind_ != Kind::Kansei)
        return;
    ClientDataSet& ds = from->list();
    // Without a row there is no customer to restrict the conditions to.
    if (!ds.isActive() || ds.isEmpty())
        return;
    // The customer report's conditions as its result was made, for the customer of its row.
    const periodrun::KanseiConditions base = from->result_ ? from->result_->kansei : from->dialog_->kansei();
    dialog_->setKansei(periodrun::kanseiForCustomer(base, ds.fieldByName(u"CUST_ID"_s).asString(),
                                                    ds.fieldByName(u"CUST_CD"_s).asString()));
    // The noted row and the old result belong to the previous conditions; keeping them would let a
    // refresh bring back the former list.
    LOCATE_ID.clear();
    result_.reset();
    rerun_ = false;  // the run that follows uses the conditions just set
}

void TF_period_report::refreshRows()
{
    // The rollback restores the flag on leaving, also by an exception, so the next confirmed run
    // reads the dialog again.
    QScopedValueRollback<bool> rerun(rerun_, true);
    runConditions();
}

TF_period_report* TF_period_report::openKansei()
{
    // The new object's address need not be kept here: the constructor stores it in F_kansei, which
    // is why the pointer can be used on the next line.
    if (!F_kansei)
        new TF_period_report(Kind::Kansei, nullptr);
    F_kansei->showInMdi();
    return F_kansei;
}

// --- counts and commands

// The summary rows of the result: 税込合計 alone with tax, else also 小計 and 消費税.
int TF_period_report::summaryRows() const
{
    // Without a result the tax mode is read back from the label, which A_GRID_INI() set for the
    // columns now shown.
    return (result_ ? result_->taxIncluded : L_TAX->text() == periodrun::taxLabel(true)) ? 1 : 3;
}

bool TF_period_report::dataRows() const
{
    const ClientDataSet& ds = list();
    // The total must exceed the summary rows. Without tax, 3 records are nothing but summary and
    // count as empty, while 4 mean one data row.
    return ds.isActive() && ds.recordCount() > summaryRows();
}

void TF_period_report::ShowRecordCount()
{
    ClientDataSet& ds = list();
    if (!ds.isActive())
        return;
    // An open but empty dataset would give 0 - 3 = -3 without tax; the lower bound shows 0
    // instead.
    SB_COUNT->setText(countText(std::max(0, ds.recordCount() - summaryRows())));
}

void TF_period_report::SetActionState()
{
    const bool on = dataRows();
    // A report has just the commands its constructor branch created, so some of these pointers are
    // null.
    for (QAction* a : {A_KOSYU_GENKA, A_LOAD, A_KOJI_LOAD, A_CUST_LOAD, A_SERCH})
        if (a)
            a->setEnabled(on);
}

void TF_period_report::afterCommandCheck()
{
    if (!L_TAX)
        return;  // still being built
    ShowRecordCount();
    // This sets the commands by the rows present and must come before the chart test, which then
    // switches the row commands off again. Search is not among those, so it keeps the state set
    // here.
    SetActionState();
    // A chart page has no current row to act on.
    if (chartPageActive())
        for (QAction* a : {A_LOAD, A_KOSYU_GENKA, A_KOJI_LOAD, A_CUST_LOAD})
            if (a)
                a->setEnabled(false);
}

// --- sorting

void TF_period_report::titleClicked(int displayIndex, const QString& fieldName)
{
    ClientDataSet& ds = list();
    // The test stands before the base call so that a click on a column without a dataset field
    // does not redraw the charts either.
    if (!ds.isActive() || fieldName.isEmpty() || !ds.field(fieldName))
        return;
    ReportWindow::titleClicked(displayIndex, fieldName);
    // The bars follow the table's order.
    GRAPH_DRAW();
}

// --- row commands

void TF_period_report::A_KOSYU_GENKAExecute()
{
    ClientDataSet& ds = list();
    // A result is required here, not just rows, because the breakdown needs the months and the
    // allocation choice of the run that made them.
    if (kind_ == Kind::CustKosei || !result_ || !periodrun::isProjectRow(ds))
        return;
    periodrun::BreakdownMonths months;
    months.singleMonth = result_->singleMonth;
    months.endKey = result_->costEnd;
    months.allocate = result_->allocate;
    Screen::BusyCursor cursor;
    // Toggling inserts or removes rows below the project, so the count and the command states are
    // brought up to date afterwards.
    periodrun::toggleWorkTypes(*DM_db_syukei, ds, months);
    Record_Count();
    CommandCheck();
}

// The summary rows and the common-cost rows lead nowhere; a work-type row leads to its project.
bool TF_period_report::onProject() const
{
    ClientDataSet& ds = list();
    if (kind_ == Kind::CustKosei || !ds.isActive() || ds.isEmpty())
        return false;
    return ds.fieldByName(u"CUST_ID"_s).asString() != TDM_db_syukei::LastCode &&
           ds.fieldByName(u"KOJI_ID"_s).asString() != u"0000000000";
}

void TF_period_report::A_LOADExecute()
{
    if (!onProject())
        return;
    ClientDataSet& ds = list();
    const QString kojiCd = ds.fieldByName(u"KOJI_CD"_s).asString();
    // The ledger is opened with the allocation choice behind the figures on screen; the dialog
    // decides when there is no result.
    const bool haifu = result_ ? result_->allocate : !dialog_->RB_NOT_HAIFU->isChecked();
    Screen::BusyCursor cursor;
    // LOAD_FLG is up while the ledger opens and regains its former value on every way out.
    QScopedValueRollback<bool> loading(LOAD_FLG, true);
    openLedgerForProject(kojiCd, haifu);
}

void TF_period_report::A_KOJI_LOADExecute()
{
    if (!onProject())
        return;
    ClientDataSet& ds = list();
    // Copied before the edit, because the rerun replaces the rows and with them the current
    // record.
    const QString kojiId = ds.fieldByName(u"KOJI_ID"_s).asString();
    // No value and false are treated alike: the rows are left as they are and nothing is run
    // again.
    if (!ScreenContext::editRowProject(this, list()).value_or(false))
        return;
    Screen::BusyCursor cursor;
    const auto busy = busyRun();
    // With the flag up, the run repeats the conditions of the shown result even if the dialog was
    // changed meanwhile.
    QScopedValueRollback<bool> rerun(rerun_, true);
    LOCATE_ID = kojiId;
    runConditions();
    Record_Count();
    CommandCheck();
}

void TF_period_report::A_CUST_LOADExecute()
{
    ClientDataSet& ds = list();
    // The last record is refused by its position, and the next test refuses summary rows by their
    // codes, since neither stands for a customer.
    if (kind_ != Kind::CustKosei || !ds.isActive() || ds.isEmpty() || ds.recNo() == ds.recordCount())
        return;
    if (ds.fieldByName(u"CUST_ID"_s).asString() == TDM_db_syukei::LastCode || ds.fieldByName(u"SORT_ID"_s).asInt() == 1)
        return;
    if (!hasRight(u"A_M_CUSTMOR"_s, Rights::kCustmor))
        return;
    const QString custId = ds.fieldByName(u"CUST_ID"_s).asString();
    bool saved = false;
    {
        Screen::BusyCursor cursor;
        // GRID_REFRESH_FLG is false while the dialog is open. The block ends before the rerun, so
        // by then the flag has its former value and the dialog is gone; the outcome is therefore
        // copied to saved.
        QScopedValueRollback<bool> refresh(GRID_REFRESH_FLG, false);
        TF_custmor_sub dialog(this);
        dialog.KEY_ID = custId;
        dialog.KEY_CD = ds.fieldByName(u"CUST_CD"_s).asString();
        dialog.P_KUBUN->setChange();
        dialog.exec();
        saved = dialog.COMMIT_FLG;
    }
    update();
    if (!saved)
        return;
    // The lookup is refreshed before the rerun and independently of it, as runConditions() returns
    // early when there is no result.
    if (DM_db_lookup)
        DM_db_lookup->refreshLookup(u"CDS_T_CUSTMOR"_s);
    Screen::BusyCursor cursor;
    const auto busy = busyRun();
    QScopedValueRollback<bool> rerun(rerun_, true);
    LOCATE_ID = custId;
    runConditions();
    Record_Count();
    CommandCheck();
}

// --- charts

periodchart::Report TF_period_report::report() const
{
    switch (kind_) {
    case Kind::Misei:
        return periodchart::Report::Misei;
    case Kind::Kansei:
        return periodchart::Report::Kansei;
    case Kind::CustKosei:
        break;
    }
    return periodchart::Report::CustKosei;
}

void TF_period_report::buildChartPages()
{
    const ProgramSettings& ps = ScreenContext::settings();
    const periodchart::ScreenCharts charts = periodchart::screenCharts(PageControl1, report(), ps.GraphHeight, ps.GraphPerPage);
    TabSheet2 = charts.bars;
    TabSheet3 = charts.shares;
    Chart1 = charts.chart;
    C_KANKODAKA = charts.contractPie;
    C_ARARI = charts.profitPie;
    QList<std::pair<QWidget*, QString>> chartPages{{TabSheet2, u"グラフ(&G)"_s}};
    // A report without a share page has no pies, so neither the turn commands nor their menus are
    // created. Later code tests the pie pointers for this reason.
    if (TabSheet3) {
        A_TURN1 = addAction(u"A_TURN1"_s, u"グラフを回転"_s, QKeySequence(), [this] { A_TURN1Execute(); });
        A_TURN2 = addAction(u"A_TURN2"_s, u"グラフを回転"_s, QKeySequence(), [this] { A_TURN2Execute(); });
        PM_GRAPH1 = new QMenu(this);
        PM_GRAPH1->setObjectName(u"PM_GRAPH1"_s);
        PM_GRAPH1->addAction(A_TURN1);
        PM_GRAPH2 = new QMenu(this);
        PM_GRAPH2->setObjectName(u"PM_GRAPH2"_s);
        PM_GRAPH2->addAction(A_TURN2);
        connect(C_KANKODAKA, &ReportChart::contextMenuRequested, this, [this](const QPoint& at) { PM_GRAPH1->popup(at); });
        connect(C_ARARI, &ReportChart::contextMenuRequested, this, [this](const QPoint& at) { PM_GRAPH2->popup(at); });
        chartPages << std::pair<QWidget*, QString>{TabSheet3, u"構成比(&P)"_s};
    }
    // The chart first, and shown on opening, when the program is set so; else the table.
    const bool chartFirst = ps.GRAPH_FIRST_FLG;
    // The counter grows with each page. With the chart first, bars and shares take places 0 and 1
    // and push the table to 2; otherwise the table stays at 0 and they take 1 and 2.
    int at = chartFirst ? 0 : 1;
    for (const auto& [page, caption] : chartPages)
        PageControl1->insertTab(at++, page, caption);
    PageControl1->setCurrentIndex(0);
    // Connected after the pages are inserted and the first is selected, so building the tabs does
    // not call PageControl1Change() on an unfinished window.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int) { guard([this] { PageControl1Change(); }); });
}

bool TF_period_report::chartPageActive() const
{
    QWidget* page = PageControl1 ? PageControl1->currentWidget() : nullptr;
    // The test for a null page is needed because TabSheet3 is null in a report without shares, and
    // two null pointers would compare equal.
    return page && (page == TabSheet2 || page == TabSheet3);
}

periodchart::ScreenCharts TF_period_report::charts() const
{
    // Filled by position, in the order bar page, share page, bar chart, contract pie, profit pie.
    return {TabSheet2, TabSheet3, Chart1, C_KANKODAKA, C_ARARI};
}

void TF_period_report::readChartStates()
{
    periodchart::restoreStates(*Chart1, report(), *settings());
}

void TF_period_report::writeChartStates()
{
    if (Chart1)
        periodchart::saveStates(*Chart1, report(), *settings());
}

QList<ChartFill> TF_period_report::chartSeries()
{
    // Pairs each series with the chart on screen that shows it. A_PRINTExecute() builds the
    // corresponding list for a print request, and GRAPH_DRAW() can fill either.
    QList<ChartFill> out;
    const periodchart::ScreenCharts shown = charts();
    for (const auto& s : periodchart::seriesOf(report()))
        out << ChartFill(*shown.chartOf(s), s.screen);
    return out;
}

void TF_period_report::GRAPH_DRAW(QList<ChartFill> series)
{
    // A failure while filling is shown to the user and goes no further, so runConditions() can
    // still finish its work on the table and the charts are refreshed regardless.
    try {
        periodchart::fill(report(), list(), result_ ? result_->taxIncluded : dialog_->RB_KOMI->isChecked(), series);
    } catch (const std::exception& e) {
        Msg::error(QString::fromUtf8(e.what()), this);
    }
    // The screen's chart: its thickness and first page, also when the series were a print's.
    const ProgramSettings& ps = ScreenContext::settings();
    Chart1->setBarThickness(ps.GraphHeight);
    Chart1->setRowsPerPage(ps.GraphPerPage);
    Chart1->refresh();
    Chart1->setPosition(0);
    for (ReportChart* pie : {C_KANKODAKA, C_ARARI})
        if (pie)
            pie->refresh();
}

void TF_period_report::PageControl1Change()
{
    QLabel* hint = SB_SHITA ? SB_SHITA->findChild<QLabel*>(u"SB_HINT"_s) : nullptr;
    // Row commands are switched off on a chart page; on the way back SetActionState() decides from
    // the rows whether they return.
    if (chartPageActive()) {
        for (QAction* a : {A_LOAD, A_KOSYU_GENKA, A_KOJI_LOAD, A_CUST_LOAD})
            if (a)
                a->setEnabled(false);
        if (hint)
            hint->setText(Chart1->toolTip());
        // The bar chart takes the focus when its page opens; the share page leaves the focus where
        // it is.
        if (PageControl1->currentWidget() == TabSheet2)
            Chart1->view()->setFocus();
    } else {
        SetActionState();
        if (hint)
            hint->setText(RxDBGrid2 ? RxDBGrid2->toolTip() : RxDBGrid1->toolTip());
    }
}

void TF_period_report::A_TURN1Execute()
{
    if (C_KANKODAKA)
        C_KANKODAKA->rotate();
}

void TF_period_report::A_TURN2Execute()
{
    if (C_ARARI)
        C_ARARI->rotate();
}

// pageKey() is the last operand, so the chart sees a key only on the bar page and without
// modifiers. If it does not use the key, the base class gets it.
void TF_period_report::keyPressEvent(QKeyEvent* event)
{
    // The chart page's keys page a long chart wherever the focus is on the window.
    if (chartPageActive() && PageControl1->currentWidget() == TabSheet2 && event->modifiers() == Qt::NoModifier &&
        Chart1->pageKey(event->key())) {
        event->accept();
        return;
    }
    ReportWindow::keyPressEvent(event);
}

// --- printing

void TF_period_report::A_PRINTExecute()
{
    ClientDataSet& ds = list();
    if (isBusy() || !ds.isActive())
        return;
    const periodchart::Report r = report();
    const QString name = periodchart::reportName(r);
    // Checked before the dialog, so the user is not asked what to print when the print host cannot
    // take it.
    if (!PrintHostOpener::ready(this, name))
        return;
    const QString choice = TF_period_print::ask(this, periodchart::settingsGroup(r));
    update();
    if (choice.isEmpty())
        return;
    const QString keyField = declaration().keyField;
    // Noted before the request is built and the charts are filled, since that work may move the
    // current record. An empty key stands for an empty list and makes the guard below go to the
    // first row.
    const QString key = ds.isEmpty() ? QString() : ds.fieldByName(keyField).asString();
    const auto busy = busyRun();
    {
        Screen::BusyCursor cursor;
        // Whatever the host does, the noted row comes back: the first in the current order with the key.
        struct Back {
            // Works through its destructor, so the row is restored at the end of the block even if
            // building or handing over the request throws. The dataset is held by reference and
            // must outlive the block.
            ClientDataSet& ds;
            QString field, key;
            ~Back()
            {
                if (ds.isActive() && !ds.isEmpty() && (key.isEmpty() || !ds.locate(field, {key})))
                    ds.first();
            }
        } back{ds, keyField, key};
        PrintRequest request = PrintRequest::fromGrid(name, *RxDBGrid2);
        request.COMMAND = periodchart::hostCommand(r);
        request.PARAM_1 = L_KIKAN->text();
        request.PARAM_2 = L_TAX->text();
        request.PRINT_KUBUN = choice;
        // The pages chosen tell one saved print from another: the table alone or the charts alone.
        request.heading = exportHeading().lines;
        // The choice ALL adds no line to the heading.
        if (choice == u"SHEET"_s)
            request.heading << u"集計表"_s;
        else if (choice == u"GRAPH"_s)
            request.heading << u"グラフ"_s;
        request.flags.insert(u"GRAPH_FIRST_FLG"_s, ScreenContext::settings().GRAPH_FIRST_FLG ? u"True"_s : u"False"_s);
        request.PrintSize = paper();
        // The table pages take the optional date and staff columns the screen shows.
        for (const char* f : {"TyakkobiVisible", "KanseibiVisible", "EigyoVisible", "TantoVisible", "GijyutsusyaVisible"}) {
            const QString name = QString::fromLatin1(f);
            // All five flags are sent for each report. One that the report does not have reads as
            // an empty text and goes out as False.
            request.flags.insert(name, visible_.value(name) == u"True" ? u"True"_s : u"False"_s);
        }
        // The host's series get the screen's points, and the bar chart's on/off and marks; the pies
        // their marks only.
        QList<ChartFill> fills;
        for (const auto& s : periodchart::seriesOf(r))
            fills << ChartFill(request, s.host);
        // Here the points go into the request's series instead of the screen charts, so this has
        // to happen before the request is passed to print().
        GRAPH_DRAW(fills);
        periodchart::handOver(request, r, charts());
        PrintHostOpener::instance().print(this, request);
    }
}

// --- export

std::optional<const Field*> TF_period_report::workTypeField(const GridColumn& column) const
{
    // A work-type row: its name and cost columns from the breakdown, every other column empty.
    const ClientDataSet& ds = list();
    // The answer has three forms: no value means an ordinary row whose column is exported as
    // usual, a field replaces the column's own, and a null field leaves the cell empty. It refers
    // to the current record of the list.
    if (kind_ == Kind::CustKosei || ds.fieldByName(u"KOJI_KOSYU_ID"_s).asInt() == 0)
        return std::nullopt;
    const QString& f = column.fieldName;
    if (f == u"KOJI_NAME_S")
        return ds.field(u"KOSYU_NAME"_s);
    // Uses the same naming as the painting, for example KOSYU_GENKA for GENKA, so the export
    // agrees with the screen.
    if (isAmountColumn(f))
        return ds.field(u"KOSYU_"_s + f);
    // A contained null pointer, which is different from the nullopt above: the column is handled,
    // and its cell stays blank.
    return static_cast<const Field*>(nullptr);
}

void TF_period_report::A_EXCELExecute()
{
    if (!list().isActive())
        return;
    // The customer report has no work-type rows, so the base class export is enough; the other
    // reports pass workTypeField() to have those rows written as they are shown.
    if (kind_ == Kind::CustKosei) {
        ReportWindow::A_EXCELExecute();
        return;
    }
    ScreenContext::exporter().EXCEL_EXPORT_FIX(
        RxDBGrid1, RxDBGrid2, [this](const GridColumn& c) { return workTypeField(c); }, exportHeading());
    update();
}

void TF_period_report::A_CSV_OUTExecute()
{
    if (!list().isActive())
        return;
    if (kind_ == Kind::CustKosei) {
        ReportWindow::A_CSV_OUTExecute();
        return;
    }
    // As in the Excel export, both grids are passed, so the frozen and the scrolling columns end
    // up in one output.
    ScreenContext::exporter().CSV_EXPORT_FIX(shapeOf(kind_).caption, RxDBGrid1, RxDBGrid2,
                                             [this](const GridColumn& c) { return workTypeField(c); });
}

// --- settings

void TF_period_report::A_KANKYOExecute()
{
    // On OK the dialog has already handed the new flags to this window through setVisible(), so
    // rebuilding the columns is enough and the report is not run again. The call without an
    // argument keeps the tax mode of the shown result.
    TF_period_kankyo dialog(this);
    dialog.exec();
    update();
    if (dialog.COMMIT_FLG)
        A_GRID_INI();
}
