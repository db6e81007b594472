#pragma once
// The invoice item-name list (品名リスト): in master mode the item names kept in T_S_HINMEI, in history
// mode every distinct name and unit pair used on invoice lines; the typed text narrows both to the
// names that begin with it. The caller copies SEL_HINMEI and SEL_TANI into its line. New, change and
// delete work on master entries only. Owned by its caller; F_s_hinmei_list points at it while it exists.
#include <controls/PickerDialog.h>

class QRadioButton;

class TF_s_hinmei_list;
extern TF_s_hinmei_list* F_s_hinmei_list;

class TF_s_hinmei_list : public PickerDialog {
    Q_OBJECT
public:
    explicit TF_s_hinmei_list(QWidget* parent = nullptr);

    QString SEL_HINMEI;
    QString SEL_TANI;

    QRadioButton* RB_MASTER = nullptr;  // マスタ(&M)
    QRadioButton* RB_RIREKI = nullptr;  // 履歴(&R)

    bool historyMode() const;
    void S_HINMEI_LIST_OPEN(const QString& text) { LIST_OPEN(text); }

protected:
    QString listStatement(const QString& text, QVariantMap& params) const override;
    void takeSelection() override;
    bool recordCommandsAllowed() const override;
    MasterCommands::EditRequest newRequest() override;
    void afterNew(const MasterCommands::Outcome& outcome) override;

private:
    GlobalInstance<TF_s_hinmei_list> global_{F_s_hinmei_list, this};
};
