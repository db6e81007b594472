/*
 * Drives the receipt slip dialog over datasets owned by DM_db_uriage: the header, the kind lines
 * and a temporary allocation table are shared state that outlives the dialog. The constructor
 * builds both pages, and A_DATA_OPEN later fills them. Showing the project page calls
 * A_GRID_INIExecute, which posts the pending kind line and derives the amount columns from the
 * table's total rows, so that page depends on the first. Registering turns the allocation into
 * receipt rows through makeReceiptRows, Error_Chk judges them, and NYUKIN_COMMIT saves.
 */
#include "Fnyukin_sub.h"

#include "Fminyukin_list.h"
#include <controls/PickerRegistry.h>

#include <controls/ConditionDialog.h>
#include <controls/DBEdit.h>
#include <controls/Fcalender.h>
#include <controls/FrozenGridPair.h>
#include <controls/KeyHook.h>
#include <controls/MessageBox.h>
#include <controls/Rights.h>
#include <controls/ScreenContext.h>
#include <controls/ScreenSupport.h>
#include <data/CustomerBalances.h>
#include <data/DMdb_lookup.h>
#include <data/DMdb_shiire.h>
#include <data/DMdb_uriage.h>
#include <data/ValidationError.h>
#include <dataset/ClientDataSet.h>
#include <dataset/DisplaySuspender.h>
#include <platform/Colors.h>
#include <platform/Money.h>
#include <purchases/Fdenpyo_sub.h>

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <stdexcept>

using namespace Qt::StringLiterals;

TF_nyukin_sub* F_nyukin_sub = nullptr;

namespace {

const QString kTotalKoji = yotei::kTotalCode;  // KOJI_ID of the allocation table's total rows

QString kindName(const QString& id);

// Runs while the base class is still being constructed, so self may only be captured here. Its
// members are not usable until the lambdas are called later.
LineEntryDialog::Lines kindLines(TF_nyukin_sub* self)
{
    LineEntryDialog::Lines l;
    l.shape.name = u"RxDBGrid3"_s;
    l.shape.hint = u"入金区分別の金額を入力します。"_s;
    l.rules.keyField = u"N_SYU_ID"_s;
    l.rules.headerFields = 0;
    l.size = QSize(715, 605);
    l.minimum = QSize(643, 300);
    l.footer.sums = {{u"合計"_s, u"SUM_NYUKIN_KOMI"_s}};
    l.footer.sumFormats = {{u"SUM_NYUKIN_KOMI"_s, u",0"_s}};
    l.shape.layoutNumber = 3;
    l.rules.commands = LineGrid::GridCommand::Delete | LineGrid::GridCommand::Copy;
    // A kind still allocated to projects keeps its line.
    l.rules.deleteGuard = [](const ClientDataSet& ds) {
        // An empty text raises no objection to the delete. Otherwise the text names the kind whose
        // allocated amounts have to be cleared on the project page first.
        return DM_db_uriage->CDS_NYUKIN_SYU_DELETE_CHK()
                   ? QString()
                   : u"削除する前に工事別内訳の"_s + kindName(ds.fieldByName(u"N_KUBUN_ID"_s).asString()) + u"の金額をクリアしてください。"_s;
    };
    l.rules.deleteQuestion = u"選択している入金を削除してよろしいですか？"_s;
    l.rules.copyAs = {{u"N_KUBUN"_s, u"N_KUBUN_ID"_s}};  // the kind list copies the kind itself
    // The receipt rows are derived from the allocation, so they are rebuilt before the save. Rows
    // left from an earlier attempt would not match amounts edited since.
    l.beforeSaveLines = [self](ClientDataSet&) { self->makeReceiptRows(); };
    l.save = [] { return DM_db_uriage->NYUKIN_COMMIT(); };
    return l;
}

ClientDataSet* kinds()
{
    return DM_db_lookup ? DM_db_lookup->CDS_T_NYUKIN_KUBUN : nullptr;
}

// Gives an empty text when the lookup module is absent or the id is not found, so callers can join
// the result into a caption or message without a test.
QString kindName(const QString& id)
{
    ClientDataSet* k = kinds();
    return k ? k->lookup(u"N_KUBUN_ID"_s, {id}, u"N_KUBUN"_s).toString() : QString();
}

// The kind column's drop-down list, in code order.
QStringList kindNames()
{
    return LineGrid::listOf(kinds(), u"N_KUBUN_CD"_s, u"N_KUBUN"_s);
}

// Display text without decimals and with English digit grouping: 1234567 becomes "1,234,567". A
// null amount gives an empty text while zero gives "0", so a cell without an amount stays
// distinguishable from a zero one.
QString amountText(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return {};
    double d = 0;
    // QVariant::isNull does not look inside a custom type, so a null Money gets past the first
    // test and needs its own.
    if (v.metaType() == QMetaType::fromType<Money>()) {
        const Money m = v.value<Money>();
        if (m.isNull())
            return {};
        d = m.toDouble();
    } else {
        d = v.toDouble();
    }
    return QLocale(QLocale::English).toString(d, 'f', 0);
}

// The arithmetic counterpart of amountText: a missing amount counts as 0, so that sign and zero
// tests work on blank cells too.
double amountOf(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return 0;
    if (v.metaType() == QMetaType::fromType<Money>())
        return v.value<Money>().orZero().toDouble();
    return v.toDouble();
}

}  // namespace

// The order matters. The base first creates the grid and the delete and copy actions renamed here,
// and the added commands must exist before createProjectPage puts them into its popup menu.
TF_nyukin_sub::TF_nyukin_sub(QWidget* parent)
    : LineEntryDialog(parent,
                      {.form = u"F_nyukin_sub"_s, .caption = u"入金伝票"_s, .dataset = DM_db_uriage->CDS_NYUKIN_SYU,
                       .keyField = u"N_GROUP_ID"_s, .key = Key::Reserved,
                       .alsoOpened = {DM_db_uriage->CDS_N_MIDASHI, DM_db_uriage->CDS_NYUKIN}, .settingsGroup = u"Fnyukin_sub"_s,
                       .imeKey = QKeySequence(u"Ctrl+F1"_s)},
                      kindLines(this))
{
    setObjectName(u"F_nyukin_sub"_s);
    RxDBGrid3 = DBGrid1;
    // The base's delete and copy, on the focused grid (or the page shown), under the slip's names.
    A_DELETE = A_DEL_LINE;
    A_DELETE->setObjectName(u"A_DELETE"_s);
    A_COPY = A_BUF_WRITE;
    A_COPY->setObjectName(u"A_COPY"_s);
    A_KOJI_LOAD = addCommand({.name = u"A_KOJI_LOAD"_s, .caption = u"工事(&K)"_s, .hint = u"選択している工事の登録画面を呼び出します。"_s,
                              .place = Command::Tool, .separatorBefore = true},
                             &TF_nyukin_sub::A_KOJI_LOADExecute);
    A_UKEOI_LIST = addCommand({.name = u"A_UKEOI_LIST"_s, .caption = u"工事読込(&R)"_s, .hint = u"請負リストから請負伝票を読み込みます。"_s,
                               .place = Command::Tool},
                              &TF_nyukin_sub::A_UKEOI_LISTExecute);
    A_ZANDAKA_LIST = addCommand({.name = u"A_ZANDAKA_LIST"_s, .caption = u"残高リスト(&M)"_s,
                                 .hint = u"請求・入金残高のある工事を読み込みます。"_s, .place = Command::Tool},
                                &TF_nyukin_sub::A_ZANDAKA_LISTExecute);
    A_DENPYO = addCommand({.name = u"A_DENPYO"_s, .caption = u"仕入伝票(&D)"_s, .hint = u"仕入伝票を同時に入力します。"_s,
                           .place = Command::Tool, .separatorBefore = true},
                          &TF_nyukin_sub::A_DENPYOExecute);
    // These three act on the allocation, and the dialog starts on the kind lines. pageShown
    // switches them on and off from then on.
    for (QAction* a : {A_KOJI_LOAD, A_UKEOI_LIST, A_ZANDAKA_LIST})
        a->setEnabled(false);
    PM_GRID->clear();
    PM_GRID->addAction(A_DELETE);
    BB_COMMIT->setText(u"登録 ［F11］"_s);
    BB_COMMIT->setToolTip(u"内容を登録して画面を閉じます。"_s);
    BB_CANCEL->setText(u"中止 ［F12］"_s);
    BB_CANCEL->setToolTip(u"編集を中止して画面を閉じます。"_s);
    // The number of a new receipt is taken before the dialog opens, hence Key::Reserved. This
    // gives the base the means to delete the record under that number again.
    releaseKey([](const QString& key) { return DM_db_uriage->NYUKIN_DELETE(key); });
    holdToFiscalStart({.date = fieldDate(DM_db_uriage->CDS_N_MIDASHI, u"NYUKIN_DATE"_s)});

    // Kind lines. Entering the kind of a line without one drops the kinds' list; Enter goes on to
    // every next cell. F4 opens a picker on 期日 alone: the kind is chosen from its drop-down.
    lineGrid()->column({.field = u"N_KUBUN"_s, .caption = u"入金区分"_s, .width = 95, .alignment = Qt::AlignHCenter,
                        .pickList = kindNames(), .dropDownRows = 20, .listOnEntry = true});
    lineGrid()->column({.field = u"TEGATA_NO"_s, .caption = u"記録番号"_s, .width = 150, .alignment = Qt::AlignHCenter});
    lineGrid()->column({.field = u"TEGATA_KIJITSU"_s, .caption = u"期日"_s, .width = 80, .alignment = Qt::AlignHCenter,
                        .picker = [this] { A_TEGATA_KIJITSUExecute(); }});
    lineGrid()->column({.field = u"NYUKIN_KOMI"_s, .caption = u"金額"_s, .width = 80, .alignment = Qt::AlignRight});
    lineGrid()->column({.field = u"BIKOU2"_s, .caption = u"備考"_s, .width = 400, .ime = Ime::Open});

    PageControl1 = linePages(u"区分別内訳(&S)"_s);
    TS_SYU = PageControl1->widget(0);
    TS_SYU->setObjectName(u"TS_SYU"_s);
    createHeader();
    createProjectPage();

    // The header dataset outlives the dialog, so the destructor cuts this connection explicitly.
    connect(&header(), &ClientDataSet::cellChanged, this, [this](int, int fieldIndex) { headerChanged(fieldIndex); });
    startFocus(DBE_CUST_ID);
}

TF_nyukin_sub::~TF_nyukin_sub()
{
    // Cut first, because QObject would drop the connection only in its own destructor, after the
    // members used by headerChanged are gone.
    disconnect(&header(), nullptr, this, nullptr);
    // The grid pair lets go of the allocation before the table is closed below, so it does not
    // have to follow the closing.
    P_GRID->setDataSet(nullptr);
    DM_db_uriage->CDS_N_TMP->close();
}

ClientDataSet& TF_nyukin_sub::header() const
{
    // A reference to the data module's own dataset, not a copy: an edit made through it is seen by
    // every other user of that module.
    return *DM_db_uriage->CDS_N_MIDASHI;
}

ClientDataSet& TF_nyukin_sub::allocation() const
{
    return *DM_db_uriage->CDS_N_TMP;
}

// ---- layout ---------------------------------------------------------------------------------------

void TF_nyukin_sub::createHeader()
{
    QGridLayout* g = headerGrid();
    auto label = [this](const QString& t) { return headerLabel(t); };
    ClientDataSet* h = &header();
    // A plain box that is not bound to the dataset. A_DATA_OPEN has to write the number into it.
    DBE_N_GROUP_ID = figureBox(u"DBE_N_GROUP_ID"_s, 90);
    DBE_N_GROUP_ID->setAlignment(Qt::AlignLeft);
    DBE_CUST_ID = headerEdit(u"DBE_CUST_ID"_s, h, u"CUST_ID"_s, 90, false);
    DBE_CUST_ID->setUpperCase(true);
    DBE_CUST_ID->setToolTip(u"顧客のコード番号を入力します。　[F4]キーでリストを表示します。"_s);
    DBE_CUST_NAME_S = headerEdit(u"DBE_CUST_NAME_S"_s, h, u"CUST_NAME_S"_s, 240, true);
    DBE_NYUKIN_DATE = headerEdit(u"DBE_NYUKIN_DATE"_s, h, u"NYUKIN_DATE"_s, 110, false);
    DBE_NYUKIN_DATE->setMaxLength(10);
    DBE_NYUKIN_DATE->setToolTip(u"入金日を入力します。　[F4]キーでカレンダーを表示します。"_s);
    ShellServices::setImeMode(DBE_CUST_ID, imClose);
    ShellServices::setImeMode(DBE_NYUKIN_DATE, imClose);
    aid(DBE_CUST_ID, [this] { A_CUST_LISTExecute(); });
    aid(DBE_NYUKIN_DATE, [this] { A_NYUKIN_DATEExecute(); });
    L_KESSAI = new QLabel(u"【同時仕入】"_s, P_MIDASHI);
    L_KESSAI->setObjectName(u"L_KESSAI"_s);
    QFont bold = L_KESSAI->font();
    bold.setBold(true);
    L_KESSAI->setFont(bold);
    L_KESSAI->setStyleSheet(u"color: red;"_s);
    // Shown only when the header carries a DENPYO_GROUP_ID, either on loading or once
    // A_DENPYOExecute has stored one.
    L_KESSAI->hide();
    g->addWidget(label(u"No"_s), 0, 0);
    g->addWidget(DBE_N_GROUP_ID, 0, 1);
    g->addWidget(L_KESSAI, 0, 2, 1, 2, Qt::AlignLeft);
    g->addWidget(label(u"顧客名"_s), 1, 0);
    g->addWidget(DBE_CUST_ID, 1, 1);
    g->addWidget(DBE_CUST_NAME_S, 1, 2);
    g->addWidget(label(u"入金日"_s), 2, 0);
    g->addWidget(DBE_NYUKIN_DATE, 2, 1);
    // The empty last column takes the spare width, so the edits stay together at the left when the
    // dialog is widened.
    g->setColumnStretch(3, 1);
}

// Builds the allocation page as a frozen pair: contract data in the fixed half, amounts per kind
// in the scrolling half. Both halves show the same dataset, so their rows belong together.
void TF_nyukin_sub::createProjectPage()
{
    LineGrid::Declaration d;
    d.shape.layoutNumber = 1;  // "<form>1.grd", beside the kind lines' "<form>3.grd"
    d.shape.name = u"RxDBGrid1"_s;
    d.shape.hint = u"工事ごとの入金額を入力します。"_s;
    d.shape.rowHeight = 34;  // a code over a name
    d.rules.keyField = u"K_ID"_s;
    d.rules.headerFields = 0;
    d.shape.frozenPair = true;
    d.shape.scrollName = u"RxDBGrid2"_s;
    d.shape.pairName = u"P_GRID"_s;
    // Rows come from the commands; each amount posts its row, so that the total rows follow at once.
    d.keys.addsLines = false;
    d.keys.postsEachCell = true;
    d.rules.commands = LineGrid::GridCommand::Delete;
    d.rules.deleteQuestion = u"選択している工事を削除してよろしいですか？"_s;
    // The table carries three total rows beside the contracts. With a count of 3 there is no
    // contract to delete; with 4 there is one.
    d.rules.deletable = [](const ClientDataSet& t) { return t.recordCount() > 3; };
    // Total rows are recognised by their KOJI_ID and not by position, so the rule holds wherever
    // sorting puts them.
    d.rules.fixedRow = [this](int row) { return onTotalRow(row); };
    Allocation = addLinePage(u"工事別内訳(&U)"_s, &allocation(), d);
    TS_KOJI = Allocation->widget()->parentWidget();
    TS_KOJI->setObjectName(u"TS_KOJI"_s);
    P_GRID = Allocation->pair();
    P_GRID->setScrollingEditable();
    RxDBGrid1 = P_GRID->fixedGrid();
    // Mouse events of a header arrive at its viewport, so the filter that notices the end of a
    // column resize has to sit there.
    RxDBGrid1->horizontalHeader()->viewport()->installEventFilter(this);
    RxDBGrid2 = P_GRID->scrollGrid();
    PM_GRID2 = new QMenu(this);
    PM_GRID2->setObjectName(u"PM_GRID2"_s);
    PM_GRID2->addAction(A_DELETE);
    PM_GRID2->addSeparator();
    PM_GRID2->addActions({A_KOJI_LOAD, A_UKEOI_LIST, A_ZANDAKA_LIST});
    Allocation->setPopup(PM_GRID2);
    // Both halves share one painter. Each lambda captures its own grid, because the painter needs
    // to know which half has the focus.
    for (TMultiTitleRxDBGrid* g : {RxDBGrid1, RxDBGrid2}) {
        g->applySettings(ScreenContext::settings());
        g->addCellStyle([this, g](int row, const GridColumn& c, GridCellStyle& st) { paintAllocation(g, row, c, st); });
    }
    const Qt::Alignment centre = Qt::AlignHCenter;
    // Only the fixed columns are known now, and their number matches FIX_COL_CNT. The amount
    // columns depend on the kinds used in the receipt, so that list stays empty until
    // A_GRID_INIExecute runs.
    Allocation->setPairColumns({
        {.fieldName = u"KOJI_ID"_s, .caption = u"工事名"_s, .titleAlignment = centre, .width = 125, .readOnly = true},
        {.fieldName = u"K_ID"_s, .caption = u"請負名"_s, .titleAlignment = centre, .width = 95, .readOnly = true},
        {.fieldName = u"K_KUBUN"_s, .caption = u"請負区分"_s, .titleAlignment = centre, .width = 60, .alignment = centre,
         .readOnly = true},
        {.fieldName = u"MINYU"_s, .caption = u"未入金額"_s, .titleAlignment = centre, .width = 80, .alignment = Qt::AlignRight,
         .readOnly = true},
    }, {});
    auto* v = static_cast<QVBoxLayout*>(TS_KOJI->layout());
    v->setContentsMargins(2, 2, 2, 2);
    CB_TAX = new QCheckBox(u"消費税額を編集する(&T)"_s, TS_KOJI);
    CB_TAX->setObjectName(u"CB_TAX"_s);
    // The clicked signal comes from the user's action alone; setting the box from code would not
    // swap the columns.
    connect(CB_TAX, &QCheckBox::clicked, this, [this] { guard([this] { A_GRID_CHANGEExecute(); }); });
    v->addWidget(CB_TAX);
}

// ---- loading --------------------------------------------------------------------------------------

void TF_nyukin_sub::openLines()
{
    A_DATA_OPEN();
}

// Opens header, kind lines and allocation for KEY_ID, in that order. Presets go in after the
// header is open, and the grid columns come last because they are worked out from the allocation's
// totals.
void TF_nyukin_sub::A_DATA_OPEN()
{
    const QScopedValueRollback<bool> quiet(loading_, true);
    TDM_db_uriage& m = *DM_db_uriage;
    // The dataset outlives the dialog, so an index set during an earlier use would otherwise still
    // order the lines.
    lines().setIndexFieldNames(QString());
    m.NYUKIN_OPEN(KEY_ID);
    ClientDataSet& h = header();
    // A new receipt needs its header row as well: the code below edits an existing row and never
    // inserts one.
    if (h.isEmpty())
        throw std::runtime_error("receipt header missing");
    h.fieldByName(u"NYUKIN_DATE"_s).setDisplayFormat(u"yyyy/mm/dd"_s);
    lines().fieldByName(u"TEGATA_KIJITSU"_s).setDisplayFormat(u"yyyy/mm/dd"_s);
    // Without a usable allocation table the slip is still displayed, but it cannot be registered.
    if (!m.N_TMP_OPEN())
        A_COMMIT->setEnabled(false);
    Allocation->open();
    // Presets apply to new receipts only. An existing one keeps its stored customer, date and
    // rounding rule, even if the caller left values in CUST_ID or NyukinDate.
    if (isNewRecord()) {
        h.edit();
        if (!CUST_ID.isEmpty())
            h.fieldByName(u"CUST_ID"_s).setValue(CUST_ID);
        // QDateTime turns the invalid QTime into midnight when the date is valid, so the field
        // holds a pure day.
        if (NyukinDate.isValid())
            h.fieldByName(u"NYUKIN_DATE"_s).setValue(QDateTime(NyukinDate, QTime()));
        // The customer's rounding rule is copied into a new receipt only.
        QString rule = u"四捨五入"_s;
        // The default rule stays when the caller gave no customer, the lookup module is absent or
        // the lookup returns nothing valid.
        if (DM_db_lookup && !CUST_ID.isEmpty()) {
            const QVariant v = DM_db_lookup->CDS_T_CUSTMOR->lookup(u"CUST_ID"_s, {CUST_ID}, u"TAX_HASU"_s);
            if (v.isValid())
                rule = v.toString();
        }
        h.fieldByName(u"TAX_KUBUN"_s).setValue(rule);
        h.post();
    }
    L_KESSAI->setVisible(!h.fieldByName(u"DENPYO_GROUP_ID"_s).asString().isEmpty());
    DBE_N_GROUP_ID->setText(h.fieldByName(u"N_GROUP_ID"_s).displayText());
    // The edits were created before the data was opened, so each one is told to fetch its value
    // now.
    for (DBEdit* e : P_MIDASHI->findChildren<DBEdit*>())
        e->reload();
    A_GRID_INIExecute();
}

void TF_nyukin_sub::firstShow()
{
    LineEntryDialog::firstShow();
    // A column layout saved by the user wins. Only without one is the remarks column fitted to the
    // grid.
    if (!RxDBGrid3->layoutRestored())
        RxDBGrid3->fitColumnWithoutLayout(u"BIKOU2"_s);
    {
        // With the signals blocked, choosing the first page raises no page change while the dialog
        // is still being shown.
        const QSignalBlocker quiet(PageControl1);
        PageControl1->setCurrentIndex(0);
    }
    DBE_CUST_ID->setFocus(Qt::OtherFocusReason);
}

// ---- header ---------------------------------------------------------------------------------------

void TF_nyukin_sub::headerChanged(int fieldIndex)
{
    ClientDataSet& h = header();
    // A closed dataset or an unknown index gives no field, and the change is then ignored.
    const Field* f = h.isActive() ? h.field(fieldIndex) : nullptr;
    if (!f)
        return;
    // The name edit is bound to a different field from the one that changed, so it would go on
    // showing the previous customer.
    if (f->name() == u"CUST_ID")
        DBE_CUST_NAME_S->reload();
}

void TF_nyukin_sub::A_CUST_LISTExecute()
{
    // Text still being typed is not in the dataset yet. It is stored first, so that the list opens
    // at what the user sees.
    DBE_CUST_ID->updateRecord();
    const QString code = header().fieldByName(u"CUST_ID"_s).displayText();
    const QString id = PickerRegistry::instance().pickValue(PickerKind::CustList, code.trimmed().toUpper(), u"CUST_ID"_s);
    // No id means nothing was chosen, and the customer stays as it was.
    if (id.isEmpty())
        return;
    storePicked(DBE_CUST_ID, u"CUST_ID"_s, id, {DBE_CUST_NAME_S});
}

// Follows the same steps as the customer list: store the typed text, pick, store the choice. The
// calendar starts at today when the header has no valid date.
void TF_nyukin_sub::A_NYUKIN_DATEExecute()
{
    DBE_NYUKIN_DATE->updateRecord();
    const QDate preset = header().fieldByName(u"NYUKIN_DATE"_s).asDate();
    const std::optional<QDate> d = TF_calendar::pick(u"入金日"_s, preset.isValid() ? preset : QDate::currentDate(), this);
    if (!d)
        return;
    storePicked(DBE_NYUKIN_DATE, u"NYUKIN_DATE"_s, QDateTime(*d, QTime()));
}

// ---- kind lines -----------------------------------------------------------------------------------

void TF_nyukin_sub::A_TEGATA_KIJITSUExecute()
{
    ClientDataSet& ds = lines();
    if (!ds.isActive())
        return;
    // The user may ask for the calendar before there is any line, so one is started to receive the
    // date.
    lineGrid()->navigation().startFirstLine();
    // The table can still count as empty here, and then there is no row to read a preset from; the
    // calendar starts at today.
    const QDate preset = ds.isEmpty() ? QDate() : ds.fieldByName(u"TEGATA_KIJITSU"_s).asDate();
    if (const auto d = TF_calendar::pick(u"手形期日"_s, preset.isValid() ? preset : QDate::currentDate(), this))
        lineGrid()->navigation().setPicked(u"TEGATA_KIJITSU"_s, QDateTime(*d, QTime()));
}

// Page 0 is the kind lines, the other the allocation. Beyond switching the commands, entering the
// allocation rebuilds its columns and may offer to load the customer's open contracts.
void TF_nyukin_sub::pageShown(int page)
{
    if (page == 0) {
        A_COPY->setEnabled(true);
        for (QAction* a : {A_UKEOI_LIST, A_ZANDAKA_LIST, A_KOJI_LOAD})
            a->setEnabled(false);
        return;
    }
    A_COPY->setEnabled(false);
    for (QAction* a : {A_UKEOI_LIST, A_ZANDAKA_LIST, A_KOJI_LOAD})
        a->setEnabled(true);
    // Kind lines may have been added, changed or removed on the other page, so the set of amount
    // columns is worked out anew at each visit.
    A_GRID_INIExecute();
    // Three rows are just the totals, so no contract has been loaded yet. The question below
    // therefore does not come back once the allocation holds a contract.
    const bool onlyTotals = allocation().isActive() && allocation().recordCount() <= 3;
    if (isNewRecord() && onlyTotals && !header().fieldByName(u"CUST_NAME_S"_s).asString().isEmpty()) {
        // Lets the new page paint itself before the question blocks the dialog.
        QApplication::processEvents();
        if (Msg::ask(u"未入金残高のある工事を一括で読み込みますか？"_s, QMessageBox::Yes, this)) {
            repaint();
            A_KOJI_READExecute();
        }
    }
    // Loading contracts may have moved the cursor, so entry always starts at the first row.
    ClientDataSet& t = allocation();
    if (t.isActive() && !t.isEmpty())
        t.first();
    RxDBGrid2->setFocus(Qt::OtherFocusReason);
    if (RxDBGrid2->columnCount() > 0 && RxDBGrid2->model())
        RxDBGrid2->setCurrentIndex(RxDBGrid2->model()->index(std::max(t.currentRow(), 0), RxDBGrid2->logicalColumn(0)));
}

// ---- project page ---------------------------------------------------------------------------------

QStringList TF_nyukin_sub::kindColumns() const
{
    QStringList out;
    // The last two columns are the fixed K_KEI and ZANDAKA. With five columns, indexes 0 to 2 are
    // kinds. Cutting the first character removes the K or T, so the result is the same whether or
    // not tax is being edited.
    for (int i = 0; i + 2 < RxDBGrid2->columnCount(); ++i)
        out << RxDBGrid2->column(i).fieldName.mid(1);
    return out;
}

// Rebuilds the scrolling half with one column per kind in use, followed by the sum and the
// balance. It reads the total rows, so these must be up to date first.
void TF_nyukin_sub::A_GRID_INIExecute()
{
    // A kind line still being edited is not part of the totals until it is posted, and its column
    // could be missing.
    lineGrid()->postLine();
    ClientDataSet& t = allocation();
    if (!t.isActive())
        return;
    // The row is remembered by its key, not its number, and found again after the columns are set.
    const QString here = t.isEmpty() ? QString() : t.fieldByName(u"K_ID"_s).asString();
    // A kind is in use while its kind lines hold an amount or an allocation of it remains.
    auto walk = t.clone(ClientDataSet::CloneMode::ResetView);
    QHash<int, QHash<QString, double>> totals;
    for (walk->first(); !walk->eof(); walk->next()) {
        // Only two of the total rows are needed to decide on a column: the sums of the kind lines
        // and the difference from the allocation.
        const int sort = walk->fieldByName(u"SORT_ID"_s).asInt();
        if (sort != int(TDM_db_uriage::TmpRow::ByKind) && sort != int(TDM_db_uriage::TmpRow::Difference))
            continue;
        for (const QString& id : DM_db_uriage->tmpKinds())
            totals[sort][id] = amountOf(walk->fieldByName(u"K"_s + id).value());
    }
    const Qt::Alignment centre = Qt::AlignHCenter;
    const QString letter = CB_TAX->isChecked() ? u"T"_s : u"K"_s;
    QList<GridColumn> cols;
    for (const QString& id : DM_db_uriage->tmpKinds()) {
        // Both must be zero to drop the column. If a kind line of 5,000 was removed while 5,000
        // remains allocated, the kind sum is 0 but the difference is not, so the column stays and
        // the amount can still be cleared.
        if (totals.value(int(TDM_db_uriage::TmpRow::ByKind)).value(id) == 0 &&
            totals.value(int(TDM_db_uriage::TmpRow::Difference)).value(id) == 0)
            continue;
        cols << GridColumn{.fieldName = letter + id, .caption = kindName(id), .titleAlignment = centre, .width = 80,
                           .alignment = Qt::AlignRight, .imeMode = imClose};
    }
    // This column and the next must remain the last two: kindColumns and A_GRID_CHANGEExecute skip
    // exactly two at the end.
    cols << GridColumn{.fieldName = u"K_KEI"_s, .caption = u"入金合計"_s, .titleAlignment = centre, .width = 80,
                       .alignment = Qt::AlignRight, .readOnly = true};
    cols << GridColumn{.fieldName = u"ZANDAKA"_s, .caption = u"繰越残高"_s, .titleAlignment = centre, .width = 80,
                       .alignment = Qt::AlignRight, .readOnly = true};
    // The fixed part is as wide as its columns (a resized one included), the amounts beside it.
    P_GRID->setColumns(RxDBGrid1->columns(), cols);
    RxDBGrid2->TitleFontColor = ScreenContext::settings().TitleFontColor;
    if (!here.isEmpty())
        t.locate(u"K_ID"_s, {here});
    RxDBGrid2->show();
}

// Switches the kind columns between amount (K) and tax (T) by renaming their fields. Widths,
// captions and order are kept, which a rebuild through A_GRID_INIExecute would reset.
void TF_nyukin_sub::A_GRID_CHANGEExecute()
{
    // An open editor belongs to the field shown now. Its value has to be stored before the column
    // stands for another field.
    Allocation->commitEditors();
    QList<GridColumn> cols = RxDBGrid2->columns();
    const QString letter = CB_TAX->isChecked() ? u"T"_s : u"K"_s;
    // The first letter is exchanged and the kind's id kept: K0000000001 becomes T0000000001. The
    // two closing columns are left alone.
    for (int i = 0; i + 2 < cols.size(); ++i)
        cols[i].fieldName = letter + cols[i].fieldName.mid(1, 20);
    // The position is taken before the columns are replaced, so the user stays in the same cell
    // and merely sees its other field.
    const QModelIndex at = RxDBGrid2->currentIndex();
    RxDBGrid2->setColumns(cols);
    if (at.isValid() && RxDBGrid2->model())
        RxDBGrid2->setCurrentIndex(RxDBGrid2->model()->index(at.row(), at.column()));
    // The colours depend on the check box in both halves, for example MINYU in the fixed one, so
    // both are repainted.
    RxDBGrid2->viewport()->update();
    RxDBGrid1->viewport()->update();
}

// A negative row means the dataset's current row. Any other row is read through cellValue, without
// moving the cursor.
bool TF_nyukin_sub::onTotalRow(int row) const
{
    const ClientDataSet& t = allocation();
    if (!t.isActive() || t.isEmpty())
        return false;
    if (row < 0)
        return t.fieldByName(u"KOJI_ID"_s).asString() == kTotalKoji;
    return t.cellValue(row, t.fieldByName(u"KOJI_ID"_s).index()).toString() == kTotalKoji;
}

// Adds one contract chosen from a list and puts the keyboard in its first amount. A contract is
// identified by KOJI_ID and K_ID together, so adding it twice leaves one row.
void TF_nyukin_sub::addContract(const QString& kojiId, const QString& kId)
{
    ClientDataSet& t = allocation();
    // The row being edited must be posted before the cursor moves. If that is refused, the
    // contract is not added and the user stays at the rejected input.
    if (!t.isActive() || kId.isEmpty() || !Allocation->postLine())
        return;
    // A contract already listed is only moved to.
    if (t.locate(u"KOJI_ID;K_ID"_s, {kojiId, kId}))
        return;
    DM_db_uriage->N_TMP_ADD_CONTRACT(kojiId, kId);
    t.locate(u"KOJI_ID;K_ID"_s, {kojiId, kId});
    // The keys go on in the new row's first amount.
    RxDBGrid2->setFocus(Qt::OtherFocusReason);
    if (RxDBGrid2->model() && RxDBGrid2->columnCount() > 0)
        RxDBGrid2->setCurrentIndex(RxDBGrid2->model()->index(std::max(t.currentRow(), 0), RxDBGrid2->logicalColumn(0)));
}

// Loads every contract of the header's customer that has an open amount on the receipt date. The
// caller makes sure that a customer is set.
void TF_nyukin_sub::A_KOJI_READExecute()
{
    ClientDataSet& h = header();
    QList<QPair<QString, QString>> contracts;
    {
        Screen::BusyCursor busy;
        // The balance list's contracts with an amount not yet received, in its order.
        const CustomerBalances::Result r =
            CustomerBalances::compute(*DM_db_uriage, h.fieldByName(u"CUST_ID"_s).asString(), h.fieldByName(u"NYUKIN_DATE"_s).asDate());
        // The test is for not zero, not for positive, so contracts with a negative open amount are
        // loaded as well.
        for (const yotei::Balance& b : r.rows)
            if (b.minyu().raw() != 0)
                contracts << qMakePair(b.kojiId, b.kId);
    }
    // Handed over as one list instead of through addContract, which would search, move the cursor
    // and set the focus for each row.
    DM_db_uriage->N_TMP_ADD_CONTRACTS(contracts);
}

void TF_nyukin_sub::A_ZANDAKA_LISTExecute()
{
    ClientDataSet& h = header();
    // The checks below read the dataset, so a date or customer typed but not yet stored has to be
    // written there first.
    DBE_NYUKIN_DATE->updateRecord();
    DBE_CUST_ID->updateRecord();
    const QDate day = h.fieldByName(u"NYUKIN_DATE"_s).asDate();
    if (!day.isValid()) {
        Msg::warn(u"入金日を指定してください。"_s, nullptr, this);
        return;
    }
    const QString cust = h.fieldByName(u"CUST_ID"_s).asString();
    if (cust.isEmpty()) {
        Msg::warn(u"顧客名を指定してください。"_s, nullptr, this);
        return;
    }
    // The open amounts depend on both customer and day, which is why both were required above.
    // Closing the list without a choice adds nothing.
    const auto choice = TF_minyukin_list::pick(cust, day);
    repaint();
    if (choice)
        addContract(choice->kojiId, choice->kId);
}

void TF_nyukin_sub::A_UKEOI_LISTExecute()
{
    DBE_CUST_ID->updateRecord();
    const QString cust = header().fieldByName(u"CUST_ID"_s).asString();
    if (cust.isEmpty()) {
        Msg::warn(u"顧客名を指定してください。"_s, nullptr, this);
        return;
    }
    // This list needs only the customer, not the date, and is limited to contracts in progress.
    const auto picker = PickerRegistry::instance().pick(PickerKind::UkeoiList, QString(),
                                                        {.custId = cust, .kyotsu = true, .progress = PickerScope::Progress::InProgress});
    repaint();
    if (picker)
        addContract(picker->chosenValue(u"KOJI_ID"_s).toString(), picker->chosenId());
}

void TF_nyukin_sub::A_KOJI_LOADExecute()
{
    ClientDataSet& t = allocation();
    if (!t.isActive() || t.isEmpty())
        return;
    const QString koji = t.fieldByName(u"KOJI_ID"_s).asString();
    // The total rows and the rows under these two special ids have no project record to open.
    if (koji == kTotalKoji || koji == u"0000000000" || koji == TDM_db_uriage::deletedId())
        return;
    const auto saved = ScreenContext::editProject(this, {.isNew = false, .kojiId = koji, .kojiCd = t.fieldByName(u"KOJI_CD"_s).asString()});
    // An empty result counts as not saved, and then nothing is recalculated.
    if (saved.value_or(false)) {
        Field& date = header().fieldByName(u"NYUKIN_DATE"_s);
        // The date itself has not changed. Its change handler is called directly so that what
        // depends on it is worked out again after the project was edited.
        DM_db_uriage->CDS_N_MIDASHINYUKIN_DATEChange(date);
    }
}

// Decides background, text and colours of one cell for both halves. It runs for every cell drawn,
// so it reads through cellValue and leaves the dataset's cursor where it is.
void TF_nyukin_sub::paintAllocation(TMultiTitleRxDBGrid* grid, int row, const GridColumn& col, GridCellStyle& st)
{
    ClientDataSet& t = allocation();
    // A repaint can ask for a row that the dataset no longer has.
    if (!t.isActive() || row < 0 || row >= t.viewRowCount())
        return;
    // A field missing from the table yields an invalid value, which amountText draws as blank and
    // amountOf counts as 0.
    auto value = [&](const QString& name) {
        const Field* f = t.field(name);
        return f ? t.cellValue(row, f->index()) : QVariant();
    };
    auto text = [&](const char* name) { return value(QString::fromLatin1(name)).toString(); };
    const ProgramSettings& s = ScreenContext::settings();
    const QPalette& pal = grid->palette();
    const bool total = text("KOJI_ID") == kTotalKoji;
    const QString& f = col.fieldName;
    // A kind column is named by one letter and a ten-character id, 11 in all, so K_KEI and K_KUBUN
    // fail on length. Text that is no number converts to 0 and passes the sign test, so the list
    // of kinds has the last word.
    const bool kind = (f.startsWith(u'K') || f.startsWith(u'T')) && f.size() == 11 && f.mid(1).toLongLong() >= 0 &&
                      DM_db_uriage->tmpKinds().contains(f.mid(1));
    // Row, focus and field must all agree, so a single cell is marked, and only in the half that
    // has the focus.
    const bool current = row == t.currentRow() && grid->hasFocus() && grid->currentIndex().isValid() &&
                         grid->fieldNameOfLogical(grid->currentIndex().column()) == f;
    const QColor window = pal.color(QPalette::Base);
    const QColor shade = Colors::toQColor(s.GridColor, pal);
    // The order gives the priority: the entry colour covers the shading, and kind cells are shaded
    // only on total rows, which sets them apart from the amounts of the contracts.
    if (current)
        st.background = Colors::toQColor(s.EnterColor, pal);
    else if (kind)
        st.background = total ? shade : window;
    else if (f == u"KOJI_ID" || f == u"K_ID" || f == u"K_KUBUN" || f == u"MINYU" || f == u"K_KEI" || f == u"T_KEI" ||
             f == u"ZANDAKA")
        st.background = shade;
    else
        st.background = window;
    const QColor ink = pal.color(QPalette::Text);
    st.text = ink;
    QFont small = st.font;
    small.setPixelSize(12);
    st.font = small;
    const bool tax = CB_TAX->isChecked();
    // Negative amounts are red whatever the flag says. With the flag set the others are blue, zero
    // included.
    auto amount = [&](const QVariant& v, bool blueWhenPositive) {
        st.content = amountText(v);
        st.alignment = Qt::AlignRight;
        const double d = amountOf(v);
        st.text = d < 0 ? QColor(Qt::red) : (blueWhenPositive ? QColor(Qt::blue) : ink);
    };
    if (f == u"KOJI_ID") {
        st.content = total ? QString() : text("KOJI_CD");
        st.firstLineColor = ink;
        st.secondLine = total ? QString() : text("KOJI_NAME_S");
        st.secondLineColor = Qt::blue;
        st.alignment = Qt::AlignLeft;
    } else if (f == u"K_ID") {
        if (total) {
            // The marks explain the sum: ① is the total by project, ② the total by kind line, and
            // the third row their difference. With 80,000 allocated against kind lines of 100,000,
            // ①－② shows -20,000.
            const int sort = value(u"SORT_ID"_s).toInt();
            st.content = sort == int(TDM_db_uriage::TmpRow::ByProject) ? u"①"_s
                         : sort == int(TDM_db_uriage::TmpRow::ByKind)  ? u"②"_s
                                                                      : u"①－②"_s;
            st.alignment = Qt::AlignHCenter;
        } else {
            st.content = text("K_CD");
            st.alignment = Qt::AlignLeft;
        }
        st.firstLineColor = ink;
        st.secondLine = text("K_NAME");
        st.secondLineColor = Qt::blue;
    } else if (f == u"K_KUBUN") {
        st.text = Qt::blue;
    } else if (f == u"MINYU" || f == u"ZANDAKA") {
        // The fixed figures turn blue while tax is being edited, but a negative one stays red in
        // both modes.
        amount(value(f), tax && amountOf(value(f)) >= 0);
    } else if (kind || f == u"K_KEI") {
        const QString id = f == u"K_KEI" ? QString() : f.mid(1);
        // The column may currently stand for the K or the T field. Both names are built from the
        // id, so the cell can show amount and tax whichever of them is being edited.
        const QString kField = f == u"K_KEI" ? u"K_KEI"_s : u"K"_s + id;
        const QString tField = f == u"K_KEI" ? u"T_KEI"_s : u"T"_s + id;
        if (!tax) {
            amount(value(kField), false);
            // Takes back the red for kind cells of contract rows. Negative sums in K_KEI and on
            // the total rows keep it.
            if (!total && kind && amountOf(value(kField)) < 0)
                st.text = ink;  // project rows draw their amounts in the window text
        } else if (total) {
            // Total rows stay on a single line even while tax is edited; only contract rows get
            // the second line with the tax.
            amount(value(kField), true);
        } else {
            // Amount with tax above, the tax below.
            st.content = amountText(value(kField));
            st.firstLineColor = Qt::blue;
            st.secondLine = amountText(value(tField));
            st.secondLineColor = ink;
            st.alignment = Qt::AlignRight;
        }
    }
}

// The checks run in order and stop at the first failure, with a message and, where possible, the
// place to correct. The last one compares both sides, so it comes after both are known to have
// rows.
bool TF_nyukin_sub::Error_Chk()
{
    ClientDataSet& h = header();
    if (h.fieldByName(u"NYUKIN_DATE"_s).isNull()) {
        Msg::warn(u"入金日を入力してください。"_s, DBE_NYUKIN_DATE, this);
        return false;
    }
    const QString cust = h.fieldByName(u"CUST_ID"_s).asString();
    // The customer's own id is looked up, so a valid answer means that it exists. Without the
    // lookup module the customer counts as unknown.
    const bool known = !cust.isEmpty() && DM_db_lookup &&
                       DM_db_lookup->CDS_T_CUSTMOR->lookup(u"CUST_ID"_s, {cust}, u"CUST_ID"_s).isValid();
    // An unknown code is removed from the header instead of being left to be saved. The emptied
    // name then leads into the next check, which sends the user back to the customer.
    if (!cust.isEmpty() && !known) {
        // The header may already be in edit; only from Browse does it have to be put there before
        // the field is cleared.
        if (h.state() == ClientDataSet::State::Browse)
            h.edit();
        h.fieldByName(u"CUST_ID"_s).clear();
        h.post();
        DBE_CUST_ID->reload();
        DBE_CUST_NAME_S->reload();
    }
    if (h.fieldByName(u"CUST_NAME_S"_s).asString().isEmpty()) {
        Msg::warn(u"顧客を選択してください。"_s, DBE_CUST_ID, this);
        return false;
    }
    // Said first, then the page shown (which may ask its own question).
    if (lines().isEmpty()) {
        Msg::warn(u"「区分別内訳」を入力してください。"_s, nullptr, this);
        PageControl1->setCurrentIndex(0);
        return false;
    }
    // Looks at the receipt rows made from the allocation, not at the allocation itself, whose
    // total rows would keep it from ever being empty.
    if (DM_db_uriage->CDS_NYUKIN->isEmpty()) {
        Msg::warn(u"「工事別内訳」を入力してください。"_s, nullptr, this);
        PageControl1->setCurrentIndex(1);
        return false;
    }
    if (!DM_db_uriage->NYUKIN_SAI_CHK()) {
        // Here the page comes before the message, so that the difference row is in view while the
        // user reads it.
        PageControl1->setCurrentIndex(1);
        Msg::warn(u"「区分別合計」と「工事別合計」に差異があります。\r\n合計額が等しくなるように各工事に入金額を振り分けてください。"_s,
                  nullptr, this);
        return false;
    }
    return true;
}

// Both steps work on the data module's datasets and save nothing yet. A failure is thrown and not
// returned, because the hook that calls this has no result to pass on.
void TF_nyukin_sub::makeReceiptRows()
{
    TDM_db_uriage& m = *DM_db_uriage;
    if (!m.CDS_NYUKIIN_MAKE_DATA())
        throw ValidationError(u"入金データのセットに失敗しました。"_s, {}, ValidationError::Severity::Error);
    // Runs only once the rows have been made, so that the header sums do not come from an outdated
    // set.
    m.NYUKIN_SUMS_SET();
}

// ---- purchase slip with the receipt ---------------------------------------------------------------

void TF_nyukin_sub::A_DENPYOExecute()
{
    // Entering or changing a purchase slip needs the purchase right, as the purchase screens ask.
    if (!Rights::hasRight(u"A_DENPYO_ICHIRAN1"_s, Rights::kNoRight, this))
        return;
    // The purchase slip screen exists once in the program and works on shared data, so a second
    // one is refused.
    if (F_denpyo_sub) {
        Msg::warn(u"すでに仕入伝票画面が開かれています。"_s, nullptr, this);
        return;
    }
    if (!DM_db_shiire)
        return;
    ClientDataSet& h = header();
    // Read before the dialog runs, because this decides twice: whether a new slip is started, and
    // afterwards whether a link must be stored.
    const QString linked = h.fieldByName(u"DENPYO_GROUP_ID"_s).asString();
    Screen::BusyCursor busy;
    TF_denpyo_sub dialog(this);
    if (linked.isEmpty()) {
        // Supplier and number left in the shared module by an earlier slip are cleared, so the new
        // slip does not start with them.
        DM_db_shiire->SetGYOSYA_ID(QString());
        DM_db_shiire->SetDENPYO_GROUP_ID(QString());
        const QDate day = h.fieldByName(u"NYUKIN_DATE"_s).asDate();
        // The receipt's year and month become the slip's defaults. Without a valid receipt date
        // the slip keeps its own.
        if (day.isValid()) {
            dialog.SetDefYear(day.year());
            dialog.SetDefMonth(day.month());
        }
        dialog.P_KUBUN->setNew();
    } else {
        DM_db_shiire->SetDENPYO_GROUP_ID(linked);
        dialog.P_KUBUN->setChange();
    }
    dialog.exec();
    // The link is stored only for a new slip that was really registered. A cancelled one leaves
    // the receipt unlinked, and an existing link needs no change.
    if (linked.isEmpty() && dialog.COMMIT_FLG) {
        if (h.state() == ClientDataSet::State::Browse)
            h.edit();
        // The number is read after the dialog has closed, since it was empty when the slip was
        // started.
        h.fieldByName(u"DENPYO_GROUP_ID"_s).setValue(DM_db_shiire->DENPYO_GROUP_ID());
        h.post();
        L_KESSAI->show();
    }
}

// ---- keys -----------------------------------------------------------------------------------------

bool TF_nyukin_sub::eventFilter(QObject* watched, QEvent* event)
{
    // A fixed column resized by the mouse moves the amounts along once the button is released.
    if (event->type() == QEvent::MouseButtonRelease && RxDBGrid1 && watched == RxDBGrid1->horizontalHeader()->viewport())
        QTimer::singleShot(0, this, [this] { P_GRID->setColumns(RxDBGrid1->columns(), RxDBGrid2->columns()); });
    // The event is passed on in every case. The resize is handled by a zero timer, after the
    // header has dealt with the button release itself, and the timer is dropped if the dialog is
    // destroyed first.
    return LineEntryDialog::eventFilter(watched, event);
}
