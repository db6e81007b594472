#pragma once
// The input-method settings of the purchase slip (IME設定): one box per column whose input method may
// be opened; はい stores "ON"/"OFF" per column under the slip dialog's settings.
#include <controls/ScreenBase.h>

#include <QDialog>
#include <QHash>
#include <memory>

namespace Ui {
class Fdenpyo_sub_imeForm;
}
class QCheckBox;

class TF_denpyo_sub_ime : public QDialog, public ScreenBase {
    Q_OBJECT
public:
    explicit TF_denpyo_sub_ime(QWidget* parent = nullptr);
    ~TF_denpyo_sub_ime() override;

    bool COMMIT_FLG = false;
    // The six columns in their order and their boxes.
    static const QStringList& fields();
    QCheckBox* box(const QString& field) const;

    // Writes "ON" or "OFF" per column to the group ("Fdenpyo_sub"), sets COMMIT_FLG and closes.
    void BB_YESClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::Fdenpyo_sub_imeForm> ui;
    QHash<QString, QCheckBox*> boxes_;
};
