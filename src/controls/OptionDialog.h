#pragma once
// The small modal dialogs that set options or take one choice (settings, print ranges, choosers, the
// outcome of an instrument): a body the concrete dialog fills, and a row of two buttons whose commands
// set COMMIT_FLG (alias OK_FLG) and close. COMMIT_FLG is False on every show and True only after the
// commit command passed the dialog's own checks; Esc, the cancel command and the close box leave it
// False. Fixed size, centred on the main window (or on its owner where the dialog says so).
#include "ChoiceButton.h"
#include "ScreenBase.h"

#include <platform/Colors.h>

#include <QDialog>
#include <QKeySequence>
#include <QList>
#include <QPointer>
#include <functional>

class ColourSwatch;
class ProgramSettings;
class QAbstractButton;
class QAction;
class QBoxLayout;
class QCheckBox;
class QGroupBox;
class QPushButton;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

class OptionDialog : public QDialog, public ScreenBase {
    Q_OBJECT
public:
    struct Buttons {
        QString commit = QStringLiteral("OK");
        QString cancel = QStringLiteral("キャンセル");
        QKeySequence commitKey = {};
        QKeySequence cancelKey = {};
        QString commitHint = {};
        QString cancelHint = {};
        // A chooser: no OK/cancel row (BB_COMMIT and BB_CANCEL stay null); its choices close it.
        bool none = false;
        // False: Esc does nothing; only キャンセル and the close box close the dialog uncommitted.
        bool escapeCancels = true;
    };

    OptionDialog(QWidget* parent, const QString& settingsGroup, const QString& caption, Buttons buttons);
    OptionDialog(QWidget* parent, const QString& settingsGroup, const QString& caption)
        : OptionDialog(parent, settingsGroup, caption, Buttons{})
    {
    }
    ~OptionDialog() override;

    bool COMMIT_FLG = false;
    bool& OK_FLG = COMMIT_FLG;
    // The caller's write, run by the commit command after the checks while the dialog is still open:
    // it closes committed only when the write answers true. A failure keeps it open with what was
    // chosen; the write shows its own message, or throws for the boundary (a conflict is said there).
    std::function<bool()> commitAction;

    QAction* A_COMMIT = nullptr;
    QAction* A_CANCEL = nullptr;
    QPushButton* BB_COMMIT = nullptr;
    QPushButton* BB_CANCEL = nullptr;

    void A_COMMITExecute();
    void A_CANCELExecute();
    // A choice closed for now, and why: the button greyed with the reason as its hint, and the reason
    // in the note under the choices (L_REASONS, "※" and one line per reason), so that nobody is left
    // guessing why it does not answer.
    void refuseChoice(QPushButton* choice, const QString& reason);

protected:
    // Where the concrete dialog puts its controls, above the buttons.
    QVBoxLayout* body() const { return body_; }
    // The dialog's checks and question before it closes committed; false keeps it open.
    virtual bool commitChecks() { return true; }
    // The show handler's own part (values read from the caller), after COMMIT_FLG was cleared.
    virtual void readValues() {}
    // A further button on the row of the two, right of them (a third answer such as 中止): run, then
    // the dialog closes uncommitted.
    QPushButton* addButton(const QString& objectName, const QString& caption, std::function<void()> run);
    // Fixes the size to what the body asks, once the body is filled; a least size the dialog set stands.
    void fixSize();
    // OK is the default button: Enter presses it from every control (a check box, a choice, a colour
    // panel) unless another push button has the focus, which Enter presses instead. Without this,
    // Enter moves on from the controls as in every window.
    void commitOnEnter();
    // Shown centred on the window that opened it rather than on the main window.
    void centreOnOwner() { onOwner_ = true; }
    // A titled box on the body with its controls one below the other; a check box named name on it.
    QGroupBox* addGroup(const QString& title, const QString& objectName = {});
    QCheckBox* addCheck(QGroupBox* group, const QString& name, const QString& caption);

    // --- bindings: a value is shown from its source on every show and written back by OK once the
    // dialog's own checks passed (キャンセル, Esc and the close box write nothing).
    // A flag of the dialog's settings group ("True" / "False"; missing or empty: byDefault).
    QCheckBox* bindFlag(QCheckBox* box, const QString& key, bool byDefault = true);
    // A flag of the program's settings, saved under its name.
    QCheckBox* bindFlag(QCheckBox* box, bool ProgramSettings::*member, const QString& name);
    // A flag of the caller's own (a screen's property); a radio button too (bind each of its group,
    // the one read true is checked).
    template <class Button>
    Button* bindFlag(Button* button, std::function<bool()> read, std::function<void(bool)> write)
    {
        bindButton(button, std::move(read), std::move(write));
        return button;
    }
    // Radio buttons standing for the texts of one setting of the dialog's group: the one of the stored
    // text is checked (another text or none: the first), OK writes the checked one's text.
    void bindChoice(const QString& key, const QList<std::pair<QAbstractButton*, QString>>& choices);
    // A colour of the program's settings, saved under its name together with the colour dialog's
    // custom colours; reset is what 初期化 puts back.
    ColourSwatch* bindColour(ColourSwatch* swatch, TColor ProgramSettings::*member, const QString& name,
                             TColor reset = Colors::clWindow);
    // The button 初期化(&I): every bound colour back to its reset value, nothing stored.
    QPushButton* colourReset(QWidget* parent);
    // The program's colours of the amount columns, bound, in a box titled title on the body: 請負金額
    // (P_KCOLOR), 請求金額 (P_SCOLOR), 入金額 (P_NCOLOR) and, with cost, 原価 (P_GCOLOR), 初期化
    // (Button3) below them.
    QList<ColourSwatch*> amountColours(const QString& title, bool cost);
    // A chooser's large button with the slip glyph above its caption (or beside it): a click runs
    // chosen, and when it answers true the dialog closes committed (a choice that asks further and is
    // cancelled keeps it open).
    QPushButton* addChoice(QBoxLayout* row, const QString& objectName, const QString& caption, const QString& hint,
                           std::function<bool()> chosen, ChoiceButton::Glyph glyph = ChoiceButton::Glyph::Above);

    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

private:
    void bindButton(QAbstractButton* button, std::function<bool()> read, std::function<void(bool)> write);
    struct Binding {
        QPointer<QWidget> widget;
        std::function<void()> show;
        std::function<void()> store;
    };
    QHBoxLayout* buttons_ = nullptr;
    QVBoxLayout* body_ = nullptr;
    QLabel* reasons_ = nullptr;
    QList<Binding> bindings_;
    bool escapeCancels_ = true;
    bool onOwner_ = false;
    bool commitOnEnter_ = false;
    QList<std::pair<QPointer<ColourSwatch>, TColor>> resets_;
};
