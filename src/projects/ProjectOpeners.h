#pragma once
// The opening protocols the project screens share: reserving a work type (one retry after a second,
// then the error), and showing the work-type and contract dialogs modally with their inputs and
// reading back what was registered; the contract slip comes from the sales screens through an opener. Database errors reach the caller's guard.
#include <QString>

#include <functional>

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
// The contract slip (請負伝票) of the sales screens, for a new contract of the project (kId empty) or an
// existing one; the caller has checked ukeoiSlipOpen() first. Unset: a notice that it is not available.
Result openUkeoi(QWidget* parent, const QString& kId, const QString& kCd, const QString& kojiId);
// True while a contract slip is open (only one at a time).
bool ukeoiSlipOpen();
// Installed by the sales screens at start-up (entries "ProjectOpeners::ukeoiSlip…" of Openers).
using UkeoiOpener = std::function<Result(QWidget* parent, const QString& kId, const QString& kCd, const QString& kojiId)>;
void setUkeoiSlip(UkeoiOpener open, std::function<bool()> isOpen);

}  // namespace ProjectOpeners
