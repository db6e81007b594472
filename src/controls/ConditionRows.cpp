/*
 * Turns groups of Qt widgets into condition rows and carries their values both ways.
 * Row::condition() reads the tick and the relation, and the derived classes add their own value to
 * that result. Values that a range or a month keeps by name travel through store() and restore()
 * in a Fields map instead. The rows hold plain pointers to widgets that belong to the parent
 * widget and delete none of them, so a row must not be used once that parent is gone. Nothing is
 * cached: held(), store() and refusal() read the widgets at the moment of the call.
 */
#include "ConditionRows.h"

#include "ConditionDialog.h"
#include "ScreenContext.h"
#include "ScreenSupport.h"

#include <platform/Colors.h>

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QSpinBox>

namespace ConditionRows {

namespace {

// The text a stored date is shown as again. ShellServices::dateIn has to be able to read this
// layout, because condition() and store() parse the restored text afresh.
QString dayText(const QDate& d)
{
    return d.toString(QStringLiteral("yyyy/MM/dd"));
}

// Widgets beside each other on one line of the grid, from column 1 to its end.
void placeLine(QGridLayout* grid, int line, QCheckBox* check, std::initializer_list<QWidget*> widgets)
{
    auto* box = new QHBoxLayout;
    for (QWidget* w : widgets)
        box->addWidget(w);
    // The stretch takes the spare width, so the widgets stay together at the left of the three
    // columns they span.
    box->addStretch();
    grid->addLayout(head(check), line, 0);
    grid->addLayout(box, line, 1, 1, 3);
}

// A click on a label panel ticks its box, as the box's own click does (the keys go to the box).
class TickOnClick : public QObject {
public:
    TickOnClick(QCheckBox* box, QObject* parent) : QObject(parent), box_(box) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A release over a disabled or hidden box falls through to the default handling, so a
        // switched-off box cannot be ticked by way of its panel.
        if (event->type() == QEvent::MouseButtonRelease && box_->isEnabled() && box_->isVisible()) {
            box_->setFocus(Qt::MouseFocusReason);
            // click() emits the box's signals as a user's click does, so handlers connected to the
            // box run. Row::setOn() is the silent way to change the tick.
            box_->click();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QCheckBox* box_;
};

}  // namespace

GradientPanel* labelPanel(QCheckBox* check, const QString& label)
{
    auto* panel = new GradientPanel(label, check->parentWidget());
    panel->setObjectName(QStringLiteral("L_") + check->objectName());
    panel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    panel->setBuddy(check);
    // The panel is the filter's parent, so the filter is deleted along with it.
    panel->installEventFilter(new TickOnClick(check, panel));
    check->setText(QString());
    // Stored as a plain QObject pointer, which QVariant handles without further registration.
    // head() casts it back to find the panel.
    check->setProperty("labelPanel", QVariant::fromValue(static_cast<QObject*>(panel)));
    return panel;
}

QHBoxLayout* head(QCheckBox* check)
{
    auto* line = new QHBoxLayout;
    line->setSpacing(4);
    line->addWidget(check);
    // A box that never went through labelPanel() has no such property. The cast then gives null
    // and the line holds the box alone.
    if (auto* panel = qobject_cast<GradientPanel*>(check->property("labelPanel").value<QObject*>()))
        line->addWidget(panel, 1);
    return line;
}

// labelPanel() uses check, so check must stay declared before panel in the class: members are
// initialised in order of declaration.
Row::Row(QWidget* parent, int n, const QString& label, const Relations& relations)
    : check(new QCheckBox(parent)), relation(new QComboBox(parent)), panel(labelPanel(check, label))
{
    check->setObjectName(QStringLiteral("CB_%1").arg(n));
    // labelPanel() ran while the box was still unnamed and so could not build a full name for the
    // panel. It is set here, once n has been applied.
    panel->setObjectName(QStringLiteral("L_CB_%1").arg(n));
    relation->setObjectName(QStringLiteral("CB_KANKEI%1").arg(n));
    // The enum value goes in as item data, so condition() does not depend on the order in which
    // the relations are listed.
    for (const Relation r : relations)
        relation->addItem(relationCaption(r), int(r));
    if (relations.isEmpty())
        relation->hide();
}

Row::~Row() = default;

// The label panel and the captions placed between fields are not in this list.
QList<const QWidget*> Row::parts() const
{
    QList<const QWidget*> all{check, relation};
    for (const QWidget* w : fields())
        all << w;
    return all;
}

void Row::setOn(bool on)
{
    {
        const QSignalBlocker b(check);
        check->setChecked(on);
    }
    relation->setEnabled(on);
    for (QWidget* w : fields())
        w->setEnabled(on);
}

Condition Row::condition() const
{
    Condition c;
    c.on = check->isChecked();
    // A row without relations has an empty list with index -1, and the relation keeps the default
    // of Condition.
    if (relation->currentIndex() >= 0)
        c.relation = Relation(relation->currentData().toInt());
    return c;
}

// condition() is virtual, so the derived row's value is used here. With text "001", name "東京" and
// IsNot the result is "東京以外"; without a name it is "001以外". The tick is not consulted, so that is
// left to the caller.
QString Row::held() const
{
    const Condition c = condition();
    const QString value = c.name.trimmed().isEmpty() ? c.text.trimmed() : c.name.trimmed();
    if (value.isEmpty())
        return {};
    // A name reads "X以外" for a value excluded; である adds nothing, and neither is written out.
    switch (c.relation) {
    case Relation::Is:
        return value;
    case Relation::IsNot:
        return value + QStringLiteral("以外");
    default:
        return value + relationCaption(c.relation);
    }
}

// --- typed values

Typed::Typed(QWidget* parent, int n, const QString& label, const Relations& relations)
    : Row(parent, n, label, relations), edit(new QLineEdit(parent))
{
    edit->setObjectName(QStringLiteral("E_CD%1").arg(n));
}

QList<QWidget*> Typed::fields() const
{
    return {edit};
}

void Typed::watch(QObject* context, const std::function<void(const QWidget*)>& changed)
{
    // textChanged also fires on setText(), so a restored value is reported as well as a typed one.
    // The lambda copies the callback and the pointer to the edit, and does not refer to the row.
    QObject::connect(edit, &QLineEdit::textChanged, context, [changed, e = edit] { changed(e); });
}

Condition Typed::condition() const
{
    Condition c = Row::condition();
    c.text = edit->text();  // a free text as typed
    return c;
}

// Brings back the value alone. As in the other restore() methods here, the tick and the relation
// are left as they are.
void Typed::restore(const Condition& c, const Fields&)
{
    edit->setText(c.text);
}

Code::Code(QWidget* parent, int n, const QString& label, const Relations& relations)
    : Typed(parent, n, label, relations), name(new QLabel(parent))
{
    edit->setMaximumWidth(120);
    ShellServices::setImeMode(edit, imClose);
    name->setObjectName(QStringLiteral("L_NAME%1").arg(n));
    name->setMinimumWidth(200);
    name->setFrameShape(QFrame::StyledPanel);
}

void Code::lookUp()
{
    const QString code = edit->text().trimmed();
    // An empty code, or a row with no nameOf set, clears the label, so no earlier name stays
    // beside it.
    name->setText(code.isEmpty() || !nameOf ? QString() : nameOf(code));
}

QString Code::idOf() const
{
    const QString code = edit->text().trimmed();
    return code.isEmpty() || !id ? QString() : id(code);
}

QList<const QWidget*> Code::parts() const
{
    return Typed::parts() << name;
}

void Code::place(QGridLayout* grid, int line)
{
    grid->addLayout(head(check), line, 0);
    grid->addWidget(edit, line, 1);
    grid->addWidget(name, line, 2);
    grid->addWidget(relation, line, 3);
    QWidget::setTabOrder(edit, relation);
}

void Code::setOn(bool on)
{
    // The base switches what fields() returns, which is the edit but not the name label, so the
    // label is switched separately below.
    Typed::setOn(on);
    name->setEnabled(on);
    // The name beside a code is shown, never typed: the read-only colour while its row is on.
    QPalette p = name->palette();
    p.setColor(QPalette::Window, Colors::toQColor(on ? ScreenContext::settings().ReadOnlyColor : Colors::clBtnFace, p));
    name->setPalette(p);
    // Without this the label would not paint the Window colour set above.
    name->setAutoFillBackground(true);
}

Condition Code::condition() const
{
    Condition c = Typed::condition();
    c.text = c.text.trimmed();
    c.id = idOf();
    // The name is whatever the last lookUp() left in the label, while the id is worked out anew.
    // lookUp() must therefore follow a change of the code, restore() included, for the two to
    // agree.
    c.name = name->text();
    return c;
}

Text::Text(QWidget* parent, int n, const QString& label, const Relations& relations, int maxLength, TImeMode ime)
    : Typed(parent, n, label, relations)
{
    edit->setMaxLength(maxLength);
    ShellServices::setImeMode(edit, ime);
}

void Text::place(QGridLayout* grid, int line)
{
    grid->addLayout(head(check), line, 0);
    // Spans the columns that a Code row uses for code and name, so the relation lists of both
    // kinds line up in column 3.
    grid->addWidget(edit, line, 1, 1, 2);
    grid->addWidget(relation, line, 3);
    // The keys go along the row as it reads: the value, then its relation.
    QWidget::setTabOrder(edit, relation);
}

Number::Number(QWidget* parent, int n, const QString& label, const Relations& relations, int maxLength, const QString& chars)
    : Text(parent, n, label, relations, maxLength, imClose)
{
    // The pattern has to match the whole text, not a part of it: "[0-9]*" takes "120" and refuses
    // "12a".
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(chars), edit));
    edit->setAlignment(Qt::AlignRight);
}

// --- a choice

Choice::Choice(QWidget* parent, int n, const QString& label, const Relations& relations, const QStringList& items)
    : Row(parent, n, label, relations), choice(new QComboBox(parent))
{
    choice->setObjectName(QStringLiteral("CB_VALUE%1").arg(n));
    // The items get a text but no data, so condition() gives an empty id until item data is set on
    // the list.
    choice->addItems(items);
    choice->setMinimumWidth(120);
}

QList<QWidget*> Choice::fields() const
{
    return {choice};
}

void Choice::place(QGridLayout* grid, int line)
{
    grid->addLayout(head(check), line, 0);
    grid->addWidget(choice, line, 1, Qt::AlignLeft);
    if (relation->count() > 0) {
        grid->addWidget(relation, line, 3);
        QWidget::setTabOrder(choice, relation);
    }
}

void Choice::watch(QObject* context, const std::function<void(const QWidget*)>& changed)
{
    QObject::connect(choice, &QComboBox::currentIndexChanged, context, [changed, c = choice] { changed(c); });
}

Condition Choice::condition() const
{
    Condition c = Row::condition();
    c.text = choice->currentText();
    c.id = choice->currentData().toString();
    return c;
}

void Choice::restore(const Condition& c, const Fields&)
{
    // findText() gives -1 for a text no longer in the list, and qMax turns that into 0, the first
    // item. In an empty list nothing gets selected.
    choice->setCurrentIndex(qMax(0, choice->findText(c.text)));
}

// --- a date range

DateRange::DateRange(QWidget* parent, int n, const QString& label, const QString& fromName, const QString& toName,
                     bool checkedOnRun)
    : Row(parent, n, label, {}),  // a range has no relation
      from(new QLineEdit(parent)), to(new QLineEdit(parent)), fromName(fromName), toName(toName), checkedOnRun(checkedOnRun)
{
    from->setObjectName(QStringLiteral("E_") + fromName);
    to->setObjectName(QStringLiteral("E_") + toName);
    for (QLineEdit* e : {from, to}) {
        e->setMaximumWidth(110);
        ShellServices::setImeMode(e, imClose);
    }
}

QList<QWidget*> DateRange::fields() const
{
    return {from, to};
}

void DateRange::place(QGridLayout* grid, int line)
{
    // The separator is not among fields(), so setOn() does not grey it.
    placeLine(grid, line, check, {from, new QLabel(QStringLiteral("～"), from->parentWidget()), to});
}

void DateRange::watch(QObject* context, const std::function<void(const QWidget*)>& changed)
{
    for (QLineEdit* e : {from, to})
        QObject::connect(e, &QLineEdit::textChanged, context, [changed, e] { changed(e); });
}

Condition DateRange::condition() const
{
    Condition c = Row::condition();
    c.from = ShellServices::dateIn(from->text());
    c.to = ShellServices::dateIn(to->text());
    return c;
}

void DateRange::store(Fields& fields) const
{
    for (const auto& [e, name] : {std::pair{from, fromName}, std::pair{to, toName}}) {
        const QDate d = ShellServices::dateIn(e->text());
        // A readable date is kept as a QDate and other input as trimmed text, so an unfinished
        // entry is not lost. restore() tells the two apart by the type of the variant.
        fields.insert(name, d.isValid() ? QVariant(d) : QVariant(e->text().trimmed()));
    }
}

void DateRange::restore(const Condition&, const Fields& fields)
{
    for (const auto& [e, name] : {std::pair{from, fromName}, std::pair{to, toName}}) {
        // A missing name leaves the field untouched, whereas a stored empty text clears it.
        if (!fields.contains(name))
            continue;
        const QVariant& x = fields.value(name);
        e->setText(x.typeId() == QMetaType::QDate ? dayText(x.toDate()) : x.toString());
    }
}

// Built from the typed text, since Row::held() looks at name and text, which a range does not
// fill. The result is never empty: two blank ends still give "～".
QString DateRange::held() const
{
    return from->text().trimmed() + QStringLiteral("～") + to->text().trimmed();
}

std::optional<Refusal> DateRange::refusal() const
{
    if (!checkedOnRun)
        return std::nullopt;
    for (QLineEdit* e : {from, to})
        if (!ShellServices::dateIn(e->text()).isValid())
            return Refusal{ConditionDialog::notADate(), e};
    // Compared only after both ends proved valid, because an invalid QDate sorts before valid
    // ones. A start of 2024/05/02 with an end of 2024/05/01 is refused at the start field; the
    // same day twice passes.
    if (ShellServices::dateIn(from->text()) > ShellServices::dateIn(to->text()))
        return Refusal{ConditionDialog::notAPeriod(), from};
    return std::nullopt;
}

// --- a month

Month::Month(QWidget* parent, int n, const QString& label, const QString& yearName, const QString& monthName)
    : Row(parent, n, label, {}),  // a month has no relation
      year(new QSpinBox(parent)), month(new QSpinBox(parent)), yearName(yearName), monthName(monthName)
{
    year->setObjectName(QStringLiteral("VNE_Y"));
    // The range must come before setValue(): a spin box starts with 0 to 99 and would cut 2024
    // down to 99.
    year->setRange(2000, 2100);
    month->setObjectName(QStringLiteral("VNE_M"));
    month->setRange(1, 12);
    // Read once, so that year and month come from the same day even if midnight passes in between.
    const QDate today = QDate::currentDate();
    year->setValue(today.year());
    month->setValue(today.month());
    for (QSpinBox* e : {year, month}) {
        e->setAlignment(Qt::AlignRight);
        ShellServices::setImeMode(e, imClose);
    }
}

QList<QWidget*> Month::fields() const
{
    return {year, month};
}

void Month::place(QGridLayout* grid, int line)
{
    QWidget* parent = year->parentWidget();
    placeLine(grid, line, check, {year, new QLabel(QStringLiteral("年"), parent), month, new QLabel(QStringLiteral("月分"), parent)});
}

void Month::watch(QObject* context, const std::function<void(const QWidget*)>& changed)
{
    for (QSpinBox* e : {year, month})
        QObject::connect(e, &QSpinBox::valueChanged, context, [changed, e] { changed(e); });
}

Condition Month::condition() const
{
    Condition c = Row::condition();
    c.year = year->value();
    c.month = month->value();
    return c;
}

void Month::store(Fields& fields) const
{
    fields.insert(yearName, year->value());
    fields.insert(monthName, month->value());
}

// Each field signals on its own, so a watcher sees a state in between: going from 2023/12 to
// 2024/1 passes through 2024/12. Numbers outside a spin box's range are brought to its nearest
// limit, so year 1999 becomes 2000.
void Month::restore(const Condition&, const Fields& fields)
{
    if (fields.contains(yearName))
        year->setValue(fields.value(yearName).toInt());
    if (fields.contains(monthName))
        month->setValue(fields.value(monthName).toInt());
}

QString Month::held() const
{
    // The month is not padded: 2024 and 3 give "2024年3月".
    return QStringLiteral("%1年%2月").arg(year->value()).arg(month->value());
}

}  // namespace ConditionRows
