#pragma once
// The split of an electronic receivable (でんさいの分割): the parent's record number and what remains on
// it, the new line's record number and amount. Register checks number and amounts and asks before it
// closes committed; the split itself is DM_db_uriage->DENSAI_BUNKATSU on the caller's row.
#include <controls/OptionDialog.h>
#include <data/DMdb_uriage.h>
#include <platform/GlobalInstance.h>

class QLineEdit;

class TF_densai_bunkatsu;
extern TF_densai_bunkatsu* F_densai_bunkatsu;

class TF_densai_bunkatsu : public OptionDialog {
    Q_OBJECT
public:
    explicit TF_densai_bunkatsu(QWidget* parent = nullptr);

    // The row being split; read when the dialog shows.
    TDM_db_uriage::ReceivableRow Row;

    QLineEdit* E_OLD_TEGATA_NO = nullptr;
    QLineEdit* E_OLD_KINGAKU = nullptr;
    QLineEdit* E_NEW_TEGATA_NO = nullptr;
    QLineEdit* E_NEW_KINGAKU = nullptr;

    // The amounts as typed and as they remain: whole yen; an amount that cannot be read is 0.
    Money oldAmount() const;
    Money newAmount() const;
    QString newNumber() const;

    void E_NEW_KINGAKUChange();

protected:
    void readValues() override;
    bool commitChecks() override;

private:
    GlobalInstance<TF_densai_bunkatsu> global_{F_densai_bunkatsu, this, InstanceClaim::ByOwner};
};
