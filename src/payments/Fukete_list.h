#pragma once
// The pickers of held instruments: TF_ukete_list (受取手形リスト) lists the received notes and
// TF_densai_list (Fdensai_list.h, でんさいリスト) the electronic receivables still held, received up to
// the payment date, so that a payment line can pass one on. From either the user can create a receipt
// slip (F1) or open the one of the current row (F2). Owned by the caller for one modal run;
// F_ukete_list points at it while it exists.
#include <platform/GlobalInstance.h>
#include <controls/PickerDialog.h>

#include <QDate>

// The twins' common part: a list of DM_db_list's notes datasets by payment date and search text.
class HeldNoteList : public PickerDialog {
    Q_OBJECT
public:
    QDate KESSAI_DATE = QDate::currentDate();  // input: only receipts dated on or before it
    void SetKESSAI_DATE(const QDate& date) { KESSAI_DATE = date; }
    void SetSEL_FLG(bool on) { SEL_FLG = on; }
    QString& SEL_N_SYU_ID = SEL_KEY;
    void SetSEL_N_SYU_ID(const QString& id) { SEL_KEY = id; }

    // UKETE_LIST_OPEN / DENSAI_LIST_OPEN.
    void LIST_OPEN(const QString& text) override;

    void A_INSERTExecute() override;
    void A_LOADExecute() override;

protected:
    HeldNoteList(QWidget* parent, bool densai);
    // Enter or a double-click in an empty list chooses nothing: the list stays open.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool densai_;
};

class TF_ukete_list;
extern TF_ukete_list* F_ukete_list;

class TF_ukete_list : public HeldNoteList {
    Q_OBJECT
public:
    explicit TF_ukete_list(QWidget* parent = nullptr);
    void UKETE_LIST_OPEN(const QString& text) { LIST_OPEN(text); }

private:
    GlobalInstance<TF_ukete_list> global_{F_ukete_list, this};
};
