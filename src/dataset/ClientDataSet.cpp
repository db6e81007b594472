#include "ClientDataSet.h"

#include "AggregateExpression.h"
#include "DataTable.h"
#include "FilterExpression.h"
#include "RowView.h"
#include "SortKey.h"
#include "ValueText.h"

#include <platform/Cp932.h>
#include <sql/Connection.h>
#include <sql/Query.h>
#include <sql/SqlError.h>

#include <QDebug>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <climits>
#include <map>

// Points field reads and writes at one row: a row being calculated or drawn.
struct ClientDataSet::ActiveRowScope {
    ActiveRowScope(const ClientDataSet* d, const RowRef& ref, bool writable)
        : ds(const_cast<ClientDataSet*>(d)), saved(ds->override_), savedWritable(ds->overrideWritable_)
    {
        ds->override_ = ref;
        ds->overrideWritable_ = writable;
    }
    ~ActiveRowScope()
    {
        ds->override_ = saved;
        ds->overrideWritable_ = savedWritable;
    }
    ClientDataSet* ds;
    RowRef saved;
    bool savedWritable;
};

namespace {

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QStringList splitNames(const QString& names)
{
    QStringList r;
    for (const QString& n : names.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString t = n.trimmed();
        if (!t.isEmpty())
            r << t;
    }
    return r;
}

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
    return declared == FieldType::Money && column == FieldType::Double;
}

// Identifiers come from code and the query's metadata, never from users; unusual ones are quoted.
QString identifier(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Z][A-Z0-9_$]*$"));
    if (plain.match(name).hasMatch())
        return name;
    QString q = name;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QString keyText(const QVariantList& values)
{
    QString k;
    for (const QVariant& v : values) {
        k += ValueText::isNull(v) ? QStringLiteral("\x01") : ValueText::plain(v, FieldType::Unknown);
        k += QChar(0x1f);
    }
    return k;
}

}  // namespace

ClientDataSet::ClientDataSet(sql::Connection* connection, QObject* parent)
    : QObject(parent), conn_(connection), view_(std::make_unique<RowView>()), keys_(std::make_unique<KeyStore>())
{
}

ClientDataSet::~ClientDataSet()
{
    if (table_)
        detachTable();
}

// ---------------------------------------------------------------------------------------------
// structure and loading

void ClientDataSet::openOnFirstUse()
{
    if (live() || isClone_)
        return;
    openPending_ = true;
}

void ClientDataSet::openPending() const
{
    // Reached from const readers; the open is what the reader would have found done before.
    auto* self = const_cast<ClientDataSet*>(this);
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
    if (live())
        throw DataSetLogicError(QStringLiteral("setCommandText on an open dataset; close it first"));
    commandText_ = sqlText;
}

void ClientDataSet::setParam(const QString& name, const QVariant& value)
{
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
        declaredFields_.at(size_t(i))->assign(def);
        return *declaredFields_.at(size_t(i));
    }
    if (def.kind == FieldKind::Aggregate)
        AggregateExpression::parse(def.expression);
    declared_ << def;
    declaredFields_.push_back(std::unique_ptr<Field>(new Field(this, def)));
    Field* f = declaredFields_.back().get();
    if (def.kind != FieldKind::Aggregate) {
        f->index_ = int(fieldList_.size());
        fieldList_.push_back(f);
        fieldIndex_.insert(def.name.toUpper(), f->index_);
    }
    return *f;
}

void ClientDataSet::clearFieldDefs()
{
    if (live())
        throw DataSetLogicError(QStringLiteral("clearFieldDefs on an open dataset"));
    declared_.clear();
    fieldList_.clear();
    fieldIndex_.clear();
    declaredFields_.clear();
}

std::shared_ptr<DataTable> ClientDataSet::makeTable(const sql::Query* q)
{
    auto t = std::make_shared<DataTable>();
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
        for (const FieldInfo& o : std::as_const(infos))
            if (sameName(o.def.name, d.name))
                throw DataSetLogicError(QStringLiteral("field %1 is both declared and a column").arg(d.name));
        infos << fi;
    }
    for (FieldInfo& fi : infos) {
        if (fi.def.kind == FieldKind::Lookup)
            continue;
        fi.slot = t->slotCount++;
        t->slotKinds.push_back(fi.def.kind);
    }
    t->fields = infos;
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
        if (fi.decl >= 0 && !copyFrom) {
            f = declaredFields_.at(size_t(fi.decl)).get();
            f->assign(fi.def);
        } else {
            derivedFields_.push_back(std::unique_ptr<Field>(new Field(this, fi.def)));
            f = derivedFields_.back().get();
            if (copyFrom)
                f->copyPresentation(*copyFrom->fieldList_.at(size_t(i)));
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
            f->required_ = fi.def.required ||
                           (fi.column >= 0 && !fi.nullable && !upd.isEmpty() && sameName(fi.relation, upd));
        }
    }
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
            if (!k || k->kind_ == FieldKind::Lookup)
                throw DataSetLogicError(QStringLiteral("lookup field %1: no key field %2").arg(f->name_, n));
            f->lookupKeyFields_ << k->index_;
        }
        if (f->lookupKeyFields_.isEmpty())
            throw DataSetLogicError(QStringLiteral("lookup field %1 has no key fields").arg(f->name_));
        if (f->type_ == FieldType::Unknown) {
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


int ClientDataSet::loadRows(sql::Query& q, int maxRows, RowStore& into)
{
    struct Step {
        int column, slot;
        bool fix;  // a value that needs turning into the field's stored form
        const FieldInfo* fi;
    };
    std::vector<Step> plan;
    for (const FieldInfo& fi : std::as_const(table_->fields)) {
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
    table_->views.push_back(this);
}

void ClientDataSet::detachTable()
{
    if (!table_)
        return;
    auto& v = table_->views;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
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
    eof_ = bof_ = true;
    modified_ = false;
    derivedFields_.clear();
    fieldList_.clear();
    fieldIndex_.clear();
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

void ClientDataSet::open()
{
    openPending_ = false;
    if (live())
        return;
    if (isClone_)
        throw DataSetLogicError(QStringLiteral("a clone is opened by cloning its source"));
    if (beforeOpen) {
        inBeforeOpen_ = true;
        try {
            beforeOpen(*this);
        } catch (...) {
            inBeforeOpen_ = false;
            throw;
        }
        inBeforeOpen_ = false;
    }
    std::unique_ptr<sql::Query> q = runQuery();
    try {
        auto t = makeTable(q.get());
        derivedTable_.clear();
        QString rel;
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
        if (loadRows(*q, want, table_->store) < want)
            q->close();
        else
            table_->cursor = std::move(q);
        for (Row r = 0; r < table_->store.size(); ++r)
            table_->appendToTable(r);
        buildFields(nullptr);
        filterExpr_ = filterText_.isEmpty() ? nullptr : compileFilter(filterText_);
        indexFields_ = resolveFieldList(indexNames_);
        state_ = State::Browse;
        keysResolved_ = false;
        if (!indexFields_.empty() || (filtered_ && filterExpr_))
            fetchAll();
        if (onCalcFields)
            for (Row r : table_->baseOrder())
                runCalc(r);
    } catch (...) {
        deactivate();
        throw;
    }
    if (disableCount_ == 0)
        emit aboutToReset();
    rebuildView(false, kNoRow, 0);
    bof_ = true;
    eof_ = viewCount() == 0;
    if (disableCount_ == 0)
        emit reset();
    emit stateChanged(state_);
    notifyCurrent();
    if (afterOpen)
        afterOpen(*this);
    if (afterScroll)
        afterScroll(*this);
}

void ClientDataSet::createDataSet()
{
    openPending_ = false;
    if (live())
        close();
    if (isClone_)
        throw DataSetLogicError(QStringLiteral("createDataSet on a clone"));
    if (beforeOpen) {
        inBeforeOpen_ = true;
        try {
            beforeOpen(*this);
        } catch (...) {
            inBeforeOpen_ = false;
            throw;
        }
        inBeforeOpen_ = false;
    }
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
    if (disableCount_ == 0)
        emit aboutToReset();
    rebuildView(false, kNoRow, 0);
    if (disableCount_ == 0)
        emit reset();
    emit stateChanged(state_);
    notifyCurrent();
    if (afterOpen)
        afterOpen(*this);
}

void ClientDataSet::close()
{
    openPending_ = false;
    if (!live())
        return;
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
    if (state_ == State::Edit || state_ == State::Insert)
        cancel();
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
    t->clearRows();
    t->written.clear();
    for (const auto& [v, values] : carried)
        v->carryPendingRow(t, values);
    touch();
    for (ClientDataSet* v : std::vector<ClientDataSet*>(t->views))
        v->tableReset();
}

void ClientDataSet::carryPendingRow(std::shared_ptr<DataTable> t, const QVariantList& values)
{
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
        t->cursor.reset();
        throw;
    }
    if (got < want)
        t->cursor.reset();
    if (got == 0)
        return false;
    for (Row r = from; r < t->store.size(); ++r)
        t->appendToTable(r);
    if (t->owner)
        for (Row r = from; r < t->store.size(); ++r)
            t->owner->runCalc(r);
    touch();
    for (ClientDataSet* v : std::vector<ClientDataSet*>(t->views))
        v->tableRowsAppended(from);
    return true;
}

std::shared_ptr<const FilterExpression> ClientDataSet::compileFilter(const QString& text) const
{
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

// ---------------------------------------------------------------------------------------------
// values

ClientDataSet::RowRef ClientDataSet::activeRow() const
{
    if (override_.valid())
        return override_;
    RowRef ref;
    switch (state_) {
    case State::Insert:
        ref.row = pendingRow_;
        break;
    case State::Edit:
        ref.list = const_cast<QVariantList*>(&editBuf_);
        break;
    case State::Browse:
        ref.row = currentRowId();
        break;
    default:
        break;
    }
    return ref;
}

QVariant ClientDataSet::valueAt(const RowRef& ref, int slot) const
{
    if (ref.list)
        return slot >= 0 && slot < ref.list->size() ? ref.list->at(slot) : QVariant();
    if (ref.row == kNoRow || slot < 0 || slot >= table_->slotCount)
        return {};
    return table_->store.get(ref.row, slot);
}

QVariantList ClientDataSet::valuesOf(const RowRef& ref) const
{
    if (ref.list)
        return *ref.list;
    return ref.row == kNoRow ? QVariantList() : table_->store.values(ref.row);
}

QVariant ClientDataSet::readField(const Field& f) const
{
    const RowRef ref = activeRow();
    return ref.valid() ? readField(f, ref) : QVariant();
}

QVariant ClientDataSet::readField(const Field& f, const RowRef& ref) const
{
    if (f.kind_ == FieldKind::Lookup)
        return lookupValue(f, ref);
    return valueAt(ref, f.slot_);
}

QVariant ClientDataSet::rowValue(Row r, int fieldIndex) const
{
    RowRef ref;
    ref.row = r;
    return readField(*fieldList_.at(size_t(fieldIndex)), ref);
}

QVariant ClientDataSet::lookupValue(const Field& f, const RowRef& ref) const
{
    ClientDataSet* ld = f.lookupDataSet_.data();
    if (!ld || !ld->isActive() || !ld->table_)
        return {};
    QVariantList key;
    for (int k : f.lookupKeyFields_) {
        const QVariant v = valueAt(ref, fieldList_.at(size_t(k))->slot_);
        if (ValueText::isNull(v))
            return {};
        key << v;
    }
    if (f.lookupCacheTable_ != ld->table_.get() || f.lookupCacheVersion_ != ld->table_->version ||
        f.lookupCacheView_ != ld->viewVersion_) {
        f.lookupCache_.clear();
        const std::vector<int> keys = ld->resolveFieldList(f.lookupKeyNames_);
        const Field* result = ld->field(f.lookupResultName_);
        if (!result || keys.size() != size_t(f.lookupKeyFields_.size()))
            throw DataSetLogicError(QStringLiteral("lookup field %1: %2 has no field %3")
                                        .arg(f.name_, ld->objectName(), f.lookupResultName_));
        ld->view_->forEach([&](Row r) {
            QVariantList k;
            for (int i : keys)
                k << ld->rowValue(r, i);
            const QString ks = keyText(k);
            if (!f.lookupCache_.contains(ks))
                f.lookupCache_.insert(ks, ld->rowValue(r, result->index_));
        });
        f.lookupCacheTable_ = ld->table_.get();
        f.lookupCacheVersion_ = ld->table_->version;
        f.lookupCacheView_ = ld->viewVersion_;
    }
    return f.lookupCache_.value(keyText(key));
}

QVariant ClientDataSet::oldValueOf(const Field& f) const
{
    if (!live() || cur_ < 0 || f.slot_ < 0)
        return {};
    const Row r = rowAt(cur_);
    if (r == pendingRow_)
        return {};
    switch (table_->status(r)) {
    case RowStatus::Inserted:
        return {};
    case RowStatus::Modified:
    case RowStatus::Deleted:
        return table_->changes.value(r).original.value(f.slot_);
    default:
        return table_->store.get(r, f.slot_);
    }
}

ClientDataSet::RowRef ClientDataSet::rowRefAt(int row) const
{
    RowRef ref;
    if (!isActive() || row < 0 || row >= viewCount())
        return ref;
    if (row == cur_ && state_ == State::Edit)
        ref.list = const_cast<QVariantList*>(&editBuf_);
    else
        ref.row = rowAt(row);
    return ref;
}

QVariant ClientDataSet::cellValue(int row, int fieldIndex) const
{
    const RowRef ref = rowRefAt(row);
    const Field* f = field(fieldIndex);
    return ref.valid() && f ? readField(*f, ref) : QVariant();
}

QString ClientDataSet::cellText(int row, int fieldIndex, bool display) const
{
    const RowRef ref = rowRefAt(row);
    const Field* f = field(fieldIndex);
    if (!ref.valid() || !f)
        return {};
    ActiveRowScope scope(this, ref, false);
    return display ? f->displayText() : f->text();
}

void ClientDataSet::touch()
{
    if (table_)
        ++table_->version;
}

void ClientDataSet::runCalc(Row r)
{
    if (!onCalcFields)
        return;
    RowRef ref;
    ref.row = r;
    ActiveRowScope scope(this, ref, true);
    onCalcFields(*this);
}

void ClientDataSet::calcCurrentInEdit()
{
    if (!onCalcFields || (state_ != State::Edit && state_ != State::Insert))
        return;
    RowRef ref;
    if (state_ == State::Insert)
        ref.row = pendingRow_;
    else
        ref.list = &editBuf_;
    const QVariantList before = valuesOf(ref);
    {
        ActiveRowScope scope(this, ref, true);
        onCalcFields(*this);
    }
    const QVariantList after = valuesOf(ref);
    QList<int> changed;
    for (int s = 0; s < after.size(); ++s)
        if (!ValueText::same(before.at(s), after.at(s)))
            changed << s;
    if (!changed.isEmpty())
        emitCellsForSlots(cur_, changed);
}

void ClientDataSet::writeField(Field& f, const QVariant& value)
{
    if (f.kind_ == FieldKind::Lookup || f.kind_ == FieldKind::Aggregate)
        throw DataSetLogicError(QStringLiteral("field %1 is read from another dataset and cannot be written").arg(f.name_));
    if (f.slot_ < 0)
        throw DataSetLogicError(QStringLiteral("field %1 written while dataset %2 is closed").arg(f.name_, objectName()));
    const QVariant v = ValueText::convert(value, f.type_, f.size_, f.label());
    if (override_.valid()) {
        if (!overrideWritable_ || f.kind_ == FieldKind::Data)
            throw DataSetLogicError(
                QStringLiteral("field %1: only calculated and in-memory fields are written while calculating").arg(f.name_));
        if (override_.list)
            (*override_.list)[f.slot_] = v;
        else
            table_->store.set(override_.row, f.slot_, v);
        return;
    }
    requireActive("write");
    if (state_ == State::Browse) {
        if (f.kind_ == FieldKind::Data)
            throw DataSetLogicError(QStringLiteral("field %1 written outside edit or insert").arg(f.name_));
        if (cur_ < 0)
            throw DataSetLogicError(QStringLiteral("field %1 written without a current row").arg(f.name_));
        // Calculated and in-memory values of a row are no change to the data: written in place, not logged.
        const Row r = rowAt(cur_);
        table_->store.set(r, f.slot_, v);
        touch();
        emitCell(cur_, f.index_);
        const QList<int> slotList{f.slot_};
        for (ClientDataSet* o : std::vector<ClientDataSet*>(table_->views))
            if (o != this)
                o->tableRowChanged(r, slotList);
        reconcileRow(r, indexUsesSlots(slotList));
        notifyCurrent();
        if (f.onChange)
            f.onChange(f);
        return;
    }
    if (state_ == State::Insert)
        table_->store.set(pendingRow_, f.slot_, v);
    else
        editBuf_[f.slot_] = v;
    if (!inNewRecord_)
        modified_ = true;
    emitCellsForSlots(cur_, {f.slot_});
    if (f.kind_ == FieldKind::Data)
        calcCurrentInEdit();
    if (f.onChange)
        f.onChange(f);
}

// ---------------------------------------------------------------------------------------------
// view maintenance

int ClientDataSet::viewRowCount() const
{
    ensureOpen();
    return viewCount();
}

int ClientDataSet::viewCount() const
{
    return int(view_->size()) + (pendingRow_ != kNoRow ? 1 : 0);
}

ClientDataSet::Row ClientDataSet::rowAt(int pos) const
{
    if (pendingRow_ != kNoRow) {
        if (pos == pendingPos_)
            return pendingRow_;
        if (pos > pendingPos_)
            --pos;
    }
    return view_->at(size_t(pos));
}

// The position of the i-th row of the ordered rows, the pending row counted.
int ClientDataSet::toPos(size_t i) const
{
    return pendingRow_ != kNoRow && int(i) >= pendingPos_ ? int(i) + 1 : int(i);
}

ClientDataSet::Row ClientDataSet::currentRowId() const
{
    return cur_ >= 0 && cur_ < viewCount() ? rowAt(cur_) : kNoRow;
}

quint64 ClientDataSet::currentId() const
{
    const Row r = currentRowId();
    return r == kNoRow ? 0 : table_->idOf(r);
}

bool ClientDataSet::rowVisible(Row r) const
{
    if (!table_->inTable(r) || table_->status(r) == RowStatus::Deleted)
        return false;
    if (!filtered_ || !filterExpr_)
        return true;
    return filterExpr_->matches([this, r](int i) { return rowValue(r, i); });
}

void ClientDataSet::buildKey(Row r, std::string& out) const
{
    out.clear();
    for (int i : indexFields_) {
        const Field* f = fieldList_.at(size_t(i));
        if (f->slot_ >= 0)
            SortKey::appendCell(out, table_->store, r, f->slot_, f->type_);
        else
            SortKey::appendValue(out, rowValue(r, i), f->type_);
    }
}

void ClientDataSet::setKey(Row r)
{
    if (indexFields_.empty())
        return;
    std::string k;
    buildKey(r, k);
    keys_->set(r, k);
}

// View order: index key, then base order.
bool ClientDataSet::sortsBefore(Row a, Row b) const
{
    if (!indexFields_.empty()) {
        const int c = keys_->compare(a, b);
        if (c)
            return c < 0;
    }
    return table_->store.order(a) < table_->store.order(b);
}

// Where row r stands among the ordered rows (by the key it was placed with), or -1.
long long ClientDataSet::findInView(Row r) const
{
    if (r == kNoRow || !table_ || r >= table_->store.size() || view_->empty())
        return -1;
    if (!indexFields_.empty() && !keys_->has(r))
        return -1;
    const size_t i = view_->lowerBound([&](Row x) { return sortsBefore(x, r); });
    return i < view_->size() && view_->at(i) == r ? (long long)i : -1;
}

// Where row r, with its current key, goes among the ordered rows (r itself not among them).
size_t ClientDataSet::placeInView(Row r) const
{
    return view_->lowerBound([&](Row x) { return sortsBefore(x, r); });
}

int ClientDataSet::viewIndexOf(Row r) const
{
    if (r == kNoRow)
        return -1;
    if (r == pendingRow_)
        return pendingPos_;
    if (cur_ >= 0 && cur_ < viewCount() && rowAt(cur_) == r)
        return cur_;
    const long long i = findInView(r);
    return i < 0 ? -1 : toPos(size_t(i));
}

void ClientDataSet::rebuildView(bool signal, Row keep, int fallback)
{
    if (signal && disableCount_ == 0)
        emit aboutToReset();
    std::vector<Row> v;
    keys_->clear();
    if (table_) {
        v = table_->baseOrder();
        v.erase(std::remove_if(v.begin(), v.end(), [this](Row r) { return !rowVisible(r); }), v.end());
        if (!indexFields_.empty()) {
            // one key per row, then one sort on them
            std::string k;
            for (Row r : v) {
                buildKey(r, k);
                keys_->set(r, k);
            }
            keys_->sortRows(v);
        }
    }
    view_->assign(v);
    if (pendingRow_ != kNoRow) {
        pendingPos_ = std::clamp(fallback, 0, int(view_->size()));
        keep = pendingRow_;
    }
    ++viewVersion_;
    int pos = keep == kNoRow ? -1 : viewIndexOf(keep);
    if (pos < 0 && state_ == State::Edit) {
        // the row being edited is gone
        editBuf_.clear();
        modified_ = false;
        setState(State::Browse);
    }
    const int count = viewCount();
    if (pos < 0)
        pos = count == 0 ? -1 : std::clamp(fallback, 0, count - 1);
    cur_ = pos;
    if (count == 0)
        eof_ = bof_ = true;
    else
        eof_ = bof_ = false;
    if (signal && disableCount_ == 0)
        emit reset();
}

// Inserts row r as the i-th ordered row; beforePending puts it before a pending row standing there.
// Returns its position.
int ClientDataSet::insertViewRow(size_t i, Row r, bool beforePending)
{
    int pos;
    bool shiftPending = false;
    if (pendingRow_ != kNoRow && (int(i) < pendingPos_ || (int(i) == pendingPos_ && beforePending))) {
        pos = int(i);
        shiftPending = true;
    } else {
        pos = toPos(i);
    }
    if (disableCount_ == 0)
        emit rowsAboutToBeInserted(pos, 1);
    view_->insert(i, r);
    if (shiftPending)
        ++pendingPos_;
    ++viewVersion_;
    if (cur_ < 0) {
        cur_ = pos;
        eof_ = bof_ = false;
    } else if (cur_ >= pos) {
        ++cur_;
    }
    if (disableCount_ == 0)
        emit rowsInserted(pos, 1);
    return pos;
}

// Removes the ordered row at position pos (not the pending row).
void ClientDataSet::removeViewRow(int pos, bool dropEdit)
{
    if (dropEdit && state_ == State::Edit && cur_ == pos) {
        editBuf_.clear();
        modified_ = false;
        setState(State::Browse);
    }
    if (disableCount_ == 0)
        emit rowsAboutToBeRemoved(pos, 1);
    const bool pending = pendingRow_ != kNoRow;
    view_->erase(size_t(pending && pos > pendingPos_ ? pos - 1 : pos));
    if (pending && pos < pendingPos_)
        --pendingPos_;
    ++viewVersion_;
    const int count = viewCount();
    if (cur_ > pos)
        --cur_;
    else if (cur_ == pos && cur_ >= count)
        cur_ = count - 1;
    if (count == 0) {
        cur_ = -1;
        eof_ = bof_ = true;
    }
    if (disableCount_ == 0)
        emit rowsRemoved(pos, 1);
}

void ClientDataSet::reconcileRow(Row r, bool keysChanged)
{
    const long long i = findInView(r);
    const bool visible = rowVisible(r);
    if (i >= 0 && !visible) {
        removeViewRow(toPos(size_t(i)), true);
        return;
    }
    if (i < 0) {
        if (visible) {
            setKey(r);
            insertViewRow(placeInView(r), r, false);
        }
        return;
    }
    if (!keysChanged || indexFields_.empty())
        return;
    std::string k;
    buildKey(r, k);
    if (keys_->equals(r, k))
        return;
    // its place among the other rows under the new key, by binary search
    view_->erase(size_t(i));
    keys_->set(r, k);
    const size_t want = placeInView(r);
    view_->insert(size_t(i), r);  // back for now; the move below is signalled
    if (want == size_t(i))
        return;
    const int pos = toPos(size_t(i));
    const bool wasCurrent = cur_ == pos;
    removeViewRow(pos, false);
    const int now = insertViewRow(want, r, false);
    if (wasCurrent)
        cur_ = now;
}

bool ClientDataSet::indexUsesSlots(const QList<int>& slotList) const
{
    for (int i : indexFields_) {
        const Field* f = fieldList_.at(size_t(i));
        if (f->slot_ >= 0 ? slotList.contains(f->slot_) : true)
            return true;
    }
    return false;
}

void ClientDataSet::notifyCurrent()
{
    const quint64 id = currentId();
    if (id == notifiedId_ && cur_ == notifiedPos_)
        return;
    notifiedId_ = id;
    notifiedPos_ = cur_;
    if (disableCount_ == 0)
        emit currentChanged(cur_);
}

void ClientDataSet::fireScroll(quint64 beforeId)
{
    if (afterScroll && currentId() != beforeId)
        afterScroll(*this);
}

void ClientDataSet::emitCell(int pos, int fieldIndex)
{
    if (disableCount_ == 0 && pos >= 0)
        emit cellChanged(pos, fieldIndex);
}

void ClientDataSet::emitCellsForSlots(int pos, const QList<int>& slotList)
{
    if (disableCount_ != 0 || pos < 0)
        return;
    for (const Field* f : fieldList_) {
        bool hit = f->slot_ >= 0 && slotList.contains(f->slot_);
        if (f->kind_ == FieldKind::Lookup)
            for (int k : f->lookupKeyFields_)
                hit = hit || slotList.contains(fieldList_.at(size_t(k))->slot_);
        if (hit)
            emit cellChanged(pos, f->index_);
    }
}


void ClientDataSet::tableRowInserted(Row r)
{
    if (rowVisible(r)) {
        setKey(r);
        insertViewRow(placeInView(r), r, false);
    }
    notifyCurrent();
}

void ClientDataSet::tableRowChanged(Row r, const QList<int>& slotList)
{
    const int before = viewIndexOf(r);
    reconcileRow(r, indexUsesSlots(slotList));
    const int pos = viewIndexOf(r);
    if (pos >= 0 && pos == before)
        emitCellsForSlots(pos, slotList);
    notifyCurrent();
}

void ClientDataSet::tableRowRemoved(Row r)
{
    const long long i = findInView(r);
    if (i >= 0)
        removeViewRow(toPos(size_t(i)), true);
    notifyCurrent();
}

void ClientDataSet::tableRowsAppended(Row from)
{
    std::vector<Row> fresh;
    for (Row r = from; r < table_->store.size(); ++r)
        if (rowVisible(r))
            fresh.push_back(r);
    if (fresh.empty())
        return;
    if (indexFields_.empty()) {
        // last in base order: after every row, before an appended row being typed
        const int n = int(fresh.size());
        const bool beforePending = pendingRow_ != kNoRow && pendingAppend_ && pendingPos_ == int(view_->size());
        const int at = beforePending ? pendingPos_ : viewCount();
        if (disableCount_ == 0)
            emit rowsAboutToBeInserted(at, n);
        view_->append(fresh);
        if (beforePending)
            pendingPos_ += n;
        ++viewVersion_;
        if (cur_ < 0) {
            cur_ = 0;
            eof_ = bof_ = false;
        } else if (cur_ >= at) {
            cur_ += n;
        }
        if (disableCount_ == 0)
            emit rowsInserted(at, n);
    } else {
        for (Row r : fresh) {
            setKey(r);
            insertViewRow(placeInView(r), r, false);
        }
    }
    notifyCurrent();
}

void ClientDataSet::tableReset()
{
    rebuildView(true, currentRowId(), cur_);
    notifyCurrent();
}

// ---------------------------------------------------------------------------------------------
// cursor

void ClientDataSet::first()
{
    requireActive("first");
    checkBrowseMode();
    const quint64 before = currentId();
    cur_ = viewCount() == 0 ? -1 : 0;
    bof_ = true;
    eof_ = viewCount() == 0;
    notifyCurrent();
    fireScroll(before);
}

void ClientDataSet::last()
{
    requireActive("last");
    checkBrowseMode();
    fetchAll();
    const quint64 before = currentId();
    cur_ = viewCount() - 1;
    eof_ = true;
    bof_ = viewCount() == 0;
    notifyCurrent();
    fireScroll(before);
}

void ClientDataSet::next()
{
    requireActive("next");
    checkBrowseMode();
    if (viewCount() == 0) {
        eof_ = bof_ = true;
        return;
    }
    if (cur_ + 1 >= viewCount() && canFetchMore())
        fetchPacket();
    if (cur_ + 1 < viewCount()) {
        const quint64 before = currentId();
        ++cur_;
        eof_ = bof_ = false;
        notifyCurrent();
        fireScroll(before);
    } else {
        eof_ = true;
    }
}

void ClientDataSet::prior()
{
    requireActive("prior");
    checkBrowseMode();
    if (viewCount() == 0) {
        eof_ = bof_ = true;
        return;
    }
    if (cur_ > 0) {
        const quint64 before = currentId();
        --cur_;
        eof_ = bof_ = false;
        notifyCurrent();
        fireScroll(before);
    } else {
        bof_ = true;
    }
}

int ClientDataSet::moveBy(int distance)
{
    requireActive("moveBy");
    checkBrowseMode();
    if (viewCount() == 0) {
        eof_ = bof_ = true;
        return 0;
    }
    int target = cur_ + distance;
    while (target >= viewCount() && canFetchMore())
        fetchPacket();
    const quint64 before = currentId();
    const int from = cur_;
    eof_ = bof_ = false;
    if (target >= viewCount()) {
        target = viewCount() - 1;
        eof_ = true;
    }
    if (target < 0) {
        target = 0;
        bof_ = true;
    }
    cur_ = target;
    notifyCurrent();
    fireScroll(before);
    return cur_ - from;
}

void ClientDataSet::setRecNo(int recNo)
{
    requireActive("setRecNo");
    checkBrowseMode();
    while (recNo > viewCount() && canFetchMore())
        fetchPacket();
    if (viewCount() == 0)
        return;
    const quint64 before = currentId();
    cur_ = std::clamp(recNo, 1, viewCount()) - 1;
    eof_ = bof_ = false;
    notifyCurrent();
    fireScroll(before);
}

int ClientDataSet::recordCount() const
{
    ensureOpen();
    return int(view_->size());
}

namespace {

bool valueMatches(const QVariant& have, FieldType t, const QVariant& want, bool partial, const QString& name)
{
    if (ValueText::isNull(want))
        return ValueText::isNull(have);
    if (ValueText::isNull(have))
        return false;
    if (t == FieldType::Text || t == FieldType::Unknown) {
        const QString s = have.toString();
        const QString w = want.metaType().id() == QMetaType::QString ? want.toString() : ValueText::plain(want, t);
        return partial ? s.startsWith(w) : s == w;
    }
    try {
        return ValueText::compare(have, ValueText::convert(want, t, 0, name), t) == 0;
    } catch (const DataSetError&) {
        return false;
    }
}

}  // namespace

bool ClientDataSet::locate(const QString& keyFields, const QVariantList& values, bool partialKey)
{
    requireActive("locate");
    checkBrowseMode();
    fetchAll();
    const std::vector<int> keys = resolveFieldList(keyFields);
    if (keys.size() != size_t(values.size()))
        throw DataSetLogicError(QStringLiteral("locate(%1): %2 values given").arg(keyFields).arg(values.size()));
    const long long i = view_->findIf([&](Row r) {
        bool match = true;
        for (size_t k = 0; k < keys.size() && match; ++k) {
            const Field* f = fieldList_.at(size_t(keys[k]));
            match = valueMatches(rowValue(r, keys[k]), f->type_, values.at(qsizetype(k)), partialKey, f->name_);
        }
        return match;
    });
    if (i < 0)
        return false;
    const quint64 before = currentId();
    cur_ = toPos(size_t(i));
    eof_ = bof_ = false;
    notifyCurrent();
    fireScroll(before);
    return true;
}

QVariant ClientDataSet::lookup(const QString& keyFields, const QVariantList& values, const QString& resultFields)
{
    requireActive("lookup");
    fetchAll();
    const std::vector<int> keys = resolveFieldList(keyFields);
    const std::vector<int> results = resolveFieldList(resultFields);
    if (keys.size() != size_t(values.size()))
        throw DataSetLogicError(QStringLiteral("lookup(%1): %2 values given").arg(keyFields).arg(values.size()));
    const long long i = view_->findIf([&](Row r) {
        bool match = true;
        for (size_t k = 0; k < keys.size() && match; ++k) {
            const Field* f = fieldList_.at(size_t(keys[k]));
            match = valueMatches(rowValue(r, keys[k]), f->type_, values.at(qsizetype(k)), false, f->name_);
        }
        return match;
    });
    if (i < 0)
        return {};
    const Row r = view_->at(size_t(i));
    if (results.size() == 1)
        return rowValue(r, results.front());
    QVariantList out;
    for (int x : results)
        out << rowValue(r, x);
    return out;
}

ClientDataSet::Bookmark ClientDataSet::bookmark() const
{
    return currentId();
}

bool ClientDataSet::bookmarkValid(Bookmark b) const
{
    if (!b || !table_)
        return false;
    return viewIndexOf(table_->rowOfId(b)) >= 0;
}

bool ClientDataSet::gotoBookmark(Bookmark b)
{
    requireActive("gotoBookmark");
    checkBrowseMode();
    const int pos = b ? viewIndexOf(table_->rowOfId(b)) : -1;
    if (pos < 0)
        return false;
    const quint64 before = currentId();
    cur_ = pos;
    eof_ = bof_ = false;
    notifyCurrent();
    fireScroll(before);
    return true;
}

bool ClientDataSet::isPendingRow(int row) const
{
    return pendingRow_ != kNoRow && row == pendingPos_;
}

bool ClientDataSet::setCurrentRow(int row)
{
    if (!isActive() || row < 0 || row >= viewCount())
        return false;
    if (row == cur_)
        return true;
    const Row target = rowAt(row);
    const quint64 before = currentId();
    const quint64 targetId = table_->idOf(target);
    checkBrowseMode();
    // posting or cancelling may have moved or dropped the row
    const int pos = table_ ? viewIndexOf(table_->rowOfId(targetId)) : -1;
    if (pos < 0) {
        notifyCurrent();
        return false;
    }
    cur_ = pos;
    eof_ = bof_ = false;
    notifyCurrent();
    fireScroll(before);
    return true;
}

// ---------------------------------------------------------------------------------------------
// editing

void ClientDataSet::setState(State s)
{
    if (state_ == s)
        return;
    state_ = s;
    emit stateChanged(s);
}

void ClientDataSet::checkBrowseMode()
{
    if (state_ != State::Edit && state_ != State::Insert)
        return;
    if (modified_)
        post();
    else
        cancel();
}


void ClientDataSet::edit()
{
    requireActive("edit");
    if (state_ == State::Edit || state_ == State::Insert)
        return;
    if (viewCount() == 0) {
        append();
        return;
    }
    editBuf_ = table_->store.values(rowAt(cur_));
    modified_ = false;
    setState(State::Edit);
}

void ClientDataSet::insert()
{
    insertRow(false);
}

void ClientDataSet::append()
{
    insertRow(true);
}

void ClientDataSet::insertRow(bool append)
{
    requireActive(append ? "append" : "insert");
    checkBrowseMode();
    const quint64 before = currentId();
    if (beforeInsert)
        beforeInsert(*this);
    if (append)
        fetchAll();
    const Row r = table_->newRow();
    const int pos = append || cur_ < 0 ? viewCount() : cur_;
    if (disableCount_ == 0)
        emit rowsAboutToBeInserted(pos, 1);
    pendingRow_ = r;
    pendingPos_ = pos;
    pendingAppend_ = append;
    ++viewVersion_;
    cur_ = pos;
    eof_ = bof_ = false;
    if (disableCount_ == 0)
        emit rowsInserted(pos, 1);
    modified_ = false;
    setState(State::Insert);
    notifyCurrent();
    inNewRecord_ = true;
    try {
        calcCurrentInEdit();
        if (onNewRecord)
            onNewRecord(*this);
    } catch (...) {
        inNewRecord_ = false;
        modified_ = false;
        cancel();
        throw;
    }
    inNewRecord_ = false;
    modified_ = false;
    fireScroll(before);
}

void ClientDataSet::post()
{
    requireActive("post");
    if (state_ != State::Edit && state_ != State::Insert)
        return;
    if (beforePost)
        beforePost(*this);
    if (state_ != State::Edit && state_ != State::Insert)
        return;
    if (!updateTable().isEmpty()) {
        RowRef ref;
        if (state_ == State::Insert)
            ref.row = pendingRow_;
        else
            ref.list = &editBuf_;
        for (const Field* f : fieldList_)
            if (f->kind_ == FieldKind::Data && f->required_ && ValueText::isNull(valueAt(ref, f->slot_)))
                throw DataSetError(QStringLiteral("「%1」を入力してください。").arg(f->label()), f->name_);
    }
    if (state_ == State::Insert)
        postInsert();
    else
        postEdit();
    notifyCurrent();
    if (afterPost)
        afterPost(*this);
}

void ClientDataSet::postInsert()
{
    const Row r = pendingRow_;
    const int pos = pendingPos_;
    // an inserted row goes before the row it was inserted at, in every unindexed view
    if (!pendingAppend_ && indexFields_.empty() && size_t(pos) < view_->size())
        table_->insertIntoTable(r, view_->at(size_t(pos)));
    else
        table_->appendToTable(r);
    table_->setStatus(r, RowStatus::Inserted);
    RowChange& change = table_->changes[r];
    change.seq = table_->nextSeq++;
    change.version = table_->newVersion();
    // the pending row becomes an ordinary row of the view where it stands
    pendingRow_ = kNoRow;
    pendingPos_ = -1;
    view_->insert(size_t(pos), r);
    ++viewVersion_;
    modified_ = false;
    setState(State::Browse);
    const QVariantList shown = table_->store.values(r);
    runCalc(r);
    touch();
    for (ClientDataSet* o : std::vector<ClientDataSet*>(table_->views))
        if (o != this)
            o->tableRowInserted(r);
    // then goes to its place: out of a filter that hides it, to its key in an indexed view
    if (!rowVisible(r)) {
        removeViewRow(pos, true);
    } else if (!indexFields_.empty()) {
        view_->erase(size_t(pos));
        setKey(r);
        const size_t want = placeInView(r);
        view_->insert(size_t(pos), r);
        if (want != size_t(pos)) {
            const bool wasCurrent = cur_ == pos;
            removeViewRow(pos, false);
            const int now = insertViewRow(want, r, false);
            if (wasCurrent)
                cur_ = now;
        }
    }
    // the grid showed the row as typed; only what the calculation changed is new to it
    QList<int> recalculated;
    for (int s = 0; s < shown.size(); ++s)
        if (!ValueText::same(shown.at(s), table_->store.get(r, s)))
            recalculated << s;
    if (!recalculated.isEmpty())
        emitCellsForSlots(viewIndexOf(r), recalculated);
}

void ClientDataSet::postEdit()
{
    const Row r = rowAt(cur_);
    RowStore& store = table_->store;
    const QVariantList shown = editBuf_;
    QList<int> changed;
    bool dataChanged = false;
    for (int s = 0; s < shown.size(); ++s) {
        if (ValueText::same(shown.at(s), store.get(r, s)))
            continue;
        changed << s;
        dataChanged = dataChanged || table_->slotKinds[size_t(s)] == FieldKind::Data;
    }
    if (dataChanged) {
        if (table_->status(r) == RowStatus::Unchanged) {
            RowChange& change = table_->changes[r];
            change.original = store.values(r);
            change.seq = table_->nextSeq++;
            table_->setStatus(r, RowStatus::Modified);
        }
        table_->changes[r].version = table_->newVersion();
    }
    for (int s : std::as_const(changed))
        store.set(r, s, shown.at(s));
    editBuf_.clear();
    modified_ = false;
    setState(State::Browse);
    runCalc(r);
    QList<int> recalculated;
    for (int s = 0; s < shown.size(); ++s) {
        if (ValueText::same(shown.at(s), store.get(r, s)))
            continue;
        recalculated << s;
        if (!changed.contains(s))
            changed << s;
    }
    if (changed.isEmpty())
        return;
    touch();
    for (ClientDataSet* o : std::vector<ClientDataSet*>(table_->views))
        if (o != this)
            o->tableRowChanged(r, changed);
    reconcileRow(r, indexUsesSlots(changed));
    // the grid showed the edit buffer; only what the calculation changed is new to it
    if (!recalculated.isEmpty())
        emitCellsForSlots(viewIndexOf(r), recalculated);
}

void ClientDataSet::cancel()
{
    requireActive("cancel");
    if (state_ == State::Insert) {
        // the row stays in the store outside the table, unused
        const int pos = pendingPos_;
        if (disableCount_ == 0)
            emit rowsAboutToBeRemoved(pos, 1);
        pendingRow_ = kNoRow;
        pendingPos_ = -1;
        ++viewVersion_;
        const int count = viewCount();
        cur_ = count == 0 ? -1 : std::min(pos, count - 1);
        if (count == 0)
            eof_ = bof_ = true;
        if (disableCount_ == 0)
            emit rowsRemoved(pos, 1);
        modified_ = false;
        setState(State::Browse);
        notifyCurrent();
    } else if (state_ == State::Edit) {
        const QVariantList buf = editBuf_;
        editBuf_.clear();
        modified_ = false;
        setState(State::Browse);
        const Row r = currentRowId();
        QList<int> changed;
        for (int s = 0; r != kNoRow && s < buf.size(); ++s)
            if (!ValueText::same(buf.at(s), table_->store.get(r, s)))
                changed << s;
        if (!changed.isEmpty())
            emitCellsForSlots(cur_, changed);
    }
}

void ClientDataSet::deleteRecord()
{
    requireActive("deleteRecord");
    if (state_ == State::Insert) {
        cancel();
        return;
    }
    if (state_ == State::Edit)
        cancel();
    if (viewCount() == 0)
        throw DataSetLogicError(QStringLiteral("deleteRecord on an empty dataset %1").arg(objectName()));
    const quint64 before = currentId();
    const Row r = rowAt(cur_);
    const int pos = cur_;
    const bool wasLast = pos + 1 == viewCount();
    const bool erase = table_->status(r) == RowStatus::Inserted;
    if (!erase) {
        if (table_->status(r) == RowStatus::Unchanged) {
            RowChange& change = table_->changes[r];
            change.original = table_->store.values(r);
            change.seq = table_->nextSeq++;
        }
        table_->setStatus(r, RowStatus::Deleted);
        table_->changes[r].version = table_->newVersion();
    }
    touch();
    removeViewRow(pos, true);
    for (ClientDataSet* o : std::vector<ClientDataSet*>(table_->views))
        if (o != this)
            o->tableRowRemoved(r);
    if (erase)
        table_->dropFromTable(r);
    // After the last row goes the cursor stands on the new last row at the end, so a walk that
    // deletes as it goes stops there.
    if (viewCount() > 0)
        eof_ = wasLast;
    notifyCurrent();
    if (afterDelete)
        afterDelete(*this);
    fireScroll(before);
}

int ClientDataSet::changeCount() const
{
    return table_ ? int(table_->changes.size()) : 0;
}

void ClientDataSet::cancelUpdates()
{
    requireActive("cancelUpdates");
    if (state_ == State::Edit || state_ == State::Insert)
        cancel();
    std::vector<Row> changedRows;
    for (auto it = table_->changes.cbegin(); it != table_->changes.cend(); ++it)
        changedRows.push_back(it.key());
    std::sort(changedRows.begin(), changedRows.end(),
              [this](Row a, Row b) { return table_->store.order(a) < table_->store.order(b); });
    std::vector<Row> erased;
    for (Row r : changedRows) {
        switch (table_->status(r)) {
        case RowStatus::Inserted:
            erased.push_back(r);
            break;
        case RowStatus::Modified:
        case RowStatus::Deleted: {
            const QVariantList original = table_->changes.value(r).original;
            for (int s = 0; s < original.size(); ++s)
                if (table_->slotKinds[size_t(s)] == FieldKind::Data)
                    table_->store.set(r, s, original.at(s));
            table_->changes.remove(r);
            table_->setStatus(r, RowStatus::Unchanged);
            runCalc(r);
            break;
        }
        default:
            break;
        }
    }
    // drop the inserted rows from every view before they go
    for (ClientDataSet* v : std::vector<ClientDataSet*>(table_->views))
        for (Row r : erased)
            if (const long long i = v->findInView(r); i >= 0)
                v->removeViewRow(v->toPos(size_t(i)), true);
    for (Row r : erased)
        table_->dropFromTable(r);
    touch();
    for (ClientDataSet* v : std::vector<ClientDataSet*>(table_->views))
        v->tableReset();
}

// ---------------------------------------------------------------------------------------------
// view settings, aggregates, clones, display

void ClientDataSet::setIndexFieldNames(const QString& fieldNames)
{
    if (!live()) {
        indexNames_ = fieldNames;
        return;
    }
    checkBrowseMode();
    std::vector<int> fields = resolveFieldList(fieldNames);
    if (!fields.empty())
        fetchAll();
    indexNames_ = fieldNames;
    indexFields_ = std::move(fields);
    rebuildView(true, currentRowId(), cur_);
    notifyCurrent();
}

void ClientDataSet::setFilter(const QString& text)
{
    std::shared_ptr<const FilterExpression> expr;
    if (!text.trimmed().isEmpty()) {
        if (live())
            expr = compileFilter(text);
        else
            FilterExpression::check(text);
    }
    if (live()) {
        checkBrowseMode();
        if (filtered_)
            fetchAll();
    }
    filterText_ = text.trimmed().isEmpty() ? QString() : text;
    filterExpr_ = expr;
    if (live() && filtered_) {
        rebuildView(true, currentRowId(), cur_);
        notifyCurrent();
    }
}

void ClientDataSet::setFiltered(bool on)
{
    if (!live()) {
        filtered_ = on;
        return;
    }
    checkBrowseMode();
    if (on)
        fetchAll();
    filtered_ = on;
    rebuildView(true, currentRowId(), cur_);
    notifyCurrent();
}

QVariant ClientDataSet::aggregate(const QString& name)
{
    requireActive("aggregate");
    const FieldDef* def = nullptr;
    for (const FieldDef& d : std::as_const(table_->aggregates))
        if (sameName(d.name, name))
            def = &d;
    if (!def)
        throw DataSetLogicError(QStringLiteral("dataset %1 has no aggregate %2").arg(objectName(), name));
    fetchAll();
    if (aggCacheTable_ != table_->version || aggCacheView_ != viewVersion_) {
        aggCache_.clear();
        aggCacheTable_ = table_->version;
        aggCacheView_ = viewVersion_;
    }
    const QString key = name.toUpper();
    if (const auto it = aggCache_.constFind(key); it != aggCache_.cend())
        return *it;

    const AggregateExpression expr = AggregateExpression::parse(def->expression);
    std::vector<std::pair<int, int>> terms;  // field, sign
    bool allMoney = true, allInt = true;
    for (const auto& t : expr.terms) {
        const Field* f = field(t.field);
        if (!f || f->slot_ < 0 || !ValueText::isNumeric(f->type_))
            throw DataSetLogicError(QStringLiteral("aggregate %1: no numeric field %2").arg(name, t.field));
        terms.emplace_back(f->index_, t.sign);
        allMoney = allMoney && f->type_ == FieldType::Money;
        allInt = allInt && ValueText::isInteger(f->type_);
    }
    Money money = Money::zero();
    long double sum = 0;
    qint64 isum = 0;
    bool any = false;
    std::vector<std::pair<int, int>> slotTerms;  // slot, sign
    for (const auto& [fi, sign] : terms)
        slotTerms.emplace_back(fieldList_.at(size_t(fi))->slot_, sign);
    const RowStore& store = table_->store;
    view_->forEach([&](Row r) {
        any = true;
        for (const auto& [slot, sign] : slotTerms) {
            const QVariant v = store.get(r, slot);
            if (ValueText::isNull(v))
                continue;
            if (allMoney)
                money += sign > 0 ? Money(v.toDouble()) : -Money(v.toDouble());
            else if (allInt)
                isum += sign * v.toLongLong();
            else
                sum += sign * static_cast<long double>(v.toDouble());
        }
    });
    QVariant result;
    if (any)
        result = allMoney ? QVariant::fromValue(money) : allInt ? QVariant(isum) : QVariant(double(sum));
    aggCache_.insert(key, result);
    return result;
}

Money ClientDataSet::aggregateMoney(const QString& name)
{
    const QVariant v = aggregate(name);
    if (ValueText::isNull(v))
        return Money::null();
    if (v.metaType() == QMetaType::fromType<Money>())
        return v.value<Money>();
    if (v.metaType().id() == QMetaType::LongLong)
        return Money(v.toLongLong());
    return Money(v.toDouble());
}

std::unique_ptr<ClientDataSet> ClientDataSet::clone(CloneMode mode)
{
    requireActive("clone");
    fetchAll();
    auto c = std::make_unique<ClientDataSet>(conn_);
    c->setObjectName(objectName() + QStringLiteral("_clone"));
    c->isClone_ = true;
    c->commandText_ = commandText_;
    c->params_ = params_;
    c->updateTable_ = updateTable_;
    c->derivedTable_ = derivedTable_;
    c->keyFieldNames_ = keyFieldNames_;
    c->updateMode_ = updateMode_;
    c->attachTable(table_);
    c->buildFields(this);
    if (mode == CloneMode::KeepView) {
        c->indexNames_ = indexNames_;
        c->indexFields_ = indexFields_;
        c->filterText_ = filterText_;
        c->filterExpr_ = filterExpr_;
        c->filtered_ = filtered_;
    }
    c->state_ = State::Browse;
    Row start = kNoRow;
    int fallback = 0;
    if (mode == CloneMode::KeepView && cur_ >= 0) {
        // the source's unposted row is not the clone's: start on the row it stands before
        int p = cur_;
        if (p == pendingPos_ && pendingRow_ != kNoRow)
            ++p;
        start = p < viewCount() ? rowAt(p) : kNoRow;
        fallback = p;
    }
    if (mode == CloneMode::KeepView) {
        // the same rows in the same order: the view and its keys are copied, not sorted again
        *c->view_ = *view_;
        *c->keys_ = *keys_;
        ++c->viewVersion_;
        const int count = c->viewCount();
        c->cur_ = start == kNoRow ? -1 : c->viewIndexOf(start);
        if (c->cur_ < 0)
            c->cur_ = count == 0 ? -1 : std::clamp(fallback, 0, count - 1);
    } else {
        c->rebuildView(false, start, fallback);
    }
    c->bof_ = mode == CloneMode::ResetView || c->viewCount() == 0;
    c->eof_ = c->viewCount() == 0;
    c->notifiedId_ = c->currentId();
    c->notifiedPos_ = c->cur_;
    return c;
}

void ClientDataSet::disableControls()
{
    ++disableCount_;
}

void ClientDataSet::enableControls()
{
    if (disableCount_ == 0)
        return;
    if (--disableCount_ > 0)
        return;
    emit aboutToReset();
    emit reset();
    notifiedId_ = currentId();
    notifiedPos_ = cur_;
    emit currentChanged(cur_);
}

// ---------------------------------------------------------------------------------------------
// refresh

void ClientDataSet::refresh()
{
    requireActive("refresh");
    if (isClone_)
        throw DataSetLogicError(QStringLiteral("refresh the source of clone %1").arg(objectName()));
    if ((state_ == State::Edit || state_ == State::Insert) && modified_)
        throw DataSetLogicError(QStringLiteral("refresh of %1 while a row is being edited").arg(objectName()));
    if (changeCount() > 0)
        throw DataSetLogicError(QStringLiteral("refresh of %1 with %2 unapplied changes").arg(objectName()).arg(changeCount()));
    if (state_ == State::Edit || state_ == State::Insert)
        cancel();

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
    std::unique_ptr<sql::Query> q = runQuery();
    // the command text cannot change while open, so the columns stand where they stood
    for (const FieldInfo& fi : std::as_const(table_->fields))
        if (fi.column >= q->columnCount())
            throw DataSetLogicError(QStringLiteral("refresh of %1: column %2 is gone").arg(objectName(), fi.def.name));
    const bool packets = table_->packet > 0 && !wasAll && !conn_->inTransaction();
    const int want = packets ? std::max(int(fetched), table_->packet) : INT_MAX;
    RowStore fresh(table_->slotCount);
    table_->cursor.reset();
    if (loadRows(*q, want, fresh) < want)
        q->close();
    else
        table_->cursor = std::move(q);
    if (!kept.isEmpty()) {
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
        if (v->pendingRow_ != kNoRow)
            carried.emplace_back(v, table_->store.values(v->pendingRow_));
        v->view_->clear();
        v->keys_->clear();
    }
    table_->clearRows();
    table_->store = std::move(fresh);
    for (Row r = 0; r < table_->store.size(); ++r)
        table_->appendToTable(r);
    for (const auto& [v, values] : carried)
        v->carryPendingRow(table_, values);
    table_->written.clear();
    for (Row r = 0; r < table_->store.size(); ++r)
        if (table_->inTable(r))
            runCalc(r);
    touch();
    for (ClientDataSet* v : views) {
        const int fallback = v == this ? oldPos : v->cur_;
        v->rebuildView(false, kNoRow, fallback);
        if (v == this && !curKey.isEmpty()) {
            const long long i = view_->findIf([&](Row r) { return keyOf(table_->store, r) == curKey; });
            if (i >= 0)
                cur_ = toPos(size_t(i));
        }
        if (v->disableCount_ == 0)
            emit v->reset();
        v->notifiedPos_ = -2;
        v->notifyCurrent();
    }
}

// ---------------------------------------------------------------------------------------------
// apply

QString ClientDataSet::updateTable() const
{
    return updateTable_.isEmpty() ? derivedTable_ : updateTable_;
}

void ClientDataSet::setUpdateTable(const QString& table)
{
    updateTable_ = table;
    keysResolved_ = false;
}

void ClientDataSet::setKeyFields(const QString& fieldNames)
{
    keyFieldNames_ = fieldNames;
    keysResolved_ = false;
}

QStringList ClientDataSet::keyFields()
{
    return resolveKeys();
}

QString ClientDataSet::columnOf(const FieldInfo& fi) const
{
    if (!fi.def.origin.isEmpty())
        return fi.def.origin;
    if (fi.column >= 0 && !fi.columnName.isEmpty())
        return fi.columnName;
    return fi.def.name;
}

bool ClientDataSet::fieldWritable(const FieldInfo& fi) const
{
    if (fi.def.kind != FieldKind::Data)
        return false;
    if (!fi.def.origin.isEmpty() || fi.column < 0)
        return true;
    // a column of another table, or an expression, is never written
    return !fi.relation.isEmpty() && sameName(fi.relation, updateTable()) && !fi.columnName.isEmpty();
}

QStringList ClientDataSet::resolveKeys()
{
    if (keysResolved_)
        return resolvedKeys_;
    QStringList keys;
    if (!keyFieldNames_.trimmed().isEmpty()) {
        keys = splitNames(keyFieldNames_);
        for (const QString& k : std::as_const(keys))
            if (!field(k))
                throw DataSetLogicError(QStringLiteral("dataset %1 has no key field %2").arg(objectName(), k));
    } else {
        for (const Field* f : fieldList_)
            if (f->key_ && f->kind_ == FieldKind::Data)
                keys << f->name_;
        const QString table = updateTable();
        if (keys.isEmpty() && !table.isEmpty() && conn_ && table_) {
            sql::Query q(*conn_, QStringLiteral(
                                     "SELECT S.RDB$FIELD_NAME FROM RDB$RELATION_CONSTRAINTS C "
                                     "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = C.RDB$INDEX_NAME "
                                     "WHERE C.RDB$RELATION_NAME = :TABLE_NAME AND C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' "
                                     "ORDER BY S.RDB$FIELD_POSITION"));
            q.setParam(QStringLiteral("TABLE_NAME"), table.startsWith(QLatin1Char('"')) ? table.mid(1, table.size() - 2)
                                                                                         : table.toUpper());
            q.open();
            QStringList pk;
            while (q.next())
                pk << q.value(0).toString().trimmed();
            for (const QString& col : std::as_const(pk)) {
                QString found;
                for (const FieldInfo& fi : std::as_const(table_->fields))
                    if (fieldWritable(fi) && sameName(columnOf(fi), col))
                        found = fi.def.name;
                if (found.isEmpty()) {
                    keys.clear();
                    break;
                }
                keys << found;
            }
        }
    }
    resolvedKeys_ = keys;
    keysResolved_ = true;
    return keys;
}

ApplyResult ClientDataSet::applyUpdates(sql::Transaction* tx)
{
    ApplyResult result;
    if (!live())
        return result;
    checkBrowseMode();
    if (tx) {
        writeChanges(*tx, result);
        return result;
    }
    if (!conn_)
        throw DataSetLogicError(QStringLiteral("dataset %1 has no connection").arg(objectName()));
    if (changeCount() == 0)
        return result;
    // The routine's own transaction: the log merges when it commits.
    if (sql::Transaction* open = conn_->transaction()) {
        writeChanges(*open, result);
        return result;
    }
    std::unique_ptr<sql::Transaction> own = conn_->startTransaction(0);
    if (!writeChanges(*own, result)) {
        own->rollback();
        return result;
    }
    own->commit();
    return result;
}

bool ClientDataSet::writeChanges(sql::Transaction& tx, ApplyResult& result)
{
    if (!table_)
        return true;
    checkBrowseMode();
    std::vector<std::pair<quint64, Row>> rows;  // by first change
    for (auto it = table_->changes.cbegin(); it != table_->changes.cend(); ++it) {
        if (table_->writtenTx == &tx && table_->written.value(table_->idOf(it.key()), 0) == it->version)
            continue;  // already written in this transaction
        rows.emplace_back(it->seq, it.key());
    }
    if (rows.empty())
        return true;
    std::sort(rows.begin(), rows.end());

    const QString table = updateTable();
    if (table.isEmpty())
        throw DataSetLogicError(QStringLiteral("dataset %1 has changes but no update table").arg(objectName()));
    const QString tableId = table.startsWith(QLatin1Char('"')) ? table : identifier(table.toUpper());
    std::vector<const FieldInfo*> cols;
    for (const FieldInfo& fi : std::as_const(table_->fields))
        if (fieldWritable(fi))
            cols.push_back(&fi);
    std::vector<const FieldInfo*> keyCols;
    for (const QString& k : resolveKeys()) {
        const Field* f = field(k);
        const FieldInfo& fi = table_->fields.at(f->index_);
        if (!fieldWritable(fi))
            throw DataSetLogicError(QStringLiteral("key field %1 of %2 is not a column of %3").arg(k, objectName(), table));
        keyCols.push_back(&fi);
    }
    if (updateMode_ == UpdateMode::KeyOnly && keyCols.empty())
        throw DataSetLogicError(QStringLiteral("dataset %1 writes by key but has no key fields").arg(objectName()));
    // Where-all matches every value as read; blobs cannot be compared and are left out.
    std::vector<const FieldInfo*> whereCols;
    if (updateMode_ == UpdateMode::KeyOnly) {
        whereCols = keyCols;
    } else {
        for (const FieldInfo* fi : cols)
            if (!fi->blob)
                whereCols.push_back(fi);
    }

    if (table_->writtenTx != &tx) {
        table_->writtenTx = &tx;
        table_->written.clear();
        tx.addEndHook([w = std::weak_ptr<DataTable>(table_)](bool committed) { settle(w, committed); });
    }

    std::map<QString, std::unique_ptr<sql::Query>> statements;
    const RowStore& store = table_->store;
    for (const auto& [seq, r] : rows) {
        const RowChange& change = table_->changes[r];
        const quint64 id = table_->idOf(r);
        QString text;
        QList<std::pair<QString, QVariant>> params;
        auto where = [&](const QVariantList& orig) {
            QStringList parts;
            for (size_t i = 0; i < whereCols.size(); ++i) {
                const FieldInfo* fi = whereCols[i];
                const QVariant v = orig.at(fi->slot);
                const QString col = identifier(columnOf(*fi));
                if (ValueText::isNull(v)) {
                    parts << col + QStringLiteral(" IS NULL");
                } else if (fi->def.type == FieldType::Timestamp && v.metaType().id() == QMetaType::QDateTime) {
                    // The server keeps tenths of a millisecond, a read value whole milliseconds: the
                    // row matches within the millisecond it was read as.
                    const QString p = QStringLiteral("O%1").arg(i);
                    parts << QStringLiteral("%1 >= :%2 AND %1 < :%2E").arg(col, p);
                    params.append({p, v});
                    params.append({p + QLatin1Char('E'), v.toDateTime().addMSecs(1)});
                } else {
                    const QString p = QStringLiteral("O%1").arg(i);
                    parts << col + QStringLiteral(" = :") + p;
                    params.append({p, v});  // as read, bit for bit
                }
            }
            return parts.join(QStringLiteral(" AND "));
        };
        switch (table_->status(r)) {
        case RowStatus::Inserted: {
            QStringList names, values;
            for (size_t i = 0; i < cols.size(); ++i) {
                const QVariant v = store.get(r, cols[i]->slot);
                if (ValueText::isNull(v))
                    continue;  // left to the column's default
                const QString p = QStringLiteral("V%1").arg(i);
                names << identifier(columnOf(*cols[i]));
                values << QLatin1Char(':') + p;
                params.append({p, v});
            }
            text = names.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(tableId)
                                   : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                         .arg(tableId, names.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")));
            break;
        }
        case RowStatus::Modified: {
            QStringList sets;
            for (size_t i = 0; i < cols.size(); ++i) {
                const int s = cols[i]->slot;
                const QVariant v = store.get(r, s);
                if (ValueText::same(v, change.original.at(s)))
                    continue;
                const QString p = QStringLiteral("V%1").arg(i);
                sets << identifier(columnOf(*cols[i])) + QStringLiteral(" = :") + p;
                params.append({p, v});
            }
            if (sets.isEmpty()) {
                table_->written.insert(id, change.version);
                continue;  // changed back to what was read
            }
            const QString w = where(change.original);
            text = QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(tableId, sets.join(QStringLiteral(", ")), w);
            break;
        }
        case RowStatus::Deleted:
            text = QStringLiteral("DELETE FROM %1 WHERE %2").arg(tableId, where(change.original));
            break;
        default:
            continue;
        }
        auto& q = statements[text];
        if (!q)
            q = std::make_unique<sql::Query>(*conn_, text);
        q->clearParams();
        for (const auto& [name, value] : std::as_const(params))
            q->setParam(name, value);
        qint64 affected = 0;
        auto fail = [&](ApplyResult::Kind kind, const QString& message) {
            result.errorCount = 1;
            result.dataSet = this;
            result.row = id;
            result.recNo = viewIndexOf(r) + 1;
            result.kind = kind;
            result.message = message;
        };
        try {
            affected = q->exec(&tx);
        } catch (const sql::DbError& e) {
            if (e.kind() == sql::DbError::Kind::Connection)
                throw;
            fail(e.kind() == sql::DbError::Kind::LockConflict   ? ApplyResult::Kind::Conflict
                 : e.kind() == sql::DbError::Kind::KeyViolation ? ApplyResult::Kind::KeyViolation
                                                                : ApplyResult::Kind::Other,
                 e.message());
            return false;
        }
        if (affected != 1) {
            fail(ApplyResult::Kind::Conflict,
                 QStringLiteral("%1 行が対象になりました（1 行のはず）: %2").arg(affected).arg(text));
            return false;
        }
        table_->written.insert(id, change.version);
    }
    return true;
}

void ClientDataSet::settle(const std::weak_ptr<DataTable>& table, bool committed)
{
    const std::shared_ptr<DataTable> t = table.lock();
    if (!t)
        return;
    if (committed) {
        std::vector<Row> settled;
        for (auto it = t->changes.cbegin(); it != t->changes.cend(); ++it) {
            const auto w = t->written.constFind(t->idOf(it.key()));
            if (w != t->written.cend() && *w == it->version)
                settled.push_back(it.key());  // written, and not changed again since
        }
        for (Row r : settled) {
            if (t->status(r) == RowStatus::Deleted) {
                t->dropFromTable(r);
            } else {
                t->setStatus(r, RowStatus::Unchanged);
                t->changes.remove(r);
            }
        }
        ++t->version;
    }
    t->written.clear();
    t->writtenTx = nullptr;
}
