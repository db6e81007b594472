#pragma once
// A line edit bound to one field of a client dataset: it shows the field's edit text, puts the
// dataset in edit state at the first keystroke and hands the typed text to the field when it loses
// the focus (or when the screen asks, before registering). Input is capped at the field's CP932
// size; codes may be upper-cased as typed. An optional button on its right runs a screen's aid
// (automatic numbering, a picker). Owned by its screen; a refused text is shown as a warning and
// stays in the edit, which keeps the focus.
#include <QLineEdit>
#include <QPointer>
#include <functional>

class ClientDataSet;
class Field;
class QAction;

// The "…" button at the right end of a field (a picker's, a calendar's, a numbering's); the caller
// connects what its click runs to the action's triggered.
QAction* addFieldButton(QLineEdit* edit, const QString& toolTip = {});

class DBEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DBEdit(QWidget* parent = nullptr);

    void setDataField(ClientDataSet* dataSet, const QString& fieldName);
    ClientDataSet* dataSet() const { return ds_; }
    const QString& dataField() const { return fieldName_; }
    Field* field() const;

    // Typed letters become upper case (full-width ones included).
    void setUpperCase(bool on) { upperCase_ = on; }
    bool upperCase() const { return upperCase_; }
    // Typed letters become lower case (formula texts).
    void setLowerCase(bool on) { lowerCase_ = on; }

    // Out of the focus the field's display text (an amount with its separators), in it the edit text.
    void setDisplayWhenIdle(bool on) { displayIdle_ = on; }

    // The button on the right; clicking it (or the screen's F4) runs onClick.
    void setButton(std::function<void()> onClick, const QString& toolTip = {});
    void clickButton();
    bool hasButton() const { return bool(onButton_); }

    // Hands the text to the field when it was typed since the last hand-over; false when the field
    // refused it (after the warning).
    bool updateRecord();
    // Shows the field's text again, dropping what was typed.
    void reload();
    // The field's edit mask as it is stored ("!>LL-000;1;_": mask, literals kept, blank character)
    // as the edit's input mask; a text field without one has none.
    void applyEditMask();
    static QString inputMaskOf(const QString& editMask);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void onTextEdited(const QString& text);
    void onCellChanged(int pos, int fieldIndex);
    int maxBytes() const;

    QPointer<ClientDataSet> ds_;
    QString fieldName_;
    bool upperCase_ = false;
    bool lowerCase_ = false;
    bool typed_ = false;
    bool writing_ = false;
    bool displayIdle_ = false;
    std::function<void()> onButton_;
};
