/*
 * Describes one column of a dataset and converts between its stored value and the forms callers
 * want. No row value is kept here: reads go through value() and writes through setValue() to the
 * dataset, so a getter answers for the row the dataset reads at that moment. The typed getters
 * turn null into zero, a null Money or an invalid date. Typed text enters through setText, which
 * checks it before anything is written.
 */
#include "Field.h"

#include "ClientDataSet.h"
#include "DataSetError.h"
#include "ValueText.h"

#include <cmath>

Field::Field(ClientDataSet* ds, const FieldDef& def) : ds_(ds), index_(-1), slot_(-1)
{
    // assign sets only what defines the field and its lookup; key, label, formats and the like are
    // set here, so a later assign leaves them alone.
    assign(def);
    key_ = def.key;
    required_ = def.required;
    readOnly_ = def.readOnly;
    visible_ = def.visible;
    label_ = def.label;
    displayFormat_ = def.displayFormat;
    editFormat_ = def.editFormat;
    tag_ = def.tag;
}

void Field::assign(const FieldDef& def)
{
    name_ = def.name;
    type_ = def.type;
    kind_ = def.kind;
    size_ = def.size;
    lookupDataSet_ = def.lookupDataSet;
    lookupKeyNames_ = def.lookupKeyFields;
    lookupResultName_ = def.lookupResultField;
    // Cached lookup results belong to the former lookup definition, so they are dropped with it.
    lookupCacheTable_ = nullptr;
    lookupCache_.clear();
}

void Field::copyPresentation(const Field& o)
{
    key_ = o.key_;
    required_ = o.required_;
    readOnly_ = o.readOnly_;
    visible_ = o.visible_;
    label_ = o.label_;
    displayFormat_ = o.displayFormat_;
    editFormat_ = o.editFormat_;
    tag_ = o.tag_;
    range_ = o.range_;
}

QVariant Field::value() const
{
    return ds_->readField(*this);
}

void Field::setValue(const QVariant& v)
{
    ds_->writeField(*this, v);
}

bool Field::isNull() const
{
    return ValueText::isNull(value());
}

QString Field::asString() const
{
    return ValueText::plain(value(), type_);
}

qint64 Field::asInt64() const
{
    const QVariant v = value();
    if (ValueText::isNull(v))
        return 0;
    // llround takes halves away from zero: 2.5 gives 3 and -2.5 gives -3.
    if (v.metaType() == QMetaType::fromType<Money>())
        return std::llround(v.value<Money>().toLongDouble());
    if (v.metaType().id() == QMetaType::Double)
        return std::llround(v.toDouble());
    if (v.metaType().id() == QMetaType::QString) {
        bool ok = false;
        // Whole numbers are tried first, because a double cannot hold every integer beyond 2^53
        // exactly. Text such as "12.5" fails here and is rounded to 13 below.
        const qint64 x = v.toString().trimmed().toLongLong(&ok);
        if (ok)
            return x;
        const double d = v.toString().trimmed().toDouble(&ok);
        return ok ? std::llround(d) : 0;
    }
    return v.toLongLong();
}

int Field::asInt() const
{
    return int(asInt64());
}

double Field::asDouble() const
{
    const QVariant v = value();
    if (ValueText::isNull(v))
        return 0.0;
    if (v.metaType() == QMetaType::fromType<Money>())
        return v.value<Money>().toDouble();
    if (v.metaType().id() == QMetaType::QString) {
        QString s = v.toString().trimmed();
        // Grouping commas are taken out first, so "1,234.5" reads as 1234.5.
        s.remove(QLatin1Char(','));
        return s.toDouble();
    }
    return v.toDouble();
}

Money Field::asMoney() const
{
    const QVariant v = value();
    if (ValueText::isNull(v))
        return Money::null();
    if (v.metaType() == QMetaType::fromType<Money>())
        return v.value<Money>();
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
        return Money(v.toLongLong());
    case QMetaType::QString: {
        QString s = v.toString().trimmed();
        s.remove(QLatin1Char(','));
        bool ok = false;
        const double d = s.toDouble(&ok);
        // Text that is no number gives a null amount, which callers can tell from a real zero.
        return ok ? Money(d) : Money::null();
    }
    default:
        return Money(v.toDouble());
    }
}

QDateTime Field::asDateTime() const
{
    const QVariant v = value();
    if (ValueText::isNull(v))
        return {};
    if (v.metaType().id() == QMetaType::QString) {
        try {
            return ValueText::parse(v.toString(), FieldType::Timestamp, name_).toDateTime();
        } catch (const DataSetError&) {
            // Unreadable text gives the same invalid date-time as null, so callers need no handler
            // of their own.
            return {};
        }
    }
    if (v.metaType().id() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    return v.toDateTime();
}

QDate Field::asDate() const
{
    return asDateTime().date();
}

QString Field::text() const
{
    if (onGetText)
        return onGetText(*this, false);
    const QVariant v = value();
    // Numbers without an edit format borrow the display format; timestamps below do not, and go by
    // editFormat_ alone.
    if (ValueText::isNumeric(type_))
        return ValueText::format(v, type_, editFormat_.isEmpty() ? displayFormat_ : editFormat_);
    if (type_ == FieldType::Timestamp)
        return ValueText::format(v, type_, editFormat_);
    return ValueText::plain(v, type_);
}

QString Field::displayText() const
{
    if (onGetText)
        return onGetText(*this, true);
    return ValueText::format(value(), type_, displayFormat_);
}

void Field::setText(const QString& s)
{
    if (readOnly_)
        throw DataSetError(ValueText::subject(caption(), QStringLiteral("は"), QStringLiteral("この項目は")) +
                               QStringLiteral("変更できません。"),
                           name_);
    // A handler takes over completely: the parsing and the range check below are skipped, and
    // storing a value is left to it.
    if (onSetText) {
        onSetText(*this, s);
        return;
    }
    const FieldType t = kind_ == FieldKind::Lookup ? FieldType::Text : type_;
    const QVariant v = ValueText::parse(s, t, name_, caption());
    if (range_.set && !ValueText::isNull(v)) {
        const double x = v.metaType() == QMetaType::fromType<Money>() ? v.value<Money>().toDouble() : v.toDouble();
        // Both bounds are allowed. The test is negated so that NaN, which fails every comparison,
        // is refused too; throwing before setValue means nothing has been written.
        if (!(x >= range_.min && x <= range_.max))
            throw DataSetRangeError(ValueText::rangeRefusal(caption()), name_);
    }
    setValue(v);
}

QVariant Field::oldValue() const
{
    return ds_->oldValueOf(*this);
}
