#pragma once
// What every master screen shares: the gradient label panels and the mode panel of the headers,
// actions whose slots run inside one guard, the hourglass, the Enter/Up/Down focus moves, the
// window memory of "Top", "Left", "Width" and "Height", and centring on the main window.
// The guard shows database and data errors through Msg, lets a silent abort pass and keeps every
// exception out of the event loop; nothing else here throws.
#include <QKeySequence>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QString>
#include <exception>
#include <functional>
#include <initializer_list>
#include <optional>

class QAction;
class QKeyEvent;
class QRect;
class QSettings;
class QWidget;

// A label panel painted with the header colours of the settings: a vertical gradient from
// TitleFromColor to TitleColor, a border in PanelBorderColor and the text in TitleFontColor.
class GradientPanel : public QLabel {
    Q_OBJECT
public:
    explicit GradientPanel(const QString& text = {}, QWidget* parent = nullptr);
    explicit GradientPanel(QWidget* parent) : GradientPanel(QString(), parent) {}  // for forms
    // With a layout (a strip holding other widgets) the panel is as large as its layout asks.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The mode panel P_KUBUN: "新規" in green for a new record, "修正" in red for a change. The edit
// dialog tells the mode from this caption.
class ModePanel : public QLabel {
    Q_OBJECT
public:
    explicit ModePanel(QWidget* parent = nullptr);
    void setNew();
    void setChange();
    bool isNew() const;
    QColor fontColor() const;

    static const QString& newText();
    static const QString& changeText();
};

namespace Screen {

// Runs body; whatever it throws is shown through Msg and kept out of the event loop: a validation
// error as a warning that focuses the widget bound to its field, a duplicate key as
// "登録エラーが発生しました。", a conflict (a lock conflict, or ApplyConflict from a save) as the conflict text, any other database error as a sentence
// without the server's text (details to the debug output); a silent abort ends quietly. Returns false
// when body did not complete.
bool guard(QWidget* screen, const std::function<void()>& body);
// The sentence shown for what was thrown (the guard's catch), for callers that catch themselves.
void showError(QWidget* screen, const std::exception_ptr& failure);
// The widget of screen bound to the field (a DBEdit, or any widget with that "dataField" property).
QWidget* fieldWidget(QWidget* screen, const QString& fieldName);
// The caption a screen shows for a field's widget: the label left of it on its row (of a grid, a form
// or a row of widgets), looked for from the widget out to its window; empty when there is none.
QString captionOf(const QWidget* field);
const QString& registerErrorText();  // "登録エラーが発生しました。"
const QString& conflictText();       // "登録が競合しました。…"

// A command of a screen shown nowhere but in its keys and menus (Command::create): a QAction named
// name with the caption and the key (the caption's Alt letter acting through keepAltChordsFromText),
// added to owner, whose triggered signal runs slot through guard().
QAction* addAction(QWidget* owner, const QString& name, const QString& caption, const QKeySequence& key,
                   std::function<void()> slot, Qt::ShortcutContext context = Qt::WindowShortcut);

// From the first call on, an Alt chord that no command took (Alt+Y with no Y command) is dropped
// instead of reaching the focused widget, where a text field would take the letter as typed text and
// a list would jump to it. Open menus still take their letters.
void keepAltChordsFromText();

// From the first call on, what the keys do in every window, whoever built it: Enter moves on as Tab
// does, so the control it reaches shows its focus mark as after Tab (Qt draws the mark of a check box
// or radio button only once the keyboard moved the focus, and counts Tab and the arrows, not Enter);
// Tab and Shift+Tab leave a memo (QPlainTextEdit, QTextEdit) as they leave every field, Enter starting
// a new line there; Tab and Shift+Tab reach a group of radio buttons at its checked one; Enter in a
// typed box (an editable combo box outside a grid, its list closed) moves on even while its text is
// selected.
void keepKeyRules();

// The hourglass for a scope, also when the scope is left by an exception; restore() ends it early.
// A modal dialog or message box shown while it is on lifts it until that window closes: the user
// works there (a scope begun inside that window shows it again over the window).
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
    void restore();

private:
    bool on_ = true;
};

// Windows disabled for a scope, so that a long run takes input only through its progress dialog
// (create that dialog inside the scope: a window created later stays enabled); enabled again, in
// reverse order, also when the scope is left by an exception. Null windows are skipped. The control
// that had the focus gets it back: disabling took it away, and the window's keys would be dead.
class DisabledWhile {
public:
    explicit DisabledWhile(std::initializer_list<QWidget*> windows);
    ~DisabledWhile();
    DisabledWhile(const DisabledWhile&) = delete;
    DisabledWhile& operator=(const DisabledWhile&) = delete;

private:
    QList<QPointer<QWidget>> windows_;
    QPointer<QWidget> focus_;
};

// For a command that takes the keys to its push button first (登録 posts the field typed in): when
// the scope ends, by a return or a throw, with the window still shown and the keys still on that
// button (a conflict, a refused save), they go back to the field, or the grid's cell, that had them
// as the scope began; a warning that put them into a field leaves them there.
class KeysBack {
public:
    KeysBack(QWidget* window, QWidget* button);
    ~KeysBack();
    KeysBack(const KeysBack&) = delete;
    KeysBack& operator=(const KeysBack&) = delete;

private:
    QPointer<QWidget> window_, button_, field_;
    int row_ = -1, column_ = -1;  // the grid's current cell when field_ is a grid
};

// The control that had the focus before a modal window or a disabled spell gets it back, its window
// activated again (without a window manager nobody else does): a screen's keys would be dead until
// the user clicks into it. Nothing when the control is gone, hidden or disabled, or while a modal
// window is still open.
void giveFocusBack(QWidget* control);

// A question dialog's answer by the plain letter its button shows ("はい(&Y)" by Y), as a message box
// takes it, unless the focus is in a field that takes the letter as text: the button is clicked and
// true returned.
bool pressButtonByLetter(QWidget* dialog, const QKeyEvent* event);

// Focus moves of the entry screens: +1 for Enter and Down, -1 for Up, 0 when the control keeps the
// key (grids, spin boxes, an open or Alt+Down combo list, Enter in a memo, push buttons, the arrows on
// a check box or radio button).
int navigationStep(const QKeyEvent* event, const QWidget* focus);

// Window memory under a subkey of the settings ("Fjyutyu_kubun_list"): position and size; Top and
// Left become 120 when they cannot be read and the size stays as designed. The window is then put
// back on the screen when it lies outside it.
void restoreWindow(QWidget* window, const QString& settingsKey);
void storeWindow(const QWidget* window, const QString& settingsKey);

// The place of a window as "Top", "Left", "Width" and "Height" under group ("" for the settings'
// current group): the window's own area, without the frame a window manager adds around it. The frame
// is added on the screen and never read back, so a window put where it was stored opens exactly there
// (stored as the frame's corner and put back as the window's, it would move by the title bar's height
// at each opening). readPlace answers what is stored (a size of 0 where none is); placeWindow puts the
// window there, resized when withSize, moved into the visible area of the screen it is on (of the
// first screen when on none): its top left corner inside it, and enough of it to take hold of.
std::optional<QRect> readPlace(const QSettings& settings, const QString& group);
void writePlace(QSettings& settings, const QString& group, const QWidget* window, bool withSize = true);
void placeWindow(QWidget* window, QRect place, bool withSize = true);
// A place for a window on the screen that holds it (the first screen when none does), for placeWindow:
// where the screen's work area is smaller than the window's least size or than place, they give way to
// the work area less the window's frame (less a title bar's height while the frame is not known yet);
// and what would reach below the work area is moved up.
QRect fitToScreen(QWidget* window, QRect place);
// Keeps a dialog that is shown again and again (a condition dialog) where the user left it: its place
// at each hide is put back at the next show, as above.
void keepPlaceAcrossShows(QWidget* window);

// Centres a dialog on the main window (or on the screen without one).
void centreOnMainWindow(QWidget* dialog);

}  // namespace Screen
