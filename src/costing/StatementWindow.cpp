/*
 * Runs a cost statement from its declaration: the statement supplies the run, the period text and
 * the row tests, and this window turns them into columns, header texts and painted cells. Each run
 * stores the project list first, then derives the colours and the columns from it, so the three
 * stay in step. Painting reads that stored state together with the live dataset, and printing
 * takes its period and tax texts from the header labels.
 */
#include "StatementWindow.h"

#include <controls/ConditionDialog.h>
#include <controls/ScreenContext.h>
#include <data/DMdb_syukei.h>
#include <data/Rounding.h>
#include <dataset/ClientDataSet.h>
#include <dataset/ValueText.h>
#include <platform/Settings.h>

#include <QAction>
#include <QLabel>
#include <QRadioButton>

using namespace Qt::StringLiterals;

namespace {

// Translates the statement into the declaration the base window is built from. It starts from the
// general report settings and overrides what differs, so the overrides have to follow the report()
// call.
ListWindow::Declaration declare(const StatementWindow::Statement& s)
{
    ListWindow::Declaration d = ReportWindow::report(s.form, s.caption, s.dataset, s.conditions);
    d.keyField = d.nameField = s.name.fieldName;
    d.hints.conditions = s.hint;
    // A statement's rows open nothing: the grid promises no editing.
    d.hints.grid.clear();
    d.hints.status.clear();
    d.print.inMenu = s.printInMenu;
    // No projects are known yet, so only the name and the tax-exclusive total stand here;
    // A_GRID_INI replaces them at the first run.
    d.columns = {s.name, ReportWindow::column(u"KEI"_s, u"合計"_s, 80, Qt::AlignRight)};
    d.layout.gridHeader = ReportWindow::headerLine({{.name = u"L_KIKAN"_s}, {.name = u"L_TAX"_s, .right = true}}, 6, u"P_KIKAN"_s);
    return d;
}

}  // namespace

// The base class is initialised first, so declare reads the statement before it is moved into
// statement_. The labels looked up in the body exist only because declare asked for a header line
// with those names.
StatementWindow::StatementWindow(QWidget* parent, Statement statement)
    : ReportWindow(parent, declare(statement)), statement_(std::move(statement))
{
    L_KIKAN = headerLabel(u"L_KIKAN"_s);
    L_TAX = headerLabel(u"L_TAX"_s);
    RxDBGrid1->setTitleHeight(44);
    RxDBGrid1->setSummaryRowTest(statement_.summaryRow);
    RxDBGrid1->addCellStyle([this](int row, const GridColumn& c, GridCellStyle& st) { paint(row, c, st); });
    // Excel stays off until a run has succeeded; afterCommandCheck decides from then on.
    A_EXCEL->setEnabled(false);
}

// Closing matters because the dataset is not owned by the window and would otherwise stay open
// after it.
StatementWindow::~StatementWindow()
{
    // The dataset belongs to the totals data module, which may be gone by now.
    if (DM_db_syukei && statement_.dataset)
        statement_.dataset->close();
}

bool StatementWindow::taxIncluded() const
{
    // Tolerates a missing dialog or one without a tax choice; both count as tax-exclusive.
    const ConditionDialog* d = conditionDialog();
    return d && d->RB_KOMI && d->RB_KOMI->isChecked();
}

// Rebuilds columns and tax label from one reading of the tax mode, so the label always matches the
// fields shown.
void StatementWindow::A_GRID_INI()
{
    const bool komi = taxIncluded();
    RxDBGrid1->setColumns(columns(statement_.name, projects_, komi));
    L_TAX->setText(komi ? u"【税込み】"_s : u"【税抜き】"_s);
}

// Replaces the result as a whole. The colours must be derived after the new projects are stored
// and before the grid is used again, and the period is written only once the run has succeeded.
void StatementWindow::runConditions()
{
    ConditionDialog& d = *conditionDialog();
    try {
        projects_ = statement_.run(d);
    } catch (...) {
        // A failed run drops the old project columns, as the dataset may no longer match them, and
        // passes the exception on to the caller.
        projects_.clear();
        colours_.clear();
        A_GRID_INI();
        throw;
    }
    colours_ = colours(projects_);
    A_GRID_INI();
    L_KIKAN->setText(statement_.period(d));
    ran_ = true;
}

void StatementWindow::afterCommandCheck()
{
    // Both are needed: a run has succeeded at some time, and the dataset is open now.
    A_EXCEL->setEnabled(ran_ && list().isActive());
}

PrintRequest StatementWindow::printRequest()
{
    // The paper is read at each print: the settings dialog may have changed it meanwhile.
    PrintRequest r = PrintRequest::fromGrid(statement_.caption, *RxDBGrid1);
    // The texts come from the labels, not the dialog, so the print names the period that was run
    // even if the dialog has been altered since.
    r.PARAM_1 = L_KIKAN->text();
    r.PARAM_2 = L_TAX->text();
    return r;
}

// Static and free of window state, so the layout follows from the arguments alone. With two
// projects the result has four columns: name, both projects, total.
QList<GridColumn> StatementWindow::columns(const GridColumn& name, const QList<costing::StatementProject>& projects,
                                           bool taxIncluded)
{
    QList<GridColumn> out{name};
    for (const costing::StatementProject& p : projects) {
        GridColumn c = column(taxIncluded ? p.fieldKomi() : p.field(), p.kojiCd + QLatin1Char(';') + p.name, 80,
                              Qt::AlignRight);
        // The title is set left while the amounts stay right-aligned.
        c.titleAlignment = Qt::AlignLeft;
        out << c;
    }
    out << column(taxIncluded ? u"KEI_KOMI"_s : u"KEI"_s, u"合計"_s, 80, Qt::AlignRight);
    return out;
}

QHash<QString, QColor> StatementWindow::colours(const QList<costing::StatementProject>& projects)
{
    QHash<QString, QColor> out;
    for (const costing::StatementProject& p : projects) {
        bool ok = false;
        // The text is a decimal colour number; ok separates a real 0 from text that cannot be
        // read.
        const int c = p.color.trimmed().toInt(&ok);
        if (ok)
            out.insert(p.kojiId, Colors::toQColor(TColor(c)));
    }
    return out;
}

QString StatementWindow::amountText(const QVariant& v, bool wholeYen)
{
    if (!v.isValid() || v.isNull())
        return {};
    if (wholeYen) {
        // Money is tested after rounding, so amounts that vanish at whole yen leave the cell
        // empty.
        const Money m = rounding::Roundoff(static_cast<long double>(v.toDouble()));
        return m.raw() == 0 ? QString() : ValueText::formatNumber(m.toDouble(), u",0"_s);
    }
    return ValueText::formatNumber(Money(v.toDouble()).toDouble(), u",0.####"_s);
}

// Styles one cell: background, selection, rules, then content. Every step after the dataset check
// runs even without a field, except the content.
void StatementWindow::paint(int row, const GridColumn& column, GridCellStyle& st)
{
    ClientDataSet* ds = RxDBGrid1->dataSet();
    if (!ds || !ds->isActive())
        return;
    const Painting& painting = statement_.painting;
    const ProgramSettings& s = ScreenContext::settings();
    const QString& f = column.fieldName;
    const Field* field = ds->field(f);
    // An unset row test counts as false, which lets a statement leave out the tests it has no rows
    // for.
    const bool total = painting.totalRow && painting.totalRow(*ds, row);
    if (f.startsWith(u"KEI"_s) || total) {
        st.background = Colors::toQColor(s.ReadOnlyColor);
    } else if (painting.subtotalRow && painting.subtotalRow(*ds, row)) {
        st.background = Colors::toQColor(s.GridColor);
    } else if (f.startsWith(u"KOJI"_s)) {
        // Skips the four letters of KOJI and takes up to ten as the project id, the key used in
        // colours_. An unknown id yields an invalid colour and so the window background.
        const QColor c = colours_.value(f.mid(4, 10));
        st.background = c.isValid() ? c : Colors::toQColor(Colors::clWindow);
    } else if (f == statement_.name.fieldName) {
        st.background = Colors::toQColor(s.GridColor);
    } else {
        st.background = Colors::toQColor(Colors::clWindow);
    }
    if (st.selected)
        st.background = st.background.darker(112);
    // Rules: every cell in the active-border colour; the last column, the last row and the rows
    // the statement rules off in the panel-border colour.
    const QColor border = Colors::toQColor(Colors::clActiveBorder);
    const QColor panel = Colors::toQColor(s.PanelBorderColor);
    st.rightLine = f.startsWith(u"KEI"_s) ? panel : border;
    // The conditional operator binds last: the last visible row or a ruled row takes the panel
    // colour, any other the border colour.
    st.bottomLine = row == ds->viewRowCount() - 1 || (painting.ruledRow && painting.ruledRow(*ds, row)) ? panel : border;
    st.text = Colors::toQColor(Colors::clWindowText);
    if (!field)
        return;
    const QVariant v = ds->cellValue(row, field->index());
    if (field->type() == FieldType::Double) {
        // Negative amounts on total rows keep the normal text colour; the total column of an
        // ordinary row does turn red.
        if (!total && v.isValid() && !v.isNull() && v.toDouble() < 0)
            st.text = Qt::red;
        st.content = amountText(v, painting.wholeYen);
    } else if (f == statement_.name.fieldName && painting.centredName && painting.centredName(*ds, row)) {
        st.alignment = Qt::AlignHCenter;
        st.wordWrap = true;
    }
}
