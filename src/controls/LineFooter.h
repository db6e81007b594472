#pragma once
// The footer of a line grid: a cell per declared figure (caption and read-only value box, the box
// named as the figure's field), in a row. It follows its datasets — the lines and whatever the
// declaration names besides them — through every change: a line added, removed, edited and posted
// (an edit of an existing line included), a reload.
#include "LineDeclarations.h"

#include <QWidget>

class QHBoxLayout;
class QLineEdit;

class LineFooter : public QWidget {
    Q_OBJECT
public:
    LineFooter(ClientDataSet* lines, const LineDeclarations::Footer& declaration, QWidget* parent);

    // The cells in their order (each a caption and its value box).
    const QList<QWidget*>& cells() const { return cells_; }
    QLineEdit* box(const QString& field) const;
    // The row the cells stand in, for what a slip shows beside them.
    QHBoxLayout* row() const;
    // The figures again from the datasets.
    void refresh();

    // A value box's width; narrower only where a slip's footer lacks the room.
    static constexpr int SumWidth = 110;

private:
    QVariant shownSum(const QString& column) const;

    ClientDataSet* lines_;
    QList<LineDeclarations::Sum> sums_;
    QHash<QString, QString> formats_;
    QList<QWidget*> cells_;
};
