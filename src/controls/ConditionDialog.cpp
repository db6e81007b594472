#include "ConditionDialog.h"

#include "ByteLimit.h"
#include "DBEdit.h"
#include "Fcalender.h"
#include "MessageBox.h"
#include "PickerRegistry.h"
#include "ScreenContext.h"
#include "ShellServices.h"

#include <data/DMdb_lookup.h>
#include <dataset/ClientDataSet.h>
#include <platform/Colors.h>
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

namespace {

QDate parseDate(const QString& text)
{
    return QDate::fromString(ShellServices::GetDateStr(text.trimmed()), QStringLiteral("yyyy/MM/dd"));
}

const QString kTaxKubun = QStringLiteral("TaxKubun");
const QString kNuki = QStringLiteral("税抜き");
const QString kKomi = QStringLiteral("税込み");

QString groupOf(const ConditionDialog::Declaration& d)
{
    if (!d.settingsGroup.isEmpty())
        return d.settingsGroup;
    QString g = d.form;
    return g.remove(1, 1);  // "F_denpyo_sql" -> "Fdenpyo_sql"
}

}  // namespace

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
    for (QPushButton* b : {BB_EXEC, BB_CLEAR, BB_CANCEL}) {
        b->setAutoDefault(false);
        b->setMinimumHeight(30);
    }
    QAction* run = addAction(QStringLiteral("A_EXECSQL"), decl_.runCaption, Qt::Key_F8, [this] { A_EXECSQLExecute(); });
    if (!decl_.runHint.isEmpty()) {
        run->setStatusTip(decl_.runHint);
        BB_EXEC->setToolTip(decl_.runHint);
    }
    QAction* cancel = addAction(QStringLiteral("A_CANCEL"), QStringLiteral("キャンセル"), QKeySequence(), [this] { A_CANCELExecute(); });
    addAction(QStringLiteral("A_LIST"), QString(), Qt::Key_F4, [this] { A_LISTExecute(); });
    // The key is there for every dialog; it is enabled, and its button shows, only where a dialog
    // declares what clearing means (clearAction).
    QAction* clear = addAction(QStringLiteral("A_CLEAR"), QStringLiteral("条件クリア(&C)"), Qt::Key_F11, [this] {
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
    root->addLayout(grid_);
    root->addStretch();
    root->addLayout(buttons);

    useFocusColour();
    useEnterNavigation();
    keepFocus();
    // Opened again and again over its list: where the user left it, not moved by the frame each time.
    Screen::keepPlaceAcrossShows(this);
}

ConditionDialog::~ConditionDialog() = default;

QWidget* ConditionDialog::focusFallback() const
{
    // The first field that takes typing, in the tab order: a code, a date, a number, an editable list;
    // where every row is unticked, the first of them (its box ticks it), never a button.
    QWidget* firstControl = nullptr;
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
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

ConditionDialog::Row ConditionDialog::newRow(int n, const QString& label, const Relations& relations)
{
    Row r;
    r.check = new QCheckBox(label, this);
    r.check->setObjectName(QStringLiteral("CB_%1").arg(n));
    r.relation = new QComboBox(this);
    r.relation->setObjectName(QStringLiteral("CB_KANKEI%1").arg(n));
    for (const Relation relation : relations)
        r.relation->addItem(relationCaption(relation), int(relation));
    if (relations.isEmpty())
        r.relation->hide();
    return r;
}

void ConditionDialog::addRow(int n, const Row& r)
{
    rows_.insert(n, r);
    setRowOn(rows_[n], false, false);
    connect(r.check, &QCheckBox::toggled, this, [this, n](bool on) {
        setRowOn(rows_[n], on, on);
        changed();
    });
    connect(r.relation, &QComboBox::currentIndexChanged, this, [this] { changed(); });
}

void ConditionDialog::row(int n, const QString& label, std::function<QString(const QString&)> nameOf,
                          std::function<QString()> picker, const Relations& relations)
{
    Row r = newRow(n, label, relations);
    r.code = new QLineEdit(this);
    r.code->setObjectName(QStringLiteral("E_CD%1").arg(n));
    r.code->setMaximumWidth(120);
    ShellServices::setImeMode(r.code, imClose);
    r.name = new QLabel(this);
    r.name->setObjectName(QStringLiteral("L_NAME%1").arg(n));
    r.name->setMinimumWidth(200);
    r.name->setFrameShape(QFrame::StyledPanel);
    r.nameOf = std::move(nameOf);
    r.picker = std::move(picker);
    const int line = grid_->rowCount();
    grid_->addWidget(r.check, line, 0);
    grid_->addWidget(r.code, line, 1);
    grid_->addWidget(r.name, line, 2);
    grid_->addWidget(r.relation, line, 3);
    setTabOrder(r.code, r.relation);
    addRow(n, r);
    connect(r.code, &QLineEdit::textChanged, this, [this, n] {
        guard([&] { lookUp(rows_[n]); });
        changedBy(rows_[n].code);
    });
    if (rows_[n].picker) {
        // Enter on a code whose name was not found runs the picker instead of moving on.
        enterOpens(
            r.code,
            [this, n] {
                const Row& at = rows_[n];
                return at.pickerByKey && !at.code->text().trimmed().isEmpty() && at.name->text().isEmpty();
            },
            [this, n] { runPicker(rows_[n]); });
        // A mouse user opens the picker by the field's button.
        connect(addFieldButton(r.code), &QAction::triggered, this, [this, n] { guard([&] { runPicker(rows_[n]); }); });
    }
}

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
    const QString units[] = {QStringLiteral("年"), QStringLiteral("月～"), QStringLiteral("年"), QStringLiteral("月")};
    int i = 0;
    for (QSpinBox* s : {ys, ms, ye, me}) {
        l->addWidget(s);
        l->addWidget(new QLabel(units[i++], w));
    }
    l->addStretch();
    const QDate today = QDate::currentDate();
    ys->setValue(from.isValid() ? from.year() : today.year());
    ms->setValue(from.isValid() ? from.month() : 1);
    ye->setValue(to.isValid() ? to.year() : today.year());
    me->setValue(to.isValid() ? to.month() : 12);
    return w;
}

void ConditionDialog::lookupRow(int n, const QString& label, Lookup lookup)
{
    // Codes are kept upper case, whatever put them into the field.
    auto upper = [](std::function<QString(const QString&)> f) {
        return [f = std::move(f)](const QString& code) { return f ? f(code.toUpper()) : QString(); };
    };
    const int project = lookup.projectRow;
    const int customer = lookup.customerRow;
    row(n, label, upper(std::move(lookup.name)),
        [this, n, project, customer, inProgress = lookup.inProgressFirst, kind = lookup.picker, column = lookup.pickerColumn,
         partners = lookup.pickerPartners] {
            auto ticked = [this](int other) { return other && rowCheck(other)->isChecked() ? rowId(other) : QString(); };
            const QString code = rowCode(n)->text().trimmed().toUpper();
            const auto progress = inProgress && code.isEmpty() ? PickerScope::Progress::InProgress : PickerScope::Progress::All;
            return PickerRegistry::instance().pickValue(
                kind, code, column, {.partners = partners, .kojiId = ticked(project), .custId = ticked(customer), .progress = progress});
        });
    Row& r = rows_[n];
    r.id = upper(std::move(lookup.id));
    if (!lookup.toolTip.isEmpty())
        r.code->setToolTip(lookup.toolTip);
    r.code->setMaxLength(10);
    upperCaseCode(r.code);
    if (project)
        connect(rowCode(project), &QLineEdit::textChanged, this, [this, n] { guard([&] { lookUp(rows_[n]); }); });
}

void ConditionDialog::pickerByButtonOnly(int n)
{
    if (rows_.contains(n))
        rows_[n].pickerByKey = false;
}

void ConditionDialog::upperCaseCode(QLineEdit* e)
{
    connect(e, &QLineEdit::textEdited, e, [e](const QString& text) {
        if (text.toUpper() != text) {
            const int at = e->cursorPosition();
            e->setText(text.toUpper());
            e->setCursorPosition(at);
        }
    });
}

void ConditionDialog::fixedRow(int n)
{
    QCheckBox* check = rowCheck(n);
    check->setChecked(true);
    check->setEnabled(false);
    rowRelation(n)->hide();
    // Nothing to switch: the row is named by a label where its check box stood.
    auto* label = new QLabel(check->text(), this);
    label->setObjectName(QStringLiteral("L_ROW%1").arg(n));
    if (layout() && layout()->replaceWidget(check, label, Qt::FindChildrenRecursively))
        check->hide();
    else
        delete label;
}

Condition ConditionDialog::condition(int n) const
{
    Condition c;
    c.on = rowCheck(n)->isChecked();
    if (const QLineEdit* from = rowFrom(n)) {
        c.from = ShellServices::dateIn(from->text());
        c.to = ShellServices::dateIn(rowTo(n)->text());
        return c;
    }
    if (const QSpinBox* year = rowYear(n)) {
        c.year = year->value();
        c.month = rowMonth(n)->value();
        return c;
    }
    if (const QComboBox* relation = rowRelation(n); relation->currentIndex() >= 0)
        c.relation = Relation(relation->currentData().toInt());
    if (const QComboBox* choice = rowChoice(n)) {
        c.text = choice->currentText();
        c.id = choice->currentData().toString();
        return c;
    }
    const QString text = rowCode(n)->text();
    c.text = rowName(n) ? text.trimmed() : text;
    c.id = rowId(n);
    if (const QLabel* name = rowName(n))
        c.name = name->text();
    return c;
}

QMap<int, Condition> ConditionDialog::conditionsOf(std::initializer_list<int> rows) const
{
    QMap<int, Condition> all;
    for (const int n : rows)
        all.insert(n, condition(n));
    return all;
}

QString ConditionDialog::rowId(int n) const
{
    const auto r = rows_.constFind(n);
    const QString code = r == rows_.cend() ? QString() : r->code->text().trimmed();
    return code.isEmpty() || !r->id ? QString() : r->id(code);
}

QString ConditionDialog::lookupText(ClientDataSet* TDM_db_lookup::*dataset, const QString& codeField, const QString& code,
                                    const QString& result)
{
    ClientDataSet* ds = DM_db_lookup ? DM_db_lookup->*dataset : nullptr;
    if (!ds || !ds->isActive() || code.isEmpty())
        return {};
    const QVariant v = ds->lookup(codeField, {code}, result);
    return v.isValid() && !v.isNull() ? v.toString() : QString();
}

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

ConditionDialog::Lookup ConditionDialog::projects(int customerRow)
{
    Lookup l = lookupIn(&TDM_db_lookup::CDS_T_KOJI, QStringLiteral("KOJI_CD"), QStringLiteral("KOJI_NAME_S"),
                        QStringLiteral("KOJI_ID"), PickerKind::KojiList);
    l.toolTip = QStringLiteral("工事のコード番号を入力します。");
    l.customerRow = customerRow;
    l.inProgressFirst = true;
    return l;
}

void ConditionDialog::widgetRow(const QString& label, QWidget* content)
{
    const int line = grid_->rowCount();
    auto* caption = new QLabel(label, this);
    grid_->addWidget(caption, line, 0);
    grid_->addWidget(content, line, 1, 1, 3);
}

void ConditionDialog::limitBytes(int n, int maxBytes)
{
    QLineEdit* e = rowCode(n);
    if (!e || maxBytes <= 0)
        return;
    e->setMaxLength(qMin(e->maxLength(), maxBytes));
    e->setValidator(new ByteLimit(maxBytes, e));
}

void ConditionDialog::textRow(int n, const QString& label, int maxLength, TImeMode ime, bool upperCase,
                              const Relations& relations)
{
    Row r = newRow(n, label, relations);
    r.code = new QLineEdit(this);
    r.code->setObjectName(QStringLiteral("E_CD%1").arg(n));
    r.code->setMaxLength(maxLength);
    ShellServices::setImeMode(r.code, ime);
    if (upperCase) {
        QLineEdit* e = r.code;
        connect(e, &QLineEdit::textEdited, this, [e](const QString& text) {
            const QString upper = text.toUpper();
            if (upper == text)
                return;
            const int at = e->cursorPosition();
            e->setText(upper);
            e->setCursorPosition(at);
        });
    }
    const int line = grid_->rowCount();
    grid_->addWidget(r.check, line, 0);
    grid_->addWidget(r.code, line, 1, 1, 2);
    grid_->addWidget(r.relation, line, 3);
    // The keys go along the row as it reads: the value, then its relation.
    setTabOrder(r.code, r.relation);
    addRow(n, r);
    connect(r.code, &QLineEdit::textChanged, this, [this] { changed(); });
}

void ConditionDialog::textPicker(int n, std::function<QString()> pick)
{
    if (!rows_.contains(n) || rows_[n].name)
        return;
    rows_[n].picker = std::move(pick);
    connect(addFieldButton(rows_[n].code), &QAction::triggered, this, [this, n] { guard([&] { runPicker(rows_[n]); }); });
}

void ConditionDialog::choiceRow(int n, const QString& label, const QStringList& items, const Relations& relations)
{
    Row r = newRow(n, label, relations);
    r.choice = new QComboBox(this);
    r.choice->setObjectName(QStringLiteral("CB_VALUE%1").arg(n));
    r.choice->addItems(items);
    r.choice->setMinimumWidth(120);
    const int line = grid_->rowCount();
    grid_->addWidget(r.check, line, 0);
    grid_->addWidget(r.choice, line, 1, Qt::AlignLeft);
    if (!relations.isEmpty()) {
        grid_->addWidget(r.relation, line, 3);
        setTabOrder(r.choice, r.relation);
    }
    addRow(n, r);
    connect(r.choice, &QComboBox::currentIndexChanged, this, [this] { changed(); });
}

void ConditionDialog::dateRangeRow(int n, const QString& label, const QString& fromName, const QString& toName,
                                    const QString& calendarCaption, bool checkedOnRun)
{
    Row r = newRow(n, label, {});  // a range has no relation
    r.fromName = fromName;
    r.toName = toName;
    r.calendarCaption = calendarCaption;
    r.checkedOnRun = checkedOnRun;
    r.from = new QLineEdit(this);
    r.from->setObjectName(QStringLiteral("E_") + fromName);
    r.to = new QLineEdit(this);
    r.to->setObjectName(QStringLiteral("E_") + toName);
    for (QLineEdit* e : {r.from, r.to}) {
        e->setMaximumWidth(110);
        dateField(e);
        ShellServices::setImeMode(e, imClose);
        connect(e, &QLineEdit::textChanged, this, [this] { changed(); });
        connect(e, &QLineEdit::editingFinished, this, [e] { e->setText(ShellServices::GetDateStr(e->text())); });
    }
    auto* box = new QHBoxLayout;
    box->addWidget(r.from);
    box->addWidget(new QLabel(QStringLiteral("～"), this));
    box->addWidget(r.to);
    box->addStretch();
    const int line = grid_->rowCount();
    grid_->addWidget(r.check, line, 0);
    grid_->addLayout(box, line, 1, 1, 3);
    addRow(n, r);
}

void ConditionDialog::monthRow(int n, const QString& label, const QString& yearName, const QString& monthName)
{
    Row r = newRow(n, label, {});  // a month has no relation
    r.yearName = yearName;
    r.monthName = monthName;
    r.year = new QSpinBox(this);
    r.year->setObjectName(QStringLiteral("VNE_Y"));
    r.year->setRange(2000, 2100);
    r.month = new QSpinBox(this);
    r.month->setObjectName(QStringLiteral("VNE_M"));
    r.month->setRange(1, 12);
    const QDate today = QDate::currentDate();
    r.year->setValue(today.year());
    r.month->setValue(today.month());
    auto* box = new QHBoxLayout;
    for (QSpinBox* e : {r.year, r.month}) {
        e->setAlignment(Qt::AlignRight);
        ShellServices::setImeMode(e, imClose);
        connect(e, &QSpinBox::valueChanged, this, [this] { changed(); });
    }
    box->addWidget(r.year);
    box->addWidget(new QLabel(QStringLiteral("年"), this));
    box->addWidget(r.month);
    box->addWidget(new QLabel(QStringLiteral("月分"), this));
    box->addStretch();
    const int line = grid_->rowCount();
    grid_->addWidget(r.check, line, 0);
    grid_->addLayout(box, line, 1, 1, 3);
    addRow(n, r);
}

void ConditionDialog::period(const QString& label, const QString& calendarCaption)
{
    auto* l = new QLabel(label, this);
    periodCalendar_ = calendarCaption.isEmpty() ? label : calendarCaption;
    from_ = new QLineEdit(this);
    from_->setObjectName(QStringLiteral("E_DATE1"));
    to_ = new QLineEdit(this);
    to_->setObjectName(QStringLiteral("E_DATE2"));
    for (QLineEdit* e : {from_, to_}) {
        e->setMaximumWidth(110);
        dateField(e);
        ShellServices::setImeMode(e, imClose);
        connect(e, &QLineEdit::textEdited, this, [this, e] { changedBy(e); });
        // A short form typed ("1/5") reads as the full date once the field is left.
        connect(e, &QLineEdit::editingFinished, this, [e] { e->setText(ShellServices::GetDateStr(e->text())); });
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

void ConditionDialog::ownDates(const QString& calendarCaption, std::initializer_list<QLineEdit*> edits)
{
    for (QLineEdit* e : edits) {
        ownDates_.insert(e, calendarCaption);
        dateField(e);
        connect(e, &QLineEdit::editingFinished, this, [e] { e->setText(ShellServices::GetDateStr(e->text())); });
    }
}

void ConditionDialog::unmarked(std::initializer_list<const QWidget*> fields)
{
    for (const QWidget* w : fields)
        unmarked_.insert(w);
}

void ConditionDialog::namedPeriod(const QString& label, QLineEdit*& from, QLineEdit*& to)
{
    period(label);
    from = from_;
    to = to_;
    from_->setObjectName(QStringLiteral("E_S_DATE"));
    to_->setObjectName(QStringLiteral("E_E_DATE"));
    presetPeriod();
    for (QLineEdit* e : {from_, to_})
        check([e](const ConditionValues&) { return parseDate(e->text()).isValid(); }, notADate(), e);
}

void ConditionDialog::field(const QString& name, const QString& label, FieldKind kind)
{
    auto* e = new QLineEdit(this);
    e->setObjectName(QStringLiteral("E_") + name);
    e->setMaximumWidth(kind == FieldKind::Date ? 110 : 140);
    if (kind == FieldKind::Date) {
        dateField(e);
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
    labels_.insert(name, label);
}

void ConditionDialog::monthGroup(const QString& checkName, const QString& label, const QString& yearName,
                                 const QString& monthName, const QString& suffix, int yearFrom, int yearTo)
{
    auto* check = new QCheckBox(label, this);
    check->setObjectName(checkName);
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
    grid_->addWidget(check, line, 0);
    grid_->addLayout(box, line, 1, 1, 3);
    options_.insert(checkName, check);
    spins_.insert(yearName, year);
    spins_.insert(monthName, month);
    switched_.append({check, year, month, QStringLiteral("年"), QStringLiteral("月")});
    auto enable = [year, month](bool on) {
        year->setEnabled(on);
        month->setEnabled(on);
    };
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
    connect(RB_KOMI, &QRadioButton::toggled, this, [this] { changed(); });
    grid_->addWidget(box, grid_->rowCount(), 0, 1, 4);
}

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

ConditionDialog::AmountRange ConditionDialog::amountRange(const QString& caption, int maxDigits)
{
    // Laid out as a date range: the check box names the row, the two amounts beside it.
    AmountRange r;
    r.check = new QCheckBox(caption, this);
    r.check->setObjectName(QStringLiteral("CheckBox6"));
    r.from = new QLineEdit(this);
    r.from->setObjectName(QStringLiteral("E_S_KIN"));
    r.to = new QLineEdit(this);
    r.to->setObjectName(QStringLiteral("E_E_KIN"));
    auto* line = new QHBoxLayout;
    line->addWidget(r.from);
    line->addWidget(new QLabel(QStringLiteral("～"), this));
    line->addWidget(r.to);
    line->addStretch();
    for (QLineEdit* e : {r.from, r.to}) {
        e->setAlignment(Qt::AlignRight);
        // The field would cut the amount it shows with its separators at the digits alone.
        if (maxDigits > 0)
            e->setMaxLength(maxDigits + (maxDigits - 1) / 3);
        e->setMaximumWidth(140);
        const QString digits = maxDigits > 0 ? QStringLiteral("(,*[0-9]){0,%1},*").arg(maxDigits) : QStringLiteral("[0-9,]*");
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(digits), e));
        ShellServices::setImeMode(e, imClose);
        showAmountSeparators(e);
        e->setEnabled(false);
        connect(e, &QLineEdit::textEdited, this, [this] { changed(); });
    }
    connect(r.check, &QCheckBox::toggled, this, [this, r](bool on) {
        r.from->setEnabled(on);
        r.to->setEnabled(on);
        if (on)
            r.from->setFocus();
        changed();
    });
    const int row = grid_->rowCount();
    grid_->addWidget(r.check, row, 0);
    grid_->addLayout(line, row, 1, 1, 3);
    switched_.append({r.check, r.from, r.to, QStringLiteral("～"), {}});
    for (QLineEdit* e : {r.from, r.to})
        check([r, e](const ConditionValues&) {
            bool ok = true;
            if (r.check->isChecked())
                amountIn(e, &ok);
            return ok;
        }, QStringLiteral("金額として認識できません。"), e);
    check([r](const ConditionValues&) {
        if (!r.check->isChecked())
            return true;
        const std::optional<double> lower = amountIn(r.from), upper = amountIn(r.to);
        if (lower && upper && *lower != 0 && *upper != 0 && *upper < *lower) {
            r.from->setText(amountText(*upper));
            r.to->setText(amountText(*lower));
        }
        return true;
    }, QString());
    return r;
}

void ConditionDialog::insertBox(int index, QWidget* box)
{
    static_cast<QVBoxLayout*>(layout())->insertWidget(index, box);
}

void ConditionDialog::check(std::function<bool(const ConditionValues&)> ok, const QString& message, QWidget* focus)
{
    checks_.append({std::move(ok), message, focus});
}

void ConditionDialog::runPicker(Row& r)
{
    if (!r.picker)
        return;
    const QString code = r.picker();
    if (!code.isEmpty()) {
        setRowOn(r, true, true);
        r.code->setText(code);
    }
}

QString ConditionDialog::dateCaption(const QWidget* w) const
{
    if (!w)
        return {};
    if (w == from_ || w == to_)
        return periodCalendar_;
    for (const Row& r : rows_)
        if (r.from && (w == r.from || w == r.to))
            return r.calendarCaption;
    for (auto it = fields_.begin(); it != fields_.end(); ++it) {
        if (it.value() == w && kinds_.value(it.key()) == FieldKind::Date)
            return labels_.value(it.key());
    }
    return ownDates_.value(w);
}

void ConditionDialog::setRowOn(Row& r, bool on, bool focus)
{
    // Unticked, the row keeps its values but greys them.
    {
        const QSignalBlocker b(r.check);
        r.check->setChecked(on);
    }
    r.relation->setEnabled(on);
    QWidget* value = r.choice ? static_cast<QWidget*>(r.choice)
                     : r.from ? static_cast<QWidget*>(r.from)
                     : r.year ? static_cast<QWidget*>(r.year)
                              : r.code;
    value->setEnabled(on);
    if (r.month)
        r.month->setEnabled(on);
    if (r.to)
        r.to->setEnabled(on);
    if (r.name) {
        r.name->setEnabled(on);
        // The name beside a code is shown, never typed: the read-only colour while its row is on.
        QPalette p = r.name->palette();
        p.setColor(QPalette::Window, Colors::toQColor(on ? ScreenContext::settings().ReadOnlyColor : Colors::clBtnFace, p));
        r.name->setPalette(p);
        r.name->setAutoFillBackground(true);
    }
    if (focus)
        value->setFocus(Qt::OtherFocusReason);
}

void ConditionDialog::lookUp(Row& r)
{
    if (!r.name)
        return;
    const QString code = r.code->text().trimmed();
    r.name->setText(code.isEmpty() || !r.nameOf ? QString() : r.nameOf(code));
}

QCheckBox* ConditionDialog::rowCheck(int n) const
{
    return rows_.value(n).check;
}

QComboBox* ConditionDialog::rowRelation(int n) const
{
    return rows_.value(n).relation;
}

void ConditionDialog::setRowRelation(int n, Relation relation)
{
    if (QComboBox* c = rowRelation(n); c && c->findData(int(relation)) >= 0)
        c->setCurrentIndex(c->findData(int(relation)));
}

QLineEdit* ConditionDialog::rowCode(int n) const
{
    return rows_.value(n).code;
}

QLabel* ConditionDialog::rowName(int n) const
{
    return rows_.value(n).name;
}

QComboBox* ConditionDialog::rowChoice(int n) const
{
    return rows_.value(n).choice;
}

ConditionValues ConditionDialog::values() const
{
    ConditionValues v;
    for (auto it = rows_.begin(); it != rows_.end(); ++it) {
        const Row& r = it.value();
        v.rows.insert(it.key(), condition(it.key()));
        if (r.year) {
            v.fields.insert(r.yearName, r.year->value());
            v.fields.insert(r.monthName, r.month->value());
        } else if (r.from) {
            for (const auto& [e, name] : {std::pair{r.from, r.fromName}, std::pair{r.to, r.toName}}) {
                const QDate d = parseDate(e->text());
                v.fields.insert(name, d.isValid() ? QVariant(d) : QVariant(e->text().trimmed()));
            }
        }
    }
    if (from_) {
        v.from = parseDate(from_->text());
        v.to = parseDate(to_->text());
    }
    v.taxIncluded = RB_KOMI && RB_KOMI->isChecked();
    for (auto it = options_.begin(); it != options_.end(); ++it)
        v.fields.insert(it.key(), it.value()->isChecked());
    for (auto it = spins_.begin(); it != spins_.end(); ++it)
        v.fields.insert(it.key(), it.value()->value());
    for (auto it = fields_.begin(); it != fields_.end(); ++it) {
        const QString text = it.value()->text().trimmed();
        switch (kinds_.value(it.key())) {
        case FieldKind::Date:
            v.fields.insert(it.key(), parseDate(text));
            break;
        case FieldKind::Amount:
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

QStringList ConditionDialog::heldValues() const
{
    QStringList held;
    QSet<const QWidget*> seen;
    const auto relationAfter = [](const Condition& c) {
        return c.relation == Relation::Is ? QString() : relationCaption(c.relation);
    };
    // The widgets in the order the keys go through them, as the dialog reads top to bottom.
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (seen.contains(w) || !w->isVisibleTo(this))
            continue;
        bool handled = false;
        for (auto it = rows_.cbegin(); it != rows_.cend() && !handled; ++it) {
            const Row& r = it.value();
            const QList<const QWidget*> parts{r.check, r.relation, r.code, r.name, r.choice, r.year, r.month, r.from, r.to};
            if (!parts.contains(w))
                continue;
            handled = true;
            seen.unite(QSet<const QWidget*>(parts.cbegin(), parts.cend()));
            const Condition c = condition(it.key());
            if (!c.on)
                continue;
            QString value;
            if (r.from)
                value = r.from->text().trimmed() + QStringLiteral("～") + r.to->text().trimmed();
            else if (r.year)
                value = QStringLiteral("%1年%2月").arg(c.year).arg(c.month);
            else
                value = (c.name.trimmed().isEmpty() ? c.text.trimmed() : c.name.trimmed());
            if (!value.isEmpty())
                held << value + (r.from || r.year ? QString() : relationAfter(c));
        }
        if (handled)
            continue;
        if (w == from_ || w == to_) {
            seen << from_ << to_;
            if (!from_->text().trimmed().isEmpty() || !to_->text().trimmed().isEmpty())
                held << from_->text().trimmed() + QStringLiteral("～") + to_->text().trimmed();
            continue;
        }
        for (const Switched& s : switched_) {
            if (w != s.check && w != s.first && w != s.second)
                continue;
            handled = true;
            seen << s.check << s.first << s.second;
            if (s.check->isChecked())
                held << shownText(s.first) + s.joint + shownText(s.second) + s.after;
        }
        // Enabled within the dialog: a print disables the window the dialog belongs to.
        if (handled || !w->isEnabledTo(this))
            continue;
        // A dialog's own panels are read where their screen shows what they hold (the labels above
        // its list); only a choice among radio buttons is a value wherever it stands.
        if (auto* b = qobject_cast<QCheckBox*>(w)) {
            if (b->isChecked() && !options_.key(b).isEmpty())
                held << readCaption(b->text());
        } else if (auto* b = qobject_cast<QRadioButton*>(w)) {
            if (b->isChecked())
                held << readCaption(b->text());
        } else if (auto* e = qobject_cast<QLineEdit*>(w); e && !fields_.key(e).isEmpty()) {
            if (const QString t = e->text().trimmed(); !t.isEmpty())
                held << t;
        }
    }
    held.removeAll(QString());
    return held;
}

void ConditionDialog::setValues(const ConditionValues& v)
{
    for (auto it = v.rows.begin(); it != v.rows.end(); ++it) {
        if (!rows_.contains(it.key()))
            continue;
        Row& r = rows_[it.key()];
        setRowRelation(it.key(), it.value().relation);
        if (r.year) {
            if (v.fields.contains(r.yearName))
                r.year->setValue(v.fields.value(r.yearName).toInt());
            if (v.fields.contains(r.monthName))
                r.month->setValue(v.fields.value(r.monthName).toInt());
        } else if (r.from) {
            for (const auto& [e, name] : {std::pair{r.from, r.fromName}, std::pair{r.to, r.toName}}) {
                if (!v.fields.contains(name))
                    continue;
                const QVariant& x = v.fields.value(name);
                e->setText(x.typeId() == QMetaType::QDate ? x.toDate().toString(QStringLiteral("yyyy/MM/dd")) : x.toString());
            }
        } else if (r.choice)
            r.choice->setCurrentIndex(qMax(0, r.choice->findText(it.value().text)));
        else
            r.code->setText(it.value().text);
        setRowOn(r, it.value().on, false);
    }
    if (from_) {
        from_->setText(v.from.isValid() ? v.from.toString(QStringLiteral("yyyy/MM/dd")) : QString());
        to_->setText(v.to.isValid() ? v.to.toString(QStringLiteral("yyyy/MM/dd")) : QString());
    }
    for (auto it = v.fields.begin(); it != v.fields.end(); ++it) {
        if (QLineEdit* e = fields_.value(it.key())) {
            const QVariant& x = it.value();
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

void ConditionDialog::JOKEN_ON_SUB(int n)
{
    if (rows_.contains(n))
        setRowOn(rows_[n], true, true);
}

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
    const Row r = rows_.value(n);
    if (r.from)
        presetDates(r.from, r.to);
}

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
    COMMIT_FLG = false;
    JOKEN_CHANGE_FLG = false;
}

void ConditionDialog::reject()
{
    // What was typed stays for the next showing; the window learns of it by JOKEN_CHANGE_FLG.
    COMMIT_FLG = false;
    QDialog::reject();
}

bool ConditionDialog::checkValues()
{
    if (from_) {
        for (QLineEdit* e : {from_, to_}) {
            const QString text = e->text().trimmed();
            if (!text.isEmpty() && !parseDate(text).isValid()) {
                Msg::warn(notADate(), e, this);
                return false;
            }
        }
        const QDate a = parseDate(from_->text()), b = parseDate(to_->text());
        if (a.isValid() && b.isValid() && a > b) {
            Msg::warn(notAPeriod(), from_, this);
            return false;
        }
    }
    // A ticked range: both ends dates, the start not after the end; an unticked one is not checked.
    for (const Row& r : rows_) {
        if (!r.from || !r.check->isChecked() || !r.checkedOnRun)
            continue;
        for (QLineEdit* e : {r.from, r.to}) {
            if (!parseDate(e->text()).isValid()) {
                Msg::warn(notADate(), e, this);
                return false;
            }
        }
        if (parseDate(r.from->text()) > parseDate(r.to->text())) {
            Msg::warn(notAPeriod(), r.from, this);
            return false;
        }
    }
    for (auto it = fields_.begin(); it != fields_.end(); ++it) {
        const QString text = it.value()->text().trimmed();
        if (!text.isEmpty() && kinds_.value(it.key()) == FieldKind::Date && !parseDate(text).isValid()) {
            Msg::warn(notADate(), it.value(), this);
            return false;
        }
    }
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
    if (RB_KOMI)
        settings()->setValue(kTaxKubun, RB_KOMI->isChecked() ? kKomi : kNuki);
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
    for (Row& r : rows_) {
        if (r.from)
            continue;  // a range's dates open the calendar below
        if ((r.code && focus == r.code) || focus == r.check || focus == r.relation || (r.choice && focus == r.choice)) {
            if (r.pickerByKey)
                runPicker(r);
            return;
        }
    }
    if (!dateCaption(focus).isNull())
        openCalendar(static_cast<QLineEdit*>(focus));
}

void ConditionDialog::dateField(QLineEdit* e)
{
    // "yyyy/mm/dd" stays readable beside the button.
    const int wide = e->fontMetrics().horizontalAdvance(QStringLiteral("0000/00/00")) + 40;
    e->setMinimumWidth(wide);
    e->setMaximumWidth(qMax(e->maximumWidth(), wide));
    e->setMaxLength(10);
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9/]*")), e));
    connect(addFieldButton(e), &QAction::triggered, this, [this, e] { guard([&] { openCalendar(e); }); });
}

void ConditionDialog::openCalendar(QLineEdit* edit)
{
    if (const std::optional<QDate> day = TF_calendar::pick(dateCaption(edit), parseDate(edit->text()), this)) {
        edit->setText(day->toString(QStringLiteral("yyyy/MM/dd")));
        changed();
    }
    edit->setFocus(Qt::OtherFocusReason);
}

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

QString ConditionDialog::amountText(double v)
{
    return QLocale(QLocale::English).toString(v, 'f', 0);
}

namespace {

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

void ConditionDialog::showAmountSeparators(QLineEdit* e)
{
    e->installEventFilter(new AmountSeparators(e));
}
