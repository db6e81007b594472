/*
 * Holds what the man-day and amount summary screens share: the result window with its header
 * strip, and the project, period and figure rows of its condition dialog. A confirmed dialog leads
 * to runConditions(), which reloads the work types when asked and then runs the query. Changing
 * the work type or level afterwards runs the query again, while the sub-account check box only
 * filters the rows already loaded. The window reads the dialog's state directly: COMMIT_FLG
 * decides whether the header controls may start a query, and RB_JIKAN whether figures are shown as
 * man-days or amounts.
 */
#include "ManDayWindow.h"

#include <controls/FormRows.h>
#include <controls/PickerRegistry.h>
#include <controls/ScreenContext.h>
#include <data/DMdb_syukei.h>
#include <data/ManDayTables.h>
#include <data/ProjectLists.h>
#include <dataset/ValueText.h>
#include <platform/Settings.h>

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// Runs before the window object exists, so the header widgets get object names here and the
// constructor finds them by those names. The header builder is stored in the declaration and
// captures only a copied bool, not the options reference.
ListWindow::Declaration declareManDayWindow(const ManDayWindow::Options& o)
{
    ListWindow::Declaration d = ReportWindow::report(o.form, o.caption, o.dataset, o.conditions);
    d.nameField = u"SAIMOKU_NAME"_s;
    d.hints.conditions = o.caption + u"を集計します。"_s;
    const bool workTypes = o.workTypes;
    d.layout.gridHeader = [workTypes](QWidget* parent) {
        auto* box = new QWidget(parent);
        box->setObjectName(u"P_JOKEN"_s);
        auto* v = new QVBoxLayout(box);
        v->setContentsMargins(6, 2, 6, 2);
        auto* top = new QHBoxLayout;
        auto* koji = new QLabel(box);
        koji->setObjectName(u"L_KOJI_NAME"_s);
        auto* kikan = new QLabel(box);
        kikan->setObjectName(u"L_KIKAN"_s);
        kikan->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        top->addWidget(koji);
        top->addStretch();
        top->addWidget(kikan);
        auto* line = new QHBoxLayout;
        if (workTypes) {
            line->addWidget(new QLabel(u"工種："_s, box));
            auto* kosyu = new QComboBox(box);
            kosyu->setObjectName(u"CB_KOSYU_NAME"_s);
            kosyu->setMinimumWidth(180);
            line->addWidget(kosyu);
            line->addSpacing(16);
        } else {
            // The label is hidden but still created, because the constructor looks it up and
            // A_KOSYU_NAME_READ() writes to it.
            koji->hide();
        }
        line->addWidget(new QLabel(u"表示レベル："_s, box));
        auto* level = new QComboBox(box);
        level->setObjectName(u"CB_LEVEL"_s);
        level->addItems({u"補助科目"_s, u"摘要"_s});
        line->addWidget(level);
        line->addSpacing(16);
        auto* kei = new QCheckBox(u"補助科目計を表示(&H)"_s, box);
        kei->setObjectName(u"CB_HOJO_KAMOKU_KEI"_s);
        line->addWidget(kei);
        line->addStretch();
        v->addLayout(top);
        v->addLayout(line);
        return box;
    };
    return d;
}

}  // namespace

ManDayWindow::ManDayWindow(QWidget* parent, const Options& o) : ReportWindow(parent, declareManDayWindow(o))
{
    // The names must match those set in declareManDayWindow(). CB_KOSYU_NAME is null when the
    // screen has no work types, and the code below uses that null as the test for it.
    QWidget* h = gridHeaderWidget();
    CB_KOSYU_NAME = h->findChild<QComboBox*>(u"CB_KOSYU_NAME"_s);
    CB_LEVEL = h->findChild<QComboBox*>(u"CB_LEVEL"_s);
    CB_HOJO_KAMOKU_KEI = h->findChild<QCheckBox*>(u"CB_HOJO_KAMOKU_KEI"_s);
    L_KOJI_NAME = h->findChild<QLabel*>(u"L_KOJI_NAME"_s);
    L_KIKAN = h->findChild<QLabel*>(u"L_KIKAN"_s);
    A_EXCEL->setText(o.excelCaption);
    RxDBGrid1->setTitleHeight(44);
    // Rows with SORT_ID above 0 count as summary rows. A dataset without that field has none.
    RxDBGrid1->setSummaryRowTest([](const ClientDataSet& ds) {
        const Field* f = ds.field(u"SORT_ID"_s);
        return f && f->asInt() > 0;
    });
    RxDBGrid1->addCellStyle([this](int row, const GridColumn& c, GridCellStyle& st) { paint(row, c, st); });

    // Missing or unreadable values fall back to 摘要 without sub-account totals.
    const auto s = settings();
    const int lv = Settings::readInteger(*s, u"LEVEL"_s, 1);
    // Index 0 is 補助科目 and 1 is 摘要. Any stored number other than 0 selects 摘要, so a stray 5 cannot
    // leave the combo without a selection.
    CB_LEVEL->setCurrentIndex(lv == 0 ? 0 : 1);
    CB_HOJO_KAMOKU_KEI->setChecked(Settings::readBoolean(*s, u"CB_HOJO_KAMOKU_KEI"_s, false));

    // Connected only after the stored values are applied, so restoring them starts no query. Until
    // a run is confirmed, a new level just goes through A_GRID_INI().
    connect(CB_LEVEL, &QComboBox::currentIndexChanged, this, [this] {
        if (committed())
            guard([this] {
                Screen::BusyCursor busy;
                A_EXECSQLRun();
            });
        else
            A_GRID_INI();
    });
    if (CB_KOSYU_NAME) {
        // Added before the connection is made, since the first item moves the current index from
        // -1 to 0 and would emit the signal. This entry carries no id, so choosing it later leaves
        // KOSYU_ID empty.
        CB_KOSYU_NAME->addItem(u"<すべて>"_s);
        connect(CB_KOSYU_NAME, &QComboBox::currentIndexChanged, this, [this] {
            if (!committed())
                return;
            // The combo carries the ids: two work types of one name stay apart.
            KOSYU_ID = CB_KOSYU_NAME->currentData().toString();
            guard([this] {
                Screen::BusyCursor busy;
                A_EXECSQLRun();
            });
        });
    }
    // Sub-account totals are shown or hidden by the filter alone, so no query is needed.
    connect(CB_HOJO_KAMOKU_KEI, &QCheckBox::toggled, this, [this] { reFilter(); });
    // Both stay off until afterCommandCheck() sees a finished run.
    A_EXCEL->setEnabled(false);
    A_PRINT->setEnabled(false);
}

// The header controls are child widgets and still exist here, so their state can be stored. The
// dataset came in through the options and is closed, not deleted.
ManDayWindow::~ManDayWindow()
{
    auto s = settings();
    s->setValue(u"LEVEL"_s, CB_LEVEL->currentIndex());
    Settings::writeBoolean(*s, u"CB_HOJO_KAMOKU_KEI"_s, CB_HOJO_KAMOKU_KEI->isChecked());
    if (declaration().dataset)
        declaration().dataset->close();
    // The dialog lives as long as its screen.
    delete conditionDialog();
}

// The cast is unchecked: the condition dialog of a derived window must be a ManDayDialog, and
// figureRow() must have created its RB_JIKAN. Without a dialog the answer is false, meaning
// amounts.
bool ManDayWindow::manDays() const
{
    const auto* d = static_cast<const ManDayDialog*>(conditionDialog());
    return d && d->RB_JIKAN->isChecked();
}

void ManDayWindow::showPeriod(bool all, const QString& from, const QString& to)
{
    L_KIKAN->setText(u"【"_s + (manDays() ? u"人工　"_s : u"金額　"_s) +
                     (all ? u"累計】"_s : from + u"～"_s + to + u"】"_s));
}

// The combo's text is itself the value: paint() compares it with 摘要 and reFilter() passes it on,
// so renaming an item changes behaviour.
QString ManDayWindow::level() const
{
    return CB_LEVEL->currentText();
}

bool ManDayWindow::committed() const
{
    return conditionDialog() && conditionDialog()->COMMIT_FLG;
}

// readKinds_ is set only while this command runs and is put back even if it throws. A
// runConditions() reached from here reloads the work types; the combo handlers call A_EXECSQLRun()
// directly and keep the chosen one.
void ManDayWindow::A_EXECSQLExecute()
{
    QScopedValueRollback<bool> kinds(readKinds_, CB_KOSYU_NAME != nullptr);
    ReportWindow::A_EXECSQLExecute();
}

// Requires CB_KOSYU_NAME, which readKinds_ guarantees. Clearing and refilling the combo would
// otherwise fire its handler and start queries halfway, so signals are blocked and KOSYU_ID is
// reset by hand to match the first entry.
void ManDayWindow::A_KOSYU_NAME_READ()
{
    const ChosenProject p = chosenProject();
    QSignalBlocker block(CB_KOSYU_NAME);
    CB_KOSYU_NAME->clear();
    CB_KOSYU_NAME->addItem(u"<すべて>"_s);
    KOSYU_ID.clear();
    for (const mandays::WorkType& w : mandays::workTypesOf(*list().connection(), p.id))
        CB_KOSYU_NAME->addItem(w.name, w.id);
    L_KOJI_NAME->setText(p.code + u"　"_s + p.name);
    kojiName_ = p.name;
    CB_KOSYU_NAME->setCurrentIndex(0);
}

// The work types come first because reading them clears KOSYU_ID; otherwise the run would start
// with a work type of the previous project.
void ManDayWindow::runConditions()
{
    if (readKinds_)
        A_KOSYU_NAME_READ();
    // A refresh on activation before any confirmed run has nothing to rebuild.
    if (!committed() && !list().isActive())
        return;
    A_EXECSQLRun();
    // Reached only when the run returns normally; an exception leaves the flag as it was.
    ran_ = true;
}

// Excel is decided afresh here, while print only narrows the state the action already has.
void ManDayWindow::afterCommandCheck()
{
    A_EXCEL->setEnabled(ran_ && list().isActive());
    A_PRINT->setEnabled(A_PRINT->isEnabled() && ran_);
}

// The filter changes how many rows are visible, so the count is refreshed with it.
void ManDayWindow::reFilter()
{
    mandays::levelFilter(list(), level(), CB_HOJO_KAMOKU_KEI->isChecked());
    Record_Count();
}

GridColumn ManDayWindow::nameColumn(const QString& level)
{
    GridColumn c;
    c.fieldName = u"SAIMOKU_NAME"_s;
    c.caption = level;
    c.width = 160;
    c.titleAlignment = Qt::AlignHCenter;
    c.readOnly = true;
    return c;
}

// The title alignment is the caller's choice; the values themselves are right-aligned.
GridColumn ManDayWindow::valueColumn(const QString& field, const QString& caption, int width, Qt::Alignment title)
{
    GridColumn c;
    c.fieldName = field;
    c.caption = caption;
    c.width = width;
    c.titleAlignment = title;
    c.alignment = Qt::AlignRight;
    c.readOnly = true;
    return c;
}

// Null and zero give an empty text. Otherwise 12.5 man-days becomes 12.5 and an amount of 1234567
// becomes 1,234,567. Zero is tested after conversion to Money, so a value that Money holds as 0 is
// blank too.
QString ManDayWindow::numberText(const QVariant& v, bool manDays)
{
    if (!v.isValid() || v.isNull())
        return {};
    const Money m(v.toDouble());
    if (m.raw() == 0)
        return {};
    return ValueText::formatNumber(m.toDouble(), manDays ? u",0.0"_s : u",0"_s);
}

// Decides background, borders, text colour, content and alignment of one cell. The background
// rules run by priority: last row or KEI column, then shaded rows and columns, then the colour
// registered for the field, then the window colour.
void ManDayWindow::paint(int row, const GridColumn& column, GridCellStyle& st)
{
    ClientDataSet& ds = list();
    if (!ds.isActive())
        return;
    const ProgramSettings& s = ScreenContext::settings();
    const QString& f = column.fieldName;
    const Field* sortField = ds.field(u"SORT_ID"_s);
    // Without a SORT_ID field the row is treated as 0, an ordinary line.
    const int sortId = sortField ? ds.cellValue(row, sortField->index()).toInt() : 0;
    const bool lastRow = row == ds.viewRowCount() - 1;
    const bool tekiyo = level() == u"摘要"_s;
    // SORT_ID 3 is shaded only at level 摘要. At 補助科目 such a row falls through to the column rules.
    const bool shadedRow = sortId == 4 || sortId == 5 || (sortId == 3 && tekiyo);
    if (lastRow || f == u"KEI"_s)
        st.background = Colors::toQColor(s.ReadOnlyColor);
    else if (shadedRow || f == u"SAIMOKU_NAME"_s || shadedColumns.contains(f))
        st.background = Colors::toQColor(s.GridColor);
    else if (const auto c = colours.constFind(f); c != colours.cend())
        st.background = *c;
    else
        st.background = Colors::toQColor(Colors::clWindow);
    const QColor border = Colors::toQColor(Colors::clActiveBorder);
    const QColor panel = Colors::toQColor(s.PanelBorderColor);
    // The outer right and bottom edges take the panel's border colour, so the grid closes with the
    // same frame.
    const bool lastColumn = !RxDBGrid1->columns().isEmpty() && RxDBGrid1->columns().last().fieldName == f;
    st.rightLine = lastColumn ? panel : border;
    st.bottomLine = lastRow ? panel : border;
    st.text = Colors::toQColor(Colors::clWindowText);
    const Field* field = ds.field(f);
    if (!field)
        return;
    const QVariant v = ds.cellValue(row, field->index());
    // Only Double fields are reformatted, with or without a decimal as manDays() says. Negative
    // values turn red except in the last row, which keeps the normal text colour.
    if (field->type() == FieldType::Double) {
        if (!lastRow && v.isValid() && !v.isNull() && v.toDouble() < 0)
            st.text = Qt::red;
        st.content = numberText(v, manDays());
        st.alignment = Qt::AlignRight | Qt::AlignVCenter;
    } else if (f == u"SAIMOKU_NAME"_s) {
        // Centres names from SORT_ID 4 upwards, and 3 at level 摘要. This is wider than shadedRow,
        // which stops at 5, so the two conditions cannot simply be merged.
        st.alignment = (sortId == 3 && tekiyo) || sortId >= 4 ? Qt::AlignHCenter | Qt::AlignVCenter
                                                               : Qt::AlignLeft | Qt::AlignVCenter;
    }
}

// --- project entry

ManDayProjectEntry::ManDayProjectEntry(ConditionDialog* dialog) : QObject(dialog), dialog_(dialog)
{
    widget = new QWidget(dialog);
    auto* ph = new QHBoxLayout(widget);
    ph->setContentsMargins(0, 0, 0, 0);
    E_KOJI_CD = new QLineEdit(widget);
    E_KOJI_CD->setObjectName(u"E_KOJI_CD"_s);
    E_KOJI_CD->setMaxLength(10);
    E_KOJI_CD->setMaximumWidth(110);
    E_KOJI_CD->setToolTip(u"工事のコード番号を入力します。"_s);
    BT_KOJI = new QToolButton(widget);
    BT_KOJI->setText(u"…"_s);
    // Clicking the button leaves the focus where it is, for instance in the code field.
    BT_KOJI->setFocusPolicy(Qt::NoFocus);
    E_KOJI_NAME = new QLineEdit(widget);
    E_KOJI_NAME->setObjectName(u"E_KOJI_NAME"_s);
    E_KOJI_NAME->setMinimumWidth(260);
    FormRows::readOnlyLook(E_KOJI_NAME);
    ph->addWidget(E_KOJI_CD);
    ph->addWidget(BT_KOJI);
    ph->addWidget(E_KOJI_NAME, 1);

    ConditionDialog::upperCaseCode(E_KOJI_CD);
    // Fires for typed text and for a code set by the picker alike, so id and name follow the code
    // without a separate step.
    connect(E_KOJI_CD, &QLineEdit::textChanged, this, [this] {
        dialog_->guard([this] { lookUp(); });
        dialog_->JOKEN_CHANGE_FLG = true;
    });
    connect(BT_KOJI, &QToolButton::clicked, this, [this] { dialog_->guard([this] { A_KOJI_LISTExecute(); }); });
}

// Clears first, so an unknown code or an absent data module leaves both id and name empty. The
// empty name is what the check in projectRow() relies on.
void ManDayProjectEntry::lookUp()
{
    KOJI_ID.clear();
    E_KOJI_NAME->clear();
    if (!DM_db_syukei)
        return;
    const auto [id, name] = mandays::findProject(*DM_db_syukei->CDS_NINKU->connection(), E_KOJI_CD->text());
    KOJI_ID = id;
    E_KOJI_NAME->setText(name);
}

void ManDayProjectEntry::A_KOJI_LISTExecute()
{
    if (!DM_db_syukei)
        return;
    // No reserved project is listed; the list opens on the project of the code (on those containing
    // it only where no project has it), or, with no code typed, on those in progress.
    const auto picker = PickerRegistry::instance().pick(PickerKind::KojiList, E_KOJI_CD->text().trimmed().toUpper(),
                                                        PickerScope{.progress = PickerScope::Progress::InProgress});
    if (!picker)
        return;
    // The picker returns an id, but the field holds a code. Setting the code emits textChanged,
    // and lookUp() then fills KOJI_ID and the name; an unchanged text emits nothing and leaves
    // them as they are.
    const QString chosen = mandays::projectCode(*DM_db_syukei->CDS_NINKU->connection(), picker->chosenId());
    E_KOJI_CD->setText(chosen);
    E_KOJI_CD->setCursorPosition(chosen.size());
}

// --- period

ManDayPeriod::ManDayPeriod(QWidget* parent) : QObject(parent)
{
    widget = new QWidget(parent);
    auto* l = new QHBoxLayout(widget);
    l->setContentsMargins(0, 0, 0, 0);
    RB_RUIKEI = new QRadioButton(u"累計(&R)"_s, widget);
    RB_RUIKEI->setObjectName(u"RB_RUIKEI"_s);
    RB_KIKAN = new QRadioButton(widget);
    RB_KIKAN->setObjectName(u"RB_KIKAN"_s);
    auto* g = new QButtonGroup(widget);
    g->addButton(RB_RUIKEI);
    g->addButton(RB_KIKAN);
    auto date = [this](const QString& name) {
        auto* e = new QLineEdit(widget);
        e->setObjectName(name);
        e->setMaxLength(10);
        e->setMaximumWidth(100);
        // Only digits and "/" are typed into a date.
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9/]*"_s), e));
        return e;
    };
    E_S_DATE = date(u"E_S_DATE"_s);
    E_E_DATE = date(u"E_E_DATE"_s);
    l->addWidget(RB_RUIKEI);
    l->addSpacing(16);
    l->addWidget(RB_KIKAN);
    l->addWidget(E_S_DATE);
    l->addWidget(new QLabel(u"～"_s, widget));
    l->addWidget(E_E_DATE);
    l->addStretch();
    RB_RUIKEI->setChecked(true);
    connect(RB_KIKAN, &QRadioButton::toggled, this, [this] { switched(); });
    // Called once by hand, because the period button starts unchecked and emits no signal that
    // would disable the two date fields.
    switched();
}

// Accepts months and days with or without a leading zero, so 2024/4/1 and 2024/04/01 are the same
// day. Impossible dates such as 2024/2/30 and empty text give an invalid QDate, which
// periodChecks() tests for.
QDate ManDayPeriod::dateOf(const QString& text)
{
    return QDate::fromString(text.trimmed(), u"yyyy/M/d"_s);
}

// Writes two-digit months and days, a form that dateOf() reads back. A null date leaves its field
// empty.
void ManDayPeriod::preset(const QDate& from, const QDate& to)
{
    E_S_DATE->setText(from.toString(u"yyyy/MM/dd"_s));
    E_E_DATE->setText(to.toString(u"yyyy/MM/dd"_s));
}

void ManDayPeriod::switched()
{
    const bool on = RB_KIKAN->isChecked();
    E_S_DATE->setEnabled(on);
    E_E_DATE->setEnabled(on);
    // Focus moves only in an active window, so switching the choice from code while the dialog is
    // being prepared does not pull the focus.
    if (on && widget->window()->isActiveWindow())
        E_S_DATE->setFocus();
}

// Creates two exclusive radio buttons and hands them back through the reference parameters a and
// b; the box owns them. The first is checked unless secondChosen is true, and a spacing of 0 adds
// no gap.
QGroupBox* manDayChoice(QWidget* parent, const QString& title, QRadioButton*& a, const QString& aName, const QString& aText,
                        QRadioButton*& b, const QString& bName, const QString& bText, int spacing, bool secondChosen)
{
    auto* box = new QGroupBox(title, parent);
    auto* l = new QHBoxLayout(box);
    a = new QRadioButton(aText, box);
    a->setObjectName(aName);
    b = new QRadioButton(bText, box);
    b->setObjectName(bName);
    auto* g = new QButtonGroup(box);
    g->addButton(a);
    g->addButton(b);
    (secondChosen ? b : a)->setChecked(true);
    l->addWidget(a);
    if (spacing)
        l->addSpacing(spacing);
    l->addWidget(b);
    l->addStretch();
    return box;
}

// --- dialog

ManDayDialog::ManDayDialog(QWidget* parent, const QString& screenForm, const QString& screenCaption, bool focusRun)
    : ConditionDialog(parent, {.form = screenForm + u"_sql"_s,
                               .caption = screenCaption + u"集計条件"_s,
                               .runCaption = u"集計実行(&E)"_s,
                               .settingsGroup = QString(screenForm).remove(1, 1),
                               .focusRun = focusRun})
{
    widgetRow(QString(), new QLabel(screenCaption + u"を集計する条件を指定してください。"_s, this));
    BB_CLEAR->hide();
    // A dialog's border: as large as its rows, not resizable.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void ManDayDialog::projectRow()
{
    // The entry is a child of the dialog. Its two fields are also kept as dialog members, so both
    // names refer to the same widgets.
    project = new ManDayProjectEntry(this);
    E_KOJI_CD = project->E_KOJI_CD;
    E_KOJI_NAME = project->E_KOJI_NAME;
    widgetRow(u"工事名"_s, project->widget);
    // Enter opens the project list only when a code is typed that matched no project, which shows
    // as a code beside an empty name.
    enterOpens(
        E_KOJI_CD, [this] { return !E_KOJI_CD->text().trimmed().isEmpty() && E_KOJI_NAME->text().isEmpty(); },
        [this] { project->A_KOJI_LISTExecute(); });
    // The existing handler is disconnected first; otherwise it would run in addition to the new
    // one. The command then opens the project list while the code field has focus and the dialog's
    // ordinary list elsewhere.
    if (QAction* list = command(u"A_LIST"_s)) {
        QObject::disconnect(list, &QAction::triggered, nullptr, nullptr);
        connect(list, &QAction::triggered, this, [this] {
            if (E_KOJI_CD->hasFocus())
                guard([this] { project->A_KOJI_LISTExecute(); });
            else
                guard([this] { A_LISTExecute(); });
        });
    }
    // Tests the name, not the code: lookUp() fills it only for a project that was found, so a
    // mistyped code is refused as well.
    check([this](const ConditionValues&) { return !E_KOJI_NAME->text().isEmpty(); }, u"工事を選択してください。"_s,
          E_KOJI_CD);
}

void ManDayDialog::periodChecks(ManDayPeriod* period)
{
    ownDates(u"集計期間"_s, {period->E_S_DATE, period->E_E_DATE});
    // One check per field, so a bad date is reported at the field that holds it. With 累計 chosen
    // the dates are not used and every check here passes.
    for (QLineEdit* e : {period->E_S_DATE, period->E_E_DATE})
        check([period, e](const ConditionValues&) {
            return !period->RB_KIKAN->isChecked() || ManDayPeriod::dateOf(e->text()).isValid();
        }, notADate(), e);
    // Equal dates pass, giving a period of one day; 2024/05/01 to 2024/04/30 is refused at the
    // start field.
    check([period](const ConditionValues&) {
        return !period->RB_KIKAN->isChecked() ||
               ManDayPeriod::dateOf(period->E_S_DATE->text()) <= ManDayPeriod::dateOf(period->E_E_DATE->text());
    }, notAPeriod(), period->E_S_DATE);
}

// Must be called while the dialog is built, as it creates the RB_JIKAN that
// ManDayWindow::manDays() reads without a null test.
QGroupBox* ManDayDialog::figureRow(int spacing)
{
    QGroupBox* box = manDayChoice(this, u" 集計項目 "_s, RB_JIKAN, u"RB_JIKAN"_s, u"人工(&T)"_s, RB_KINGAKU, u"RB_KINGAKU"_s,
                                  u"金額(&A)"_s, spacing);
    widgetRow(QString(), box);
    return box;
}
