#pragma once
// The purchase slip list (仕入): one row per purchase slip of the chosen month and vendor, the way into
// the slips. New, edit and copy open the purchase slip dialog (through the slip opener) and stand on
// the saved slip; delete removes a slip with the issue slips its receipts fed; the list prints as
// "仕入伝票一覧表". F_denpyo points at it while it exists; its condition dialog goes with it.
#include <platform/GlobalInstance.h>
#include <controls/ListWindow.h>

class TF_denpyo_sql;
class TF_denpyo;
extern TF_denpyo* F_denpyo;

class TF_denpyo : public ListWindow {
    Q_OBJECT
public:
    explicit TF_denpyo(QWidget* parent = nullptr);

    QAction* A_COPY = nullptr;
    TF_denpyo_sql* conditions() const;

    // The query of the dialog's conditions.
    void DENPYO_EXECSQL();
    void A_INSERTExecute() override;
    void A_LOADExecute() override;
    void A_DELETEExecute() override;
    void A_COPYExecute();
    void A_PRINTExecute() override;

    static const QString& deleteQuestion();  // "選択している仕入伝票を削除してよろしいですか？…"
    static const QString& deleteFailure();   // "伝票削除に失敗しました。"

protected:
    void runConditions() override { DENPYO_EXECSQL(); }
    void afterCommandCheck() override;

private:
    // After the dialog saved: the list again, on the saved slip when onSaved.
    void afterSlip(bool committed, bool onSaved);
    GlobalInstance<TF_denpyo> global_{F_denpyo, this};
};
