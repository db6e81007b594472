#pragma once
// The choosers of the slip to write (入力伝票の選択) before a new record is reserved: each only answers
// the chosen kind in SEL_DENPYO (empty when closed without a choice); the caller disables or hides
// buttons before showing it, reserves the record and opens the matching entry form.
// TF_seikyu_insert serves the detailed invoice forms (UseSeikyusyo "True"), TF_seikyu_insert3 the
// simple invoice slip. Owned by their caller.
#include <QDialog>

class QLabel;
class QPushButton;

class TF_seikyu_insert : public QDialog {
    Q_OBJECT
public:
    explicit TF_seikyu_insert(QWidget* parent = nullptr);
    QLabel* L_NEW = nullptr;            // "※請求書・入金伝票は工事登録後に作成してください。", hidden
    QPushButton* BB_UKEOI = nullptr;    // "請負書"
    QPushButton* BB_SEIKYU1 = nullptr;  // "請求書・一般"
    QPushButton* BB_SEIKYU2 = nullptr;  // "請求書・出来高"
    QPushButton* BB_NYUKIN = nullptr;   // "入金伝票"
    QString SEL_DENPYO;

protected:
    void showEvent(QShowEvent* event) override;
};

class TF_seikyu_insert3 : public QDialog {
    Q_OBJECT
public:
    explicit TF_seikyu_insert3(QWidget* parent = nullptr);
    QPushButton* BB_UKEOI = nullptr;    // "請負書"
    QPushButton* BB_SEIKYU1 = nullptr;  // "請求書"
    QPushButton* BB_NYUKIN = nullptr;   // "入金伝票"
    QString SEL_DENPYO;

protected:
    void showEvent(QShowEvent* event) override;
};
