#pragma once
// The rows of a condition dialog, a class per kind: a master's code with its name looked up, a free
// text, a number, a choice from a list, a date range, a month. A row holds its check box, its relation
// list and the widgets of its value, and knows how its value reads (a Condition and the further
// fields of ConditionValues), is restored, is said in a saved report's name, is switched and is
// refused on F8. The dialog declares them, lays them out in its order, counts their changes and runs
// F4 on them.
#include "ShellServices.h"

#include <data/Condition.h>

#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

class GradientPanel;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QObject;
class QSpinBox;
class QWidget;

namespace ConditionRows {

using Relations = QList<Relation>;
using Fields = QMap<QString, QVariant>;  // ConditionValues::fields

// What stops F8 on a ticked row: the message, and the field the keys go back to.
struct Refusal {
    QString message;
    QWidget* field = nullptr;
};

// A switch that heads a row: the check box, then the label panel that names it (a click on the panel
// ticks the box as a click on the box does). The box itself has no caption: it is named by the panel.
GradientPanel* labelPanel(QCheckBox* check, const QString& label);
// The two side by side, for the first column of the dialog's grid.
QHBoxLayout* head(QCheckBox* check);

class Row {
public:
    // The check box (CB_<n>) named by its label panel, and the relation list (CB_KANKEI<n>, hidden
    // without relations), children of parent.
    Row(QWidget* parent, int n, const QString& label, const Relations& relations);
    virtual ~Row();
    Row(const Row&) = delete;
    Row& operator=(const Row&) = delete;

    QCheckBox* const check;
    QComboBox* const relation;
    GradientPanel* const panel;

    // The widgets of the value, as they read: the first takes the focus when the row is ticked.
    virtual QList<QWidget*> fields() const = 0;
    // Every widget of the row.
    virtual QList<const QWidget*> parts() const;
    // Puts the row on line of grid; the relation list, where the row has one, is at its right end.
    virtual void place(QGridLayout* grid, int line) = 0;
    // Calls changed(field) whenever a field of the value changes.
    virtual void watch(QObject* context, const std::function<void(const QWidget* field)>& changed) = 0;

    // Ticked or not, its box without a signal; unticked, the row keeps its value but greys it.
    virtual void setOn(bool on);
    // The row as the data modules read it: whether it is ticked, its relation, its value.
    virtual Condition condition() const;
    // The fields the row adds to ConditionValues (a range's dates, a month's numbers), and its value
    // taken back from a condition and those fields.
    virtual void store(Fields&) const {}
    virtual void restore(const Condition& c, const Fields& fields) = 0;
    // What a saved report's name says of it (empty: nothing): its value, a relation other than である
    // after it.
    virtual QString held() const;
    // What stops F8 while the row is ticked (none: it passes).
    virtual std::optional<Refusal> refusal() const { return std::nullopt; }
};

// A value typed into one field (E_CD<n>), which a picker may fill.
class Typed : public Row {
public:
    Typed(QWidget* parent, int n, const QString& label, const Relations& relations);
    QLineEdit* const edit;
    // What F4 and the field's button choose (empty: nothing chosen); none: the row has no picker.
    std::function<QString()> picker;
    bool pickerByKey = true;  // F4 and Enter open it too, not only the button

    QList<QWidget*> fields() const override;
    void watch(QObject* context, const std::function<void(const QWidget*)>& changed) override;
    Condition condition() const override;
    void restore(const Condition& c, const Fields& fields) override;
};

// A master's code with its name looked up beside it (L_NAME<n>) and the id it comes to.
class Code : public Typed {
public:
    Code(QWidget* parent, int n, const QString& label, const Relations& relations);
    QLabel* const name;
    std::function<QString(const QString& code)> nameOf;
    std::function<QString(const QString& code)> id;

    // The name of the code typed, shown beside it.
    void lookUp();
    // The id the code typed comes to (empty when none).
    QString idOf() const;

    QList<const QWidget*> parts() const override;
    void place(QGridLayout* grid, int line) override;
    void setOn(bool on) override;
    Condition condition() const override;
};

// A free text of at most maxLength characters in the input mode given.
class Text : public Typed {
public:
    Text(QWidget* parent, int n, const QString& label, const Relations& relations, int maxLength, TImeMode ime);
    void place(QGridLayout* grid, int line) override;
};

// A number: the characters chars allows, right-aligned, the input method closed.
class Number : public Text {
public:
    Number(QWidget* parent, int n, const QString& label, const Relations& relations, int maxLength, const QString& chars);
};

// A value chosen from a fixed list (CB_VALUE<n>); its item data is the id.
class Choice : public Row {
public:
    Choice(QWidget* parent, int n, const QString& label, const Relations& relations, const QStringList& items);
    QComboBox* const choice;

    QList<QWidget*> fields() const override;
    void place(QGridLayout* grid, int line) override;
    void watch(QObject* context, const std::function<void(const QWidget*)>& changed) override;
    Condition condition() const override;
    void restore(const Condition& c, const Fields& fields) override;
};

// Two dates (E_<fromName>, E_<toName>), kept in ConditionValues under those names.
class DateRange : public Row {
public:
    DateRange(QWidget* parent, int n, const QString& label, const QString& fromName, const QString& toName,
              bool checkedOnRun);
    QLineEdit* const from;
    QLineEdit* const to;
    const QString fromName, toName;
    const bool checkedOnRun;

    QList<QWidget*> fields() const override;
    void place(QGridLayout* grid, int line) override;
    void watch(QObject* context, const std::function<void(const QWidget*)>& changed) override;
    Condition condition() const override;
    void store(Fields& fields) const override;
    void restore(const Condition& c, const Fields& fields) override;
    QString held() const override;
    // Both ends dates, the start not after the end (unless declared unchecked).
    std::optional<Refusal> refusal() const override;
};

// A year and month (VNE_Y 2000–2100 "年", VNE_M 1–12 "月分"), kept under yearName and monthName.
class Month : public Row {
public:
    Month(QWidget* parent, int n, const QString& label, const QString& yearName, const QString& monthName);
    QSpinBox* const year;
    QSpinBox* const month;
    const QString yearName, monthName;

    QList<QWidget*> fields() const override;
    void place(QGridLayout* grid, int line) override;
    void watch(QObject* context, const std::function<void(const QWidget*)>& changed) override;
    Condition condition() const override;
    void store(Fields& fields) const override;
    void restore(const Condition& c, const Fields& fields) override;
    QString held() const override;
};

}  // namespace ConditionRows
