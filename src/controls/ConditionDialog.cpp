/*
 * Builds a search-condition dialog from rows that a screen declares one by one, checks what the
 * user entered and hands it over as one ConditionValues. Declaring calls such as row(), period(),
 * field() or option() put widgets on the next grid line and enter them in rows_, fields_, spins_,
 * options_ or checks_. values(), setValues(), checkValues() and heldValues() later walk those
 * containers instead of naming widgets. Running goes through A_EXECSQLExecute(): checkValues()
 * first, then COMMIT_FLG and accept(). showEvent() resets both flags, so a caller reads them after
 * the dialog closes.
 */
#include "ConditionDialog.h"

#include "ByteLimit.h"
#include "ConditionRows.h"
#include "DBEdit.h"
#include "Fcalender.h"
#include "MessageBox.h"
#include "PickerRegistry.h"
#include "ScreenContext.h"
#include "ShellServices.h"

#include <data/DMdb_lookup.h>
#include <dataset/ClientDataSet.h>
#include <platform/Cp932.h>

#include <QLocale>

#include <QAction>
#include <QApplication>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QButtonGroup>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QValidator>
#include <QLocale>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSet>
#include <QEvent>

#include <stdexcept>

using namespace ConditionRows;

namespace {

// A short form typed ("1/5") reads as the full date once the field is left.
void fullDateOnLeave(QLineEdit* e)
{
    // editingFinished comes on Enter as well as on loss of focus. setText() emits no textEdited,
    // so completing the date is not reported as an edit by the user.
    QObject::connect(e, &QLineEdit::editingFinished, e, [e] { e->setText(ShellServices::GetDateStr(e->text())); });
}

// The settings key of the tax choice and the two texts stored under it. taxMode() compares the
// stored text with kNuki, so changing that text would make a choice saved earlier read as the
// other one.
const QString kTaxKubun = QStringLiteral("TaxKubun");
const QString kNuki = QStringLiteral("税抜き");
const QString kKomi = QStringLiteral("税込み");

// The settings group: the declared one, else the form's name without its second character.
// Changing the rule would cut a dialog off from the values it has already stored.
QString groupOf(const ConditionDialog::Declaration& d)
{
    if (!d.settingsGroup.isEmpty())
        return d.settingsGroup;
    QString g = d.form;
    return g.remove(1, 1);  // "F_denpyo_sql" -> "Fdenpyo_sql"
}

}  // namespace

// The static lives as long as the program, so the returned reference may be kept; the text is
// shared by the period, the dated fields and namedPeriod()'s own checks.
const QString& ConditionDialog::notADate()
{
    static const QString t = QStringLiteral("日付として認識できません。");
    return t;
}

const QString& ConditionDialog::notAPeriod()
{
    static const QString t = QStringLiteral("集計期間として正しくありません。");
    return t;
}

// The bases are initialised before decl_, so groupOf() still reads the full declaration; only
// afterwards is it moved away. The body therefore uses decl_, never the parameter.
ConditionDialog::ConditionDialog(QWidget* parent, Declaration declaration)
    : QDialog(parent), ScreenBase(this, groupOf(declaration)), decl_(std::move(declaration))
{
    setObjectName(decl_.form);
    setWindowTitle(decl_.caption);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);

    grid_ = new QGridLayout;
    grid_->setHorizontalSpacing(6);
    grid_->setVerticalSpacing(6);

    BB_EXEC = new QPushButton(decl_.runCaption, this);
    BB_EXEC->setObjectName(QStringLiteral("BB_EXEC"));
    BB_CLEAR = new QPushButton(QStringLiteral("条件クリア(&C)"), this);
    BB_CLEAR->setObjectName(QStringLiteral("BB_CLEAR"));
    BB_CANCEL = new QPushButton(QStringLiteral("キャンセル"), this);
    BB_CANCEL->setObjectName(QStringLiteral("BB_CANCEL"));
    // Push buttons in a QDialog are auto-default, so Enter in a field would press one of them.
    // With that off, Enter is left to the field navigation and to the pickers.
    for (QPushButton* b : {BB_EXEC, BB_CLEAR, BB_CANCEL}) {
        b->setAutoDefault(false);
        b->setMinimumHeight(30);
    }
    // Keys and buttons share one path: the buttons below only trigger these actions, so F8 and a
    // click on BB_EXEC both end in A_EXECSQLExecute(), and a disabled action stops both.
    QAction* run = addAction(QStringLiteral("A_EXECSQL"), decl_.runCaption, Qt::Key_F8, [this] { A_EXECSQLExecute(); });
    if (!decl_.runHint.isEmpty()) {
        run->setStatusTip(decl_.runHint);
        BB_EXEC->setToolTip(decl_.runHint);
    }
    QAction* cancel = addAction(QStringLiteral("A_CANCEL"), QStringLiteral("キャンセル"), Qt::Key_Escape, [this] { A_CANCELExecute(); });
    addAction(QStringLiteral("A_LIST"), QString(), Qt::Key_F4, [this] { A_LISTExecute(); });
    addImeModeCommand();
    // The key is there for every dialog; it is enabled, and its button shows, only where a dialog
    // declares what clearing means (clearAction).
    QAction* clear = addAction(QStringLiteral("A_CLEAR"), QStringLiteral("条件クリア(&C)"), Qt::Key_F11, [this] {
        // Read when the action is triggered, not when it is made, because a screen sets clear_
        // only later through clearAction().
        if (clear_)
            clear_();
    });
    clear->setEnabled(false);
    BB_CLEAR->hide();
    connect(BB_CLEAR, &QPushButton::clicked, clear, &QAction::trigger);
    connect(BB_EXEC, &QPushButton::clicked, run, &QAction::trigger);
    connect(BB_CANCEL, &QPushButton::clicked, cancel, &QAction::trigger);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BB_CLEAR);
    buttons->addStretch();
    buttons->addWidget(BB_EXEC);
    buttons->addWidget(BB_CANCEL);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(10, 10, 10, 10);
    root->setSpacing(10);
    // Until here grid_ had no owner; the root layout takes it over. The root holds the grid at
    // index 0, the stretch at 1 and the buttons at 2, which is what insertBox() counts by.
    root->addLayout(grid_);
    root->addStretch();
    root->addLayout(buttons);

    useFocusColour();
    useEnterNavigation();
    keepFocus();
    // Opened again and again over its list: where the user left it, not moved by the frame each time.
    Screen::keepPlaceAcrossShows(this);
}

// Defined here because destroying the unique_ptrs in rows_ needs the full row types from
// ConditionRows.h.
ConditionDialog::~ConditionDialog() = default;

QWidget* ConditionDialog::focusFallback() const
{
    // The first field that takes typing, in the tab order: a code, a date, a number, an editable list;
    // where every row is unticked, the first of them (its box ticks it), never a button.
    QWidget* firstControl = nullptr;
    // The focus chain is a ring, so the walk starts after the dialog and ends when it comes round
    // to it again.
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        // isVisibleTo() asks whether a widget would show once the dialog does, so the search also
        // works before the dialog is on screen. A widget with a focus proxy is passed over because
        // its proxy is met in the chain itself, as with the inner edit of a spin box.
        if (w->window() != this || !w->isEnabled() || !w->isVisibleTo(this) || w->focusProxy() ||
            !(w->focusPolicy() & Qt::TabFocus))
            continue;
        if (auto* e = qobject_cast<QLineEdit*>(w); e && !e->isReadOnly())
            return w;
        if (qobject_cast<QAbstractSpinBox*>(w))
            return w;
        if (auto* c = qobject_cast<QComboBox*>(w); c && c->isEditable())
            return w;
        if (!firstControl && !qobject_cast<QPushButton*>(w))
            firstControl = w;
    }
    return firstControl;
}

// Row n as the wanted kind, or nullptr when there is no such row or it is of another kind. Asking
// for a base such as Row or Typed also finds the kinds derived from it, and the accessors further
// down rely on that.
template <class Kind>
Kind* ConditionDialog::rowAs(int n) const
{
    const auto it = rows_.find(n);
    return it == rows_.end() ? nullptr : dynamic_cast<Kind*>(it->second.get());
}

// Takes ownership of a new row, puts it on the next grid line and wires its signals. The lambdas
// keep a reference to the row; it stays good when the map grows because the row itself lives on
// the heap and only its unique_ptr moves into rows_.
template <class Kind>
Kind& ConditionDialog::addRow(int n, std::unique_ptr<Kind> row)
{
    // Replacing an entry would destroy a row that connected lambdas still refer to, so a repeated
    // number is refused before anything is placed.
    if (rows_.count(n))
        throw std::logic_error("a condition row declared twice");
    Kind& r = *row;
    r.place(grid_, grid_->rowCount());
    rows_[n] = std::move(row);
    // A row starts switched off. This comes before the connections, so the starting state does not
    // count as a change.
    setRowOn(r, false, false);
    // Ticking switches the row on and moves the focus to its first field; unticking switches it
    // off and leaves the focus where it is.
    connect(r.check, &QCheckBox::toggled, this, [this, &r](bool on) {
        setRowOn(r, on, on);
        changed();
    });
    connect(r.relation, &QComboBox::currentIndexChanged, this, [this] { changed(); });
    r.watch(this, [this](const QWidget* field) { changedBy(field); });
    return r;
}

// A row for a code with its name beside it. nameOf and picker are set before the signals are
// connected, since lookUp() and the Enter handling use them from the first signal on.
void ConditionDialog::row(int n, const QString& label, std::function<QString(const QString&)> nameOf,
                          std::function<QString()> picker, const Relations& relations)
{
    Code& r = addRow(n, std::make_unique<Code>(this, n, label, relations));
    r.nameOf = std::move(nameOf);
    r.picker = std::move(picker);
    // textChanged rather than textEdited: a code put in by runPicker() must find its name just as
    // a typed one does.
    connect(r.edit, &QLineEdit::textChanged, this, [this, &r] { guard([&] { r.lookUp(); }); });
    if (r.picker) {
        // Enter on a code whose name was not found runs the picker instead of moving on.
        enterOpens(
            r.edit, [&r] { return r.pickerByKey && !r.edit->text().trimmed().isEmpty() && r.name->text().isEmpty(); },
            [this, &r] { runPicker(r); });
        // A mouse user opens the picker by the field's button.
        pickerButton(r);
    }
}

// The button opens the picker whatever pickerByKey says, so a row set by pickerByButtonOnly() can
// still be picked with the mouse.
void ConditionDialog::pickerButton(Typed& r)
{
    connect(addFieldButton(r.edit), &QAction::triggered, this, [this, &r] { guard([&] { runPicker(r); }); });
}

// Builds a from-to pair of year and month and returns the four spin boxes through the reference
// parameters; they belong to the returned widget and go with it. An invalid date means the edge of
// the current year: with neither date given in 2024 the boxes show 2024, 1, 2024 and 12.
QWidget* ConditionDialog::monthRange(QWidget* parent, QSpinBox*& ys, QSpinBox*& ms, QSpinBox*& ye, QSpinBox*& me,
                                     const QDate& from, const QDate& to)
{
    auto* w = new QWidget(parent);
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    auto spin = [w](const QString& name, int lo, int hi) {
        auto* s = new QSpinBox(w);
        s->setObjectName(name);
        s->setRange(lo, hi);
        s->setAlignment(Qt::AlignRight);
        return s;
    };
    ys = spin(QStringLiteral("E_Y_S"), 2000, 2100);
    ms = spin(QStringLiteral("E_M_S"), 1, 12);
    ye = spin(QStringLiteral("E_Y_E"), 2000, 2100);
    me = spin(QStringLiteral("E_M_E"), 1, 12);
    // Paired by position with the boxes in the loop below, so the two orders must be changed
    // together.
    const QString units[] = {QStringLiteral("年"), QStringLiteral("月～"), QStringLiteral("年"), QStringLiteral("月")};
    int i = 0;
    for (QSpinBox* s : {ys, ms, ye, me}) {
        l->addWidget(s);
        l->addWidget(new QLabel(units[i++], w));
    }
    l->addStretch();
    const QDate today = QDate::currentDate();
    // Set after the ranges, which clamp the values: a date in 1999 shows as the year 2000.
    ys->setValue(from.isValid() ? from.year() : today.year());
    ms->setValue(from.isValid() ? from.month() : 1);
    ye->setValue(to.isValid() ? to.year() : today.year());
    me->setValue(to.isValid() ? to.month() : 12);
    return w;
}

// Makes a code row from a Lookup: name and id are found for the code in upper case, and the picker
// may be narrowed by other rows. In projectRow and customerRow 0 stands for no link. The project
// row must be declared before this one, because its field is connected at once; the customer row
// is only asked for when the picker opens.
void ConditionDialog::lookupRow(int n, const QString& label, Lookup lookup)
{
    // Codes are kept upper case, whatever put them into the field.
    auto upper = [](std::function<QString(const QString&)> f) {
        // A Lookup without a name or id function is allowed and gives an empty text instead of
        // calling an empty std::function, which would throw.
        return [f = std::move(f)](const QString& code) { return f ? f(code.toUpper()) : QString(); };
    };
    const int project = lookup.projectRow;
    const int customer = lookup.customerRow;
    row(n, label, upper(std::move(lookup.name)),
        [this, n, project, customer, inProgress = lookup.inProgressFirst, kind = lookup.picker, column = lookup.pickerColumn,
         partners = lookup.pickerPartners] {
            // Read each time the picker opens. A linked row narrows the list only while it is
            // ticked; an unticked one counts as not given, even if a code still stands in its
            // field.
            auto ticked = [this](int other) { return other && rowCheck(other)->isChecked() ? rowId(other) : QString(); };
            const QString code = rowCode(n)->text().trimmed().toUpper();
            // With inProgressFirst an empty field opens the picker on what is in progress. Once a
            // code is typed the scope is All, so "k12" is looked for as "K12" whatever its
            // progress.
            const auto progress = inProgress && code.isEmpty() ? PickerScope::Progress::InProgress : PickerScope::Progress::All;
            return PickerRegistry::instance().pickValue(
                kind, code, column, {.partners = partners, .kojiId = ticked(project), .custId = ticked(customer), .progress = progress});
        });
    // Cannot be null: row() has just added a Code under this number.
    Code& r = *rowAs<Code>(n);
    r.id = upper(std::move(lookup.id));
    if (!lookup.toolTip.isEmpty())
        r.edit->setToolTip(lookup.toolTip);
    r.edit->setMaxLength(10);
    upperCaseCode(r.edit);
    // The name and id of this row may depend on the project chosen, so a change of the project's
    // code looks this row up again although its own text stayed the same.
    if (project)
        connect(rowCode(project), &QLineEdit::textChanged, this, [this, &r] { guard([&] { r.lookUp(); }); });
}

// Turns off F4 in A_LISTExecute() and Enter on an unknown code for this row; the button in the
// field goes on opening the picker.
void ConditionDialog::pickerByButtonOnly(int n)
{
    if (Typed* r = rowAs<Typed>(n))
        r->pickerByKey = false;
}

// Turns typed letters into capitals as they come. setText() emits textChanged but not textEdited,
// so the slot does not call itself.
void ConditionDialog::upperCaseCode(QLineEdit* e)
{
    connect(e, &QLineEdit::textEdited, e, [e](const QString& text) {
        if (text.toUpper() != text) {
            // setText() sends the cursor to the end, which would spoil typing inside a code. With
            // "x" typed into "AC" the text is "AxC" and the cursor stands at 2; it becomes "AXC"
            // with the cursor at 2 again, not 3.
            const int at = e->cursorPosition();
            e->setText(text.toUpper());
            e->setCursorPosition(at);
        }
    });
}

// Makes a row that is in force all the time. The row must already be declared, as its widgets are
// used without a null test. setChecked() sets off the toggled handler of addRow(), which switches
// the row on; values() and checkValues() then treat it as any ticked row, though its box is
// hidden.
void ConditionDialog::fixedRow(int n)
{
    QCheckBox* check = rowCheck(n);
    check->setChecked(true);
    check->setEnabled(false);
    rowRelation(n)->hide();
    // Nothing to switch: the row is named by its label panel alone.
    check->hide();
}

// A row that was never declared gives a default Condition, so callers need not know which rows a
// dialog has.
Condition ConditionDialog::condition(int n) const
{
    const auto it = rows_.find(n);
    return it == rows_.end() ? Condition() : it->second->condition();
}

// Each number asked for gets an entry, an undeclared one with a default Condition.
QMap<int, Condition> ConditionDialog::conditionsOf(std::initializer_list<int> rows) const
{
    QMap<int, Condition> all;
    for (const int n : rows)
        all.insert(n, condition(n));
    return all;
}

QString ConditionDialog::rowId(int n) const
{
    const Code* r = rowAs<Code>(n);
    return r ? r->idOf() : QString();
}

// One column of the record with this code, or an empty text when the data module is missing, the
// dataset is closed, the code is empty, or nothing or a null is found. The dataset comes as a
// member pointer and is resolved on each call, so a Lookup can be made before the dataset is open.
QString ConditionDialog::lookupText(ClientDataSet* TDM_db_lookup::*dataset, const QString& codeField, const QString& code,
                                    const QString& result)
{
    ClientDataSet* ds = DM_db_lookup ? DM_db_lookup->*dataset : nullptr;
    if (!ds || !ds->isActive() || code.isEmpty())
        return {};
    const QVariant v = ds->lookup(codeField, {code}, result);
    return v.isValid() && !v.isNull() ? v.toString() : QString();
}

// Name and id come from the same dataset by the same code column. That column is also the one the
// picker returns, so a picked value can go straight into the code field.
ConditionDialog::Lookup ConditionDialog::lookupIn(ClientDataSet* TDM_db_lookup::*dataset, const QString& codeColumn,
                                                  const QString& nameColumn, const QString& idColumn, PickerKind picker)
{
    return {.name = [=](const QString& code) { return lookupText(dataset, codeColumn, code, nameColumn); },
            .id = [=](const QString& code) { return lookupText(dataset, codeColumn, code, idColumn); },
            .picker = picker,
            .pickerColumn = codeColumn};
}

ConditionDialog::Lookup ConditionDialog::customers()
{
    Lookup l = lookupIn(&TDM_db_lookup::CDS_T_CUSTMOR, QStringLiteral("CUST_CD"), QStringLiteral("CUST_NAME_S"),
                        QStringLiteral("CUST_ID"), PickerKind::CustList);
    l.toolTip = QStringLiteral("顧客のコード番号を入力します。");
    return l;
}

// customerRow is the number of a customer row whose ticked customer limits the picker. Opened on
// an empty code, the picker starts with the projects in progress.
ConditionDialog::Lookup ConditionDialog::projects(int customerRow)
{
    Lookup l = lookupIn(&TDM_db_lookup::CDS_T_KOJI, QStringLiteral("KOJI_CD"), QStringLiteral("KOJI_NAME_S"),
                        QStringLiteral("KOJI_ID"), PickerKind::KojiList);
    l.toolTip = QStringLiteral("工事のコード番号を入力します。");
    l.customerRow = customerRow;
    l.inProgressFirst = true;
    return l;
}

// A line for a screen's own widget. It gets no number and enters no container, so values(),
// setValues() and checkValues() pass over it and the screen has to read it itself.
void ConditionDialog::widgetRow(const QString& label, QWidget* content)
{
    const int line = grid_->rowCount();
    auto* caption = new QLabel(label, this);
    grid_->addWidget(caption, line, 0);
    grid_->addWidget(content, line, 1, 1, 3);
}

// Sets a length in characters and a validator in bytes. No character takes less than one byte, so
// the character limit may drop to maxBytes but is never raised: a field of 10 stays at 10 for 20
// bytes and becomes 6 for 6.
void ConditionDialog::limitBytes(int n, int maxBytes)
{
    QLineEdit* e = rowCode(n);
    if (!e || maxBytes <= 0)
        return;
    e->setMaxLength(qMin(e->maxLength(), maxBytes));
    // A line edit has one validator at a time, so of limitBytes() and digitsOnly() the one called
    // last for a row holds.
    e->setValidator(new ByteLimit(maxBytes, e));
}

void ConditionDialog::digitsOnly(int n)
{
    if (QLineEdit* e = rowCode(n))
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
}

void ConditionDialog::textRow(int n, const QString& label, int maxLength, TImeMode ime, bool upperCase,
                              const Relations& relations)
{
    Text& r = addRow(n, std::make_unique<Text>(this, n, label, relations, maxLength, ime));
    if (upperCase)
        upperCaseCode(r.edit);
}

void ConditionDialog::numberRow(int n, const QString& label, int maxLength, const QString& chars, const Relations& relations)
{
    addRow(n, std::make_unique<Number>(this, n, label, relations, maxLength, chars));
}

// Gives a Text row a picker, reached by its button and by F4. Other kinds of row are left alone.
// The picker is stored before the button is made, as runPicker() does nothing without one.
void ConditionDialog::textPicker(int n, std::function<QString()> pick)
{
    if (Text* r = rowAs<Text>(n)) {
        r->picker = std::move(pick);
        pickerButton(*r);
    }
}

void ConditionDialog::choiceRow(int n, const QString& label, const QStringList& items, const Relations& relations)
{
    addRow(n, std::make_unique<Choice>(this, n, label, relations, items));
}

void ConditionDialog::dateRangeRow(int n, const QString& label, const QString& fromName, const QString& toName,
                                    const QString& calendarCaption, bool checkedOnRun)
{
    auto r = std::make_unique<DateRange>(this, n, label, fromName, toName, checkedOnRun);
    // Before addRow(), which takes the row over and leaves r empty. dateField() also enters both
    // fields in dates_, which is how F4 finds their calendar.
    for (QLineEdit* e : {r->from, r->to}) {
        dateField(e, calendarCaption);
        fullDateOnLeave(e);
    }
    addRow(n, std::move(r));
}

void ConditionDialog::monthRow(int n, const QString& label, const QString& yearName, const QString& monthName)
{
    addRow(n, std::make_unique<Month>(this, n, label, yearName, monthName));
}

// The dialog's one unnumbered period. From here on from_ is not null, which presetMonth(),
// values(), setValues() and checkValues() take as the sign that the dialog has a period. Without a
// calendar caption the label is used.
void ConditionDialog::period(const QString& label, const QString& calendarCaption)
{
    auto* l = new QLabel(label, this);
    from_ = new QLineEdit(this);
    from_->setObjectName(QStringLiteral("E_DATE1"));
    to_ = new QLineEdit(this);
    to_->setObjectName(QStringLiteral("E_DATE2"));
    for (QLineEdit* e : {from_, to_}) {
        e->setMaximumWidth(110);
        dateField(e, calendarCaption.isEmpty() ? label : calendarCaption);
        ShellServices::setImeMode(e, imClose);
        // Reports typing only; a day chosen in the calendar is reported by openCalendar(), since
        // setText() emits no textEdited.
        connect(e, &QLineEdit::textEdited, this, [this, e] { changedBy(e); });
        fullDateOnLeave(e);
    }
    auto* box = new QHBoxLayout;
    box->addWidget(from_);
    box->addWidget(new QLabel(QStringLiteral("～"), this));
    box->addWidget(to_);
    box->addStretch();
    const int line = grid_->rowCount();
    grid_->addWidget(l, line, 0);
    grid_->addLayout(box, line, 1, 1, 3);
}

// Gives line edits made by the screen the date button, F4 and the completion of short dates. Their
// values stay the screen's business: they are not entered in fields_.
void ConditionDialog::ownDates(const QString& calendarCaption, std::initializer_list<QLineEdit*> edits)
{
    for (QLineEdit* e : edits) {
        dateField(e, calendarCaption);
        fullDateOnLeave(e);
    }
}

void ConditionDialog::unmarked(std::initializer_list<const QWidget*> fields)
{
    for (const QWidget* w : fields)
        unmarked_.insert(w);
}

// A period under other object names, preset at once and handed back through from and to. period()
// must come first, as it creates the two fields.
void ConditionDialog::namedPeriod(const QString& label, QLineEdit*& from, QLineEdit*& to)
{
    period(label);
    from = from_;
    to = to_;
    from_->setObjectName(QStringLiteral("E_S_DATE"));
    to_->setObjectName(QStringLiteral("E_E_DATE"));
    presetPeriod();
    // checkValues() lets an empty period date through by itself. These checks have no such
    // exception: each text must be read as a date by dateIn().
    for (QLineEdit* e : {from_, to_})
        check([e](const ConditionValues&) { return ShellServices::dateIn(e->text()).isValid(); }, notADate(), e);
}

// A single named value without a check box. The name is its key in fields_ and kinds_ and the key
// of its value in values(); the kind decides how the text is read there.
void ConditionDialog::field(const QString& name, const QString& label, FieldKind kind)
{
    auto* e = new QLineEdit(this);
    e->setObjectName(QStringLiteral("E_") + name);
    // Set before dateField(), which raises the limit where a full date and its button need more
    // than 110 pixels; set afterwards it could cut the field short.
    e->setMaximumWidth(kind == FieldKind::Date ? 110 : 140);
    if (kind == FieldKind::Date) {
        dateField(e, label);
    } else {
        e->setAlignment(Qt::AlignRight);
        // Digits only (Backspace works as ever); an amount is shown with separators when left.
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,]*")), e));
        if (kind == FieldKind::Amount)
            showAmountSeparators(e);
    }
    ShellServices::setImeMode(e, imClose);
    connect(e, &QLineEdit::textEdited, this, [this] { changed(); });
    const int line = grid_->rowCount();
    grid_->addWidget(new QLabel(label, this), line, 0);
    grid_->addWidget(e, line, 1);
    fields_.insert(name, e);
    kinds_.insert(name, kind);
}

// A check box that switches a year and a month. The three enter options_ and spins_ under their
// own names, so values() and setValues() carry them, and switched_ as a group, so heldValues()
// reads them as one.
void ConditionDialog::monthGroup(const QString& checkName, const QString& label, const QString& yearName,
                                 const QString& monthName, const QString& suffix, int yearFrom, int yearTo)
{
    auto* check = new QCheckBox(this);
    check->setObjectName(checkName);
    ConditionRows::labelPanel(check, label);
    auto* year = new QSpinBox(this);
    year->setObjectName(yearName);
    year->setRange(yearFrom, yearTo);
    auto* month = new QSpinBox(this);
    month->setObjectName(monthName);
    month->setRange(1, 12);
    const QDate today = QDate::currentDate();
    year->setValue(today.year());
    month->setValue(today.month());
    auto* box = new QHBoxLayout;
    box->addWidget(year);
    box->addWidget(new QLabel(QStringLiteral("年"), this));
    box->addWidget(month);
    box->addWidget(new QLabel(suffix, this));
    box->addStretch();
    const int line = grid_->rowCount();
    grid_->addLayout(ConditionRows::head(check), line, 0);
    grid_->addLayout(box, line, 1, 1, 3);
    options_.insert(checkName, check);
    spins_.insert(yearName, year);
    spins_.insert(monthName, month);
    // The last two texts go between and after the numbers: 2024 and 5 are read by heldValues() as
    // "2024年5月".
    switched_.append({check, year, month, QStringLiteral("年"), QStringLiteral("月")});
    auto enable = [year, month](bool on) {
        year->setEnabled(on);
        month->setEnabled(on);
    };
    // The box starts unticked, so toggled has not fired and the state is set by hand.
    enable(false);
    connect(check, &QCheckBox::toggled, this, [this, enable, year](bool on) {
        enable(on);
        if (on)
            year->setFocus(Qt::OtherFocusReason);
        changed();
    });
    for (QSpinBox* s : {year, month})
        connect(s, &QSpinBox::valueChanged, this, [this] { changed(); });
}

// The state is set before the signal is connected, so the starting value is not taken for a change
// by the user.
QCheckBox* ConditionDialog::option(const QString& name, const QString& caption, bool on)
{
    auto* check = new QCheckBox(caption, this);
    check->setObjectName(name);
    check->setChecked(on);
    grid_->addWidget(check, grid_->rowCount(), 0, 1, 4);
    options_.insert(name, check);
    connect(check, &QCheckBox::toggled, this, [this, check] { changedBy(check); });
    return check;
}

// The short words heldValues() uses for a button. For a check box either word may apply; a radio
// button is read only when checked, so its second word has no effect. An empty word is dropped
// from the result.
void ConditionDialog::nameWords(const QAbstractButton* button, const QString& checked, const QString& unchecked)
{
    nameWords_.insert(button, {checked, unchecked});
}

// Adds the choice of amounts without or with tax and starts it from the settings: nothing stored
// or kNuki selects RB_NUKI, another text RB_KOMI. The choice is written back only when the dialog
// is run.
void ConditionDialog::taxMode()
{
    auto* box = new QGroupBox(QStringLiteral(" 消費税 "), this);
    RB_NUKI = new QRadioButton(QStringLiteral("税抜き(&N)"), box);
    RB_NUKI->setObjectName(QStringLiteral("RB_NUKI"));
    RB_KOMI = new QRadioButton(QStringLiteral("税込み(&K)"), box);
    RB_KOMI->setObjectName(QStringLiteral("RB_KOMI"));
    auto* group = new QButtonGroup(box);
    group->addButton(RB_NUKI);
    group->addButton(RB_KOMI);
    auto* layout = new QHBoxLayout(box);
    layout->addWidget(RB_NUKI);
    layout->addWidget(RB_KOMI);
    layout->addStretch();
    const QString stored = settings()->value(kTaxKubun).toString();
    (stored.isEmpty() || stored == kNuki ? RB_NUKI : RB_KOMI)->setChecked(true);
    // The two buttons exclude each other, so RB_KOMI toggles on each change in either direction;
    // connecting RB_NUKI too would report it twice.
    connect(RB_KOMI, &QRadioButton::toggled, this, [this] { changed(); });
    grid_->addWidget(box, grid_->rowCount(), 0, 1, 4);
}

// Stores what clearing means and shows the button and enables F11 to match. An empty function
// takes both away again.
void ConditionDialog::clearAction(std::function<void()> clear)
{
    clear_ = std::move(clear);
    BB_CLEAR->setVisible(bool(clear_));
    if (QAction* a = command(QStringLiteral("A_CLEAR")))
        a->setEnabled(bool(clear_));
}

void ConditionDialog::addBox(QWidget* box)
{
    grid_->addWidget(box, grid_->rowCount(), 0, 1, 4);
}

// A switched pair of amounts handed back to the screen, which reads them from the returned struct:
// they enter neither options_ nor fields_, so values() does not hold them. The object names are
// fixed, so two such ranges in one dialog would share them.
ConditionDialog::AmountRange ConditionDialog::amountRange(const QString& caption, int maxDigits)
{
    // Laid out as a date range: the check box names the row, the two amounts beside it.
    AmountRange r;
    r.check = new QCheckBox(this);
    r.check->setObjectName(QStringLiteral("CheckBox6"));
    ConditionRows::labelPanel(r.check, caption);
    r.from = new QLineEdit(this);
    r.from->setObjectName(QStringLiteral("E_S_KIN"));
    r.to = new QLineEdit(this);
    r.to->setObjectName(QStringLiteral("E_E_KIN"));
    auto* line = new QHBoxLayout;
    line->addWidget(r.from);
    line->addWidget(new QLabel(QStringLiteral("～"), this));
    line->addWidget(r.to);
    line->addStretch();
    // Digits alone, as many as maxDigits allows: the separators shown on leaving are not typed, and a
    // length limit of the field itself would cut them off the shown amount.
    const QString digits = maxDigits > 0 ? QStringLiteral("[0-9]{0,%1}").arg(maxDigits) : QStringLiteral("[0-9]*");
    for (QLineEdit* e : {r.from, r.to}) {
        e->setAlignment(Qt::AlignRight);
        e->setMaximumWidth(140);
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(digits), e));
        ShellServices::setImeMode(e, imClose);
        showAmountSeparators(e);
        e->setEnabled(false);
        connect(e, &QLineEdit::textEdited, this, [this] { changed(); });
    }
    // r is captured by value; it is only a set of pointers, and the local struct is gone when the
    // box is toggled.
    connect(r.check, &QCheckBox::toggled, this, [this, r](bool on) {
        r.from->setEnabled(on);
        r.to->setEnabled(on);
        if (on)
            r.from->setFocus();
        changed();
    });
    const int row = grid_->rowCount();
    grid_->addLayout(ConditionRows::head(r.check), row, 0);
    grid_->addLayout(line, row, 1, 1, 3);
    switched_.append({r.check, r.from, r.to, QStringLiteral("～"), {}});
    // One check for each field, so the warning points to the amount that cannot be read. While the
    // box is unticked both pass.
    for (QLineEdit* e : {r.from, r.to})
        check([r, e](const ConditionValues&) {
            bool ok = true;
            if (r.check->isChecked())
                amountIn(e, &ok);
            return ok;
        }, QStringLiteral("金額として認識できません。"), e);
    // Puts the amounts in order rather than refusing them: 5000～1000 becomes 1,000～5,000. It
    // follows the two checks above because checks run in the order they were added, so both texts
    // are readable by now. It returns true in each case, so its empty message is never shown.
    check([r](const ConditionValues&) {
        if (!r.check->isChecked())
            return true;
        const std::optional<double> lower = amountIn(r.from), upper = amountIn(r.to);
        // An empty or zero amount leaves that side open and must not be swapped: 5000～0 stays as
        // typed.
        if (lower && upper && *lower != 0 && *upper != 0 && *upper < *lower) {
            r.from->setText(amountText(*upper));
            r.to->setText(amountText(*lower));
        }
        return true;
    }, QString());
    return r;
}

// The constructor makes the dialog's layout a QVBoxLayout, which the cast relies on. Index 0 puts
// the box above the grid, 1 between the grid and the stretch.
void ConditionDialog::insertBox(int index, QWidget* box)
{
    static_cast<QVBoxLayout*>(layout())->insertWidget(index, box);
}

// Checks run in the order they were added, after the dialog's own, and the first that returns
// false stops the run with its message.
void ConditionDialog::check(std::function<bool(const ConditionValues&)> ok, const QString& message, QWidget* focus)
{
    checks_.append({std::move(ok), message, focus});
}

// Shared by the button, F4 and Enter. An empty result means nothing was picked and leaves the row
// as it was, its tick included.
void ConditionDialog::runPicker(Typed& r)
{
    if (!r.picker)
        return;
    const QString code = r.picker();
    if (!code.isEmpty()) {
        setRowOn(r, true, true);
        r.edit->setText(code);
    }
}

// The row is switched before the focus moves, since a disabled widget does not take the focus. A
// row must have at least one field, because the first is used unasked.
void ConditionDialog::setRowOn(Row& r, bool on, bool focus)
{
    r.setOn(on);
    if (focus)
        r.fields().constFirst()->setFocus(Qt::OtherFocusReason);
}

namespace {

// A widget of a row of one kind; nullptr where the row is missing or of another kind.
template <class Kind, class Widget>
Widget* partOf(const Kind* row, Widget* const Kind::*part)
{
    return row ? row->*part : nullptr;
}

}  // namespace

// The accessors give nullptr for a missing row or one of a kind without that widget. Check box and
// relation exist for each kind of row; the code field is found for the kinds built on Typed.
QCheckBox* ConditionDialog::rowCheck(int n) const { return partOf(rowAs<Row>(n), &Row::check); }
QComboBox* ConditionDialog::rowRelation(int n) const { return partOf(rowAs<Row>(n), &Row::relation); }
QLineEdit* ConditionDialog::rowCode(int n) const { return partOf(rowAs<Typed>(n), &Typed::edit); }
QLabel* ConditionDialog::rowName(int n) const { return partOf(rowAs<Code>(n), &Code::name); }
QComboBox* ConditionDialog::rowChoice(int n) const { return partOf(rowAs<Choice>(n), &Choice::choice); }
QLineEdit* ConditionDialog::rowFrom(int n) const { return partOf(rowAs<DateRange>(n), &DateRange::from); }
QLineEdit* ConditionDialog::rowTo(int n) const { return partOf(rowAs<DateRange>(n), &DateRange::to); }
QSpinBox* ConditionDialog::rowYear(int n) const { return partOf(rowAs<Month>(n), &Month::year); }
QSpinBox* ConditionDialog::rowMonth(int n) const { return partOf(rowAs<Month>(n), &Month::month); }

// The relation is found by the data of its entry, not by position, since rows may offer different
// ones. One the row does not offer is ignored; setting index -1 would leave the box blank.
void ConditionDialog::setRowRelation(int n, Relation relation)
{
    if (QComboBox* c = rowRelation(n); c && c->findData(int(relation)) >= 0)
        c->setCurrentIndex(c->findData(int(relation)));
}

// Reads the dialog into one value without checking it. The rows' stored values, options, spin
// boxes and fields share the map v.fields, so their names must differ, or the one inserted later
// replaces the earlier.
ConditionValues ConditionDialog::values() const
{
    ConditionValues v;
    for (const auto& [n, r] : rows_) {
        v.rows.insert(n, r->condition());
        r->store(v.fields);
    }
    if (from_) {
        v.from = ShellServices::dateIn(from_->text());
        v.to = ShellServices::dateIn(to_->text());
    }
    // False as well when the dialog has no tax choice.
    v.taxIncluded = RB_KOMI && RB_KOMI->isChecked();
    for (auto it = options_.begin(); it != options_.end(); ++it)
        v.fields.insert(it.key(), it.value()->isChecked());
    for (auto it = spins_.begin(); it != spins_.end(); ++it)
        v.fields.insert(it.key(), it.value()->value());
    for (auto it = fields_.begin(); it != fields_.end(); ++it) {
        const QString text = it.value()->text().trimmed();
        switch (kinds_.value(it.key())) {
        case FieldKind::Date:
            v.fields.insert(it.key(), ShellServices::dateIn(text));
            break;
        case FieldKind::Amount:
            // An empty amount gives a null QVariant, so it can be told from a typed 0. Separators
            // go before reading: "1,234,567" becomes 1234567.
            v.fields.insert(it.key(), text.isEmpty() ? QVariant() : QVariant(QLocale::c().toDouble(QString(text).remove(QLatin1Char(',')))));
            break;
        case FieldKind::Number:
            v.fields.insert(it.key(), text.isEmpty() ? QVariant() : QVariant(QString(text).remove(QLatin1Char(',')).toLongLong()));
            break;
        }
    }
    return v;
}

namespace {

// A button's caption as read: without its Alt letter.
QString readCaption(QString text)
{
    // The bracketed letter has to go first: "税抜き(&N)" becomes "税抜き", while removing "&" first
    // would leave "(N)" behind. A letter marked inside the text loses just its "&".
    static const QRegularExpression letter(QStringLiteral("\\(&.\\)"));
    return text.remove(letter).remove(QLatin1Char('&')).trimmed();
}

QString shownText(const QWidget* w)
{
    if (const auto* e = qobject_cast<const QLineEdit*>(w))
        return e->text().trimmed();
    if (const auto* s = qobject_cast<const QAbstractSpinBox*>(w))
        return s->text().trimmed();
    return {};
}

}  // namespace

// The conditions in force as short texts, in focus order. The first widget met of a row, a period
// or a switched group yields the text for the whole, and the others are put in seen so that it is
// not listed twice.
QStringList ConditionDialog::heldValues() const
{
    QStringList held;
    QSet<const QWidget*> seen;
    // The widgets in the order the keys go through them, as the dialog reads top to bottom.
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (seen.contains(w) || !w->isVisibleTo(this))
            continue;
        bool handled = false;
        for (const auto& [n, r] : rows_) {
            const QList<const QWidget*> parts = r->parts();
            if (!parts.contains(w))
                continue;
            // Set for an unticked row too, so that its widgets do not fall through to the
            // single-widget cases below.
            handled = true;
            seen.unite(QSet<const QWidget*>(parts.cbegin(), parts.cend()));
            if (const QString value = r->held(); r->check->isChecked() && !value.isEmpty())
                held << value;
            break;
        }
        if (handled)
            continue;
        if (w == from_ || w == to_) {
            seen << from_ << to_;
            // One date is enough, and the open side stays empty: "2024/05/01～".
            if (!from_->text().trimmed().isEmpty() || !to_->text().trimmed().isEmpty())
                held << from_->text().trimmed() + QStringLiteral("～") + to_->text().trimmed();
            continue;
        }
        for (const Switched& s : switched_) {
            if (w != s.check && w != s.first && w != s.second)
                continue;
            handled = true;
            seen << s.check << s.first << s.second;
            // Read as shown, separators included, so a ticked amount range gives "1,000～5,000".
            if (s.check->isChecked())
                held << shownText(s.first) + s.joint + shownText(s.second) + s.after;
        }
        // Enabled within the dialog: a print disables the window the dialog belongs to.
        if (handled || !w->isEnabledTo(this))
            continue;
        // A dialog's own panels are read where their screen shows what they hold (the labels above
        // its list); only a choice among radio buttons is a value wherever it stands. A check box's
        // caption is a sentence: it names a print only by the short word declared for its state.
        if (auto* b = qobject_cast<QCheckBox*>(w)) {
            if (const auto it = nameWords_.constFind(b); it != nameWords_.cend())
                held << (b->isChecked() ? it->first : it->second);
        } else if (auto* b = qobject_cast<QRadioButton*>(w)) {
            if (b->isChecked()) {
                const auto it = nameWords_.constFind(b);
                held << (it != nameWords_.cend() ? it->first : readCaption(b->text()));
            }
        } else if (auto* e = qobject_cast<QLineEdit*>(w); e && !fields_.key(e).isEmpty()) {
            // key() gives an empty name for an edit that field() did not make, so a screen's own
            // edits are not listed.
            if (const QString t = e->text().trimmed(); !t.isEmpty())
                held << t;
        }
    }
    held.removeAll(QString());
    return held;
}

// Puts stored values back. Rows, spin boxes, options and fields that v does not mention keep what
// they show, and row numbers this dialog lacks are skipped; the period and the tax choice are
// overwritten in any case.
void ConditionDialog::setValues(const ConditionValues& v)
{
    for (auto it = v.rows.begin(); it != v.rows.end(); ++it) {
        const auto r = rows_.find(it.key());
        if (r == rows_.end())
            continue;
        setRowRelation(it.key(), it.value().relation);
        r->second->restore(it.value(), v.fields);
        // After relation and contents are back, and without moving the focus, or each ticked row
        // would pull it along.
        setRowOn(*r->second, it.value().on, false);
    }
    if (from_) {
        from_->setText(v.from.isValid() ? v.from.toString(QStringLiteral("yyyy/MM/dd")) : QString());
        to_->setText(v.to.isValid() ? v.to.toString(QStringLiteral("yyyy/MM/dd")) : QString());
    }
    for (auto it = v.fields.begin(); it != v.fields.end(); ++it) {
        if (QLineEdit* e = fields_.value(it.key())) {
            const QVariant& x = it.value();
            // A date must return in the form the date fields use; a null value empties the field,
            // matching what values() gives for an empty one.
            e->setText(x.typeId() == QMetaType::QDate ? x.toDate().toString(QStringLiteral("yyyy/MM/dd")) : x.toString());
        }
    }
    if (RB_KOMI)
        (v.taxIncluded ? RB_KOMI : RB_NUKI)->setChecked(true);
    for (auto it = spins_.begin(); it != spins_.end(); ++it)
        if (v.fields.contains(it.key()))
            it.value()->setValue(v.fields.value(it.key()).toInt());
    for (auto it = options_.begin(); it != options_.end(); ++it)
        if (v.fields.contains(it.key()))
            it.value()->setChecked(v.fields.value(it.key()).toBool());
}

// Ticks row n for the screen and puts the focus in its first field; an undeclared number does
// nothing.
void ConditionDialog::JOKEN_ON_SUB(int n)
{
    if (Row* r = rowAs<Row>(n))
        setRowOn(*r, true, true);
}

// Fills the period with the whole month of date. The last day is the day before the first of the
// next month, which covers leap years and the turn of the year: 2024/02/10 gives 2024/02/01 to
// 2024/02/29.
void ConditionDialog::presetMonth(const QDate& date)
{
    if (!from_)
        return;
    const QDate first(date.year(), date.month(), 1);
    from_->setText(first.toString(QStringLiteral("yyyy/MM/dd")));
    to_->setText(first.addMonths(1).addDays(-1).toString(QStringLiteral("yyyy/MM/dd")));
}

void ConditionDialog::presetPeriod()
{
    if (from_)
        presetDates(from_, to_);
}

void ConditionDialog::presetRange(int n)
{
    if (const DateRange* r = rowAs<DateRange>(n))
        presetDates(r->from, r->to);
}

// The declared sample dates when the program runs on sample data, else the first to the last day
// of the current month.
void ConditionDialog::presetDates(QLineEdit* from, QLineEdit* to) const
{
    QDate first = decl_.sampleFrom, last = decl_.sampleTo;
    if (!ScreenContext::sampleData()) {
        const QDate today = QDate::currentDate();
        first = QDate(today.year(), today.month(), 1);
        last = first.addMonths(1).addDays(-1);
    }
    from->setText(first.toString(QStringLiteral("yyyy/MM/dd")));
    to->setText(last.toString(QStringLiteral("yyyy/MM/dd")));
}

void ConditionDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A condition dialog has a dialog's border: the size its rows give it when it first opens (or the
    // one its screen set), not to be dragged.
    if (minimumSize() != maximumSize())
        setFixedSize(size());
    // Whatever had the focus the last time, the dialog opens on its first field: a code typed at once
    // lands there.
    if (QWidget* first = decl_.focusRun && BB_EXEC ? BB_EXEC : focusFallback())
        first->setFocus(Qt::OtherFocusReason);
    // The dialog is worked by keys: its focused control shows the focus mark, a check box too (the
    // style draws it only after a focus change by the keyboard).
    setAttribute(Qt::WA_KeyboardFocusChange);
    // Last, so that whatever was filled in or focused before this point does not count as a
    // change. After closing, the flags speak only of this showing.
    COMMIT_FLG = false;
    JOKEN_CHANGE_FLG = false;
}

// The title bar's close button comes here as well, since QDialog's closeEvent() calls reject().
void ConditionDialog::reject()
{
    // What was typed stays for the next showing; the window learns of it by JOKEN_CHANGE_FLG.
    COMMIT_FLG = false;
    QDialog::reject();
}

// Stops at the first thing refused, warns with its field and returns false. The order is the
// period, the ticked rows, the dated fields, then the checks the screen added, which can thus
// count on readable dates.
bool ConditionDialog::checkValues()
{
    if (from_) {
        for (QLineEdit* e : {from_, to_}) {
            const QString text = e->text().trimmed();
            if (!text.isEmpty() && !ShellServices::dateIn(text).isValid()) {
                Msg::warn(notADate(), e, this);
                return false;
            }
        }
        const QDate a = ShellServices::dateIn(from_->text()), b = ShellServices::dateIn(to_->text());
        // Only two readable dates are compared, so a period open on one side passes, as does a
        // single day. Reversed dates are refused here, whereas amountRange() swaps its amounts.
        if (a.isValid() && b.isValid() && a > b) {
            Msg::warn(notAPeriod(), from_, this);
            return false;
        }
    }
    // A ticked row's own checks (a range's dates); an unticked one is not checked.
    for (const auto& [n, r] : rows_) {
        if (!r->check->isChecked())
            continue;
        if (const std::optional<Refusal> refusal = r->refusal()) {
            Msg::warn(refusal->message, refusal->field, this);
            return false;
        }
    }
    for (auto it = fields_.begin(); it != fields_.end(); ++it) {
        const QString text = it.value()->text().trimmed();
        if (!text.isEmpty() && kinds_.value(it.key()) == FieldKind::Date && !ShellServices::dateIn(text).isValid()) {
            Msg::warn(notADate(), it.value(), this);
            return false;
        }
    }
    // Read once for all the checks; a check that alters a field does not alter v for the next one.
    const ConditionValues v = values();
    for (const Check& c : checks_) {
        if (!c.ok(v)) {
            Msg::warn(c.message, c.focus, this);
            return false;
        }
    }
    return true;
}

void ConditionDialog::A_EXECSQLExecute()
{
    if (!checkValues())
        return;
    // Only after the checks: a refused or cancelled dialog leaves the stored tax choice as it was.
    if (RB_KOMI)
        settings()->setValue(kTaxKubun, RB_KOMI->isChecked() ? kKomi : kNuki);
    // Set before accept(), which emits the dialog's signals; a slot on them must already find the
    // flag true.
    COMMIT_FLG = true;
    accept();
}

void ConditionDialog::A_CANCELExecute()
{
    reject();
}

void ConditionDialog::A_LISTExecute()
{
    QWidget* focus = QApplication::focusWidget();
    // A date field, a range's included: its calendar.
    if (dates_.contains(focus)) {
        openCalendar(static_cast<QLineEdit*>(focus));
        return;
    }
    // The field that takes a row's value: its picker, where it has one (its check box and relation have none).
    for (const auto& [n, r] : rows_) {
        if (r->fields().contains(focus)) {
            if (auto* typed = dynamic_cast<Typed*>(r.get()); typed && typed->pickerByKey)
                runPicker(*typed);
            // A field belongs to one row, so the search ends here even when that row has no
            // picker.
            return;
        }
    }
}

// Makes a line edit a date field: an entry in dates_ for F4, a calendar button, and room for the
// ten characters of a full date. The validator admits digits and slashes in whatever order;
// whether they form a date is decided later by dateIn().
void ConditionDialog::dateField(QLineEdit* e, const QString& calendarCaption)
{
    dates_.insert(e, calendarCaption);
    // "yyyy/mm/dd" stays readable beside the button.
    const int wide = e->fontMetrics().horizontalAdvance(QStringLiteral("0000/00/00")) + 40;
    e->setMinimumWidth(wide);
    // An earlier maximum below the new minimum is raised to it, while a wider one is kept.
    e->setMaximumWidth(qMax(e->maximumWidth(), wide));
    e->setMaxLength(10);
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9/]*")), e));
    connect(addFieldButton(e), &QAction::triggered, this, [this, e] { guard([&] { openCalendar(e); }); });
}

// A cancelled calendar leaves the text alone, but the focus returns to the field either way.
// changed() is called by hand because setText() emits no textEdited.
void ConditionDialog::openCalendar(QLineEdit* edit)
{
    if (const std::optional<QDate> day = TF_calendar::pick(dates_.value(edit), ShellServices::dateIn(edit->text()), this)) {
        edit->setText(day->toString(QStringLiteral("yyyy/MM/dd")));
        changed();
    }
    edit->setFocus(Qt::OtherFocusReason);
}

// Tells three cases apart: an empty text gives nullopt with ok true, an unreadable one nullopt
// with ok false, and "1,234" gives 1234 with ok true. A caller that does not care may leave ok
// out.
std::optional<double> ConditionDialog::amountIn(const QLineEdit* e, bool* ok)
{
    const QString t = e->text().trimmed().remove(u',');
    if (ok)
        *ok = true;
    if (t.isEmpty())
        return std::nullopt;
    bool read = false;
    const double v = QLocale::c().toDouble(t, &read);
    if (!read) {
        if (ok)
            *ok = false;
        return std::nullopt;
    }
    return v;
}

// A fixed English locale, so the separator is the comma that amountIn() removes, whatever the
// system uses. No decimals are shown: 1234567 becomes "1,234,567".
QString ConditionDialog::amountText(double v)
{
    return QLocale(QLocale::English).toString(v, 'f', 0);
}

namespace {

// Shows an amount with separators while its field is left and as plain digits while it is edited.
// A filter runs before the field handles the event, so the field already starts with the plain
// text. Empty or unreadable text stays as it is for checkValues() to judge, and returning false
// lets the event go on to the field.
class AmountSeparators : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* e = qobject_cast<QLineEdit*>(watched);
        if (e && event->type() == QEvent::FocusIn) {
            e->setText(e->text().remove(u','));
        } else if (e && event->type() == QEvent::FocusOut) {
            bool ok = false;
            const std::optional<double> v = ConditionDialog::amountIn(e, &ok);
            if (ok && v)
                e->setText(ConditionDialog::amountText(*v));
        }
        return false;
    }
};

}  // namespace

// The filter is a child of the field and is deleted with it.
void ConditionDialog::showAmountSeparators(QLineEdit* e)
{
    e->installEventFilter(new AmountSeparators(e));
}
