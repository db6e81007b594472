#pragma once
// An in-memory client dataset with cached updates: SQL text and bound parameters, fields, a cursor,
// editing with a change log, sort, filter, sums, clones, packet fetch, and applyUpdates, which writes
// the log as parameterised INSERT/UPDATE/DELETE built from the field definitions.
// Owned by its data module or screen; clones are owned by whoever asked for them. Throws DataSetError
// for data it cannot take, DataSetLogicError for misuse, sql::DbError for database failures (applyUpdates
// reports row failures in its result and throws only for a lost connection), AbortError when a hook aborts.
#include "ApplyResult.h"
#include "DataSetError.h"
#include "Field.h"
#include "FieldDef.h"
#include "HookList.h"

#include <QHash>
#include <QObject>
#include <QVariant>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sql {
class Connection;
class Transaction;
class Query;
}  // namespace sql

struct DataTable;
struct FieldInfo;
class FilterExpression;
class KeyStore;
class RowStore;
class RowView;

class ClientDataSet : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };
    Q_ENUM(State)
    // WhereAll: a row is found by its key and every value as read; KeyOnly: by its key alone.
    enum class UpdateMode { WhereAll, KeyOnly };
    // KeepView: the clone takes the source's index, filter and current row; ResetView: every row in load order.
    enum class CloneMode { KeepView, ResetView };
    using Bookmark = quint64;  // a row's identity; 0 for none
    using Hook = std::function<void(ClientDataSet&)>;

    explicit ClientDataSet(sql::Connection* connection = nullptr, QObject* parent = nullptr);
    ~ClientDataSet() override;

    // --- structure and loading
    void setConnection(sql::Connection* connection);
    sql::Connection* connection() const { return conn_; }
    void setCommandText(const QString& sqlText);
    const QString& commandText() const { return commandText_; }
    void setParam(const QString& name, const QVariant& value);
    QVariant param(const QString& name) const;
    void clearParams();
    // Declares a field before open (or from beforeOpen, where declaring the same field again at the next
    // open replaces it). The Field lives as long as the dataset, so its hooks and formats can be set
    // once; fields taken from the result live from open to close.
    Field& addField(const FieldDef& def);
    void clearFieldDefs();
    // The name a screen shows for a field (its caption beside an edit, a grid's column title): the
    // messages about the field's values say it. Kept across opens, also for fields taken from the result.
    void setFieldLabel(const QString& name, const QString& label);

    void open();
    void close();
    // Leaves the dataset closed but opens it at its first use (any read, move, edit or isActive()), so
    // data that may never be needed costs nothing until then. close() or open() ends the wait.
    void openOnFirstUse();
    bool isOpenPending() const { return openPending_; }
    bool isActive() const
    {
        ensureOpen();
        return state_ != State::Inactive;
    }
    // Runs the query again with the same parameters; keeps index, filter and the current row (by key,
    // else by position) and the in-memory values of rows found again by key. Refused while changes are pending.
    void refresh();
    // 0 or less fetches everything at open; otherwise open fetches one packet and the view asks for more.
    void setPacketRecords(int n) { packetRecords_ = n; }
    int packetRecords() const { return packetRecords_; }
    void fetchAll();
    bool canFetchMore() const;
    void fetchMore();
    // An empty in-memory table from the declared fields (no SQL).
    void createDataSet();
    // Removes every row and every logged change.
    void emptyDataSet();
    // Writes one row of appendRows by field index.
    class RowFill {
    public:
        // As setValue converts, except that text is kept as given, unchecked against the field's size,
        // and a date stands for its midnight, as rows read from the database are.
        void set(int fieldIndex, const QVariant& value);

    private:
        friend class ClientDataSet;
        RowFill(ClientDataSet& ds, quint32 row) : ds_(ds), row_(row) {}
        ClientDataSet& ds_;
        quint32 row_;
    };
    // Adds count rows at the end in one pass, for rows made in memory: fill(i, row) writes the i-th.
    // They stand as rows read do (no change logged), their calculated fields run once each, and every
    // view hears of them once. A row being edited is posted first, as append does.
    void appendRows(int count, const std::function<void(int, RowFill&)>& fill);

    const std::vector<Field*>& fields() const
    {
        ensureOpen();
        return fieldList_;
    }
    int fieldCount() const
    {
        ensureOpen();
        return int(fieldList_.size());
    }
    Field* field(const QString& name) const;   // nullptr when absent
    Field* field(int index) const;
    Field& fieldByName(const QString& name) const;  // DataSetLogicError when absent

    // --- cursor
    void first();
    void last();
    void next();
    void prior();
    int moveBy(int distance);
    bool eof() const
    {
        ensureOpen();
        return eof_;
    }
    bool bof() const
    {
        ensureOpen();
        return bof_;
    }
    int recNo() const { return cur_ + 1; }  // 1-based in the view; 0 when empty
    void setRecNo(int recNo);
    int recordCount() const;
    bool isEmpty() const { return viewRowCount() == 0; }
    // Exact, case-sensitive; partialKey matches text prefixes. Moves only when found.
    bool locate(const QString& keyFields, const QVariantList& values, bool partialKey = false);
    // The result field's value (a QVariantList for several fields) of the first matching row; never moves.
    QVariant lookup(const QString& keyFields, const QVariantList& values, const QString& resultFields);
    Bookmark bookmark() const;
    bool gotoBookmark(Bookmark b);
    bool bookmarkValid(Bookmark b) const;

    // --- editing and change log
    State state() const { return state_; }
    void edit();
    void insert();
    void append();
    void post();
    void cancel();
    void deleteRecord();
    // True when the row being edited or inserted has been written to since edit/insert
    // (values set by onNewRecord do not count).
    bool isModified() const { return modified_; }
    // A row in edit or insert that holds something written to it: not the untouched new row a grid
    // offers, which is no row.
    bool hasPendingEdit() const { return (state_ == State::Edit || state_ == State::Insert) && modified_; }
    // Posts what was written to the row being edited or inserted; an untouched one is cancelled (a new
    // row nobody typed into is dropped, never checked).
    void checkBrowseMode();
    int changeCount() const;
    void cancelUpdates();

    // --- apply
    void setUpdateTable(const QString& table);
    // The declared update table, else the one table of the query's columns.
    QString updateTable() const;
    void setKeyFields(const QString& fieldNames);
    // Declared key fields, else fields flagged key, else the update table's primary key.
    QStringList keyFields();
    void setUpdateMode(UpdateMode mode) { updateMode_ = mode; }
    UpdateMode updateMode() const { return updateMode_; }
    // Writes the change log in tx, else in the connection's open transaction, else in a read-committed
    // transaction of its own (all rows or none). The log merges only when the transaction commits;
    // after a rollback it stays as it was. Stops at the first failed row. Connection errors throw.
    ApplyResult applyUpdates(sql::Transaction* tx = nullptr);
    // Checks in tx that every row holding no change is stored as it was read, and holds those rows
    // until tx ends: a row another user changed or deleted meanwhile fails as a Conflict.
    ApplyResult verifyUnchanged(sql::Transaction& tx);

    // --- view
    void setIndexFieldNames(const QString& fieldNames);
    const QString& indexFieldNames() const { return indexNames_; }
    void setFilter(const QString& text);
    const QString& filter() const { return filterText_; }
    void setFiltered(bool on);
    bool isFiltered() const { return filtered_; }
    // An aggregate field's value over the visible rows; invalid (null) when no row is visible.
    QVariant aggregate(const QString& name);
    Money aggregateMoney(const QString& name);
    std::unique_ptr<ClientDataSet> clone(CloneMode mode);
    bool isClone() const { return isClone_; }

    // --- display
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return disableCount_ > 0; }

    // Rows as a grid shows them: the visible rows plus a pending inserted row at its place.
    int viewRowCount() const;
    int currentRow() const { return cur_; }
    bool isPendingRow(int row) const;
    // Moves to a grid row, posting or cancelling a pending edit first; false when the row is gone.
    bool setCurrentRow(int row);
    QVariant cellValue(int row, int fieldIndex) const;
    QString cellText(int row, int fieldIndex, bool display) const;

    // --- hooks (none run for a clone's writes): `ds.afterPost = f` sets the event's own handler,
    // `ds.afterPost.add(f)` another one beside it.
    HookList<ClientDataSet&> beforeOpen, afterOpen, afterClose, beforeInsert, onNewRecord, beforePost, afterPost, afterDelete,
        afterScroll, onCalcFields;
    // Rows read from the database that it refuses (the row current, after onCalcFields) are left out of
    // the table, as if the query had not returned them: a condition the statement cannot test cheaply.
    std::function<bool(ClientDataSet&)> acceptRow;

signals:
    // For views: row changes come as about-to/done pairs before and after the rows change; none come
    // while controls are disabled, and the last enableControls sends one reset and currentChanged.
    void aboutToReset();
    void reset();
    void rowsAboutToBeInserted(int pos, int count);
    void rowsInserted(int pos, int count);
    void rowsAboutToBeRemoved(int pos, int count);
    void rowsRemoved(int pos, int count);
    void cellChanged(int pos, int fieldIndex);
    void currentChanged(int pos);
    void stateChanged(ClientDataSet::State state);
    // The rows were read anew (open, createDataSet, refresh; also while controls are disabled): what
    // only memory held, an in-memory field's values, is gone, or kept by refresh for the rows it found
    // again by their key.
    void reloaded();

private:
    friend class Field;
    struct ActiveRowScope;
    using Row = quint32;  // a row of the table's store
    static constexpr Row kNoRow = 0xffffffffu;
    // Where field reads and writes go: a stored row, or a list of values (the edit buffer).
    struct RowRef {
        QVariantList* list = nullptr;
        Row row = kNoRow;
        bool valid() const { return list || row != kNoRow; }
    };

    // structure and loading
    bool live() const { return state_ != State::Inactive; }
    void ensureOpen() const
    {
        if (openPending_)
            openPending();
    }
    void openPending() const;
    void requireActive(const char* op) const;
    std::shared_ptr<DataTable> makeTable(const sql::Query* q);
    void buildFields(const ClientDataSet* copyFrom);
    void resolveLookups();
    int loadRows(sql::Query& q, int maxRows, RowStore& into);
    std::unique_ptr<sql::Query> runQuery() const;
    bool fetchPacket();
    void attachTable(std::shared_ptr<DataTable> t);
    void detachTable();
    void deactivate();
    void runBeforeOpen();
    void showOpened(bool fromQuery);
    std::shared_ptr<const FilterExpression> compileFilter(const QString& text) const;
    std::vector<int> resolveFieldList(const QString& names) const;
    int slotOf(int fieldIndex) const;
    long long findMatching(const char* op, const QString& keyFields, const std::vector<int>& keys,
                           const QVariantList& values, bool partialKey) const;

    // values
    RowRef activeRow() const;
    QVariant valueAt(const RowRef& ref, int slot) const;
    QVariant readField(const Field& f) const;
    QVariant readField(const Field& f, const RowRef& ref) const;
    void writeField(Field& f, const QVariant& value);
    QVariant lookupValue(const Field& f, const RowRef& ref) const;
    QVariant rowValue(Row r, int fieldIndex) const;
    QVariant oldValueOf(const Field& f) const;
    RowRef rowRefAt(int row) const;
    QVariantList valuesOf(const RowRef& ref) const;
    void runCalc(Row r);
    // A row just read: calculated, then dropped when acceptRow refuses it.
    void admitLoaded(Row r);
    void calcCurrentInEdit();
    void touch();

    // editing
    void setState(State s);
    void insertRow(bool append);
    void postInsert();
    void postEdit();
    void carryPendingRow(std::shared_ptr<DataTable> t, const QVariantList& values);

    // view maintenance: the view holds the visible rows in index order (ties and no index: base
    // order); a pending row stands at pendingPos_ outside that order.
    int viewCount() const;
    Row rowAt(int pos) const;
    int toPos(size_t i) const;
    Row currentRowId() const;
    bool rowVisible(Row r) const;
    void buildKey(Row r, std::string& out) const;
    void setKey(Row r);
    bool sortsBefore(Row a, Row b) const;
    long long findInView(Row r) const;
    size_t placeInView(Row r) const;
    void rebuildView(bool signal, Row keep, int fallback);
    int insertViewRow(size_t i, Row r, bool beforePending);
    void removeViewRow(int pos, bool dropEdit);
    void reconcileRow(Row r, bool keysChanged);
    int viewIndexOf(Row r) const;
    bool indexUsesSlots(const QList<int>& slotList) const;
    void notifyCurrent();
    void fireScroll(quint64 beforeId);
    quint64 currentId() const;
    void emitCell(int pos, int fieldIndex);
    void emitCellsForSlots(int pos, const QList<int>& slotList);

    // notifications from the other datasets on the same table
    void tableRowInserted(Row r);
    void tableRowChanged(Row r, const QList<int>& slotList);
    void tableRowRemoved(Row r);
    void tableRowsAppended(Row from);
    void tableReset();

    // apply
    bool fieldWritable(const FieldInfo& fi) const;
    QString columnOf(const FieldInfo& fi) const;
    QStringList resolveKeys();
    bool writeChanges(sql::Transaction& tx, ApplyResult& result);
    struct WritePlan {
        QString tableId;
        std::vector<const FieldInfo*> cols, keyCols, whereCols;
    };
    WritePlan writePlan(bool keyOnly);
    bool execRow(sql::Query& q, sql::Transaction& tx, Row r, const QString& text, ApplyResult& result);
    void runChangeHook(Field& f, const QVariantList& before, bool modifiedBefore);
    static void settle(const std::weak_ptr<DataTable>& table, bool committed);

    sql::Connection* conn_ = nullptr;
    QString commandText_;
    QHash<QString, QVariant> params_;
    QList<FieldDef> declared_;
    std::vector<std::unique_ptr<Field>> declaredFields_;
    int packetRecords_ = 0;

    std::shared_ptr<DataTable> table_;
    std::vector<std::unique_ptr<Field>> derivedFields_;
    std::vector<Field*> fieldList_;
    QHash<QString, int> fieldIndex_;
    QHash<QString, QString> labels_;  // setFieldLabel, by upper-case name

    std::unique_ptr<RowView> view_;
    std::unique_ptr<KeyStore> keys_;  // per row its index key, while an index is set
    int cur_ = -1;
    bool eof_ = true;
    bool bof_ = true;
    bool openPending_ = false;
    State state_ = State::Inactive;
    Row pendingRow_ = kNoRow;  // the row being inserted: stored, not yet in the table
    int pendingPos_ = -1;
    bool pendingAppend_ = false;
    QVariantList editBuf_;
    bool modified_ = false;
    bool inNewRecord_ = false;
    bool inBeforeOpen_ = false;
    int changeHookDepth_ = 0;  // field change hooks running on this dataset
    RowRef override_;
    bool overrideWritable_ = false;

    QString updateTable_;
    QString derivedTable_;
    QString keyFieldNames_;
    QStringList resolvedKeys_;
    bool keysResolved_ = false;
    UpdateMode updateMode_ = UpdateMode::WhereAll;

    QString indexNames_;
    std::vector<int> indexFields_;
    QString filterText_;
    std::shared_ptr<const FilterExpression> filterExpr_;
    bool filtered_ = false;
    quint64 viewVersion_ = 1;
    QHash<QString, QVariant> aggCache_;
    quint64 aggCacheTable_ = 0;
    quint64 aggCacheView_ = 0;

    int disableCount_ = 0;
    bool isClone_ = false;
    quint64 notifiedId_ = 0;
    int notifiedPos_ = -2;
};
