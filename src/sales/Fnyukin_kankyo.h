#pragma once
// TF_nyukin_kankyo (入金設定): whether the receipt list shows a column per receipt kind. The screen
// stores the choice (UchiwakeVisible) when OK closed it.
#include <QDialog>

class QCheckBox;
class QPushButton;

class TF_nyukin_kankyo : public QDialog {
    Q_OBJECT
public:
    // visible: the screen's setting, checked when the dialog shows.
    TF_nyukin_kankyo(QWidget* parent, bool visible);

    QCheckBox* CB_KEI = nullptr;
    QPushButton* Button1 = nullptr;  // OK
    QPushButton* Button2 = nullptr;  // キャンセル
    bool COMMIT_FLG = false;
};
