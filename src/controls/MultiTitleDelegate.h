#pragma once
// The cells of a TMultiTitleRxDBGrid: painting with the grid's colours and its cell styles, the
// editors (a drop-down list for a column with one, the field's byte length, the entry colour and the
// column's input method) and the typed text handed to the dataset's field. A grid with its own rules
// for editors (the line grids of slips) derives from it.
#include <QStyledItemDelegate>

class TMultiTitleRxDBGrid;

class MultiTitleDelegate : public QStyledItemDelegate {
public:
    explicit MultiTitleDelegate(TMultiTitleRxDBGrid* grid);

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The cell's text goes to the field directly, so that a code the data module hands up opens its
    // picker here (nothing may unwind through Qt's own frames).
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // A drop-down list stands on the cell's value, so that its list opens there.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;

protected:
    TMultiTitleRxDBGrid* grid() const { return grid_; }

private:
    void paintListLines(QPainter* p, const QRect& r, const QModelIndex& index, bool frame) const;

    TMultiTitleRxDBGrid* grid_;
};
