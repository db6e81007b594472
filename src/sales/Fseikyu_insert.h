#pragma once
// The choosers of the slip to write before a new record is reserved: each only answers the chosen
// kind in SEL_DENPYO (cleared on every show, empty when closed without a choice); the caller disables
// or hides buttons before showing it, reserves the record and opens the matching entry form. The
// texts differ between the choosers and are compared by the callers as they stand.
// TF_seikyu_insert serves the detailed invoice forms (UseSeikyusyo "True"), TF_seikyu_insert3 the
// simple invoice slip, TF_seikyu_insert2 the layout of a detailed invoice. Owned by their caller.
#include <controls/OptionDialog.h>

class QLabel;
class QPushButton;

// 入力伝票の選択: "請負書", "請求書・一般", "請求書・出来高", "入金伝票".
class TF_seikyu_insert : public OptionDialog {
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
    void readValues() override { SEL_DENPYO.clear(); }
};

// 様式の選択: "請求書・一般" or "請求書・出来高".
class TF_seikyu_insert2 : public OptionDialog {
    Q_OBJECT
public:
    explicit TF_seikyu_insert2(QWidget* parent = nullptr);
    QPushButton* BB_SEIKYU1 = nullptr;  // "請求書・一般"
    QPushButton* BB_SEIKYU2 = nullptr;  // "請求書・出来高"
    QString SEL_DENPYO;

protected:
    void readValues() override { SEL_DENPYO.clear(); }
};

// 入力伝票の選択 of the simple slip: "請負書", "請求書", "入金伝票".
class TF_seikyu_insert3 : public OptionDialog {
    Q_OBJECT
public:
    explicit TF_seikyu_insert3(QWidget* parent = nullptr);
    QPushButton* BB_UKEOI = nullptr;    // "請負書"
    QPushButton* BB_SEIKYU1 = nullptr;  // "請求書"
    QPushButton* BB_NYUKIN = nullptr;   // "入金伝票"
    QString SEL_DENPYO;

protected:
    void readValues() override { SEL_DENPYO.clear(); }
};
