/*
 * Shows the rows of one dataset in a dialog, narrows them by typed text, a kana tab or a side tree
 * as its declaration asks, and leaves the key of the row picked for the caller. Typing, tabs and
 * tree choices lead to LIST_OPEN(), which builds a statement and reloads the dataset, or to
 * LIST_FILTER(), which marks rows already in memory. Both then renew the count and the state of
 * the record commands. Those commands run the edit dialog and bring the list back to the record
 * concerned.
 */
#include "PickerDialog.h"

#include "Command.h"

#include "EditDialog.h"
#include "KanaTabs.h"
#include "MessageBox.h"
#include "Rights.h"
#include "ScreenContext.h"
#include "ScreenSupport.h"
#include "ShellServices.h"
#include "SideTree.h"
#include "ToolBarGroups.h"

#include <data/MasterTable.h>
#include <data/SearchText.h>
#include <data/ValidationError.h>
#include <dataset/ClientDataSet.h>
#include <dataset/DisplaySuspender.h>
#include <platform/Settings.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QValidator>
#include <QVBoxLayout>

namespace {

// The in-memory mark of the rows an in-memory search keeps.
const QString kFilterHit = QStringLiteral("FILTER_HIT");

// Upper-cases the text before the field takes it: its change signals carry the upper case only.
class UpperCase : public QValidator {
public:
    using QValidator::QValidator;
    // No text is rejected: input is rewritten in place and reported as acceptable, so the field
    // takes the changed text.
    State validate(QString& input, int&) const override
    {
        input = QLocale::system().toUpper(input);
        return Acceptable;
    }
};

}  // namespace

void PickerDialog::upperCaseAsTyped(QLineEdit* e)
{
    // setValidator() does not take ownership, so the field is made the parent and the validator
    // goes with it.
    e->setValidator(new UpperCase(e));
}

QString PickerDialog::countText(int n)
{
    // The Japanese locale groups the digits: 12345 becomes "12,345 件".
    return QLocale(QLocale::Japanese, QLocale::Japan).toString(n) + QStringLiteral(" 件");
}

PickerDialog::PickerDialog(QWidget* parent, Declaration declaration) : QDialog(parent), decl_(std::move(declaration))
{
    // Thrown before anything is built. The destructor does not run for a constructor that throws,
    // so it can use the dataset without a test.
    if (!decl_.dataset)
        throw std::logic_error("picker without its list dataset");
    // The mark is added once: a dataset that already has the field keeps it. Otherwise the dataset
    // is closed before its fields change, so the list has to be opened afterwards.
    if (decl_.search == Search::Filter && !decl_.dataset->field(kFilterHit)) {
        decl_.dataset->close();
        decl_.dataset->addField(FieldDef::inMemory(kFilterHit, FieldType::Int32));
    }
    setObjectName(decl_.form);
    setWindowTitle(decl_.caption);
    setWindowFlags(decl_.toolWindow ? Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                                    : Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    setSizeGripEnabled(true);
    createControls();
    layoutControls();
    setMinimumSize(decl_.minimumSize);
    resize(decl_.size);
    RxDBGrid1->restoreLayout(ScreenContext::settings(), decl_.form);
    // Pickers show every row on the window colour; only windows alternate.
    RxDBGrid1->GridColor = Colors::clWindow;
    Screen::restoreWindow(this, decl_.settingsKey);
    if (ShellServices* shell = ScreenContext::shell())
        shell->useFocusColour(this);
    if (decl_.packets) {
        const auto s = Settings::open();
        // A stored value that is zero, negative or no number falls back to 100, as a missing one
        // does.
        const int packet = s->value(packetKey(), 100).toInt();
        decl_.dataset->setPacketRecords(packet > 0 ? packet : 100);
    }
    // side_ is handed to besideSide() in layoutControls(), so this cast has to come after it. A
    // side panel of another class gives null, and the code below and in conditions() then works
    // without a tree.
    if ((tree_ = qobject_cast<SideTree*>(side_))) {
        connect(tree_, &SideTree::nodeChosen, this, [this] {
            // While the tree is first built in this constructor the window is not active, so a
            // node chosen by that build loads nothing. Afterwards a choice reloads the list with
            // the text now in the search field.
            if (isActiveWindow() && listOpen())
                Screen::guard(this, [this] { LIST_OPEN(E_ID->text()); });
        });
        if (decl_.buildTree)
            Screen::guard(this, [this] { decl_.buildTree(*tree_, decl_.treeMode); });
    }
    RecordCountCheck();
}

void PickerDialog::setListMode(const QString& mode)
{
    // The same mode again leaves the tree alone, and with it the chosen node.
    if (!tree_ || !decl_.buildTree || mode == decl_.treeMode)
        return;
    decl_.treeMode = mode;
    rebuildTree();
}

void PickerDialog::rebuildTree()
{
    if (tree_ && decl_.buildTree)
        Screen::guard(this, [this] { decl_.buildTree(*tree_, decl_.treeMode); });
}

QString PickerDialog::packetKey() const
{
    return decl_.settingsKey + QStringLiteral("/PacketRecords");
}

PickerDialog::~PickerDialog()
{
    // The packet size is written back from the dataset, so a change made to it while the dialog
    // lived is used by the next picker with this settings key.
    if (decl_.packets) {
        const auto s = Settings::open();
        s->setValue(packetKey(), decl_.dataset->packetRecords());
    }
    decl_.dataset->close();
    Screen::storeWindow(this, decl_.settingsKey);
}

void PickerDialog::createControls()
{
    auto action = [this](const char* name, const QString& caption, const QKeySequence& key, const QString& hint,
                         std::function<void()> slot) {
        return Command::create(this, {.name = QString::fromLatin1(name), .caption = caption, .key = key, .hint = hint}, std::move(slot));
    };
    A_INSERT = action("A_INSERT", QStringLiteral("新規"), Qt::Key_F1, decl_.insertHint, [this] { A_INSERTExecute(); });
    A_LOAD = action("A_LOAD", QStringLiteral("編集"), Qt::Key_F2, decl_.loadHint, [this] { A_LOADExecute(); });
    A_DELETE = action("A_DELETE", QStringLiteral("削除"), Qt::Key_F3, decl_.deleteHint, [this] { A_DELETEExecute(); });
    const Command clear{.name = QStringLiteral("A_CLEAR"), .caption = QStringLiteral("クリア(&C)"), .hint = decl_.clearHint};
    A_CLEAR = Command::create(this, clear, [this] { A_CLEARExecute(); });
    if (decl_.imeCommand) {
        A_IMEMODE = action("A_IMEMODE", QString(), QKeySequence(QStringLiteral("Ctrl+Shift+W")), QString(), [this] {
            ShellServices::Imeset(this, ShellServices::GetImeMode(QApplication::focusWidget()));
        });
    }
    const QStyle* st = style();
    A_INSERT->setIcon(st->standardIcon(QStyle::SP_FileIcon));
    A_LOAD->setIcon(st->standardIcon(QStyle::SP_FileDialogContentsView));
    A_DELETE->setIcon(st->standardIcon(QStyle::SP_TrashIcon));

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ToolBar1->setIconSize(QSize(16, 16));
    ToolBarGroups::keep(ToolBar1);
    ToolBar1->addAction(A_INSERT);
    ToolBar1->addAction(A_LOAD);
    ToolBar1->addAction(A_DELETE);
    // The buttons stay out of the focus chain, so using one leaves the focus on the grid, which
    // RecordCountCheck() asks for in most modes.
    for (QWidget* w : ToolBar1->findChildren<QWidget*>())
        w->setFocusPolicy(Qt::NoFocus);

    E_ID = new QLineEdit(this);
    E_ID->setObjectName(decl_.searchName);
    E_ID->setToolTip(decl_.searchHint);
    E_ID->setMaxLength(SearchText::kSearchMaxLength);
    ShellServices::setImeMode(E_ID, decl_.searchImeOpen ? imOpen : imClose);
    if (!decl_.searchFocusColour)
        E_ID->setProperty("noEnterColor", true);
    B_CLEAR = Command::pushButton(A_CLEAR, clear, this);
    B_CLEAR->setObjectName(QStringLiteral("B_CLEAR"));
    if (decl_.upperCaseSearch)
        upperCaseAsTyped(E_ID);
    connect(E_ID, &QLineEdit::textChanged, this, &PickerDialog::searchChanged);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Counted from the last change: with keystrokes at 0, 100 and 200 ms the list is reloaded
    // once, at about 450 ms.
    Timer1->setInterval(250);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, [this] { Screen::guard(this, [this] { Timer1Timer(); }); });

    RxDBGrid1 = new TMultiTitleRxDBGrid(this);
    setUpGrid(RxDBGrid1, decl_.columns, decl_.dataset, QStringLiteral("行ダブルクリックで書き込みます。"), this,
              [this](int display, const QString& field) { titleClicked(display, field); });
    // A picker's rows stand on the window colour; the current one is marked while the list has the focus.
    RxDBGrid1->setRowColours(TMultiTitleRxDBGrid::RowColours::Window);

    PM_EDIT = recordMenu(this, A_INSERT, A_LOAD, A_DELETE);
    if (!decl_.copyHint.isEmpty()) {
        // A copy is the one way to a new record from the menu; deleting stays on the tool bar.
        A_INS_COPY = action("A_INS_COPY", QStringLiteral("コピー"), Qt::Key_F5, decl_.copyHint, [this] { A_INS_COPYExecute(); });
        A_INS_COPY->setEnabled(false);
        ToolBar1->addAction(A_INS_COPY);
        PM_EDIT->removeAction(A_DELETE);
        PM_EDIT->addAction(A_INS_COPY);
        // Copying needs a current row as editing does, so its state follows A_LOAD and
        // RecordCountCheck() has no case for it. The signal comes on changes only, hence the
        // disabled start above.
        connect(A_LOAD, &QAction::enabledChanged, A_INS_COPY, &QAction::setEnabled);
    }
    // Without record commands the shortcuts go too, which frees F1 to F3, and the grid gets no
    // menu. With InsertOnly just the two commands that need a row are taken away.
    // RecordCountCheck() repeats both cases, since a focus change would otherwise switch the
    // commands on again.
    if (decl_.recordCommands == RecordCommands::None) {
        for (QAction* a : {A_INSERT, A_LOAD, A_DELETE}) {
            a->setShortcut(QKeySequence());
            a->setEnabled(false);
        }
    } else {
        if (decl_.recordCommands == RecordCommands::InsertOnly) {
            for (QAction* a : {A_LOAD, A_DELETE}) {
                a->setShortcut(QKeySequence());
                a->setEnabled(false);
                a->setVisible(false);
            }
        }
        RxDBGrid1->PopupMenu = PM_EDIT;
    }

    if (decl_.kanaTabWidth > 0) {
        TC_KANA = new KanaTabBar(decl_.kanaTabWidth, this);
        TC_KANA->setToolTip(QStringLiteral("ふりがなでリストを絞り込みます。"));
        TC_KANA->setFocusPolicy(Qt::NoFocus);
        connect(TC_KANA, &QTabBar::currentChanged, this, [this](int) {
            // A tab set before the show loads nothing. Its index is read when listStatement() next
            // builds a statement.
            if (isVisible())
                Screen::guard(this, [this] { LIST_OPEN(E_ID->text()); });
        });
    }

    SB_SHITA = statusBar(this, nullptr, SB_COUNT, QStringLiteral("行ダブルクリックで書込み"));
}

void PickerDialog::layoutControls()
{
    searchRow_ = new QHBoxLayout;
    searchRow_->setSpacing(4);
    searchRow_->addWidget(E_ID, 1);
    searchRow_->addWidget(B_CLEAR);
    const bool searching = decl_.search != Search::None;
    // Without a search the field and its button still exist, hidden and outside the layout,
    // because the tree, the tabs and firstShow() read E_ID in every mode.
    E_ID->setVisible(searching);
    B_CLEAR->setVisible(searching);

    body_ = new QVBoxLayout;
    body_->setContentsMargins(4, 4, 4, 0);
    body_->setSpacing(4);
    if (searching)
        body_->addLayout(searchRow_);
    body_->addWidget(RxDBGrid1, 1);
    if (TC_KANA)
        body_->addWidget(TC_KANA);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(ToolBar1);
    ToolBar1->setVisible(decl_.recordCommands != RecordCommands::None);
    if (decl_.side) {
        // With a side panel the list goes into a pane of the splitter, made by this callback;
        // otherwise body_ is put straight into the root layout.
        const auto body = [this](QWidget* splitter) {
            auto* right = new QWidget(splitter);
            right->setLayout(body_);
            return right;
        };
        root->addWidget(besideSide(this, decl_.side, side_, body, 3, decl_.sideWidth, decl_.size.width()), 1);
    } else {
        root->addLayout(body_, 1);
    }
    root->addWidget(SB_SHITA);
}

bool PickerDialog::listOpen() const
{
    return decl_.dataset->isActive();
}

bool PickerDialog::listHasRows() const
{
    return listOpen() && !decl_.dataset->isEmpty();
}

QString PickerDialog::listCondition(const QString& text, QVariantMap& params) const
{
    // The result is either empty or a piece that begins with AND and ends with a blank, so that
    // further conditions or ORDER BY can follow it directly.
    if (text.isEmpty() || decl_.searchColumns.isEmpty())
        return {};
    // A prefix search looks at the first search column only, under the parameter S1.
    if (decl_.prefixSearch) {
        params.insert(QStringLiteral("S1"), MasterSql::prefixPattern(text));
        return QStringLiteral("AND ") + MasterSql::like(decl_.searchColumns.first(), QStringLiteral("S1")) + QLatin1Char(' ');
    }
    QStringList terms;
    // Each column gets a parameter of its own with the same pattern: two columns give "AND (… OR
    // …) " with S1 and S2 bound.
    for (int i = 0; i < decl_.searchColumns.size(); ++i) {
        const QString param = QStringLiteral("S%1").arg(i + 1);
        terms << MasterSql::like(decl_.searchColumns.at(i), param);
        params.insert(param, MasterSql::containsPattern(text));
    }
    return QStringLiteral("AND (") + terms.join(QStringLiteral(" OR ")) + QStringLiteral(") ");
}

QString PickerDialog::conditions(const QString& text, QVariantMap& params) const
{
    // Shared by the list and by rowTotal(), so that the total is counted under the same conditions
    // as the rows. The tree adds its parameters to the same map, so their names must differ from
    // S1, S2 and so on.
    QString where = listCondition(text, params);
    if (tree_)
        where += tree_->condition(params);
    return where;
}

QString PickerDialog::listStatement(const QString& text, QVariantMap& params) const
{
    // A declared select must end where an AND can follow, as the conditions are simply appended.
    // The kana tab counts only in the statement built below.
    if (!decl_.select.isEmpty())
        return decl_.select + conditions(text, params) + QStringLiteral("ORDER BY ") + decl_.orderBy;
    ListSearch search{.terms = {{.columns = decl_.searchColumns, .text = text}}};
    if (TC_KANA) {
        search.kanaColumn = decl_.kanaColumn;
        search.kanaTab = TC_KANA->currentIndex();
    }
    const ListStatement s = MasterTable{.table = decl_.table, .idField = decl_.keyField, .orderBy = decl_.orderBy}.searchStatement(search);
    params.insert(s.params);
    return s.text;
}

void PickerDialog::refuseSearch(const QString& text)
{
    // An acceptable text returns without touching anything. A refused one empties the list first
    // and then throws, so nothing after the call runs in LIST_OPEN() or LIST_FILTER().
    const std::optional<QString> message = SearchText::refusal(text);
    if (!message)
        return;
    // No rows and no count of the previous search stay behind the refusal.
    ClientDataSet& ds = *decl_.dataset;
    // An in-memory search keeps its dataset open, because LIST_FILTER() does nothing on a closed
    // one and the next text could not bring the rows back. The old filter is lifted so that the
    // loop reaches the rows it hid; all are then marked 0 and the condition "= 1" shows none.
    if (decl_.search == Search::Filter && ds.isActive()) {
        DisplaySuspender hold(ds);
        ds.setFiltered(false);
        for (ds.first(); !ds.eof(); ds.next())
            ds.fieldByName(kFilterHit).setValue(0);
        ds.setFilter(kFilterHit + QStringLiteral(" = 1"));
        ds.setFiltered(true);
    } else {
        ds.close();
    }
    Record_Count();
    RecordCountCheck();
    throw ValidationError(*message);
}

void PickerDialog::reload(const QString& statement, const QVariantMap& params)
{
    ClientDataSet& ds = *decl_.dataset;
    ds.close();
    // A sort chosen by a title click ends here, so that the ORDER BY of the new statement decides
    // the order.
    ds.setIndexFieldNames(QString());
    Screen::BusyCursor busy;
    // The new statement may use fewer parameters than the last: S1 and S2 during a search, none
    // once the text is cleared.
    ds.clearParams();
    ds.setCommandText(statement);
    for (auto it = params.begin(); it != params.end(); ++it)
        ds.setParam(it.key(), it.value());
    ds.open();
    Record_Count();
    RecordCountCheck();
}

void PickerDialog::LIST_OPEN(const QString& text)
{
    refuseSearch(text);
    // Kept for rowTotal(), since the field may already hold newer text while Timer1 is running. It
    // has to be set before reload(), which counts the rows.
    lastText_ = text;
    QVariantMap params;
    const QString sql = listStatement(text, params);
    reload(sql, params);
}

void PickerDialog::LIST_FILTER(const QString& text)
{
    ClientDataSet& ds = *decl_.dataset;
    // This search works on loaded rows and never opens the list itself.
    if (!ds.isActive())
        return;
    refuseSearch(text);
    Screen::BusyCursor busy;
    {
        DisplaySuspender hold(ds);
        // Lifted before the rows are marked: after "12" is shortened to "1", the rows hidden by
        // the longer text must be visited again. An empty text stops here and leaves every row
        // shown.
        ds.setFiltered(false);
        ds.setFilter(QString());
        if (!text.isEmpty()) {
            // Each row is marked in memory: the typed text is matched as it is, its quotes and
            // wildcard characters included, which a filter literal could not do.
            const QString column = decl_.searchColumns.value(0, decl_.keyField);
            // The match is case-sensitive and at the start of the first search column, or of the
            // key field when none is declared: "12" keeps "120" but not "012".
            for (ds.first(); !ds.eof(); ds.next())
                ds.fieldByName(kFilterHit).setValue(ds.fieldByName(column).asString().startsWith(text) ? 1 : 0);
            ds.setFilter(kFilterHit + QStringLiteral(" = 1"));
            ds.setFiltered(true);
        }
        ds.first();
    }
    Record_Count();
    RecordCountCheck();
}

void PickerDialog::openAt(const QString& code)
{
    LIST_OPEN(QString());
    // locate() both tests for the code and moves to its row. Only a code that is not in the full
    // list, in a picker that narrows to missing codes, leads to a second load with the code as
    // search text.
    if (!code.isEmpty() && !decl_.dataset->locate(decl_.codeField, {code}) && narrowsToMissingCode())
        openFiltered(code);
}

void PickerDialog::openFiltered(const QString& text)
{
    // The search field's case first: the rows are those of the text the field shows.
    E_ID->setText(text);
    LIST_OPEN(E_ID->text());
}

void PickerDialog::searchChanged(const QString& text)
{
    switch (decl_.search) {
    case Search::Timer:
        Timer1->start();  // restarts: the list reloads once typing pauses
        break;
    case Search::Direct:
        // Text set before the show, as openFiltered() may do, loads nothing here; the caller opens
        // the list itself.
        if (isVisible())
            Screen::guard(this, [&] { LIST_OPEN(text); });
        break;
    case Search::Filter:
        if (isVisible())
            Screen::guard(this, [&] { LIST_FILTER(text); });
        break;
    case Search::None:
        break;
    }
}

void PickerDialog::Timer1Timer()
{
    Timer1->stop();
    LIST_OPEN(E_ID->text());
}

void PickerDialog::A_CLEARExecute()
{
    // Clearing sends textChanged, so searchChanged() brings the unsearched list back in the
    // declared way. A field that is already empty sends nothing and the list stays as it is.
    E_ID->clear();
    E_ID->setFocus();
}

int PickerDialog::rowTotal() const
{
    if (!listOpen())
        return 0;
    if (decl_.countStatement.isEmpty())
        return decl_.dataset->recordCount();
    // The dataset holds only the packets fetched so far: the total is counted by the database.
    QVariantMap params;
    // The conditions are appended here too, so countStatement must end where an AND can follow.
    // They use the text of the last load, not the one in the field.
    const QString sql = decl_.countStatement + conditions(lastText_, params);
    return total(sql, params);
}

int PickerDialog::total(const QString& statement, const QVariantMap& params)
{
    return MasterTable::countRows(statement, params);
}

void PickerDialog::Record_Count()
{
    const int n = rowTotal();
    RxDBGrid1->setVerticalScrollBarPolicy(n > 1 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    SB_COUNT->setText(countText(n));
}

void PickerDialog::RecordCountCheck()
{
    bool on = listHasRows() && recordCommandsAllowed() && decl_.recordCommands != RecordCommands::None
              && decl_.recordCommands != RecordCommands::InsertOnly;
    // RowsPresent leaves the commands on wherever the focus is. The other modes also need it on
    // the grid at the moment of this check, which is why eventFilter() calls it on focus changes.
    if (decl_.recordCommands != RecordCommands::RowsPresent)
        on = on && RxDBGrid1->hasFocus();
    A_LOAD->setEnabled(on);
    A_DELETE->setEnabled(on && decl_.deleteCommand);
}

void PickerDialog::pick()
{
    if (!listOpen() || !pickable())
        return;
    // Key and flag are set before accept(), because the caller goes on once the dialog has ended.
    // An open but empty list gives an empty SEL_KEY with SEL_FLG true if pickable() lets it
    // through.
    takeSelection();
    SEL_FLG = true;
    accept();
}

void PickerDialog::takeSelection()
{
    SEL_KEY = decl_.dataset->isEmpty() ? QString() : decl_.dataset->fieldByName(decl_.keyField).asString();
}

void PickerDialog::titleClicked(int, const QString& fieldName)
{
    if (decl_.sort == TitleSort::None || !listOpen() || fieldName.isEmpty())
        return;
    // A column can be sorted by another field than the one it shows; without an entry it sorts by
    // its own.
    const QString sortField = decl_.sortFields.value(fieldName, fieldName);
    QString index = sortField;
    // The key settles the order of equal values: sorting by NAME with the key ID gives "NAME;ID",
    // while sorting by ID itself stays "ID".
    if (decl_.sort == TitleSort::FieldThenKey && sortField != decl_.keyField)
        index += QLatin1Char(';') + decl_.keyField;
    decl_.dataset->setIndexFieldNames(index);
}

bool PickerDialog::editDialogRefused(bool isNew)
{
    // A picker that declares no such test is never refused here.
    if (!decl_.editDialogExists || !decl_.editDialogExists())
        return false;
    Msg::warn(isNew ? decl_.alreadyOpenNew : decl_.alreadyOpenChange, nullptr, this);
    return true;
}

MasterCommands::EditRequest PickerDialog::newRequest()
{
    MasterCommands::EditRequest r{true, {}, {}, {}, {}};
    // Presets are passed only by pickers with a copy command: the typed text as the code, and the
    // tree's value when a node of level 2 is chosen. At any other level that value is empty.
    if (A_INS_COPY) {
        const QString member = tree_ && tree_->level() == 2 ? tree_->value(decl_.treePreset) : QString();
        prepareNewRecord(r, decl_.dataset, {{decl_.codeField, E_ID->text()}, {decl_.treePreset, member}});
    }
    return r;
}

void PickerDialog::A_INS_COPYExecute()
{
    if (!listHasRows())
        return;
    // The copy runs through A_INSERTExecute(), so it passes the same tests for rights and for an
    // edit dialog already open.
    insertCopy([this] { A_INSERTExecute(); });
}

MasterCommands::EditRequest PickerDialog::changeRequest()
{
    const ClientDataSet& ds = *decl_.dataset;
    MasterCommands::EditRequest r;
    r.isNew = false;
    r.keyId = ds.fieldByName(decl_.keyField).asString();
    if (!decl_.codeField.isEmpty())
        r.keyCd = ds.fieldByName(decl_.codeField).asString();
    return r;
}

void PickerDialog::A_INSERTExecute()
{
    if (!listOpen())
        return;
    // The flag decides only which test comes first, and so which message appears when both would
    // refuse. The other order follows after the question of rights.
    if (decl_.alreadyOpenFirst && editDialogRefused(true))
        return;
    if (!decl_.rightsCommand.isEmpty() && !Rights::hasRight(decl_.rightsCommand, Rights::kNoRight, this))
        return;
    if (!decl_.alreadyOpenFirst && editDialogRefused(true))
        return;
    MasterCommands::EditRequest request = newRequest();
    if (reservesKey()) {
        // The key is reserved before the edit dialog opens, as the request carries it. An empty
        // key means that none was had, and the command ends without opening anything.
        request.keyId = reservedKey(this, true);
        if (request.keyId.isEmpty())
            return;
    }
    const MasterCommands::Outcome out = commands_.openEdit(this, request);
    if (out.committed)
        afterNew(out);
    Record_Count();
    RecordCountCheck();
}

// With locateNew the list is reloaded at once and the record found by its key. Otherwise the code
// becomes the search text and the declared search does the rest; if the field already holds that
// code, setText() would send no signal, so the timer is started by hand.
void PickerDialog::afterNew(const MasterCommands::Outcome& outcome)
{
    commands_.refreshLookup();
    if (decl_.locateNew) {
        {
            // Without the blocker the new text would start a search of its own beside the
            // LIST_OPEN() below.
            const QSignalBlocker quiet(E_ID);
            E_ID->setText(outcome.code);
        }
        // A search still waiting from earlier typing would reload the list and lose the row
        // located below.
        Timer1->stop();
        LIST_OPEN(outcome.code);
        if (outcome.key.isValid())
            decl_.dataset->locate(decl_.keyField, {outcome.key});
        return;
    }
    // The list reloads for the new code once the search pauses, with the new record in it.
    if (E_ID->text() == outcome.code)
        Timer1->start();
    else
        E_ID->setText(outcome.code);
}

void PickerDialog::A_LOADExecute()
{
    if (!listHasRows() || !recordCommandsAllowed())
        return;
    if (decl_.alreadyOpenFirst && editDialogRefused(false))
        return;
    if (!decl_.rightsCommand.isEmpty() && !Rights::hasRight(decl_.rightsCommand, Rights::kNoRight, this))
        return;
    if (!decl_.alreadyOpenFirst && editDialogRefused(false))
        return;
    if (commands_.notOwn(this, decl_.dataset->fieldByName(decl_.keyField).asString(), false))
        return;
    const MasterCommands::Outcome out = commands_.openEdit(this, changeRequest());
    if (out.committed)
        afterChange(out);
}

void PickerDialog::afterChange(const MasterCommands::Outcome& outcome)
{
    commands_.refreshLookup();
    refreshAndLocate(outcome.key);
}

void PickerDialog::refreshAndLocate(const QVariant& key)
{
    ClientDataSet& ds = *decl_.dataset;
    if (!ds.isActive())
        return;
    ds.refresh();
    // The key finds the record again even where the edit changed its code or its place in the
    // order. With an invalid key the position stays as refresh() left it.
    if (key.isValid())
        ds.locate(decl_.keyField, {key});
    Record_Count();
}

void PickerDialog::A_DELETEExecute()
{
    if (!decl_.deleteCommand)
        return;
    const bool rights = !decl_.rightsCommand.isEmpty();
    // With First, a user without the right is told so even on an empty list. With WithCurrentRow
    // an empty list ends the command silently before the question of rights comes up.
    if (rights && decl_.deleteRight == DeleteRight::First && !Rights::hasRight(decl_.rightsCommand, Rights::kNoRight, this))
        return;
    if (!listHasRows() || !recordCommandsAllowed())
        return;
    if (rights && decl_.deleteRight == DeleteRight::WithCurrentRow &&
        !Rights::hasRight(decl_.rightsCommand, Rights::kNoRight, this))
        return;
    if (!deleteRow(this, *decl_.dataset, decl_.keyField))
        return;
    Record_Count();
    RecordCountCheck();
}

void PickerDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Runs before the tree takes the focus, because the first show gives it to the search field or
    // the grid.
    firstShow();
    // Nothing typed: the list is narrowed through the tree first.
    if (tree_ && E_ID->text().isEmpty())
        tree_->setFocus();
}

void PickerDialog::firstShow()
{
    // Later shows of the same dialog skip all of this, so focus, column fit and SEL_FLG are set up
    // once.
    if (shown_)
        return;
    shown_ = true;
    SEL_FLG = false;
    if (!ScreenContext::settings().ShowHint) {
        for (QWidget* w : findChildren<QWidget*>())
            w->setToolTip(QString());
    }
    if (!decl_.fitField.isEmpty())
        RxDBGrid1->fitColumnWithoutLayout(decl_.fitField);
    if (decl_.search != Search::None && !E_ID->text().isEmpty()) {
        E_ID->setFocus();
        // The cursor stands behind a preset text, so that the next keystroke extends it.
        E_ID->setCursorPosition(int(E_ID->text().size()));
    } else {
        RxDBGrid1->setFocus();
    }
    ShellServices::FORM_POSITION_CHK(this);
}

void PickerDialog::done(int result)
{
    // accept(), reject() and the close box all end here. A search still waiting must not reload
    // the list of a closed dialog.
    Timer1->stop();
    if (!stored_) {
        // The grid layout is saved at the first closing only, however often done() is called.
        stored_ = true;
        RxDBGrid1->storeLayout(ScreenContext::settings(), decl_.form);
    }
    QDialog::done(result);
}

void PickerDialog::keyPressEvent(QKeyEvent* event)
{
    QWidget* focus = QApplication::focusWidget();
    // The grid's own Enter and Up are handled in eventFilter(); from every other control the
    // navigation keys move the focus, backwards for a negative step.
    if (focus != RxDBGrid1) {
        const int step = Screen::navigationStep(event, focus);
        if (step != 0) {
            focusNextPrevChild(step > 0);
            event->accept();
            return;
        }
        // Enter never presses a button of a list; in the tree beside the grid it moves on as in a field.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            if (qobject_cast<QAbstractItemView*>(focus) && event->modifiers() == Qt::NoModifier)
                focusNextPrevChild(true);
            event->accept();
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

bool PickerDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == RxDBGrid1) {
        switch (event->type()) {
        case QEvent::KeyPress: {
            auto* k = static_cast<QKeyEvent*>(event);
            // Only Ctrl, Alt and Shift are tested: Enter on the numeric keypad carries a keypad
            // modifier and has to pick as well, which a comparison with NoModifier would prevent.
            const bool plain = !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier));
            if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && plain) {
                Screen::guard(this, [this] { pick(); });
                return true;
            }
            // Up on the first row, or in a list that is closed or empty, leaves the grid for the
            // control before it. On row 1 and below the key goes on to the grid.
            if (k->key() == Qt::Key_Up && plain &&
                (!listOpen() || decl_.dataset->isEmpty() || decl_.dataset->currentRow() <= 0)) {
                focusNextPrevChild(false);
                return true;
            }
            break;
        }
        case QEvent::FocusIn:
            RecordCountCheck();
            break;
        case QEvent::FocusOut: {
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            // Opening the context menu or switching windows takes the focus as well, yet the
            // commands must stay usable then, so these two reasons are left out. The check is
            // queued and runs once the focus change is over.
            if (decl_.recordCommands == RecordCommands::GridFocusedStrict && reason != Qt::PopupFocusReason &&
                reason != Qt::ActiveWindowFocusReason)
                QTimer::singleShot(0, this, [this] { RecordCountCheck(); });
            break;
        }
        default:
            break;
        }
    } else if (watched == RxDBGrid1->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        // Item views get their mouse events on the viewport, so the double click is watched there
        // and not on the grid. Other buttons pass through.
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            Screen::guard(this, [this] { pick(); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
