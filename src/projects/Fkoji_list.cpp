/*
 * Lets the user find and choose one project, narrowing the list by folder, free text, kana tab,
 * progress, completion period, order type and customer. The shared picker behaviour comes from
 * PickerDialog, configured by the declaration built here; this class adds the condition panel and
 * the folder tree beside the list. Changed conditions go through requery(), which holds back while
 * the picker is hidden or being built, and on to LIST_OPEN(), which gathers the filter, has
 * ProjectLists make the statement and reloads. The commands that create or edit a project call
 * LIST_OPEN() directly afterwards. The choice leaves through takeSelection().
 */
#include "Fkoji_list.h"

#include "FolderCommands.h"
#include "FolderTree.h"
#include "Fkoji_sub.h"
#include "ProjectScreens.h"

#include <controls/ConditionDialog.h>
#include <controls/Fcalender.h>
#include <controls/FormRows.h>
#include <controls/KanaTabs.h>
#include <controls/MessageBox.h>
#include <controls/PickerRegistry.h>
#include <controls/Rights.h>
#include <controls/ScreenContext.h>
#include <controls/ScreenSupport.h>
#include <controls/ShellServices.h>
#include <data/DMdb_list.h>
#include <data/DMdb_lookup.h>
#include <data/DMdb_m.h>
#include <data/ProjectLists.h>
#include <platform/Colors.h>
#include <platform/Settings.h>

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TF_koji_list* F_koji_list = nullptr;

namespace {

const QString kRightsCommand = u"A_M_KOJI"_s;

// A missing or unreadable setting leaves ok false, and a stored 0 or negative width is refused as
// well; in these cases the tree starts 154 wide. A stored 200 is used as it is.
int storedTreeWidth_Fkoji_list()
{
    const std::unique_ptr<QSettings> s = Settings::open();
    bool ok = false;
    const int w = s->value(u"Fkoji_list/VST_WIDTH"_s).toInt(&ok);
    return ok && w > 0 ? w : 154;
}

// Runs while the base class is being constructed, before any member of TF_koji_list exists, so it
// is a free function that relies on globals and settings alone. A missing data module stops
// construction with an exception.
PickerDialog::Declaration declareFkoji_list()
{
    if (!DM_db_list || !DM_db_m)
        throw std::logic_error("project picker without its data modules");
    PickerDialog::Declaration s;
    s.form = u"F_koji_list"_s;
    s.settingsKey = u"Fkoji_list"_s;
    s.caption = u"工事リスト"_s;
    s.dataset = DM_db_list->CDS_KOJI_LIST;
    s.keyField = u"KOJI_ID"_s;
    s.codeField = u"KOJI_CD"_s;
    const auto centred = Qt::AlignHCenter;
    s.columns = {
        {.fieldName = u"KOJI_CD"_s, .caption = u"CodeNo"_s, .titleAlignment = centred, .width = 80, .alignment = centred},
        {.fieldName = u"KOJI_NAME_S"_s, .caption = u"工事名"_s, .width = 170},
        {.fieldName = u"CUST_NAME_S"_s, .caption = u"顧客名"_s, .width = 120},
        {.fieldName = u"KANSEI"_s, .caption = u"進捗"_s, .titleAlignment = centred, .width = 40, .alignment = centred},
        {.fieldName = u"KOKI_S"_s, .caption = u"着工日"_s, .titleAlignment = centred, .width = 80, .alignment = centred},
        {.fieldName = u"KOKI_E"_s, .caption = u"完成（予定）日"_s, .titleAlignment = centred, .width = 80, .alignment = centred},
    };
    s.fitField = u"CUST_NAME_S"_s;
    s.search = PickerDialog::Search::Timer;
    s.upperCaseSearch = false;
    s.searchHint = u"文字列を入力してリストを絞り込みます。"_s;
    s.sort = PickerDialog::TitleSort::FieldThenKey;
    s.sortFields = {{u"KOJI_NAME_S"_s, u"KOJI_NAME_KANA"_s}};
    s.recordCommands = PickerDialog::RecordCommands::GridFocusedStrict;
    s.kanaTabWidth = 25;
    s.insertHint = u"工事を新規登録します。"_s;
    s.loadHint = u"選択している工事を編集します。"_s;
    s.deleteHint = u"選択している工事を削除します。"_s;
    s.rightsCommand = kRightsCommand;
    s.deleteRight = PickerDialog::DeleteRight::First;
    s.alreadyOpenNew = u"すでに工事登録画面が開かれています。"_s;
    s.alreadyOpenChange = s.alreadyOpenNew;
    // Given as a function because F_koji_sub changes while the picker lives; the test has to be
    // made when a command runs, not when the declaration is built.
    s.editDialogExists = [] { return F_koji_sub != nullptr; };
    // The constructor casts sideWidget() to KojiFolderTree without a check, so this factory has to
    // keep returning that type.
    s.side = [](QWidget* parent) { return new KojiFolderTree(parent, true); };
    s.sideWidth = storedTreeWidth_Fkoji_list();
    s.size = QSize(820, 480);
    s.minimumSize = QSize(770, 100);
    return s;
}

// Takes a pointer to member rather than a dataset so that the data module itself can be tested
// before it is used. A missing module, a closed dataset, an empty code, an unknown code and a null
// result all give an empty string; eventFilter() relies on that to recognise a customer code
// without a match.
QString lookupText(ClientDataSet* TDM_db_lookup::*member, const QString& codeField, const QString& code, const QString& result)
{
    ClientDataSet* ds = DM_db_lookup ? DM_db_lookup->*member : nullptr;
    if (!ds || !ds->isActive() || code.isEmpty())
        return {};
    const QVariant v = ds->lookup(codeField, {code}, result);
    return v.isValid() && !v.isNull() ? v.toString() : QString();
}

// The text is first normalised by GetDateStr and then parsed strictly as yyyy/MM/dd. Input that
// does not survive this gives an invalid QDate, so callers must test isValid() before using the
// result.
QDate dateOf(const QLineEdit* e)
{
    return QDate::fromString(ShellServices::GetDateStr(e->text().trimmed()), u"yyyy/MM/dd"_s);
}

}  // namespace

// The comparison is on the exact text, zeros included: "0000000001" is reserved, while "1" and an
// empty id are not. Editing, deleting and dragging from this picker all ask here.
bool TF_koji_list::reserved(const QString& kojiId)
{
    return kojiId == u"0000000000"_s || kojiId == u"0000000001"_s || kojiId == u"0000000002"_s || kojiId == u"-000000001"_s;
}

// The order matters: VST is set first because the folder commands, the signal connection and the
// restored folder all use it. The tree is filled last, when everything that reacts to it is in
// place.
TF_koji_list::TF_koji_list(QWidget* parent) : PickerDialog(parent, declareFkoji_list())
{
    VST = static_cast<KojiFolderTree*>(sideWidget());
    createConditions();
    ProjectScreens::declareProjectCommands(commands());
    reserveKey(&ProjectScreens::reserveProjectId, ProjectScreens::reserveProjectFailure());
    A_LIST = Screen::addAction(this, u"A_LIST"_s, QString(), Qt::Key_F4, [this] { A_LISTExecute(); });
    TC_KANA->setToolTip(u"ふりがなでリストを絞り込みます。"_s);
    RxDBGrid1->setToolTip(u"行ダブルクリックで書き込みます。"_s);
    RxDBGrid1->OnDrawColumnCell = [this](int row, const GridColumn& column, GridCellStyle& style) { paintCell(row, column, style); };

    // Folder commands as in the project list; the picker's check the project command's right.
    folders = new FolderCommands(this, VST, [this] { requery(); }, kRightsCommand);
    connect(VST, &KojiFolderTree::folderChosen, this, [this] {
        if (isVisible() && !building_)
            requery();
    });
    KojiFolderTree::allowProjectDrag(RxDBGrid1, [this] {
        const ClientDataSet& ds = list();
        const QString id = ds.isActive() && !ds.isEmpty() ? ds.fieldByName(u"KOJI_ID"_s).asString() : QString();
        // A reserved project gives the same empty id as a closed or empty list.
        return reserved(id) ? QString() : id;
    });
    {
        const std::unique_ptr<QSettings> s = Settings::open();
        // Filling the tree and restoring the saved folder may emit folderChosen; the flag keeps
        // that from starting a query. It is cleared again after the guarded call, since requery()
        // does nothing while it is set.
        building_ = true;
        Screen::guard(this, [&] { folders->makeTree(s->value(u"Fkoji_list/K_FOLDER_ID"_s).toString()); });
        building_ = false;
    }
    // Read back from the tree instead of the settings, so the member matches the folder that
    // really has the focus, even if the saved one could not be restored.
    K_FOLDER_ID = VST->focusedId();
}

// This body runs before the base classes destroy their child widgets, so the tree's width and
// folder can still be read.
TF_koji_list::~TF_koji_list()
{
    const std::unique_ptr<QSettings> s = Settings::open();
    s->setValue(u"Fkoji_list/VST_WIDTH"_s, VST->width());
    s->setValue(u"Fkoji_list/K_FOLDER_ID"_s, VST->focusedId());
}

// Widgets are created and given their starting values before the signals are connected, so the
// initial texts set off no handlers.
void TF_koji_list::createConditions()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(u"P_JOKEN"_s);
    auto* g = new QGridLayout(panel);
    g->setContentsMargins(6, 4, 6, 4);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(4);
    auto caption = [panel](const QString& text) {
        auto* l = new GradientPanel(text, panel);
        l->setMinimumWidth(70);
        return l;
    };
    auto edit = [panel](const char* name, int width, bool readOnly) {
        auto* e = new QLineEdit(panel);
        e->setObjectName(QString::fromLatin1(name));
        if (width > 0)
            e->setFixedWidth(width);
        // The looked-up names are shown, not typed into: the read-only look.
        if (readOnly)
            FormRows::readOnlyLook(e);
        return e;
    };
    auto button = [panel](const char* name) {
        auto* b = new QPushButton(u"…"_s, panel);
        b->setObjectName(QString::fromLatin1(name));
        b->setFixedWidth(24);
        // A click leaves the keyboard focus where it was, so the user stays in the field, and F4,
        // which goes by the focused field, keeps working there.
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    CB_KANSEI = new QComboBox(panel);
    CB_KANSEI->setObjectName(u"CB_KANSEI"_s);
    // The order of the items is part of the query: LIST_OPEN() passes the index on as kansei, and
    // index 2, completed, is what switches the period on, here and there.
    CB_KANSEI->addItems({u"<すべて>"_s, u"未成"_s, u"完成"_s});
    E_S_DATE = edit("E_S_DATE", 90, false);
    E_E_DATE = edit("E_E_DATE", 90, false);
    B_S_DATE = button("B_S_DATE");
    B_E_DATE = button("B_E_DATE");
    E_JYUTYU_KUBUN_CD = edit("E_JYUTYU_KUBUN_CD", 80, false);
    E_JYUTYU_KUBUN = edit("E_JYUTYU_KUBUN", 140, true);
    B_JYUTYU_KUBUN = button("B_JYUTYU_KUBUN");
    E_CUST_CD = edit("E_CUST_CD", 80, false);
    E_CUST_NAME = edit("E_CUST_NAME", 0, true);
    B_CUST = button("B_CUST");
    for (QLineEdit* e : {E_JYUTYU_KUBUN_CD, E_CUST_CD}) {
        e->setMaxLength(10);
        ShellServices::setImeMode(e, imClose);
        upperCaseAsTyped(e);
    }
    for (QLineEdit* e : {E_S_DATE, E_E_DATE}) {
        // Ten characters are exactly one full date, such as 2024/03/31.
        e->setMaxLength(10);
        ShellServices::setImeMode(e, imClose);
        // Matches the starting choice at index 0, for which the period is not used; the handler of
        // CB_KANSEI enables the fields when index 2 is chosen.
        e->setEnabled(false);
    }
    ShellServices::setImeMode(E_ID, imOpen);
    auto* dates = new QHBoxLayout;
    dates->setSpacing(2);
    dates->addWidget(E_S_DATE);
    dates->addWidget(B_S_DATE);
    dates->addWidget(new QLabel(u"～"_s, panel));
    dates->addWidget(E_E_DATE);
    dates->addWidget(B_E_DATE);
    dates->addStretch();
    g->addWidget(caption(u"進捗状況"_s), 0, 0);
    g->addWidget(CB_KANSEI, 0, 1);
    g->addWidget(caption(u"完成日"_s), 0, 2);
    g->addLayout(dates, 0, 3, 1, 3);
    auto* kind = new QHBoxLayout;
    kind->setSpacing(2);
    kind->addWidget(E_JYUTYU_KUBUN_CD);
    kind->addWidget(B_JYUTYU_KUBUN);
    kind->addWidget(E_JYUTYU_KUBUN);
    g->addWidget(caption(u"受注区分"_s), 1, 0);
    g->addLayout(kind, 1, 1, 1, 2);
    auto* cust = new QHBoxLayout;
    cust->setSpacing(2);
    cust->addWidget(E_CUST_CD);
    cust->addWidget(B_CUST);
    cust->addWidget(E_CUST_NAME, 1);
    g->addWidget(caption(u"顧客名"_s), 1, 3);
    g->addLayout(cust, 1, 4, 1, 2);
    g->setColumnStretch(5, 1);
    // Relies on the base dialog having a QVBoxLayout; the panel becomes its second item.
    static_cast<QVBoxLayout*>(layout())->insertWidget(1, panel);

    // The dates start as the company's fiscal year.
    if (DM_db_lookup && DM_db_lookup->CDS_T_KAISYA->isActive() && !DM_db_lookup->CDS_T_KAISYA->isEmpty()) {
        E_S_DATE->setText(DM_db_lookup->CDS_T_KAISYA->fieldByName(u"KISYU"_s).asDate().toString(u"yyyy/MM/dd"_s));
        E_E_DATE->setText(DM_db_lookup->CDS_T_KAISYA->fieldByName(u"KIMATSU"_s).asDate().toString(u"yyyy/MM/dd"_s));
    }
    connect(CB_KANSEI, &QComboBox::currentIndexChanged, this, [this](int index) {
        const bool done = index == 2;
        E_S_DATE->setEnabled(done);
        E_E_DATE->setEnabled(done);
        B_S_DATE->setEnabled(done);
        B_E_DATE->setEnabled(done);
        requery();
    });
    B_S_DATE->setEnabled(false);
    B_E_DATE->setEnabled(false);
    for (QLineEdit* e : {E_S_DATE, E_E_DATE}) {
        connect(e, &QLineEdit::textChanged, this, [this, e] {
            // While a date is half typed and cannot be read, the list stays as it is instead of
            // being emptied at each key.
            if (dateOf(e).isValid())
                requery();
        });
        // Rewrites the entry in normalised form when the user leaves the field. If that changes
        // the text, textChanged fires again and the list is queried once more.
        connect(e, &QLineEdit::editingFinished, e, [e] { e->setText(ShellServices::GetDateStr(e->text())); });
    }
    connect(E_CUST_CD, &QLineEdit::textChanged, this, [this](const QString& code) {
        // The name is only a display of the lookup; the query reads the code field. An unknown
        // code therefore empties the name and still narrows the list.
        E_CUST_NAME->setText(lookupText(&TDM_db_lookup::CDS_T_CUSTMOR, u"CUST_CD"_s, code.trimmed(), u"CUST_NAME_S"_s));
        requery();
    });
    connect(E_JYUTYU_KUBUN_CD, &QLineEdit::textChanged, this, [this](const QString& code) {
        E_JYUTYU_KUBUN->setText(
            lookupText(&TDM_db_lookup::CDS_T_JYUTYU_KUBUN, u"JYUTYU_KUBUN_CD"_s, code.trimmed(), u"JYUTYU_KUBUN"_s));
        requery();
    });
    connect(B_CUST, &QPushButton::clicked, this, [this] { Screen::guard(this, [this] { pickCode(true); }); });
    connect(B_JYUTYU_KUBUN, &QPushButton::clicked, this, [this] { Screen::guard(this, [this] { pickCode(false); }); });
    connect(B_S_DATE, &QPushButton::clicked, this, [this] { Screen::guard(this, [this] { pickDate(E_S_DATE); }); });
    connect(B_E_DATE, &QPushButton::clicked, this, [this] { Screen::guard(this, [this] { pickDate(E_E_DATE); }); });
    E_CUST_CD->installEventFilter(this);
    RxDBGrid1->installEventFilter(this);
}

bool TF_koji_list::narrowsToMissingCode() const
{
    // Within a folder a missing code may be a project of another folder: the list stays as it is.
    const QString folder = VST->focusedId();
    // No focused folder and folder 0000000000 both count as not being inside a particular folder
    // and give true; a folder such as 0000000012 gives false.
    return folder.isEmpty() || folder == u"0000000000"_s;
}

// The common way in for changed conditions. It passes the current free text along, so a change of
// folder or customer narrows the list together with what was typed.
void TF_koji_list::requery()
{
    // Changes made while the picker is being set up run nothing; the caller opens the list.
    if (!isVisible() || building_)
        return;
    Screen::guard(this, [this] { LIST_OPEN(E_ID->text()); });
}

void TF_koji_list::LIST_OPEN(const QString& text)
{
    ClientDataSet& ds = list();
    // Remembered before the reload replaces the rows, so that the same project can be made current
    // again at the end.
    const QVariant key = ds.isActive() && !ds.isEmpty() ? ds.fieldByName(u"KOJI_ID"_s).value() : QVariant();
    ProjectLists::PickerFilter f;
    f.genkaIgai = GENKA_IGAI_FLG;
    f.zaiko = ZAIKO_FLG;
    f.kyotsu = KYOTSU_FLG;
    f.custId = CUST_ID;
    f.text = text;
    f.folderIds = VST->listedFolderIds(ScreenContext::settings().SUB_FOLDER_UNION_FLG);
    f.kansei = CB_KANSEI->currentIndex();
    // The period counts only for completed projects. For index 0 or 1 the dates shown in the
    // disabled fields are not copied into the filter.
    if (f.kansei == 2) {
        f.from = dateOf(E_S_DATE);
        f.to = dateOf(E_E_DATE);
        if (!f.from.isValid() || !f.to.isValid()) {
            // A period that cannot be read lists nothing, without a message.
            ds.close();
            // This path returns before reload(), so the count and the state that depends on it are
            // refreshed by hand. With the list closed there is no current key either, so the next
            // readable period starts at the first row.
            Record_Count();
            RecordCountCheck();
            return;
        }
    }
    f.custCd = E_CUST_CD->text().trimmed();
    f.jyutyuKubunCd = E_JYUTYU_KUBUN_CD->text().trimmed();
    // Falls back to tab 0 when there is no kana tab control.
    f.kanaTab = TC_KANA ? TC_KANA->currentIndex() : 0;
    refuseSearch(text);
    const ListStatement s = ProjectLists::pickerList(f);
    reload(s.text, s.params);
    // If the former project no longer meets the conditions, or there was none, the first row
    // becomes current.
    if (!key.isValid() || !ds.locate(u"KOJI_ID"_s, {key}))
        ds.first();
}

// With no row the ids become empty strings, so values from an earlier selection cannot remain. The
// customer goes out with the project, for callers that need to know whose project was chosen.
void TF_koji_list::takeSelection()
{
    const ClientDataSet& ds = list();
    SEL_KOJI_ID = ds.isEmpty() ? QString() : ds.fieldByName(u"KOJI_ID"_s).asString();
    SEL_CUST_ID = ds.isEmpty() ? QString() : ds.fieldByName(u"CUST_ID"_s).asString();
    SEL_KEY = SEL_KOJI_ID;
}

MasterCommands::EditRequest TF_koji_list::newRequest()
{
    MasterCommands::EditRequest r = PickerDialog::newRequest();
    // The folder is copied now, when the request is made, and captured by value, so the new
    // project gets this folder even if the tree's focus moves before prepare runs.
    const QString folder = VST->focusedId();
    r.prepare = [folder](EditDialog& dialog) {
        if (auto* d = qobject_cast<TF_koji_sub*>(&dialog))
            d->K_FOLDER_ID = folder;
    };
    return r;
}

// Unlike afterChange(), this replaces the search text with the new code, because the text typed
// before might hide the new project.
void TF_koji_list::afterNew(const MasterCommands::Outcome& outcome)
{
    commands().refreshLookup();
    // The list shows the new code with the new project current.
    E_ID->setText(outcome.code);
    // Setting the text can start the delayed search. LIST_OPEN() runs at once with the same text,
    // so the pending run would only repeat it and could undo the positioning below.
    Timer1->stop();
    LIST_OPEN(outcome.code);
    // The code is used as search text and may match several projects, so the new one is found by
    // its key.
    if (outcome.key.isValid())
        list().locate(u"KOJI_ID"_s, {outcome.key});
}

void TF_koji_list::afterChange(const MasterCommands::Outcome& outcome)
{
    commands().refreshLookup();
    LIST_OPEN(E_ID->text());
    if (outcome.key.isValid())
        list().locate(u"KOJI_ID"_s, {outcome.key});
}

void TF_koji_list::A_INSERTExecute()
{
    PickerDialog::A_INSERTExecute();
}

void TF_koji_list::A_LOADExecute()
{
    // The reserved projects are not edited here.
    if (list().isActive() && !list().isEmpty() && reserved(list().fieldByName(u"KOJI_ID"_s).asString()))
        return;
    PickerDialog::A_LOADExecute();
}

// The checks run from the right, through an existing row and the reserved ids, to the usage check,
// and the first that fails ends the command before anything is deleted. Project 0000000001, for
// example, stops at the warning and is never tested for use.
void TF_koji_list::A_DELETEExecute()
{
    if (!Rights::hasRight(kRightsCommand, Rights::kNoRight, this))
        return;
    ClientDataSet& ds = list();
    if (!ds.isActive() || ds.isEmpty())
        return;
    const QString id = ds.fieldByName(u"KOJI_ID"_s).asString();
    if (reserved(id)) {
        Msg::warn(u"このデータは削除できません。"_s, nullptr, this);
        return;
    }
    // A true result means the project is still referred to elsewhere, so it is kept.
    if (commands().inUse(this, id))
        return;
    commands().deleteCurrent(this, ds, u"KOJI_ID"_s);
    Record_Count();
    RecordCountCheck();
}

void TF_koji_list::pickCode(bool customer)
{
    QLineEdit* field = customer ? E_CUST_CD : E_JYUTYU_KUBUN_CD;
    const PickerKind kind = customer ? PickerKind::CustList : PickerKind::JyutyuKubunList;
    const QString picked = PickerRegistry::instance().pickValue(kind, field->text().trimmed().toUpper(),
                                                     customer ? u"CUST_CD"_s : u"JYUTYU_KUBUN_CD"_s);
    if (picked.isEmpty())
        return;
    // Changing the text fires the field's textChanged handler, which fills in the name and queries
    // the list, so nothing more is needed here. An empty pick returned earlier and left the field
    // alone.
    field->setText(picked);
    field->setCursorPosition(int(picked.size()));
}

// The calendar opens on the date in the field, or on today when that cannot be read. Cancelling
// leaves the text unchanged; a different date triggers the query through textChanged.
void TF_koji_list::pickDate(QLineEdit* edit)
{
    const QDate current = dateOf(edit);
    if (const std::optional<QDate> d = TF_calendar::pick(u"完成日"_s, current.isValid() ? current : QDate::currentDate(), this)) {
        edit->setText(d->toString(u"yyyy/MM/dd"_s));
        edit->setCursorPosition(int(edit->text().size()));
    }
}

void TF_koji_list::A_LISTExecute()
{
    // F4 serves several fields, so the focus decides which picker opens; elsewhere it does
    // nothing. The date fields can only have the focus while completed projects are chosen, as
    // they are disabled otherwise.
    QWidget* focus = focusWidget();
    if (focus == E_CUST_CD)
        pickCode(true);
    else if (focus == E_JYUTYU_KUBUN_CD)
        pickCode(false);
    else if (focus == E_S_DATE || focus == E_E_DATE)
        pickDate(static_cast<QLineEdit*>(focus));
}

void TF_koji_list::paintCell(int row, const GridColumn& column, GridCellStyle& style)
{
    const ClientDataSet& ds = list();
    // A paint request can name a row the dataset does not have, for instance after the list was
    // closed for an unreadable period.
    if (!ds.isActive() || row >= ds.recordCount())
        return;
    auto value = [&](const char* name) {
        const Field* f = ds.field(QString::fromLatin1(name));
        // Reads the row being painted, not the current record. A field missing from the dataset
        // gives an invalid value, which the code below treats as no colour.
        return f ? ds.cellValue(row, f->index()) : QVariant();
    };
    // The selected row keeps its selection look only while the grid has the focus; once the focus
    // moves, to the tree for instance, it shows the project's own colour like the other rows.
    if (!(style.selected && RxDBGrid1->hasFocus())) {
        const QVariant colour = value("KOJI_COLOR");
        if (colour.isValid() && !colour.isNull())
            style.background = Colors::toQColor(TColor(colour.toInt()));
    }
    // Only the progress cell turns red, and it does so on selected rows too.
    if (column.fieldName == u"KANSEI"_s && value("KANSEI").toString() == u"未成"_s)
        style.text = Qt::red;
}

bool TF_koji_list::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        // A code is present but the lookup found no name, so Enter opens the customer picker with
        // that code as its starting value. With a known code the name is filled and Enter goes on
        // to the base class.
        if (watched == E_CUST_CD && enter && !E_CUST_CD->text().trimmed().isEmpty() && E_CUST_NAME->text().isEmpty()) {
            Screen::guard(this, [this] { pickCode(true); });
            return true;
        }
        // Only the plain Left key moves to the folder tree; with Shift or Ctrl held it goes to the
        // base class. Returning true keeps the grid from handling the key as well.
        if (watched == RxDBGrid1 && k->modifiers() == Qt::NoModifier && k->key() == Qt::Key_Left) {
            VST->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return PickerDialog::eventFilter(watched, event);
}
