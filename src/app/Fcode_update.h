#pragma once
// "CodeNoの桁数変更": the width, 1 to 10 digits, to which every code of one master table is rewritten
// (CodeWidth::change, one transaction). The list windows' code-width command shows it through
// ScreenContext with the table, its code and id columns; COMMIT_FLG tells them the codes changed.
// Modal, created for each use and freed by its caller; held in F_code_update meanwhile.
#include <controls/ScreenBase.h>
#include <controls/ScreenContext.h>

#include <QDialog>

class QKeyEvent;
class QLabel;
class QPushButton;
class QSpinBox;
class TF_code_update;
extern TF_code_update* F_code_update;

class TF_code_update : public QDialog, public ScreenBase {
    Q_OBJECT
public:
    explicit TF_code_update(QWidget* parent = nullptr);
    using ScreenBase::addAction;
    ~TF_code_update() override;

    // Set by the caller before the show.
    QString TableName;
    QString CdField;
    QString IdField;
    // True once the codes were rewritten and committed.
    bool COMMIT_FLG = false;

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QSpinBox* E_KETA = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

    void Button1Click();
    void Button2Click();

    // The dialog for a list window's request; true when the codes were rewritten.
    static bool run(QWidget* parent, const ScreenContext::CodeUpdateRequest& request);

    static const QString& badWidthText();     // "桁数が不正です。"
    static const QString& notNumericText();   // "コードNoが数字のみでないため、桁数変更することができません。"
    static const QString& duplicateText();    // "登録エラーが発生しました。\r\n桁数変更後のコードNoが重複している可能性があります。"

private:
    GlobalInstance<TF_code_update> global_{F_code_update, this};
};
