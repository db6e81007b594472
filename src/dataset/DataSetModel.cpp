/*
 * Presents a ClientDataSet to Qt views as a table and keeps a bound selection and the dataset's
 * cursor in step. Row changes arrive as signal pairs: the about-to handler calls Qt's begin, the
 * done handler updates rows_ and calls the matching end, so rows_ is the count the views have been
 * told. Reads map a column to its field through colField_; edits and selection moves go to the
 * dataset, whose signals bring the result back. syncing_ and inSignal_ stop the two sides from
 * answering each other.
 */
#include "DataSetModel.h"

#include "DataSetError.h"

#include <QSize>

namespace {

// Counts the model's own handling of a dataset signal; selection changes Qt makes meanwhile (a current
// row shifted by a removal) are not the user's and must not move the cursor.
struct SignalScope {
    // A count rather than a flag, so that when one handler runs inside another, leaving the inner
    // one does not unblock the outer.
    explicit SignalScope(int& n) : n_(n) { ++n_; }
    ~SignalScope() { --n_; }
    int& n_;
};

}  // namespace

DataSetModel::DataSetModel(ClientDataSet* dataSet, const QList<DataSetColumn>& columns, QObject* parent)
    : QAbstractTableModel(parent), ds_(dataSet), cols_(columns)
{
    connect(ds_, &ClientDataSet::aboutToReset, this, &DataSetModel::onAboutToReset);
    connect(ds_, &ClientDataSet::reset, this, &DataSetModel::onReset);
    connect(ds_, &ClientDataSet::rowsAboutToBeInserted, this, &DataSetModel::onAboutToInsert);
    connect(ds_, &ClientDataSet::rowsInserted, this, &DataSetModel::onInserted);
    connect(ds_, &ClientDataSet::rowsAboutToBeRemoved, this, &DataSetModel::onAboutToRemove);
    connect(ds_, &ClientDataSet::rowsRemoved, this, &DataSetModel::onRemoved);
    connect(ds_, &ClientDataSet::cellChanged, this, &DataSetModel::onCellChanged);
    connect(ds_, &ClientDataSet::currentChanged, this, &DataSetModel::onCurrentChanged);
    // With controls disabled the model starts empty; the reset sent by the last enableControls
    // then fills rows_.
    rows_ = ds_->isActive() && !ds_->controlsDisabled() ? ds_->viewRowCount() : 0;
    resolveColumns();
}

void DataSetModel::setColumns(const QList<DataSetColumn>& columns)
{
    // cols_ and colField_ run in parallel, so both change inside one reset and no view reads a new
    // column through an old field index.
    beginResetModel();
    cols_ = columns;
    resolveColumns();
    endResetModel();
}

void DataSetModel::resolveColumns()
{
    // A value typed into a cell is told by the column's title, the name the user reads above it (its
    // two title lines, "上;下", read as one).
    for (const DataSetColumn& c : std::as_const(cols_))
        if (ds_ && !c.field.isEmpty() && !c.caption.isEmpty())
            ds_->setFieldLabel(c.field, QString(c.caption).remove(QLatin1Char(';')).remove(QLatin1Char('\n')).trimmed());
    colField_.clear();
    for (const DataSetColumn& c : std::as_const(cols_)) {
        const Field* f = ds_ ? ds_->field(c.field) : nullptr;
        // A column without a known field, or whose field still has index -1, keeps its place as
        // -1: fieldAt then gives null, the cell stays blank and cannot be edited.
        colField_.push_back(f && f->index() >= 0 ? f->index() : -1);
    }
}

Field* DataSetModel::fieldAt(int column) const
{
    if (!ds_ || column < 0 || size_t(column) >= colField_.size() || colField_[size_t(column)] < 0)
        return nullptr;
    return ds_->field(colField_[size_t(column)]);
}

int DataSetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rows_;
}

int DataSetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(cols_.size());
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const
{
    // Checked against both counts, because between an about-to signal and its done signal rows_
    // and the dataset's own count can differ.
    if (!ds_ || !index.isValid() || index.row() >= rows_ || index.row() >= ds_->viewRowCount())
        return {};
    const Field* f = fieldAt(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return f ? ds_->cellText(index.row(), f->index(), true) : QString();
    case Qt::EditRole:
        return f ? ds_->cellText(index.row(), f->index(), false) : QString();
    case ValueRole:
        return f ? ds_->cellValue(index.row(), f->index()) : QVariant();
    case MaxBytesRole:
        return f && f->type() == FieldType::Text ? f->size() : 0;
    case PendingRowRole:
        return ds_->isPendingRow(index.row());
    case Qt::TextAlignmentRole:
        return int(cols_.at(index.column()).alignment);
    default:
        return {};
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= cols_.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    const DataSetColumn& c = cols_.at(section);
    switch (role) {
    case Qt::DisplayRole: {
        if (!c.caption.isEmpty())
            return c.caption;
        const Field* f = fieldAt(section);
        return f ? f->label() : c.field;
    }
    case Qt::SizeHintRole:
        return c.width > 0 ? QVariant(QSize(c.width, 0)) : QVariant();
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    default:
        return {};
    }
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags fl = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    const Field* f = fieldAt(index.column());
    // A lookup takes typing only through a text handler of its own (a kind chosen by its name).
    if (f && !cols_.at(index.column()).readOnly && !f->isReadOnly() &&
        (f->kind() == FieldKind::Data || f->kind() == FieldKind::InMemory || (f->kind() == FieldKind::Lookup && f->onSetText)))
        fl |= Qt::ItemIsEditable;
    return fl;
}

bool DataSetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!ds_ || !index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    Field* f = fieldAt(index.column());
    try {
        // The cursor moves first, because edit and setText work on the current row. A move that
        // fails returns false here; one refused by an exception is handled below.
        if (!ds_->setCurrentRow(index.row()))
            return false;
        ds_->edit();
        f->setText(value.toString());
        return true;
    } catch (const DataSetError& e) {
        emit editRefused(index, e.message());
    } catch (const AbortError&) {
        // refused silently by a hook
    }
    return false;
}

bool DataSetModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && ds_ && ds_->isActive() && ds_->canFetchMore();
}

void DataSetModel::fetchMore(const QModelIndex& parent)
{
    if (canFetchMore(parent))
        ds_->fetchMore();
}

void DataSetModel::onAboutToReset()
{
    SignalScope s(inSignal_);
    // A repeated about-to-reset must not begin a second reset, since onReset ends just one.
    if (!resetting_) {
        resetting_ = true;
        beginResetModel();
    }
}

void DataSetModel::onReset()
{
    SignalScope s(inSignal_);
    // A reset that came without its about-to signal is opened here, so begin and end stay paired.
    if (!resetting_)
        beginResetModel();
    // Row count and field indexes are renewed before endResetModel, because views read the model
    // again from there.
    rows_ = ds_->isActive() ? ds_->viewRowCount() : 0;
    resolveColumns();
    resetting_ = false;
    endResetModel();
    // The reset took the view's current row away; the cursor may not move again to give it back
    // (a run that ends on the row it started on).
    onCurrentChanged(ds_->isActive() ? ds_->currentRow() : -1);
}

void DataSetModel::onAboutToInsert(int pos, int count)
{
    SignalScope s(inSignal_);
    // Qt takes the last row inclusively: pos 3 with count 2 announces rows 3 to 4.
    beginInsertRows({}, pos, pos + count - 1);
}

void DataSetModel::onInserted(int, int count)
{
    SignalScope s(inSignal_);
    // The count must be right before endInsertRows, whose listeners may ask rowCount at once.
    rows_ += count;
    endInsertRows();
}

void DataSetModel::onAboutToRemove(int pos, int count)
{
    SignalScope s(inSignal_);
    beginRemoveRows({}, pos, pos + count - 1);
}

void DataSetModel::onRemoved(int, int count)
{
    SignalScope s(inSignal_);
    rows_ -= count;
    endRemoveRows();
}

void DataSetModel::onCellChanged(int pos, int fieldIndex)
{
    if (pos < 0 || pos >= rows_)
        return;
    // One field may stand in several columns, so the loop goes on after a match; a field without a
    // column sends nothing.
    for (size_t c = 0; c < colField_.size(); ++c) {
        if (colField_[c] != fieldIndex)
            continue;
        const QModelIndex i = index(pos, int(c));
        emit dataChanged(i, i, {Qt::DisplayRole, Qt::EditRole});
    }
}

void DataSetModel::bindSelection(QItemSelectionModel* selection)
{
    // The former selection is cut off, so its moves no longer reach the cursor.
    if (selection_)
        disconnect(selection_, nullptr, this, nullptr);
    selection_ = selection;
    if (!selection_)
        return;
    connect(selection_, &QItemSelectionModel::currentChanged, this, &DataSetModel::onSelectionCurrentChanged);
    onCurrentChanged(ds_ ? ds_->currentRow() : -1);
}

void DataSetModel::onCurrentChanged(int pos)
{
    if (!selection_ || syncing_)
        return;
    // Setting the selection emits its own currentChanged, which this flag keeps from being sent
    // back to the dataset.
    syncing_ = true;
    if (pos >= 0 && pos < rows_) {
        // Keeps the user's column. Having no current index gives -1, raised to 0; column 5 with
        // only three columns left becomes 2.
        const int col = std::max(selection_->currentIndex().column(), 0);
        selection_->setCurrentIndex(index(pos, std::min(col, std::max(columnCount() - 1, 0))),
                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    } else {
        selection_->clearCurrentIndex();
    }
    syncing_ = false;
}

void DataSetModel::onSelectionCurrentChanged(const QModelIndex& current, const QModelIndex&)
{
    if (syncing_ || inSignal_ || !ds_ || !current.isValid() || current.row() == ds_->currentRow())
        return;
    bool moved = false;
    try {
        moved = ds_->setCurrentRow(current.row());
    } catch (const DataSetError& e) {
        // Reported at the dataset's current row, not at the row the user tried to reach.
        emit editRefused(index(ds_->currentRow(), current.column()), e.message());
    } catch (const AbortError&) {
        // a hook refused to leave the row
    }
    // The cursor may have stayed or landed elsewhere than the row asked for; the selection is then
    // put back on it.
    if (!moved || ds_->currentRow() != current.row())
        onCurrentChanged(ds_->currentRow());
}
