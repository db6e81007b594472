#pragma once
// The purchase-line search (仕入検索): the purchase lines of existing projects that meet the conditions,
// by delivery date, slip and line. A line opens its slip in the purchase slip dialog on that line; the
// found lines can be rewritten in bulk (F7), printed as "仕入検索" and exported. Opening and the bulk
// change need the right to the purchase slips. Its conditions (仕入検索条件, 22 rows) and its bulk change
// (仕入伝票一括修正: line item, project, work type, delivery place, remark) go with it. F_denpyo_serch
// points at it while it exists.
#include <platform/GlobalInstance.h>
#include <controls/LineSearchWindow.h>

class TF_denpyo_serch_sql : public LineConditionDialog {
    Q_OBJECT
public:
    explicit TF_denpyo_serch_sql(QWidget* parent = nullptr);
};

class TF_denpyo_serch_change : public LineChangeDialog {
    Q_OBJECT
public:
    explicit TF_denpyo_serch_change(QWidget* parent = nullptr);
};

class TF_denpyo_serch;
extern TF_denpyo_serch* F_denpyo_serch;

class TF_denpyo_serch : public LineSearchWindow {
    Q_OBJECT
public:
    explicit TF_denpyo_serch(QWidget* parent = nullptr);

    TF_denpyo_serch_sql* conditions() const { return static_cast<TF_denpyo_serch_sql*>(lineConditions()); }
    TF_denpyo_serch_change* changeDialog() const { return static_cast<TF_denpyo_serch_change*>(lineChangeDialog()); }
    static const QString& updateFailure();  // "伝票更新に失敗しました。"

private:
    GlobalInstance<TF_denpyo_serch> global_{F_denpyo_serch, this};
};
