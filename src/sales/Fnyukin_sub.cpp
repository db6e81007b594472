#include "Fnyukin_sub.h"

#include "Fminyukin_list.h"
#include "Fukeoi_list.h"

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

bool isEnter(const QKeyEvent* k)
{
    return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
}

bool below(const QWidget* parent, const QObject* o)
{
    const auto* w = qobject_cast<const QWidget*>(o);
    return parent && w && (parent == w || parent->isAncestorOf(w));
}

LineEntryDialog::Lines kindLines()
{
    LineEntryDialog::Lines l;
    l.keyField = u"N_SYU_ID"_s;
    l.headerFields = 0;
    l.size = QSize(820, 604);
    l.minimum = QSize(643, 300);
    l.sums = {{u"合計"_s, u"SUM_NYUKIN_KOMI"_s}};
    l.sumFormats = {{u"SUM_NYUKIN_KOMI"_s, u",0"_s}};
    l.layoutNumber = 3;
    return l;
}

ClientDataSet* kinds()
{
    return DM_db_lookup ? DM_db_lookup->CDS_T_NYUKIN_KUBUN : nullptr;
}

QString kindName(const QString& id)
{
    ClientDataSet* k = kinds();
    return k ? k->lookup(u"N_KUBUN_ID"_s, {id}, u"N_KUBUN"_s).toString() : QString();
}

QStringList kindNames()
{
    QStringList names;
    ClientDataSet* k = kinds();
    if (!k || !k->isActive())
        return names;
    auto walk = k->clone(ClientDataSet::CloneMode::ResetView);
    walk->setIndexFieldNames(u"N_KUBUN_CD"_s);
    for (walk->first(); !walk->eof(); walk->next())
        names << walk->fieldByName(u"N_KUBUN"_s).asString();
    return names;
}

DBEdit* headerEdit(QWidget* parent, const QString& name, ClientDataSet* ds, const QString& field, int width, bool readOnly)
{
    auto* e = new DBEdit(parent);
    e->setObjectName(name);
    e->setDataField(ds, field);
    if (width > 0)
        e->setFixedWidth(width);
    if (readOnly) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        e->setProperty("noEnterColor", true);
        QPalette p = e->palette();
        p.setColor(QPalette::Base, Colors::toQColor(ScreenContext::settings().ReadOnlyColor));
        e->setPalette(p);
    }
    return e;
}

QString amountText(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return {};
    double d = 0;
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

double amountOf(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return 0;
    if (v.metaType() == QMetaType::fromType<Money>())
        return v.value<Money>().orZero().toDouble();
    return v.toDouble();
}

}  // namespace

TF_nyukin_sub::TF_nyukin_sub(QWidget* parent)
    : LineEntryDialog(parent,
                      {.form = u"F_nyukin_sub"_s, .caption = u"入金伝票"_s, .dataset = DM_db_uriage->CDS_NYUKIN_SYU,
                       .keyField = u"N_GROUP_ID"_s, .key = Key::Reserved, .settingsGroup = u"Fnyukin_sub"_s},
                      kindLines())
{
    setObjectName(u"F_nyukin_sub"_s);
    RxDBGrid3 = DBGrid1;
    RxDBGrid3->setObjectName(u"RxDBGrid3"_s);
    RxDBGrid3->setToolTip(u"入金区分別の金額を入力します。"_s);
    // The slip's own line commands: no insert, subtotal, check marks or moves.
    for (QAction* a : {A_INSERT, A_DEL_LINE, A_SYOKEI, A_CHK_POPUP, A_BUF_WRITE, A_UP, A_DOWN, A_IME_KANKYO, A_ON_1, A_OFF_1,
                       A_ON_SUM, A_OFF_SUM, A_ON_ALL, A_OFF_ALL}) {
        a->setShortcut(QKeySequence());
        a->setEnabled(false);
        a->setVisible(false);
    }
    for (QAction* a : ToolBar1->actions())
        if (a->isSeparator())
            ToolBar1->removeAction(a);
    auto act = [this](const char* name, const QString& caption, const QKeySequence& key, const QString& hint,
                      std::function<void()> run) {
        QAction* a = addAction(QString::fromLatin1(name), caption, key, std::move(run));
        a->setToolTip(hint);
        return a;
    };
    A_DELETE = act("A_DELETE", u"行削除 ［F3］"_s, Qt::Key_F3, u"選択している行を削除します。"_s, [this] { A_DELETEExecute(); });
    A_COPY = act("A_COPY", u"複写 ［F8］"_s, Qt::Key_F8, u"直前の行の項目を複写します。"_s, [this] { A_COPYExecute(); });
    A_KOJI_LOAD = act("A_KOJI_LOAD", u"工事(&K)"_s, QKeySequence(), u"選択している工事の登録画面を呼び出します。"_s,
                      [this] { A_KOJI_LOADExecute(); });
    A_UKEOI_LIST = act("A_UKEOI_LIST", u"工事読込(&R)"_s, QKeySequence(), u"請負リストから請負伝票を読み込みます。"_s,
                       [this] { A_UKEOI_LISTExecute(); });
    A_ZANDAKA_LIST = act("A_ZANDAKA_LIST", u"残高リスト(&M)"_s, QKeySequence(), u"請求・入金残高のある工事を読み込みます。"_s,
                         [this] { A_ZANDAKA_LISTExecute(); });
    A_DENPYO = act("A_DENPYO", u"仕入伝票(&D)"_s, QKeySequence(), u"仕入伝票を同時に入力します。"_s, [this] { A_DENPYOExecute(); });
    ToolBar1->addActions({A_DELETE, A_COPY});
    ToolBar1->addSeparator();
    ToolBar1->addActions({A_KOJI_LOAD, A_UKEOI_LIST, A_ZANDAKA_LIST});
    ToolBar1->addSeparator();
    ToolBar1->addAction(A_DENPYO);
    for (QAction* a : {A_KOJI_LOAD, A_UKEOI_LIST, A_ZANDAKA_LIST})
        a->setEnabled(false);
    PM_GRID->clear();
    PM_GRID->addAction(A_DELETE);
    BB_COMMIT->setText(u"登録 ［F11］"_s);
    BB_COMMIT->setToolTip(u"内容を登録して画面を閉じます。"_s);
    BB_CANCEL->setText(u"中止 ［F12］"_s);
    BB_CANCEL->setToolTip(u"編集を中止して画面を閉じます。"_s);
    A_IMEMODE->setShortcut(QKeySequence(u"Ctrl+F1"_s));

    // Kind lines.
    column({.field = u"N_KUBUN"_s, .caption = u"入金区分"_s, .width = 95, .alignment = Qt::AlignHCenter,
            .pickList = kindNames(), .dropDownRows = 20});
    column({.field = u"TEGATA_NO"_s, .caption = u"記録番号"_s, .width = 150, .alignment = Qt::AlignHCenter});
    column({.field = u"TEGATA_KIJITSU"_s, .caption = u"期日"_s, .width = 80, .alignment = Qt::AlignHCenter,
            .picker = [this] { A_TEGATA_KIJITSUExecute(); }});
    column({.field = u"NYUKIN_KOMI"_s, .caption = u"金額"_s, .width = 80, .alignment = Qt::AlignRight});
    column({.field = u"BIKOU2"_s, .caption = u"備考"_s, .width = 400, .ime = Ime::Open});

    PageControl1 = linePages(u"区分別内訳(&S)"_s);
    PageControl1->setObjectName(u"PageControl1"_s);
    TS_SYU = PageControl1->widget(0);
    TS_SYU->setObjectName(u"TS_SYU"_s);
    createHeader();
    createProjectPage();
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int now) {
        if (now == page_)
            return;
        const int left = page_;
        bool ok = false;
        guard([&] { ok = leavePage(left); });
        if (!ok) {
            const QSignalBlocker quiet(PageControl1);
            PageControl1->setCurrentIndex(left);
            return;
        }
        page_ = now;
        guard([&] { pageShown(now); });
    });

    connect(&header(), &ClientDataSet::cellChanged, this, [this](int, int fieldIndex) { headerChanged(fieldIndex); });
    connect(RxDBGrid3, &TMultiTitleRxDBGrid::currentCellChanged, this, [this] { kindCellEntered(); });
    if (DM_keyhook)
        DM_keyhook->watch([p = QPointer<TF_nyukin_sub>(this)] { return static_cast<QWidget*>(p.data()); },
                          {u"RxDBGrid1"_s, u"RxDBGrid2"_s, u"RxDBGrid3"_s});
    startFocus(DBE_CUST_ID);
}

TF_nyukin_sub::~TF_nyukin_sub()
{
    disconnect(&header(), nullptr, this, nullptr);
    P_GRID->setDataSet(nullptr);
    for (ClientDataSet* ds : {DM_db_uriage->CDS_NYUKIN, DM_db_uriage->CDS_N_TMP, &header()})
        ds->close();
}

ClientDataSet& TF_nyukin_sub::header() const
{
    return *DM_db_uriage->CDS_N_MIDASHI;
}

ClientDataSet& TF_nyukin_sub::allocation() const
{
    return *DM_db_uriage->CDS_N_TMP;
}

// ---- layout ---------------------------------------------------------------------------------------

void TF_nyukin_sub::createHeader()
{
    auto* g = new QGridLayout(P_MIDASHI);
    g->setContentsMargins(4, 2, 4, 2);
    g->setHorizontalSpacing(6);
    auto label = [this](const QString& t) {
        auto* l = new QLabel(t, P_MIDASHI);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    ClientDataSet* h = &header();
    DBE_N_GROUP_ID = new QLineEdit(P_MIDASHI);
    DBE_N_GROUP_ID->setObjectName(u"DBE_N_GROUP_ID"_s);
    DBE_N_GROUP_ID->setReadOnly(true);
    DBE_N_GROUP_ID->setFocusPolicy(Qt::NoFocus);
    DBE_N_GROUP_ID->setFixedWidth(90);
    DBE_N_GROUP_ID->setProperty("noEnterColor", true);
    {
        QPalette p = DBE_N_GROUP_ID->palette();
        p.setColor(QPalette::Base, Colors::toQColor(ScreenContext::settings().ReadOnlyColor));
        DBE_N_GROUP_ID->setPalette(p);
    }
    DBE_CUST_ID = headerEdit(P_MIDASHI, u"DBE_CUST_ID"_s, h, u"CUST_ID"_s, 90, false);
    DBE_CUST_ID->setUpperCase(true);
    DBE_CUST_ID->setToolTip(u"顧客のコード番号を入力します。　[F4]キーでリストを表示します。"_s);
    DBE_CUST_NAME_S = headerEdit(P_MIDASHI, u"DBE_CUST_NAME_S"_s, h, u"CUST_NAME_S"_s, 240, true);
    DBE_NYUKIN_DATE = headerEdit(P_MIDASHI, u"DBE_NYUKIN_DATE"_s, h, u"NYUKIN_DATE"_s, 110, false);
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
    L_KESSAI->hide();
    g->addWidget(label(u"No"_s), 0, 0);
    g->addWidget(DBE_N_GROUP_ID, 0, 1);
    g->addWidget(L_KESSAI, 0, 2, 1, 2, Qt::AlignLeft);
    g->addWidget(label(u"顧客名"_s), 1, 0);
    g->addWidget(DBE_CUST_ID, 1, 1);
    g->addWidget(DBE_CUST_NAME_S, 1, 2);
    g->addWidget(label(u"入金日"_s), 2, 0);
    g->addWidget(DBE_NYUKIN_DATE, 2, 1);
    g->setColumnStretch(3, 1);
}

void TF_nyukin_sub::createProjectPage()
{
    TS_KOJI = new QWidget(PageControl1);
    TS_KOJI->setObjectName(u"TS_KOJI"_s);
    auto* v = new QVBoxLayout(TS_KOJI);
    v->setContentsMargins(2, 2, 2, 2);
    P_GRID = new FrozenGridPair(TS_KOJI);
    P_GRID->setObjectName(u"P_GRID"_s);
    P_GRID->setScrollingEditable();
    RxDBGrid1 = P_GRID->fixedGrid();
    RxDBGrid2 = P_GRID->scrollGrid();
    RxDBGrid1->setObjectName(u"RxDBGrid1"_s);
    RxDBGrid2->setObjectName(u"RxDBGrid2"_s);
    PM_GRID2 = new QMenu(this);
    PM_GRID2->setObjectName(u"PM_GRID2"_s);
    PM_GRID2->addAction(A_DELETE);
    PM_GRID2->addSeparator();
    PM_GRID2->addActions({A_KOJI_LOAD, A_UKEOI_LIST, A_ZANDAKA_LIST});
    for (TMultiTitleRxDBGrid* g : {RxDBGrid1, RxDBGrid2}) {
        g->setToolTip(u"工事ごとの入金額を入力します。"_s);
        g->setTitleHeight(32);
        // Rows tall enough for a code over a name.
        g->verticalHeader()->setDefaultSectionSize(34);
        g->applySettings(ScreenContext::settings());
        g->OnDrawColumnCell = [this, g](int row, const GridColumn& c, GridCellStyle& st) { paintAllocation(g, row, c, st); };
        g->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(g, &QWidget::customContextMenuRequested, this, [this, g](const QPoint& at) {
            if (!g->isEditing())
                PM_GRID2->popup(g->viewport()->mapToGlobal(at));
        });
    }
    const Qt::Alignment centre = Qt::AlignHCenter;
    P_GRID->setColumns({
        {.fieldName = u"KOJI_ID"_s, .caption = u"工事名"_s, .titleAlignment = centre, .width = 125, .readOnly = true},
        {.fieldName = u"K_ID"_s, .caption = u"請負名"_s, .titleAlignment = centre, .width = 95, .readOnly = true},
        {.fieldName = u"K_KUBUN"_s, .caption = u"請負区分"_s, .titleAlignment = centre, .width = 60, .alignment = centre,
         .readOnly = true},
        {.fieldName = u"MINYU"_s, .caption = u"未入金額"_s, .titleAlignment = centre, .width = 80, .alignment = Qt::AlignRight,
         .readOnly = true},
    }, {});
    RxDBGrid1->restoreLayout(ScreenContext::settings(), u"F_nyukin_sub"_s, 1);
    v->addWidget(P_GRID, 1);
    CB_TAX = new QCheckBox(u"消費税額を編集する(&T)"_s, TS_KOJI);
    CB_TAX->setObjectName(u"CB_TAX"_s);
    connect(CB_TAX, &QCheckBox::clicked, this, [this] { guard([this] { A_GRID_CHANGEExecute(); }); });
    v->addWidget(CB_TAX);
    PageControl1->addTab(TS_KOJI, u"工事別内訳(&U)"_s);
}

// ---- loading --------------------------------------------------------------------------------------

void TF_nyukin_sub::openLines()
{
    A_DATA_OPEN();
}

void TF_nyukin_sub::A_DATA_OPEN()
{
    const QScopedValueRollback<bool> quiet(loading_, true);
    TDM_db_uriage& m = *DM_db_uriage;
    lines().setIndexFieldNames(QString());
    m.NYUKIN_OPEN(KEY_ID);
    ClientDataSet& h = header();
    if (h.isEmpty())
        throw std::runtime_error("receipt header missing");
    h.fieldByName(u"NYUKIN_DATE"_s).setDisplayFormat(u"yyyy/mm/dd"_s);
    lines().fieldByName(u"TEGATA_KIJITSU"_s).setDisplayFormat(u"yyyy/mm/dd"_s);
    if (!m.N_TMP_OPEN()) {
        A_COMMIT->setEnabled(false);
        BB_COMMIT->setEnabled(false);
    }
    P_GRID->setDataSet(&allocation());
    if (isNewRecord()) {
        h.edit();
        if (!CUST_ID.isEmpty())
            h.fieldByName(u"CUST_ID"_s).setValue(CUST_ID);
        if (NyukinDate.isValid())
            h.fieldByName(u"NYUKIN_DATE"_s).setValue(QDateTime(NyukinDate, QTime()));
        // The customer's rounding rule is copied into a new receipt only.
        QString rule = u"四捨五入"_s;
        if (DM_db_lookup && !CUST_ID.isEmpty()) {
            const QVariant v = DM_db_lookup->CDS_T_CUSTMOR->lookup(u"CUST_ID"_s, {CUST_ID}, u"TAX_HASU"_s);
            if (v.isValid())
                rule = v.toString();
        }
        h.fieldByName(u"TAX_KUBUN"_s).setValue(rule);
        h.post();
    } else {
        const QDate day = h.fieldByName(u"NYUKIN_DATE"_s).asDate();
        if (day.isValid() && !kisyuOk(day, false)) {
            A_COMMIT->setEnabled(false);
            BB_COMMIT->setEnabled(false);
        }
    }
    L_KESSAI->setVisible(!h.fieldByName(u"DENPYO_GROUP_ID"_s).asString().isEmpty());
    DBE_N_GROUP_ID->setText(h.fieldByName(u"N_GROUP_ID"_s).displayText());
    for (DBEdit* e : P_MIDASHI->findChildren<DBEdit*>())
        e->reload();
    A_GRID_INIExecute();
    headerChanges_ = h.changeCount();
    lineChanges_ = lines().changeCount();
    N_TMP_CHANGE_CNT = allocation().changeCount();
}

void TF_nyukin_sub::showEvent(QShowEvent* event)
{
    const bool first = !property("nyukinShown").toBool();
    LineEntryDialog::showEvent(event);
    if (!first)
        return;
    setProperty("nyukinShown", true);
    if (!RxDBGrid3->layoutRestored())
        RxDBGrid3->fitColumnWithoutLayout(u"BIKOU2"_s);
    {
        const QSignalBlocker quiet(PageControl1);
        PageControl1->setCurrentIndex(0);
        page_ = 0;
    }
    DBE_CUST_ID->setFocus(Qt::OtherFocusReason);
    N_TMP_CHANGE_CNT = allocation().changeCount();
}

// ---- header ---------------------------------------------------------------------------------------

void TF_nyukin_sub::headerChanged(int fieldIndex)
{
    ClientDataSet& h = header();
    const Field* f = h.isActive() ? h.field(fieldIndex) : nullptr;
    if (!f)
        return;
    if (f->name() == u"CUST_ID")
        DBE_CUST_NAME_S->reload();
}

void TF_nyukin_sub::A_CUST_LISTExecute()
{
    DBE_CUST_ID->updateRecord();
    const QString code = header().fieldByName(u"CUST_ID"_s).displayText();
    const QString id = ConditionDialog::pickCode(PickerKind::CustList, code.trimmed().toUpper(), u"CUST_ID"_s);
    if (id.isEmpty())
        return;
    storePicked(DBE_CUST_ID, u"CUST_ID"_s, id, {DBE_CUST_NAME_S});
}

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

void TF_nyukin_sub::kindCellEntered()
{
    ClientDataSet& ds = lines();
    if (loading_ || !ds.isActive() || !RxDBGrid3->hasFocus())
        return;
    const QModelIndex at = RxDBGrid3->currentIndex();
    if (!at.isValid() || RxDBGrid3->fieldNameOfLogical(at.column()) != u"N_KUBUN" || RxDBGrid3->isEditing())
        return;
    if (!ds.isEmpty() && !ds.fieldByName(u"N_KUBUN_ID"_s).asString().isEmpty())
        return;
    // A line without kind opens the list of kinds at once.
    QTimer::singleShot(0, this, [this, at = QPersistentModelIndex(at)] {
        if (!at.isValid() || RxDBGrid3->currentIndex() != QModelIndex(at) || RxDBGrid3->isEditing() || !RxDBGrid3->hasFocus())
            return;
        RxDBGrid3->edit(at);
        if (auto* box = qobject_cast<QComboBox*>(RxDBGrid3->indexWidget(at)))
            box->showPopup();
    });
}

void TF_nyukin_sub::A_TEGATA_KIJITSUExecute()
{
    ClientDataSet& ds = lines();
    if (!ds.isActive())
        return;
    startFirstLine();
    const QDate preset = ds.isEmpty() ? QDate() : ds.fieldByName(u"TEGATA_KIJITSU"_s).asDate();
    const std::optional<QDate> d = TF_calendar::pick(u"手形期日"_s, preset.isValid() ? preset : QDate::currentDate(), this);
    if (!d)
        return;
    dropEditor();
    if (ds.state() == ClientDataSet::State::Browse)
        ds.edit();
    ds.fieldByName(u"TEGATA_KIJITSU"_s).setValue(QDateTime(*d, QTime()));
    RxDBGrid3->setFocus(Qt::OtherFocusReason);
    moveToNextColumn();
}

// Posts the line being edited; a new line nobody typed into is dropped. False, after the line check's
// message, when the check refused it.
bool TF_nyukin_sub::postLines(ClientDataSet& ds)
{
    if (!ds.isActive() || ds.state() == ClientDataSet::State::Browse)
        return true;
    if (&ds == &lines() && ds.state() == ClientDataSet::State::Insert && !ds.isModified()) {
        ds.cancel();
        return true;
    }
    try {
        ds.post();
    } catch (const ValidationError& e) {
        Msg::warn(e.message(), nullptr, this);
        return false;
    }
    return ds.state() == ClientDataSet::State::Browse;
}

void TF_nyukin_sub::closeEditor(TMultiTitleRxDBGrid* grid, bool commit)
{
    if (!grid->isEditing())
        return;
    if (QWidget* e = grid->indexWidget(grid->currentIndex())) {
        if (commit)
            QMetaObject::invokeMethod(grid, "commitData", Qt::DirectConnection, Q_ARG(QWidget*, e));
        QMetaObject::invokeMethod(grid, "closeEditor", Qt::DirectConnection, Q_ARG(QWidget*, e),
                                  Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
    }
}

bool TF_nyukin_sub::leavePage(int page)
{
    PageControl1->setFocus(Qt::OtherFocusReason);
    if (page == 0) {
        // A kind line being typed must pass its check before the kinds are left.
        closeEditor(RxDBGrid3, true);
        return postLines(lines());
    }
    closeEditor(RxDBGrid2, true);
    return postLines(allocation());
}

void TF_nyukin_sub::pageShown(int page)
{
    if (page == 0) {
        A_COPY->setEnabled(true);
        for (QAction* a : {A_UKEOI_LIST, A_ZANDAKA_LIST, A_KOJI_LOAD})
            a->setEnabled(false);
        RxDBGrid3->setFocus(Qt::OtherFocusReason);
        return;
    }
    A_COPY->setEnabled(false);
    for (QAction* a : {A_UKEOI_LIST, A_ZANDAKA_LIST, A_KOJI_LOAD})
        a->setEnabled(true);
    A_GRID_INIExecute();
    const bool onlyTotals = allocation().isActive() && allocation().recordCount() <= 3;
    if (isNewRecord() && onlyTotals && !header().fieldByName(u"CUST_NAME_S"_s).asString().isEmpty()) {
        QApplication::processEvents();
        if (Msg::ask(u"未入金残高のある工事を一括で読み込みますか？"_s, QMessageBox::Yes, this)) {
            repaint();
            A_KOJI_READExecute();
        }
    }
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
    for (int i = 0; i + 2 < RxDBGrid2->columnCount(); ++i)
        out << RxDBGrid2->column(i).fieldName.mid(1);
    return out;
}

void TF_nyukin_sub::A_GRID_INIExecute()
{
    postLines(lines());
    ClientDataSet& t = allocation();
    if (!t.isActive())
        return;
    const QString here = t.isEmpty() ? QString() : t.fieldByName(u"K_ID"_s).asString();
    // A kind is in use while its kind lines hold an amount or an allocation of it remains.
    auto walk = t.clone(ClientDataSet::CloneMode::ResetView);
    QHash<int, QHash<QString, double>> totals;
    for (walk->first(); !walk->eof(); walk->next()) {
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
        if (totals.value(int(TDM_db_uriage::TmpRow::ByKind)).value(id) == 0 &&
            totals.value(int(TDM_db_uriage::TmpRow::Difference)).value(id) == 0)
            continue;
        cols << GridColumn{.fieldName = letter + id, .caption = kindName(id), .titleAlignment = centre, .width = 80,
                           .alignment = Qt::AlignRight, .imeMode = imClose};
    }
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

void TF_nyukin_sub::A_GRID_CHANGEExecute()
{
    closeEditor(RxDBGrid2, true);
    QList<GridColumn> cols = RxDBGrid2->columns();
    const QString letter = CB_TAX->isChecked() ? u"T"_s : u"K"_s;
    for (int i = 0; i + 2 < cols.size(); ++i)
        cols[i].fieldName = letter + cols[i].fieldName.mid(1, 20);
    const QModelIndex at = RxDBGrid2->currentIndex();
    RxDBGrid2->setColumns(cols);
    if (at.isValid() && RxDBGrid2->model())
        RxDBGrid2->setCurrentIndex(RxDBGrid2->model()->index(at.row(), at.column()));
    RxDBGrid2->viewport()->update();
    RxDBGrid1->viewport()->update();
}

bool TF_nyukin_sub::onTotalRow() const
{
    const ClientDataSet& t = allocation();
    return t.isActive() && !t.isEmpty() && t.fieldByName(u"KOJI_ID"_s).asString() == kTotalKoji;
}

void TF_nyukin_sub::addContract(const QString& kojiId, const QString& kId)
{
    ClientDataSet& t = allocation();
    if (!t.isActive() || kId.isEmpty())
        return;
    postLines(t);
    // A contract already listed is only moved to.
    if (t.locate(u"KOJI_ID;K_ID"_s, {kojiId, kId}))
        return;
    DM_db_uriage->N_TMP_ADD_CONTRACT(kojiId, kId);
    t.locate(u"KOJI_ID;K_ID"_s, {kojiId, kId});
}

void TF_nyukin_sub::A_KOJI_READExecute()
{
    ClientDataSet& h = header();
    QList<QPair<QString, QString>> contracts;
    {
        Screen::BusyCursor busy;
        TF_minyukin_list list(this);
        const QString cust = h.fieldByName(u"CUST_ID"_s).asString();
        list.setReference(cust, TF_minyukin_list::customerLabel(cust), h.fieldByName(u"NYUKIN_DATE"_s).asDate());
        list.DATASET_OPEN();
        ClientDataSet& rows = list.list();
        for (rows.first(); !rows.eof(); rows.next()) {
            if (CustomerBalances::isTotalRow(rows))
                continue;
            if (amountOf(rows.fieldByName(u"MINYU"_s).value()) == 0)
                continue;
            contracts << qMakePair(rows.fieldByName(u"KOJI_ID"_s).asString(), rows.fieldByName(u"K_ID"_s).asString());
        }
    }
    DM_db_uriage->N_TMP_ADD_CONTRACTS(contracts);
}

void TF_nyukin_sub::A_ZANDAKA_LISTExecute()
{
    ClientDataSet& h = header();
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
    const auto choice = TF_minyukin_list::pick(this, cust, day);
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
    std::unique_ptr<TF_ukeoi_list> list;
    {
        Screen::BusyCursor busy;
        list = std::make_unique<TF_ukeoi_list>(this);
        if (list->CB_KANSEI && list->CB_KANSEI->count() > 1)
            list->CB_KANSEI->setCurrentIndex(1);
        if (list->P_KANSEI)
            list->P_KANSEI->setVisible(true);
        list->KYOTSU_FLG = true;
        list->CUST_ID = cust;
        list->E_ID->clear();
        list->UKEOI_LIST_OPEN(QString());
    }
    list->exec();
    repaint();
    if (list->SEL_FLG)
        addContract(list->KOJI_ID, list->SEL_K_ID);
}

void TF_nyukin_sub::A_KOJI_LOADExecute()
{
    ClientDataSet& t = allocation();
    if (!t.isActive() || t.isEmpty())
        return;
    const QString koji = t.fieldByName(u"KOJI_ID"_s).asString();
    if (koji == kTotalKoji || koji == u"0000000000" || koji == TDM_db_uriage::deletedId())
        return;
    if (!Rights::hasRight(u"A_M_KOJI"_s, Rights::kKoji, this))
        return;
    if (ScreenContext::projectEditOpen()) {
        Msg::warn(u"すでに工事登録画面が開かれています。"_s, nullptr, this);
        return;
    }
    bool saved = false;
    {
        Screen::BusyCursor busy;
        saved = ScreenContext::projectEdit(this, {.isNew = false, .kojiId = koji, .kojiCd = t.fieldByName(u"KOJI_CD"_s).asString()});
    }
    repaint();
    if (saved) {
        if (DM_db_lookup)
            DM_db_lookup->refreshLookup(u"CDS_T_KOJI"_s);
        Field& date = header().fieldByName(u"NYUKIN_DATE"_s);
        DM_db_uriage->CDS_N_MIDASHINYUKIN_DATEChange(date);
    }
}

void TF_nyukin_sub::paintAllocation(TMultiTitleRxDBGrid* grid, int row, const GridColumn& col, GridCellStyle& st)
{
    ClientDataSet& t = allocation();
    if (!t.isActive() || row < 0 || row >= t.viewRowCount())
        return;
    auto value = [&](const QString& name) {
        const Field* f = t.field(name);
        return f ? t.cellValue(row, f->index()) : QVariant();
    };
    auto text = [&](const char* name) { return value(QString::fromLatin1(name)).toString(); };
    const ProgramSettings& s = ScreenContext::settings();
    const QPalette& pal = grid->palette();
    const bool total = text("KOJI_ID") == kTotalKoji;
    const QString& f = col.fieldName;
    const bool kind = (f.startsWith(u'K') || f.startsWith(u'T')) && f.size() == 11 && f.mid(1).toLongLong() >= 0 &&
                      DM_db_uriage->tmpKinds().contains(f.mid(1));
    const bool current = row == t.currentRow() && grid->hasFocus() && grid->currentIndex().isValid() &&
                         grid->fieldNameOfLogical(grid->currentIndex().column()) == f;
    const QColor window = pal.color(QPalette::Base);
    const QColor shade = Colors::toQColor(s.GridColor, pal);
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
        amount(value(f), tax && amountOf(value(f)) >= 0);
    } else if (kind || f == u"K_KEI") {
        const QString id = f == u"K_KEI" ? QString() : f.mid(1);
        const QString kField = f == u"K_KEI" ? u"K_KEI"_s : u"K"_s + id;
        const QString tField = f == u"K_KEI" ? u"T_KEI"_s : u"T"_s + id;
        if (!tax) {
            amount(value(kField), false);
            if (!total && kind && amountOf(value(kField)) < 0)
                st.text = ink;  // project rows draw their amounts in the window text
        } else if (total) {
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

bool TF_nyukin_sub::projectKey(QKeyEvent* key)
{
    const int k = key->key();
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    if ((k == Qt::Key_Delete && mods == Qt::ControlModifier) || (k == Qt::Key_Insert && mods == Qt::NoModifier))
        return true;
    // A total row takes no typing; the arrows and Tab still move.
    if (onTotalRow() && !key->text().isEmpty() && k != Qt::Key_Tab && k != Qt::Key_Backtab && !isEnter(key))
        return true;
    if (isEnter(key) && mods == Qt::NoModifier && RxDBGrid2->isEditing()) {
        closeEditor(RxDBGrid2, true);
        const QModelIndex at = RxDBGrid2->currentIndex();
        int next = at.column() + 1;
        while (next < RxDBGrid2->columnCount() && RxDBGrid2->column(RxDBGrid2->columnOfField(RxDBGrid2->fieldNameOfLogical(next))).readOnly)
            ++next;
        if (next < RxDBGrid2->columnCount())
            RxDBGrid2->setCurrentIndex(RxDBGrid2->model()->index(at.row(), next));
        return true;
    }
    if (isEnter(key) && onTotalRow())
        return true;
    return false;
}

// ---- commands -------------------------------------------------------------------------------------

void TF_nyukin_sub::A_DELETEExecute()
{
    QWidget* focus = QApplication::focusWidget();
    if (below(P_GRID, focus) || PageControl1->currentIndex() == 1) {
        ClientDataSet& t = allocation();
        if (!t.isActive() || t.recordCount() <= 3 || onTotalRow())
            return;
        if (!Msg::ask(u"選択している工事を削除してよろしいですか？"_s, QMessageBox::Yes, this))
            return;
        closeEditor(RxDBGrid2, false);
        if (t.state() != ClientDataSet::State::Browse)
            t.cancel();
        t.deleteRecord();
        return;
    }
    ClientDataSet& ds = lines();
    if (!ds.isActive() || ds.isEmpty())
        return;
    if (ds.state() == ClientDataSet::State::Insert && !ds.isModified()) {
        ds.cancel();
        return;
    }
    if (!DM_db_uriage->CDS_NYUKIN_SYU_DELETE_CHK()) {
        Msg::warn(u"削除する前に工事別内訳の"_s + kindName(ds.fieldByName(u"N_KUBUN_ID"_s).asString()) +
                      u"の金額をクリアしてください。"_s,
                  nullptr, this);
        return;
    }
    if (!Msg::ask(u"選択している入金を削除してよろしいですか？"_s, QMessageBox::Yes, this))
        return;
    closeEditor(RxDBGrid3, false);
    if (ds.state() == ClientDataSet::State::Insert) {
        ds.cancel();
        return;
    }
    if (ds.state() == ClientDataSet::State::Edit)
        ds.cancel();
    ds.deleteRecord();
}

void TF_nyukin_sub::A_COPYExecute()
{
    if (PageControl1->currentIndex() != 0 || !below(RxDBGrid3, QApplication::focusWidget()))
        return;
    ClientDataSet& ds = lines();
    if (!ds.isActive() || ds.isEmpty())
        return;
    const QModelIndex at = RxDBGrid3->currentIndex();
    if (!at.isValid())
        return;
    QString field = RxDBGrid3->fieldNameOfLogical(at.column());
    if (field == u"N_KUBUN")
        field = u"N_KUBUN_ID"_s;  // the kind list copies the kind itself
    if (!ds.field(field))
        return;
    // The line above; the last posted one while a line is appended.
    const int source = ds.state() == ClientDataSet::State::Insert && ds.currentRow() >= ds.viewRowCount() - 1
                           ? ds.viewRowCount() - 2
                           : ds.currentRow() - 1;
    if (source < 0)
        return;
    const QVariant v = ds.cellValue(source, ds.fieldByName(field).index());
    closeEditor(RxDBGrid3, false);
    if (ds.state() == ClientDataSet::State::Browse)
        ds.edit();
    ds.fieldByName(field).setValue(v);
    RxDBGrid3->viewport()->update();
    if (!ScreenContext::settings().EnterKeyCopyFlg)
        moveToNextColumn();
}

bool TF_nyukin_sub::Error_Chk()
{
    ClientDataSet& h = header();
    if (h.fieldByName(u"NYUKIN_DATE"_s).isNull()) {
        Msg::warn(u"入金日を入力してください。"_s, DBE_NYUKIN_DATE, this);
        return false;
    }
    const QString cust = h.fieldByName(u"CUST_ID"_s).asString();
    const bool known = !cust.isEmpty() && DM_db_lookup &&
                       DM_db_lookup->CDS_T_CUSTMOR->lookup(u"CUST_ID"_s, {cust}, u"CUST_ID"_s).isValid();
    if (!cust.isEmpty() && !known) {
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
    if (lines().isEmpty()) {
        PageControl1->setCurrentIndex(0);
        Msg::warn(u"「区分別内訳」を入力してください。"_s, nullptr, this);
        return false;
    }
    if (DM_db_uriage->CDS_NYUKIN->isEmpty()) {
        PageControl1->setCurrentIndex(1);
        Msg::warn(u"「工事別内訳」を入力してください。"_s, nullptr, this);
        return false;
    }
    if (!DM_db_uriage->NYUKIN_SAI_CHK()) {
        PageControl1->setCurrentIndex(1);
        Msg::warn(u"「区分別合計」と「工事別合計」に差異があります。\r\n合計額が等しくなるように各工事に入金額を振り分けてください。"_s,
                  nullptr, this);
        return false;
    }
    return true;
}

void TF_nyukin_sub::A_COMMITExecute()
{
    if (!A_COMMIT->isEnabled() || !lines().isActive())
        return;
    ClientDataSet& h = header();
    for (DBEdit* e : {DBE_CUST_ID, DBE_NYUKIN_DATE})
        if (e->hasFocus() && !e->updateRecord())
            return;
    const QDate day = h.fieldByName(u"NYUKIN_DATE"_s).asDate();
    if (day.isValid() && !kisyuOk(day))
        return;
    BB_COMMIT->setFocus();
    closeEditor(RxDBGrid3, true);
    closeEditor(RxDBGrid2, true);
    if (!postLines(lines()) || !postLines(allocation()))
        return;
    TDM_db_uriage& m = *DM_db_uriage;
    if (!m.CDS_NYUKIIN_MAKE_DATA()) {
        Msg::error(u"入金データのセットに失敗しました。"_s, this);
        return;
    }
    m.NYUKIN_SUMS_SET();
    if (!Error_Chk())
        return;
    bool ok = false;
    {
        Screen::BusyCursor busy;
        ok = m.NYUKIN_COMMIT();  // rows changed meanwhile throw ApplyConflict: the slip stays open as typed
    }
    if (!ok) {
        Msg::error(declaration().registerError, this);
        return;
    }
    COMMIT_FLG = true;
    EDIT_FLG = false;
    done(Accepted);
}

bool TF_nyukin_sub::Cancel_Chk()
{
    auto pending = [](const ClientDataSet& ds) {
        return ds.isActive() && ds.state() != ClientDataSet::State::Browse &&
               !(ds.state() == ClientDataSet::State::Insert && !ds.isModified());
    };
    const ClientDataSet& h = header();
    const ClientDataSet& l = lines();
    const ClientDataSet& t = allocation();
    const bool changed = pending(h) || pending(l) || pending(t) || (h.isActive() && h.changeCount() > headerChanges_) ||
                         (l.isActive() && l.changeCount() > lineChanges_) ||
                         (t.isActive() && t.changeCount() > N_TMP_CHANGE_CNT);
    return !changed || Msg::askCancel(this);
}

void TF_nyukin_sub::CANCEL_SUB()
{
    closeEditor(RxDBGrid3, false);
    closeEditor(RxDBGrid2, false);
    for (ClientDataSet* ds : {DM_db_uriage->CDS_NYUKIN, &lines(), &allocation()}) {
        if (!ds->isActive())
            continue;
        if (ds->state() != ClientDataSet::State::Browse)
            ds->cancel();
        if (ds != &allocation())
            ds->cancelUpdates();
    }
    ClientDataSet& h = header();
    if (h.isActive()) {
        if (h.state() != ClientDataSet::State::Browse)
            h.cancel();
        h.cancelUpdates();
    }
    // A cancelled new receipt gives its reserved number back; a failed delete is told, the dialog closes.
    if (isNewRecord() && !KEY_ID.isEmpty() && !DM_db_uriage->NYUKIN_DELETE(KEY_ID))
        Msg::error(u"削除エラーが発生しました。"_s, this);
    EDIT_FLG = false;
    COMMIT_FLG = false;
    done(Rejected);
}

void TF_nyukin_sub::done(int result)
{
    if (ScreenContext::settings().GridSave)
        RxDBGrid1->storeLayout(ScreenContext::settings(), u"F_nyukin_sub"_s, 1);
    LineEntryDialog::done(result);
}

// ---- purchase slip with the receipt ---------------------------------------------------------------

void TF_nyukin_sub::A_DENPYOExecute()
{
    // Entering or changing a purchase slip needs the purchase right, as the purchase screens ask.
    if (!Rights::hasRight(u"A_DENPYO_ICHIRAN1"_s, Rights::kNoRight, this))
        return;
    if (F_denpyo_sub) {
        Msg::warn(u"すでに仕入伝票画面が開かれています。"_s, nullptr, this);
        return;
    }
    if (!DM_db_shiire)
        return;
    ClientDataSet& h = header();
    const QString linked = h.fieldByName(u"DENPYO_GROUP_ID"_s).asString();
    Screen::BusyCursor busy;
    TF_denpyo_sub dialog(this);
    if (linked.isEmpty()) {
        DM_db_shiire->SetGYOSYA_ID(QString());
        DM_db_shiire->SetDENPYO_GROUP_ID(QString());
        const QDate day = h.fieldByName(u"NYUKIN_DATE"_s).asDate();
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
    if (linked.isEmpty() && dialog.COMMIT_FLG) {
        if (h.state() == ClientDataSet::State::Browse)
            h.edit();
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
    if (event->type() == QEvent::KeyPress && isActiveWindow() && (below(RxDBGrid2, watched) || below(RxDBGrid1, watched))) {
        bool handled = false;
        guard([&] { handled = projectKey(static_cast<QKeyEvent*>(event)); });
        return handled;
    }
    return LineEntryDialog::eventFilter(watched, event);
}
