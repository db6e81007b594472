#pragma once
// The outcome (顛末) of a received instrument: the three small dialogs of notes, electronic
// receivables and factoring, and the outcome command of the receivables table as a function of its
// current row. The command picks the dialog by the line's kind id, refuses lines the payment side owns,
// and writes through DM_db_uriage->UKETE_COMMIT.
#include <controls/OptionDialog.h>
#include <data/DMdb_uriage.h>
#include <platform/GlobalInstance.h>

class QGroupBox;
class QLabel;
class QRadioButton;

class OutcomeDialog : public OptionDialog {
    Q_OBJECT
public:
    // The row whose outcome is chosen; its stored outcome is checked when the dialog shows.
    TDM_db_uriage::ReceivableRow Row;

    QLabel* Label1 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QRadioButton* RB_MANKI = nullptr;
    QRadioButton* RB_WARIBIKI = nullptr;
    QRadioButton* RB_MI = nullptr;
    QRadioButton* RB_MAWASHI = nullptr;  // never shown

    // The outcome of the checked button ("" for 未決済).
    QString outcome() const;

protected:
    // mawashi: the hidden fourth choice's stored text ("回し手形", "譲渡"), empty for factoring.
    OutcomeDialog(QWidget* parent, const QString& form, const QString& caption, const QString& prompt,
                  const QString& mawashiCaption, const QString& mawashi);
    void readValues() override;

private:
    QString mawashi_;
};

class TF_ukete_kessai;
extern TF_ukete_kessai* F_ukete_kessai;

class TF_ukete_kessai : public OutcomeDialog {
    Q_OBJECT
public:
    explicit TF_ukete_kessai(QWidget* parent = nullptr);

private:
    GlobalInstance<TF_ukete_kessai> global_{F_ukete_kessai, this, InstanceClaim::ByOwner};
};

class TF_densai_kessai;
extern TF_densai_kessai* F_densai_kessai;

class TF_densai_kessai : public OutcomeDialog {
    Q_OBJECT
public:
    explicit TF_densai_kessai(QWidget* parent = nullptr);

private:
    GlobalInstance<TF_densai_kessai> global_{F_densai_kessai, this, InstanceClaim::ByOwner};
};

class TF_fa_kessai;
extern TF_fa_kessai* F_fa_kessai;

class TF_fa_kessai : public OutcomeDialog {
    Q_OBJECT
public:
    explicit TF_fa_kessai(QWidget* parent = nullptr);

private:
    GlobalInstance<TF_fa_kessai> global_{F_fa_kessai, this, InstanceClaim::ByOwner};
};

namespace SalesInstruments {

enum class Result { Nothing, Refused, Cancelled, Written, Failed };

// The outcome command on a receivables row: the dialog of its kind (none for other kinds), the
// refusal of a note passed on or an electronic receivable transferred, and the write while the dialog
// is open: a line another user changed meanwhile is said as a conflict, any other failure as
// "登録エラーが発生しました。", and the dialog stays open. Failed: a write failed and the dialog was
// then cancelled. The caller refreshes its table after Written and Failed.
Result outcome(const TDM_db_uriage::ReceivableRow& row, QWidget* parent = nullptr);
// The split command (分割) on a receivables row (Fdensai_bunkatsu.cpp).
Result split(const TDM_db_uriage::ReceivableRow& row, QWidget* parent = nullptr);

}  // namespace SalesInstruments
