#pragma once
// TF_kessai_sub_ime (IME設定): which discount columns of the payment slip open the input method.
// はい writes "ON" or "OFF" per column under "\Fkessai_sub" and sets COMMIT_FLG; いいえ only closes.
#include <controls/ScreenBase.h>

#include <QDialog>
#include <QHash>

class QCheckBox;
class QPushButton;

class TF_kessai_sub_ime : public QDialog, public ScreenBase {
    Q_OBJECT
public:
    explicit TF_kessai_sub_ime(QWidget* parent = nullptr);

    bool COMMIT_FLG = false;
    void SetCOMMIT_FLG(bool on) { COMMIT_FLG = on; }

    QCheckBox* CB_HOJO_KAMOKU_ID = nullptr;
    QCheckBox* CB_KOJI_ID = nullptr;
    QCheckBox* CB_KOSYU_ID = nullptr;
    QCheckBox* CB_BIKOU = nullptr;
    QPushButton* BB_YES = nullptr;
    QPushButton* BB_NO = nullptr;

    // The box of a column's field.
    QCheckBox* box(const QString& field) const { return boxes_.value(field); }
    void BB_YESClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QHash<QString, QCheckBox*> boxes_;
};
