/*
 * Gives a dataset its structure and its rows. open() runs the command, makeTable() lays out fields
 * and storage slots, loadRows() fills the store, buildFields() sets up the Field objects, and
 * showOpened() informs views and hooks. The rows live in a shared DataTable that lists the
 * datasets attached to it, so a change of its rows is passed on to each of them. With packets the
 * query stays open as the table's cursor, and fetchPacket() draws further rows from it.
 * deactivate() takes everything down again, also when opening fails half-way.
 */
#include "ClientDataSet_p.h"

#include "AggregateExpression.h"
#include "DataTable.h"
#include "FilterExpression.h"
#include "RowView.h"
#include "SortKey.h"
#include "ValueText.h"

#include <sql/Connection.h>
#include <sql/Query.h>

#include <QDebug>
#include <QSet>

#include <algorithm>
#include <climits>

using namespace clientdataset;

namespace {

// Several column kinds share one field type here: dates and times become timestamps, booleans
// small integers, and blobs fall under text. loadRows() turns the date, time and boolean values
// into that form, so the two must change together.
FieldType typeOfColumn(const sql::ColumnInfo& c)
{
    using K = sql::ColumnInfo::ValueKind;
    switch (c.valueKind()) {
    case K::Int16:
        return FieldType::Int16;
    case K::Int32:
        return FieldType::Int32;
    case K::Int64:
        return FieldType::Int64;
    case K::Double:
        return FieldType::Double;
    case K::Timestamp:
    case K::Date:
    case K::Time:
        return FieldType::Timestamp;
    case K::Boolean:
        return FieldType::Int16;
    default:
        return FieldType::Text;
    }
}

bool naturalType(FieldType declared, FieldType column)
{
    if (declared == column)
        return true;
    // A floating-point column counts as fitting a money field, so loadRows() stores its values
    // without converting them.
    return declared == FieldType::Money && column == FieldType::Double;
}

}  // namespace

// Structure, loading and refresh.

ClientDataSet::ClientDataSet(sql::Connection* connection, QObject* parent)
    : QObject(parent), conn_(connection), view_(std::make_unique<RowView>()), keys_(std::make_unique<KeyStore>())
{
}

ClientDataSet::~ClientDataSet()
{
    // The table keeps plain pointers to its views, so this one has to be taken off the list before
    // it goes.
    if (table_)
        detachTable();
}

void ClientDataSet::openOnFirstUse()
{
    if (live() || isClone_)
        return;
    // No query runs yet; the first reader that needs the dataset triggers it through ensureOpen().
    openPending_ = true;
}

void ClientDataSet::openPending() const
{
    // Reached from const readers; the open is what the reader would have found done before.
    auto* self = const_cast<ClientDataSet*>(this);
    // Cleared before the attempt, so a failed open is not repeated at every later read. The
    // failure is logged, not thrown; requireActive() then finds the dataset inactive and throws.
    self->openPending_ = false;
    try {
        self->open();
    } catch (const std::exception& e) {
        qWarning().noquote() << "dataset" << objectName() << "did not open at its first use:" << e.what();
    }
}

void ClientDataSet::requireActive(const char* op) const
{
    ensureOpen();
    if (state_ == State::Inactive)
        throw DataSetLogicError(QStringLiteral("%1: dataset %2 is not open").arg(QLatin1String(op), objectName()));
}

void ClientDataSet::setConnection(sql::Connection* connection)
{
    if (live())
        throw DataSetLogicError(QStringLiteral("setConnection on an open dataset"));
    conn_ = connection;
}

void ClientDataSet::setCommandText(const QString& sqlText)
{
    // refresh() runs this text again and expects the columns of the open table, so it has to stand
    // still while the dataset is live.
    if (live())
        throw DataSetLogicError(QStringLiteral("setCommandText on an open dataset; close it first"));
    commandText_ = sqlText;
}

void ClientDataSet::setParam(const QString& name, const QVariant& value)
{
    // Upper case makes the names independent of spelling. A value may change while the dataset is
    // open; it counts from the next open() or refresh().
    params_.insert(name.toUpper(), value);
}

QVariant ClientDataSet::param(const QString& name) const
{
    return params_.value(name.toUpper());
}

void ClientDataSet::clearParams()
{
    params_.clear();
}

Field& ClientDataSet::addField(const FieldDef& def)
{
    if (live())
        throw DataSetLogicError(QStringLiteral("addField(%1) on an open dataset").arg(def.name));
    if (def.name.trimmed().isEmpty())
        throw DataSetLogicError(QStringLiteral("addField without a name"));
    for (int i = 0; i < declared_.size(); ++i) {
        if (!sameName(declared_.at(i).name, def.name))
            continue;
        // beforeOpen declares its run-time fields at every open; the field and its hooks stay
        if (!inBeforeOpen_ || declared_.at(i).kind != def.kind)
            throw DataSetLogicError(QStringLiteral("field %1 declared twice").arg(def.name));
        declared_[i] = def;
        // The Field object is updated in place, so references from an earlier addField() stay
        // valid.
        declaredFields_.at(size_t(i))->assign(def);
        return *declaredFields_.at(size_t(i));
    }
    // Parsed for the exception alone: a bad expression fails at its declaration. The result is
    // dropped.
    if (def.kind == FieldKind::Aggregate)
        AggregateExpression::parse(def.expression);
    declared_ << def;
    declaredFields_.push_back(std::unique_ptr<Field>(new Field(this, def)));
    Field* f = declaredFields_.back().get();
    // A label may have been set before its field was declared; it waited in labels_.
    if (const auto label = labels_.constFind(def.name.toUpper()); label != labels_.cend())
        f->label_ = *label;
    // Aggregates stay out of the list and the name index, so field() does not find them.
    if (def.kind != FieldKind::Aggregate) {
        f->index_ = int(fieldList_.size());
        fieldList_.push_back(f);
        fieldIndex_.insert(def.name.toUpper(), f->index_);
    }
    return *f;
}

void ClientDataSet::setFieldLabel(const QString& name, const QString& label)
{
    const QString key = name.toUpper();
    // Kept as well as applied, because buildFields() makes new Field objects for result columns at
    // each open and takes their labels from here.
    labels_.insert(key, label);
    // Without opening a dataset that waits for its first use.
    if (const auto it = fieldIndex_.constFind(key); it != fieldIndex_.cend())
        fieldList_.at(size_t(*it))->label_ = label;
    // This loop also reaches the aggregates, which the name index leaves out.
    for (const auto& f : declaredFields_)
        if (f->name_.toUpper() == key)
            f->label_ = label;
}

void ClientDataSet::clearFieldDefs()
{
    if (live())
        throw DataSetLogicError(QStringLiteral("clearFieldDefs on an open dataset"));
    declared_.clear();
    // The list holds plain pointers to fields that declaredFields_ owns, so it is emptied before
    // them.
    fieldList_.clear();
    fieldIndex_.clear();
    declaredFields_.clear();
}

std::shared_ptr<DataTable> ClientDataSet::makeTable(const sql::Query* q)
{
    auto t = std::make_shared<DataTable>();
    // A single declared Data field means that only declared columns are loaded. When the
    // declarations are all of other kinds, each result column becomes a field and the declared
    // ones follow. Without a query, as in createDataSet(), the declarations alone make the table.
    bool declaresData = false;
    for (const FieldDef& d : std::as_const(declared_))
        declaresData = declaresData || d.kind == FieldKind::Data;

    auto fromColumn = [&](FieldInfo& fi, int col) {
        const sql::ColumnInfo& c = q->column(col);
        const FieldType ct = typeOfColumn(c);
        fi.column = col;
        fi.relation = c.relation.trimmed();
        fi.columnName = c.field.trimmed();
        fi.nullable = c.nullable;
        fi.blob = c.valueKind() == sql::ColumnInfo::ValueKind::TextBlob ||
                  c.valueKind() == sql::ColumnInfo::ValueKind::Blob;
        // A field without a type takes the column's. A declared type wins, and the values are
        // converted as they load unless naturalType() finds that they fit.
        if (fi.def.type == FieldType::Unknown)
            fi.def.type = ct;
        else
            fi.convertOnLoad = !naturalType(fi.def.type, ct);
        if (fi.def.size == 0 && ct == FieldType::Text && !fi.blob)
            fi.def.size = c.byteLength;
    };

    QList<FieldInfo> infos;
    if (q && !declaresData) {
        QSet<QString> taken;
        for (int i = 0; i < q->columnCount(); ++i) {
            // a name the result repeats (two IDs of a join, unnamed expressions) gets a suffix
            const QString base = q->column(i).name.trimmed();
            // Three columns named ID become ID, ID_1 and ID_2. Names are compared in upper case,
            // as field() looks them up.
            QString name = base;
            for (int n = 1; taken.contains(name.toUpper()); ++n)
                name = base + QLatin1Char('_') + QString::number(n);
            taken.insert(name.toUpper());
            FieldInfo fi;
            fi.def = FieldDef::data(name);
            fromColumn(fi, i);
            infos << fi;
        }
    }
    for (int i = 0; i < declared_.size(); ++i) {
        const FieldDef& d = declared_.at(i);
        if (d.kind == FieldKind::Aggregate) {
            t->aggregates << d;
            continue;
        }
        FieldInfo fi;
        fi.def = d;
        // Leads buildFields() back to the declared Field object; fields taken from the result have
        // no such link.
        fi.decl = i;
        if (d.kind == FieldKind::Data) {
            if (q) {
                const int col = q->columnIndex(d.name);
                if (col < 0)
                    throw DataSetLogicError(QStringLiteral("field %1 is not a column of: %2").arg(d.name, commandText_));
                fromColumn(fi, col);
            } else if (d.type == FieldType::Unknown) {
                throw DataSetLogicError(QStringLiteral("field %1 needs a type").arg(d.name));
            }
        } else if (d.kind != FieldKind::Lookup && d.type == FieldType::Unknown) {
            throw DataSetLogicError(QStringLiteral("field %1 needs a type").arg(d.name));
        }
        // Stops a calculated or in-memory field from hiding a result column of the same name,
        // which the index could not tell apart.
        for (const FieldInfo& o : std::as_const(infos))
            if (sameName(o.def.name, d.name))
                throw DataSetLogicError(QStringLiteral("field %1 is both declared and a column").arg(d.name));
        infos << fi;
    }
    for (FieldInfo& fi : infos) {
        if (fi.def.kind == FieldKind::Lookup)
            continue;
        // Slots are numbered without gaps while lookups get none, so slot and field index can
        // differ: for a column, a lookup and a column the indexes are 0, 1, 2 and the slots 0,
        // none, 1.
        fi.slot = t->slotCount++;
        t->slotKinds.push_back(fi.def.kind);
    }
    t->fields = infos;
    // Made last, because the width of a row is known only after the loop above.
    t->store = RowStore(t->slotCount);
    return t;
}

void ClientDataSet::buildFields(const ClientDataSet* copyFrom)
{
    derivedFields_.clear();
    fieldList_.clear();
    fieldIndex_.clear();
    for (int i = 0; i < table_->fields.size(); ++i) {
        const FieldInfo& fi = table_->fields.at(i);
        Field* f = nullptr;
        // Declared fields keep their object from one open to the next. Fields from result columns,
        // and all fields of a copy, are made anew, so a pointer to one of them must not be kept
        // across a close.
        if (fi.decl >= 0 && !copyFrom) {
            f = declaredFields_.at(size_t(fi.decl)).get();
            f->assign(fi.def);
        } else {
            derivedFields_.push_back(std::unique_ptr<Field>(new Field(this, fi.def)));
            f = derivedFields_.back().get();
            if (copyFrom)
                f->copyPresentation(*copyFrom->fieldList_.at(size_t(i)));
            else if (const auto label = labels_.constFind(fi.def.name.toUpper()); label != labels_.cend())
                f->label_ = *label;
        }
        f->index_ = i;
        f->slot_ = fi.slot;
        fieldList_.push_back(f);
        fieldIndex_.insert(fi.def.name.toUpper(), i);
    }
    // A column of the update table that may not be null must be given a value before post.
    if (!copyFrom) {
        const QString upd = updateTable();
        for (int i = 0; i < table_->fields.size(); ++i) {
            const FieldInfo& fi = table_->fields.at(i);
            Field* f = fieldList_.at(size_t(i));
            // The comparison with the update table leaves out columns joined in from other tables:
            // those may be NOT NULL without the user having to fill them.
            f->required_ = fi.def.required ||
                           (fi.column >= 0 && !fi.nullable && !upd.isEmpty() && sameName(fi.relation, upd));
        }
    }
    // Comes last, since the key fields are found by name in the index that was just filled.
    resolveLookups();
}

void ClientDataSet::resolveLookups()
{
    for (Field* f : fieldList_) {
        if (f->kind_ != FieldKind::Lookup)
            continue;
        const FieldDef& def = table_->fields.at(f->index_).def;
        f->lookupKeyFields_.clear();
        for (const QString& n : splitNames(def.keyFields)) {
            Field* k = field(n);
            // A lookup has no stored value of its own, so it cannot serve as the key of another
            // one.
            if (!k || k->kind_ == FieldKind::Lookup)
                throw DataSetLogicError(QStringLiteral("lookup field %1: no key field %2").arg(f->name_, n));
            f->lookupKeyFields_ << k->index_;
        }
        if (f->lookupKeyFields_.isEmpty())
            throw DataSetLogicError(QStringLiteral("lookup field %1 has no key fields").arg(f->name_));
        if (f->type_ == FieldType::Unknown) {
            // Text is the fallback; when the lookup dataset is already open, its result field
            // gives the real type. A lookup dataset opened later does not change it.
            f->type_ = FieldType::Text;
            if (f->lookupDataSet_ && f->lookupDataSet_->isActive())
                if (Field* r = f->lookupDataSet_->field(f->lookupResultName_))
                    f->type_ = r->type_;
        }
    }
}

std::unique_ptr<sql::Query> ClientDataSet::runQuery() const
{
    if (!conn_)
        throw DataSetLogicError(QStringLiteral("dataset %1 has no connection").arg(objectName()));
    if (commandText_.trimmed().isEmpty())
        throw DataSetLogicError(QStringLiteral("dataset %1 has no command text").arg(objectName()));
    auto q = std::make_unique<sql::Query>(*conn_, commandText_);
    // A packet cursor may stay open for long; in a read-only transaction it holds nothing back. Other
    // reads may call procedures that write (ids from generators) and are fetched at once anyway.
    q->setReadOnly(packetRecords_ > 0);
    for (auto it = params_.cbegin(); it != params_.cend(); ++it)
        q->setParam(it.key(), it.value());
    q->open();
    return q;
}


// Adds up to maxRows rows to the store and returns how many came; they belong to the table only
// after appendToTable(). A count below maxRows tells the caller that the result is used up. With
// 100 rows and packets of 50, the second packet is still full, so the cursor stays until a third
// fetch returns 0.
int ClientDataSet::loadRows(sql::Query& q, int maxRows, RowStore& into)
{
    struct Step {
        int column, slot;
        bool fix;  // a value that needs turning into the field's stored form
        const FieldInfo* fi;
    };
    // What to do with each column is settled once, before the rows, rather than again for every
    // cell.
    std::vector<Step> plan;
    for (const FieldInfo& fi : std::as_const(table_->fields)) {
        // Calculated and in-memory fields have no column, and lookups have no slot; nothing is
        // loaded for them.
        if (fi.column < 0 || fi.slot < 0)
            continue;
        using K = sql::ColumnInfo::ValueKind;
        const K k = q.column(fi.column).valueKind();
        const bool fix = fi.convertOnLoad || k == K::Date || k == K::Time || k == K::Boolean;
        plan.push_back({fi.column, fi.slot, fix, &fi});
    }
    int n = 0;
    while (n < maxRows && q.next()) {
        const RowId r = into.addRow();
        const QVariantList row = q.row();
        for (const Step& st : plan) {
            const QVariant& v = row.at(st.column);
            if (!st.fix || ValueText::isNull(v)) {
                into.set(r, st.slot, v);
                continue;
            }
            if (!st.fi->convertOnLoad && v.metaType().id() == QMetaType::QDate) {
                // a date reads as its midnight; the QDateTime is made when the value is read
                into.setLocalDateTime(r, st.slot, static_cast<const QDate*>(v.constData())->toJulianDay(), 0);
                continue;
            }
            // First the value takes the form of its column's natural type: a time is set on 30
            // December 1899, the zero day of OLE dates, and a boolean becomes 1 or 0. Only then
            // does a differing declared type convert it.
            QVariant x;
            if (v.metaType().id() == QMetaType::QDate)
                x = QDateTime(v.toDate(), QTime(0, 0));
            else if (v.metaType().id() == QMetaType::QTime)
                x = QDateTime(QDate(1899, 12, 30), v.toTime());
            else if (v.metaType().id() == QMetaType::Bool)
                x = v.toBool() ? 1 : 0;
            else
                x = v;
            if (st.fi->convertOnLoad)
                x = ValueText::convert(x, st.fi->def.type, 0, st.fi->def.name);
            into.set(r, st.slot, x);
        }
        ++n;
    }
    return n;
}

void ClientDataSet::attachTable(std::shared_ptr<DataTable> t)
{
    table_ = std::move(t);
    // A plain pointer: every attached dataset has to pass through detachTable() before it is
    // destroyed.
    table_->views.push_back(this);
}

void ClientDataSet::detachTable()
{
    if (!table_)
        return;
    auto& v = table_->views;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    // The cursor goes with the owner. Clones that stay attached keep the rows fetched so far, but
    // can fetch no more.
    if (table_->owner == this) {
        table_->owner = nullptr;
        table_->cursor.reset();
    }
    table_.reset();
}

void ClientDataSet::deactivate()
{
    pendingRow_ = kNoRow;
    pendingPos_ = -1;
    editBuf_.clear();
    detachTable();
    view_->clear();
    keys_->clear();
    cur_ = -1;
    // Both flags true is how a dataset without rows stands.
    eof_ = bof_ = true;
    modified_ = false;
    derivedFields_.clear();
    fieldList_.clear();
    fieldIndex_.clear();
    // Declared fields go back into the list, so that they can be found by name while the dataset
    // is closed. Slot -1 shows that they have no storage until buildFields() assigns it.
    for (auto& f : declaredFields_) {
        if (f->kind_ == FieldKind::Aggregate)
            continue;
        f->index_ = int(fieldList_.size());
        f->slot_ = -1;
        fieldList_.push_back(f.get());
        fieldIndex_.insert(f->name_.toUpper(), f->index_);
    }
    indexFields_.clear();
    filterExpr_.reset();
    keysResolved_ = false;
    resolvedKeys_.clear();
    state_ = State::Inactive;
}

// beforeOpen may declare fields again; addField knows it by inBeforeOpen_.
void ClientDataSet::runBeforeOpen()
{
    if (beforeOpen) {
        // Reset on both ways out; left on, it would let a later duplicate addField() pass as a
        // fresh declaration.
        inBeforeOpen_ = true;
        try {
            beforeOpen(*this);
        } catch (...) {
            inBeforeOpen_ = false;
            throw;
        }
        inBeforeOpen_ = false;
    }
}

void ClientDataSet::open()
{
    // Cleared before anything else, so that field look-ups made during the open find no open still
    // waiting.
    openPending_ = false;
    if (live())
        return;
    if (isClone_)
        throw DataSetLogicError(QStringLiteral("a clone is opened by cloning its source"));
    // Runs while the dataset is not yet live, so the hook may still set the command text,
    // parameters and fields that the next steps read.
    runBeforeOpen();
    std::unique_ptr<sql::Query> q = runQuery();
    try {
        auto t = makeTable(q.get());
        derivedTable_.clear();
        QString rel;
        // Finds the one table all Data columns come from. Expressions have no relation and do not
        // count; a join of two tables leaves derivedTable_ empty.
        bool oneTable = true;
        for (const FieldInfo& fi : std::as_const(t->fields)) {
            if (fi.def.kind != FieldKind::Data || fi.relation.isEmpty())
                continue;
            if (rel.isEmpty())
                rel = fi.relation;
            else if (!sameName(rel, fi.relation))
                oneTable = false;
        }
        if (oneTable)
            derivedTable_ = rel;
        // Inside an explicit transaction the cursor would die with its commit: fetch everything now.
        const bool packets = packetRecords_ > 0 && !conn_->inTransaction();
        t->packet = packets ? packetRecords_ : 0;
        t->owner = this;
        attachTable(t);
        const int want = packets ? packetRecords_ : INT_MAX;
        // Fewer rows than asked for means the end of the result, so the query closes at once. A
        // full packet keeps it as the cursor; without packets, want is INT_MAX and everything is
        // read here.
        if (loadRows(*q, want, table_->store) < want)
            q->close();
        else
            table_->cursor = std::move(q);
        for (Row r = 0; r < table_->store.size(); ++r)
            table_->appendToTable(r);
        // Must come before the filter and the index, which both look up their fields by name.
        buildFields(nullptr);
        filterExpr_ = filterText_.isEmpty() ? nullptr : compileFilter(filterText_);
        indexFields_ = resolveFieldList(indexNames_);
        state_ = State::Browse;
        keysResolved_ = false;
        // A sorted or filtered view needs all rows: one fetched later could belong in front of
        // those already shown.
        if (!indexFields_.empty() || (filtered_ && filterExpr_))
            fetchAll();
        if (onCalcFields || acceptRow)
            for (Row r : table_->baseOrder())
                admitLoaded(r);
    } catch (...) {
        // The views have heard nothing of this open yet, so it can be undone without a signal.
        deactivate();
        throw;
    }
    showOpened(true);
}

void ClientDataSet::createDataSet()
{
    openPending_ = false;
    // Unlike open(), which leaves a live dataset alone, this starts again with an empty table.
    if (live())
        close();
    if (isClone_)
        throw DataSetLogicError(QStringLiteral("createDataSet on a clone"));
    runBeforeOpen();
    try {
        auto t = makeTable(nullptr);
        t->owner = this;
        derivedTable_.clear();
        attachTable(t);
        buildFields(nullptr);
        filterExpr_ = filterText_.isEmpty() ? nullptr : compileFilter(filterText_);
        indexFields_ = resolveFieldList(indexNames_);
        keysResolved_ = false;
        state_ = State::Browse;
    } catch (...) {
        deactivate();
        throw;
    }
    showOpened(false);
}

// The first view of an opened or created dataset, to the views and the hooks. An opened one stands
// at its start and tells afterScroll too.
void ClientDataSet::showOpened(bool fromQuery)
{
    // aboutToReset and reset enclose the rebuilding as a pair, and both are held back while
    // disableCount_ is above 0. The hooks come last and so find the fields, the view and the state
    // complete.
    if (disableCount_ == 0)
        emit aboutToReset();
    rebuildView(false, kNoRow, 0);
    if (fromQuery) {
        bof_ = true;
        eof_ = viewCount() == 0;
    }
    if (disableCount_ == 0)
        emit reset();
    emit stateChanged(state_);
    emit reloaded();
    notifyCurrent();
    if (afterOpen)
        afterOpen(*this);
    if (fromQuery && afterScroll)
        afterScroll(*this);
}

void ClientDataSet::close()
{
    openPending_ = false;
    if (!live())
        return;
    // Sent while the rows are still there; deactivate() takes them away between the two signals.
    if (disableCount_ == 0)
        emit aboutToReset();
    deactivate();
    if (disableCount_ == 0)
        emit reset();
    emit stateChanged(state_);
    notifyCurrent();
    if (afterClose && !isClone_)
        afterClose(*this);
}

void ClientDataSet::emptyDataSet()
{
    requireActive("emptyDataSet");
    // This dataset's own edit is given up, whereas rows being inserted in other views are carried
    // over below.
    if (state_ == State::Edit || state_ == State::Insert)
        cancel();
    // A reference of its own keeps the table alive until the end, even if a view lets go of it on
    // the way.
    std::shared_ptr<DataTable> t = table_;
    t->cursor.reset();
    // rows other views are inserting move along to the emptied table
    std::vector<std::pair<ClientDataSet*, QVariantList>> carried;
    for (ClientDataSet* v : t->views) {
        if (v->pendingRow_ != kNoRow)
            carried.emplace_back(v, t->store.values(v->pendingRow_));
        v->view_->clear();
        v->keys_->clear();
    }
    // The values of the pending rows were copied above, because their row numbers mean nothing
    // after this.
    t->clearRows();
    t->written.clear();
    for (const auto& [v, values] : carried)
        v->carryPendingRow(t, values);
    touch();
    // Goes through a copy of the list, since a slot or hook may attach or detach a view during the
    // loop.
    for (ClientDataSet* v : std::vector<ClientDataSet*>(t->views))
        v->tableReset();
}

void ClientDataSet::RowFill::set(int fieldIndex, const QVariant& value)
{
    const Field* f = ds_.field(fieldIndex);
    // Calculated fields are refused: appendRows() works them out itself once all the rows are
    // filled.
    if (!f || f->slot_ < 0 || (f->kind_ != FieldKind::Data && f->kind_ != FieldKind::InMemory))
        throw DataSetLogicError(QStringLiteral("appendRows: field %1 cannot be filled").arg(fieldIndex));
    RowStore& store = ds_.table_->store;
    const int id = value.metaType().id();
    if (f->type_ == FieldType::Text && id == QMetaType::QString)
        store.set(row_, f->slot_, value);
    else if (f->type_ == FieldType::Timestamp && id == QMetaType::QDate)
        // a date as its midnight, as a date column loads, without a time-zone look-up
        store.setLocalDateTime(row_, f->slot_, static_cast<const QDate*>(value.constData())->toJulianDay(), 0);
    else
        store.set(row_, f->slot_, ValueText::convert(value, f->type_, f->size_, f->name_, f->caption()));
}

void ClientDataSet::appendRows(int count, const std::function<void(int, RowFill&)>& fill)
{
    requireActive("appendRows");
    checkBrowseMode();
    // Rows still waiting in the cursor come first, so the new ones stand after everything loaded.
    fetchAll();
    if (count <= 0)
        return;
    std::shared_ptr<DataTable> t = table_;
    const Row from = t->store.size();
    // Should fill throw, the rows made so far stay out of the table, as a cancelled insert's does.
    for (int i = 0; i < count; ++i) {
        RowFill row(*this, t->store.addRow());
        fill(i, row);
    }
    // All rows join the table before the first calculation, and the views are told once for the
    // whole run instead of once per row.
    for (Row r = from; r < t->store.size(); ++r)
        t->appendToTable(r);
    for (Row r = from; r < t->store.size(); ++r)
        runCalc(r);
    touch();
    for (ClientDataSet* v : std::vector<ClientDataSet*>(t->views))
        v->tableRowsAppended(from);
}

void ClientDataSet::carryPendingRow(std::shared_ptr<DataTable> t, const QVariantList& values)
{
    // The old row number went with the cleared store, so the row gets a new one and its saved
    // values are put back.
    pendingRow_ = t->newRow();
    t->store.setValues(pendingRow_, values);
}

bool ClientDataSet::canFetchMore() const
{
    return table_ && table_->cursor;
}

void ClientDataSet::fetchMore()
{
    fetchPacket();
}

void ClientDataSet::fetchAll()
{
    // Ends because fetchPacket() drops the cursor at the end of the result.
    while (canFetchMore())
        fetchPacket();
}

bool ClientDataSet::fetchPacket()
{
    if (!canFetchMore())
        return false;
    std::shared_ptr<DataTable> t = table_;
    const Row from = t->store.size();
    const int want = t->packet > 0 ? t->packet : INT_MAX;
    int got = 0;
    try {
        got = loadRows(*t->cursor, want, t->store);
    } catch (...) {
        // A cursor that failed is not read again; the rows fetched by earlier packets stay in the
        // table.
        t->cursor.reset();
        throw;
    }
    if (got < want)
        t->cursor.reset();
    // Happens when the previous packet ended exactly on the last row: the cursor is gone now and
    // no view needs telling.
    if (got == 0)
        return false;
    for (Row r = from; r < t->store.size(); ++r)
        t->appendToTable(r);
    // Any attached view can ask for a packet, but the loaded rows are admitted by the owner, whose
    // query they come from.
    if (t->owner)
        for (Row r = from; r < t->store.size(); ++r)
            t->owner->admitLoaded(r);
    touch();
    for (ClientDataSet* v : std::vector<ClientDataSet*>(t->views))
        v->tableRowsAppended(from);
    return true;
}

std::shared_ptr<const FilterExpression> ClientDataSet::compileFilter(const QString& text) const
{
    // Field names become indexes at this point, so a compiled filter fits one structure only.
    // deactivate() drops it and open() compiles the text again.
    return FilterExpression::compile(text, [this](const QString& name) -> std::optional<FilterExpression::FieldRef> {
        const Field* f = field(name);
        if (!f || f->index_ < 0)
            return std::nullopt;
        return FilterExpression::FieldRef{f->index_, f->type_};
    });
}

std::vector<int> ClientDataSet::resolveFieldList(const QString& names) const
{
    std::vector<int> r;
    for (const QString& n : splitNames(names)) {
        const Field* f = field(n);
        if (!f)
            throw DataSetLogicError(QStringLiteral("dataset %1 has no field %2").arg(objectName(), n));
        r.push_back(f->index_);
    }
    return r;
}

int ClientDataSet::slotOf(int fieldIndex) const
{
    return fieldList_.at(size_t(fieldIndex))->slot_;
}

Field* ClientDataSet::field(const QString& name) const
{
    ensureOpen();
    // Null for an unknown name; fieldByName() is the variant that throws.
    const auto it = fieldIndex_.constFind(name.toUpper());
    return it == fieldIndex_.cend() ? nullptr : fieldList_.at(size_t(*it));
}

Field* ClientDataSet::field(int index) const
{
    ensureOpen();
    return index >= 0 && size_t(index) < fieldList_.size() ? fieldList_.at(size_t(index)) : nullptr;
}

Field& ClientDataSet::fieldByName(const QString& name) const
{
    Field* f = field(name);
    if (!f)
        throw DataSetLogicError(QStringLiteral("dataset %1 has no field %2").arg(objectName(), name));
    return *f;
}

void ClientDataSet::refresh()
{
    requireActive("refresh");
    if (isClone_)
        throw DataSetLogicError(QStringLiteral("refresh the source of clone %1").arg(objectName()));
    // An edit that has changed nothing is cancelled further down; one with changes stops the
    // refresh, as do unapplied changes, because all rows are about to be replaced.
    if ((state_ == State::Edit || state_ == State::Insert) && modified_)
        throw DataSetLogicError(QStringLiteral("refresh of %1 while a row is being edited").arg(objectName()));
    if (changeCount() > 0)
        throw DataSetLogicError(QStringLiteral("refresh of %1 with %2 unapplied changes").arg(objectName()).arg(changeCount()));
    if (state_ == State::Edit || state_ == State::Insert)
        cancel();

    // Without an update table there are no keys. The current row is then found again by its
    // position, and in-memory values are not carried over.
    const QStringList keyNames = updateTable().isEmpty() ? QStringList() : resolveKeys();
    const std::vector<int> keys = resolveFieldList(keyNames.join(QLatin1Char(';')));
    auto keyOf = [&](const RowStore& store, Row r) {
        QVariantList k;
        for (int i : keys)
            k << store.get(r, slotOf(i));
        return keyText(k);
    };
    const QString curKey = !keys.empty() && cur_ >= 0 ? keyOf(table_->store, rowAt(cur_)) : QString();
    const int oldPos = cur_;
    // In-memory fields are not part of the query, so their values are set aside under each row's
    // key and put back into the fresh row with the same key.
    std::vector<int> memSlots;
    for (size_t s = 0; s < table_->slotKinds.size(); ++s)
        if (table_->slotKinds[s] == FieldKind::InMemory)
            memSlots.push_back(int(s));
    const std::vector<Row> oldRows = table_->baseOrder();
    QHash<QString, QVariantList> kept;
    if (!keys.empty() && !memSlots.empty()) {
        for (Row r : oldRows) {
            QVariantList v;
            for (int s : memSlots)
                v << table_->store.get(r, s);
            kept.insert(keyOf(table_->store, r), v);
        }
    }

    const size_t fetched = oldRows.size();
    const bool wasAll = !table_->cursor;
    // Run before anything is dropped, so a statement that fails leaves the dataset as it was.
    std::unique_ptr<sql::Query> q = runQuery();
    // the command text cannot change while open, so the columns stand where they stood
    for (const FieldInfo& fi : std::as_const(table_->fields))
        if (fi.column >= q->columnCount())
            throw DataSetLogicError(QStringLiteral("refresh of %1: column %2 is gone").arg(objectName(), fi.def.name));
    const bool packets = table_->packet > 0 && !wasAll && !conn_->inTransaction();
    // Reads at least as far as before: with packets of 50 and 120 rows fetched, 120 are asked for.
    // When everything had been fetched, everything is read again.
    const int want = packets ? std::max(int(fetched), table_->packet) : INT_MAX;
    // The new rows go into a store of their own, and the old ones stay in use until the exchange
    // below.
    RowStore fresh(table_->slotCount);
    table_->cursor.reset();
    if (loadRows(*q, want, fresh) < want)
        q->close();
    else
        table_->cursor = std::move(q);
    if (!kept.isEmpty()) {
        // A row whose key is new finds nothing kept, and its in-memory fields stay unset.
        for (Row r = 0; r < fresh.size(); ++r) {
            const auto it = kept.constFind(keyOf(fresh, r));
            if (it == kept.cend())
                continue;
            for (size_t i = 0; i < memSlots.size(); ++i)
                fresh.set(r, memSlots[i], it->at(qsizetype(i)));
        }
    }
    const std::vector<ClientDataSet*> views = table_->views;
    std::vector<std::pair<ClientDataSet*, QVariantList>> carried;
    for (ClientDataSet* v : views) {
        if (v->disableCount_ == 0)
            emit v->aboutToReset();
        // Copied out of the old store before the exchange discards it.
        if (v->pendingRow_ != kNoRow)
            carried.emplace_back(v, table_->store.values(v->pendingRow_));
        v->view_->clear();
        v->keys_->clear();
    }
    table_->clearRows();
    table_->store = std::move(fresh);
    for (Row r = 0; r < table_->store.size(); ++r)
        table_->appendToTable(r);
    // Added after the loaded rows have joined, since the pending rows belong to their views and
    // not yet to the table.
    for (const auto& [v, values] : carried)
        v->carryPendingRow(table_, values);
    table_->written.clear();
    for (Row r = 0; r < table_->store.size(); ++r)
        if (table_->inTable(r))
            admitLoaded(r);
    touch();
    for (ClientDataSet* v : views) {
        // Each view returns to its old position number; the dataset being refreshed then looks for
        // its old key, which still finds the row when others were added or removed before it.
        const int fallback = v == this ? oldPos : v->cur_;
        v->rebuildView(false, kNoRow, fallback);
        if (v == this && !curKey.isEmpty()) {
            const long long i = view_->findIf([&](Row r) { return keyOf(table_->store, r) == curKey; });
            if (i >= 0)
                cur_ = toPos(size_t(i));
        }
        if (v->disableCount_ == 0)
            emit v->reset();
        emit v->reloaded();
        // Matches no position, as -1 already stands for no row. The current row is thus announced
        // even when its number is the same, since its contents may have changed.
        v->notifiedPos_ = -2;
        v->notifyCurrent();
    }
}
