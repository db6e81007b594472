#pragma once
// The cells of a line grid: a line's colours (new, checked, subtotal rows, the copy source framed, the
// current cell in the entry colour, negative figures red, the check column's mark) before the
// columns' own painting, the keys of a cell editor handed to the grid's keys before the editor's own,
// and the open editor's text handed to its field inside the dialog's error boundary, so that a
// refusal is said as every refusal is and the cell opens again with what was typed.
#include "MultiTitleDelegate.h"

class LineGrid;
class QLineEdit;
struct GridCellStyle;
struct GridColumn;

class LineDelegate : public MultiTitleDelegate {
public:
    LineDelegate(TMultiTitleRxDBGrid* grid, LineGrid& lines);

    // The open editor's line edit (a drop-down list's own), else none.
    QLineEdit* openEditor() const;
    // Hands the open editor's text to the line; false after its refusal was said.
    bool commit();
    // Closes the open editor without handing its text to the line.
    void drop();

protected:
    bool eventFilter(QObject* editor, QEvent* event) override;

private:
    void paintCell(int row, const GridColumn& col, GridCellStyle& style);
    void reopen(const QModelIndex& at, const QString& text);

    LineGrid& l_;
};
