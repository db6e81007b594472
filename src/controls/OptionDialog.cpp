/*
 * Base for small option dialogs that load stored values into their widgets and write them back on
 * commit. The bind methods record a read and a store step per widget in bindings_. Showing the
 * dialog runs the read steps and then readValues, and A_COMMITExecute runs the store steps after
 * its checks pass. Cancelling or closing stores no bound value, and COMMIT_FLG tells the caller
 * which way the dialog ended. Layout helpers fill body_ from top to bottom, above the button row
 * the constructor may add.
 */
#include "OptionDialog.h"

#include "ColourSwatch.h"
#include "ScreenContext.h"

#include <platform/Settings.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

OptionDialog::OptionDialog(QWidget* parent, const QString& settingsGroup, const QString& caption, Buttons buttons)
    : QDialog(parent), ScreenBase(this, settingsGroup)
{
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    auto* outer = new QVBoxLayout(this);
    body_ = new QVBoxLayout;
    outer->addLayout(body_);
    // Both actions are made before the early return below, so a dialog without a button row still
    // has them and their keys.
    A_COMMIT = ScreenBase::addAction(QStringLiteral("A_COMMIT"), buttons.commit, buttons.commitKey, [this] { A_COMMITExecute(); });
    A_CANCEL = ScreenBase::addAction(QStringLiteral("A_CANCEL"), buttons.cancel, buttons.cancelKey, [this] { A_CANCELExecute(); });
    A_COMMIT->setToolTip(buttons.commitHint);
    A_CANCEL->setToolTip(buttons.cancelHint);
    A_COMMIT->setStatusTip(buttons.commitHint);
    A_CANCEL->setStatusTip(buttons.cancelHint);
    useFocusColour();
    useEnterNavigation();
    escapeCancels_ = buttons.escapeCancels;
    if (buttons.none)
        return;
    auto* row = new QHBoxLayout;
    row->addStretch();
    BB_COMMIT = new QPushButton(buttons.commit, this);
    BB_COMMIT->setObjectName(QStringLiteral("BB_COMMIT"));
    BB_COMMIT->setToolTip(buttons.commitHint);
    // A push button in a QDialog is auto-default unless told otherwise, and Enter would then press
    // it instead of following the Enter navigation set up above.
    BB_COMMIT->setAutoDefault(false);
    BB_CANCEL = new QPushButton(buttons.cancel, this);
    BB_CANCEL->setObjectName(QStringLiteral("BB_CANCEL"));
    BB_CANCEL->setToolTip(buttons.cancelHint);
    BB_CANCEL->setAutoDefault(false);
    connect(BB_COMMIT, &QPushButton::clicked, A_COMMIT, &QAction::trigger);
    connect(BB_CANCEL, &QPushButton::clicked, A_CANCEL, &QAction::trigger);
    row->addWidget(BB_COMMIT);
    row->addWidget(BB_CANCEL);
    outer->addLayout(row);
    // Set only when the button row exists; addButton appends to it and so needs a dialog built
    // with buttons.
    buttons_ = row;
}

OptionDialog::~OptionDialog() = default;

// Commits in a fixed order: checks, the caller's action, the bound values, then the close. A
// refusal by either of the first two leaves the dialog open with nothing bound stored.
void OptionDialog::A_COMMITExecute()
{
    if (!commitChecks())
        return;
    if (commitAction && !commitAction())
        return;
    // Bound values are written only once the caller's write has taken.
    for (const Binding& b : bindings_)
        if (b.widget)
            b.store();
    // resets_ is filled by bindColour alone, so a dialog without bound swatches leaves the custom
    // colours untouched.
    if (!resets_.isEmpty())
        ColourSwatch::storeCustomColours();
    // Set before done, which emits the finished and accepted signals, so their handlers already
    // see the result.
    COMMIT_FLG = true;
    QDialog::done(QDialog::Accepted);
}

void OptionDialog::A_CANCELExecute()
{
    COMMIT_FLG = false;
    QDialog::done(QDialog::Rejected);
}

// Adds a further button after the commit and cancel buttons. Its click runs the given function, if
// there is one, and then ends the dialog as rejected, so bound values are not stored.
QPushButton* OptionDialog::addButton(const QString& objectName, const QString& caption, std::function<void()> run)
{
    auto* b = new QPushButton(caption, this);
    b->setObjectName(objectName);
    b->setAutoDefault(false);
    buttons_->addWidget(b);
    connect(b, &QPushButton::clicked, this, [this, run] {
        if (run)
            guard(run);
        COMMIT_FLG = false;
        QDialog::done(QDialog::Rejected);
    });
    return b;
}

// Disables a choice and gives the reason both as its tool tip and as a line under the body. The
// label is made at the first refusal, and two choices refused for the same reason share one line.
void OptionDialog::refuseChoice(QPushButton* choice, const QString& reason)
{
    choice->setEnabled(false);
    choice->setToolTip(reason);
    if (!reasons_) {
        reasons_ = new QLabel(this);
        reasons_->setObjectName(QStringLiteral("L_REASONS"));
        body_->addWidget(reasons_);
    }
    const QString line = QStringLiteral("※") + reason;
    // Splitting an empty string yields one empty entry, which would put a blank line above the
    // first reason; hence the separate case.
    QStringList lines = reasons_->text().isEmpty() ? QStringList() : reasons_->text().split(QLatin1Char('\n'));
    if (lines.contains(line))
        return;
    lines << line;
    reasons_->setText(lines.join(QLatin1Char('\n')));
    // The size was fixed to the choices alone.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    fixSize();
}

// Fixes the dialog to its content, so call it once the content is complete; adding more later
// means lifting the limits first, as refuseChoice does. With a declared minimum of 400 by 200 and
// a size hint of 320 by 240 the result is 400 by 240.
void OptionDialog::fixSize()
{
    adjustSize();
    // A size the dialog declares is its least: the layout may widen it, never narrow it.
    setFixedSize(sizeHint().expandedTo(minimumSize()));
}

void OptionDialog::commitOnEnter()
{
    // Needs the commit button, and a repeated call changes nothing.
    if (!BB_COMMIT || commitOnEnter_)
        return;
    BB_COMMIT->setDefault(true);
    commitOnEnter_ = true;
    // Installed after the window's Enter path, so that it is asked first.
    installEventFilter(this);
}

bool OptionDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (commitOnEnter_ && watched == this && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        // Enter on the number pad carries the keypad modifier, so that one is ignored; Enter with
        // Shift, Ctrl or Alt is not taken here.
        const bool enter = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                           !(key->modifiers() & ~Qt::KeypadModifier);
        QWidget* focus = QApplication::focusWidget();
        // A push button with the focus takes Enter itself, as the window's Enter path gives it.
        if (enter && focus && focus->window() == this && !qobject_cast<QPushButton*>(focus) &&
            !qobject_cast<QToolButton*>(focus)) {
            // With the action disabled the key is still consumed, so Enter does not fall through
            // to other handling.
            if (A_COMMIT->isEnabled())
                A_COMMIT->trigger();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

QGroupBox* OptionDialog::addGroup(const QString& title, const QString& objectName)
{
    auto* group = new QGroupBox(title, this);
    group->setObjectName(objectName);
    // The layout installs itself on the group; addCheck relies on it being there.
    new QVBoxLayout(group);
    body_->addWidget(group);
    return group;
}

QCheckBox* OptionDialog::addCheck(QGroupBox* group, const QString& name, const QString& caption)
{
    auto* box = new QCheckBox(caption, group);
    box->setObjectName(name);
    group->layout()->addWidget(box);
    return box;
}

// Binds a check box to a flag in the dialog's own settings; the default applies at reading time,
// on each showing.
QCheckBox* OptionDialog::bindFlag(QCheckBox* box, const QString& key, bool byDefault)
{
    return bindFlag<QCheckBox>(
        box, [this, key, byDefault] { return Settings::readFlag(*settings(), key, byDefault); },
        [this, key](bool on) { Settings::writeFlag(*settings(), key, on); });
}

// Binds a check box to a member of the shared program settings. The value is set through the
// member and saved through the name, so both must denote the same setting.
QCheckBox* OptionDialog::bindFlag(QCheckBox* box, bool ProgramSettings::*member, const QString& name)
{
    return bindFlag<QCheckBox>(
        box, [member] { return ScreenContext::settings().*member; },
        [member, name](bool on) {
            ProgramSettings& s = ScreenContext::settings();
            s.*member = on;
            s.saveValue(name);
        });
}

// The base of the button bindings here. The write function gets the state whether on or off and
// may be empty for a button that is only shown; the read function is required.
void OptionDialog::bindButton(QAbstractButton* button, std::function<bool()> read, std::function<void(bool)> write)
{
    bindings_.append({button, [button, read] { button->setChecked(read()); },
                      [button, write] {
                          if (write)
                              write(button->isChecked());
                      }});
}

// Binds a set of exclusive buttons to one text value. With choices "A" and "B", a stored "B"
// checks the second, while a missing value or an unlisted "X" checks the first.
void OptionDialog::bindChoice(const QString& key, const QList<std::pair<QAbstractButton*, QString>>& choices)
{
    QStringList texts;
    for (const auto& choice : choices)
        texts << choice.second;
    for (const auto& [button, text] : choices) {
        const bool first = text == texts.first();
        bindButton(
            button,
            [this, key, text, first, texts] {
                const QString stored = settings()->value(key).toString();
                return stored == text || (first && !texts.contains(stored));
            },
            [this, key, text](bool on) {
                // Only the checked button writes; otherwise an unchecked one later in the list
                // would overwrite the choice.
                if (on)
                    settings()->setValue(key, text);
            });
    }
}

ColourSwatch* OptionDialog::bindColour(ColourSwatch* swatch, TColor ProgramSettings::*member, const QString& name,
                                       TColor reset)
{
    bindings_.append({swatch, [swatch, member] { swatch->setColour(ScreenContext::settings().*member); },
                      [swatch, member, name] {
                          ProgramSettings& s = ScreenContext::settings();
                          s.*member = swatch->colour();
                          s.saveValue(name);
                      }});
    // Remembered for colourReset, which changes the swatch alone; the setting follows at commit.
    resets_.append({swatch, reset});
    return swatch;
}

QList<ColourSwatch*> OptionDialog::amountColours(const QString& title, bool cost)
{
    struct Colour {
        const char16_t* label;
        const char* panel;
        TColor ProgramSettings::*member;
        const char* setting;
    };
    static const Colour colours[] = {{u"請負金額", "P_KCOLOR", &ProgramSettings::ColKColor, "ColKColor"},
                                     {u"請求金額", "P_SCOLOR", &ProgramSettings::ColSColor, "ColSColor"},
                                     {u"入金額", "P_NCOLOR", &ProgramSettings::ColNColor, "ColNColor"},
                                     {u"原価", "P_GCOLOR", &ProgramSettings::ColGColor, "ColGColor"}};
    auto* box = new QGroupBox(title, this);
    auto* grid = new QGridLayout(box);
    QList<ColourSwatch*> swatches;
    for (const Colour& c : colours) {
        // Leaving the loop here works because the cost colour is the last entry of the table; a
        // new entry belongs before it.
        if (!cost && c.member == &ProgramSettings::ColGColor)
            break;
        const int row = int(swatches.size());
        swatches << bindColour(ColourSwatch::inGrid(grid, row, QString::fromUtf16(c.label), QString::fromLatin1(c.panel)),
                               c.member, QString::fromLatin1(c.setting));
    }
    // The reset button goes in the row below the swatches: row 4 with the cost colour, row 3
    // without.
    grid->addWidget(colourReset(box), int(swatches.size()), 1);
    body_->addWidget(box);
    return swatches;
}

QPushButton* OptionDialog::colourReset(QWidget* parent)
{
    auto* b = new QPushButton(QStringLiteral("初期化(&I)"), parent);
    b->setObjectName(QStringLiteral("Button3"));
    b->setToolTip(QStringLiteral("設定した色を初期化します。"));
    b->setAutoDefault(false);
    // Walks resets_ at the time of the click, so it resets every swatch bound in the dialog,
    // including those outside this button's group or bound later.
    connect(b, &QPushButton::clicked, this, [this] {
        for (const auto& [swatch, colour] : resets_)
            if (swatch)
                swatch->setColour(colour);
    });
    return b;
}

// Adds a large button that is itself the answer. When chosen returns false the dialog stays open;
// when true it closes as accepted without passing through A_COMMITExecute, so bindings are not
// stored.
QPushButton* OptionDialog::addChoice(QBoxLayout* row, const QString& objectName, const QString& caption, const QString& hint,
                                     std::function<bool()> chosen, ChoiceButton::Glyph glyph)
{
    auto* b = new ChoiceButton(style()->standardIcon(QStyle::SP_FileIcon), caption, glyph, this);
    b->setObjectName(objectName);
    b->setToolTip(hint);
    b->setMinimumSize(110, 60);
    b->setAutoDefault(false);
    row->addWidget(b);
    connect(b, &QPushButton::clicked, this, [this, chosen = std::move(chosen)] {
        if (!chosen())
            return;
        COMMIT_FLG = true;
        QDialog::done(QDialog::Accepted);
    });
    return b;
}

void OptionDialog::showEvent(QShowEvent* event)
{
    // A spontaneous show comes from the window system, such as restoring a minimised window;
    // reloading then would discard what the user has entered.
    if (!event->spontaneous()) {
        COMMIT_FLG = false;
        for (const Binding& b : bindings_)
            if (b.widget)
                b.show();
        // Runs after the bound widgets are filled, so an override can build on their values.
        readValues();
        if (onOwner_ && parentWidget()) {
            const QRect p = parentWidget()->window()->frameGeometry();
            // Lines up the two centres: with the owner's centre at 500, 400 and a dialog of 200 by
            // 100, whose own centre is 99, 49, the dialog moves to 401, 351.
            move(p.center() - rect().center());
        } else {
            Screen::centreOnMainWindow(this);
        }
    }
    QDialog::showEvent(event);
}

void OptionDialog::keyPressEvent(QKeyEvent* event)
{
    if (Screen::pressButtonByLetter(this, event))
        return;
    // QDialog would answer Escape by rejecting, so the key is consumed here when the dialog is not
    // to be cancelled by it.
    if (!escapeCancels_ && event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// QDialog comes here for Escape and for the title bar's close button; the flag is cleared as in
// A_CANCELExecute, which closes through done instead.
void OptionDialog::reject()
{
    COMMIT_FLG = false;
    QDialog::reject();
}
