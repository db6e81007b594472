#pragma once
// The statements of the project list window and the project picker, built from plain values: the
// folder ids the screen read from its tree, the free word with its full- and half-width variants, the
// list conditions (ConditionValues of the condition dialog) and the picker's filters. Every typed
// value and every folder id is bound; identifiers come from code only. Reads the lookups of
// DM_db_lookup for codes typed into conditions; throws ValidationError for a value the database
// cannot store or a date condition that cannot be read.
#include "CodeEntry.h"
#include "ConditionValues.h"
#include "MasterTable.h"

#include <QDate>
#include <QStringList>
#include <QVariantList>

// A WHERE fragment whose values are bound in order: each "?" (outside quotes) takes the value at the
// same position. Every fragment starts with " AND ", so it can follow any WHERE.
struct SqlFragment {
    QString text;
    QVariantList values;

    bool isEmpty() const { return text.isEmpty(); }
    // The fragment with named parameters (:<prefix>1, :<prefix>2 …) for the statement layer.
    ListStatement named(const QString& prefix = QStringLiteral("JOKEN_")) const;
};

namespace ProjectLists {

// Row numbers of the project list's conditions, as the dialog numbers them (its check-box tags).
enum Condition {
    JyutyuKubun = 1, Customer = 2, Start = 3, End = 4, Kansei = 5, Jv = 6, Code = 7, Name = 8,
    Gijyutsusya = 9, Tanto = 10, Eigyo = 11,
};
// The order in which the switched-on conditions are appended.
const QList<int>& conditionOrder();
// Field names of the two date ranges in ConditionValues::fields: a QDate, or the text that is no date.
extern const QString kStartFrom, kStartTo, kEndFrom, kEndTo;

// The WHERE fragment of the switched-on conditions and their values (MakeSqlStr / MakeParams). A
// code that matches no record compares with an empty id: である then finds nothing, でない every
// project with a value. A switched-on date range whose text is no date throws
// ValidationError("集計する期間が不正です。").
SqlFragment conditionFragment(const ConditionValues& values);

// The free word of the list in its three spellings: as typed, full width, half width.
struct FreeWord {
    QString word;
    QString fullWidth;
    QString halfWidth;
};
// The fourteen columns the free word searches, in their order, and the byte size of each in the list:
// a spelling longer than its column cannot be contained in it and is bound as null there.
struct WordColumn {
    const char* column;  // "T_KOJI.KOJI_CD"
    int bytes;
};
const QList<WordColumn>& wordColumns();

// The project list: one row per project of the folders (none: every folder), matching the free word
// and the conditions, with its contract sums; never the reserved projects; by code.
ListStatement projectList(const QStringList& folderIds, const FreeWord& word, const SqlFragment& conditions);

// The picker's filters.
struct PickerFilter {
    bool genkaIgai = false;   // 原価以外 "0000000001" first
    bool zaiko = false;       // 在庫 "0000000002"
    bool kyotsu = false;      // 全工事共通 "0000000000"
    QString custId;           // the caller's customer; empty: every customer
    QString text;             // code, name, customer name or reading containing it
    QStringList folderIds;    // empty: every folder
    int kansei = 0;           // 0 <すべて>, 1 未成, 2 完成 (completed within from..to, both ends included)
    QDate from, to;
    QString custCd;           // the customer field's code; one that no customer has lists nothing
    QString jyutyuKubunCd;    // the order-kind field's code, likewise
    int kanaTab = 0;          // 0 全 (reserved projects may be listed), 1 あ … 10 わ
};
// The reserved projects asked for (in the order 原価以外, 在庫, 全工事共通, each only when the free
// text matches it) and then the ordinary projects by code; never "-000000001".
ListStatement pickerList(const PickerFilter& filter);

// The filters of a picker scope's reserved projects and customer (every progress state).
PickerFilter filterOf(const PickerScope& scope);

}  // namespace ProjectLists
