#pragma once
// What the two cost statements share on screen: the run-time columns (the name column, a column per
// project titled with its code and short name on two lines, the total) and the cell painting (project
// colours, summary rows, red negative amounts, amounts as whole yen or to the ten-thousandth).
#include <controls/ListWindow.h>
#include <controls/MultiTitleRxDBGrid.h>
#include <data/StatementConditions.h>

#include <QHash>

namespace StatementGrid {

QList<GridColumn> columns(const QString& nameField, const QString& nameCaption, int nameWidth,
                          const QList<costing::StatementProject>& projects, bool taxIncluded);

// The window of a statement: its dataset under the conditions dialog (kept for the program's life),
// run by 集計, exported and printed; the name column first; above the grid the period (L_KIKAN) and
// the tax mode (L_TAX).
ListWindow::Declaration declaration(const QString& form, const QString& caption, ClientDataSet* dataset,
                                    const QString& nameField, const QString& nameCaption, int nameWidth,
                                    std::function<ConditionDialog*()> conditions);

// KOJI_ID → colour, from the projects of the last run (an entry that is no whole number is skipped).
QHash<QString, QColor> colours(const QList<costing::StatementProject>& projects);

struct Painting {
    QString nameField;
    // A row drawn on the read-only colour all through, and whether its name is centred.
    std::function<bool(const ClientDataSet&, int row)> totalRow;
    std::function<bool(const ClientDataSet&, int row)> centredName;
    // Light rows (sub-account subtotals) on the grid colour.
    std::function<bool(const ClientDataSet&, int row)> subtotalRow;
    // Whole yen with zero left empty, else up to four decimals with an empty cell left empty.
    bool wholeYen = true;
    // Bottom line in the panel-border colour (besides the last row).
    std::function<bool(const ClientDataSet&, int row)> ruledRow;
};

// Installs the painting on the grid; colours is read at each paint.
void install(TMultiTitleRxDBGrid& grid, Painting painting, const QHash<QString, QColor>* colours);

// The amount text as the grid shows it.
QString amountText(const QVariant& v, bool wholeYen);

}  // namespace StatementGrid
