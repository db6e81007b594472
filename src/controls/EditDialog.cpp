/*
 * Builds a dialog that edits one record of a client dataset, from a declaration naming the
 * dataset, its key and the texts to show. The setup calls fill lists of edits, bindings, checks
 * and aids, and the first show connects, opens and loads them, so setup has to be done by then.
 * Registering hands the widgets' values to the dataset, runs the checks in the order they were
 * declared, posts and saves. Cancelling drops the pending changes instead. The loading flag keeps
 * the program's own filling from counting as typing, and EDIT_FLG tells the closing code whether
 * there is still a record to ask about.
 */
#include "EditDialog.h"

#include "DBEdit.h"
#include "MessageBox.h"
#include "ScreenContext.h"

#include <data/MasterTable.h>
#include <data/MemberRange.h>
#include <dataset/ApplyResult.h>
#include <dataset/ClientDataSet.h>
#include <dataset/DataSetError.h>
#include <dataset/SaveBatch.h>
#include <platform/Colors.h>
#include <platform/Settings.h>

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QDebug>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QScopedValueRollback>
#include <QVBoxLayout>

namespace {

// Removes the tool-tips of a window whose hints are switched off in the settings.
void applyHintSetting(QWidget* window)
{
    // Runs once, at the first show, over the children that exist then; a widget made later keeps
    // its tool-tip whatever the setting says.
    if (ScreenContext::settings().ShowHint)
        return;
    for (QWidget* w : window->findChildren<QWidget*>())
        w->setToolTip(QString());
}

// An explicit settings group wins. Otherwise the form name is used, with its second character
// removed when it starts with F_: F_ITEM gives FITEM, while ITEM stays ITEM.
QString groupOf_EditDialog(const EditDialog::Declaration& d)
{
    if (!d.settingsGroup.isEmpty())
        return d.settingsGroup;
    QString g = d.form;
    return g.startsWith(QStringLiteral("F_")) ? g.remove(1, 1) : g;
}

}  // namespace

const QString& EditDialog::numberingRefusal()
{
    static const QString t = QStringLiteral("CodeNoが数字のみでないため、自動採番することができません。");
    return t;
}

const QString& EditDialog::numberingQuestion()
{
    static const QString t = QStringLiteral("CodeNoを採番します。よろしいですか？");
    return t;
}

QString EditDialog::nextCode(qint64 maxNumber, int width)
{
    // The width is a minimum filled with zeros on the left, not a limit: 41 with width 5 gives
    // 00042, with width 0 it gives 42, and 999 with width 3 gives 1000.
    return QStringLiteral("%1").arg(maxNumber + 1, width, 10, QLatin1Char('0'));
}

// The settings group is computed for the ScreenBase base, which is initialised before the member
// decl_, so the declaration is still whole when it is read and is moved from only afterwards.
EditDialog::EditDialog(QWidget* parent, Declaration declaration)
    : QDialog(parent), ScreenBase(this, groupOf_EditDialog(declaration)), decl_(std::move(declaration))
{
    // The rest of the class, the destructor included, dereferences this pointer without testing
    // it. Throwing here means the destructor's body never runs for such a dialog.
    if (!decl_.dataset)
        throw std::logic_error("edit dialog without its dataset");
    setObjectName(decl_.form);
    setWindowTitle(decl_.caption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    createControls();
    useFocusColour();
    keepFocus();
}

// The first choice that exists wins: the declared start field, the first edit placed in a row, the
// first bound widget if it is still alive, and at last the register button, so the result is never
// null once the controls are made.
QWidget* EditDialog::focusFallback() const
{
    if (startFocus_)
        return startFocus_;
    if (!edits_.isEmpty())
        return edits_.first();
    return !bindings_.isEmpty() && bindings_.first().widget ? bindings_.first().widget.data() : BB_COMMIT;
}

EditDialog::~EditDialog()
{
    // The screen's own part is gone by now: closing must not call back into it through the
    // connections it made to its datasets.
    for (ClientDataSet* ds : decl_.alsoOpened) {
        disconnect(ds, nullptr, this, nullptr);
        ds->close();
    }
    // The dialog only closes its datasets and does not delete them. The connections go first here
    // as well, because closing may announce itself to this object.
    disconnect(decl_.dataset, nullptr, this, nullptr);
    decl_.dataset->close();
}

void EditDialog::createControls()
{
    P_KUBUN = new ModePanel(this);
    P_KUBUN->setNew();

    BB_COMMIT = new QPushButton(QStringLiteral("登録 ［F11］"), this);
    BB_COMMIT->setObjectName(QStringLiteral("BB_COMMIT"));
    BB_COMMIT->setToolTip(QStringLiteral("内容を登録して画面を閉じます。"));
    BB_CANCEL = new QPushButton(QStringLiteral("中止 ［F12］"), this);
    BB_CANCEL->setObjectName(QStringLiteral("BB_CANCEL"));
    BB_CANCEL->setToolTip(QStringLiteral("編集を中止して画面を閉じます。"));
    for (QPushButton* b : {BB_COMMIT, BB_CANCEL}) {
        // Enter moves between the fields; it never presses a button by default.
        b->setAutoDefault(false);
        b->setDefault(false);
        b->setMinimumSize(110, 34);
    }

    // The commands carry the hints of their buttons; a screen may word its command's own.
    A_COMMIT = addCommand({.name = QStringLiteral("A_COMMIT"), .caption = QStringLiteral("登録"), .key = Qt::Key_F11,
                           .hint = BB_COMMIT->toolTip()},
                          [this] { registerRecord(); });
    A_CANCEL = addCommand({.name = QStringLiteral("A_CANCEL"), .caption = QStringLiteral("中止"), .key = Qt::Key_F12,
                           .hint = BB_CANCEL->toolTip()},
                          [this] { A_CANCELExecute(); });
    // F4 has one action for the whole dialog; A_LISTExecute decides from the focused widget which
    // aid it runs.
    A_LIST = addAction(QStringLiteral("A_LIST"), QString(), Qt::Key_F4, [this] { A_LISTExecute(); });
    A_MAX_CODENO = addAction(QStringLiteral("A_MAX_CODENO"), QString(), QKeySequence(), [this] { A_MAX_CODENOExecute(); });
    A_IMEMODE = addAction(QStringLiteral("A_IMEMODE"), QString(), QKeySequence(QStringLiteral("Ctrl+Shift+W")), [this] {
        QWidget* f = QApplication::focusWidget();
        ShellServices::Imeset(this, ShellServices::GetImeMode(f));
    });
    // Button and action are tied both ways: a click triggers the action, and a change of the
    // action's enabled state is passed to the button. Code that blocks registering therefore
    // disables A_COMMIT, not the button.
    for (const auto& [button, action] : {std::pair{BB_COMMIT, A_COMMIT}, std::pair{BB_CANCEL, A_CANCEL}}) {
        connect(button, &QPushButton::clicked, action, &QAction::trigger);
        connect(action, &QAction::enabledChanged, button, &QPushButton::setEnabled);
    }

    top_ = new QHBoxLayout;
    header_ = top_;
    top_->addWidget(P_KUBUN);
    top_->addStretch();
    setCommandPlaces(nullptr, header_);

    fields_ = new QGridLayout;
    fields_->setHorizontalSpacing(4);
    fields_->setVerticalSpacing(6);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BB_COMMIT);
    buttons->addWidget(BB_CANCEL);

    root_ = new QVBoxLayout(this);
    // With this constraint the window follows the size its contents ask for and cannot be resized
    // by the user. useForm() and addSide() lift it, since what they add is meant to stretch.
    root_->setSizeConstraint(QLayout::SetFixedSize);
    root_->setContentsMargins(10, 10, 10, 10);
    root_->setSpacing(10);
    root_->addLayout(top_);
    body_ = new QHBoxLayout;
    body_->setSpacing(10);
    column_ = new QVBoxLayout;
    column_->addLayout(fields_);
    column_->addStretch();
    body_->addLayout(column_);
    root_->addLayout(body_, 1);
    root_->addLayout(buttons);
}

// The tool bar is made only when the first command with the Tool place arrives, so a dialog
// without such commands shows no empty bar. It has to be announced through setCommandPlaces()
// before the base class places the action.
void EditDialog::placeCommand(QAction* action, const Command& command)
{
    if (command.place == Command::Tool && !commandBar()) {
        auto* bar = new QToolBar(this);
        bar->setObjectName(QStringLiteral("ToolBar1"));
        bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
        header_->addWidget(bar);
        setCommandPlaces(bar, header_);
    }
    ScreenBase::placeCommand(action, command);
}

// Puts a ready-made form between the row grid and the stretch below it, and makes the dialog
// resizable, in height only for FormWidth::Fixed. Call it before the dialog is shown: Qt hides a
// visible window when its flags change.
void EditDialog::useForm(QWidget* body, const QSize& minimum, FormWidth width)
{
    body->setParent(this);
    column_->insertWidget(column_->indexOf(fields_) + 1, body, 1);
    root_->setSizeConstraint(QLayout::SetDefaultConstraint);
    if (width == FormWidth::Fixed) {
        // Nothing to maximise: the width stays.
        setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
        setMinimumSize(minimum);
        setFixedWidth(minimum.width());
        return;
    }
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    setMinimumSize(minimum);
}

// Replaces where automatic numbering gets the highest code and the code width. An empty function
// leaves the master table's answer in force, and the width function is asked only when the
// declaration pads its codes.
void EditDialog::numberingSource(std::function<std::optional<qint64>()> maxCode, std::function<int()> width)
{
    maxCode_ = std::move(maxCode);
    codeWidth_ = std::move(width);
}

DBEdit* EditDialog::addEdit(const QString& objectName, const QString& label, const QString& field, const QString& hint,
                            TImeMode ime, int width)
{
    QWidget* panel = captionPanel(label);
    auto* e = new DBEdit(this);
    e->setObjectName(objectName);
    e->setToolTip(hint);
    // A width of zero or less stands for the declaration's common field width.
    e->setFixedWidth(width > 0 ? width : decl_.fieldWidth);
    e->setDataField(decl_.dataset, field);
    ShellServices::setImeMode(e, ime);
    placeRow(panel, {e}, e->sizeHint().height() + 4);
    return e;
}

// The panels are numbered in the order they are made, LMDSimplePanel1, LMDSimplePanel2 and so on,
// so adding a row in the middle renames the panels of the rows after it.
QWidget* EditDialog::captionPanel(const QString& label)
{
    auto* panel = new GradientPanel(label, this);
    panel->setObjectName(QStringLiteral("LMDSimplePanel%1").arg(++panels_));
    panel->setFixedWidth(decl_.labelWidth);
    return panel;
}

// The common end of all row-building calls: caption in column 0, widgets in column 1, in the
// current group's grid if beginGroup() has been called and in the main grid otherwise. Several
// widgets share the cell through a horizontal line of their own.
void EditDialog::placeRow(QWidget* caption, const QList<QWidget*>& widgets, int height)
{
    QGridLayout* grid = group_ ? group_ : fields_;
    // An empty QGridLayout already reports one row, so the first row lands at index 1 and row 0
    // stays empty, which takes no space.
    const int row = grid->rowCount();
    caption->setFixedHeight(height);
    grid->addWidget(caption, row, 0);
    for (QWidget* w : widgets) {
        w->setFixedHeight(height);
        // Only DBEdits passed directly are collected here; one nested inside a container widget is
        // not seen and must be bound to be handed over at registering. The contains test keeps an
        // edit from being listed twice.
        if (auto* e = qobject_cast<DBEdit*>(w); e && !edits_.contains(e))
            edits_ << e;
    }
    if (widgets.size() == 1) {
        grid->addWidget(widgets.first(), row, 1, Qt::AlignLeft);
        return;
    }
    auto* line = new QHBoxLayout;
    line->setSpacing(4);
    for (QWidget* w : widgets)
        line->addWidget(w);
    line->addStretch();
    grid->addLayout(line, row, 1);
}

// The widgets may come without a parent, and the caption is a child of the dialog, so they are all
// moved to the group box or the dialog before they are laid out. The height comes from a plain
// line edit, which keeps rows of different widgets equally high.
void EditDialog::addRow(QWidget* caption, const QList<QWidget*>& widgets)
{
    caption->setParent(group_ ? group_->parentWidget() : this);
    for (QWidget* w : widgets)
        w->setParent(group_ ? group_->parentWidget() : this);
    placeRow(caption, widgets, QLineEdit().sizeHint().height() + 4);
}

// From here on rows go into the new box, until another call starts the next one. The boxes are
// siblings, not nested: each takes a row of the main grid across both its columns.
QGroupBox* EditDialog::beginGroup(const QString& title)
{
    auto* box = new QGroupBox(title, this);
    group_ = new QGridLayout(box);
    group_->setHorizontalSpacing(4);
    group_->setVerticalSpacing(6);
    fields_->addWidget(box, fields_->rowCount(), 0, 1, 2);
    return box;
}

QWidget* EditDialog::addRow(const QString& label, QWidget* widget, QWidget* beside)
{
    QWidget* panel = captionPanel(label);
    // Only a widget with neither a minimum nor a maximum width gets the common one.
    // setFixedWidth() sets both, so a width chosen by the caller is kept.
    if (widget->maximumWidth() >= QWIDGETSIZE_MAX && widget->minimumWidth() == 0)
        widget->setFixedWidth(decl_.fieldWidth);
    if (beside)
        addRow(panel, {widget, beside});
    else
        addRow(panel, {widget});
    return widget;
}

// Adds a widget to the right of the column of rows, where it takes the extra width. As the window
// flags change, it has to be called before the dialog is shown.
void EditDialog::addSide(QWidget* side)
{
    side->setParent(this);
    body_->addWidget(side, 1);
    root_->setSizeConstraint(QLayout::SetDefaultConstraint);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
}

// Finds only edits placed by a row call, not those that are merely bound. With equal names the
// first one placed is returned, and null when there is none.
DBEdit* EditDialog::edit(const QString& objectName) const
{
    for (DBEdit* e : edits_)
        if (e->objectName() == objectName)
            return e;
    return nullptr;
}

void EditDialog::require(DBEdit* edit, const QString& message)
{
    checks_ << Check{Check::Kind::Required, edit, message, {}, {}, {}, {}};
}

// The value to exclude is a function because it is asked at the check itself: a new record may get
// its id only moments before, in A_COMMITExecute().
void EditDialog::unique(DBEdit* edit, std::function<QString(const QString&)> message, const QString& excludeColumn,
                        std::function<QString()> excludeValue)
{
    checks_ << Check{Check::Kind::Unique, edit, {}, std::move(message), excludeColumn, std::move(excludeValue), {}};
}

void EditDialog::check(QWidget* focus, std::function<bool()> ok, const QString& message)
{
    checks_ << Check{Check::Kind::Own, focus, message, {}, {}, {}, std::move(ok)};
}

// With neither a message nor a widget, a false result stops the registering without a word from
// Error_Chk(), so the function has to tell the user itself.
void EditDialog::check(std::function<bool()> ok)
{
    checks_ << Check{Check::Kind::Own, nullptr, {}, {}, {}, {}, std::move(ok)};
}

// The message function is called only when the check has failed, so it can describe the state at
// that moment. The value that messageOf receives is ignored.
void EditDialog::check(QWidget* focus, std::function<bool()> ok, std::function<QString()> message)
{
    checks_ << Check{Check::Kind::Own, focus, {}, [message](const QString&) { return message(); }, {}, {}, std::move(ok)};
}

// Sets up three things at once: a check at registering, the hint that showEvent() puts in the
// field while the table is empty, and Enter opening the list from an empty line edit. On failure
// the table is looked at again, so the text tells an empty list from a missing choice.
void EditDialog::requirePicked(QWidget* focus, std::function<bool()> ok, const QString& message, const QString& list,
                               const QString& table)
{
    check(focus, std::move(ok), std::function<QString()>([message, list, table] {
              return MasterTable::isEmpty(table) ? emptyListText(list) : message;
          }));
    pickedFrom_.append({focus, table});
    // Enter does not pass over the field while it is empty: its list opens.
    if (auto* e = qobject_cast<QLineEdit*>(focus))
        enterOpens(e, [e] { return e->text().trimmed().isEmpty(); }, [this] { A_LISTExecute(); });
}

// The list's name replaces each %1, so it appears three times in the text.
QString EditDialog::emptyListText(const QString& list)
{
    return QStringLiteral("%1がまだ登録されていません。\r\n%1の欄で［F4］キーを押して%1リストを開き、"
                          "［新規］（F1）で登録してください。")
        .arg(list);
}

// Ties a field to a widget found by object name, so the widget must already be a named child of
// the dialog; a wrong name throws at once instead of silently losing the field. Without a dataset
// the main one is meant. A DBEdit exchanges its data by itself, while other widgets depend on
// loadBindings() and storeBindings().
QWidget* EditDialog::bind(const QString& objectName, const QString& field, ClientDataSet* dataset)
{
    auto* w = findChild<QWidget*>(objectName);
    if (!w)
        throw std::logic_error("edit dialog binds a widget it does not have");
    ClientDataSet* ds = dataset ? dataset : decl_.dataset;
    if (auto* e = qobject_cast<DBEdit*>(w))
        e->setDataField(ds, field);
    w->setProperty("dataField", field);
    bindings_.append({w, ds, field});
    return w;
}

// Registers what F4 runs while the focus is on this widget or inside it. Unlike the overload for a
// DBEdit, it adds no button.
void EditDialog::aid(QWidget* widget, std::function<void()> run)
{
    aids_.append({widget, std::move(run)});
}

// The routine replaces the whole default save. The second function is asked only after the routine
// has returned false, to tell a conflict from other failures; without it each such failure is
// shown as the general one.
void EditDialog::saveRoutine(std::function<bool()> routine, std::function<ApplyResult::Kind()> failureKind)
{
    saveRoutine_ = std::move(routine);
    failureKind_ = std::move(failureKind);
}

// Used only when a new record whose key was reserved beforehand is cancelled. It receives KEY_ID
// and returns false when the row could not be given back.
void EditDialog::releaseKey(std::function<bool(const QString&)> release)
{
    releaseKey_ = std::move(release);
}

QString EditDialog::fieldOf(const QWidget* w) const
{
    if (auto* e = qobject_cast<const DBEdit*>(w))
        return e->dataField();
    return w ? w->property("dataField").toString() : QString();
}

void EditDialog::loadBindings()
{
    const QScopedValueRollback<bool> quiet(loading_, true);
    // Every data-aware edit of the dialog is shown again, however it was bound (addEdit, addRow, bind
    // or by hand): a dataset announces itself open before the data module attaches the handlers that
    // show ids as codes, so what the edits took from that announcement may be the bare id.
    for (DBEdit* e : findChildren<DBEdit*>())
        if (e->dataSet())
            e->reload();
    // Fills the bound widgets that are not DBEdits; those of a closed dataset are left as they
    // are. A date edit cannot be empty, so its minimum date stands for null, and storeBindings()
    // turns it back. In a fixed combo box a text not in its list clears the selection.
    for (const Binding& b : bindings_) {
        QWidget* w = b.widget;
        if (!w || !b.dataset->isActive() || qobject_cast<DBEdit*>(w))
            continue;
        const Field& f = b.dataset->fieldByName(b.field);
        if (auto* e = qobject_cast<QLineEdit*>(w))
            e->setText(f.asString());
        else if (auto* d = qobject_cast<QDateEdit*>(w))
            d->setDate(f.isNull() ? d->minimumDate() : f.asDate());
        else if (auto* c = qobject_cast<QComboBox*>(w); c && c->isEditable())
            c->setEditText(f.asString());
        else if (auto* c = qobject_cast<QComboBox*>(w))
            c->setCurrentIndex(c->findText(f.asString()));
        else if (auto* c = qobject_cast<QCheckBox*>(w))
            c->setChecked(f.asString() == QLatin1String("1") || f.asString() == QLatin1String("True"));
        else if (auto* m = qobject_cast<QPlainTextEdit*>(w))
            m->setPlainText(f.asString());
        else if (auto* n = qobject_cast<QSpinBox*>(w))
            n->setValue(f.asInt());
        else if (auto* n = qobject_cast<QDoubleSpinBox*>(w))
            n->setValue(f.asDouble());
    }
}

// The reverse of loadBindings(). A field is written only when the widget's value differs from it,
// so that registering an untouched widget does not put the dataset in edit state or add a change.
void EditDialog::storeBindings()
{
    for (const Binding& b : bindings_) {
        QWidget* w = b.widget;
        if (!w || !b.dataset->isActive() || qobject_cast<DBEdit*>(w))
            continue;
        QVariant v;
        if (auto* e = qobject_cast<QLineEdit*>(w))
            v = e->text();
        else if (auto* d = qobject_cast<QDateEdit*>(w))
            v = d->date() == d->minimumDate() ? QVariant() : QVariant(QDateTime(d->date(), QTime(0, 0)));
        else if (auto* c = qobject_cast<QComboBox*>(w))
            v = c->currentText();
        else if (auto* c = qobject_cast<QCheckBox*>(w))
            v = c->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
        else if (auto* m = qobject_cast<QPlainTextEdit*>(w))
            v = m->toPlainText();
        else if (auto* n = qobject_cast<QSpinBox*>(w))
            v = n->value();
        else if (auto* n = qobject_cast<QDoubleSpinBox*>(w))
            v = n->value();
        Field& f = b.dataset->fieldByName(b.field);
        if (f.value() == v)
            continue;
        // A memo gives its lines back joined by LF: stored CR LF lines it shows unchanged are no edit.
        if (qobject_cast<QPlainTextEdit*>(w) && !f.isNull() &&
            QString(f.asString()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")) == v.toString())
            continue;
        // An empty field left empty stays null rather than becoming an empty text.
        if (f.isNull() && v.typeId() == QMetaType::QString && v.toString().isEmpty())
            continue;
        // A record being inserted or edited stays in its state; only a browsing dataset has to be
        // switched before a field can be set.
        if (b.dataset->state() == ClientDataSet::State::Browse)
            b.dataset->edit();
        if (qobject_cast<QLineEdit*>(w))
            f.setText(v.toString());  // through the field's own text handler (upper-case codes …)
        else
            f.setValue(v);
    }
}

// Connects only widgets that exist at the first show. textEdited, activated and clicked come from
// the user alone, but textChanged, userDateChanged and valueChanged also fire when the program
// sets a value, which is why the loading flag is tested.
void EditDialog::watchTyping()
{
    // Anything the user changes makes the dialog dirty; what the program fills in does not.
    auto typed = [this] {
        if (!loading_)
            dirty_ = true;
    };
    for (auto* e : findChildren<QLineEdit*>())
        connect(e, &QLineEdit::textEdited, this, typed);
    for (auto* c : findChildren<QComboBox*>())
        connect(c, &QComboBox::activated, this, typed);
    for (auto* c : findChildren<QCheckBox*>())
        connect(c, &QCheckBox::clicked, this, typed);
    for (auto* m : findChildren<QPlainTextEdit*>())
        connect(m, &QPlainTextEdit::textChanged, this, typed);
    for (auto* d : findChildren<QDateEdit*>())
        connect(d, &QDateEdit::userDateChanged, this, typed);
    for (auto* n : findChildren<QSpinBox*>())
        connect(n, &QSpinBox::valueChanged, this, typed);
    for (auto* n : findChildren<QDoubleSpinBox*>())
        connect(n, &QDoubleSpinBox::valueChanged, this, typed);
}

// The change counts are compared with those noted at opening, not with zero, because preparing a
// record may itself leave changes. A dataset noted with 1 change is clean at 1 and dirty at 2; one
// that has been closed since is ignored.
bool EditDialog::isDirty() const
{
    if (dirty_)
        return true;
    for (auto it = openedChanges_.begin(); it != openedChanges_.end(); ++it)
        if (it.key()->isActive() && it.key()->changeCount() != it.value())
            return true;
    return false;
}

void EditDialog::numbering(DBEdit* code)
{
    code->setUpperCase(true);
    aid(code, [this] { A_MAX_CODENO->trigger(); });
}

// The same function serves two ways in: the edit's button runs it through Screen::guard, and F4
// finds it in the list of aids.
void EditDialog::aid(DBEdit* edit, std::function<void()> run, const QString& buttonHint)
{
    aids_.append({edit, run});
    edit->setButton([this, run] { Screen::guard(this, run); }, buttonHint);
}

// Makes changes of a further dataset count as edits of this dialog, starting from its present
// count, or from 0 while it is closed. Calling it again only resets that starting point, and
// markOpened() resets it after each opening.
void EditDialog::countChangesFrom(ClientDataSet* dataset)
{
    if (!dataset)
        return;
    if (!counted_.contains(dataset))
        counted_ << dataset;
    openedChanges_.insert(dataset, dataset->isActive() ? dataset->changeCount() : 0);
}

bool EditDialog::isNewRecord() const
{
    return P_KUBUN->isNew();
}

// Gives an invalid value while the dataset is closed or when it has no such field, so callers can
// ask at any time.
QVariant EditDialog::recordKey() const
{
    const Field* f = decl_.dataset->isActive() ? decl_.dataset->field(decl_.keyField) : nullptr;
    return f ? f->value() : QVariant();
}

// The search field takes precedence over the code field. The text is empty when neither is
// declared, the dataset is closed or the field does not exist.
QString EditDialog::recordCode() const
{
    const QString& name = decl_.searchField.isEmpty() ? decl_.codeField : decl_.searchField;
    if (name.isEmpty() || !decl_.dataset->isActive())
        return {};
    const Field* f = decl_.dataset->field(name);
    return f ? f->asString() : QString();
}

// The work is done at the first show only, and its order matters: labels, hints and typing signals
// need the finished widgets, and the record is opened before the date lock and the focus are
// settled. firstShow() runs last, on a loaded record.
void EditDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (opened_)
        return;
    opened_ = true;
    nameFields();
    // A list still empty is said in its field before anything is typed, not only at 登録.
    for (const auto& [field, table] : std::as_const(pickedFrom_)) {
        auto* e = qobject_cast<QLineEdit*>(field.data());
        try {
            if (e && MasterTable::isEmpty(table))
                e->setPlaceholderText(QStringLiteral("F4で登録"));
        } catch (const std::exception& x) {
            // Only the hint is lost; 登録 says the same again.
            qWarning() << "empty-list hint of" << table << "not shown:" << x.what();
        }
    }
    watchTyping();
    applyHintSetting(this);
    const QSize given = size();
    Screen::centreOnMainWindow(this);
    // Centring may have changed the size. A dialog that keeps its own gets it back, and is moved
    // so that it stays around the same centre.
    if (keepsSize_ && size() != given) {
        const QPoint centre = geometry().center();
        resize(given);
        move(centre - rect().center());
    }
    EDIT_FLG = true;
    COMMIT_FLG = false;
    if (!Screen::guard(this, [this] { A_DATASET_OPENExecute(); })) {
        // Without its record the dialog has nothing to edit.
        EDIT_FLG = false;
        // Closing waits for the event loop, because the dialog is still in the middle of being
        // shown here. EDIT_FLG is cleared first so that closing asks nothing.
        QTimer::singleShot(0, this, [this] { done(Rejected); });
        return;
    }
    // An existing record whose date kisyuOk() refuses can be looked at but not registered, unless
    // lockable() exempts it. A missing date locks only when emptyLocks is set and kisyuOk()
    // refuses the empty date too. Disabling A_COMMIT also makes reject() close without asking.
    if (fiscal_.date && !isNewRecord() && (!fiscal_.lockable || fiscal_.lockable())) {
        const QDate date = fiscal_.date();
        if (date.isValid() ? !kisyuOk(date, false) : fiscal_.emptyLocks && !kisyuOk(QDate(), false))
            A_COMMIT->setEnabled(false);
    }
    // Focus on the first field now, not after the show, so that the first key typed lands there.
    if (QWidget* first = focusFallback())
        first->setFocus(Qt::OtherFocusReason);
    Screen::guard(this, [this] { firstShow(); });
}

// Gives the dataset's fields the captions the user sees. A caption in captions_ wins over the one
// found on screen. Read-only DBEdits are passed over, so a field that is merely displayed does not
// take its label from there.
void EditDialog::nameFields()
{
    auto name = [this](const QWidget* w, ClientDataSet* ds, const QString& field) {
        const QString caption = captions_.contains(w) ? captions_.value(w) : Screen::captionOf(w);
        if (ds && !field.isEmpty() && !caption.isEmpty())
            ds->setFieldLabel(field, caption);
    };
    for (DBEdit* e : findChildren<DBEdit*>())
        if (!e->isReadOnly())
            name(e, e->dataSet(), e->dataField());
    for (const Binding& b : std::as_const(bindings_))
        if (b.widget && !qobject_cast<DBEdit*>(b.widget.data()))
            name(b.widget, b.dataset, b.field);
}

// Reopens all datasets with the same key parameter and prepares the record, with loading_ set
// throughout so that nothing counts as typed. It can run again later, because each dataset is
// closed and its parameters are cleared first.
void EditDialog::A_DATASET_OPENExecute()
{
    const QScopedValueRollback<bool> quiet(loading_, true);
    const QString key = decl_.openByName ? KEY_NAME : KEY_ID;
    QList<ClientDataSet*> all{decl_.dataset};
    all << decl_.alsoOpened;
    for (ClientDataSet* ds : all) {
        ds->close();
        ds->clearParams();
        ds->setParam(decl_.keyField, key);
        ds->open();
    }
    // Only a record that gets its key at registering is appended here. Presets come first, then
    // newRecord(), then the copied row, so each step can overwrite the one before.
    if (isNewRecord() && decl_.key == Key::AtRegister) {
        decl_.dataset->append();
        for (const auto& [field, value] : std::as_const(presets_))
            decl_.dataset->fieldByName(field).setValue(value);
        newRecord();
        copyRow();
    }
    // afterOpen() comes before the widgets are loaded, so values it sets are shown. Marking comes
    // last, so that everything done up to here counts as the unchanged state.
    afterOpen();
    loadBindings();
    markOpened();
}

void EditDialog::markOpened()
{
    openedChanges_.clear();
    QList<ClientDataSet*> all{decl_.dataset};
    all << decl_.alsoOpened << counted_;
    for (ClientDataSet* ds : std::as_const(all))
        openedChanges_.insert(ds, ds->isActive() ? ds->changeCount() : 0);
    dirty_ = false;
}

// Stops at the first edit whose text is refused; the edit has then already warned. An edit that is
// both placed and bound is asked twice, which does no harm, as only text typed since the last
// hand-over is passed on. The other widgets follow once all edits have agreed.
bool EditDialog::updateRecords()
{
    for (DBEdit* e : edits_)
        if (!e->updateRecord())
            return false;
    for (const Binding& b : bindings_)
        if (auto* e = qobject_cast<DBEdit*>(b.widget.data()); e && !e->updateRecord())
            return false;
    storeBindings();
    return true;
}

MasterTable EditDialog::masterTable() const
{
    return MasterTable{.table = decl_.table, .idField = decl_.keyField, .codeField = decl_.codeField,
                       .idProcedure = decl_.idProcedure, .orderBy = {}, .builtInId = decl_.builtInId};
}

// For a DBEdit this reads the field, not the text on screen, so updateRecords() must have run
// before. A widget without a usable field gives an empty text, which a required check refuses.
QString EditDialog::valueOf(const Check& c) const
{
    if (auto* e = qobject_cast<DBEdit*>(c.edit)) {
        const Field* f = e->field();
        return f ? f->asString().trimmed() : QString();
    }
    for (const Binding& b : bindings_)
        if (b.widget == c.edit && b.dataset->isActive())
            return b.dataset->fieldByName(b.field).asString().trimmed();
    return {};
}

// Runs the checks in the order they were declared and stops at the first failure, so the user sees
// one message at a time. A message function, where there is one, wins over a fixed text.
bool EditDialog::Error_Chk()
{
    for (const Check& c : checks_) {
        if (c.kind == Check::Kind::Own) {
            if (!c.ok()) {
                if (c.messageOf || !c.message.isEmpty())
                    Msg::warn(c.messageOf ? c.messageOf(QString()) : c.message, c.edit, this);
                return false;
            }
            continue;
        }
        const QString value = valueOf(c);
        if (c.kind == Check::Kind::Required) {
            if (value.isEmpty()) {
                Msg::warn(c.message, c.edit, this);
                return false;
            }
        } else if (masterTable().countOthers(fieldOf(c.edit), value, c.excludeColumn,
                                             c.excludeValue ? c.excludeValue() : QString()) > 0) {
            Msg::warn(c.messageOf(value), c.edit, this);
            return false;
        }
    }
    return true;
}

// The returned function keeps the plain pointer, so the dataset must outlive it. It reads the date
// at each call and gives an invalid one for a closed or empty dataset, a missing field or a null.
std::function<QDate()> EditDialog::fieldDate(const ClientDataSet* dataset, const QString& field)
{
    return [dataset, field] {
        const Field* f = dataset && dataset->isActive() && !dataset->isEmpty() ? dataset->field(field) : nullptr;
        return f && !f->isNull() ? f->asDate() : QDate();
    };
}

void EditDialog::registerRecord()
{
    if (!A_COMMIT->isEnabled())
        return;
    if (fiscal_.date) {
        // The date being typed counts.
        if (auto* typing = qobject_cast<DBEdit*>(QApplication::focusWidget());
            typing && isAncestorOf(typing) && !typing->isReadOnly() && !typing->updateRecord())
            return;
        // A missing date is let through at this point; it is left to the dialog's own checks.
        if (const QDate date = fiscal_.date(); date.isValid() && !kisyuOk(date))
            return;
    }
    A_COMMITExecute();
}

// The order is what keeps the record consistent: hand over the input, take the id, check, trim,
// let beforeSave() add its values, settle the other datasets, post and save. Any step that fails
// returns with the dialog open and the input kept.
void EditDialog::A_COMMITExecute()
{
    ClientDataSet& ds = *decl_.dataset;
    // Moving the focus to the button makes the field being edited lose it, and a DBEdit hands over
    // its text at that moment.
    BB_COMMIT->setFocus();
    if (!updateRecords() || !ds.isActive())
        return;
    // A new record takes its id at every attempt, so a retry after a conflict takes a fresh one.
    if (isNewRecord() && decl_.key == Key::AtRegister && !decl_.idProcedure.isEmpty()) {
        // The id is taken before Error_Chk(), so a uniqueness check that excludes the record's own
        // id already sees the one it will be saved under.
        const QString id = decl_.memberRange ? MemberRange::nextId(decl_.idProcedure) : masterTable().nextId();
        if (ds.state() == ClientDataSet::State::Browse)
            ds.edit();
        ds.fieldByName(decl_.keyField).setValue(id);
    }
    if (!Error_Chk())
        return;
    if (ds.state() == ClientDataSet::State::Browse)
        ds.edit();
    // Null fields are skipped, since trimming them would turn them into empty texts.
    for (const QString& name : decl_.trimmed) {
        Field& f = ds.fieldByName(name);
        if (!f.isNull())
            f.setValue(f.asString().trimmed());
    }
    beforeSave();
    // A grid's new line nobody typed into is no line to save (nor to refuse).
    for (ClientDataSet* other : decl_.alsoOpened)
        other->checkBrowseMode();
    ds.post();
    if (!save()) {
        showSaveFailure();
        return;
    }
    // The flags are set before closing: COMMIT_FLG marks a saved record, and EDIT_FLG makes
    // reject() close without a question.
    COMMIT_FLG = true;
    EDIT_FLG = false;
    done(Accepted);
}

// Reached only when save() returns false. The exception is wrapped without being thrown, so that a
// conflict reported by a save routine gets the same wording as one thrown by a batch.
void EditDialog::showSaveFailure()
{
    const ApplyResult::Kind kind = failureKind_ ? failureKind_() : ApplyResult::Kind::Other;
    // A conflict is said as for every save, through the boundary.
    if (kind == ApplyResult::Kind::Conflict)
        Screen::showError(this, std::make_exception_ptr(ApplyConflict(decl_.form)));
    else
        Msg::error(decl_.registerError, this);
}

bool EditDialog::save()
{
    if (saveRoutine_)
        return saveRoutine_();
    // The record as every save holds it: changed or deleted by another user since it was read, it is
    // thrown as a conflict; any other refusal is the dialog's one sentence.
    ClientDataSet& ds = *decl_.dataset;
    if (!ds.connection())
        throw std::logic_error("edit dialog dataset without a connection");
    // Only the main dataset goes into the batch. Changes in the datasets of alsoOpened are not
    // part of it, so a dialog that edits those as well needs a save routine.
    return SaveBatch(*ds.connection(), 0, decl_.form + QStringLiteral(" registration")).add(ds).run().doneOrThrow();
}

// True means the input may be dropped, either because nothing changed or because the user agreed.
bool EditDialog::Cancel_Chk()
{
    // Nothing typed: nothing to lose, no question (a new invoice asks all the same).
    if (decl_.askCancelWhenNew && isNewRecord())
        return Msg::askCancel(this);
    return !isDirty() || Msg::askCancel(this);
}

// An open edit is cancelled first, then cancelUpdates() drops changes already posted but not
// saved. The dialog closes as rejected even when giving back a reserved row fails; the user is
// only told of it.
void EditDialog::CANCEL_SUB()
{
    QList<ClientDataSet*> all{decl_.dataset};
    all << decl_.alsoOpened;
    for (ClientDataSet* ds : all) {
        if (ds->isActive()) {
            if (ds->state() != ClientDataSet::State::Browse)
                ds->cancel();
            ds->cancelUpdates();
        }
    }
    // A cancelled new record gives its reserved row back.
    if (isNewRecord() && decl_.key == Key::Reserved && releaseKey_ && !releaseKey_(KEY_ID))
        Msg::error(QStringLiteral("削除エラーが発生しました。"), this);
    EDIT_FLG = false;
    COMMIT_FLG = false;
    done(Rejected);
}

void EditDialog::A_CANCELExecute()
{
    if (Cancel_Chk())
        CANCEL_SUB();
}

// The first registered aid whose widget holds the focus runs, and only that one. Without a match
// F4 does nothing, and widgets deleted meanwhile are skipped.
void EditDialog::A_LISTExecute()
{
    QWidget* focus = QApplication::focusWidget();
    for (const auto& [edit, run] : aids_) {
        // A grid's open cell editor counts as the grid.
        if (edit && focus && (edit == focus || edit->isAncestorOf(focus))) {
            run();
            return;
        }
    }
}

// Looks for the edit that shows the code field, where a bound edit wins over a placed one, and
// does nothing without it. No highest number means the codes cannot be counted on, so the user
// gets the refusal instead of the question.
void EditDialog::A_MAX_CODENOExecute()
{
    ClientDataSet& ds = *decl_.dataset;
    DBEdit* code = nullptr;
    for (DBEdit* e : edits_)
        if (e->dataField() == decl_.codeField)
            code = e;
    for (const Binding& b : bindings_)
        if (auto* e = qobject_cast<DBEdit*>(b.widget.data()); e && b.field == decl_.codeField && b.dataset == &ds)
            code = e;
    if (!code || !ds.isActive())
        return;
    const QString id = ds.fieldByName(decl_.keyField).asString();
    const std::optional<qint64> n = maxCode_ ? maxCode_() : masterTable().maxCode(id);
    if (!n) {
        Msg::warn(numberingRefusal(), nullptr, this);
        return;
    }
    if (!Msg::ask(numberingQuestion(), QMessageBox::Yes, this))
        return;
    // Width 0 means no leading zeros: after 41 the next code is 42, but with a width of 5 it is
    // 00042. The screen's own width function is preferred to the master table's.
    const int width = !decl_.padCode ? 0 : codeWidth_ ? codeWidth_() : masterTable().codeWidth(id);
    // Asked for and confirmed: a change of the user's.
    storePicked(code, decl_.codeField, nextCode(*n, width));
}

// Copies the chosen columns from the source's current row into the new record. The code gets コピー
// added, so A01 becomes A01コピー and differs from its source. Each column has its own try, so one
// that fails does not stop the rest.
void EditDialog::copyRow()
{
    ClientDataSet* src = copySource_;
    if (!src || !src->isActive() || src->isEmpty())
        return;
    ClientDataSet& ds = *decl_.dataset;
    for (const QString& column : std::as_const(copied_)) {
        try {
            const QVariant value = src->fieldByName(column).value();
            ds.fieldByName(column).setValue(column == decl_.codeField ? QVariant(value.toString() + QStringLiteral("コピー")) : value);
        } catch (const DataSetError& e) {
            // A formula that cannot be evaluated leaves the copied values as they were.
            qInfo().noquote() << "copy:" << e.message();
        }
    }
}

// Made without a parent: the caller owns it until it is put in a row, for example as the name
// beside a code.
DBEdit* EditDialog::readOnlyEdit(const QString& objectName, const QString& field, int width)
{
    auto* e = new DBEdit;
    e->setObjectName(objectName);
    e->setDataField(decl_.dataset, field);
    e->setFixedWidth(width);
    FormRows::readOnlyLook(e);
    return e;
}

// The rate sits in a box with its percent sign, so placeRow() does not collect it; binding it is
// what gets its text handed over at registering. The amount edit is returned and the rate edit
// comes back through the reference.
DBEdit* EditDialog::addRateRow(const QString& label, const Entry& amount, const Entry& rateEntry, DBEdit*& rate)
{
    auto make = [](const Entry& e, QWidget* parent) {
        auto* d = new DBEdit(parent);
        d->setObjectName(e.objectName);
        d->setFixedWidth(e.width);
        d->setToolTip(e.hint);
        d->setAlignment(Qt::AlignRight);
        ShellServices::setImeMode(d, imClose);
        return d;
    };
    DBEdit* a = make(amount, this);
    auto* box = new QWidget(this);
    auto* line = new QHBoxLayout(box);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(4);
    rate = make(rateEntry, box);
    // Amount and rate share one row caption, so the rate is given its own: 値引 becomes 値引率.
    // nameFields() then uses it as the field's label.
    captions_.insert(rate, label + QStringLiteral("率"));
    line->addWidget(rate);
    line->addWidget(new QLabel(QStringLiteral("％"), box));
    addRow(label, a, box);
    bind(amount.objectName, amount.field);
    bind(rateEntry.objectName, rateEntry.field);
    return a;
}

// The edit gets its parent when the row is placed. The name edit beside it may be null, in which
// case the code stands alone. The picker is reached both by the button and by F4.
DBEdit* EditDialog::addCodeRow(const QString& label, const QString& objectName, const QString& field, const QString& hint,
                               int width, DBEdit* name, std::function<void()> pick)
{
    auto* e = new DBEdit;
    e->setObjectName(objectName);
    e->setDataField(decl_.dataset, field);
    e->setToolTip(hint);
    e->setUpperCase(true);
    e->setFixedWidth(width);
    ShellServices::setImeMode(e, imClose);
    addRow(label, e, name);
    aid(e, std::move(pick));
    return e;
}

void EditDialog::storePicked(DBEdit* edit, const QString& field, const QVariant& value,
                             std::initializer_list<DBEdit*> alsoShowing)
{
    // The edit's own dataset: a slip's header is not the dialog's lines.
    ClientDataSet& ds = edit->dataSet() ? *edit->dataSet() : dataSet();
    // Typed text is handed over first, so that it cannot overwrite the picked value later. The
    // result is not tested, because the value set next replaces the text either way.
    edit->updateRecord();
    if (ds.state() == ClientDataSet::State::Browse)
        ds.edit();
    ds.fieldByName(field).setValue(value);
    picked(edit, alsoShowing);
}

// Setting a text from the program sends no textEdited, so the dialog is marked dirty by hand. The
// edits in alsoShowing are reloaded too, as the name beside a code changes with it; none of them
// may be null.
void EditDialog::picked(DBEdit* edit, std::initializer_list<DBEdit*> alsoShowing)
{
    edit->reload();
    for (DBEdit* e : alsoShowing)
        e->reload();
    dirty_ = true;
    edit->setFocus();
    edit->setCursorPosition(int(edit->text().size()));
}

void EditDialog::keyPressEvent(QKeyEvent* event)
{
    // Only Escape without modifiers is taken here; otherwise QDialog would call reject() for it,
    // whatever the declaration says.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        switch (decl_.escape) {
        case Escape::Cancel:
            A_CANCEL->trigger();
            break;
        case Escape::Close:
            reject();
            break;
        case Escape::Nothing:
            break;
        }
        return;
    }
    // Zero means the key does not navigate and goes on to QDialog; a positive step moves to the
    // next field, a negative one to the previous.
    const int step = Screen::navigationStep(event, QApplication::focusWidget());
    if (step != 0) {
        focusNextPrevChild(step > 0);
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Closing by the title bar also ends up here, since QDialog's close event calls reject(). Once
// EDIT_FLG is cleared, after a save, a cancel or a failed opening, it closes without asking.
void EditDialog::reject()
{
    if (!EDIT_FLG) {
        QDialog::reject();
        return;
    }
    // A record that may not be changed (Register disabled) is discarded without a question.
    if (!A_COMMIT->isEnabled()) {
        CANCEL_SUB();
        return;
    }
    // Nothing to save: an unchanged record closes as a cancel does.
    if (decl_.askSaveWhenChanged && !isNewRecord() && !isDirty()) {
        CANCEL_SUB();
        return;
    }
    switch (Msg::askSave(this, decl_.saveQuestion)) {
    case QMessageBox::Yes:
        // Registers and closes; a failed check or save leaves the dialog open with the input.
        Screen::guard(this, [this] { registerRecord(); });
        break;
    case QMessageBox::No:
        // Answering No still passes the cancel check, so a changed record is asked about once more
        // before its input is dropped.
        if (Cancel_Chk())
            CANCEL_SUB();
        break;
    case QMessageBox::Cancel:
        break;
    default:
        QDialog::reject();
        break;
    }
}

void EditDialog::namedBy(std::initializer_list<QWidget*> fields)
{
    for (QWidget* w : fields)
        nameFields_ << w;
}

// Collects the texts in the order given to namedBy(), trimmed and without empty ones: "A01 ", ""
// and "ボルト" give A01 and ボルト. A label hidden within the dialog is left out, while an edit counts
// even when hidden. Deleted widgets add nothing.
QStringList EditDialog::recordName() const
{
    QStringList name;
    for (const QPointer<QWidget>& w : nameFields_) {
        QString text;
        if (const auto* e = qobject_cast<const QLineEdit*>(w.data()))
            text = e->text();
        else if (const auto* l = qobject_cast<const QLabel*>(w.data()); l && l->isVisibleTo(this))
            text = l->text();
        if (!text.trimmed().isEmpty())
            name << text.trimmed();
    }
    return name;
}
