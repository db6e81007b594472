/*
 * Joins two grids on one dataset so that they look like a single grid whose left columns stay put
 * while the right ones scroll sideways. Both constructors go through pair(), which lays the grids
 * side by side and links their scroll bars, current cell signals and row frame. The left grid is
 * kept exactly as wide as its visible columns, and the right one takes the rest. Exports hand both
 * grids on together.
 */
#include "FrozenGridPair.h"

#include "GridExport.h"
#include "ScreenContext.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QScrollBar>

FrozenGridPair::FrozenGridPair(QWidget* parent) : QWidget(parent), left_(new TMultiTitleRxDBGrid(this)), right_(new TMultiTitleRxDBGrid(this))
{
    left_->setObjectName(QStringLiteral("RxDBGrid1"));
    pair();
}

// Takes over an existing grid as the fixed half and gives the new right grid the same dataset,
// frame and edit triggers. The fixed grid keeps its own object name.
FrozenGridPair::FrozenGridPair(TMultiTitleRxDBGrid* fixed, QWidget* parent)
    : QWidget(parent), left_(fixed), right_(new TMultiTitleRxDBGrid(this))
{
    left_->setParent(this);
    pair();
    right_->setDataSet(left_->dataSet());
    right_->setFrameShape(left_->frameShape());
    right_->setEditTriggers(left_->editTriggers());
}

void FrozenGridPair::pair()
{
    right_->setObjectName(QStringLiteral("RxDBGrid2"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(left_);
    layout->addWidget(right_, 1);
    for (TMultiTitleRxDBGrid* g : {left_, right_}) {
        g->setRowSelect(true);
        g->setListPainting(true);
        // Passes the signal on with the grid it came from, so a listener can tell the halves
        // apart.
        connect(g, &TMultiTitleRxDBGrid::currentCellChanged, this,
                [this, g](const QModelIndex& current) { emit currentCellChanged(g, current); });
    }
    // One frame round the current row across both grids, repainted as the focus moves between them.
    left_->setFramePartner(right_, true, false);
    right_->setFramePartner(left_, false, true);
    for (TMultiTitleRxDBGrid* g : {left_, right_}) {
        TMultiTitleRxDBGrid* other = g == left_ ? right_ : left_;
        connect(g, &TMultiTitleRxDBGrid::currentCellChanged, other, [other] { other->viewport()->update(); });
    }
    // Rows stay level: one vertical position for both, the scroll bar on the right only.
    keepLevel();
    // The fixed grid takes a bar of the same height only while the scrolling one shows its bar.
    left_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With a bar under one grid only, the other would show more of its rows and the two would no
    // longer end level. A range of 0 to 0 hides the left bar, 0 to 120 shows it.
    connect(right_->horizontalScrollBar(), &QScrollBar::rangeChanged, left_, [this](int min, int max) {
        left_->setHorizontalScrollBarPolicy(max > min ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    });
    // The two connections do not chase each other, since a scroll bar emits valueChanged only when
    // its value really changes.
    connect(right_->verticalScrollBar(), &QScrollBar::valueChanged, left_->verticalScrollBar(), &QScrollBar::setValue);
    connect(left_->verticalScrollBar(), &QScrollBar::valueChanged, right_->verticalScrollBar(), &QScrollBar::setValue);
    left_->horizontalHeader()->viewport()->installEventFilter(this);
}

bool FrozenGridPair::eventFilter(QObject* watched, QEvent* event)
{
    // A release on the header may end the dragging of a column edge, so the width is fitted again.
    // The event itself still goes on to the header.
    if (watched == left_->horizontalHeader()->viewport() && event->type() == QEvent::MouseButtonRelease)
        fitLeft();
    return QWidget::eventFilter(watched, event);
}

void FrozenGridPair::keepLevel()
{
    left_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void FrozenGridPair::setScrollingEditable()
{
    for (TMultiTitleRxDBGrid* g : {left_, right_}) {
        g->setRowSelect(false);
        g->setListPainting(false);
    }
    left_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    right_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
}

void FrozenGridPair::setScrollingCells()
{
    right_->setCellsInMarkedRow();
}

void FrozenGridPair::setDataSet(ClientDataSet* ds)
{
    left_->setDataSet(ds);
    right_->setDataSet(ds);
}

void FrozenGridPair::setColumns(const QList<GridColumn>& fixed, const QList<GridColumn>& scrolling)
{
    left_->setColumns(fixed);
    right_->setColumns(scrolling);
    fitLeft();
}

// Adds up the frame on both sides and the visible columns: with a frame of 1, columns of 80 and
// 120 and a hidden one of 50, the grid becomes 202 wide.
void FrozenGridPair::fitLeft()
{
    int w = left_->frameWidth() * 2;
    for (const GridColumn& c : left_->columns())
        if (c.visible)
            w += c.width;
    left_->setFixedWidth(w);
}

void FrozenGridPair::EXCEL_EXPORT_FIX(const GridExport::Heading& heading)
{
    ScreenContext::exporter().EXCEL_EXPORT_FIX(left_, right_, heading);
}

void FrozenGridPair::CSV_EXPORT_FIX(const QString& fileName)
{
    ScreenContext::exporter().CSV_EXPORT_FIX(fileName, left_, right_);
}
