#pragma once
// The project list's conditions (工事抽出条件): eleven conditions, each switched on by its check box —
// code, order kind, name, customer, the three staff, progress, start and completion ranges, JV. The
// dialog lives with the project list; cancelling puts back the values it was shown with. MakeSqlStr
// and MakeParams give the list (and the track record) the WHERE fragment and its bound values.
// SQL_FLG, whether the list opens on this dialog, is kept in the list's settings ("Fkoji").
// Owned by the project list; F_koji_sql points at it while it exists.
#include <controls/ConditionDialog.h>
#include <platform/GlobalInstance.h>
#include <data/ProjectLists.h>

class QCheckBox;
class TF_koji_sql;
extern TF_koji_sql* F_koji_sql;

class TF_koji_sql : public ConditionDialog {
    Q_OBJECT
public:
    explicit TF_koji_sql(QWidget* parent = nullptr);
    ~TF_koji_sql() override;

    QCheckBox* CB_SQL_FLG = nullptr;

    // " AND …" of the switched-on conditions with "?" for each value (empty when none is on), and
    // the values in the order of the "?"s. MakeParams throws ValidationError("集計する期間が不正です。")
    // for a switched-on range that is no date (possible only for values kept from a cancel).
    QString MakeSqlStr() const;
    QVariantList MakeParams() const;
    SqlFragment fragment() const;

    // The picker of a code row (order kind, customer, employee): the chosen code, empty when none.
    QString pickCode(int row);

    static QString sqlFlagSetting();  // "True"/"False" as stored

private:
    GlobalInstance<TF_koji_sql> global_{F_koji_sql, this};
};
