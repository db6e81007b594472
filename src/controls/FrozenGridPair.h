#pragma once
// Two grids over one dataset side by side: the left one holds the fixed columns (codes, names), the
// right one scrolls through the rest; both show the same rows at the same height and follow the
// dataset's cursor. Reports with many run-time columns use it; Excel export writes both as one table.
// Owned by its screen.
#include "GridExport.h"
#include "MultiTitleRxDBGrid.h"

#include <QWidget>

class FrozenGridPair : public QWidget {
    Q_OBJECT
public:
    explicit FrozenGridPair(QWidget* parent = nullptr);
    // Takes an existing grid (a list window's RxDBGrid1) as the fixed part.
    FrozenGridPair(TMultiTitleRxDBGrid* fixed, QWidget* parent);

    void setDataSet(ClientDataSet* ds);
    // The fixed columns go left, the others right; the left grid is as wide as its columns.
    void setColumns(const QList<GridColumn>& fixed, const QList<GridColumn>& scrolling);

    TMultiTitleRxDBGrid* fixedGrid() const { return left_; }
    TMultiTitleRxDBGrid* scrollGrid() const { return right_; }

    // EXCEL_EXPORT_FIX of the main window's exporter over both grids.
    void EXCEL_EXPORT_FIX(const GridExport::Heading& heading = {});
    void CSV_EXPORT_FIX(const QString& fileName);
    // The fixed grid keeps its rows level with the scrolling one: its own bar stays hidden.
    void keepLevel();
    // The scrolling part takes typing cell by cell (an allocation table): cell selection and the
    // screen's own painting on both parts; the fixed part stays read-only.
    void setScrollingEditable();
    // The scrolling part selects single cells (a report's figures), its current row painted as the
    // fixed part's; by default both parts select whole rows.
    void setScrollingCells();
    // The fixed grid as wide as its columns, the scrolling one beside it; also after the user widened
    // a fixed column (on the mouse's release over its titles).
    void fitLeft();

signals:
    // The current cell of either grid moved (mouse, keys, the dataset's cursor); grid is the one whose
    // cell it is. Whatever follows the user's cell (an editor under it) listens here, not to one grid.
    void currentCellChanged(TMultiTitleRxDBGrid* grid, const QModelIndex& current);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void pair();

    TMultiTitleRxDBGrid* left_;
    TMultiTitleRxDBGrid* right_;
};
