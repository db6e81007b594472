#pragma once
// One field of a client dataset, owned by it. Reads and writes go to the dataset's active row: the
// current row, its edit buffer while editing, or the row being calculated or drawn. Writes convert to
// the field's type and refuse what does not fit (DataSetError); writing a data field outside edit
// mode is misuse (DataSetLogicError).
#include "FieldDef.h"

#include <platform/Money.h>

#include <QDate>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>

class ClientDataSet;

class Field {
public:
    Field(const Field&) = delete;
    Field& operator=(const Field&) = delete;

    ClientDataSet& dataSet() const { return *ds_; }
    const QString& name() const { return name_; }
    FieldType type() const { return type_; }
    FieldKind kind() const { return kind_; }
    int size() const { return size_; }  // CP932 bytes for text; 0 = unbounded
    int index() const { return index_; }

    bool isKey() const { return key_; }
    void setKey(bool on) { key_ = on; }
    bool isRequired() const { return required_; }
    void setRequired(bool on) { required_ = on; }
    // Read-only refuses typed text (setText, grids); code may still setValue (ids filled in beforePost).
    bool isReadOnly() const { return readOnly_; }
    void setReadOnly(bool on) { readOnly_ = on; }
    bool isVisible() const { return visible_; }
    void setVisible(bool on) { visible_ = on; }
    // The label, else the name: a grid title or an export header.
    QString label() const { return label_.isEmpty() ? name_ : label_; }
    void setLabel(const QString& s) { label_ = s; }
    // The name shown to the user (the label alone; empty when no screen or module gave one): what
    // messages about the field's values say, never its column name.
    const QString& caption() const { return label_; }
    const QString& displayFormat() const { return displayFormat_; }
    void setDisplayFormat(const QString& s) { displayFormat_ = s; }
    const QString& editFormat() const { return editFormat_; }
    void setEditFormat(const QString& s) { editFormat_ = s; }
    int tag() const { return tag_; }
    void setTag(int t) { tag_ = t; }
    // The numbers typed text may give, both ends included; a number outside is refused by the field's
    // caption (every edit box and grid cell over the field alike). Without a range: what the type holds.
    void setRange(double min, double max) { range_ = {min, max, true}; }
    bool hasRange() const { return range_.set; }
    double minimum() const { return range_.min; }
    double maximum() const { return range_.max; }

    QVariant value() const;
    void setValue(const QVariant& v);
    bool isNull() const;
    void clear() { setValue(QVariant()); }

    QString asString() const;   // the raw value as text; "" for null
    int asInt() const;          // 0 for null or text that is no number
    qint64 asInt64() const;
    double asDouble() const;
    Money asMoney() const;      // null for null
    QDate asDate() const;
    QDateTime asDateTime() const;

    // Edit text: onGetText(display=false), else the edit format, else the display format (numbers),
    // else the raw text. setText goes through onSetText when set, which may throw to refuse the text;
    // the field then keeps its value.
    QString text() const;
    void setText(const QString& s);
    // Display text: onGetText(display=true), else the display format, else the raw text.
    QString displayText() const;

    // The value as read from the database (before this row's logged changes); for a new row, null.
    QVariant oldValue() const;

    std::function<void(Field&)> onChange;
    std::function<QString(const Field&, bool display)> onGetText;
    std::function<void(Field&, const QString&)> onSetText;

private:
    friend class ClientDataSet;
    Field(ClientDataSet* ds, const FieldDef& def);
    void assign(const FieldDef& def);
    void copyPresentation(const Field& other);

    ClientDataSet* ds_;
    int index_;
    int slot_;  // position in a row's values; -1 for lookup fields
    QString name_;
    FieldType type_;
    FieldKind kind_;
    int size_;
    bool key_, required_, readOnly_, visible_;
    QString label_, displayFormat_, editFormat_;
    int tag_;
    struct {
        double min = 0, max = 0;
        bool set = false;
    } range_;

    // lookup
    QList<int> lookupKeyFields_;  // this dataset's fields holding the key
    QPointer<ClientDataSet> lookupDataSet_;
    QString lookupKeyNames_;
    QString lookupResultName_;
    mutable const void* lookupCacheTable_ = nullptr;
    mutable quint64 lookupCacheVersion_ = 0;
    mutable quint64 lookupCacheView_ = 0;
    mutable QHash<QString, QVariant> lookupCache_;
};
