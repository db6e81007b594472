#pragma once
// The modal edit dialog of a master record (TF_…_sub): the record is opened in the master's edit
// dataset by KEY_ID (or KEY_NAME), a new one is appended; the fields are data-aware edits. F11
// registers: the field being typed is handed over, a new record takes its id from the master's id
// procedure, the required and duplicate checks run in their declared order, texts are trimmed and
// the dataset applies itself; a failed apply keeps the dialog open with the input. F12 cancels (asking
// when something would be lost); the close box asks "内容を保存しますか？"; Esc does nothing. F4 runs
// the aid of the focused field (automatic code numbering, a picker).
// A concrete dialog declares its dataset, key, fields and checks in its constructor. Owned by its
// opener, which frees it after the modal show; destroying it closes the edit dataset.
#include "DBEdit.h"
#include "ScreenSupport.h"
#include "ShellServices.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QVariant>
#include <functional>

class ClientDataSet;
class QGridLayout;
class QPushButton;
class QAction;

class EditDialog : public QDialog {
    Q_OBJECT
public:
    struct Declaration {
        QString form;                // form name ("F_jyutyu_kubun_sub")
        QString caption;             // "受注区分登録"
        ClientDataSet* dataset = nullptr;
        QString keyField;            // field and parameter that select the record
        bool openByName = false;     // KEY_NAME selects the record instead of KEY_ID
        QString idProcedure;         // a new record's id: MAXID + 1 of this procedure, ten digits
        QString table;               // for the duplicate checks and the numbering
        QString codeField;           // the code ("CodeNo"), numbered by F4
        QString searchField;         // what a list searches for after a registration; empty: the code
        QStringList trimmed;         // fields stored without leading and trailing blanks
        QString registerError = QStringLiteral("登録エラーが発生しました。");
        int labelWidth = 90;
        int fieldWidth = 240;
    };

    EditDialog(QWidget* parent, Declaration declaration);
    ~EditDialog() override;

    // Inputs set by the opener before the show; KEY_CD's rows are left out of the duplicate checks.
    QString KEY_ID;
    QString KEY_CD;
    QString KEY_NAME;
    // True from the show until a registration or a cancellation: closing then asks whether to save.
    bool EDIT_FLG = false;
    bool& CLOSE_CHK_FLG = EDIT_FLG;
    // True once the record was registered; read by the opener after the show.
    bool COMMIT_FLG = false;

    ModePanel* P_KUBUN = nullptr;  // "新規" or "修正", set by the opener
    QPushButton* BB_COMMIT = nullptr;
    QPushButton* BB_CANCEL = nullptr;
    QAction* A_COMMIT = nullptr;
    QAction* A_CANCEL = nullptr;
    QAction* A_LIST = nullptr;
    QAction* A_MAX_CODENO = nullptr;
    QAction* A_IMEMODE = nullptr;

    bool isNewRecord() const;
    ClientDataSet& dataSet() const { return *decl_.dataset; }
    const Declaration& declaration() const { return decl_; }
    // The registered record's key and code (or search field), read by the opener before it frees the dialog.
    QVariant recordKey() const;
    QString recordCode() const;
    const QList<DBEdit*>& edits() const { return edits_; }
    DBEdit* edit(const QString& objectName) const;

    void A_DATASET_OPENExecute();
    void A_COMMITExecute();
    void A_CANCELExecute();
    void A_LISTExecute();
    void A_MAX_CODENOExecute();
    // The checks in their order; the first failing one is warned and focuses its field.
    virtual bool Error_Chk();
    bool Cancel_Chk();
    void CANCEL_SUB();
    // Hands every edit's typed text to the dataset; false when a field refused it.
    bool updateRecords();

    // The texts every master dialog shows.
    static const QString& numberingRefusal();  // "CodeNoが数字のみでないため、自動採番することができません。"
    static const QString& numberingQuestion(); // "CodeNoを採番します。よろしいですか？"
    static QString nextCode(qint64 maxNumber, int width);

protected:
    // --- declarations of a concrete dialog
    DBEdit* addEdit(const QString& objectName, const QString& label, const QString& field, const QString& hint,
                    TImeMode ime, int width = 0);
    // Trimmed empty: the message.
    void require(DBEdit* edit, const QString& message);
    // Another row (other than excludeColumn = excludeValue()) holds the trimmed value: message(value).
    void unique(DBEdit* edit, std::function<QString(const QString& value)> message, const QString& excludeColumn,
                std::function<QString()> excludeValue);
    // The code field: upper case, its button and F4 number it.
    void numbering(DBEdit* code);
    // F4 and the field's button run aid while the field has the focus.
    void aid(DBEdit* edit, std::function<void()> run, const QString& buttonHint = {});

    // --- steps a dialog may add
    virtual void newRecord() {}   // after the new row is appended
    virtual void beforeSave() {}  // after the checks and the trimming, before the post
    virtual bool save();          // applies the edit dataset; false when it reported an error

    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // The close box (and any other way of closing but the commands).
    void reject() override;

private:
    struct Check {
        enum class Kind { Required, Unique } kind;
        DBEdit* edit;
        QString message;
        std::function<QString(const QString&)> messageOf;
        QString excludeColumn;
        std::function<QString()> excludeValue;
    };
    int countOthers(const Check& c, const QString& value);
    QString nextId();
    void createControls();

    Declaration decl_;
    QGridLayout* fields_ = nullptr;
    QList<DBEdit*> edits_;
    QList<Check> checks_;
    QList<QPair<QPointer<DBEdit>, std::function<void()>>> aids_;
    bool opened_ = false;
};
