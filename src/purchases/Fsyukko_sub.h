#pragma once
// TF_syukko_sub: the modal issue slip of one stock receipt line (出庫伝票). The receipt stands above
// the grid, its issue lines in the grid (date, project, work type, delivery place, quantity; unit,
// price and amount come from the receipt), the receipt, issued and remaining figures below. It edits
// DM_db_shiire's CDS_ZAIKO and CDS_SYUKKO and saves through SYUKKO_COMMIT. Opened for a receipt line
// (DenpyoId) by the stock list, the movement history and, through ScreenContext, other folders.
#include <controls/LineEntryDialog.h>

class QLineEdit;
class QModelIndex;

class TF_syukko_sub : public LineEntryDialog {
    Q_OBJECT
public:
    explicit TF_syukko_sub(QWidget* parent = nullptr);
    ~TF_syukko_sub() override;

    // The receipt line whose issues are shown; set before the show.
    QString DenpyoId;

    QLineEdit* E_SYUKKO_NO = nullptr;
    QLineEdit* E_NOHIN_DATE = nullptr;
    QLineEdit* E_GYOSYA_NAME = nullptr;
    QLineEdit* E_NOHINSAKI_NAME = nullptr;
    QLineEdit* E_SAIMOKU_NAME = nullptr;
    QLineEdit* E_DENPYO_BIKOU = nullptr;
    QLineEdit* E_SU = nullptr;
    QLineEdit* E_TANI = nullptr;
    QLineEdit* E_TANKA = nullptr;
    QLineEdit* E_KINGAKU = nullptr;
    QLineEdit* E_SHIIRE_SU = nullptr;
    QLineEdit* E_SHIIRE_KINGAKU = nullptr;
    QLineEdit* E_SYUKKO_SU = nullptr;
    QLineEdit* E_SYUKKO_KINGAKU = nullptr;
    QLineEdit* E_ZAIKO_SU = nullptr;
    QLineEdit* E_ZAIKO_KINGAKU = nullptr;

    static const QString& overIssued();  // "出庫金額が仕入金額を超えています。"

protected:
    void openLines() override;
    void CANCEL_SUB() override;

private:
    void createReceiptPanels();
    void showReceipt();
    void pickCalendar();
    void pickCode(const QString& field, int kind);
};

// Registers the issue slip as ScreenContext's StockIssue opener (groupId: the receipt line).
void registerIssueSlip();
// Opens the issue slip of a receipt line modally; true when it was registered.
bool openIssueSlip(QWidget* parent, const QString& receiptId, const QString& focusDenpyoId, bool change = false);
