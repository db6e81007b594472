#pragma once
// A grid's view of one client dataset through a column list. Rows are the dataset's visible rows plus
// its pending inserted row at its place; each dataset signal becomes the matching model signal (one
// dataChanged per written cell, row inserts and removes, a reset for index, filter, open and the last
// enableControls). Editing a cell is edit() + setText(); a refused text leaves the value as it was and
// is reported through editRefused. Two models may share one dataset (frozen and scrolling columns).
#include "ClientDataSet.h"

#include <QAbstractTableModel>
#include <QItemSelectionModel>
#include <QPointer>

struct DataSetColumn {
    DataSetColumn() = default;
    DataSetColumn(const QString& field, const QString& caption = {}, int width = 0,
                  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter, bool readOnly = false)
        : field(field), caption(caption), width(width), alignment(alignment), readOnly(readOnly)
    {
    }

    QString field;
    QString caption;
    int width = 0;  // pixels; 0 leaves it to the view
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool readOnly = false;
};

class DataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Role {
        ValueRole = Qt::UserRole + 1,  // the raw value
        MaxBytesRole,                  // CP932 byte size an editor must cap input at; 0 = unbounded
        PendingRowRole,                // true on the unposted inserted row
    };

    DataSetModel(ClientDataSet* dataSet, const QList<DataSetColumn>& columns, QObject* parent = nullptr);

    ClientDataSet* dataSet() const { return ds_; }
    const QList<DataSetColumn>& columns() const { return cols_; }
    void setColumns(const QList<DataSetColumn>& columns);
    Field* fieldAt(int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    // Makes the selection's current row and the dataset's cursor follow each other. Moving off a row
    // posts it first; when that is refused the selection goes back to the dataset's row.
    void bindSelection(QItemSelectionModel* selection);

signals:
    void editRefused(const QModelIndex& index, const QString& message);

private:
    void onAboutToReset();
    void onReset();
    void onAboutToInsert(int pos, int count);
    void onInserted(int pos, int count);
    void onAboutToRemove(int pos, int count);
    void onRemoved(int pos, int count);
    void onCellChanged(int pos, int fieldIndex);
    void onCurrentChanged(int pos);
    void onSelectionCurrentChanged(const QModelIndex& current, const QModelIndex& previous);
    void resolveColumns();

    QPointer<ClientDataSet> ds_;
    QList<DataSetColumn> cols_;
    std::vector<int> colField_;
    int rows_ = 0;
    bool resetting_ = false;
    int inSignal_ = 0;
    QPointer<QItemSelectionModel> selection_;
    bool syncing_ = false;
};
