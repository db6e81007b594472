#pragma once
// The modal record dialog (TF_…_sub): the record is opened in its edit dataset by KEY_ID (or
// KEY_NAME), with further datasets of the same key when declared; a new one is appended. Fields are
// the dialog's widgets bound by object name to dataset fields (line edits, dates, combos, check boxes,
// memos, number and money fields), or a generated column of data-aware edits. F11 registers: the
// fiscal-start check, the field being typed handed over, a new record's key (reserved by the caller, or
// MAXID + 1 at each F11), the required, duplicate and further checks in their declared order, trimming,
// then the save routine (or the dataset's apply); a failed save keeps the dialog open with the input
// and shows "登録エラーが発生しました。" or the conflict text. F12 (and Esc, unless declared otherwise)
// cancels, asking only when something was typed, and give a reserved key back; the close box asks "内容を保存しますか？". F4 runs
// the aid of the focused field (automatic code numbering, a picker).
// A concrete dialog declares all of this in its constructor; the date held to the fiscal start too
// (holdToFiscalStart), which the dialog applies at the opening and at F11. Owned by its opener, which frees it after
// the modal show; destroying it closes its datasets.
#include "DBEdit.h"
#include "FormRows.h"
#include "GridExport.h"
#include "ScreenBase.h"
#include "ScreenSupport.h"
#include "ShellServices.h"

#include <data/MasterTable.h>
#include <dataset/ApplyResult.h>

#include <QDialog>
#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QPointer>
#include <QVariant>
#include <functional>
#include <initializer_list>
#include <optional>

class ClientDataSet;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QVBoxLayout;
class QPushButton;
class QAction;

class EditDialog : public QDialog, public ScreenBase {
    Q_OBJECT
public:
    // How a new record gets its key: reserved by the caller before the show (KEY_ID, given back when
    // the dialog is cancelled), or MAXID + 1 of the id procedure at each F11.
    enum class Key { AtRegister, Reserved };
    // What Esc does: cancel as F12 does, nothing (only 中止 or the close box end the dialog), or
    // close as the close box does (asking whether to save while the record is being edited).
    enum class Escape { Cancel, Nothing, Close };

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
        Key key = Key::AtRegister;
        QList<ClientDataSet*> alsoOpened;  // opened with the same key parameter, applied by the save routine
        QString builtInId;                 // a row the automatic code leaves out
        QString settingsGroup;             // empty: the form name without "_"
        bool memberRange = false;          // a new id comes from the company's id block (MemberRange)
        bool padCode = true;               // F4 pads the new code to the width of the greatest code
        bool askCancelWhenNew = false;     // a new record asks before a cancel even when nothing was typed
        bool imeCommand = true;            // false: no Ctrl+Shift+W command; the fields keep their own modes
        QString saveQuestion;              // the close box's question; empty: "内容を保存しますか？"
        bool askSaveWhenChanged = false;   // the close box asks only about a new or changed record
        Escape escape = Escape::Cancel;
        // The key of the input-method command (A_IMEMODE), which sets the focused field's mode; the
        // dialogs whose grids switch it per column have it on Ctrl+F1.
        QKeySequence imeKey = QKeySequence(QStringLiteral("Ctrl+Shift+W"));

        // A master record's dialog: Esc does nothing there; it ends by its buttons or the close box. A new
        // record is appended as the dialog opens, so 中止 asks before it is thrown away, typed into or not.
        static Declaration master()
        {
            Declaration d;
            d.escape = Escape::Nothing;
            d.askCancelWhenNew = true;
            return d;
        }
    };

    EditDialog(QWidget* parent, Declaration declaration);
    // The declared commands of ScreenBase (QWidget::addAction stays reachable qualified).
    using ScreenBase::addAction;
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
    // Something was typed or changed since the record was opened.
    bool isDirty() const;
    ClientDataSet& dataSet() const { return *decl_.dataset; }
    const Declaration& declaration() const { return decl_; }
    // The registered record's key and code (or search field), read by the opener before it frees the dialog.
    QVariant recordKey() const;
    QString recordCode() const;
    const QList<DBEdit*>& edits() const { return edits_; }
    DBEdit* edit(const QString& objectName) const;

    // Inputs of a new record set by the opener before the show: a field's value, written in this order
    // when the row is appended; the current row of source as the start (the list's コピー: the declared
    // columns copied, the code with "コピー" after it).
    void preset(const QString& field, const QVariant& value) { presets_ << qMakePair(field, value); }
    void startAsCopyOf(ClientDataSet* source) { copySource_ = source; }

    // What names a print or a workbook of the record saved, after the report: the texts of the fields
    // declared by namedBy (its number, its partner), those that hold one.
    QStringList recordName() const;
    // The same for a workbook of the dialog (F8): the dialog's caption and the record's name.
    GridExport::Heading exportHeading() const { return {decl_.caption, recordName()}; }

    virtual void A_DATASET_OPENExecute();
    // The registration after the fiscal-start check (F11, the button and the close question run
    // registerRecord, which checks first).
    virtual void A_COMMITExecute();
    void A_CANCELExecute();
    void A_LISTExecute();
    void A_MAX_CODENOExecute();
    // The checks in their order; the first failing one is warned and focuses its field.
    virtual bool Error_Chk();
    // True when the cancel may go on: asks "中止してよろしいですか？…" when something would be lost.
    virtual bool Cancel_Chk();
    virtual void CANCEL_SUB();
    // Hands every edit's typed text to the dataset; false when a field refused it.
    bool updateRecords();

    // The texts every master dialog shows.
    static const QString& numberingRefusal();  // "CodeNoが数字のみでないため、自動採番することができません。"
    static const QString& numberingQuestion(); // "CodeNoを採番します。よろしいですか？"
    static QString nextCode(qint64 maxNumber, int width);

protected:
    // --- declarations of a concrete dialog
    // The fields (or labels) whose texts name the record's prints and workbooks (recordName), in
    // this order; a label hidden names nothing.
    void namedBy(std::initializer_list<QWidget*> fields);
    DBEdit* addEdit(const QString& objectName, const QString& label, const QString& field, const QString& hint,
                    TImeMode ime, int width = 0);
    // A row of the dialog: the caption panel and any widget (a combo box, a read-only name beside a code).
    QWidget* addRow(const QString& label, QWidget* widget, QWidget* beside = nullptr);
    // A row captioned by a widget of the dialog's own (a label that follows the record), its widgets
    // side by side.
    void addRow(QWidget* caption, const QList<QWidget*>& widgets);
    void addRow(const QString& label, const QList<QWidget*>& widgets) { addRow(captionPanel(label), widgets); }
    // The caption panel of a row.
    QWidget* captionPanel(const QString& label);
    // The rows added until endGroup() sit in a framed group with its title.
    QGroupBox* beginGroup(const QString& title);
    void endGroup() { group_ = nullptr; }
    // Trimmed empty: the message.
    void require(DBEdit* edit, const QString& message);
    // Another row (other than excludeColumn = excludeValue()) holds the trimmed value: message(value).
    void unique(DBEdit* edit, std::function<QString(const QString& value)> message, const QString& excludeColumn,
                std::function<QString()> excludeValue);
    // A widget of the dialog (from its .ui form or built by the dialog), found by object name, bound to
    // a field of the edit dataset (or of another): line edits (DBEdit data-aware, plain QLineEdit
    // loaded at open and written before the checks), QDateEdit, QComboBox (its text), QCheckBox
    // ("1"/"0" or the field's own flag), QPlainTextEdit and spin boxes for numbers and money.
    QWidget* bind(const QString& objectName, const QString& field, ClientDataSet* dataset = nullptr);
    // Any check of the dialog's own, run in declaration order with the others: message when ok fails.
    void check(QWidget* focus, std::function<bool()> ok, const QString& message);
    // The same with a message composed when the check fails (a name that is taken …).
    void check(QWidget* focus, std::function<bool()> ok, std::function<QString()> message);
    // A check that shows its own message (or opens another dialog) before it fails.
    void check(std::function<bool()> ok);
    // A field picked from a master list that must be filled: message when ok fails; but while the list
    // (its table) holds no row yet, which list to fill first and how to reach it from this field (said
    // in the empty field too). Enter in the field while it is empty opens the list (its F4 aid).
    void requirePicked(QWidget* focus, std::function<bool()> ok, const QString& message, const QString& list,
                       const QString& table);
    // The code field: upper case, its button and F4 number it.
    void numbering(DBEdit* code);
    // Where the automatic code comes from when it is not the table's plain numbering: the greatest code
    // as a number (nothing: refused) and the width to pad to (0: none).
    void numberingSource(std::function<std::optional<qint64>()> maxCode, std::function<int()> width);
    // A form of the dialog's own (a .ui form set up on body) in place of the generated rows, between
    // the mode panel and the buttons; the dialog becomes resizable down to minimum (with a fixed width,
    // only its height changes). bind() finds the form's widgets by object name.
    enum class FormWidth { Resizable, Fixed };
    void useForm(QWidget* body, const QSize& minimum, FormWidth width = FormWidth::Resizable);
    // The row of the mode panel, for a tool bar or a label beside it.
    QHBoxLayout* topRow() const { return top_; }
    // F4 and the field's button run aid while the field has the focus.
    void aid(DBEdit* edit, std::function<void()> run, const QString& buttonHint = {});
    // F4 runs aid while the widget has the focus (no button of its own).
    void aid(QWidget* widget, std::function<void()> run);
    // The save routine of a data module (its own transaction); its failure kind chooses the message.
    void saveRoutine(std::function<bool()> routine, std::function<ApplyResult::Kind()> failureKind = {});
    // Gives a reserved key back when a new record is cancelled (Key::Reserved).
    void releaseKey(std::function<bool(const QString& key)> release);
    // Marks the dialog as changed (a grid of its own edited).
    void markDirty() { dirty_ = true; }
    // A dataset of the dialog's own (an allocation table filled while opening) whose changes count from
    // the end of the opening, or from now when the record is already open: a cancel asks only when it
    // holds more changes than it did then.
    void countChangesFrom(ClientDataSet* dataset);
    // The record is open: what was written so far (presets, what the opening loaded) is no change
    // a cancel would lose; run at the end of the opening.
    void markOpened();
    // A value chosen in a picker, calendar or helper dialog: written to the field of the dialog's record
    // (put in edit first), the edit and those also showing it read again, counted as the user's change,
    // the focus back on the edit with the cursor at its end.
    void storePicked(DBEdit* edit, const QString& field, const QVariant& value,
                     std::initializer_list<DBEdit*> alsoShowing = {});
    // The same after a picker wrote its choice itself (into a dataset of the dialog's own).
    void picked(DBEdit* edit, std::initializer_list<DBEdit*> alsoShowing = {});
    // The columns a copy takes from its source, in this order (the code field gets "コピー" after it).
    void copies(const QStringList& columns) { copied_ = columns; }
    // A read-only edit of a name beside its code, on the read-only colour and outside the tab order.
    DBEdit* readOnlyEdit(const QString& objectName, const QString& field, int width);
    // An amount and the rate it is taken at on one row, "％" after the rate (消費税 [ 10,000 ] [ 10 ] ％):
    // both bound, right-aligned, the input method closed. The amount's edit; rate gets the rate's.
    struct Entry {
        QString objectName;
        QString field;
        QString hint;
        int width = 0;
    };
    DBEdit* addRateRow(const QString& label, const Entry& amount, const Entry& rateEntry, DBEdit*& rate);
    // A row of a code typed (upper case, input method closed) or picked with F4 through pick, with the
    // read-only name beside it.
    DBEdit* addCodeRow(const QString& label, const QString& objectName, const QString& field, const QString& hint,
                       int width, DBEdit* name, std::function<void()> pick);
    // The record's date held to the company's fiscal start, declared once: an existing record dated
    // before it opens locked (shown, printed and exported, never saved: 登録 disabled, its button with
    // it, and closing asks nothing), and 登録 refuses a date before it with the fiscal-start message
    // before any other check. An empty date is left to the check that asks for it; at the opening it
    // locks when emptyLocks (a stored date field left empty counts as the earliest date).
    struct FiscalDate {
        std::function<QDate()> date;     // the record's date; an invalid one: none
        bool emptyLocks = true;
        std::function<bool()> lockable;  // set: only an existing record for which it holds is locked
    };
    void holdToFiscalStart(FiscalDate fiscal) { fiscal_ = std::move(fiscal); }
    // The date of a field of a dataset, none while the field (or the dataset) is empty.
    static std::function<QDate()> fieldDate(const ClientDataSet* dataset, const QString& field);
    // F11, the button and the close question's Yes: the field being typed handed over, the fiscal-start
    // check, then A_COMMITExecute.
    void registerRecord();
    // The field that has the focus after the show, when it is not the first one.
    void startFocus(QWidget* widget) { startFocus_ = widget; }
    // The size the dialog was given before the show (a slip's stored size) is kept at the first show,
    // where a record dialog fits its fields.
    void keepGivenSize() { keepsSize_ = true; }
    // A part of the dialog right of its fields (a list of the record's projects); the dialog then
    // becomes resizable, the part taking the added room.
    void addSide(QWidget* side);
    // The row above the fields that holds the mode panel (a tool bar may join it).
    QHBoxLayout* headerLayout() const { return header_; }

    // --- steps a dialog may add
    virtual void newRecord() {}   // after the new row is appended
    virtual void afterOpen() {}   // after the record (and the other datasets) are open
    virtual void beforeSave() {}  // after the checks and the trimming, before the post
    virtual bool save();          // saves the edit dataset (a conflict thrown); false when refused otherwise
    // Once, at the end of the first show: the record is open and the start field has the focus
    // (fitting a column to the width the window took, a tab order over a form's own widgets).
    virtual void firstShow() {}

    // Command::Button: a push button beside the mode panel; Command::Tool: the dialog's tool bar there.
    void placeCommand(QAction* action, const Command& command) override;
    // The field the dialog starts on (startFocus, else the first field); the focus comes back to the
    // control that had it when a picker, helper dialog or message box closes.
    QWidget* focusFallback() const override;

    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // The close box (and any other way of closing but the commands).
    void reject() override;

private:
    // 「list がまだ登録されていません。…」: F4 in the field opens the list, whose 新規 adds the first row.
    static QString emptyListText(const QString& list);
    struct Check {
        enum class Kind { Required, Unique, Own } kind;
        QWidget* edit;
        QString message;
        std::function<QString(const QString&)> messageOf;
        QString excludeColumn;
        std::function<QString()> excludeValue;
        std::function<bool()> ok;
    };
    struct Binding {
        QPointer<QWidget> widget;
        ClientDataSet* dataset;
        QString field;
    };
    MasterTable masterTable() const;
    void createControls();
    void loadBindings();
    void storeBindings();
    QString fieldOf(const QWidget* w) const;
    QString valueOf(const Check& c) const;
    void watchTyping();
    // Gives each field typed into the caption the dialog shows for it, which messages about its
    // values then say (never the column's name).
    void nameFields();
    // Lays a row out in the open group or the dialog's rows: caption, then the widgets.
    void placeRow(QWidget* caption, const QList<QWidget*>& widgets, int height);
    void showSaveFailure();
    void copyRow();

    Declaration decl_;
    QHBoxLayout* top_ = nullptr;
    QVBoxLayout* root_ = nullptr;
    QGridLayout* fields_ = nullptr;
    QGridLayout* group_ = nullptr;  // the open group's rows
    int panels_ = 0;
    std::function<std::optional<qint64>()> maxCode_;
    std::function<int()> codeWidth_;
    QHBoxLayout* header_ = nullptr;
    QHBoxLayout* body_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    QList<DBEdit*> edits_;
    QList<Check> checks_;
    QList<QPair<QPointer<QWidget>, std::function<void()>>> aids_;
    QList<Binding> bindings_;
    QHash<const QWidget*, QString> captions_;  // a field's name where its row's caption is not it
    QList<std::pair<QPointer<QWidget>, QString>> pickedFrom_;  // requirePicked: the field and its table
    std::function<bool()> saveRoutine_;
    std::function<ApplyResult::Kind()> failureKind_;
    std::function<bool(const QString&)> releaseKey_;
    QHash<ClientDataSet*, int> openedChanges_;
    QList<ClientDataSet*> counted_;
    QPointer<QWidget> startFocus_;
    FiscalDate fiscal_;
    bool keepsSize_ = false;
    QList<QPair<QString, QVariant>> presets_;
    ClientDataSet* copySource_ = nullptr;
    QList<QPointer<QWidget>> nameFields_;
    QStringList copied_;
    bool opened_ = false;
    bool dirty_ = false;
    bool loading_ = false;
};
