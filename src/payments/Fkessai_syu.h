#pragma once
// TF_kessai_syu (区分別支払表): the payment lines of the conditions, one row per line with its slip's
// number, dates, purchase month and vendor, by slip and line, the sum under the grid. F1, F2 and F3
// create, open and delete the slip of a line as the payment list does, under the payment right
// (A_SHIHARAI_ICHIRAN); deleting a line deletes its whole slip. Prints as "区分別支払表".
// F_kessai_syu points at it while it exists; its condition dialog goes with it.
#include <platform/GlobalInstance.h>
#include <controls/ReportWindow.h>

class TF_kessai_syu;
class TF_kessai_syu_sql;
extern TF_kessai_syu* F_kessai_syu;

class TF_kessai_syu : public ReportWindow {
    Q_OBJECT
public:
    explicit TF_kessai_syu(QWidget* parent = nullptr);
    ~TF_kessai_syu() override;

    TF_kessai_syu_sql* conditions() const;

    void A_INSERTExecute() override;
    void A_LOADExecute() override;
    void A_DELETEExecute() override;
    void KESSAI_SYU_EXECSQL();

    // "選択している支払伝票を削除してよろしいですか？" and the note that the whole slip goes.
    static const QString& deleteQuestion();

protected:
    void runConditions() override { KESSAI_SYU_EXECSQL(); }
    void afterCommandCheck() override;
    PrintRequest printRequest() override;

private:
    GlobalInstance<TF_kessai_syu> global_{F_kessai_syu, this};
};
