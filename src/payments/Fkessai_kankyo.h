#pragma once
// TF_kessai_kankyo (支払設定): whether the payment list shows an amount column per payment kind. OK
// stores "UchiwakeVisible" ("True" / "False") under "Fkessai" and hands the list the same text;
// キャンセル stores nothing.
#include <controls/ScreenBase.h>

#include <QDialog>
#include <memory>

namespace Ui {
class Fkessai_kankyoForm;
}
class QCheckBox;
class QPushButton;

class TF_kessai_kankyo : public QDialog, public ScreenBase {
    Q_OBJECT
public:
    explicit TF_kessai_kankyo(QWidget* parent = nullptr);
    ~TF_kessai_kankyo() override;

    bool COMMIT_FLG = false;
    void SetCOMMIT_FLG(bool on) { COMMIT_FLG = on; }
    // What the list shows now; after OK what it is to show.
    QString UchiwakeVisible = QStringLiteral("True");

    QCheckBox* CB_KEI = nullptr;
    QPushButton* BB_OK = nullptr;
    QPushButton* BB_CANCEL = nullptr;

    void BB_OKClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::Fkessai_kankyoForm> ui;
};
