#pragma once
// TF_kessai (支払): the payment slips of the conditions, one row per slip with an amount column per
// payment kind (settings: UchiwakeVisible under "Fkessai") and the total row last. F1 reserves a number
// and opens a new slip preset from the conditions the list was made with, F2 opens the current slip,
// F3 deletes it (not before the fiscal start); the list then stands on that slip. Prints as
// "支払一覧表". F_kessai points at it while it exists; its condition dialog goes with it. The helpers
// of PaymentListSlips are the slip commands the payment lists share.
#include <platform/GlobalInstance.h>
#include <controls/ReportWindow.h>
#include <controls/ScreenContext.h>

#include <functional>
#include <utility>

class ConditionDialog;
class TF_kessai;
class TF_kessai_sql;
extern TF_kessai* F_kessai;

namespace PaymentListSlips {
// Stands in for the data module's INSERT_T_KES_MIDASHI when set (tests of a failed reservation).
std::function<QString()>& reserver();
// A new slip's number: a second try one second after a failed one; empty after the error box
// "支払No取得に失敗しました。再度実行してください。".
QString reserve(QWidget* parent);
// The request of a new slip with number groupId, preset from the dialog when the list shows its
// conditions (run at its last showing, or left unchanged): the vendor of "である" with its payment
// date this month, the purchase month, and with both the vendor's payment date for that month.
ScreenContext::SlipOpenRequest newSlip(const ConditionDialog& d, int vendorRow, int monthRow, const QString& groupId);
// Opens the slip (hourglass while it comes up); true when it was registered.
bool open(QWidget* parent, const ScreenContext::SlipOpenRequest& request);
// The deletion of the slip of kesGroupId dated date (ScreenBase::deleteSlip); reread shows the list
// again, before a failure is told.
ScreenBase::SlipDeletion deletion(const QString& kesGroupId, const QDate& date, QString question,
                                  std::function<void()> reread);
const QString& deleteFailure();  // "支払伝票削除に失敗しました。"
// The line lists' cells: negative amounts in red (the rows alternate as every list's do).
void paintNegatives(ReportWindow& window);
}  // namespace PaymentListSlips

class TF_kessai : public ReportWindow {
    Q_OBJECT
public:
    explicit TF_kessai(QWidget* parent = nullptr);
    ~TF_kessai() override;

    TF_kessai_sql* conditions() const;
    QString UchiwakeVisible = QStringLiteral("True");
    QAction* A_GRID_INI = nullptr;

    void A_INSERTExecute() override;
    void A_LOADExecute() override;
    void A_DELETEExecute() override;
    void A_KANKYOExecute() override;
    void A_GRID_INIExecute();
    // A later activation runs the query again (AutoRefresh) only over a list that is shown.
    void FormActivate() override;
    // The query of the dialog's conditions (A_EXECSQL).
    void KESSAI_EXECSQL();

    static const QString& deleteQuestion();  // "選択している支払伝票を削除してよろしいですか？"

protected:
    void runConditions() override { KESSAI_EXECSQL(); }
    void afterCommandCheck() override;
    PrintRequest printRequest() override;

private:
    // True on the total row (or with no row).
    bool onTotal() const;
    QList<std::pair<QString, QString>> kinds_;
    GlobalInstance<TF_kessai> global_{F_kessai, this};
};
