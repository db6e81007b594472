#include "Fkessai_sub.h"

#include "Fdensai_list.h"
#include "Fkessai_sub_ime.h"
#include "Fukete_list.h"

#include <controls/ConditionDialog.h>
#include <controls/DBEdit.h>
#include <controls/Fcalender.h>
#include <controls/MessageBox.h>
#include <controls/ScreenContext.h>
#include <controls/ScreenSupport.h>
#include <data/DMdb_lookup.h>
#include <data/DMdb_shiire.h>
#include <data/KessaiChecks.h>
#include <data/ProjectLists.h>
#include <data/RowSums.h>
#include <dataset/ClientDataSet.h>
#include <platform/Colors.h>
#include <platform/Money.h>
#include <platform/Settings.h>

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

using namespace Qt::StringLiterals;

TF_kessai_sub* F_kessai_sub = nullptr;

namespace {

bool isEnter(const QKeyEvent* k)
{
    return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
}

bool below(const QWidget* parent, const QObject* o)
{
    const auto* w = qobject_cast<const QWidget*>(o);
    return parent && w && (parent == w || parent->isAncestorOf(w));
}

LineEntryDialog::Lines paymentLines()
{
    LineEntryDialog::Lines l;
    l.keyField = u"KES_SYU_ID"_s;
    l.headerFields = 0;
    l.size = QSize(757, 631);
    l.minimum = QSize(757, 400);
    l.sums = {{u"合計"_s, u"SUM_KESSAI_KOMI"_s}};
    l.layoutNumber = 3;
    return l;
}

QStringList kindNames()
{
    QStringList names;
    ClientDataSet* kinds = DM_db_lookup ? DM_db_lookup->CDS_T_KESSAI_KUBUN : nullptr;
    if (!kinds || !kinds->isActive())
        return names;
    auto walk = kinds->clone(ClientDataSet::CloneMode::ResetView);
    walk->setIndexFieldNames(u"KES_KUBUN_CD"_s);
    for (walk->first(); !walk->eof(); walk->next())
        names << walk->fieldByName(u"KES_KUBUN"_s).asString();
    return names;
}

DBEdit* headerEdit(QWidget* parent, const QString& name, ClientDataSet* ds, const QString& field, int width, bool readOnly,
                   Qt::Alignment align = Qt::AlignLeft)
{
    auto* e = new DBEdit(parent);
    e->setObjectName(name);
    e->setDataField(ds, field);
    e->setAlignment(align);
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

// A read-only box of a figure, on the read-only colour and outside the tab order.
QLineEdit* figureBox(QWidget* parent, const QString& name, int width)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setAlignment(Qt::AlignRight);
    e->setFixedWidth(width);
    e->setProperty("noEnterColor", true);
    QPalette p = e->palette();
    p.setColor(QPalette::Base, Colors::toQColor(ScreenContext::settings().ReadOnlyColor));
    e->setPalette(p);
    return e;
}

const QStringList kDiscountImeFields{u"HOJO_KAMOKU_ID"_s, u"KOJI_ID"_s, u"KOSYU_ID"_s, u"BIKOU"_s};

}  // namespace

TF_kessai_sub::TF_kessai_sub(QWidget* parent)
    : LineEntryDialog(parent,
                      {.form = u"F_kessai_sub"_s, .caption = u"支払伝票"_s, .dataset = DM_db_shiire->CDS_KES_SYU,
                       .keyField = u"KES_GROUP_ID"_s, .key = Key::Reserved, .settingsGroup = u"Fkessai_sub"_s},
                      paymentLines())
{
    setObjectName(u"F_kessai_sub"_s);
    RxDBGrid3 = DBGrid1;
    RxDBGrid3->setToolTip(u"支払の区分ごとの金額を入力します。"_s);
    // The slip's own line commands: delete and copy act on the focused grid, nothing else.
    for (QAction* a : {A_INSERT, A_DEL_LINE, A_SYOKEI, A_CHK_POPUP, A_BUF_WRITE, A_UP, A_DOWN, LineEntryDialog::A_IME_KANKYO,
                       A_ON_1, A_OFF_1, A_ON_SUM, A_OFF_SUM, A_ON_ALL, A_OFF_ALL}) {
        a->setShortcut(QKeySequence());
        a->setEnabled(false);
        a->setVisible(false);
    }
    for (QAction* a : ToolBar1->actions())
        if (a->isSeparator())
            ToolBar1->removeAction(a);
    A_DELETE = addAction(u"A_DELETE"_s, u"行削除 ［F3］"_s, Qt::Key_F3, [this] { A_DELETEExecute(); });
    A_COPY = addAction(u"A_COPY"_s, u"複写 ［F8］"_s, Qt::Key_F8, [this] { A_COPYExecute(); });
    A_COPY->setToolTip(u"直前の行の項目を複写します。"_s);
    A_IME_KANKYO2 = addAction(u"A_IME_KANKYO"_s, u"IME設定"_s, QKeySequence(), [this] { A_IME_KANKYOExecute(); });
    A_SETTEI = addAction(u"A_SETTEI"_s, u"設定(&C)"_s, QKeySequence(), [] {});
    A_SETTEI->setToolTip(u"設定を行います。"_s);
    auto* settingsMenu = new QMenu(this);
    settingsMenu->setObjectName(u"PM_SETTEI"_s);
    settingsMenu->addAction(A_IME_KANKYO2);
    A_SETTEI->setMenu(settingsMenu);
    ToolBar1->addAction(A_DELETE);
    ToolBar1->addAction(A_COPY);
    ToolBar1->addSeparator();
    ToolBar1->addAction(A_SETTEI);
    if (auto* b = qobject_cast<QToolButton*>(ToolBar1->widgetForAction(A_SETTEI)))
        b->setPopupMode(QToolButton::InstantPopup);
    PM_GRID->clear();
    PM_GRID->addAction(A_DELETE);

    // Payment grid.
    column({.field = u"KES_KUBUN"_s, .caption = u"支払区分"_s, .width = 100, .pickList = kindNames(), .dropDownRows = 20});
    auto blueOnNotes = [this](const char* field) {
        return [this, field](int row, GridCellStyle& st) {
            if (cellValue(row, u"MAWASHI_FLG"_s).toString() == u"1")
                st.text = Qt::blue;
            (void)field;
        };
    };
    column({.field = u"N_SYU_ID"_s, .caption = u"入金No"_s, .width = 70, .alignment = Qt::AlignRight, .picker = [this] {
                if (cellValue(lines().currentRow(), u"MAWASHI_FLG"_s).toString() == u"1")
                    A_UKETE_LISTExecute();
                else if (cellValue(lines().currentRow(), u"J_DENSAI_FLG"_s).toString() == u"1")
                    A_DENSAI_LISTExecute();
            }});
    column({.field = u"TEGATA_NO"_s, .caption = u"記録番号"_s, .width = 150, .draw = blueOnNotes("TEGATA_NO")});
    column({.field = u"TEGATA_KIJITSU"_s, .caption = u"期日"_s, .width = 80, .alignment = Qt::AlignHCenter,
            .picker = [this] { A_TEGATA_KIJITSUExecute(); }, .draw = blueOnNotes("TEGATA_KIJITSU")});
    column({.field = u"KESSAI_KOMI"_s, .caption = u"金額"_s, .width = 80, .alignment = Qt::AlignRight, .draw = blueOnNotes("KESSAI_KOMI")});
    column({.field = u"BIKOU"_s, .caption = u"備考"_s, .width = 400, .ime = Ime::Open});

    PageControl1 = linePages(u"支払内訳(&S)"_s);
    TS_SHIHARAI = PageControl1->widget(0);
    TS_SHIHARAI->setObjectName(u"TS_SHIHARAI"_s);
    createHeader();
    createDiscountPage();
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int now) {
        if (now == page_)
            return;
        const int left = page_;
        if (!leavePage(left)) {
            const QSignalBlocker quiet(PageControl1);
            PageControl1->setCurrentIndex(left);
            return;
        }
        page_ = now;
    });

    Timer1 = new QTimer(this);
    Timer1->setObjectName(u"Timer1"_s);
    Timer1->setInterval(200);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, [this] { guard([this] { Timer1Timer(); }); });

    connect(&header(), &ClientDataSet::cellChanged, this, [this](int, int fieldIndex) { headerChanged(fieldIndex); });
    connect(&lines(), &ClientDataSet::cellChanged, this, [this](int, int fieldIndex) {
        const Field* f = lines().isActive() ? lines().field(fieldIndex) : nullptr;
        if (f && f->name() == u"KES_KUBUN_ID")
            followKind();
    });
    connect(&lines(), &ClientDataSet::currentChanged, this, [this](int) { followKind(); });
    connect(RxDBGrid3, &TMultiTitleRxDBGrid::currentCellChanged, this, [this] { paymentCellEntered(); });
    for (ClientDataSet* ds : {&discounts(), &header()}) {
        connect(ds, &ClientDataSet::reset, this, &TF_kessai_sub::showFigures);
        connect(ds, &ClientDataSet::cellChanged, this, &TF_kessai_sub::showFigures);
        connect(ds, &ClientDataSet::rowsRemoved, this, &TF_kessai_sub::showFigures);
        connect(ds, &ClientDataSet::rowsInserted, this, &TF_kessai_sub::showFigures);
    }
    // F4 in the discount grid runs its cell's picker.
    connect(A_LIST, &QAction::triggered, this, [this] {
        if (!below(RxDBGrid1, QApplication::focusWidget()))
            return;
        const int c = RxDBGrid1->currentIndex().column();
        const QString field = c < 0 ? QString() : RxDBGrid1->fieldNameOfLogical(c);
        if (field == u"HOJO_KAMOKU_ID")
            guard([this] { A_HOJO_KAMOKU_LISTExecute(); });
        else if (field == u"KOJI_ID")
            guard([this] { A_KOJI_LISTExecute(); });
        else if (field == u"KOSYU_ID")
            guard([this] { A_KOSYU_LISTExecute(); });
    });
    startFocus(E_GYOSYA_CD);
}

TF_kessai_sub::~TF_kessai_sub()
{
    for (ClientDataSet* ds : {&header(), &discounts()})
        disconnect(ds, nullptr, this, nullptr);
    disconnect(&lines(), nullptr, this, nullptr);
    RxDBGrid1->setDataSet(nullptr);
    for (ClientDataSet* ds : {&discounts(), &header(), DM_db_shiire->CDS_UKETE_TMP})
        ds->close();
}

ClientDataSet& TF_kessai_sub::header() const
{
    return *DM_db_shiire->CDS_KES_MIDASHI;
}

ClientDataSet& TF_kessai_sub::discounts() const
{
    return *DM_db_shiire->CDS_KES_NEBIKI;
}

// ---- layout ---------------------------------------------------------------------------------------

void TF_kessai_sub::createHeader()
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
    E_KES_GROUP_ID = figureBox(P_MIDASHI, u"E_KES_GROUP_ID"_s, 90);
    E_GYOSYA_CD = headerEdit(P_MIDASHI, u"E_GYOSYA_CD"_s, h, u"GYOSYA_ID"_s, 90, false);
    E_GYOSYA_CD->setUpperCase(true);
    ShellServices::setImeMode(E_GYOSYA_CD, imClose);
    aid(E_GYOSYA_CD, [this] { A_GYOSYA_LISTExecute(); });
    E_GYOSYA_NAME = headerEdit(P_MIDASHI, u"E_GYOSYA_NAME"_s, h, u"GYOSYA_NAME_S"_s, 0, true);
    SE_Y = new QSpinBox(P_MIDASHI);
    SE_Y->setObjectName(u"SE_Y"_s);
    SE_Y->setRange(2000, 2100);
    SE_Y->setFixedWidth(70);
    SE_M = new QSpinBox(P_MIDASHI);
    SE_M->setObjectName(u"SE_M"_s);
    SE_M->setRange(1, 12);
    SE_M->setFixedWidth(50);
    auto spinTo = [this](QSpinBox* box, const QString& field) {
        connect(box, &QSpinBox::valueChanged, this, [this, box, field](int) {
            ClientDataSet& hd = header();
            if (loading_ || !hd.isActive() || hd.isEmpty() || hd.fieldByName(field).asString() == box->text())
                return;
            guard([&] {
                if (hd.state() == ClientDataSet::State::Browse)
                    hd.edit();
                if (box->text().isEmpty())
                    hd.fieldByName(field).clear();
                else
                    hd.fieldByName(field).setValue(box->value());
                hd.post();
            });
        });
    };
    spinTo(SE_Y, u"DENPYO_Y"_s);
    spinTo(SE_M, u"DENPYO_M"_s);
    E_KESSAI_DATE = headerEdit(P_MIDASHI, u"E_KESSAI_DATE"_s, h, u"KESSAI_DATE"_s, 110, false, Qt::AlignHCenter);
    ShellServices::setImeMode(E_KESSAI_DATE, imClose);
    aid(E_KESSAI_DATE, [this] { A_KESSAI_DATEExecute(); });
    E_KURIKOSHI_KOMI = figureBox(P_MIDASHI, u"E_KURIKOSHI_KOMI"_s, 100);
    E_SHIIRE_KOMI = figureBox(P_MIDASHI, u"E_SHIIRE_KOMI"_s, 100);
    E_MIHARAI_KOMI = figureBox(P_MIDASHI, u"E_MIHARAI_KOMI"_s, 100);

    g->addWidget(label(u"No"_s), 0, 0);
    g->addWidget(E_KES_GROUP_ID, 0, 1);
    g->addWidget(label(u"前月繰越"_s), 0, 4);
    g->addWidget(E_KURIKOSHI_KOMI, 0, 5);
    g->addWidget(label(u"仕入先"_s), 1, 0);
    g->addWidget(E_GYOSYA_CD, 1, 1);
    g->addWidget(E_GYOSYA_NAME, 1, 2, 1, 2);
    g->addWidget(label(u"仕入金額"_s), 1, 4);
    g->addWidget(E_SHIIRE_KOMI, 1, 5);
    auto* month = new QHBoxLayout;
    month->setSpacing(4);
    month->addWidget(SE_Y);
    month->addWidget(new QLabel(u"年"_s, P_MIDASHI));
    month->addWidget(SE_M);
    month->addWidget(new QLabel(u"月分"_s, P_MIDASHI));
    month->addStretch(1);
    g->addWidget(label(u"仕入年月"_s), 2, 0);
    g->addLayout(month, 2, 1, 1, 3);
    g->addWidget(label(u"未払合計"_s), 2, 4);
    g->addWidget(E_MIHARAI_KOMI, 2, 5);
    g->addWidget(label(u"支払日"_s), 3, 0);
    g->addWidget(E_KESSAI_DATE, 3, 1);
    g->setColumnStretch(3, 1);
    setTabOrder(E_GYOSYA_CD, SE_Y);
    setTabOrder(SE_Y, SE_M);
    setTabOrder(SE_M, E_KESSAI_DATE);
}

void TF_kessai_sub::createDiscountPage()
{
    TS_NEBIKI = new QWidget(PageControl1);
    TS_NEBIKI->setObjectName(u"TS_NEBIKI"_s);
    auto* v = new QVBoxLayout(TS_NEBIKI);
    v->setContentsMargins(0, 2, 0, 0);
    RxDBGrid1 = new TMultiTitleRxDBGrid(TS_NEBIKI);
    RxDBGrid1->setObjectName(u"RxDBGrid1"_s);
    RxDBGrid1->setRowSelect(false);
    RxDBGrid1->setToolTip(u"値引がある場合、値引対象となる科目・工事・金額を入力します。"_s);
    RxDBGrid1->setTitleHeight(32);
    RxDBGrid1->verticalHeader()->setDefaultSectionSize(34);
    RxDBGrid1->OnDrawColumnCell = [this](int row, const GridColumn& col, GridCellStyle& st) { paintDiscount(row, col, st); };
    RxDBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* menu = new QMenu(RxDBGrid1);
    menu->addAction(A_DELETE);
    connect(RxDBGrid1, &QWidget::customContextMenuRequested, this, [this, menu](const QPoint& at) {
        if (!RxDBGrid1->isEditing())
            menu->popup(RxDBGrid1->viewport()->mapToGlobal(at));
    });
    auto col = [](const char* field, const QString& caption, int width, Qt::Alignment a = Qt::AlignLeft) {
        GridColumn c;
        c.fieldName = QString::fromLatin1(field);
        c.caption = caption;
        c.titleAlignment = Qt::AlignHCenter;
        c.width = width;
        c.alignment = a;
        c.imeMode = imClose;
        return c;
    };
    QList<GridColumn> cols{col("HOJO_KAMOKU_ID", u"補助科目"_s, 89),   col("KOJI_ID", u"工事名"_s, 125),
                           col("KOSYU_ID", u"工種"_s, 95),            col("KESSAI_KOMI", u"値引金額"_s, 80, Qt::AlignRight),
                           col("TAX", u"税抜金額"_s, 80, Qt::AlignRight), col("TAX_RITSU", u"税率"_s, 35, Qt::AlignRight),
                           col("BIKOU", u"備考"_s, 350)};
    for (int i : {0, 1, 2})
        cols[i].buttonStyle = cbsEllipsis;
    RxDBGrid1->setColumns(cols);
    v->addWidget(RxDBGrid1, 1);

    auto* foot = new QHBoxLayout;
    foot->setSpacing(6);
    foot->addWidget(new QLabel(u"値引金額"_s, TS_NEBIKI));
    foot->addStretch(1);
    E_NEBIKI_KOMI = figureBox(TS_NEBIKI, u"E_NEBIKI_KOMI"_s, 100);
    E_NEBIKI_SUM = figureBox(TS_NEBIKI, u"E_NEBIKI_SUM"_s, 100);
    E_SAI = figureBox(TS_NEBIKI, u"E_SAI"_s, 100);
    foot->addWidget(new QLabel(u"支払内訳　①"_s, TS_NEBIKI));
    foot->addWidget(E_NEBIKI_KOMI);
    foot->addWidget(new QLabel(u"値引内訳　②"_s, TS_NEBIKI));
    foot->addWidget(E_NEBIKI_SUM);
    foot->addWidget(new QLabel(u"差異　①－②"_s, TS_NEBIKI));
    foot->addWidget(E_SAI);
    v->addLayout(foot);
    PageControl1->addTab(TS_NEBIKI, u"値引内訳(&K)"_s);
    // The layout the user left for the discount grid.
    RxDBGrid1->restoreLayout(ScreenContext::settings(), u"F_kessai_sub"_s, 1);
    applyDiscountIme();
}

bool TF_kessai_sub::discountImeOpen(const QString& field) const
{
    return settings()->value(field).toString() == u"ON";
}

void TF_kessai_sub::applyDiscountIme()
{
    for (int i = 0; i < RxDBGrid1->columnCount(); ++i) {
        const QString field = RxDBGrid1->column(i).fieldName;
        const bool open = kDiscountImeFields.contains(field) && discountImeOpen(field);
        ShellServices::setColumnImeMode(RxDBGrid1, RxDBGrid1->logicalColumn(i), open ? imOpen : imClose);
    }
}

// ---- loading --------------------------------------------------------------------------------------

void TF_kessai_sub::openLines()
{
    A_DATA_OPEN();
}

void TF_kessai_sub::A_DATA_OPEN()
{
    const QScopedValueRollback<bool> quiet(loading_, true);
    TDM_db_shiire& m = *DM_db_shiire;
    lines().setIndexFieldNames(QString());
    m.KESSAI_OPEN(KEY_ID);
    RxDBGrid1->setDataSet(&discounts());
    A_CALC_FIELD_SET();
    m.CDS_KES_SYUAfterPost();
    ClientDataSet& h = header();
    if (h.isEmpty())
        throw std::runtime_error("payment slip header missing");
    if (isNewRecord()) {
        h.edit();
        if (!KEY_2.isEmpty())
            h.fieldByName(u"GYOSYA_ID"_s).setValue(KEY_2);
        h.fieldByName(u"DENPYO_Y"_s).setValue(DENPYO_Y);
        h.fieldByName(u"DENPYO_M"_s).setValue(DENPYO_M);
        if (KESSAI_DATE.isValid())
            h.fieldByName(u"KESSAI_DATE"_s).setValue(QDateTime(KESSAI_DATE, QTime()));
        else
            h.fieldByName(u"KESSAI_DATE"_s).clear();
        const QString rule = Kessai::KESSAI_TAX_KUBUN(m, KEY_2);
        if (rule.isEmpty())
            h.fieldByName(u"TAX_KUBUN"_s).clear();
        else
            h.fieldByName(u"TAX_KUBUN"_s).setValue(rule);
        h.post();
        // The figures and the vendor's payment date follow 200 ms after the show.
        Timer1->start();
    } else {
        A_N_SYU_ID_BUF();
        m.CALC_SHIIRE_KOMI();
        const QDate paid = h.fieldByName(u"KESSAI_DATE"_s).asDate();
        if (paid.isValid() && !kisyuOk(paid, false)) {
            A_COMMIT->setEnabled(false);
            BB_COMMIT->setEnabled(false);
        }
    }
    {
        const QSignalBlocker y(SE_Y), mo(SE_M);
        SE_Y->setValue(h.fieldByName(u"DENPYO_Y"_s).isNull() ? DENPYO_Y : h.fieldByName(u"DENPYO_Y"_s).asInt());
        SE_M->setValue(h.fieldByName(u"DENPYO_M"_s).isNull() ? DENPYO_M : h.fieldByName(u"DENPYO_M"_s).asInt());
    }
    for (DBEdit* e : P_MIDASHI->findChildren<DBEdit*>())
        e->reload();
    showFigures();
    followKind();
}

void TF_kessai_sub::A_CALC_FIELD_SET()
{
    // The data module gives every discount line its project's and work type's code and name as it
    // opens them; the lines start on the first.
    if (discounts().isActive() && !discounts().isEmpty())
        discounts().first();
}

void TF_kessai_sub::A_N_SYU_ID_BUF()
{
    DM_db_shiire->UKETE_TMP_LOAD();
    if (lines().isActive() && !lines().isEmpty())
        lines().first();
}

void TF_kessai_sub::showEvent(QShowEvent* event)
{
    const bool first = !property("kessaiShown").toBool();
    LineEntryDialog::showEvent(event);
    if (!first)
        return;
    setProperty("kessaiShown", true);
    if (!RxDBGrid1->layoutRestored()) {
        PageControl1->setCurrentIndex(1);
        RxDBGrid1->fitColumnWithoutLayout(u"BIKOU"_s);
    }
    if (!RxDBGrid3->layoutRestored()) {
        PageControl1->setCurrentIndex(0);
        RxDBGrid3->fitColumnWithoutLayout(u"BIKOU"_s);
    }
    {
        const QSignalBlocker quiet(PageControl1);
        PageControl1->setCurrentIndex(0);
        page_ = 0;
    }
    E_GYOSYA_CD->setFocus(Qt::OtherFocusReason);
}

// ---- header ---------------------------------------------------------------------------------------

void TF_kessai_sub::headerChanged(int fieldIndex)
{
    ClientDataSet& h = header();
    const Field* f = h.isActive() ? h.field(fieldIndex) : nullptr;
    if (!f)
        return;
    const QString name = f->name();
    if (name == u"GYOSYA_ID") {
        E_GYOSYA_NAME->reload();
        if (!loading_) {
            // Discounts typed from now on round by the vendor on the slip.
            const QString rule = Kessai::KESSAI_TAX_KUBUN(*DM_db_shiire, f->asString());
            if (h.fieldByName(u"TAX_KUBUN"_s).asString() != rule) {
                const bool browsing = h.state() == ClientDataSet::State::Browse;
                if (browsing)
                    h.edit();
                if (rule.isEmpty())
                    h.fieldByName(u"TAX_KUBUN"_s).clear();
                else
                    h.fieldByName(u"TAX_KUBUN"_s).setValue(rule);
                if (browsing)
                    h.post();
            }
        }
        Timer1->start();
    } else if (name == u"DENPYO_Y" || name == u"DENPYO_M") {
        QSpinBox* box = name == u"DENPYO_Y" ? SE_Y : SE_M;
        if (!f->isNull() && box->value() != f->asInt()) {
            const QSignalBlocker quiet(box);
            box->setValue(f->asInt());
        }
        Timer1->start();
    }
}

void TF_kessai_sub::Timer1Timer()
{
    Timer1->stop();
    ClientDataSet& h = header();
    if (!h.isActive() || h.isEmpty())
        return;
    TDM_db_shiire& m = *DM_db_shiire;
    m.CALC_SHIIRE_KOMI();
    const Field& y = h.fieldByName(u"DENPYO_Y"_s);
    const Field& mo = h.fieldByName(u"DENPYO_M"_s);
    const QString vendor = h.fieldByName(u"GYOSYA_ID"_s).asString();
    const QDate paid = y.isNull() || mo.isNull() ? QDate::currentDate() : m.CALC_KESSAI_DATE(vendor, y.asInt(), mo.asInt());
    if (!paid.isValid())
        return;
    if (h.state() == ClientDataSet::State::Browse)
        h.edit();
    h.fieldByName(u"KESSAI_DATE"_s).setValue(QDateTime(paid, QTime()));
    h.post();
    E_KESSAI_DATE->reload();
    showFigures();
}

void TF_kessai_sub::A_GYOSYA_LISTExecute()
{
    E_GYOSYA_CD->updateRecord();
    const QString code = header().fieldByName(u"GYOSYA_ID"_s).displayText();
    const QString id = ConditionDialog::pickCode(PickerKind::GyosyaList, code.trimmed().toUpper(), u"GYOSYA_ID"_s, u"仕入"_s);
    if (id.isEmpty())
        return;
    ClientDataSet& h = header();
    if (h.state() == ClientDataSet::State::Browse)
        h.edit();
    h.fieldByName(u"GYOSYA_ID"_s).setValue(id);
    h.post();
    E_GYOSYA_CD->reload();
    E_GYOSYA_CD->setFocus();
    E_GYOSYA_CD->setCursorPosition(int(E_GYOSYA_CD->text().size()));
}

void TF_kessai_sub::A_KESSAI_DATEExecute()
{
    E_KESSAI_DATE->updateRecord();
    ClientDataSet& h = header();
    const QDate preset = h.fieldByName(u"KESSAI_DATE"_s).asDate();
    const std::optional<QDate> d = TF_calendar::pick(u"支払日"_s, preset.isValid() ? preset : QDate::currentDate(), this);
    if (!d)
        return;
    if (h.state() == ClientDataSet::State::Browse)
        h.edit();
    h.fieldByName(u"KESSAI_DATE"_s).setValue(QDateTime(*d, QTime()));
    h.post();
    E_KESSAI_DATE->reload();
    E_KESSAI_DATE->setFocus();
    E_KESSAI_DATE->setCursorPosition(int(E_KESSAI_DATE->text().size()));
}

// ---- payment lines --------------------------------------------------------------------------------

void TF_kessai_sub::followKind()
{
    ClientDataSet& ds = lines();
    if (!ds.isActive())
        return;
    const bool held = !ds.isEmpty() && (ds.fieldByName(u"MAWASHI_FLG"_s).asString() == u"1" ||
                                        ds.fieldByName(u"J_DENSAI_FLG"_s).asString() == u"1");
    // A passed-on instrument's number, due date and amount come from its receipt line only.
    for (const char* f : {"TEGATA_NO", "TEGATA_KIJITSU", "KESSAI_KOMI"})
        ds.fieldByName(QString::fromLatin1(f)).setReadOnly(held);
    RxDBGrid3->viewport()->update();
}

void TF_kessai_sub::paymentCellEntered()
{
    ClientDataSet& ds = lines();
    if (loading_ || !ds.isActive() || !RxDBGrid3->hasFocus())
        return;
    const QModelIndex at = RxDBGrid3->currentIndex();
    if (!at.isValid() || RxDBGrid3->fieldNameOfLogical(at.column()) != u"KES_KUBUN" || RxDBGrid3->isEditing())
        return;
    if (!ds.isEmpty() && !ds.fieldByName(u"KES_KUBUN_ID"_s).asString().isEmpty())
        return;
    // A line without kind opens the kind list at once.
    QTimer::singleShot(0, this, [this, at = QPersistentModelIndex(at)] {
        if (!at.isValid() || RxDBGrid3->currentIndex() != QModelIndex(at) || RxDBGrid3->isEditing() || !RxDBGrid3->hasFocus())
            return;
        RxDBGrid3->edit(at);
        if (auto* box = qobject_cast<QComboBox*>(RxDBGrid3->indexWidget(at)))
            box->showPopup();
    });
}

void TF_kessai_sub::pickNote(bool densai)
{
    ClientDataSet& ds = lines();
    if (!ds.isActive() || ds.isEmpty())
        return;
    if (ds.fieldByName(densai ? u"J_DENSAI_FLG"_s : u"MAWASHI_FLG"_s).asString().isEmpty())
        return;
    const QDate paid = header().fieldByName(u"KESSAI_DATE"_s).asDate();
    std::unique_ptr<HeldNoteList> picker;
    {
        Screen::BusyCursor busy;
        if (densai)
            picker = std::make_unique<TF_densai_list>(this);
        else
            picker = std::make_unique<TF_ukete_list>(this);
        picker->SetKESSAI_DATE(paid.isValid() ? paid : QDate::currentDate());
        picker->E_ID->clear();
        picker->LIST_OPEN(QString());
    }
    picker->exec();
    if (!picker->SEL_FLG)
        return;
    ClientDataSet& list = picker->list();
    if (!list.isActive() || list.isEmpty())
        return;
    dropEditor();
    if (ds.state() == ClientDataSet::State::Browse)
        ds.edit();
    ds.fieldByName(u"N_SYU_ID"_s).setValue(list.fieldByName(u"N_SYU_ID"_s).value());
    ds.fieldByName(u"TEGATA_NO"_s).setValue(list.fieldByName(u"TEGATA_NO"_s).value());
    ds.fieldByName(u"TEGATA_KIJITSU"_s).setValue(list.fieldByName(u"TEGATA_KIJITSU"_s).value());
    ds.fieldByName(u"KESSAI_KOMI"_s).setValue(list.fieldByName(u"NYUKIN_KOMI"_s).value());
    ds.fieldByName(u"BIKOU"_s).setValue(list.fieldByName(u"CUST_NAME_S"_s).value());
    picker.reset();
    RxDBGrid3->setFocus(Qt::OtherFocusReason);
    moveToNextColumn();
}

void TF_kessai_sub::A_UKETE_LISTExecute()
{
    pickNote(false);
}

void TF_kessai_sub::A_DENSAI_LISTExecute()
{
    pickNote(true);
}

void TF_kessai_sub::A_TEGATA_KIJITSUExecute()
{
    ClientDataSet& ds = lines();
    if (!ds.isActive() || ds.isEmpty())
        return;
    if (ds.fieldByName(u"MAWASHI_FLG"_s).asString() == u"1" || ds.fieldByName(u"J_DENSAI_FLG"_s).asString() == u"1")
        return;
    const QDate preset = ds.fieldByName(u"TEGATA_KIJITSU"_s).asDate();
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

// ---- discount lines -------------------------------------------------------------------------------

void TF_kessai_sub::showFigures()
{
    if (!E_NEBIKI_SUM)
        return;
    ClientDataSet& h = header();
    const bool open = h.isActive() && !h.isEmpty();
    auto put = [&](QLineEdit* box, const char* field) {
        box->setText(open ? h.fieldByName(QString::fromLatin1(field)).displayText() : QString());
    };
    put(E_KES_GROUP_ID, "KES_GROUP_ID");
    put(E_KURIKOSHI_KOMI, "KURIKOSHI_KOMI");
    put(E_SHIIRE_KOMI, "SHIIRE_KOMI");
    put(E_MIHARAI_KOMI, "MIHARAI_KOMI");
    put(E_NEBIKI_KOMI, "NEBIKI_KOMI");
    put(E_SAI, "SAI");
    const QVariant v = discounts().isActive() ? discounts().aggregate(u"SUM_KESSAI_KOMI"_s) : QVariant();
    E_NEBIKI_SUM->setText(v.isValid() && !v.isNull() ? QLocale(QLocale::English).toString(v.toDouble(), 'f', 0) : QString());
}

QString TF_kessai_sub::discountStart(const QString& codeField) const
{
    if (RxDBGrid1->isEditing())
        if (auto* e = qobject_cast<QLineEdit*>(RxDBGrid1->indexWidget(RxDBGrid1->currentIndex())))
            return e->text().trimmed().toUpper();
    ClientDataSet& ds = discounts();
    return ds.isActive() && !ds.isEmpty() ? ds.fieldByName(codeField).asString().toUpper() : QString();
}

void TF_kessai_sub::storeDiscount(const QString& field, const QString& id)
{
    if (id.isEmpty())
        return;
    if (RxDBGrid1->isEditing())
        if (QWidget* e = RxDBGrid1->indexWidget(RxDBGrid1->currentIndex()))
            QMetaObject::invokeMethod(RxDBGrid1, "closeEditor", Qt::DirectConnection, Q_ARG(QWidget*, e),
                                      Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
    ClientDataSet& ds = discounts();
    startDiscountLine();
    if (ds.state() == ClientDataSet::State::Browse)
        ds.edit();
    ds.fieldByName(field).setValue(id);
    RxDBGrid1->setFocus(Qt::OtherFocusReason);
    discountNextColumn();
}

void TF_kessai_sub::A_HOJO_KAMOKU_LISTExecute()
{
    const QString id = ConditionDialog::pickCode(PickerKind::HojoKamokuList, discountStart(u"HOJO_KAMOKU_CD"_s), u"HOJO_KAMOKU_ID"_s);
    storeDiscount(u"HOJO_KAMOKU_ID"_s, id);
}

void TF_kessai_sub::A_KOJI_LISTExecute()
{
    QString id;
    {
        Screen::BusyCursor busy;
        id = ConditionDialog::pickCode(PickerKind::KojiList, discountStart(u"KOJI_CD"_s), u"KOJI_ID"_s,
                                       ProjectLists::pickerScope(true, true, true));
    }
    storeDiscount(u"KOJI_ID"_s, id);
}

void TF_kessai_sub::A_KOSYU_LISTExecute()
{
    ClientDataSet& ds = discounts();
    const QString koji = ds.isActive() && !ds.isEmpty() ? ds.fieldByName(u"KOJI_ID"_s).asString() : QString();
    QString id;
    {
        Screen::BusyCursor busy;
        id = ConditionDialog::pickCode(PickerKind::KosyuList, discountStart(u"KOSYU_CD"_s), u"KOSYU_ID"_s, {}, koji);
    }
    storeDiscount(u"KOSYU_ID"_s, id);
}

void TF_kessai_sub::paintDiscount(int row, const GridColumn& col, GridCellStyle& st)
{
    ClientDataSet& ds = discounts();
    if (!ds.isActive() || row < 0 || row >= ds.viewRowCount())
        return;
    auto value = [&](const char* name) {
        const Field* f = ds.field(QString::fromLatin1(name));
        return f ? ds.cellValue(row, f->index()) : QVariant();
    };
    auto text = [&](const char* name) {
        const Field* f = ds.field(QString::fromLatin1(name));
        return f ? ds.cellText(row, f->index(), true) : QString();
    };
    const QPalette& pal = RxDBGrid1->palette();
    const bool current = row == ds.currentRow() && RxDBGrid1->currentIndex().isValid() &&
                         RxDBGrid1->fieldNameOfLogical(RxDBGrid1->currentIndex().column()) == col.fieldName;
    st.background = current && RxDBGrid1->hasFocus() ? Colors::toQColor(RxDBGrid1->EnterColor, pal) : pal.color(QPalette::Base);
    st.text = pal.color(QPalette::Text);
    QFont small = st.font;
    small.setPixelSize(12);
    st.font = small;
    auto twoLines = [&](const char* code, const char* name) {
        st.content = text(code);
        st.firstLineColor = pal.color(QPalette::Text);
        st.secondLine = text(name);
        st.secondLineColor = Qt::blue;
    };
    const QString& f = col.fieldName;
    if (f == u"HOJO_KAMOKU_ID")
        twoLines("HOJO_KAMOKU_CD", "HOJO_KAMOKU_NAME");
    else if (f == u"KOJI_ID")
        twoLines("KOJI_CD", "KOJI_NAME_S");
    else if (f == u"KOSYU_ID")
        twoLines("KOSYU_CD", "KOSYU_NAME");
    else if (f == u"TAX") {
        const QVariant kessai = value("KESSAI"), tax = value("TAX");
        auto shown = [](const QVariant& v) {
            return v.isValid() && !v.isNull() && v.toDouble() != 0 ? QLocale(QLocale::English).toString(v.toDouble(), 'f', 0) : QString();
        };
        st.content = shown(kessai);
        st.firstLineColor = Qt::blue;
        st.secondLine = shown(tax);
        st.secondLineColor = pal.color(QPalette::Text);
        st.alignment = Qt::AlignRight;
    } else {
        const QVariant v = value(f.toLatin1().constData());
        if (v.typeId() == QMetaType::Double && v.toDouble() < 0)
            st.text = Qt::red;
    }
}

void TF_kessai_sub::startDiscountLine()
{
    ClientDataSet& ds = discounts();
    if (!ds.isActive() || !ds.isEmpty() || ds.state() != ClientDataSet::State::Browse)
        return;
    ds.append();
    RxDBGrid1->setCurrentIndex(RxDBGrid1->model()->index(std::max(ds.currentRow(), 0), RxDBGrid1->logicalColumn(0)));
}

void TF_kessai_sub::discountNextColumn()
{
    ClientDataSet& ds = discounts();
    const int c = RxDBGrid1->currentIndex().column();
    const int from = c < 0 ? -1 : RxDBGrid1->columnOfField(RxDBGrid1->fieldNameOfLogical(c));
    const int row = std::max(ds.currentRow(), 0);
    for (int to = from + 1; to < RxDBGrid1->columnCount(); ++to) {
        if (RxDBGrid1->column(to).readOnly || !RxDBGrid1->column(to).visible)
            continue;
        RxDBGrid1->setCurrentIndex(RxDBGrid1->model()->index(row, RxDBGrid1->logicalColumn(to)));
        return;
    }
    // Past the last column: the line is posted and the next one (or a new one) follows.
    if (RxDBGrid1->isEditing())
        if (QWidget* e = RxDBGrid1->indexWidget(RxDBGrid1->currentIndex())) {
            QMetaObject::invokeMethod(RxDBGrid1, "commitData", Qt::DirectConnection, Q_ARG(QWidget*, e));
            QMetaObject::invokeMethod(RxDBGrid1, "closeEditor", Qt::DirectConnection, Q_ARG(QWidget*, e),
                                      Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
        }
    if (!postLines(ds))
        return;
    if (ds.currentRow() >= ds.viewRowCount() - 1)
        ds.append();
    else
        ds.setCurrentRow(ds.currentRow() + 1);
    RxDBGrid1->setCurrentIndex(RxDBGrid1->model()->index(ds.currentRow(), RxDBGrid1->logicalColumn(0)));
}

bool TF_kessai_sub::discountKey(QKeyEvent* key)
{
    ClientDataSet& ds = discounts();
    if (!ds.isActive())
        return false;
    const int k = key->key();
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    const bool editing = RxDBGrid1->isEditing();
    if (ds.isEmpty() && ds.state() == ClientDataSet::State::Browse && (!key->text().isEmpty() || isEnter(key)))
        startDiscountLine();
    if ((k == Qt::Key_Delete && mods == Qt::ControlModifier) || (k == Qt::Key_Insert && mods == Qt::NoModifier))
        return true;
    if (isEnter(key) && mods == Qt::NoModifier) {
        const QModelIndex at = RxDBGrid1->currentIndex();
        const bool filled = at.isValid() && !at.data(Qt::DisplayRole).toString().isEmpty();
        if (editing || filled) {
            if (editing && ScreenContext::settings().EnterKeyCopyFlg) {
                auto* e = qobject_cast<QLineEdit*>(RxDBGrid1->indexWidget(at));
                if (e && e->text().isEmpty() && !filled)
                    A_COPYExecute();
            }
            discountNextColumn();
            return true;
        }
        return false;
    }
    if (k == Qt::Key_Down && mods == Qt::NoModifier && !editing && ds.currentRow() == ds.viewRowCount() - 1) {
        if (ds.state() == ClientDataSet::State::Insert && !ds.isModified())
            return true;
        const int column = RxDBGrid1->currentIndex().column();
        if (!postLines(ds))
            return true;
        ds.append();
        RxDBGrid1->setCurrentIndex(RxDBGrid1->model()->index(ds.currentRow(), std::max(column, 0)));
        return true;
    }
    if (k == Qt::Key_Escape && mods == Qt::NoModifier && !editing && ds.state() == ClientDataSet::State::Insert && !ds.isModified()) {
        ds.cancel();
        return true;
    }
    return false;
}

// Posts the line being edited; a new line nobody typed into is dropped. False when its check refused it.
bool TF_kessai_sub::postLines(ClientDataSet& ds)
{
    if (!ds.isActive() || ds.state() == ClientDataSet::State::Browse)
        return true;
    if (ds.state() == ClientDataSet::State::Insert && !ds.isModified()) {
        ds.cancel();
        return true;
    }
    try {
        ds.post();
    } catch (const std::exception&) {
        return false;  // the line check said why
    }
    return ds.state() == ClientDataSet::State::Browse;
}

bool TF_kessai_sub::leavePage(int page)
{
    // A line being typed on the page left must pass its check; it is posted then.
    ClientDataSet& ds = page == 0 ? lines() : discounts();
    TMultiTitleRxDBGrid* grid = page == 0 ? RxDBGrid3 : RxDBGrid1;
    PageControl1->setFocus(Qt::OtherFocusReason);
    if (grid->isEditing())
        if (QWidget* e = grid->indexWidget(grid->currentIndex())) {
            QMetaObject::invokeMethod(grid, "commitData", Qt::DirectConnection, Q_ARG(QWidget*, e));
            QMetaObject::invokeMethod(grid, "closeEditor", Qt::DirectConnection, Q_ARG(QWidget*, e),
                                      Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
        }
    return postLines(ds);
}

// ---- commands -------------------------------------------------------------------------------------

void TF_kessai_sub::A_DELETEExecute()
{
    QWidget* focus = QApplication::focusWidget();
    if (below(RxDBGrid1, focus)) {
        ClientDataSet& ds = discounts();
        if (!ds.isActive() || ds.isEmpty() || !Msg::ask(u"選択している値引を削除してよろしいですか？"_s, QMessageBox::Yes, this))
            return;
        if (ds.state() == ClientDataSet::State::Insert) {
            ds.cancel();
            return;
        }
        if (ds.state() == ClientDataSet::State::Edit)
            ds.cancel();
        ds.deleteRecord();
    } else if (below(RxDBGrid3, focus)) {
        ClientDataSet& ds = lines();
        if (!ds.isActive() || ds.isEmpty() || !Msg::ask(u"選択している支払を削除してよろしいですか？"_s, QMessageBox::Yes, this))
            return;
        if (ds.state() == ClientDataSet::State::Insert) {
            ds.cancel();
            return;
        }
        if (ds.state() == ClientDataSet::State::Edit)
            ds.cancel();
        ds.deleteRecord();
    }
}

void TF_kessai_sub::A_COPYExecute()
{
    QWidget* focus = QApplication::focusWidget();
    const bool payment = PageControl1->currentIndex() == 0;
    TMultiTitleRxDBGrid* grid = payment ? RxDBGrid3 : RxDBGrid1;
    ClientDataSet& ds = payment ? lines() : discounts();
    if (!below(grid, focus) || !ds.isActive() || ds.isEmpty())
        return;
    const QModelIndex at = grid->currentIndex();
    if (!at.isValid())
        return;
    const int display = grid->columnOfField(grid->fieldNameOfLogical(at.column()));
    if (display < 0 || grid->column(display).readOnly)
        return;
    QString field = grid->column(display).fieldName;
    const Field* f = ds.field(field);
    if (!f || f->isReadOnly())
        return;
    if (f->kind() == FieldKind::Lookup) {
        if (!payment)
            return;
        field = u"KES_KUBUN_ID"_s;  // the kind list copies the kind itself
    }
    // The line above; the first line copies its own value.
    const int source = std::max(ds.currentRow() - 1, 0);
    const QVariant v = ds.cellValue(source, ds.fieldByName(field).index());
    if (grid->isEditing())
        if (QWidget* e = grid->indexWidget(at))
            QMetaObject::invokeMethod(grid, "closeEditor", Qt::DirectConnection, Q_ARG(QWidget*, e),
                                      Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
    if (ds.fieldByName(field).value() != v) {
        if (ds.state() == ClientDataSet::State::Browse)
            ds.edit();
        ds.fieldByName(field).setValue(v);
    }
    grid->viewport()->update();
    if (!ScreenContext::settings().EnterKeyCopyFlg) {
        if (payment)
            moveToNextColumn();
        else
            discountNextColumn();
    }
}

void TF_kessai_sub::A_IME_KANKYOExecute()
{
    TF_kessai_sub_ime dialog(this);
    for (const QString& f : kDiscountImeFields) {
        const int c = RxDBGrid1->columnOfField(f);
        dialog.box(f)->setChecked(c >= 0 && discountImeOpen(f));
    }
    dialog.exec();
    if (dialog.COMMIT_FLG)
        applyDiscountIme();
}

bool TF_kessai_sub::KESSAI_ERROR_CHK()
{
    ClientDataSet& h = header();
    TDM_db_shiire& m = *DM_db_shiire;
    if (!QDate(SE_Y->value(), SE_M->value(), 1).isValid() || SE_Y->text().isEmpty() || SE_M->text().isEmpty()) {
        Msg::warn(u"仕入年月が不正です。"_s, SE_Y, this);
        return false;
    }
    if (h.fieldByName(u"KESSAI_DATE"_s).isNull()) {
        Msg::warn(u"支払日を入力してください。"_s, E_KESSAI_DATE, this);
        return false;
    }
    const QString vendor = h.fieldByName(u"GYOSYA_ID"_s).asString();
    if (!Kessai::KESSAI_REF_EXISTS(m, Kessai::Ref::Vendor, vendor)) {
        if (h.state() == ClientDataSet::State::Browse)
            h.edit();
        h.fieldByName(u"GYOSYA_ID"_s).clear();
        h.post();
        E_GYOSYA_CD->reload();
        E_GYOSYA_NAME->reload();
    }
    if (h.fieldByName(u"GYOSYA_NAME_S"_s).asString().isEmpty()) {
        Msg::warn(u"仕入先を選択してください。"_s, E_GYOSYA_CD, this);
        return false;
    }
    if (lines().isEmpty()) {
        PageControl1->setCurrentIndex(0);
        Msg::warn(u"「支払内訳」を入力してください。"_s, nullptr, this);
        return false;
    }
    const Field& sai = h.fieldByName(u"SAI"_s);
    if (!sai.isNull() && sai.asMoney() != Money::zero()) {
        PageControl1->setCurrentIndex(1);
        Msg::warn(u"値引金額が一致していません。"_s, nullptr, this);
        return false;
    }
    ClientDataSet& n = discounts();
    const int here = n.currentRow();
    for (int r = 0; r < n.viewRowCount(); ++r) {
        n.setCurrentRow(r);
        auto refuse = [&](const QString& message) {
            PageControl1->setCurrentIndex(1);
            RxDBGrid1->setFocus(Qt::OtherFocusReason);
            Msg::warn(message, nullptr, this);
            return false;
        };
        if (!Kessai::KESSAI_REF_EXISTS(m, Kessai::Ref::SubAccount, n.fieldByName(u"HOJO_KAMOKU_ID"_s).asString()))
            return refuse(u"補助科目が不正です。入力しなおしてください。"_s);
        if (!Kessai::KESSAI_REF_EXISTS(m, Kessai::Ref::Project, n.fieldByName(u"KOJI_ID"_s).asString()))
            return refuse(u"工事が不正です。入力しなおしてください。"_s);
        const QString kosyu = n.fieldByName(u"KOSYU_ID"_s).asString();
        if (!kosyu.isEmpty() && !Kessai::KESSAI_REF_EXISTS(m, Kessai::Ref::WorkType, kosyu))
            return refuse(u"工種が不正です。入力しなおしてください。"_s);
    }
    if (here >= 0 && here < n.viewRowCount())
        n.setCurrentRow(here);
    const QVariant paid = lines().aggregate(u"SUM_KESSAI_KOMI"_s);
    const Money total = paid.isValid() && !paid.isNull() ? Money(paid.toDouble()) : Money::zero();
    const Field& shiire = h.fieldByName(u"SHIIRE_KOMI"_s);
    const Money purchases = shiire.isNull() ? Money::zero() : shiire.asMoney();
    if (purchases != total &&
        !Msg::ask(u"仕入金額と支払金額が異なります。\r\nこのまま登録しますか？"_s, QMessageBox::Yes, this))
        return false;
    return true;
}

void TF_kessai_sub::A_COMMITExecute()
{
    if (!A_COMMIT->isEnabled() || !lines().isActive())
        return;
    ClientDataSet& h = header();
    // What is being typed in the header counts.
    for (DBEdit* e : {E_GYOSYA_CD, E_KESSAI_DATE})
        if (e->hasFocus() && !e->updateRecord())
            return;
    // An empty date is left to the check that names it.
    const QDate paid = h.fieldByName(u"KESSAI_DATE"_s).asDate();
    if (paid.isValid() && !kisyuOk(paid))
        return;
    BB_COMMIT->setFocus();
    for (TMultiTitleRxDBGrid* grid : {RxDBGrid1, RxDBGrid3})
        if (grid->isEditing())
            if (QWidget* e = grid->indexWidget(grid->currentIndex())) {
                QMetaObject::invokeMethod(grid, "commitData", Qt::DirectConnection, Q_ARG(QWidget*, e));
                QMetaObject::invokeMethod(grid, "closeEditor", Qt::DirectConnection, Q_ARG(QWidget*, e),
                                          Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
            }
    if (!postLines(discounts()) || !postLines(lines()))
        return;
    if (!KESSAI_ERROR_CHK())
        return;
    rowsums::putSums(h, lines(), {{"SUM_KESSAI", "KESSAI"}, {"SUM_TAX", "TAX"}, {"SUM_KESSAI_KOMI", "KESSAI_KOMI"}});
    const QDate day = h.fieldByName(u"KESSAI_DATE"_s).asDate();
    const QDate monthEnd(day.year(), day.month(), day.daysInMonth());
    ClientDataSet& n = discounts();
    if (!n.isEmpty()) {
        const int here = n.currentRow();
        for (int r = 0; r < n.viewRowCount(); ++r) {
            n.setCurrentRow(r);
            n.edit();
            n.fieldByName(u"SYUKEI_DATE"_s).setValue(QDateTime(monthEnd, QTime()));
            n.post();
        }
        n.setCurrentRow(std::clamp(here, 0, n.viewRowCount() - 1));
    }
    bool ok = false;
    {
        Screen::BusyCursor busy;
        ok = DM_db_shiire->KESSAI_COMMIT();  // a receipt line taken meanwhile throws ApplyConflict
    }
    if (!ok) {
        Msg::error(declaration().registerError, this);
        return;
    }
    COMMIT_FLG = true;
    EDIT_FLG = false;
    done(Accepted);
}

bool TF_kessai_sub::Cancel_Chk()
{
    bool changed = false;
    for (ClientDataSet* ds : {&header(), &lines(), &discounts()}) {
        if (!ds->isActive())
            continue;
        const bool pending = ds->state() != ClientDataSet::State::Browse &&
                             !(ds->state() == ClientDataSet::State::Insert && !ds->isModified());
        if (pending || ds->changeCount() > 0)
            changed = true;
    }
    return !changed || Msg::askCancel(this);
}

void TF_kessai_sub::CANCEL_SUB()
{
    for (ClientDataSet* ds : {&discounts(), &lines(), &header()}) {
        if (!ds->isActive())
            continue;
        if (ds->state() != ClientDataSet::State::Browse)
            ds->cancel();
        ds->cancelUpdates();
    }
    // A cancelled new slip gives its reserved number back.
    if (isNewRecord() && !KEY_ID.isEmpty() && !DM_db_shiire->KESSAI_DELETE(KEY_ID))
        Msg::error(u"削除エラーが発生しました。"_s, this);
    EDIT_FLG = false;
    COMMIT_FLG = false;
    done(Rejected);
}

void TF_kessai_sub::done(int result)
{
    Timer1->stop();
    if (ScreenContext::settings().GridSave)
        RxDBGrid1->storeLayout(ScreenContext::settings(), u"F_kessai_sub"_s, 1);
    LineEntryDialog::done(result);
}

// ---- keys -----------------------------------------------------------------------------------------

bool TF_kessai_sub::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (RxDBGrid1 && ((type == QEvent::FocusIn && watched == RxDBGrid1) ||
                      (type == QEvent::MouseButtonPress && watched == RxDBGrid1->viewport()))) {
        if (discounts().isActive() && discounts().isEmpty())
            guard([this] { startDiscountLine(); });
    }
    if (type == QEvent::KeyPress && isActiveWindow() && RxDBGrid1 && below(RxDBGrid1, watched)) {
        bool handled = false;
        guard([&] { handled = discountKey(static_cast<QKeyEvent*>(event)); });
        return handled;
    }
    return LineEntryDialog::eventFilter(watched, event);
}
