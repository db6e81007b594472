#pragma once
// The condition dialog of a list or report (TF_denpyo_sql, TF_misei_sql …): rows of a check box, a
// relation and a code with its name looked up as it is typed, a period, dates and amounts. F8 checks
// the values and closes with COMMIT_FLG set; Esc cancels and the values stay for the next show (the
// dialog lives as long as its screen). F4 runs the picker of the focused row or the calendar of the
// focused date, as the button at the right end of a code or date field does; F11 clears where a dialog declares how (its button shows only then). What the dialog
// remembers is a ConditionValues struct; the data modules read each row as a Condition, its relation
// shown by its caption. A concrete dialog declares its rows, period and fields in its constructor;
// each row is an object of its kind (ConditionRows), the dialog keeps their order, runs F8, Esc and
// F4 over them. Owned by its screen.
#include "ScreenBase.h"
#include "ShellServices.h"

#include <data/CodeEntry.h>
#include <data/Condition.h>
#include <data/ConditionValues.h>

#include <QDialog>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class ClientDataSet;
class TDM_db_lookup;
namespace ConditionRows {
class Row;
class Typed;
}

class ConditionDialog : public QDialog, public ScreenBase {
    Q_OBJECT
public:
    struct Declaration {
        QString form;                                  // "F_denpyo_sql"
        QString caption;                               // "仕入伝票抽出条件"
        QString runCaption = QStringLiteral("抽出実行(&E)");  // or "集計実行(&E)"
        QString settingsGroup;                         // empty: the form name without "_"
        // The period preset on the sample database, inside the dates its data covers.
        QDate sampleFrom = QDate(2015, 3, 1);
        QDate sampleTo = QDate(2015, 3, 31);
        // Opens on its run button, not on its first field: the preset conditions run by Enter.
        bool focusRun = false;
        // The run command's hint, on its button too, where the dialog gives one.
        QString runHint = {};
    };

    ConditionDialog(QWidget* parent, Declaration declaration);
    // The declared commands of ScreenBase (QWidget::addAction stays reachable qualified).
    using ScreenBase::addAction;
    ~ConditionDialog() override;

    // Set by F8 after the checks passed; cleared at each show.
    bool COMMIT_FLG = false;
    // Set when a value changed since the show; cleared at each show.
    bool JOKEN_CHANGE_FLG = false;
    bool& CHANGE_FLG = JOKEN_CHANGE_FLG;

    QPushButton* BB_EXEC = nullptr;
    QPushButton* BB_CANCEL = nullptr;
    QPushButton* BB_CLEAR = nullptr;
    QRadioButton* RB_NUKI = nullptr;  // with taxMode(): 税抜き
    QRadioButton* RB_KOMI = nullptr;  // 税込み

    ConditionValues values() const;
    void setValues(const ConditionValues& v);
    // What the conditions hold, as a saved report's name gives them: in the dialog's order, each ticked
    // row's value (a code's name, else the code; "以外" after a value excluded, 以上/以下/を含む as
    // chosen), the period, the dates and amounts of its fields, a month or an amount range switched
    // on, the words of check boxes and radio buttons (nameWords) and the other radio buttons chosen;
    // never a caption or である/でない. A panel of the dialog's own gives only its buttons: its screen
    // shows the rest above the list.
    QStringList heldValues() const;
    // Row n as the data modules read it: whether it is ticked; a date range row's dates (null where the
    // text is no date), a month row's year and month; otherwise its relation, its text (a code trimmed,
    // a free text as typed), the id it came to (a lookup row's id, a choice row's item data; the text
    // of a choice row is the choice shown) and the name shown beside a code.
    Condition condition(int n) const;
    // The rows given, by number.
    QMap<int, Condition> conditionsOf(std::initializer_list<int> rows) const;

    // Ticks row n and focuses its code (a drill-in from another screen).
    void JOKEN_ON_SUB(int n);
    // The period to this month (or to the month of date).
    void presetMonth(const QDate& date = QDate::currentDate());
    // The period a new dialog starts with: the declared sample dates while the program runs on the
    // sample database, else this month.
    void presetPeriod();
    // The dates of the date range row n preset likewise.
    void presetRange(int n);

    // The row's widgets, for tests and for screens that preset them.
    QCheckBox* rowCheck(int n) const;
    QComboBox* rowRelation(int n) const;
    // Shows relation in row n's list (one it offers).
    void setRowRelation(int n, Relation relation);
    QLineEdit* rowCode(int n) const;
    QLabel* rowName(int n) const;    // nullptr on text and choice rows
    QComboBox* rowChoice(int n) const; // the value list of a choice row
    QLineEdit* rowFrom(int n) const;  // a date range row's ends
    QLineEdit* rowTo(int n) const;
    QLineEdit* periodFrom() const { return from_; }
    QLineEdit* periodTo() const { return to_; }
    QLineEdit* fieldEdit(const QString& name) const { return fields_.value(name); }
    QSpinBox* rowYear(int n) const;  // a month row's numbers
    QSpinBox* rowMonth(int n) const;

    void A_EXECSQLExecute();
    void A_CANCELExecute();
    void A_LISTExecute();

    static const QString& notADate();      // "日付として認識できません。"
    static const QString& notAPeriod();    // "集計期間として正しくありません。"

    // The value of result in the row of DM_db_lookup's dataset whose codeField holds code; empty when none.
    static QString lookupText(ClientDataSet* TDM_db_lookup::*dataset, const QString& codeField, const QString& code,
                              const QString& result);
    // A range of months "yyyy 年 mm 月～ yyyy 年 mm 月" (spin boxes E_Y_S, E_M_S, E_Y_E, E_M_E, years
    // 2000–2100) preset to from and to (where they are no dates: January and December of this year).
    static QWidget* monthRange(QWidget* parent, QSpinBox*& ys, QSpinBox*& ms, QSpinBox*& ye, QSpinBox*& me,
                               const QDate& from, const QDate& to);

    // Code fields take upper case as typed (the caret stays where it was).
    static void upperCaseCode(QLineEdit* e);

    // An amount bound as typed, without its separators: nothing for an empty field, nothing too for an
    // unreadable one (ok tells them apart).
    static std::optional<double> amountIn(const QLineEdit* e, bool* ok = nullptr);
    // A whole amount with thousands separators, whatever the locale.
    static QString amountText(double v);
    // The field shows its separators except while typed in.
    static void showAmountSeparators(QLineEdit* e);

    // A row of codes with a name and an id: a master's code typed (upper case, at most ten
    // characters), its name looked up, F4 its picker.
    struct Lookup {
        std::function<QString(const QString& code)> name;
        std::function<QString(const QString& code)> id;
        PickerKind picker = PickerKind::KojiList;
        QString pickerColumn;
        QString toolTip = {};
        PickerScope::Partners pickerPartners = {};  // the vendor picker's rows (Employees: employees only)
        // A code that counts within the project of another row (a contract's): that row's number. A
        // change of its code looks this row's name up again, and the picker lists that project's
        // codes while its row is ticked.
        int projectRow = 0;
        // A project code listed within the customer of another row: that row's number. While it is
        // ticked the picker lists that customer's projects only.
        int customerRow = 0;
        // With nothing typed the picker opens on the projects in progress (the project list's 未成).
        bool inProgressFirst = false;
    };
    // The lookup over a dataset of DM_db_lookup.
    static Lookup lookupIn(ClientDataSet* TDM_db_lookup::*dataset, const QString& codeColumn, const QString& nameColumn,
                           const QString& idColumn, PickerKind picker);
    // The customers and the projects of DM_db_lookup by code, with their pickers. The project picker
    // lists no reserved project, opens on those in progress while no code is typed, and keeps to the
    // customer of row customerRow while that row is ticked.
    static Lookup customers();
    static Lookup projects(int customerRow = 0);
    // The id the code typed on a lookup row comes to (empty when none).
    QString rowId(int n) const;

    // The relations a row offers, in the order its list shows them.
    using Relations = QList<Relation>;
    static Relations isOrNot() { return {Relation::Is, Relation::IsNot}; }                         // である, でない
    static Relations containsIsOrNot() { return {Relation::Contains, Relation::Is, Relation::IsNot}; }  // を含む, である, でない

protected:
    // The dialog's first enabled field that takes typing: where it opens, and where the focus goes
    // back to when nothing of it had the focus yet.
    QWidget* focusFallback() const override;

    // --- declarations
    // A row: check box with label, relation combo, code field with its looked-up name. nameOf answers
    // the name of a code (empty when unknown); picker returns a chosen code (empty when none).
    void row(int n, const QString& label, std::function<QString(const QString& code)> nameOf,
             std::function<QString()> picker = {}, const Relations& relations = isOrNot());
    void lookupRow(int n, const QString& label, Lookup lookup);
    // Row n's picker opens by the field's button only: F4 and Enter leave it shut.
    void pickerByButtonOnly(int n);
    // A row that is always asked for: ticked for good, named by a label, without a relation.
    void fixedRow(int n);
    // A row whose value is free text (no name looked up): check box, the text (at most maxLength
    // characters, upper-cased as typed when upperCase is set), the relation.
    void textRow(int n, const QString& label, int maxLength, TImeMode ime, bool upperCase,
                 const Relations& relations = isOrNot());
    // A text row whose value may be chosen from a list (a unit, a remark phrase): F4 and the field's
    // button run pick, whose answer (empty: nothing chosen) replaces the text.
    void textPicker(int n, std::function<QString()> pick);
    // The text of row n takes at most maxBytes bytes as the database stores it (half-width characters
    // one, the others two): the size of the column it is compared with.
    void limitBytes(int n, int maxBytes);
    // The text of row n takes digits alone (a slip number read as a number).
    void digitsOnly(int n);
    // A row whose value is a number: at most maxLength of the characters chars allows (a regular
    // expression), right-aligned, the input method closed.
    void numberRow(int n, const QString& label, int maxLength, const QString& chars, const Relations& relations);
    // A row whose value is chosen from a fixed list (first item preselected); the value is its text.
    // Without relations the row has no relation list.
    void choiceRow(int n, const QString& label, const QStringList& items, const Relations& relations = isOrNot());
    // A date range switched on by its check box: two dates under the field names fromName and toName
    // (in ConditionValues::fields a QDate, or the text when it is no date), each with the calendar on
    // F4 (captioned calendarCaption). Checked on F8 only while ticked: both must be dates, from not
    // after to; a range declared unchecked on F8 is left to the query that reads it.
    void dateRangeRow(int n, const QString& label, const QString& fromName, const QString& toName,
                      const QString& calendarCaption, bool checkedOnRun = true);
    // A year and month (spin boxes 2000–2100 "年", 1–12 "月分") switched on by its check box, under the
    // field names yearName and monthName (ints in ConditionValues::fields).
    void monthRow(int n, const QString& label, const QString& yearName, const QString& monthName);
    // The period "from – to" (dates typed as yyyy/mm/dd or short forms); checked on F8. F4 opens the
    // calendar captioned calendarCaption (empty: the label).
    void period(const QString& label, const QString& calendarCaption = {});
    // The period under the names E_S_DATE and E_E_DATE, preset as presetPeriod does, with a check
    // of each date on F8 (after those declared before it).
    void namedPeriod(const QString& label, QLineEdit*& from, QLineEdit*& to);
    // A date, an amount or a whole number under its field name.
    enum class FieldKind { Date, Amount, Number };
    void field(const QString& name, const QString& label, FieldKind kind);
    // A year and month switched on by a check box of their own (spin boxes: year yearFrom to yearTo
    // with "年", month 1 to 12 with suffix); in ConditionValues::fields the flag checkName (bool) and
    // the two numbers yearName and monthName (int).
    void monthGroup(const QString& checkName, const QString& label, const QString& yearName, const QString& monthName,
                    const QString& suffix, int yearFrom = 2000, int yearTo = 2100);
    // A check box on a line of its own (an option), in ConditionValues::fields as a bool.
    QCheckBox* option(const QString& name, const QString& caption, bool on);
    // What a check box or a radio button of the dialog adds to a saved report's name (heldValues) in
    // each state: a short word for what the print then holds, empty for nothing. Without words a
    // check box adds nothing (its caption is a sentence) and a radio button its caption.
    void nameWords(const QAbstractButton* button, const QString& checked, const QString& unchecked = {});
    QSpinBox* spin(const QString& name) const { return spins_.value(name); }
    QCheckBox* optionBox(const QString& name) const { return options_.value(name); }
    // The tax mode 税抜き/税込み, read from TaxKubun in the settings group now (missing or empty:
    // 税抜き) and written there by every run that passes the checks.
    void taxMode();
    // A line of the dialog's own making (a project entry, a period of months): a caption and the
    // widget beside it.
    void widgetRow(const QString& label, QWidget* content);
    // Dates of such a line: F4 opens their calendar captioned calendarCaption, and a short form typed
    // ("1/5") reads as the full date once the field is left.
    void ownDates(const QString& calendarCaption, std::initializer_list<QLineEdit*> edits);
    // A widget of the dialog's own (a group of radio buttons) on a row of its own below the others.
    void addBox(QWidget* box);
    // An amount range on a line of its own, switched on by its check box (CheckBox6, E_S_KIN, E_E_KIN):
    // the bounds show their separators, an unreadable one stops F8 with "金額として認識できません。",
    // and bounds given the wrong way round are put right (a 0 bound takes no part in that). Each bound
    // takes digits only, at most maxLength of them (0: any number).
    struct AmountRange {
        QCheckBox* check = nullptr;
        QLineEdit* from = nullptr;
        QLineEdit* to = nullptr;
    };
    // maxDigits: the digits a bound takes as typed (0: any); its separators come on top of them.
    AmountRange amountRange(const QString& caption, int maxDigits = 0);
    // A box at index among the dialog's rows (0: above them), for the panels of a Designer form.
    void insertBox(int index, QWidget* box);
    // The panels of a Designer form, set up on a form of their own (deleted once they are placed).
    template <class Form>
    static QWidget* designerPanels(Form& ui)
    {
        auto* form = new QWidget;
        ui.setupUi(form);
        return form;
    }
    // What 条件クリア (F11 and its button) does; without it the command stays disabled and the button hidden.
    void clearAction(std::function<void()> clear);
    // Typing into these fields (a period, a code row's code) or switching these options does not
    // count as a change of the conditions: a cancel after it leaves the screen's print as it was.
    void unmarked(std::initializer_list<const QWidget*> fields);
    // A further check on F8, in declaration order after the built-in ones: the message when it fails.
    void check(std::function<bool(const ConditionValues&)> ok, const QString& message, QWidget* focus = nullptr);

    void showEvent(QShowEvent* event) override;
    // Esc and the close box cancel as キャンセル does.
    void reject() override;

private:
    struct Check {
        std::function<bool(const ConditionValues&)> ok;
        QString message;
        QPointer<QWidget> focus;
    };
    // Row n of the kind asked for (nullptr: no row n, or one of another kind).
    template <class Kind>
    Kind* rowAs(int n) const;
    // A declared row put on the next line, kept as row n, unticked; its check box switches it and
    // every change of it counts.
    template <class Kind>
    Kind& addRow(int n, std::unique_ptr<Kind> row);
    void setRowOn(ConditionRows::Row& r, bool on, bool focus);
    void runPicker(ConditionRows::Typed& r);
    // The field's button runs the row's picker.
    void pickerButton(ConditionRows::Typed& r);
    // A date typed into e: digits and "/" only, ten characters; its button and F4 open the calendar
    // captioned calendarCaption.
    void dateField(QLineEdit* e, const QString& calendarCaption);
    void openCalendar(QLineEdit* edit);
    void presetDates(QLineEdit* from, QLineEdit* to) const;
    bool checkValues();
    void changed() { JOKEN_CHANGE_FLG = true; }
    void changedBy(const QWidget* field)
    {
        if (!unmarked_.contains(field))
            changed();
    }

    Declaration decl_;
    QGridLayout* grid_ = nullptr;
    std::map<int, std::unique_ptr<ConditionRows::Row>> rows_;
    QLineEdit* from_ = nullptr;
    QLineEdit* to_ = nullptr;
    QMap<QString, QLineEdit*> fields_;
    QMap<QString, FieldKind> kinds_;
    QMap<const QWidget*, QString> dates_;  // every date field, with its calendar's caption
    QList<Check> checks_;
    QMap<QString, QCheckBox*> options_;  // monthGroup's switch and the options
    QHash<const QAbstractButton*, std::pair<QString, QString>> nameWords_;  // checked, unchecked
    QMap<QString, QSpinBox*> spins_;
    // monthGroup's and amountRange's switch with their values: held as one value while switched on.
    struct Switched {
        QCheckBox* check = nullptr;
        QWidget* first = nullptr;
        QWidget* second = nullptr;
        QString joint;  // between the two values
        QString after;  // after the second
    };
    QList<Switched> switched_;
    std::function<void()> clear_;
    QSet<const QWidget*> unmarked_;
};
