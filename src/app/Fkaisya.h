#pragma once
// The company screen (自社情報): the one company record (name, permit, fiscal start, tax rate, the
// hours of a man-day, the default closing and payment days of vendors and employees, the invoice
// texts, the member number behind Ctrl+M) and the permit kinds of the construction kinds, saved
// together by KAISYA_COMMIT. The start-up password is never shown: a typed one is stored as its salted
// hash, an empty field keeps the stored one. Copying the days to every vendor or employee is done at
// once, with the days on the screen, saved or not (SHIME_UPDATE). Modal, owned by the main window's
// command.
#include <controls/EditDialog.h>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class TMultiTitleRxDBGrid;

class TF_kaisya : public EditDialog {
    Q_OBJECT
public:
    explicit TF_kaisya(QWidget* parent = nullptr);
    ~TF_kaisya() override;

    DBEdit* DBE_KAISYA_NAME = nullptr;
    QRadioButton* RB_HOJIN = nullptr;
    QRadioButton* RB_KOJIN = nullptr;
    DBEdit* DBE_KISYU = nullptr;
    DBEdit* DBE_KIMATSU = nullptr;
    DBEdit* DBE_TAX_RITSU = nullptr;
    QLineEdit* E_PASSWORD = nullptr;
    QCheckBox* CB_NO_PASSWORD = nullptr;
    DBEdit* DBE_NINKU_JIKAN = nullptr;
    QCheckBox* CB_NIPPO_KIN_FLG = nullptr;
    QWidget* P_MEMBER = nullptr;
    DBEdit* DBE_MEMBER_ID = nullptr;
    QPlainTextEdit* DBM_SEIKYU_JISYA_DATA = nullptr;
    QPlainTextEdit* DBM_SEIKYU_BIKOU = nullptr;
    QPushButton* B_SHIIRE_APPLY = nullptr;
    QPushButton* B_SYAIN_APPLY = nullptr;
    TMultiTitleRxDBGrid* RxDBGrid1 = nullptr;
    QAction* A_SHIIRE_APPLY = nullptr;
    QAction* A_SYAIN_APPLY = nullptr;
    QAction* A_INPUT_MEMBER_ID = nullptr;

    // Asks, then copies the days on the screen to every vendor (employee).
    void A_SHIIRE_APPLYExecute();
    void A_SYAIN_APPLYExecute();
    void A_KISYU_LISTExecute();
    void A_INPUT_MEMBER_IDExecute();

    // Removes every line break at the end of an invoice text (those inside stay).
    static QString trimTrailingBreaks(QString text);

protected:
    void afterOpen() override;
    void beforeSave() override;

private:
    QWidget* createSide();
    void applyDays(const QString& question, const QString& kind);
};
