/*
 * Builds two dialogs on ConditionDialog: one gathers search conditions for slip lines, the other
 * the values to write over the lines found. Each constructor turns a declaration into rows, then
 * registers the checks on what was entered. The lookups capture a row number or a pointer into
 * decl_ and read the widgets when called, so an id follows the latest typing. Callers take the
 * result from conditions() or change(), which translate the widgets into SlipSearch structures
 * without altering the dialog. A code may depend on another row, as a work type does on its
 * project, and the outer id is then resolved first.
 */
#include "LineSearchDialogs.h"

#include "ScreenContext.h"

#include <data/DMdb_shiire.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The relations for rows that declare none: kFour for numbers, kSlipNo for slip numbers. Both hold
// the same four, but a slip number puts equality first.
const ConditionDialog::Relations kFour{Relation::AtLeast, Relation::AtMost, Relation::Is, Relation::IsNot};
const ConditionDialog::Relations kSlipNo{Relation::Is, Relation::IsNot, Relation::AtLeast, Relation::AtMost};

// Fills the base dialog's declaration. An empty run leaves runCaption untouched, so the base's own
// caption stands.
ConditionDialog::Declaration dialogOf(const QString& form, const QString& caption, const QString& run = {},
                                      bool focusRun = false)
{
    ConditionDialog::Declaration d;
    d.form = form;
    d.caption = caption;
    d.focusRun = focusRun;
    if (!run.isEmpty())
        d.runCaption = run;
    return d;
}

// Needs the base constructor to have set a QVBoxLayout already, as the cast is unchecked. Index 0
// puts the label above everything laid out so far, and the parent d owns it.
void promptAbove(QDialog* d, const QString& text)
{
    auto* prompt = new QLabel(text, d);
    prompt->setObjectName(u"L_PROMPT"_s);
    static_cast<QVBoxLayout*>(d->layout())->insertWidget(0, prompt);
}

// Codes: ten characters, centred, upper-cased as typed.
void codeField(QLineEdit* e)
{
    e->setMaxLength(10);
    e->setAlignment(Qt::AlignHCenter);
    ConditionDialog::upperCaseCode(e);
}

bool anyRowOn(const ConditionValues& v)
{
    for (const auto& r : v.rows)
        if (r.on)
            return true;
    return false;
}

// Without the data module there is no line item, the same answer as for an unknown code.
std::optional<SlipSearch::LineItem> lineItem(const QString& code)
{
    return DM_db_shiire ? SlipSearch::lineItemByCode(*DM_db_shiire, code) : std::nullopt;
}

}  // namespace

const QString& LineConditionDialog::noCondition() { static const QString t = u"絞り込む条件を最低１つは指定してください。"_s; return t; }

// The base is initialised before decl_, so dialogOf still reads the declaration before it is moved
// from. From there on only decl_ may be used.
LineConditionDialog::LineConditionDialog(QWidget* parent, Declaration declaration)
    : ConditionDialog(parent, dialogOf(declaration.form, declaration.caption, {}, declaration.focusRun)), decl_(std::move(declaration))
{
    promptAbove(this, decl_.prompt);
    const auto digits = new QRegularExpressionValidator(QRegularExpression(u"[0-9]*"_s), this);
    const bool thousands = decl_.numberChars.contains(u',');
    bool dates = false;
    // The lambdas below capture n and look the row up again through declared(), so they hold no
    // reference to this loop's r.
    for (const Row& r : std::as_const(decl_.rows)) {
        const int n = r.n;
        switch (r.type) {
        case Row::Code:
            row(n, r.label, [this, n](const QString& c) { return declared(n)->code.name(c, resolvedId(declared(n)->within)); },
                [this, n] { return declared(n)->code.pick(rowCode(n)->text(), resolvedId(declared(n)->within)); },
                r.relations.isEmpty() ? isOrNot() : r.relations);
            codeField(rowCode(n));
            break;
        case Row::Number:
            numberRow(n, r.label, r.length, decl_.numberChars, !r.relations.isEmpty() ? r.relations : kFour);
            break;
        // Both kinds are text rows. Declared relations win; otherwise a slip number gets kSlipNo
        // and other text isOrNot(). A slip number takes digits only, while other text is limited
        // to the bytes of its search column, if a search is declared and gives a positive width.
        case Row::Text:
        case Row::SlipNo:
            textRow(n, r.label, r.length, r.open ? imOpen : imClose, false,
                    !r.relations.isEmpty() ? r.relations : r.type == Row::SlipNo ? kSlipNo : isOrNot());
            if (r.type == Row::SlipNo)
                rowCode(n)->setValidator(digits);
            else if (const int bytes = decl_.search ? SlipSearch::columnBytes(decl_.search->rows, n) : 0; bytes > 0)
                limitBytes(n, bytes);
            if (r.popUp)
                textPicker(n, [this, n] { return declared(n)->popUp(resolvedId(declared(n)->within)); });
            break;
        case Row::Choice:
            choiceRow(n, r.label, r.choices, r.relations);
            // For a choice row the preset is an index into the choices; for the other types,
            // further down, it is an index into the relations. A negative preset leaves the row as
            // built.
            if (r.preset >= 0)
                rowChoice(n)->setCurrentIndex(r.preset);
            break;
        case Row::Month:
            monthRow(n, r.label, u"VNE_Y"_s, u"VNE_M"_s);
            break;
        case Row::Dates:
            dateRangeRow(n, r.label, u"S_DATE"_s, u"E_DATE"_s, r.label);
            dates = true;
            break;
        }
        if (r.preset >= 0 && r.type != Row::Choice)
            rowRelation(n)->setCurrentIndex(r.preset);
    }

    // The defaults: this month, or the sample company's March 2015.
    const QDate first = ScreenContext::workingDay();
    for (const Row& r : std::as_const(decl_.rows))
        if (r.type == Row::Month) {
            rowYear(r.n)->setValue(first.year());
            rowMonth(r.n)->setValue(first.month());
        }
    if (dates) {
        // Goes through the whole set of values, so that putting the two dates back keeps what the
        // other rows hold. The end is the first of the next month less a day: 1 February 2015
        // gives 1 March, then 28 February.
        ConditionValues v = values();
        const QDate day1(first.year(), first.month(), 1);
        v.fields.insert(u"S_DATE"_s, day1);
        v.fields.insert(u"E_DATE"_s, day1.addMonths(1).addDays(-1));
        setValues(v);
    }

    check(&anyRowOn, noCondition());
    for (const Row& r : std::as_const(decl_.rows))
        if (r.type == Row::Month) {
            const int n = r.n;
            // Tests the first day of the month entered, so 2015 and 13 fail. A row that is off
            // passes whatever it holds.
            check([n](const ConditionValues& v) {
                return !v.rowOn(n) || QDate(v.fields.value(u"VNE_Y"_s).toInt(), v.fields.value(u"VNE_M"_s).toInt(), 1).isValid();
            }, r.label + u"が不正です。"_s, rowYear(n));
        }
    // Each number listed here has to belong to a declared row, since its label is read without a
    // null test. Text is parsed in the C locale, with a point for decimals whatever the user's
    // settings; where commas may be typed they are dropped first, so "1,234" is read as 1234. An
    // empty text passes.
    for (const int n : std::as_const(decl_.numberChecks)) {
        check([n, thousands](const ConditionValues& v) {
            if (!v.rowOn(n))
                return true;
            QString t = v.rows.value(n).text.trimmed();
            if (thousands)
                t.remove(u',');
            t = t.trimmed();
            bool ok = true;
            if (!t.isEmpty())
                QLocale::c().toDouble(t, &ok);
            return ok;
        }, declared(n)->label + u"が不正です。"_s, rowCode(n));
    }
    BB_EXEC->setDefault(true);
    // The height comes from the finished layout, so this has to follow the last row added.
    setFixedSize(640, sizeHint().height());
}

// The type is not set here and stays at Row's default. within is the number of the row whose id
// narrows this lookup.
LineConditionDialog::Row LineConditionDialog::code(int n, const QString& label, LineCode code, int within)
{
    Row r;
    r.n = n;
    r.label = label;
    r.code = std::move(code);
    r.within = within;
    return r;
}

// choiceId turns the chosen text into an id; without one resolvedId() gives an empty id and only
// the text is left to search by.
LineConditionDialog::Row LineConditionDialog::choice(int n, const QString& label, const QStringList& choices, const Relations& relations,
                                                     std::function<QString(const QString&)> choiceId, int preset)
{
    Row r{.n = n, .type = Row::Choice, .label = label, .relations = relations, .choices = choices, .choiceId = std::move(choiceId)};
    r.preset = preset;
    return r;
}

LineConditionDialog::Row LineConditionDialog::month(int n, const QString& label)
{
    return Row{.n = n, .type = Row::Month, .label = label};
}

LineConditionDialog::Row LineConditionDialog::dates(int n, const QString& label)
{
    return Row{.n = n, .type = Row::Dates, .label = label};
}

LineConditionDialog::Row LineConditionDialog::slipNo(int n, const QString& label)
{
    return Row{.n = n, .type = Row::SlipNo, .label = label};
}

// Here preset picks the relation the row starts with, not a number.
LineConditionDialog::Row LineConditionDialog::number(int n, const QString& label, int length, int preset, const Relations& relations)
{
    Row r{.n = n, .type = Row::Number, .label = label, .relations = relations, .length = length};
    r.preset = preset;
    return r;
}

// open asks for the input method to be on in this field. An empty popUp leaves the row without a
// picker.
LineConditionDialog::Row LineConditionDialog::text(int n, const QString& label, int length, LineFieldPopUp popUp)
{
    Row r{.n = n, .type = Row::Text, .label = label, .length = length, .open = true};
    r.popUp = std::move(popUp);
    return r;
}

// A text row that can also search for a part of the remark. spellings makes conditions() supply
// the text in both character widths, and within hands the popup the id of another row.
LineConditionDialog::Row LineConditionDialog::remark(int n, int length, LineFieldPopUp popUp, int within)
{
    Row r = text(n, u"備考"_s, length, std::move(popUp));
    r.relations = containsIsOrNot();
    r.spellings = true;
    r.within = within;
    return r;
}

// The pointer goes into decl_.rows and holds only while that list is unchanged. Null means no such
// row, which resolvedId() relies on to end its chain.
const LineConditionDialog::Row* LineConditionDialog::declared(int n) const
{
    for (const Row& r : decl_.rows)
        if (r.n == n)
            return &r;
    return nullptr;
}

// Works outwards through within: for a code in row 3 within row 2, the id of row 2 is found first
// and passed to the lookup of row 3. The chain ends at a choice, at a row of another type or at an
// undeclared number, so rows must not refer to each other in a circle.
QString LineConditionDialog::resolvedId(int n) const
{
    const Row* r = declared(n);
    if (!r)
        return {};
    if (r->type == Row::Choice)
        return r->choiceId ? r->choiceId(rowChoice(n)->currentText()) : QString();
    if (r->type != Row::Code)
        return {};
    return r->code.id(rowCode(n)->text().trimmed(), resolvedId(r->within));
}

// Only rows switched on get an entry, keyed by row number. The typed text goes along with the id,
// so a code that finds nothing still carries its text.
SlipSearch::Conditions LineConditionDialog::conditions() const
{
    const ConditionValues v = values();
    SlipSearch::Conditions c;
    for (auto it = v.rows.begin(); it != v.rows.end(); ++it) {
        if (!it->on)
            continue;
        const int n = it.key();
        const Row* r = declared(n);
        SlipSearch::Condition x;
        x.on = true;
        x.relation = it->relation;
        x.text = it->text.trimmed();
        x.id = resolvedId(n);
        if (r && r->spellings) {
            x.fullWidth = ShellServices::HANKAKU_TO_ZENKAKU(x.text);
            x.halfWidth = ShellServices::ZENKAKU_TO_HANKAKU(x.text);
        }
        // Months and dates live in the named fields, not in the row's text, and are copied from
        // there.
        if (r && r->type == Row::Month) {
            x.year = v.fields.value(u"VNE_Y"_s).toInt();
            x.month = v.fields.value(u"VNE_M"_s).toInt();
        }
        if (r && r->type == Row::Dates) {
            x.from = v.fields.value(u"S_DATE"_s).toDate();
            x.to = v.fields.value(u"E_DATE"_s).toDate();
        }
        c.insert(n, x);
    }
    return c;
}

const QString& LineChangeDialog::noRow() { static const QString t = u"書き換える条件を最低１つは指定してください。"_s; return t; }
const QString& LineChangeDialog::noItem() { static const QString t = u"摘要を指定してください。"_s; return t; }
const QString& LineChangeDialog::noProject() { static const QString t = u"工事名を指定してください。"_s; return t; }

// The bits of decl_.fields decide which rows exist. Later code therefore tests rowCheck() or
// rowCode() for null before using a row's widgets.
LineChangeDialog::LineChangeDialog(QWidget* parent, Declaration declaration)
    : ConditionDialog(parent, dialogOf(declaration.form, declaration.caption, u"書換実行(&E)"_s)), decl_(std::move(declaration))
{
    using namespace SlipSearch;
    promptAbove(this, decl_.prompt);
    // The lookups point into decl_, not into the moved-from parameter, because the row lambdas
    // keep these pointers for the life of the dialog.
    const struct {
        int n;
        unsigned field;
        QString label;
        const LineCode* code;
    } codes[] = {{Item, ChangeItem, u"摘要"_s, &decl_.item},
                 {Project, ChangeProject, u"工事名"_s, &decl_.project},
                 {WorkType, ChangeWorkType, u"工種"_s, &decl_.workType},
                 {Place, ChangePlace, u"納品先"_s, &decl_.place}};
    for (const auto& r : codes) {
        if (!(decl_.fields & r.field))
            continue;
        const LineCode* lookUp = r.code;
        const int n = r.n;
        // Only the work type is looked up within a project; the others get an empty outer id.
        row(n, r.label, [this, lookUp, n](const QString& c) { return lookUp->name(c, n == WorkType ? kojiId() : QString()); },
            [this, lookUp, n] { return lookUp->pick(rowCode(n)->text(), n == WorkType ? kojiId() : QString()); }, {});
    }
    // The remark written over every line is a short one.
    if (decl_.fields & ChangeRemark) {
        textRow(Remark, u"備考"_s, 10, imOpen, false, {});
        // Phrases of the line item only while the line-item row is on.
        if (decl_.remarkPopUp)
            textPicker(Remark, [this] {
                const auto i = rowCheck(Item) && rowCheck(Item)->isChecked() ? lineItem(code(Item)) : std::nullopt;
                return decl_.remarkPopUp(i ? i->saimokuId : QString());
            });
    }
    for (const int n : {int(Item), int(Project), int(WorkType), int(Place), int(Remark)}) {
        if (!rowCheck(n))
            continue;
        // A change has nothing to compare, so the relation box is hidden. The remark is free text
        // and skips the code formatting.
        rowRelation(n)->hide();
        if (n != Remark)
            codeField(rowCode(n));
    }
    // A new project leaves the work type to be chosen again.
    if (rowCode(Project) && rowCode(WorkType))
        connect(rowCode(Project), &QLineEdit::textChanged, this, [this] { rowCode(WorkType)->clear(); });

    // These checks cover what change() cannot express by itself: a row switched on whose code
    // finds no line item or project. A declared refusal fails only when refusal() returns its very
    // message, which ties each message to the row it is listed with.
    check(&anyRowOn, noRow());
    check([](const ConditionValues& v) { return !v.rowOn(Item) || lineItem(v.rows.value(Item).text).has_value(); }, noItem(), rowCode(Item));
    check([this](const ConditionValues& v) { return !v.rowOn(Project) || !kojiId().isEmpty(); }, noProject(), rowCode(Project));
    // What the search's lines may not take, as their slips refuse it.
    for (const auto& [message, n] : std::as_const(decl_.refusals))
        check([this, message](const ConditionValues&) { return decl_.refusal(change()) != message; }, message, rowCode(n));
    // A work type belongs to a project: without the project row it would land on lines of others.
    check([](const ConditionValues& v) { return !v.rowOn(WorkType) || v.rowOn(Project); }, noProject(), rowCheck(Project));
    BB_EXEC->setDefault(true);
    setFixedSize(560, sizeHint().height());
}

// Empty for a row this dialog was not given, so callers need not know which rows exist.
QString LineChangeDialog::code(int n) const
{
    return rowCode(n) ? rowCode(n)->text().trimmed() : QString();
}

QString LineChangeDialog::kojiId() const
{
    return decl_.project.id ? decl_.project.id(code(Project), {}) : QString();
}

// Also run by the refusal checks, so it has to cope with half-filled rows and change nothing. The
// flags say what to write: project, work type and place ids are filled even when their row is off.
// An unknown item code leaves item set without ids, which the item check turns down. The remark is
// taken as typed, while codes are trimmed.
SlipSearch::BulkChange LineChangeDialog::change() const
{
    const auto on = [this](int n) { return rowCheck(n) && rowCheck(n)->isChecked(); };
    SlipSearch::BulkChange c;
    c.item = on(Item);
    if (c.item) {
        if (const auto i = lineItem(code(Item))) {
            c.kamokuId = i->kamokuId;
            c.hojoKamokuId = i->hojoKamokuId;
            c.saimokuId = i->saimokuId;
        }
    }
    c.project = on(Project);
    c.kojiId = kojiId();
    c.workType = on(WorkType);
    c.kosyuId = decl_.workType.id ? decl_.workType.id(code(WorkType), c.kojiId) : QString();
    c.place = on(Place);
    c.nohinsakiId = decl_.place.id ? decl_.place.id(code(Place), {}) : QString();
    c.remark = on(Remark);
    c.bikou = rowCode(Remark) ? rowCode(Remark)->text() : QString();
    return c;
}
