#pragma once
// The cells of a line grid: its first cell style, a line's colours (new, checked, subtotal rows, the
// copy source framed, the current cell in the entry colour, negative figures red, the check column's
// mark) and then the columns' own painting, under what a screen adds to the grid; the keys of a cell
// editor handed to the grid's keys before the editor's own,
// and the open editor's text handed to its field inside the dialog's error boundary — the one way a
// cell's text reaches the line, whether the grid's keys close the editor or the view does — so that a
// refusal is said as every refusal is and the cell opens again with what was typed.
#include "LineCommands.h"
#include "MultiTitleDelegate.h"

class QKeyEvent;
class QLineEdit;
struct GridCellStyle;
struct GridColumn;

class LineDelegate : public MultiTitleDelegate {
public:
    // What the cells need of their grid beyond its declaration and rows.
    class Host {
    public:
        // The lines' keys for a grid or its cell editor; true when they took it.
        virtual bool lineKey(TMultiTitleRxDBGrid* g, QKeyEvent* key) = 0;
        // The cell the Up/Down copy takes its value from, framed.
        virtual bool isCopySource(int row, const QString& field) const = 0;
        // Runs inside the dialog's error boundary; false when it refused (said).
        virtual bool guard(const std::function<void()>& run) = 0;

    protected:
        ~Host() = default;
    };

    LineDelegate(TMultiTitleRxDBGrid* grid, Host& host, const LineRows& rows, const LineDeclarations::Shape& shape,
                 const QList<LineDeclarations::Column>& columns);

    // The open editor's line edit (a drop-down list's own), else none.
    QLineEdit* openEditor() const;
    // Hands the open editor's text to the line; false after its refusal was said.
    bool commit();
    // Closes the open editor without handing its text to the line.
    void drop();

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* editor, QEvent* event) override;

private:
    static QString textOf(const QWidget* editor);
    // The text into the cell's field; a refusal is said, and the cell opens again with it when asked.
    bool write(const QModelIndex& at, const QString& text, bool reopenRefused) const;
    void paintCell(int row, const GridColumn& col, GridCellStyle& style);
    void reopen(const QModelIndex& at, const QString& text) const;

    Host& host_;
    const LineRows& rows_;
    const LineDeclarations::Shape& shape_;
    const QList<LineDeclarations::Column>& columns_;
};
