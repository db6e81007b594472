/*
 * Runs the work-type and contract dialogs for other screens and hands back a small result instead
 * of the dialog itself. The work-type dialog is created here directly, while the contract slip
 * goes through two replaceable openers that setUkeoiSlip fills.
 */
#include "ProjectOpeners.h"

#include "Fkosyu_sub.h"

#include <controls/MessageBox.h>
#include <data/DMdb_m.h>
#include <data/Openers.h>

#include <QEventLoop>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace ProjectOpeners {

QString reserveKosyu(const QString& kojiId, QWidget* parent)
{
    // This id is how INSERT_T_KOSYU reports failure; callers of reserveKosyu see an empty string
    // instead.
    const QString none = u"0000000000"_s;
    QString id = DM_db_m->INSERT_T_KOSYU(kojiId);
    if (id == none) {
        // Another user may have taken the same id at the same moment: once more, a second later.
        QEventLoop wait;
        QTimer::singleShot(1000, &wait, &QEventLoop::quit);
        // The local loop keeps timers and repaints running during the pause but holds back keys
        // and clicks, so the user cannot start another action in between.
        wait.exec(QEventLoop::ExcludeUserInputEvents);
        id = DM_db_m->INSERT_T_KOSYU(kojiId);
    }
    if (id == none) {
        Msg::error(u"工種No取得に失敗しました。再度実行してください。"_s, parent);
        return {};
    }
    return id;
}

Result openKosyu(QWidget* parent, const QString& kosyuId, const QString& kosyuCd, bool isNew)
{
    TF_kosyu_sub dialog(parent);
    dialog.KEY_ID = kosyuId;
    dialog.KEY_CD = kosyuCd;
    isNew ? dialog.P_KUBUN->setNew() : dialog.P_KUBUN->setChange();
    dialog.exec();
    // The id is read from the dialog only after a commit; a cancelled dialog gives an empty one,
    // even for a reserved kosyuId.
    return {dialog.COMMIT_FLG, dialog.COMMIT_FLG ? dialog.recordKey().toString() : QString()};
}

namespace {

Opener<Result(QWidget*, const QString&, const QString&, const QString&)> ukeoiSlip{
    u"ProjectOpeners::ukeoiSlip"_s, [](QWidget* parent, const QString&, const QString&, const QString&) {
        Msg::info(u"「請負伝票」の画面は準備中です。"_s, parent);
        return Result{};
    }};
Opener<bool()> ukeoiSlipShown{u"ProjectOpeners::ukeoiSlipOpen"_s};

}  // namespace

Result openUkeoi(QWidget* parent, const QString& kId, const QString& kCd, const QString& kojiId)
{
    return ukeoiSlip(parent, kId, kCd, kojiId);
}

bool ukeoiSlipOpen()
{
    return ukeoiSlipShown();
}

void setUkeoiSlip(UkeoiOpener open, std::function<bool()> isOpen)
{
    // Both are replaced together, so the open check always speaks for the same slip screen that
    // openUkeoi calls.
    ukeoiSlip.install(std::move(open));
    ukeoiSlipShown.install(std::move(isOpen));
}

}  // namespace ProjectOpeners
