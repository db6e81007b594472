#pragma once
// The opening protocols the project screens share: reserving a work type (one retry after a second,
// then the error), and showing the work-type and contract dialogs modally with their inputs and
// reading back what was registered. Database errors reach the caller's guard.
#include <QString>

class QWidget;

namespace ProjectOpeners {

// A new work type of the project, or empty after "工種No取得に失敗しました。再度実行してください。".
QString reserveKosyu(const QString& kojiId, QWidget* parent);

struct Result {
    bool committed = false;
    QString id;  // the registered record's id
};
// The work-type dialog for a reserved (isNew) or an existing work type.
Result openKosyu(QWidget* parent, const QString& kosyuId, const QString& kosyuCd, bool isNew);
// The contract dialog for a new contract of the project (kId empty) or an existing one.
Result openUkeoi(QWidget* parent, const QString& kId, const QString& kCd, const QString& kojiId);

}  // namespace ProjectOpeners
