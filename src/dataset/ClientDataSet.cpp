#include "ClientDataSet.h"

#include "AggregateExpression.h"
#include "DataTable.h"
#include "FilterExpression.h"
#include "ValueText.h"

#include <platform/Cp932.h>
#include <sql/Connection.h>
#include <sql/Query.h>
#include <sql/SqlError.h>

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <climits>
#include <map>

const QByteArray& DataRow::encoded(int slot) const
{
    const size_t s = size_t(slot);
    if (enc_.size() < size_t(values.size())) {
        enc_.resize(size_t(values.size()));
        encValid_.resize(size_t(values.size()), false);
    }
    if (encValid_.size() < enc_.size())
        encValid_.resize(enc_.size(), false);
    if (!encValid_[s]) {
        const QVariant& v = values.at(slot);
        enc_[s] = ValueText::isNull(v) ? QByteArray() : Cp932::encode(v.toString()).bytes;
        encValid_[s] = true;
    }
    return enc_[s];
}

// Points field reads and writes at one row's values: a row being calculated or drawn.
struct ClientDataSet::ActiveRowScope {
    ActiveRowScope(const ClientDataSet* d, const QVariantList* values, bool writable)
        : ds(const_cast<ClientDataSet*>(d)), saved(ds->override_), savedWritable(ds->overrideWritable_)
    {
        ds->override_ = const_cast<QVariantList*>(values);
        ds->overrideWritable_ = writable;
    }
    ~ActiveRowScope()
    {
        ds->override_ = saved;
        ds->overrideWritable_ = savedWritable;
    }
    ClientDataSet* ds;
    QVariantList* saved;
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

ClientDataSet::ClientDataSet(sql::Connection* connection, QObject* parent) : QObject(parent), conn_(connection) {}

ClientDataSet::~ClientDataSet()
{
    pending_.reset();
    if (table_)
        detachTable();
}

// ---------------------------------------------------------------------------------------------
// structure and loading

void ClientDataSet::requireActive(const char* op) const
{
    if (state_ == State::Inactive)
        throw DataSetLogicError(QStringLiteral("%1: dataset %2 is not open").arg(QLatin1String(op), objectName()));
}

void ClientDataSet::setConnection(sql::Connection* connection)
{
    if (isActive())
        throw DataSetLogicError(QStringLiteral("setConnection on an open dataset"));
    conn_ = connection;
}

void ClientDataSet::setCommandText(const QString& sqlText)
{
    if (isActive())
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
    if (isActive())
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
    if (isActive())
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

int ClientDataSet::loadRows(sql::Query& q, int maxRows, std::vector<std::unique_ptr<DataRow>>& out)
{
    struct Step {
        int column, slot;
        bool fix;  // a value that needs turning into the field's stored form
        const FieldInfo* fi;
    };
    std::vector<Step> plan;
    bool identity = true;  // result column i is slot i, as for fields taken from the result
    for (const FieldInfo& fi : std::as_const(table_->fields)) {
        if (fi.column < 0 || fi.slot < 0)
            continue;
        using K = sql::ColumnInfo::ValueKind;
        const K k = q.column(fi.column).valueKind();
        const bool fix = fi.convertOnLoad || k == K::Date || k == K::Time || k == K::Boolean;
        identity = identity && fi.column == fi.slot && fi.slot == int(plan.size());
        plan.push_back({fi.column, fi.slot, fix, &fi});
    }
    identity = identity && int(plan.size()) == q.columnCount();
    int n = 0;
    while (n < maxRows && q.next()) {
        auto r = std::make_unique<DataRow>();
        r->id = table_->nextRowId++;
        if (identity) {
            r->values = q.row();
            // Resizing a list still shared with the query would copy every value of the row.
            if (r->values.size() != table_->slotCount)
                r->values.resize(table_->slotCount);
        } else {
            const QVariantList row = q.row();
            r->values.resize(table_->slotCount);
            for (const Step& st : plan)
                r->values[st.slot] = row.at(st.column);
        }
        for (const Step& st : plan) {
            if (!st.fix)
                continue;
            QVariant& v = r->values[st.slot];
            if (ValueText::isNull(v))
                continue;
            if (v.metaType().id() == QMetaType::QDate)
                v = QDateTime(v.toDate(), QTime(0, 0));
            else if (v.metaType().id() == QMetaType::QTime)
                v = QDateTime(QDate(1899, 12, 30), v.toTime());
            else if (v.metaType().id() == QMetaType::Bool)
                v = v.toBool() ? 1 : 0;
            if (st.fi->convertOnLoad)
                v = ValueText::convert(v, st.fi->def.type, 0, st.fi->def.name);
        }
        out.push_back(std::move(r));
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
    pending_.reset();
    editBuf_.clear();
    detachTable();
    view_.clear();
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
    if (isActive())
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
        std::vector<std::unique_ptr<DataRow>> rows;
        const int want = packets ? packetRecords_ : INT_MAX;
        if (loadRows(*q, want, rows) < want)
            q->close();
        else
            table_->cursor = std::move(q);
        for (auto& r : rows)
            table_->rows.push_back(std::move(r));
        buildFields(nullptr);
        filterExpr_ = filterText_.isEmpty() ? nullptr : compileFilter(filterText_);
        indexFields_ = resolveFieldList(indexNames_);
        state_ = State::Browse;
        keysResolved_ = false;
        if (!indexFields_.empty() || (filtered_ && filterExpr_))
            fetchAll();
        for (auto& r : table_->rows)
            runCalc(r.get());
    } catch (...) {
        deactivate();
        throw;
    }
    if (disableCount_ == 0)
        emit aboutToReset();
    rebuildView(false, nullptr, 0);
    bof_ = true;
    eof_ = view_.empty();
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
    if (isActive())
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
    rebuildView(false, nullptr, 0);
    if (disableCount_ == 0)
        emit reset();
    emit stateChanged(state_);
    notifyCurrent();
    if (afterOpen)
        afterOpen(*this);
}

void ClientDataSet::close()
{
    if (!isActive())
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
    table_->cursor.reset();
    for (ClientDataSet* v : table_->views)
        v->view_.clear();
    table_->rows.clear();
    table_->written.clear();
    touch();
    for (ClientDataSet* v : std::vector<ClientDataSet*>(table_->views))
        v->tableReset();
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
    std::vector<std::unique_ptr<DataRow>> fresh;
    const int want = t->packet > 0 ? t->packet : INT_MAX;
    int got = 0;
    try {
        got = loadRows(*t->cursor, want, fresh);
    } catch (...) {
        t->cursor.reset();
        throw;
    }
    if (got < want)
        t->cursor.reset();
    if (fresh.empty())
        return false;
    const size_t from = t->rows.size();
    for (auto& r : fresh)
        t->rows.push_back(std::move(r));
    if (t->owner)
        for (size_t i = from; i < t->rows.size(); ++i)
            t->owner->runCalc(t->rows[i].get());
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
    const auto it = fieldIndex_.constFind(name.toUpper());
    return it == fieldIndex_.cend() ? nullptr : fieldList_.at(size_t(*it));
}

Field* ClientDataSet::field(int index) const
{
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

QVariantList* ClientDataSet::activeValues()
{
    if (override_)
        return override_;
    switch (state_) {
    case State::Insert:
        return pending_ ? &pending_->values : nullptr;
    case State::Edit:
        return &editBuf_;
    case State::Browse:
        return cur_ >= 0 ? &view_[size_t(cur_)]->values : nullptr;
    default:
        return nullptr;
    }
}

const QVariantList* ClientDataSet::activeValues() const
{
    return const_cast<ClientDataSet*>(this)->activeValues();
}

QVariant ClientDataSet::readField(const Field& f) const
{
    const QVariantList* vals = activeValues();
    return vals ? readField(f, *vals) : QVariant();
}

QVariant ClientDataSet::readField(const Field& f, const QVariantList& values) const
{
    if (f.kind_ == FieldKind::Lookup)
        return lookupValue(f, values);
    if (f.slot_ < 0 || f.slot_ >= values.size())
        return {};
    return values.at(f.slot_);
}

QVariant ClientDataSet::rowValue(const DataRow* r, int fieldIndex) const
{
    return readField(*fieldList_.at(size_t(fieldIndex)), r->values);
}

QVariant ClientDataSet::lookupValue(const Field& f, const QVariantList& values) const
{
    ClientDataSet* ld = f.lookupDataSet_.data();
    if (!ld || !ld->isActive() || !ld->table_)
        return {};
    QVariantList key;
    for (int k : f.lookupKeyFields_) {
        const QVariant v = values.value(fieldList_.at(size_t(k))->slot_);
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
        for (const DataRow* r : ld->view_) {
            if (r == ld->pending_.get())
                continue;
            QVariantList k;
            for (int i : keys)
                k << ld->rowValue(r, i);
            const QString ks = keyText(k);
            if (!f.lookupCache_.contains(ks))
                f.lookupCache_.insert(ks, ld->rowValue(r, result->index_));
        }
        f.lookupCacheTable_ = ld->table_.get();
        f.lookupCacheVersion_ = ld->table_->version;
        f.lookupCacheView_ = ld->viewVersion_;
    }
    return f.lookupCache_.value(keyText(key));
}

QVariant ClientDataSet::oldValueOf(const Field& f) const
{
    if (!isActive() || cur_ < 0 || f.slot_ < 0)
        return {};
    const DataRow* r = view_[size_t(cur_)];
    if (r == pending_.get() || r->status == RowStatus::Inserted)
        return {};
    if (r->status == RowStatus::Modified || r->status == RowStatus::Deleted)
        return r->original.value(f.slot_);
    return r->values.value(f.slot_);
}

const QVariantList* ClientDataSet::rowValuesAt(int row) const
{
    if (!isActive() || row < 0 || size_t(row) >= view_.size())
        return nullptr;
    if (row == cur_ && state_ == State::Edit)
        return &editBuf_;
    return &view_[size_t(row)]->values;
}

QVariant ClientDataSet::cellValue(int row, int fieldIndex) const
{
    const QVariantList* vals = rowValuesAt(row);
    const Field* f = field(fieldIndex);
    return vals && f ? readField(*f, *vals) : QVariant();
}

QString ClientDataSet::cellText(int row, int fieldIndex, bool display) const
{
    const QVariantList* vals = rowValuesAt(row);
    const Field* f = field(fieldIndex);
    if (!vals || !f)
        return {};
    ActiveRowScope scope(this, vals, false);
    return display ? f->displayText() : f->text();
}

void ClientDataSet::touch()
{
    if (table_)
        ++table_->version;
}

void ClientDataSet::runCalc(DataRow* r)
{
    if (!onCalcFields)
        return;
    {
        ActiveRowScope scope(this, &r->values, true);
        onCalcFields(*this);
    }
    r->invalidateEncoding();
}

void ClientDataSet::calcCurrentInEdit()
{
    if (!onCalcFields || (state_ != State::Edit && state_ != State::Insert))
        return;
    QVariantList* vals = state_ == State::Insert ? &pending_->values : &editBuf_;
    const QVariantList before = *vals;
    {
        ActiveRowScope scope(this, vals, true);
        onCalcFields(*this);
    }
    if (state_ == State::Insert)
        pending_->invalidateEncoding();
    QList<int> changed;
    for (int s = 0; s < vals->size(); ++s)
        if (!ValueText::same(before.at(s), vals->at(s)))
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
    if (override_) {
        if (!overrideWritable_ || f.kind_ == FieldKind::Data)
            throw DataSetLogicError(
                QStringLiteral("field %1: only calculated and in-memory fields are written while calculating").arg(f.name_));
        (*override_)[f.slot_] = v;
        return;
    }
    requireActive("write");
    if (state_ == State::Browse) {
        if (f.kind_ == FieldKind::Data)
            throw DataSetLogicError(QStringLiteral("field %1 written outside edit or insert").arg(f.name_));
        if (cur_ < 0)
            throw DataSetLogicError(QStringLiteral("field %1 written without a current row").arg(f.name_));
        // Calculated and in-memory values of a row are no change to the data: written in place, not logged.
        DataRow* r = view_[size_t(cur_)];
        r->set(f.slot_, v);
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
        pending_->set(f.slot_, v);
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

const DataRow* ClientDataSet::currentRowPtr() const
{
    return cur_ >= 0 && size_t(cur_) < view_.size() ? view_[size_t(cur_)] : nullptr;
}

bool ClientDataSet::rowVisible(const DataRow* r) const
{
    if (r->status == RowStatus::Deleted)
        return false;
    if (!filtered_ || !filterExpr_)
        return true;
    return filterExpr_->matches([this, r](int i) { return rowValue(r, i); });
}

int ClientDataSet::compareRows(const DataRow* a, const DataRow* b) const
{
    for (int i : indexFields_) {
        const Field* f = fieldList_.at(size_t(i));
        int c;
        if (f->slot_ >= 0 && (f->type_ == FieldType::Text || f->type_ == FieldType::Unknown)) {
            const bool an = ValueText::isNull(a->values.at(f->slot_));
            const bool bn = ValueText::isNull(b->values.at(f->slot_));
            if (an || bn)
                c = an == bn ? 0 : an ? -1 : 1;
            else
                c = ValueText::compareBytes(a->encoded(f->slot_), b->encoded(f->slot_));
        } else {
            c = ValueText::compare(rowValue(a, i), rowValue(b, i), f->type_);
        }
        if (c)
            return c;
    }
    return 0;
}

void ClientDataSet::rebuildView(bool signal, const DataRow* keep, int fallback)
{
    if (signal && disableCount_ == 0)
        emit aboutToReset();
    std::vector<DataRow*> v;
    v.reserve(table_ ? table_->rows.size() + 1 : 1);
    if (table_)
        for (auto& r : table_->rows)
            if (rowVisible(r.get()))
                v.push_back(r.get());
    if (!indexFields_.empty())
        std::stable_sort(v.begin(), v.end(), [this](const DataRow* a, const DataRow* b) { return compareRows(a, b) < 0; });
    if (pending_) {
        const size_t p = size_t(std::clamp(fallback, 0, int(v.size())));
        v.insert(v.begin() + qsizetype(p), pending_.get());
        keep = pending_.get();
    }
    view_ = std::move(v);
    ++viewVersion_;
    int pos = -1;
    if (keep)
        for (size_t i = 0; i < view_.size(); ++i)
            if (view_[i] == keep) {
                pos = int(i);
                break;
            }
    if (pos < 0 && state_ == State::Edit) {
        // the row being edited is gone
        editBuf_.clear();
        modified_ = false;
        setState(State::Browse);
    }
    if (pos < 0)
        pos = view_.empty() ? -1 : std::clamp(fallback, 0, int(view_.size()) - 1);
    cur_ = pos;
    if (view_.empty())
        eof_ = bof_ = true;
    else
        eof_ = bof_ = false;
    if (signal && disableCount_ == 0)
        emit reset();
}

int ClientDataSet::viewIndexOf(const DataRow* r) const
{
    if (cur_ >= 0 && size_t(cur_) < view_.size() && view_[size_t(cur_)] == r)
        return cur_;
    for (size_t i = 0; i < view_.size(); ++i)
        if (view_[i] == r)
            return int(i);
    return -1;
}

int ClientDataSet::desiredPos(const DataRow* r) const
{
    std::vector<const DataRow*> others;
    others.reserve(view_.size());
    int pendingAt = -1;
    for (const DataRow* x : view_) {
        if (x == r)
            continue;
        if (x == pending_.get()) {
            pendingAt = int(others.size());
            continue;
        }
        others.push_back(x);
    }
    int p = 0;
    if (indexFields_.empty()) {
        // the view is the visible rows in base order
        size_t j = 0;
        for (const auto& b : table_->rows) {
            if (b.get() == r)
                break;
            if (j < others.size() && others[j] == b.get())
                ++j;
        }
        p = int(j);
    } else {
        QHash<const DataRow*, int> basePos;
        basePos.reserve(qsizetype(table_->rows.size()));
        for (size_t i = 0; i < table_->rows.size(); ++i)
            basePos.insert(table_->rows[i].get(), int(i));
        const int rb = basePos.value(r, INT_MAX);
        auto it = std::partition_point(others.begin(), others.end(), [&](const DataRow* x) {
            const int c = compareRows(x, r);
            return c < 0 || (c == 0 && basePos.value(x, INT_MAX) < rb);
        });
        p = int(it - others.begin());
    }
    if (pendingAt >= 0 && p >= pendingAt)
        ++p;
    return p;
}

void ClientDataSet::insertViewRow(int pos, DataRow* r)
{
    if (disableCount_ == 0)
        emit rowsAboutToBeInserted(pos, 1);
    view_.insert(view_.begin() + pos, r);
    ++viewVersion_;
    if (cur_ < 0) {
        cur_ = pos;
        eof_ = bof_ = false;
    } else if (cur_ >= pos) {
        ++cur_;
    }
    if (disableCount_ == 0)
        emit rowsInserted(pos, 1);
}

void ClientDataSet::removeViewRow(int pos, bool dropEdit)
{
    if (dropEdit && state_ == State::Edit && cur_ == pos) {
        editBuf_.clear();
        modified_ = false;
        setState(State::Browse);
    }
    if (disableCount_ == 0)
        emit rowsAboutToBeRemoved(pos, 1);
    view_.erase(view_.begin() + pos);
    ++viewVersion_;
    if (cur_ > pos)
        --cur_;
    else if (cur_ == pos && cur_ >= int(view_.size()))
        cur_ = int(view_.size()) - 1;
    if (view_.empty()) {
        cur_ = -1;
        eof_ = bof_ = true;
    }
    if (disableCount_ == 0)
        emit rowsRemoved(pos, 1);
}

void ClientDataSet::reconcileRow(DataRow* r, bool keysChanged)
{
    const int pos = viewIndexOf(r);
    const bool visible = rowVisible(r);
    if (pos >= 0 && !visible) {
        removeViewRow(pos, true);
        return;
    }
    if (pos < 0) {
        if (visible)
            insertViewRow(desiredPos(r), r);
        return;
    }
    if (!keysChanged || indexFields_.empty())
        return;
    const int want = desiredPos(r);
    if (want == pos)
        return;
    const bool wasCurrent = cur_ == pos;
    removeViewRow(pos, false);
    insertViewRow(want, r);
    if (wasCurrent)
        cur_ = want;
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
    const DataRow* row = currentRowPtr();
    if (row == notifiedRow_ && cur_ == notifiedPos_)
        return;
    notifiedRow_ = row;
    notifiedPos_ = cur_;
    if (disableCount_ == 0)
        emit currentChanged(cur_);
}

void ClientDataSet::fireScroll(const DataRow* before)
{
    if (afterScroll && currentRowPtr() != before)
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

void ClientDataSet::tableRowInserted(DataRow* r)
{
    if (rowVisible(r))
        insertViewRow(desiredPos(r), r);
    notifyCurrent();
}

void ClientDataSet::tableRowChanged(DataRow* r, const QList<int>& slotList)
{
    const int before = viewIndexOf(r);
    reconcileRow(r, indexUsesSlots(slotList));
    const int pos = viewIndexOf(r);
    if (pos >= 0 && pos == before)
        emitCellsForSlots(pos, slotList);
    notifyCurrent();
}

void ClientDataSet::tableRowRemoved(DataRow* r)
{
    const int pos = viewIndexOf(r);
    if (pos >= 0)
        removeViewRow(pos, true);
    notifyCurrent();
}

void ClientDataSet::tableRowsAppended(size_t from)
{
    std::vector<DataRow*> fresh;
    for (size_t i = from; i < table_->rows.size(); ++i)
        if (rowVisible(table_->rows[i].get()))
            fresh.push_back(table_->rows[i].get());
    if (fresh.empty())
        return;
    if (indexFields_.empty()) {
        int at = int(view_.size());
        if (pending_ && pendingAppend_ && at > 0)
            --at;
        const int n = int(fresh.size());
        if (disableCount_ == 0)
            emit rowsAboutToBeInserted(at, n);
        view_.insert(view_.begin() + at, fresh.begin(), fresh.end());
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
        for (DataRow* r : fresh)
            insertViewRow(desiredPos(r), r);
    }
    notifyCurrent();
}

void ClientDataSet::tableReset()
{
    rebuildView(true, currentRowPtr(), cur_);
    notifyCurrent();
}

// ---------------------------------------------------------------------------------------------
// cursor

void ClientDataSet::first()
{
    requireActive("first");
    checkBrowseMode();
    const DataRow* before = currentRowPtr();
    cur_ = view_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = view_.empty();
    notifyCurrent();
    fireScroll(before);
}

void ClientDataSet::last()
{
    requireActive("last");
    checkBrowseMode();
    fetchAll();
    const DataRow* before = currentRowPtr();
    cur_ = int(view_.size()) - 1;
    eof_ = true;
    bof_ = view_.empty();
    notifyCurrent();
    fireScroll(before);
}

void ClientDataSet::next()
{
    requireActive("next");
    checkBrowseMode();
    if (view_.empty()) {
        eof_ = bof_ = true;
        return;
    }
    if (size_t(cur_ + 1) >= view_.size() && canFetchMore())
        fetchPacket();
    if (size_t(cur_ + 1) < view_.size()) {
        const DataRow* before = currentRowPtr();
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
    if (view_.empty()) {
        eof_ = bof_ = true;
        return;
    }
    if (cur_ > 0) {
        const DataRow* before = currentRowPtr();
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
    if (view_.empty()) {
        eof_ = bof_ = true;
        return 0;
    }
    int target = cur_ + distance;
    while (target >= int(view_.size()) && canFetchMore())
        fetchPacket();
    const DataRow* before = currentRowPtr();
    const int from = cur_;
    eof_ = bof_ = false;
    if (target >= int(view_.size())) {
        target = int(view_.size()) - 1;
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
    while (recNo > int(view_.size()) && canFetchMore())
        fetchPacket();
    if (view_.empty())
        return;
    const DataRow* before = currentRowPtr();
    cur_ = std::clamp(recNo, 1, int(view_.size())) - 1;
    eof_ = bof_ = false;
    notifyCurrent();
    fireScroll(before);
}

int ClientDataSet::recordCount() const
{
    return int(view_.size()) - (pending_ ? 1 : 0);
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
    for (size_t i = 0; i < view_.size(); ++i) {
        const DataRow* r = view_[i];
        bool match = true;
        for (size_t k = 0; k < keys.size() && match; ++k) {
            const Field* f = fieldList_.at(size_t(keys[k]));
            match = valueMatches(rowValue(r, keys[k]), f->type_, values.at(qsizetype(k)), partialKey, f->name_);
        }
        if (match) {
            const DataRow* before = currentRowPtr();
            cur_ = int(i);
            eof_ = bof_ = false;
            notifyCurrent();
            fireScroll(before);
            return true;
        }
    }
    return false;
}

QVariant ClientDataSet::lookup(const QString& keyFields, const QVariantList& values, const QString& resultFields)
{
    requireActive("lookup");
    fetchAll();
    const std::vector<int> keys = resolveFieldList(keyFields);
    const std::vector<int> results = resolveFieldList(resultFields);
    if (keys.size() != size_t(values.size()))
        throw DataSetLogicError(QStringLiteral("lookup(%1): %2 values given").arg(keyFields).arg(values.size()));
    for (const DataRow* r : view_) {
        if (r == pending_.get())
            continue;
        bool match = true;
        for (size_t k = 0; k < keys.size() && match; ++k) {
            const Field* f = fieldList_.at(size_t(keys[k]));
            match = valueMatches(rowValue(r, keys[k]), f->type_, values.at(qsizetype(k)), false, f->name_);
        }
        if (!match)
            continue;
        if (results.size() == 1)
            return rowValue(r, results.front());
        QVariantList out;
        for (int i : results)
            out << rowValue(r, i);
        return out;
    }
    return {};
}

ClientDataSet::Bookmark ClientDataSet::bookmark() const
{
    const DataRow* r = currentRowPtr();
    return r ? r->id : 0;
}

bool ClientDataSet::bookmarkValid(Bookmark b) const
{
    if (!b)
        return false;
    for (const DataRow* r : view_)
        if (r->id == b)
            return true;
    return false;
}

bool ClientDataSet::gotoBookmark(Bookmark b)
{
    requireActive("gotoBookmark");
    checkBrowseMode();
    for (size_t i = 0; i < view_.size(); ++i) {
        if (view_[i]->id == b) {
            const DataRow* before = currentRowPtr();
            cur_ = int(i);
            eof_ = bof_ = false;
            notifyCurrent();
            fireScroll(before);
            return true;
        }
    }
    return false;
}

bool ClientDataSet::isPendingRow(int row) const
{
    return pending_ && row >= 0 && size_t(row) < view_.size() && view_[size_t(row)] == pending_.get();
}

bool ClientDataSet::setCurrentRow(int row)
{
    if (!isActive() || row < 0 || size_t(row) >= view_.size())
        return false;
    if (row == cur_)
        return true;
    const DataRow* target = view_[size_t(row)];
    const DataRow* before = currentRowPtr();
    checkBrowseMode();
    const int pos = viewIndexOf(target);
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
    if (view_.empty()) {
        append();
        return;
    }
    editBuf_ = view_[size_t(cur_)]->values;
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
    const DataRow* before = currentRowPtr();
    if (beforeInsert)
        beforeInsert(*this);
    if (append)
        fetchAll();
    std::unique_ptr<DataRow> row = table_->newRow();
    const int pos = append || cur_ < 0 ? int(view_.size()) : cur_;
    DataRow* r = row.get();
    if (disableCount_ == 0)
        emit rowsAboutToBeInserted(pos, 1);
    pending_ = std::move(row);
    pendingAppend_ = append;
    view_.insert(view_.begin() + pos, r);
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
        const QVariantList* vals = state_ == State::Insert ? &pending_->values : &editBuf_;
        for (const Field* f : fieldList_)
            if (f->kind_ == FieldKind::Data && f->required_ && ValueText::isNull(vals->at(f->slot_)))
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
    DataRow* r = pending_.get();
    size_t basePos = table_->rows.size();
    if (!pendingAppend_ && indexFields_.empty() && size_t(cur_ + 1) < view_.size()) {
        // an inserted row goes before the row it was inserted at, in every unindexed view
        const int b = table_->indexOf(view_[size_t(cur_ + 1)]);
        if (b >= 0)
            basePos = size_t(b);
    }
    r->status = RowStatus::Inserted;
    r->changeSeq = table_->nextSeq++;
    ++r->version;
    table_->rows.insert(table_->rows.begin() + qsizetype(basePos), std::move(pending_));
    modified_ = false;
    setState(State::Browse);
    const QVariantList shown = r->values;
    runCalc(r);
    touch();
    for (ClientDataSet* o : std::vector<ClientDataSet*>(table_->views))
        if (o != this)
            o->tableRowInserted(r);
    reconcileRow(r, true);
    // the grid showed the row as typed; only what the calculation changed is new to it
    QList<int> recalculated;
    for (int s = 0; s < r->values.size(); ++s)
        if (!ValueText::same(shown.at(s), r->values.at(s)))
            recalculated << s;
    if (!recalculated.isEmpty())
        emitCellsForSlots(viewIndexOf(r), recalculated);
}

void ClientDataSet::postEdit()
{
    DataRow* r = view_[size_t(cur_)];
    const QVariantList shown = editBuf_;
    QList<int> changed;
    bool dataChanged = false;
    for (int s = 0; s < shown.size(); ++s) {
        if (ValueText::same(shown.at(s), r->values.at(s)))
            continue;
        changed << s;
        dataChanged = dataChanged || table_->slotKinds[size_t(s)] == FieldKind::Data;
    }
    if (dataChanged) {
        if (r->status == RowStatus::Unchanged) {
            r->original = r->values;
            r->status = RowStatus::Modified;
            r->changeSeq = table_->nextSeq++;
        }
        ++r->version;
    }
    for (int s : std::as_const(changed))
        r->set(s, shown.at(s));
    editBuf_.clear();
    modified_ = false;
    setState(State::Browse);
    runCalc(r);
    QList<int> recalculated;
    for (int s = 0; s < r->values.size(); ++s) {
        if (ValueText::same(shown.at(s), r->values.at(s)))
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
        const int pos = cur_;
        if (disableCount_ == 0)
            emit rowsAboutToBeRemoved(pos, 1);
        view_.erase(view_.begin() + pos);
        ++viewVersion_;
        cur_ = view_.empty() ? -1 : std::min(pos, int(view_.size()) - 1);
        if (view_.empty())
            eof_ = bof_ = true;
        if (disableCount_ == 0)
            emit rowsRemoved(pos, 1);
        pending_.reset();
        modified_ = false;
        setState(State::Browse);
        notifyCurrent();
    } else if (state_ == State::Edit) {
        const QVariantList buf = editBuf_;
        editBuf_.clear();
        modified_ = false;
        setState(State::Browse);
        const DataRow* r = currentRowPtr();
        QList<int> changed;
        for (int s = 0; r && s < buf.size(); ++s)
            if (!ValueText::same(buf.at(s), r->values.at(s)))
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
    if (view_.empty())
        throw DataSetLogicError(QStringLiteral("deleteRecord on an empty dataset %1").arg(objectName()));
    const DataRow* before = currentRowPtr();
    DataRow* r = view_[size_t(cur_)];
    const int pos = cur_;
    const bool wasLast = size_t(pos) + 1 == view_.size();
    const bool erase = r->status == RowStatus::Inserted;
    if (!erase) {
        if (r->status == RowStatus::Unchanged) {
            r->original = r->values;
            r->changeSeq = table_->nextSeq++;
        }
        r->status = RowStatus::Deleted;
        ++r->version;
    }
    touch();
    removeViewRow(pos, true);
    for (ClientDataSet* o : std::vector<ClientDataSet*>(table_->views))
        if (o != this)
            o->tableRowRemoved(r);
    if (erase) {
        const int b = table_->indexOf(r);
        if (b >= 0)
            table_->rows.erase(table_->rows.begin() + b);
    }
    // After the last row goes the cursor stands on the new last row at the end, so a walk that
    // deletes as it goes stops there.
    if (!view_.empty())
        eof_ = wasLast;
    notifyCurrent();
    if (afterDelete)
        afterDelete(*this);
    fireScroll(before);
}

int ClientDataSet::changeCount() const
{
    if (!table_)
        return 0;
    int n = 0;
    for (const auto& r : table_->rows)
        if (r->status != RowStatus::Unchanged)
            ++n;
    return n;
}

void ClientDataSet::cancelUpdates()
{
    requireActive("cancelUpdates");
    if (state_ == State::Edit || state_ == State::Insert)
        cancel();
    auto& rows = table_->rows;
    std::vector<DataRow*> erased;
    for (auto& r : rows) {
        switch (r->status) {
        case RowStatus::Inserted:
            erased.push_back(r.get());
            break;
        case RowStatus::Modified:
        case RowStatus::Deleted:
            for (int s = 0; s < r->values.size(); ++s)
                if (table_->slotKinds[size_t(s)] == FieldKind::Data)
                    r->set(s, r->original.at(s));
            r->original.clear();
            r->status = RowStatus::Unchanged;
            ++r->version;
            runCalc(r.get());
            break;
        default:
            break;
        }
    }
    // drop the inserted rows from every view before they go
    for (ClientDataSet* v : std::vector<ClientDataSet*>(table_->views))
        for (DataRow* r : erased)
            if (const int p = v->viewIndexOf(r); p >= 0)
                v->removeViewRow(p, true);
    rows.erase(std::remove_if(rows.begin(), rows.end(), [](const auto& r) { return r->status == RowStatus::Inserted; }),
               rows.end());
    touch();
    for (ClientDataSet* v : std::vector<ClientDataSet*>(table_->views))
        v->tableReset();
}

// ---------------------------------------------------------------------------------------------
// view settings, aggregates, clones, display

void ClientDataSet::setIndexFieldNames(const QString& fieldNames)
{
    if (!isActive()) {
        indexNames_ = fieldNames;
        return;
    }
    checkBrowseMode();
    std::vector<int> fields = resolveFieldList(fieldNames);
    if (!fields.empty())
        fetchAll();
    indexNames_ = fieldNames;
    indexFields_ = std::move(fields);
    rebuildView(true, currentRowPtr(), cur_);
    notifyCurrent();
}

void ClientDataSet::setFilter(const QString& text)
{
    std::shared_ptr<const FilterExpression> expr;
    if (!text.trimmed().isEmpty()) {
        if (isActive())
            expr = compileFilter(text);
        else
            FilterExpression::check(text);
    }
    if (isActive()) {
        checkBrowseMode();
        if (filtered_)
            fetchAll();
    }
    filterText_ = text.trimmed().isEmpty() ? QString() : text;
    filterExpr_ = expr;
    if (isActive() && filtered_) {
        rebuildView(true, currentRowPtr(), cur_);
        notifyCurrent();
    }
}

void ClientDataSet::setFiltered(bool on)
{
    if (!isActive()) {
        filtered_ = on;
        return;
    }
    checkBrowseMode();
    if (on)
        fetchAll();
    filtered_ = on;
    rebuildView(true, currentRowPtr(), cur_);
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
    for (const DataRow* r : view_) {
        if (r == pending_.get())
            continue;
        any = true;
        for (const auto& [fi, sign] : terms) {
            const QVariant v = r->values.at(fieldList_.at(size_t(fi))->slot_);
            if (ValueText::isNull(v))
                continue;
            if (allMoney)
                money += sign > 0 ? Money(v.toDouble()) : -Money(v.toDouble());
            else if (allInt)
                isum += sign * v.toLongLong();
            else
                sum += sign * static_cast<long double>(v.toDouble());
        }
    }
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
    const DataRow* start = nullptr;
    int fallback = 0;
    if (mode == CloneMode::KeepView && cur_ >= 0) {
        // the source's unposted row is not the clone's: start on the row it stands before
        size_t p = size_t(cur_);
        if (view_[p] == pending_.get())
            ++p;
        start = p < view_.size() ? view_[p] : nullptr;
        fallback = int(p);
    }
    c->rebuildView(false, start, fallback);
    c->bof_ = mode == CloneMode::ResetView || c->view_.empty();
    c->eof_ = c->view_.empty();
    c->notifiedRow_ = c->currentRowPtr();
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
    notifiedRow_ = currentRowPtr();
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
    auto keyOf = [&](const DataRow* r) {
        QVariantList k;
        for (int i : keys)
            k << r->values.at(slotOf(i));
        return keyText(k);
    };
    const QString curKey = !keys.empty() && cur_ >= 0 ? keyOf(view_[size_t(cur_)]) : QString();
    const int oldPos = cur_;
    std::vector<int> memSlots;
    for (size_t s = 0; s < table_->slotKinds.size(); ++s)
        if (table_->slotKinds[s] == FieldKind::InMemory)
            memSlots.push_back(int(s));
    QHash<QString, QVariantList> kept;
    if (!keys.empty() && !memSlots.empty()) {
        for (const auto& r : table_->rows) {
            QVariantList v;
            for (int s : memSlots)
                v << r->values.at(s);
            kept.insert(keyOf(r.get()), v);
        }
    }

    const size_t fetched = table_->rows.size();
    const bool wasAll = !table_->cursor;
    std::unique_ptr<sql::Query> q = runQuery();
    // the command text cannot change while open, so the columns stand where they stood
    for (const FieldInfo& fi : std::as_const(table_->fields))
        if (fi.column >= q->columnCount())
            throw DataSetLogicError(QStringLiteral("refresh of %1: column %2 is gone").arg(objectName(), fi.def.name));
    const bool packets = table_->packet > 0 && !wasAll && !conn_->inTransaction();
    const int want = packets ? std::max(int(fetched), table_->packet) : INT_MAX;
    std::vector<std::unique_ptr<DataRow>> fresh;
    table_->cursor.reset();
    if (loadRows(*q, want, fresh) < want)
        q->close();
    else
        table_->cursor = std::move(q);
    for (auto& r : fresh) {
        if (kept.isEmpty())
            break;
        const auto it = kept.constFind(keyOf(r.get()));
        if (it == kept.cend())
            continue;
        for (size_t i = 0; i < memSlots.size(); ++i)
            r->set(memSlots[i], it->at(qsizetype(i)));
    }
    const std::vector<ClientDataSet*> views = table_->views;
    for (ClientDataSet* v : views) {
        if (v->disableCount_ == 0)
            emit v->aboutToReset();
        v->view_.clear();
    }
    table_->rows = std::move(fresh);
    table_->written.clear();
    for (auto& r : table_->rows)
        runCalc(r.get());
    touch();
    for (ClientDataSet* v : views) {
        const int fallback = v == this ? oldPos : v->cur_;
        v->rebuildView(false, nullptr, fallback);
        if (v == this && !curKey.isEmpty()) {
            for (size_t i = 0; i < view_.size(); ++i)
                if (keyOf(view_[i]) == curKey) {
                    cur_ = int(i);
                    break;
                }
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
    if (!isActive())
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
    std::vector<DataRow*> rows;
    for (const auto& r : table_->rows) {
        if (r->status == RowStatus::Unchanged)
            continue;
        if (table_->writtenTx == &tx && table_->written.value(r->id, 0) == r->version)
            continue;  // already written in this transaction
        rows.push_back(r.get());
    }
    if (rows.empty())
        return true;
    std::sort(rows.begin(), rows.end(), [](const DataRow* a, const DataRow* b) { return a->changeSeq < b->changeSeq; });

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
    for (DataRow* r : rows) {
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
        switch (r->status) {
        case RowStatus::Inserted: {
            QStringList names, values;
            for (size_t i = 0; i < cols.size(); ++i) {
                const QVariant v = r->values.at(cols[i]->slot);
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
                if (ValueText::same(r->values.at(s), r->original.at(s)))
                    continue;
                const QString p = QStringLiteral("V%1").arg(i);
                sets << identifier(columnOf(*cols[i])) + QStringLiteral(" = :") + p;
                params.append({p, r->values.at(s)});
            }
            if (sets.isEmpty()) {
                table_->written.insert(r->id, r->version);
                continue;  // changed back to what was read
            }
            const QString w = where(r->original);
            text = QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(tableId, sets.join(QStringLiteral(", ")), w);
            break;
        }
        case RowStatus::Deleted:
            text = QStringLiteral("DELETE FROM %1 WHERE %2").arg(tableId, where(r->original));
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
            result.row = r->id;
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
        table_->written.insert(r->id, r->version);
    }
    return true;
}

void ClientDataSet::settle(const std::weak_ptr<DataTable>& table, bool committed)
{
    const std::shared_ptr<DataTable> t = table.lock();
    if (!t)
        return;
    if (committed) {
        auto& rows = t->rows;
        for (auto& r : rows) {
            const auto it = t->written.constFind(r->id);
            if (it == t->written.cend() || *it != r->version)
                continue;  // not written, or changed again since
            if (r->status == RowStatus::Deleted)
                continue;
            r->status = RowStatus::Unchanged;
            r->original.clear();
        }
        rows.erase(std::remove_if(rows.begin(), rows.end(),
                                  [&](const auto& r) {
                                      const auto it = t->written.constFind(r->id);
                                      return r->status == RowStatus::Deleted && it != t->written.cend() &&
                                             *it == r->version;
                                  }),
                   rows.end());
        ++t->version;
    }
    t->written.clear();
    t->writtenTx = nullptr;
}
