#pragma once
// The contract slip (請負伝票): one contract of a project with its code (numbered per project, not
// padded), date, name, kind, amount, tax by the rounding rule of the project's customer, and remark.
// A new contract takes its id at Register (MAXID + 1 of STR_GET_K_ID); the slip applies
// DM_db_m.CDS_UKEOI itself. The rules that need the project (completion date, the read-only rule of a
// completed project before the fiscal start) read the contract's own project. Only one is open at a
// time: F_ukeoi_sub points at it while it exists. Owned by its opener.
#include <controls/EditDialog.h>
#include <platform/GlobalInstance.h>

class TF_ukeoi_sub;
extern TF_ukeoi_sub* F_ukeoi_sub;

class TF_ukeoi_sub : public EditDialog {
    Q_OBJECT
public:
    explicit TF_ukeoi_sub(QWidget* parent = nullptr);

    QString KOJI_ID;  // the project of a new contract

    DBEdit* DBE_CD = nullptr;
    DBEdit* DBE_K_DATE = nullptr;
    DBEdit* DBE_K_NAME = nullptr;
    DBEdit* DBE_K_KUBUN_ID = nullptr;
    DBEdit* DBE_K_KUBUN = nullptr;
    DBEdit* DBE_K_MONEY = nullptr;
    DBEdit* DBE_TAX = nullptr;
    DBEdit* DBE_TAX_RITSU = nullptr;
    DBEdit* DBE_K_MONEY_KOMI = nullptr;
    DBEdit* DBE_BIKOU = nullptr;
    DBEdit* DBE_K_ID = nullptr;  // hidden

    void A_K_DATEExecute();
    void A_K_NAME_LISTExecute();
    void A_K_KUBUN_LISTExecute();

    // The calling protocol of every caller: the slip for a new contract of kojiId (kId empty) or an
    // existing one, shown modally; what was registered. The caller checks F_ukeoi_sub first.
    struct Outcome {
        bool committed = false;
        QString id;
        QString code;
    };
    static Outcome open(QWidget* parent, const QString& kId, const QString& kCd, const QString& kojiId);
    // "すでに請負伝票登録画面が開かれています。"
    static const QString& alreadyOpen();

protected:
    void newRecord() override;

private:
    QString project() const;
    QString trimmed(const char* field) const;
    GlobalInstance<TF_ukeoi_sub> global_{F_ukeoi_sub, this};
};
