#pragma once
// TF_nyukin (入金): one row per receipt slip with its date, customer, a column per receipt kind (設定
// turns them off) and the total received, the total row last. New, edit and delete go through the
// receipt slip; re-queries after a save or delete and on activation use the conditions of the last
// run. Conditions in TF_nyukin_sql. Owned by the MDI area.
//
// ReceiptCommands: new, edit and delete of whole receipts through the receipt slip, shared by the
// receipt lists of this folder.
#include <controls/ReportWindow.h>
#include <data/SlipSearch.h>
#include <platform/GlobalInstance.h>

#include <optional>

class TF_nyukin_sql;

namespace ReceiptCommands {

// A new receipt with the customer preset: the number reserved (one retry), the slip shown. The saved
// receipt's number when it was registered; nothing when it was not (or no slip could open).
std::optional<QString> create(QWidget* parent, const QString& custId);
// The receipt shown in its slip; true when it was registered.
bool edit(QWidget* parent, const QString& nGroupId);
const QString& deleteQuestion();  // "選択している入金伝票を削除してよろしいですか？"
const QString& deleteFailure();   // "入金伝票削除に失敗しました。"

}  // namespace ReceiptCommands

// What the receipt lists do alike: re-queries with the conditions of the last run (a run from the
// dialog takes its conditions, every other run the last ones, never those of a dialog cancelled after
// a change), and new and edit through the receipt slip, with the right A_NYUKIN where right is set.
class ReceiptListWindow : public ReportWindow {
public:
    // custRow: the customer row of the conditions, preset on a new receipt.
    ReceiptListWindow(QWidget* parent, Declaration declaration, int custRow, bool needsRight);

    void A_INSERTExecute() override;
    void A_EXECSQLExecute() override;
    const SlipSearch::Conditions& lastRun() const { return lastRun_; }

protected:
    // The receipt of the current row shown in its slip, the list read again on it when registered.
    void editReceipt();
    // The whole receipt of the current row deleted (ScreenBase::deleteSlip), the list read again; not
    // deleted when the stored receipt no longer holds what the row shows in seenColumns.
    void deleteReceipt(const QString& question, const QStringList& seenColumns);
    bool allowed() const;
    // Whether the run under way comes from the dialog.
    bool fromDialog() const { return fromDialog_; }

    SlipSearch::Conditions lastRun_;

private:
    int custRow_;
    bool needsRight_;
    bool fromDialog_ = false;
};

class TF_nyukin;
extern TF_nyukin* F_nyukin;

class TF_nyukin : public ReceiptListWindow {
    Q_OBJECT
public:
    explicit TF_nyukin(QWidget* parent = nullptr);
    ~TF_nyukin() override;

    // "True" or "False": the kind columns are shown (stored under the screen's settings group).
    QString UchiwakeVisible = QStringLiteral("True");
    TF_nyukin_sql* F_nyukin_sql = nullptr;

    void A_LOADExecute() override;
    void A_DELETEExecute() override;
    void A_KANKYOExecute() override;
    // The grid's columns: number, date and customer at their widths, the kinds when shown, the total.
    void A_GRID_INIExecute();

protected:
    void runConditions() override;
    PrintRequest printRequest() override;

private:
    bool onTotalRow() const;
    QStringList kindIds() const;

    GlobalInstance<TF_nyukin> global_{F_nyukin, this, InstanceClaim::ByOwner};
};

// The lists of allocation rows and kind lines (工事別入金表, 区分別入金表): rows of the declared
// statement for the conditions, new, edit and delete of the receipt behind a row with the receipt
// right A_NYUKIN, and re-queries with the conditions of the last run.
class ReceiptLinesWindow : public ReceiptListWindow {
    Q_OBJECT
public:
    using Statement = std::function<ListStatement(const SlipSearch::Conditions&)>;
    // custRow: the customer row of the conditions, preset on a new receipt.
    ReceiptLinesWindow(QWidget* parent, Declaration declaration, Statement statement, int custRow);
    // What both receipt-line reports declare alike: the report, its commands and their hints.
    static Declaration lines(const QString& form, const QString& caption, ClientDataSet* dataset,
                             std::function<ConditionDialog*()> conditions);

    void A_LOADExecute() override;
    void A_DELETEExecute() override;

protected:
    virtual SlipSearch::Conditions dialogConditions() const = 0;
    void runConditions() override;

private:
    Statement statement_;
};
