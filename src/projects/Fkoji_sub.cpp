/*
 * Edits one project together with its two dependent lists: contracts, invoices and receipts on one
 * tab, contracts and their 工種 rows on the other. EditDialog drives opening, checking and saving,
 * and this class fills in its hooks: afterOpen, beforeSave and the checks declared in the
 * constructor. The project row and both lists live in data sets of DM_db_m, which also remembers
 * the selected slip between two readings. Slips are opened and deleted through their own dialogs
 * and routines, after which the lists are read again and the cursor is put back. The tax mode
 * picks the amount fields, so changing it means reopening the lists and rebuilding the columns.
 */
#include "Fkoji_sub.h"

#include "Fkoji_sub_kankyo.h"
#include "Fkosyu_insert.h"
#include "Fkosyu_sub.h"
#include "ProjectOpeners.h"
#include "ProjectScreens.h"
#include "ui_Fkoji_sub.h"

#include <controls/ColourSwatch.h>
#include <controls/Fcalender.h>
#include <controls/MessageBox.h>
#include <controls/MultiTitleRxDBGrid.h>
#include <controls/Rights.h>
#include <controls/ScreenContext.h>
#include <controls/ScreenSupport.h>
#include <controls/ShellServices.h>
#include <data/DMdb_list.h>
#include <data/DMdb_lookup.h>
#include <data/DMdb_m.h>
#include <data/MasterTable.h>
#include <controls/PickerRegistry.h>
#include <data/ProjectRecords.h>
#include <dataset/ApplyResult.h>
#include <dataset/ClientDataSet.h>
#include <dataset/DisplaySuspender.h>
#include <dataset/ValueText.h>
#include <platform/Settings.h>

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QScopedValueRollback>
#include <QToolBar>
#include <QToolButton>

using namespace Qt::StringLiterals;

TF_koji_sub* F_koji_sub = nullptr;

namespace {

// The text stored in KANSEI for a finished project. It is compared both with the field and with
// the combo box's text, so the entry in the form must be spelled the same.
const QString kKansei = u"完成"_s;

struct Use {
    const char* table;
    const char* message;
};
// False, after telling why, while a row of one of the tables refers to id through column.
bool unused(QWidget* parent, const QString& column, const QString& id, std::initializer_list<Use> uses)
{
    // The tables are asked in the given order and the first one with a hit decides the message, so
    // a contract with both 工種 and invoices reports whichever table the caller listed first.
    for (const Use& u : uses) {
        if (MasterTable::countUses(QString::fromLatin1(u.table), column, id) > 0) {
            Msg::warn(QString::fromUtf8(u.message), nullptr, parent);
            return false;
        }
    }
    return true;
}

EditDialog::Declaration declareFkoji_sub()
{
    // Runs while the base class is being constructed, before any member of the dialog exists.
    // Throwing here keeps the constructor from going on to dereference the data module.
    if (!DM_db_m)
        throw std::logic_error("project dialog without the main data module");
    EditDialog::Declaration s;
    s.form = u"F_koji_sub"_s;
    s.caption = u"工事登録"_s;
    s.dataset = DM_db_m->CDS_KOJI;
    s.keyField = u"KOJI_ID"_s;
    s.table = u"T_KOJI"_s;
    s.codeField = u"KOJI_CD"_s;
    s.trimmed = {u"KOJI_CD"_s, u"KOJI_NAME_S"_s};
    s.key = EditDialog::Key::Reserved;
    return s;
}

// Dereferences DM_db_m without a test. declareFkoji_sub has made sure of the module during
// construction; the destructor tests it again because the module may be gone by then.
ClientDataSet& seikyu()
{
    return *DM_db_m->CDS_KOJI_SEIKYU;
}

ClientDataSet& kosyu()
{
    return *DM_db_m->CDS_KOJI_KOSYU;
}

// Reads a given row without moving the data set's cursor, which painting depends on. A field that
// does not exist counts as 0, just like a stored 0.
int intAt(const ClientDataSet& ds, int row, const char* field)
{
    const Field* f = ds.field(QString::fromLatin1(field));
    return f ? ds.cellValue(row, f->index()).toInt() : 0;
}

QVariant valueAt(const ClientDataSet& ds, int row, const QString& field)
{
    const Field* f = ds.field(field);
    return f ? ds.cellValue(row, f->index()) : QVariant();
}

QColor qc(TColor c)
{
    return ProgramSettings::color(c);
}

// The width a kept column has in the grid now, else its default.
int keptWidth(const TMultiTitleRxDBGrid* grid, const QString& field, int fallback)
{
    // Lets the columns be rebuilt without losing a width the user has dragged. A field that is not
    // in the grid at the moment gets the default width.
    const int i = grid->columnOfField(field);
    return i >= 0 ? grid->column(i).width : fallback;
}

// Called after a 工種 was added, changed or deleted, so that the shared lookup set follows the
// table. Without the lookup module there is nothing to refresh.
void refreshKosyuLookup()
{
    if (DM_db_lookup)
        DM_db_lookup->refreshLookup(u"CDS_T_KOSYU"_s);
}

}  // namespace

// The order of the steps matters. The form must be set up before its widgets are wired, the
// commands must exist before wireFields and wireGrids put them into pop-up menus, and the settings
// must be read before setLabels asks for the tax mode.
TF_koji_sub::TF_koji_sub(QWidget* parent) : EditDialog(parent, declareFkoji_sub()), ui(std::make_unique<Ui::Fkoji_subForm>())
{
    auto* body = new QWidget(this);
    ui->setupUi(body);
    useForm(body, QSize(1024, 740));
    RxDBGrid1 = ui->RxDBGrid1;
    RxDBGrid2 = ui->RxDBGrid2;
    CUST_ID.clear();

    // The tool bar: new, edit, delete of the active tab, settings.
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(u"ToolBar1"_s);
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    A_INSERT = addAction(u"A_INSERT"_s, u"新規"_s, Qt::Key_F1, [this] { A_INSERTExecute(); });
    A_LOAD_SEIKYU = addAction(u"A_LOAD_SEIKYU"_s, u"編集"_s, Qt::Key_F2, [this] { A_LOAD_SEIKYUExecute(); });
    A_DELETE_SEIKYU = addAction(u"A_DELETE_SEIKYU"_s, u"削除"_s, Qt::Key_F3, [this] { A_DELETE_SEIKYUExecute(); });
    // The 工種 commands start without keys because F2 and F3 begin with the contract tab. Two
    // enabled actions sharing a key in one window are ambiguous to Qt and neither would run, so
    // PageControl1Change moves the keys along with the tab.
    A_LOAD_KOSYU = addAction(u"A_LOAD_KOSYU"_s, u"編集"_s, QKeySequence(), [this] { A_LOAD_KOSYUExecute(); });
    A_DELETE_KOSYU = addAction(u"A_DELETE_KOSYU"_s, u"削除"_s, QKeySequence(), [this] { A_DELETE_KOSYUExecute(); });
    A_KOJI_SUB_KANKYO = addAction(u"A_KOJI_SUB_KANKYO"_s, u"設定"_s, Qt::Key_F9, [this] { A_KOJI_SUB_KANKYOExecute(); });
    A_CLEAR_COLOR = addAction(u"A_CLEAR_COLOR"_s, u"クリア"_s, QKeySequence(), [this] { A_CLEAR_COLORExecute(); });
    // The bar's buttons carry their keys; the commands (and the grids' pop-up menus) their plain captions.
    auto tool = [this](const QString& text, const char* name, std::function<QAction*()> action) {
        auto* b = new QToolButton(ToolBar1);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        // The button runs the command of the active tab.
        connect(b, &QToolButton::clicked, this, [action] { action()->trigger(); });
        ToolBar1->addWidget(b);
        return b;
    };
    TB_INSERT = tool(u"新規 ［F1］"_s, "TB_INSERT", [this] { return A_INSERT; });
    // The action is looked up on each click and not when the button is made, so one button serves
    // both tabs.
    TB_LOAD = tool(u"編集 ［F2］"_s, "TB_LOAD", [this] { return seikyuTabActive() ? A_LOAD_SEIKYU : A_LOAD_KOSYU; });
    TB_DELETE = tool(u" 削除 ［F3］ "_s, "TB_DELETE", [this] { return seikyuTabActive() ? A_DELETE_SEIKYU : A_DELETE_KOSYU; });
    TB_KANKYO = tool(u"設定 ［F9］"_s, "TB_KANKYO", [this] { return A_KOJI_SUB_KANKYO; });
    topRow()->insertWidget(1, ToolBar1);

    // Settings of the dialog.
    {
        auto s = settings();
        MEISAI_FLG = s->value(u"MeisaiFlg"_s).toString();
        TAX_NUKI_FLG = s->value(u"TaxNukiFlg"_s).toString();
        // A missing setting means no breakdown by kind and amounts without tax. The values are
        // kept as the texts "True" and "False".
        if (MEISAI_FLG.isEmpty())
            MEISAI_FLG = u"False"_s;
        if (TAX_NUKI_FLG.isEmpty())
            TAX_NUKI_FLG = u"True"_s;
        // 1024 by 740 is both the default and the lower limit. A stored 800 by 900 opens as 1024
        // by 900, and a width that is missing or not a number gives 1024.
        bool okW = false, okH = false;
        const int w = s->value(u"Width"_s).toInt(&okW), h = s->value(u"Height"_s).toInt(&okH);
        resize(okW ? std::max(w, 1024) : 1024, okH ? std::max(h, 740) : 740);
    }
    setLabels();
    wireFields();
    wireGrids();
    declareChecks();
    saveRoutine([] { return DM_db_m->KOJI_COMMIT(); }, [] { return ApplyResult::Kind::Conflict; });
    // The key is declared as reserved, so a new project already has its row before the first save.
    // This routine deletes that row when the key has to be given back.
    releaseKey([](const QString& key) { return DM_db_m->KOJI_DELETE(key); });
}

TF_koji_sub::~TF_koji_sub()
{
    // The size is stored however the dialog was closed. The two lists belong to the data module
    // and outlive the dialog, so they are closed here; otherwise the rows of this project would
    // stay loaded after it.
    auto s = settings();
    s->setValue(u"Width"_s, width());
    s->setValue(u"Height"_s, height());
    if (DM_db_m) {
        seikyu().close();
        kosyu().close();
    }
}

void TF_koji_sub::setLabels()
{
    ui->L_TAX->setText(taxExcluded() ? u"【税抜き】"_s : u"【税込み】"_s);
}

// ------------------------------------------------------------------------------------------------
// Fields

void TF_koji_sub::wireFields()
{
    // One entry per bound widget: its object name in the form, its field, the input mode and
    // whether typing is turned into capitals. The widgets are found by name, so renaming one in
    // the form needs the same change here. imDontCare leaves the input mode alone, and the
    // capitals flag takes effect just for a DBEdit.
    const struct {
        const char* widget;
        const char* field;
        TImeMode ime;
        bool upper;
    } fields[] = {
        {"DBE_CD", "KOJI_CD", imClose, true},
        {"DBE_JYUTYU_KUBUN_ID", "JYUTYU_KUBUN_ID", imClose, true},
        {"DBE_JYUTYU_KUBUN", "JYUTYU_KUBUN", imDontCare, false},
        {"DBE_KOJI_NAME_KANA", "KOJI_NAME_KANA", imOpen, false},
        {"DBE_KOJI_NAME_S", "KOJI_NAME_S", imOpen, false},
        {"DBE_KOJI_NAME1", "KOJI_NAME1", imOpen, false},
        {"DBE_KOJI_NAME2", "KOJI_NAME2", imOpen, false},
        {"DBE_CUST_ID", "CUST_ID", imClose, true},
        {"DBE_CUST_NAME_S", "CUST_NAME_S", imDontCare, false},
        {"DBE_EIGYO_ID", "EIGYO_ID", imClose, true},
        {"DBE_EIGYO_NAME_S", "EIGYO_NAME_S", imDontCare, false},
        {"DBE_TANTO_ID", "TANTO_ID", imClose, true},
        {"DBE_TANTO_NAME_S", "TANTO_NAME_S", imDontCare, false},
        {"DBE_GIJYUTSUSYA_ID", "GIJYUTSUSYA_ID", imClose, true},
        {"DBE_GIJYUTSUSYA_NAME_S", "GIJYUTSUSYA_NAME_S", imDontCare, false},
        {"DBCB_GIJYUTSUSYA_FLG", "GIJYUTSUSYA_FLG", imDontCare, false},
        {"DBCB_KOJI_BASYO1", "KOJI_BASYO1", imOpen, false},
        {"DBCB_KOJI_BASYO2", "KOJI_BASYO2", imOpen, false},
        {"DBCB_JV", "JV", imDontCare, false},
        {"DBCB_KANSEI", "KANSEI", imDontCare, false},
        {"DBE_KOKI_S", "KOKI_S", imClose, false},
        {"DBE_KOKI_E", "KOKI_E", imClose, false},
        {"DBM_KOJI_BIKOU", "KOJI_BIKOU", imOpen, false},
    };
    for (const auto& f : fields) {
        QWidget* w = bind(QString::fromLatin1(f.widget), QString::fromLatin1(f.field));
        if (f.ime != imDontCare)
            ShellServices::setImeMode(w, f.ime);
        if (auto* e = qobject_cast<DBEdit*>(w); e && f.upper)
            e->setUpperCase(true);
    }
    // The names beside the codes are shown, never typed.
    for (DBEdit* e : {ui->DBE_JYUTYU_KUBUN, ui->DBE_CUST_NAME_S, ui->DBE_EIGYO_NAME_S, ui->DBE_TANTO_NAME_S,
                      ui->DBE_GIJYUTSUSYA_NAME_S}) {
        QPalette pal = e->palette();
        pal.setColor(QPalette::Base, qc(ScreenContext::settings().ReadOnlyColor));
        e->setPalette(pal);
    }
    numbering(ui->DBE_CD);
    // Both routines read KEY_ID when they are called, not when they are wired, since the
    // constructor runs before a record has been opened.
    numberingSource([this] { return ProjectRecords::KOJI_MAX_CODE(KEY_ID); }, [this] { return ProjectRecords::KOJI_CODE_WIDTH(KEY_ID); });
    aid(ui->DBE_CUST_ID, [this] { A_CUST_LISTExecute(); });
    aid(ui->DBE_JYUTYU_KUBUN_ID, [this] { A_JYUTYU_KUBUN_LISTExecute(); });
    aid(ui->DBE_EIGYO_ID, [this] { A_EIGYO_LISTExecute(); });
    aid(ui->DBE_TANTO_ID, [this] { A_TANTO_LISTExecute(); });
    aid(ui->DBE_GIJYUTSUSYA_ID, [this] { A_GIJYUTSUSYA_LISTExecute(); });
    aid(ui->DBE_KOKI_S, [this] { A_KOKI_S_LISTExecute(); });
    aid(ui->DBE_KOKI_E, [this] { A_KOKI_E_LISTExecute(); });

    // A changed code shows its name at once.
    connect(&dataSet(), &ClientDataSet::cellChanged, this, [this] { reloadNames(); });

    // Colour: a click picks, the pop-up menu clears.
    connect(ui->P_COLOR, &ColourSwatch::colourChanged, this, [this](TColor c) {
        // Colours set by the program in afterOpen and A_CLEAR_COLORExecute must not count as a
        // choice of the user. Without this test, opening a project could write its colour back and
        // mark the record as changed.
        if (colourLoading_ || !dataSet().isActive())
            return;
        Screen::guard(this, [this, c] {
            // A row that is already being edited is left in that state; edit() is called just from
            // Browse. The same test stands before the other field changes made in code.
            if (dataSet().state() == ClientDataSet::State::Browse)
                dataSet().edit();
            dataSet().fieldByName(u"KOJI_COLOR"_s).setValue(qint32(c));
            markDirty();
            ColourSwatch::storeCustomColours();
        });
    });
    // With this policy Qt builds the pop-up menu from the widget's own actions, so adding
    // A_CLEAR_COLOR to the swatch is all the menu needs.
    ui->P_COLOR->setContextMenuPolicy(Qt::ActionsContextMenu);
    ui->P_COLOR->QWidget::addAction(A_CLEAR_COLOR);
    // Folder: the blue name, red under the mouse.
    ui->L_FOLDER->setCursor(Qt::PointingHandCursor);
    // A QLabel has no click signal. The event filter catches the mouse release and opens the
    // folder chooser.
    ui->L_FOLDER->installEventFilter(this);
    ui->L_FOLDER->setStyleSheet(u"QLabel { color: blue; } QLabel:hover { color: red; }"_s);
}

// Rereads just the five name edits from the current row. It runs on each cell change of the
// project row, whichever field changed, so it must not write to the data set itself.
void TF_koji_sub::reloadNames()
{
    for (DBEdit* e : {ui->DBE_JYUTYU_KUBUN, ui->DBE_CUST_NAME_S, ui->DBE_EIGYO_NAME_S, ui->DBE_TANTO_NAME_S,
                      ui->DBE_GIJYUTSUSYA_NAME_S})
        e->reload();
}

QString TF_koji_sub::combo(const char* name) const
{
    auto* c = findChild<QComboBox*>(QString::fromLatin1(name));
    return c ? c->currentText() : QString();
}

void TF_koji_sub::A_CB_READExecute()
{
    // Entry 0 is a blank that stands for no choice, and afterOpen falls back to it. The rows are
    // walked on a clone with its view reset, so a filter or cursor on the shared lookup set
    // neither hides entries here nor gets disturbed.
    auto fill = [](QComboBox* box, ClientDataSet* ds, const QString& field, const QString& needNonEmpty) {
        box->clear();
        box->addItem(QString());
        if (!ds || !ds->isActive())
            return;
        auto all = ds->clone(ClientDataSet::CloneMode::ResetView);
        for (all->first(); !all->eof(); all->next())
            if (needNonEmpty.isEmpty() || !all->fieldByName(needNonEmpty).asString().isEmpty())
                box->addItem(all->fieldByName(field).asString());
    };
    // Project kinds with an empty KOJI_KUBUN_ID2 are left out of the choice; the orderer kinds are
    // listed without such a condition.
    fill(ui->CB_KOJI_KUBUN, DM_db_lookup ? DM_db_lookup->CDS_T_KOJI_KUBUN : nullptr, u"KOJI_KUBUN_NAME1"_s, u"KOJI_KUBUN_ID2"_s);
    fill(ui->CB_TYUMONSYA_KUBUN, DM_db_lookup ? DM_db_lookup->CDS_T_TYUMONSYA_KUBUN : nullptr, u"TYUMONSYA_KUBUN_NAME"_s, QString());
    for (const auto& [box, column] : {std::pair{ui->DBCB_KOJI_BASYO1, u"KOJI_BASYO1"_s}, std::pair{ui->DBCB_KOJI_BASYO2, u"KOJI_BASYO2"_s}}) {
        box->clear();
        box->addItems(ProjectRecords::PLACES(column));
    }
}

// The combo boxes are filled before the record is opened because afterOpen selects their entries
// by text. PageControl1Change comes last, so the keys and the remark column fit the tab that is
// showing.
void TF_koji_sub::A_DATASET_OPENExecute()
{
    setLabels();
    A_CB_READExecute();
    A_KOJI_SEIKYU_GRID_INIExecute();
    A_KOSYU_GRID_INIExecute();
    EditDialog::A_DATASET_OPENExecute();
    PageControl1Change();
}

void TF_koji_sub::afterOpen()
{
    ClientDataSet& ds = dataSet();
    // This holds for a new project too: its reserved row must already be there, which is why the
    // code below calls edit() and not an insert.
    if (ds.isEmpty())
        throw std::runtime_error("the project to open is missing");
    A_KOJI_SEIKYU_OPENExecute();
    A_KOSYU_OPENExecute();
    // Set from the stored row first; for a new project the branch below then overrides it with a
    // tick.
    ui->CB_HAIFU->setChecked(ds.fieldByName(u"HAIFU_FLG"_s).asString() == u"配賦"_s);
    if (isNewRecord()) {
        ds.edit();
        // A new project starts without a code, so the required check on DBE_CD applies until one
        // has been entered. Customer and folder are preset when the caller supplied them.
        ds.fieldByName(u"KOJI_CD"_s).clear();
        ds.fieldByName(u"JV"_s).setValue(u"でない"_s);
        ds.fieldByName(u"KANSEI"_s).setValue(u"未成"_s);
        if (!CUST_ID.isEmpty())
            ds.fieldByName(u"CUST_ID"_s).setValue(CUST_ID);
        if (!K_FOLDER_ID.isEmpty())
            ds.fieldByName(u"K_FOLDER_ID"_s).setValue(K_FOLDER_ID);
        ui->CB_HAIFU->setChecked(true);
    }
    {
        // A null colour is shown as the window colour, but the field stays null. The guard keeps
        // this display from being taken for a choice made by the user.
        const QScopedValueRollback<bool> quiet(colourLoading_, true);
        const Field& colour = ds.fieldByName(u"KOJI_COLOR"_s);
        ui->P_COLOR->setColour(colour.isNull() ? Colors::clWindow : TColor(colour.asInt()));
    }
    // findText gives -1 for a name that is not in the list, and both -1 and 0 end on the blank
    // entry. A project whose kind is not offered therefore shows no kind, and saving then stores
    // no id for it.
    const int kubun = ui->CB_KOJI_KUBUN->findText(ds.fieldByName(u"KOJI_KUBUN_NAME1"_s).asString());
    ui->CB_KOJI_KUBUN->setCurrentIndex(kubun > 0 ? kubun : 0);
    const int tyumon = ui->CB_TYUMONSYA_KUBUN->findText(ds.fieldByName(u"TYUMONSYA_KUBUN_NAME"_s).asString());
    ui->CB_TYUMONSYA_KUBUN->setCurrentIndex(tyumon > 0 ? tyumon : 0);
    showFolder();
}

void TF_koji_sub::showFolder()
{
    const QString name = dataSet().isActive() ? dataSet().fieldByName(u"K_FOLDER_NAME"_s).asString() : QString();
    ui->L_FOLDER->setText(name.isEmpty() ? u"（フォルダなし）"_s : name);
}

void TF_koji_sub::beforeSave()
{
    ClientDataSet& ds = dataSet();
    // The combo boxes hold names, so the id is looked up by name and two entries with the same
    // name could not be told apart. A blank choice, a missing lookup set or an unknown name gives
    // a null id.
    auto idOf = [](ClientDataSet* lookup, const QString& nameField, const QString& idField, const QString& name) -> QVariant {
        if (name.isEmpty() || !lookup)
            return {};
        const QVariant id = lookup->lookup(nameField, {name}, idField);
        return ValueText::isNull(id) ? QVariant() : id;
    };
    ds.fieldByName(u"KOJI_KUBUN_ID"_s).setValue(idOf(DM_db_lookup ? DM_db_lookup->CDS_T_KOJI_KUBUN : nullptr,
                                                    u"KOJI_KUBUN_NAME1"_s, u"KOJI_KUBUN_ID1"_s, ui->CB_KOJI_KUBUN->currentText()));
    ds.fieldByName(u"TYUMONSYA_KUBUN_ID"_s).setValue(idOf(DM_db_lookup ? DM_db_lookup->CDS_T_TYUMONSYA_KUBUN : nullptr,
                                                         u"TYUMONSYA_KUBUN_NAME"_s, u"TYUMONSYA_KUBUN_ID"_s,
                                                         ui->CB_TYUMONSYA_KUBUN->currentText()));
    // Stored as the text 配賦 or as null, never as "False"; afterOpen compares with the same text.
    ds.fieldByName(u"HAIFU_FLG"_s).setValue(ui->CB_HAIFU->isChecked() ? QVariant(u"配賦"_s) : QVariant());
    // An empty choice is no value, not an empty text.
    for (const char* name : {"GIJYUTSUSYA_FLG", "KOJI_BASYO1", "KOJI_BASYO2"}) {
        Field& f = ds.fieldByName(QString::fromLatin1(name));
        if (!f.isNull() && f.asString().isEmpty())
            f.clear();
    }
}

// ------------------------------------------------------------------------------------------------
// Validation

void TF_koji_sub::declareChecks()
{
    require(ui->DBE_CD, u"CodeNoを入力して下さい。"_s);
    require(ui->DBE_KOJI_NAME_S, u"工事名を入力してください。"_s);
    unique(ui->DBE_CD, [](const QString& code) { return u"No： "_s + code + u" はすでに登録されています。"_s; }, u"KOJI_CD"_s,
           [this] { return KEY_CD; });
    // A customer deleted meanwhile is cleared before it is asked for.
    requirePicked(ui->DBE_CUST_ID,
          [this] {
              // A count of 0 in T_CUSTMOR means the customer no longer exists. The stale id is
              // cleared and posted, the edits are reloaded, and the empty field then fails this
              // same check, so the user is asked to choose again.
              ClientDataSet& ds = dataSet();
              Field& cust = ds.fieldByName(u"CUST_ID"_s);
              if (!cust.isNull() && MasterTable::countUses(u"T_CUSTMOR"_s, u"CUST_ID"_s, cust.asString()) == 0) {
                  if (ds.state() == ClientDataSet::State::Browse)
                      ds.edit();
                  cust.clear();
                  ds.post();
                  ui->DBE_CUST_ID->reload();
                  reloadNames();
              }
              return !cust.asString().isEmpty();
          },
          u"顧客を選択してください。"_s, u"顧客"_s, u"T_CUSTMOR"_s);
    requirePicked(ui->DBE_JYUTYU_KUBUN_ID, [this] { return !dataSet().fieldByName(u"JYUTYU_KUBUN_ID"_s).asString().isEmpty(); },
                  u"受注区分を入力してください。"_s, u"受注区分"_s, u"T_JYUTYU_KUBUN"_s);
    check(ui->DBE_KOKI_S, [this] { return !dataSet().fieldByName(u"KOKI_S"_s).isNull(); }, u"着工日を入力してください。"_s);
    // The date is demanded just for a finished project. While it is unfinished, the field holds a
    // planned date and may stay empty.
    check(ui->DBE_KOKI_E,
          [this] { return dataSet().fieldByName(u"KANSEI"_s).asString() != kKansei || !dataSet().fieldByName(u"KOKI_E"_s).isNull(); },
          u"完成日を入力してください。"_s);
    // Declared after the check for a missing KOKI_E, because completionAfterContracts compares
    // that date without testing it for null.
    check(ui->DBE_KOKI_E, [this] { return completionAfterContracts(); }, u"請負日より前の完成日は入力できません。"_s);
    // Tied to no field because it shows its own messages and may open the contract dialog.
    check([this] { return contractCheck(); });
    // Not a real check: it tidies the staff fields and lets the save go on in every case.
    check([this] {
        cleanStaff();
        return true;
    });
}

bool TF_koji_sub::completionAfterContracts()
{
    ClientDataSet& ds = dataSet();
    if (ds.fieldByName(u"KANSEI"_s).asString() != kKansei || !seikyu().isActive())
        return true;
    // Contracts are the rows with SORT_ID 0 and SYOKEI_ID 0, and those without a date are passed
    // over. With a contract dated 2024-05-10, completion on 2024-05-09 is refused and on
    // 2024-05-10 accepted. The clone leaves the grid's cursor where it is.
    const QDate end = ds.fieldByName(u"KOKI_E"_s).asDate();
    auto rows = seikyu().clone(ClientDataSet::CloneMode::ResetView);
    for (rows->first(); !rows->eof(); rows->next()) {
        if (rows->fieldByName(u"SORT_ID"_s).asInt() != 0 || rows->fieldByName(u"SYOKEI_ID"_s).asInt() != 0)
            continue;
        const Field& date = rows->fieldByName(u"SEIKYU_DATE"_s);
        if (!date.isNull() && end < date.asDate())
            return false;
    }
    return true;
}

bool TF_koji_sub::contractCheck()
{
    // One contract row is enough to pass. A closed list counts as having none and leads on to the
    // message and the contract dialog.
    if (seikyu().isActive()) {
        auto rows = seikyu().clone(ClientDataSet::CloneMode::ResetView);
        for (rows->first(); !rows->eof(); rows->next())
            if (rows->fieldByName(u"SORT_ID"_s).asInt() == 0 && rows->fieldByName(u"SYOKEI_ID"_s).asInt() == 0)
                return true;
    }
    Msg::info(u"請負伝票を最低１つは登録してください。\r\n\r\n※ 請負金額が決まっていない場合は請負日と請負名のみ登録してください。"_s, this);
    if (ProjectOpeners::ukeoiSlipOpen()) {
        Msg::warn(u"すでに請負伝票登録画面が開かれています。"_s, nullptr, this);
        return false;
    }
    const ProjectOpeners::Result r = ProjectOpeners::openUkeoi(this, QString(), QString(), KEY_ID);
    // The method returns false even after the contract was saved, so the project is not saved in
    // the same step. The second time, the loop above finds the new row and passes.
    if (r.committed) {
        // The contract is saved; the project is registered by the next 登録.
        markDirty();
        A_KOSYU_OPENExecute();
        kosyu().locate(u"SORT_ID;SYOKEI_ID;K_ID"_s, {0, 0, r.id});
        // These selections must be set before A_KOJI_SEIKYU_OPENExecute, which looks for the row
        // by them. A contract row is sought with its own id as both SEIKYU_ID and K_ID.
        DM_db_m->SetSEL_SORT_ID(0);
        DM_db_m->SetSEL_SEIKYU_ID(r.id);
        DM_db_m->SetSEL_K_ID(r.id);
        A_KOJI_SEIKYU_OPENExecute();
    }
    return false;
}

void TF_koji_sub::cleanStaff()
{
    ClientDataSet& ds = dataSet();
    for (const char* name : {"EIGYO_ID", "GIJYUTSUSYA_ID", "TANTO_ID"}) {
        Field& f = ds.fieldByName(QString::fromLatin1(name));
        // A staff id is kept while T_GYOSYA still has it and is otherwise cleared without a
        // message. Each pass posts its change, so the next one tests the state again before it
        // edits.
        if (f.isNull() || MasterTable::countUses(u"T_GYOSYA"_s, u"GYOSYA_ID"_s, f.asString()) > 0)
            continue;
        if (ds.state() == ClientDataSet::State::Browse)
            ds.edit();
        f.clear();
        ds.post();
    }
}

// ------------------------------------------------------------------------------------------------
// Pickers and aids

void TF_koji_sub::pickCode(int kind, const QString& field, PickerScope::Partners partners)
{
    ClientDataSet& ds = dataSet();
    if (!ds.isActive())
        return;
    // The current content of the field is handed to the picker as its starting point. No picker
    // back means that nothing was chosen, and the record is left untouched.
    const std::unique_ptr<Picker> picker = PickerRegistry::instance().pick(PickerKind(kind), ds.fieldByName(field).text(), {.partners = partners});
    if (!picker)
        return;
    const QString id = picker->chosenId();
    if (ds.state() == ClientDataSet::State::Browse)
        ds.edit();
    // The row stays in edit state here; the value is not posted. markDirty is needed because the
    // change did not come through typing in the edit.
    ds.fieldByName(field).setValue(id);
    markDirty();
    // A field without a DBEdit is skipped here. For the others, the cursor goes to the end of the
    // new code, so the user can carry on typing from there.
    if (DBEdit* e = qobject_cast<DBEdit*>(Screen::fieldWidget(this, field))) {
        e->reload();
        e->setFocus();
        e->setCursorPosition(int(e->text().size()));
    }
    reloadNames();
}

void TF_koji_sub::A_CUST_LISTExecute()
{
    pickCode(int(PickerKind::CustList), u"CUST_ID"_s, PickerScope::Partners::All);
}

void TF_koji_sub::A_JYUTYU_KUBUN_LISTExecute()
{
    pickCode(int(PickerKind::JyutyuKubunList), u"JYUTYU_KUBUN_ID"_s, PickerScope::Partners::All);
}

void TF_koji_sub::A_EIGYO_LISTExecute()
{
    pickCode(int(PickerKind::GyosyaList), u"EIGYO_ID"_s, PickerScope::Partners::Employees);
}

void TF_koji_sub::A_TANTO_LISTExecute()
{
    pickCode(int(PickerKind::GyosyaList), u"TANTO_ID"_s, PickerScope::Partners::Employees);
}

void TF_koji_sub::A_GIJYUTSUSYA_LISTExecute()
{
    pickCode(int(PickerKind::GyosyaList), u"GIJYUTSUSYA_ID"_s, PickerScope::Partners::Employees);
}

void TF_koji_sub::pickDate(const QString& field, const QString& caption)
{
    ClientDataSet& ds = dataSet();
    const Field& f = ds.fieldByName(field);
    // An empty field opens the calendar on today's date. An empty result is a cancel and leaves
    // the field as it was.
    const std::optional<QDate> d = TF_calendar::pick(caption, f.isNull() ? QDate::currentDate() : f.asDate(), this);
    if (!d)
        return;
    if (ds.state() == ClientDataSet::State::Browse)
        ds.edit();
    // The date is written as a date with time 00:00, so a choice of 2024-05-10 is stored as
    // 2024-05-10 00:00.
    ds.fieldByName(field).setValue(QDateTime(*d, QTime(0, 0)));
    markDirty();
    if (DBEdit* e = qobject_cast<DBEdit*>(Screen::fieldWidget(this, field))) {
        e->reload();
        e->setCursorPosition(int(e->text().size()));
    }
}

void TF_koji_sub::A_KOKI_S_LISTExecute()
{
    pickDate(u"KOKI_S"_s, u"着工日"_s);
}

void TF_koji_sub::A_KOKI_E_LISTExecute()
{
    pickDate(u"KOKI_E"_s, u"完成（予定）日"_s);
}

void TF_koji_sub::A_CLEAR_COLORExecute()
{
    ClientDataSet& ds = dataSet();
    if (!ds.isActive())
        return;
    {
        // The swatch is reset under the guard, since its change signal would otherwise store the
        // window colour as a value. The field is then cleared to null, which afterOpen shows as
        // the window colour again.
        const QScopedValueRollback<bool> quiet(colourLoading_, true);
        ui->P_COLOR->setColour(Colors::clWindow);
    }
    if (ds.state() == ClientDataSet::State::Browse)
        ds.edit();
    ds.fieldByName(u"KOJI_COLOR"_s).clear();
    markDirty();
}

void TF_koji_sub::A_FOLDER_CHANGEExecute()
{
    // Folders are changed only from the project list, whose folder tree the chooser shows.
    ClientDataSet* list = DM_db_m->CDS_Q_KOJI;
    // Quietly does nothing while the project list is closed or has no rows.
    if (!list->isActive() || list->isEmpty() || !dataSet().isActive())
        return;
    const std::optional<QString> folder = ProjectScreens::chooseFolder(this, dataSet().fieldByName(u"K_FOLDER_ID"_s).asString());
    // Just a missing result is a cancel. An empty folder id is an answer and is written to the
    // row.
    if (!folder)
        return;
    if (dataSet().state() == ClientDataSet::State::Browse)
        dataSet().edit();
    dataSet().fieldByName(u"K_FOLDER_ID"_s).setValue(*folder);
    // Posted before showFolder reads K_FOLDER_NAME from the row again.
    dataSet().post();
    markDirty();
    showFolder();
}

// ------------------------------------------------------------------------------------------------
// The two tabs

void TF_koji_sub::wireGrids()
{
    // Both grids get the same treatment: whole-row selection, no editing in cells, the event
    // filter for Enter and a pop-up menu. The menus hold the same actions the tool buttons
    // trigger, so a command has one implementation and one enabled state.
    for (TMultiTitleRxDBGrid* g : {RxDBGrid1, RxDBGrid2}) {
        g->setRowSelect(true);
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->setTitleHeight(22);
        g->installEventFilter(this);
        auto* menu = new QMenu(g);
        menu->addAction(A_INSERT);
        menu->addAction(g == RxDBGrid1 ? A_LOAD_SEIKYU : A_LOAD_KOSYU);
        menu->addAction(g == RxDBGrid1 ? A_DELETE_SEIKYU : A_DELETE_KOSYU);
        g->PopupMenu = menu;
        g->addCellStyle([this, g](int row, const GridColumn& col, GridCellStyle& st) { paintRow(g, row, col, st); });
    }
    const ProgramSettings& settings = ScreenContext::settings();
    // Numbers 1 and 2 are the layout slots done() writes to. The layouts are restored before any
    // columns are built, and the column routines ask layoutRestored() to decide whether to fit the
    // remark column.
    RxDBGrid1->restoreLayout(settings, u"F_koji_sub"_s, 1);
    RxDBGrid2->restoreLayout(settings, u"F_koji_sub"_s, 2);
    RxDBGrid1->setDataSet(&seikyu());
    RxDBGrid2->setDataSet(&kosyu());
    connect(RxDBGrid1, &QAbstractItemView::doubleClicked, this, [this] { A_LOAD_SEIKYU->trigger(); });
    connect(RxDBGrid2, &QAbstractItemView::doubleClicked, this, [this] { A_LOAD_KOSYU->trigger(); });
    connect(ui->PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });
}

void TF_koji_sub::paintRow(TMultiTitleRxDBGrid* grid, int row, const GridColumn& col, GridCellStyle& st)
{
    const ClientDataSet& ds = grid == RxDBGrid1 ? seikyu() : kosyu();
    // A repaint may arrive while a list is closed or has just become shorter than what the grid
    // still shows.
    if (!ds.isActive() || row >= ds.recordCount())
        return;
    const ProgramSettings& s = ScreenContext::settings();
    const int sortId = intAt(ds, row, "SORT_ID");
    const int syokei = intAt(ds, row, "SYOKEI_ID");
    const QString& name = col.fieldName;
    const Field* f = ds.field(name);
    const bool number = f && (f->type() == FieldType::Double || f->type() == FieldType::Money);
    const QVariant v = number ? ds.cellValue(row, f->index()) : QVariant();
    // Text: negatives red; on the contract tab's summary rows also billed or received amounts that
    // differ from the contract.
    st.text = qc(Colors::clWindowText);
    if (number && v.toDouble() < 0)
        st.text = Qt::red;
    // In a summary row with KEIYAKU 1000 and SEIKYU 800 the SEIKYU cell turns red. Each column
    // whose name starts with NYUKIN, the kind columns included, turns red when the receipt total
    // differs from the contract with or without tax. The amounts are compared exactly, with no
    // tolerance.
    if (grid == RxDBGrid1 && number && syokei != 0) {
        auto differs = [&](const char* a, const char* b) {
            return valueAt(ds, row, QString::fromLatin1(a)).toDouble() != valueAt(ds, row, QString::fromLatin1(b)).toDouble();
        };
        if ((name == u"SEIKYU"_s && differs("SEIKYU", "KEIYAKU")) || (name == u"SEIKYU_KOMI"_s && differs("SEIKYU_KOMI", "KEIYAKU_KOMI")) ||
            (name.startsWith(u"NYUKIN"_s) && (differs("NYUKIN", "KEIYAKU") || differs("NYUKIN_KOMI", "KEIYAKU_KOMI"))))
            st.text = Qt::red;
    }
    // Background, first match.
    const int selectable = grid == RxDBGrid1 ? 2 : 1;
    // The order of the branches decides. Selection wins just for rows with SORT_ID up to 2 on the
    // contract tab and up to 1 on the other, and while the grid has the focus. SEIKYU_DATE is
    // excluded further down because it shares the prefix of the billed amounts without being one.
    if (st.selected && grid->hasFocus() && sortId <= selectable)
        st.background = qc(s.SelectGridColor);
    else if (sortId > 5)
        st.background = qc(s.ReadOnlyColor);
    else if (syokei != 0)
        st.background = qc(s.GridColor);
    else if (grid == RxDBGrid1 && name.startsWith(u"KEIYAKU"_s))
        st.background = qc(s.ColKColor);
    else if (grid == RxDBGrid1 && name.startsWith(u"SEIKYU"_s) && name != u"SEIKYU_DATE"_s)
        st.background = qc(s.ColSColor);
    else if (grid == RxDBGrid1 && name.startsWith(u"NYUKIN"_s))
        st.background = qc(s.ColNColor);
    else
        st.background = qc(Colors::clWindow);
    // Summary rows: the label centred, no code.
    if (syokei != 0) {
        // Changes the display alone; the data set keeps the codes of the summary rows.
        if (name == u"K_NAME"_s)
            st.alignment = Qt::AlignHCenter;
        if (name == u"K_CD"_s || name == u"KOSYU_CD"_s)
            st.content = QString();
    }
}

// Reads the list again for the project and tax mode, then returns to the row remembered in
// DM_db_m. Callers that want a certain row selected must set the SEL values first, through
// rememberSeikyu or directly.
void TF_koji_sub::A_KOJI_SEIKYU_OPENExecute()
{
    ProjectRecords::KOJI_SEIKYU_OPEN(KEY_ID, taxExcluded());
    ClientDataSet& ds = seikyu();
    {
        // Moving the cursor is hidden from the grid until the block ends. If the remembered row is
        // gone, for instance after a deletion, the first row is taken.
        DisplaySuspender hold(ds);
        if (!ds.locate(u"SORT_ID;SEIKYU_ID;K_ID"_s, {DM_db_m->SEL_SORT_ID(), DM_db_m->SEL_SEIKYU_ID(), DM_db_m->SEL_K_ID()}))
            ds.first();
    }
    RxDBGrid1->setVerticalScrollBarPolicy(ds.recordCount() > 1 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // With the breakdown on, the columns depend on the totals just read and must be rebuilt after
    // each reading. Without it they do not depend on the rows, so the callers rebuild them when
    // the tax mode changes.
    if (breakdown())
        A_KOJI_SEIKYU_GRID_INIExecute();
}

void TF_koji_sub::A_KOJI_SEIKYU_GRID_INIExecute()
{
    ClientDataSet& ds = seikyu();
    // The suffix selects the amount with tax: KEIYAKU without tax, KEIYAKU_KOMI with it. It has to
    // agree with the mode the list was opened in.
    const QString komi = taxExcluded() ? QString() : u"_KOMI"_s;
    auto amount = [&](const QString& field, const QString& title) {
        return GridColumn{.fieldName = field + komi, .caption = title, .titleAlignment = Qt::AlignHCenter, .width = 80,
                          .alignment = Qt::AlignRight};
    };
    // The kind columns appear when their project total (the last row) is not 0.
    auto projectTotal = [&](const QString& field) {
        // Relies on the last row being the project total. A closed or empty list gives 0, so no
        // kind columns appear then.
        return ds.isActive() && ds.recordCount() > 0 ? valueAt(ds, ds.recordCount() - 1, field).toDouble() : 0.0;
    };
    QList<GridColumn> cols{
        {.fieldName = u"SEIKYU_DATE"_s, .caption = u"日付"_s, .titleAlignment = Qt::AlignHCenter,
         .width = keptWidth(RxDBGrid1, u"SEIKYU_DATE"_s, 80)},
        {.fieldName = u"K_CD"_s, .caption = u"CodeNo"_s, .titleAlignment = Qt::AlignHCenter, .width = keptWidth(RxDBGrid1, u"K_CD"_s, 80),
         .alignment = Qt::AlignHCenter},
        {.fieldName = u"K_NAME"_s, .caption = u"請負名"_s, .titleAlignment = Qt::AlignHCenter, .width = keptWidth(RxDBGrid1, u"K_NAME"_s, 120)},
        {.fieldName = u"K_KUBUN"_s, .caption = u"区分"_s, .titleAlignment = Qt::AlignHCenter, .width = keptWidth(RxDBGrid1, u"K_KUBUN"_s, 60),
         .alignment = Qt::AlignHCenter},
    };
    // Adds one amount column for each kind in use. Id 3 with the prefix KEIYAKU gives the field
    // KEIYAKU3, or KEIYAKU3_KOMI with tax, and the column is added if the list has that field and
    // its total is not 0.
    auto kinds = [&](ClientDataSet* lookup, const QString& idField, const QString& nameField, const QString& prefix) {
        if (!lookup || !lookup->isActive())
            return;
        auto all = lookup->clone(ClientDataSet::CloneMode::ResetView);
        for (all->first(); !all->eof(); all->next()) {
            const QString field = prefix + all->fieldByName(idField).asString();
            if (ds.isActive() && ds.field(field + komi) && projectTotal(field + komi) != 0)
                cols << amount(field, all->fieldByName(nameField).asString());
        }
    };
    // The kinds take the place of the single contract column, whereas the received kinds further
    // down stand in front of the receipt total, which stays.
    if (breakdown())
        kinds(DM_db_lookup ? DM_db_lookup->CDS_T_KEIYAKU_KUBUN : nullptr, u"K_KUBUN_ID"_s, u"K_KUBUN"_s, u"KEIYAKU"_s);
    else
        cols << amount(u"KEIYAKU"_s, u"請負金額"_s);
    cols << amount(u"SEIKYU"_s, u"請求金額"_s);
    if (breakdown())
        kinds(DM_db_lookup ? DM_db_lookup->CDS_T_NYUKIN_KUBUN : nullptr, u"N_KUBUN_ID"_s, u"N_KUBUN"_s, u"NYUKIN"_s);
    cols << amount(u"NYUKIN"_s, u"入金額"_s);
    cols << GridColumn{.fieldName = u"K_BIKOU"_s, .caption = u"備考"_s, .titleAlignment = Qt::AlignHCenter,
                       .width = keptWidth(RxDBGrid1, u"K_BIKOU"_s, 300)};
    // Replaces the whole column set. The widths of the text columns were read from the old columns
    // through keptWidth above, so this must come after the list has been built; amounts go back to
    // 80.
    RxDBGrid1->setColumns(cols);
    RxDBGrid1->applySettings(ScreenContext::settings());
    RxDBGrid1->setListPainting(false);
    if (!RxDBGrid1->layoutRestored())
        RxDBGrid1->fitColumnWithoutLayout(u"K_BIKOU"_s);
}

// Leaves the cursor on the last row, so a caller that wants a certain contract or 工種 selected has
// to locate it afterwards.
void TF_koji_sub::A_KOSYU_OPENExecute()
{
    ProjectRecords::KOSYU_OPEN(KEY_ID, taxExcluded());
    kosyu().last();
    RxDBGrid2->setVerticalScrollBarPolicy(kosyu().recordCount() > 1 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

// The set of columns is fixed and depends on the tax mode alone, so it is built when the dialog
// opens and after the settings change, not on each reading.
void TF_koji_sub::A_KOSYU_GRID_INIExecute()
{
    const QString komi = taxExcluded() ? QString() : u"_KOMI"_s;
    auto amount = [&](const QString& field, const QString& title) {
        return GridColumn{.fieldName = field + komi, .caption = title, .titleAlignment = Qt::AlignHCenter, .width = 80,
                          .alignment = Qt::AlignRight};
    };
    RxDBGrid2->setColumns({
        {.fieldName = u"KOSYU_CD"_s, .caption = u"CodeNo"_s, .titleAlignment = Qt::AlignHCenter,
         .width = keptWidth(RxDBGrid2, u"KOSYU_CD"_s, 80), .alignment = Qt::AlignHCenter},
        {.fieldName = u"K_NAME"_s, .caption = u"請負名"_s, .titleAlignment = Qt::AlignHCenter, .width = keptWidth(RxDBGrid2, u"K_NAME"_s, 120)},
        {.fieldName = u"KOSYU_NAME"_s, .caption = u"工種"_s, .titleAlignment = Qt::AlignHCenter,
         .width = keptWidth(RxDBGrid2, u"KOSYU_NAME"_s, 100)},
        amount(u"K_MONEY"_s, u"請負金額"_s),
        amount(u"YOSAN"_s, u"実行予算"_s),
        amount(u"RIEKI"_s, u"予定利益"_s),
        {.fieldName = u"KOSYU_BIKOU"_s, .caption = u"備考"_s, .titleAlignment = Qt::AlignHCenter,
         .width = keptWidth(RxDBGrid2, u"KOSYU_BIKOU"_s, 500)},
    });
    RxDBGrid2->applySettings(ScreenContext::settings());
    RxDBGrid2->setListPainting(false);
    if (!RxDBGrid2->layoutRestored())
        RxDBGrid2->fitColumnWithoutLayout(u"KOSYU_BIKOU"_s);
}

bool TF_koji_sub::seikyuTabActive() const
{
    return ui->PageControl1->currentWidget() == ui->TS_SEIKYU;
}

// Runs on each change of tab and is also called directly after opening and after A_INSERTExecute,
// when no change signal may have come.
void TF_koji_sub::PageControl1Change()
{
    // F2 and F3 belong to the active tab; the tool buttons run its commands.
    const bool seikyuTab = seikyuTabActive();
    A_LOAD_SEIKYU->setShortcut(seikyuTab ? QKeySequence(Qt::Key_F2) : QKeySequence());
    A_DELETE_SEIKYU->setShortcut(seikyuTab ? QKeySequence(Qt::Key_F3) : QKeySequence());
    A_LOAD_KOSYU->setShortcut(seikyuTab ? QKeySequence() : QKeySequence(Qt::Key_F2));
    A_DELETE_KOSYU->setShortcut(seikyuTab ? QKeySequence() : QKeySequence(Qt::Key_F3));
    // A grid without a layout file gives its remark column the width the others leave, once it is shown.
    TMultiTitleRxDBGrid* grid = seikyuTab ? RxDBGrid1 : RxDBGrid2;
    if (!grid->layoutRestored())
        grid->fitColumnWithoutLayout(seikyuTab ? u"K_BIKOU"_s : u"KOSYU_BIKOU"_s);
}

// Contracts are found with sortId 0 and K_ID, 工種 rows with sortId 1 and KOSYU_ID. The 0 for
// SYOKEI_ID keeps a summary row with the same key from being hit. If nothing matches, the failure
// is not reported.
void TF_koji_sub::locateKosyu(int sortId, const QString& keyField, const QString& key)
{
    kosyu().locate(u"SORT_ID;SYOKEI_ID;"_s + keyField, {sortId, 0, key});
}

// Must run while the old rows are still loaded, because A_KOJI_SEIKYU_OPENExecute uses these three
// values to find the row again.
void TF_koji_sub::rememberSeikyu()
{
    ClientDataSet& ds = seikyu();
    DM_db_m->SetSEL_SORT_ID(ds.fieldByName(u"SORT_ID"_s).asInt());
    DM_db_m->SetSEL_SEIKYU_ID(ds.fieldByName(u"SEIKYU_ID"_s).asString());
    DM_db_m->SetSEL_K_ID(ds.fieldByName(u"K_ID"_s).asString());
}

bool TF_koji_sub::openSlip(const QString& kind, const QString& id, bool isNew)
{
    const ProjectScreens::SalesHooks& slips = ProjectScreens::salesHooks();
    // The invoice and receipt dialogs are plugged in as hooks. Without an open hook the user is
    // told so, and the result is the same as for a cancelled slip.
    if (!slips.open) {
        ProjectScreens::notAvailable(this);
        return false;
    }
    // The customer is passed on just when his name is known in the row; an id without a name is
    // handed over as empty.
    const QString cust = dataSet().fieldByName(u"CUST_NAME_S"_s).asString().isEmpty()
                             ? QString()
                             : dataSet().fieldByName(u"CUST_ID"_s).asString();
    ProjectScreens::SlipRequest request{.kind = kind, .id = id, .kojiId = KEY_ID, .custId = cust, .isNew = isNew};
    const bool committed = slips.open(this, request);
    // A new slip goes in with an empty id, so the id is read back from the request after the hook
    // has returned. An existing slip was already remembered by A_LOAD_SEIKYUExecute.
    if (committed && isNew) {
        DM_db_m->SetSEL_SORT_ID(kind == u"入金伝票"_s ? 2 : 1);
        DM_db_m->SetSEL_SEIKYU_ID(request.id);
    }
    return committed;
}

void TF_koji_sub::A_INSERTExecute()
{
    ClientDataSet& ds = dataSet();
    if (!ds.isActive())
        return;
    TF_kosyu_insert chooser(this);
    // Invoices and receipts need a registered project. A contract may be added before that, as
    // contractCheck demands one for the first save.
    if (isNewRecord()) {
        chooser.refuseChoice(chooser.BB_SEIKYU1, u"請求・入金は、工事を登録してから入力してください。"_s);
        chooser.refuseChoice(chooser.BB_NYUKIN, u"請求・入金は、工事を登録してから入力してください。"_s);
    }
    // Reads the combo box and not the field, so a progress just chosen on screen already counts.
    if (ui->DBCB_KANSEI->currentText() == kKansei)
        chooser.refuseChoice(chooser.BB_UKEOI,
                             u"進捗状況が「完成」の工事には請負を追加できません（「未成」に戻すと追加できます）。"_s);
    if (!Rights::allowed(u"A_SEIKYU"_s))
        chooser.refuseChoice(chooser.BB_SEIKYU1, u"請求書を作成する権限がありません。"_s);
    if (!Rights::allowed(u"A_NYUKIN"_s))
        chooser.refuseChoice(chooser.BB_NYUKIN, u"入金を入力する権限がありません。"_s);
    chooser.exec();
    const QString kind = chooser.SEL_KUBUN;
    if (kind == u"請負伝票"_s) {
        // One contract dialog at a time. Empty id and code ask for a new contract, which is tied
        // to the project through KEY_ID.
        if (ProjectOpeners::ukeoiSlipOpen()) {
            Msg::warn(u"すでに請負伝票登録画面が開かれています。"_s, nullptr, this);
        } else if (const auto r = ProjectOpeners::openUkeoi(this, QString(), QString(), KEY_ID); r.committed) {
            markDirty();
            A_KOSYU_OPENExecute();
            locateKosyu(0, u"K_ID"_s, r.id);
            A_KOJI_SEIKYU_OPENExecute();
            (ui->PageControl1->currentIndex() == 0 ? RxDBGrid1 : RxDBGrid2)->setFocus();
        }
    } else if (kind == u"工種"_s) {
        if (F_kosyu_sub) {
            Msg::warn(u"すでに工種登録画面が開かれています。"_s, nullptr, this);
        } else if (const QString id = ProjectOpeners::reserveKosyu(KEY_ID, this); !id.isEmpty()) {
            // The id is reserved before the dialog opens and is therefore known here for finding
            // the new row. An empty id from the reservation skips the dialog altogether.
            if (ProjectOpeners::openKosyu(this, id, QString(), true).committed) {
                markDirty();
                refreshKosyuLookup();
                A_KOSYU_OPENExecute();
                locateKosyu(1, u"KOSYU_ID"_s, id);
                ui->PageControl1->setCurrentWidget(ui->TS_KOSYU);
                RxDBGrid2->setFocus();
            }
        }
    } else if (!kind.isEmpty()) {
        // The remaining choices are invoices and receipts, and the chosen text goes to the slip
        // hook as the kind. An empty choice gets past all branches and changes nothing.
        if (openSlip(kind, QString(), true)) {
            A_KOJI_SEIKYU_OPENExecute();
            ui->PageControl1->setCurrentWidget(ui->TS_SEIKYU);
            RxDBGrid1->setFocus();
        }
    }
    PageControl1Change();
}

void TF_koji_sub::A_LOAD_SEIKYUExecute()
{
    ClientDataSet& ds = seikyu();
    // Summary rows have a SYOKEI_ID other than 0 and stand for no slip, so they cannot be opened.
    if (!ds.isActive() || ds.isEmpty() || ds.fieldByName(u"SYOKEI_ID"_s).asInt() != 0)
        return;
    RxDBGrid1->setFocus();
    // Stored before the dialog opens, since the list is read again below whether or not the slip
    // was saved.
    rememberSeikyu();
    const int sortId = ds.fieldByName(u"SORT_ID"_s).asInt();
    if (sortId == 0) {
        if (ProjectOpeners::ukeoiSlipOpen()) {
            Msg::warn(u"すでに請負伝票登録画面が開かれています。"_s, nullptr, this);
            return;
        }
        const auto r = ProjectOpeners::openUkeoi(this, ds.fieldByName(u"K_ID"_s).asString(), ds.fieldByName(u"K_CD"_s).asString(), KEY_ID);
        // Contracts are shown on the other tab as well, so a saved one has to be read again there
        // too.
        if (r.committed)
            A_KOSYU_OPENExecute();
    } else {
        // SORT_ID 1 is an invoice, and what is left after contracts and invoices is treated as a
        // receipt.
        const QString right = sortId == 1 ? u"A_SEIKYU"_s : u"A_NYUKIN"_s;
        if (!hasRight(right, Rights::kDenpyo))
            return;
        QString kind = u"入金伝票"_s;
        // With UseSeikyusyo off there is one kind of invoice. With it on, S_KUBUN 一般 opens the
        // general form and any other value the 出来高 form.
        if (sortId == 1)
            kind = !ScreenContext::settings().UseSeikyusyo                      ? u"請求書"_s
                   : ds.fieldByName(u"S_KUBUN"_s).asString() == u"一般"_s ? u"請求書・一般"_s
                                                                             : u"請求書・出来高"_s;
        openSlip(kind, ds.fieldByName(u"SEIKYU_ID"_s).asString(), false);
    }
    A_KOJI_SEIKYU_OPENExecute();
}

void TF_koji_sub::A_DELETE_SEIKYUExecute()
{
    ClientDataSet& ds = seikyu();
    if (!ds.isActive() || ds.isEmpty() || ds.fieldByName(u"SYOKEI_ID"_s).asInt() != 0)
        return;
    RxDBGrid1->setFocus();
    // Key and type are copied before anything is deleted, because rereading the list moves the
    // cursor. The lambdas below capture these locals by reference, so they are valid just while
    // this method runs.
    const int sortId = ds.fieldByName(u"SORT_ID"_s).asInt();
    const QString kId = ds.fieldByName(u"K_ID"_s).asString();
    const QString id = ds.fieldByName(u"SEIKYU_ID"_s).asString();
    const ProjectScreens::SalesHooks& slips = ProjectScreens::salesHooks();
    // A contract goes only while nothing uses it.
    const auto usable = [&] {
        // A contract is blocked by dependent rows, and the first table with a hit gives the
        // message. Invoices and receipts are not checked for uses here; they just need the remove
        // hook.
        if (sortId == 0)
            return unused(this, u"K_ID"_s, kId,
                          {{"T_KOSYU", "工種が登録されているので削除できません。"},
                           {"T_S_MIDASHI", "請求が発生しているので削除できません。"},
                           {"T_NYUKIN", "入金が発生しているので削除できません。"}});
        if (!slips.remove)
            ProjectScreens::notAvailable(this);
        return bool(slips.remove);
    };
    const QString question =
        sortId == 0   ? u"選択している請負伝票を削除してよろしいですか？"_s
        : sortId == 1 ? u"選択している請求書を削除してよろしいですか？"_s
                      : u"選択している入金伝票を削除してよろしいですか？\r\n\r\n※入金伝票に複数の行が登録されている場合、すべて削除されます。"_s;
    // Contracts pass an empty right, while invoices and receipts name the one that belongs to
    // them. The slip's date goes along for the date guard.
    deleteSlip({.right = sortId == 1 ? u"A_SEIKYU"_s : sortId == 2 ? u"A_NYUKIN"_s : QString(),
                .date = ds.fieldByName(u"SEIKYU_DATE"_s).asDate(),
                .check = usable,
                .question = question,
                .remove =
                    [&] {
                        if (sortId == 0)
                            return DM_db_m->UKEOI_DELETE(kId);
                        // The slip as the row shows it: another user's change since is not deleted unseen.
                        return slips.remove(sortId == 1 ? u"請求書"_s : u"入金伝票"_s, id,
                                            ProjectRecords::KOJI_SEIKYU_SEEN(KEY_ID));
                    },
                .reread =
                    [&](SlipDeleted done) {
                        // The list is read again whatever the result, so it also shows what others
                        // have changed. Just a real deletion marks the project as changed, and
                        // just a deleted contract affects the other tab.
                        if (done == SlipDeleted::Yes)
                            markDirty();
                        A_KOJI_SEIKYU_OPENExecute();
                        if (done == SlipDeleted::Yes && sortId == 0)
                            A_KOSYU_OPENExecute();
                    },
                .failure = u"削除エラーが発生しました。"_s});
}

void TF_koji_sub::A_LOAD_KOSYUExecute()
{
    ClientDataSet& ds = kosyu();
    // The only contract of a project is edited here in either tax mode (with tax included its table
    // holds just three rows).
    if (!ds.isActive() || ds.isEmpty() || ds.fieldByName(u"SYOKEI_ID"_s).asInt() > 0)
        return;
    // This tab mixes two kinds of rows: SORT_ID 0 is a contract and opens the contract dialog, the
    // others are 工種 and open theirs.
    if (ds.fieldByName(u"SORT_ID"_s).asInt() == 0) {
        if (ProjectOpeners::ukeoiSlipOpen()) {
            Msg::warn(u"すでに請負伝票登録画面が開かれています。"_s, nullptr, this);
            return;
        }
        const auto r = ProjectOpeners::openUkeoi(this, ds.fieldByName(u"K_ID"_s).asString(), ds.fieldByName(u"K_CD"_s).asString(), KEY_ID);
        if (r.committed) {
            markDirty();
            // Both lists show contract data, so both are read again. A_KOSYU_OPENExecute leaves
            // the cursor on the last row, hence the search for the saved contract after it.
            A_KOJI_SEIKYU_OPENExecute();
            refreshKosyuLookup();
            A_KOSYU_OPENExecute();
            locateKosyu(0, u"K_ID"_s, r.id);
            RxDBGrid2->setFocus();
        }
        return;
    }
    // F_kosyu_sub is set while a 工種 dialog exists, and a second one is not opened beside it.
    if (F_kosyu_sub) {
        Msg::warn(u"すでに工種登録画面が開かれています。"_s, nullptr, this);
        return;
    }
    const QString id = ds.fieldByName(u"KOSYU_ID"_s).asString();
    if (ProjectOpeners::openKosyu(this, id, ds.fieldByName(u"KOSYU_CD"_s).asString(), false).committed) {
        markDirty();
        A_KOJI_SEIKYU_OPENExecute();
        refreshKosyuLookup();
        A_KOSYU_OPENExecute();
        locateKosyu(1, u"KOSYU_ID"_s, id);
    }
}

void TF_koji_sub::A_DELETE_KOSYUExecute()
{
    ClientDataSet& ds = kosyu();
    // Nothing is deleted from a list of fewer than three rows or from a summary row.
    if (!ds.isActive() || ds.recordCount() < 3 || ds.fieldByName(u"SYOKEI_ID"_s).asInt() != 0)
        return;
    RxDBGrid2->setFocus();
    const bool contract = ds.fieldByName(u"SORT_ID"_s).asInt() == 0;
    // The same column serves to read the id and to search the dependent tables, so it has to match
    // the kind of row.
    const QString column = contract ? u"K_ID"_s : u"KOSYU_ID"_s;
    const QString id = ds.fieldByName(column).asString();
    // Stays empty for a 工種, which has no date of its own here.
    std::optional<QDate> date;
    if (contract) {
        // The fiscal start guards contracts here as on the contract tab.
        date = MasterTable::rowOf(u"T_KEIYAKU"_s, u"K_ID"_s, id, {u"K_DATE"_s}).value(u"K_DATE"_s).toDate();
    }
    deleteSlip({.date = date,
                .check =
                    [&] {
                        // A contract is held by invoices, receipts and 工種, a 工種 by purchases and
                        // payment discounts.
                        if (contract)
                            return unused(this, column, id,
                                          {{"T_S_MIDASHI", "請求が発生しているので削除できません。"},
                                           {"T_NYUKIN", "入金が発生しているので削除できません。"},
                                           {"T_KOSYU", "工種が登録されているので削除できません。"}});
                        return unused(this, column, id,
                                      {{"T_DENPYO", "仕入が発生しているので削除できません。"},
                                       {"T_KES_NEBIKI", "支払値引が発生しているので削除できません。"}});
                    },
                .question = contract ? u"選択している請負伝票を削除してよろしいですか？"_s : u"選択している工種を削除してよろしいですか？"_s,
                .remove = [&] { return contract ? DM_db_m->UKEOI_DELETE(id) : DM_db_m->KOSYU_DELETE(id); },
                .reread =
                    [&](SlipDeleted done) {
                        if (done == SlipDeleted::Yes) {
                            markDirty();
                            // Contracts are not part of the 工種 lookup set, so it is refreshed just
                            // for a deleted 工種.
                            if (!contract)
                                refreshKosyuLookup();
                        }
                        A_KOJI_SEIKYU_OPENExecute();
                        A_KOSYU_OPENExecute();
                    },
                .failure = u"削除エラーが発生しました。"_s});
}

void TF_koji_sub::A_KOJI_SUB_KANKYOExecute()
{
    TF_koji_sub_kankyo settingsDialog(this, this);
    settingsDialog.exec();
    // Leaving the settings without OK keeps the lists and columns as they are.
    if (!settingsDialog.OK_FLG || !seikyu().isActive())
        return;
    setLabels();
    // The positions in both lists and the focus are noted before anything is reopened, because
    // reopening replaces the rows and moves the cursors.
    rememberSeikyu();
    const QVariantList kept{kosyu().fieldByName(u"SORT_ID"_s).value(), kosyu().fieldByName(u"SYOKEI_ID"_s).value(),
                            kosyu().fieldByName(u"K_ID"_s).value()};
    const bool secondHadFocus = RxDBGrid2->hasFocus();
    A_KOJI_SEIKYU_OPENExecute();
    // With the breakdown on, the reading above has already rebuilt the columns. With it off they
    // must be rebuilt here, or the grid would keep the fields of the previous tax mode or the kind
    // columns.
    if (!breakdown())
        A_KOJI_SEIKYU_GRID_INIExecute();
    A_KOSYU_OPENExecute();
    A_KOSYU_GRID_INIExecute();
    kosyu().locate(u"SORT_ID;SYOKEI_ID;K_ID"_s, kept);
    (secondHadFocus ? RxDBGrid2 : RxDBGrid1)->setFocus();
}

// ------------------------------------------------------------------------------------------------
// Keys, closing

bool TF_koji_sub::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->L_FOLDER && event->type() == QEvent::MouseButtonRelease) {
        Screen::guard(this, [this] { A_FOLDER_CHANGEExecute(); });
        return true;
    }
    if ((watched == RxDBGrid1 || watched == RxDBGrid2) && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        // The key is swallowed even when the command is disabled; passed on, Enter could press the
        // dialog's default button.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            QAction* edit = watched == RxDBGrid1 ? A_LOAD_SEIKYU : A_LOAD_KOSYU;
            if (edit->isEnabled())
                edit->trigger();
            return true;
        }
    }
    return EditDialog::eventFilter(watched, event);
}

void TF_koji_sub::done(int result)
{
    const ProgramSettings& s = ScreenContext::settings();
    // QDialog sends both accept and reject through done(), so the column layouts are stored after
    // a cancel as well, provided GridSave is on. They are stored before the base class finishes
    // the dialog.
    if (s.GridSave) {
        RxDBGrid1->storeLayout(s, u"F_koji_sub"_s, 1);
        RxDBGrid2->storeLayout(s, u"F_koji_sub"_s, 2);
    }
    EditDialog::done(result);
}
