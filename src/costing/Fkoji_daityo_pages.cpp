/*
 * Builds the ledger's three monthly pages by account, vendor and material: a bar of choices over a
 * grid, and the way from a grid cell to the cost detail behind it. The window starts a page
 * through the monthlyPage slots filled here, and a changed choice starts it again through rebuild;
 * in both cases the page's dataset is totalled from the open cost detail and the columns are then
 * laid out anew. Double click, Enter and the popup menu trigger one action per page, which turns
 * the current cell into a filter, applies it to the cost detail and switches to that page. Choices
 * that outlive the window are mirrored in its CB_ fields, and filling_ holds back totalling while
 * afterRun refills the combos.
 */
#include "Fkoji_daityo_pages.h"

#include "Fkoji_daityo.h"

#include <controls/MultiTitleRxDBGrid.h>
#include <controls/ScreenContext.h>
#include <controls/ScreenSupport.h>
#include <data/DMdb_syukei.h>
#include <dataset/ClientDataSet.h>
#include <platform/Settings.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Suffix of the tax-included twin of an amount field: GENKA is the total without tax, GENKA_KOMI
// the one with it. The layout methods append it when komi() is true.
const QString kKomi_Fkoji_daityo_pages = QStringLiteral("_KOMI");

QColor colour_Fkoji_daityo_pages(TColor c)
{
    return ProgramSettings::color(c);
}

// Takes the horizontal alignment alone; vertical centring is added here, so callers pass plain
// Qt::AlignLeft or Qt::AlignRight. Titles are centred whatever the cells do.
GridColumn column(const QString& field, const QString& caption, int width, Qt::Alignment a)
{
    GridColumn g;
    g.fieldName = field;
    g.caption = caption;
    g.width = width;
    g.alignment = a | Qt::AlignVCenter;
    g.titleAlignment = Qt::AlignHCenter;
    g.readOnly = true;
    return g;
}

GridColumn amountColumn(const QString& field, const QString& caption, int width = 80)
{
    return column(field, caption, width, Qt::AlignRight);
}

// A field the dataset lacks gives an invalid QVariant instead of an error, and intValue turns that
// into 0. The drawing rules therefore treat a row without SORT_ID or TANI_SORT_ID as an ordinary
// line.
QVariant value(const ClientDataSet& ds, int row, const QString& field)
{
    const Field* f = ds.field(field);
    return f ? ds.cellValue(row, f->index()) : QVariant();
}

int intValue(const ClientDataSet& ds, int row, const QString& field)
{
    return value(ds, row, field).toInt();
}

// Numbers as the pages show them: whole, grouped, blank for 0 and empty, red below 0.
void paintNumber(const ClientDataSet& ds, int row, const Field& f, GridCellStyle& st)
{
    // The blank test looks at the raw value, the text at the rounded one: 0 is blank, but 0.4
    // shows as "0". Halves round away from zero, so -1234.5 is drawn in red as "-1,235".
    const QVariant v = ds.cellValue(row, f.index());
    const double x = v.toDouble();
    if (x < 0)
        st.text = Qt::red;
    if (!v.isValid() || v.isNull() || x == 0)
        st.content = QString();
    else
        st.content = QLocale(QLocale::English).toString(qint64(std::llround(x)));
    st.alignment = Qt::AlignRight | Qt::AlignVCenter;
}

// The common part of the three pages' drawing: background by rule, numbers, the panel-border lines.
struct PagePaint {
    // Required: install calls it without a check, and calling an empty std::function throws. The
    // other three rules may be left empty, which means no centring and no extra lines.
    std::function<QColor(const ClientDataSet&, int row, const QString& field, int col, int cols)> background;
    std::function<bool(const ClientDataSet&, int row, const QString& field)> centred;
    std::function<bool(const ClientDataSet&, int row)> boldLine;
    std::function<bool(const QString& field, int col, int cols)> rightLine;
};

// Hooks a page's rules into the grid's cell drawing. The rules are copied into the callback, so
// the PagePaint passed in can be a temporary. Nothing is drawn specially while the dataset is
// closed or when a column's field does not exist in it.
void install(TMultiTitleRxDBGrid* grid, PagePaint p)
{
    grid->addCellStyle([grid, p](int row, const GridColumn& col, GridCellStyle& st) {
        ClientDataSet* ds = grid->dataSet();
        if (!ds || !ds->isActive())
            return;
        const Field* f = ds->field(col.fieldName);
        if (!f)
            return;
        const int cols = grid->columnCount();
        const int c = grid->columnOfField(col.fieldName);
        // A selected cell keeps the background it came with; number format, red text and border
        // lines still apply to it.
        if (!st.selected)
            st.background = p.background(*ds, row, col.fieldName, c, cols);
        const QColor border = colour_Fkoji_daityo_pages(ScreenContext::settings().PanelBorderColor);
        // Number fields are settled by type first, so the centred rule is asked for the remaining
        // fields alone and cannot move an amount away from the right edge.
        if (f->type() == FieldType::Double || f->type() == FieldType::Money)
            paintNumber(*ds, row, *f, st);
        else if (p.centred && p.centred(*ds, row, col.fieldName))
            st.alignment = Qt::AlignCenter;
        // The last row of the view closes the grid with a line whatever boldLine says, just as the
        // last column does with its right line below.
        if (row == ds->viewRowCount() - 1 || (p.boldLine && p.boldLine(*ds, row)))
            st.bottomLine = border;
        if (c == cols - 1 || (p.rightLine && p.rightLine(col.fieldName, c, cols)))
            st.rightLine = border;
    });
}

// Cells rather than rows are selected because the drill-in needs the column as well as the row.
// Title sorting is off because subtotals and totals are ordinary rows of the dataset, and sorting
// would pull them away from the lines they sum up.
TMultiTitleRxDBGrid* pageGrid(QWidget* page, const QString& name)
{
    auto* g = new TMultiTitleRxDBGrid(page);
    g->setObjectName(name);
    g->setRowSelect(false);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setTitleSort(false);
    g->setToolTip(QStringLiteral("セルダブルクリックで原価明細を表示します。"));
    // Focus and title colours of the program's settings, as every grid of the window.
    g->applySettings(ScreenContext::settings());
    return g;
}

// Makes a labelled combo and adds both parts to the bar. It comes back empty and unconnected, so
// the caller can add entries and set the start index before any signal has a receiver.
QComboBox* combo(QWidget* page, QHBoxLayout* bar, const QString& name, const QString& label, const QString& hint, int width)
{
    auto* l = new QLabel(label, page);
    auto* c = new QComboBox(page);
    c->setObjectName(name);
    c->setToolTip(hint);
    c->setMaxVisibleItems(20);
    c->setMinimumWidth(width);
    l->setBuddy(c);
    bar->addWidget(l);
    bar->addWidget(c);
    return c;
}

}  // namespace

// Needs a window whose conditions dialog and tab sheets already exist, since building a page asks
// komi() and uses the sheet's layout. afterRun comes last because it touches the combos and grids
// of all three pages. The ledger is the QObject parent and so deletes this object.
TDaityoPageScreens::TDaityoPageScreens(TF_koji_daityo& ledger)
    : QObject(&ledger), w_(ledger), pages_(&TDaityoPages::of(*DM_db_syukei))
{
    buildAccountPage(w_.TabSheet3);
    buildVendorPage(w_.TabSheet4);
    buildMaterialPage(w_.TabSheet5);
    // Slot order is fixed by the window: 0 accounts, 1 vendors, 2 materials. The lambdas ignore
    // their argument because w_ is the same ledger.
    w_.monthlyPage[0] = [this](TF_koji_daityo&) { A_KAMOKU_GENKA_OPEN(); };
    w_.monthlyPage[1] = [this](TF_koji_daityo&) { A_GYOSYA_GENKA_OPEN(); };
    w_.monthlyPage[2] = [this](TF_koji_daityo&) { A_ZAIRYOHI_OPEN(); };
    afterRun();
}

// Reads the dialog's radio button afresh on every call, and counts as without tax while that
// button does not exist.
bool TDaityoPageScreens::komi() const
{
    return w_.sql()->RB_KOMI && w_.sql()->RB_KOMI->isChecked();
}

// The month range of the ledger's run, as start year, start month and number of months. Its keys
// form the middle of the month field names, so totalling and column layout must both take them
// from here.
daityo::Months TDaityoPageScreens::months() const
{
    return {w_.DENPYO_S_Y, w_.DENPYO_S_M, w_.DENPYO_M_CNT};
}

// --- 科目別原価推移

void TDaityoPageScreens::buildAccountPage(QWidget* page)
{
    // The cast is unchecked: the window must have given the sheet a QVBoxLayout before this runs.
    // The same holds for the other two pages.
    auto* v = static_cast<QVBoxLayout*>(page->layout());
    v->setContentsMargins(2, 2, 2, 2);
    auto* bar = new QHBoxLayout;
    CB_KOSYU_NAME1 = combo(page, bar, QStringLiteral("CB_KOSYU_NAME1"), QStringLiteral("工種"),
                           QStringLiteral("表示する工種を選択します。"), 180);
    CB_NOHINSAKI = combo(page, bar, QStringLiteral("CB_NOHINSAKI"), QStringLiteral("納品先"),
                         QStringLiteral("表示する納品先を選択します。"), 180);
    CB_LEVEL = combo(page, bar, QStringLiteral("CB_LEVEL"), QStringLiteral("集計レベル"),
                     QStringLiteral("集計レベルを選択します。"), 100);
    CB_LEVEL->addItems({daityo::LevelSubAccount, daityo::LevelItem});
    // The entry order is the stored number: 0 is the sub-account level, 1 the item level. Any
    // other stored number ends up as 1, so a 5 in the settings opens at the item level.
    CB_LEVEL->setCurrentIndex(w_.CB_LEVEL == 0 ? 0 : 1);
    CB_HOJO_KAMOKU_KEI = new QCheckBox(QStringLiteral("補助科目計を表示(&H)"), page);
    CB_HOJO_KAMOKU_KEI->setObjectName(QStringLiteral("CB_HOJO_KAMOKU_KEI"));
    CB_HOJO_KAMOKU_KEI->setToolTip(QStringLiteral("補助科目ごとの計を表示します。"));
    CB_HOJO_KAMOKU_KEI->setChecked(w_.CB_HOJO_KAMOKU_KEI);
    bar->addWidget(CB_HOJO_KAMOKU_KEI);
    bar->addStretch();
    v->addLayout(bar);
    RxDBGrid4 = pageGrid(page, QStringLiteral("RxDBGrid4"));
    RxDBGrid4->setDataSet(pages_->CDS_KAMOKU_GENKA);
    v->addWidget(RxDBGrid4, 1);

    A_KAMOKU_GENKA_MEISAI_FILTER = new QAction(QStringLiteral("原価明細"), page);
    A_KAMOKU_GENKA_MEISAI_FILTER->setObjectName(QStringLiteral("A_KAMOKU_GENKA_MEISAI_FILTER"));
    connect(A_KAMOKU_GENKA_MEISAI_FILTER, &QAction::triggered, this,
            [this] { w_.guard([this] { A_KAMOKU_GENKA_MEISAI_FILTERExecute(); }); });
    auto* menu = new QMenu(page);
    menu->setObjectName(QStringLiteral("PM_KAMOKU_GENKA"));
    menu->addAction(A_KAMOKU_GENKA_MEISAI_FILTER);
    RxDBGrid4->PopupMenu = menu;
    connect(RxDBGrid4, &QAbstractItemView::doubleClicked, A_KAMOKU_GENKA_MEISAI_FILTER, &QAction::trigger);
    // Lets eventFilter see the grid's key presses, so that Enter acts like a double click.
    RxDBGrid4->installEventFilter(this);

    // Connected only after the start values are set. storeSettings reads controls of the material
    // page too, and those are not built yet at this point, so a signal during the set-up would
    // reach pointers that are not set.
    for (QComboBox* c : {CB_KOSYU_NAME1, CB_NOHINSAKI, CB_LEVEL})
        connect(c, &QComboBox::currentIndexChanged, this, [this] {
            storeSettings();
            rebuild(&TDaityoPageScreens::A_KAMOKU_GENKA_OPEN);
        });
    // clicked fires for the user's action and not for setChecked. The box merely shows or hides
    // rows already totalled, so it changes the filter and skips rebuild.
    connect(CB_HOJO_KAMOKU_KEI, &QCheckBox::clicked, this, [this] {
        storeSettings();
        CB_HOJO_KAMOKU_KEIClick();
    });

    // The order of the tests decides where rules overlap. A row with SORT_ID 3 has the grid
    // colour, but its total column GENKA is caught by the first test and gets the read-only
    // colour; in a row with SORT_ID 4 even the name column does. Month fields carry a key after
    // GENKA, so the exact comparison passes them by.
    install(RxDBGrid4, {.background =
                            [](const ClientDataSet& ds, int row, const QString& f, int col, int) {
                                const ProgramSettings& s = ScreenContext::settings();
                                const int sort = intValue(ds, row, QStringLiteral("SORT_ID"));
                                if (f == QStringLiteral("GENKA") || f == QStringLiteral("GENKA_KOMI") || sort >= 4)
                                    return colour_Fkoji_daityo_pages(s.ReadOnlyColor);
                                if (sort == 3 || col == 0)
                                    return colour_Fkoji_daityo_pages(s.GridColor);
                                return colour_Fkoji_daityo_pages(Colors::clWindow);
                            },
                        .centred =
                            [](const ClientDataSet& ds, int row, const QString& f) {
                                return intValue(ds, row, QStringLiteral("SORT_ID")) >= 3 &&
                                       (f == QStringLiteral("SAIMOKU_NAME") || f == QStringLiteral("HOJO_KAMOKU_NAME"));
                            },
                        .boldLine =
                            [](const ClientDataSet& ds, int row) {
                                const int sort = intValue(ds, row, QStringLiteral("SORT_ID"));
                                return sort == 4 || sort == 7;
                            },
                        .rightLine = {}});
    A_KAMOKU_GENKA_GRID_INI();
}

// Used for the totalling and for the drill-in alike, so the filter on the cost detail is built
// from the same work type, place, level and tax mode as the figures on the page.
TDaityoPages::AccountChoice TDaityoPageScreens::accountChoice() const
{
    TDaityoPages::AccountChoice c;
    c.workType = CB_KOSYU_NAME1->currentText();
    c.place = CB_NOHINSAKI->currentText();
    c.level = CB_LEVEL->currentText();
    c.nuki = !komi();
    return c;
}

// Without an open cost detail there is nothing to total and the page stays as it is. The row
// filter follows the totalling because it needs an active dataset, and the columns come after that
// because level, months or tax mode may have changed since the last layout.
void TDaityoPageScreens::A_KAMOKU_GENKA_OPEN()
{
    TDaityoData& d = w_.data();
    if (!d.CDS_GENKA_MEISAI->isActive())
        return;
    pages_->KAMOKU_GENKA_OPEN(*d.CDS_GENKA_MEISAI, d.CDS_KOSYU_GENKA, months(), accountChoice());
    CB_HOJO_KAMOKU_KEIClick();
    A_KAMOKU_GENKA_GRID_INI();
}

// Hides the sub-account subtotals, the rows with SORT_ID 3, when the box is off and the level is
// the item level. At the sub-account level the filter is always off, whatever the box says.
// Example: box off at the item level gives the filter "SORT_ID <> 3"; ticking it clears the filter
// again. The cursor returns to the first row either way.
void TDaityoPageScreens::CB_HOJO_KAMOKU_KEIClick()
{
    ClientDataSet& ds = *pages_->CDS_KAMOKU_GENKA;
    if (!ds.isActive())
        return;
    const bool hide = !CB_HOJO_KAMOKU_KEI->isChecked() && CB_LEVEL->currentText() == daityo::LevelItem;
    ds.setFilter(hide ? QStringLiteral("SORT_ID <> 3") : QString());
    ds.setFiltered(hide);
    ds.first();
}

// The name column must stay first: both the background rule and the drill-in recognise it as
// column 0. With tax, a month column reads GENKA, the month key and _KOMI, and the total reads
// GENKA_KOMI.
void TDaityoPageScreens::A_KAMOKU_GENKA_GRID_INI()
{
    const QString s = komi() ? kKomi_Fkoji_daityo_pages : QString();
    QList<GridColumn> cols;
    if (CB_LEVEL->currentText() == daityo::LevelItem)
        cols << column(QStringLiteral("SAIMOKU_NAME"), QStringLiteral("摘要"), 160, Qt::AlignLeft);
    else
        cols << column(QStringLiteral("HOJO_KAMOKU_NAME"), QStringLiteral("補助科目"), 160, Qt::AlignLeft);
    for (const QString& k : months().keys())
        cols << amountColumn(QStringLiteral("GENKA") + k + s, daityo::monthTitle(k));
    cols << amountColumn(QStringLiteral("GENKA") + s, QStringLiteral("合計"));
    RxDBGrid4->setColumns(cols);
}

// Drills from an amount cell; the name column is left out because it stands for no month or total.
// The row is not passed on, only the dataset with the field name and the choices, so kamokuDrill
// has to find the row through the dataset itself.
void TDaityoPageScreens::A_KAMOKU_GENKA_MEISAI_FILTERExecute()
{
    const ClientDataSet& ds = *pages_->CDS_KAMOKU_GENKA;
    if (!w_.data().CDS_GENKA_MEISAI->isActive() || !ds.isActive() || !RxDBGrid4->currentIndex().isValid())
        return;
    const int col = RxDBGrid4->currentIndex().column();
    if (col == 0)
        return;
    showDrill(TDaityoPages::kamokuDrill(ds, RxDBGrid4->fieldNameOfLogical(col), accountChoice()));
}

// --- 仕入先別原価推移

void TDaityoPageScreens::buildVendorPage(QWidget* page)
{
    auto* v = static_cast<QVBoxLayout*>(page->layout());
    v->setContentsMargins(2, 2, 2, 2);
    auto* bar = new QHBoxLayout;
    CB_KOSYU_NAME2 = combo(page, bar, QStringLiteral("CB_KOSYU_NAME2"), QStringLiteral("工種"),
                           QStringLiteral("表示する工種を選択します。"), 180);
    bar->addStretch();
    v->addLayout(bar);
    RxDBGrid5 = pageGrid(page, QStringLiteral("RxDBGrid5"));
    RxDBGrid5->setDataSet(pages_->CDS_GYOSYA_GENKA);
    v->addWidget(RxDBGrid5, 1);

    A_GYOSYA_GENKA_MEISAI_FILTER = new QAction(QStringLiteral("原価明細"), page);
    A_GYOSYA_GENKA_MEISAI_FILTER->setObjectName(QStringLiteral("A_GYOSYA_GENKA_MEISAI_FILTER"));
    connect(A_GYOSYA_GENKA_MEISAI_FILTER, &QAction::triggered, this,
            [this] { w_.guard([this] { A_GYOSYA_GENKA_MEISAI_FILTERExecute(); }); });
    auto* menu = new QMenu(page);
    menu->setObjectName(QStringLiteral("PM_GYOSYA_GENKA"));
    menu->addAction(A_GYOSYA_GENKA_MEISAI_FILTER);
    RxDBGrid5->PopupMenu = menu;
    connect(RxDBGrid5, &QAbstractItemView::doubleClicked, A_GYOSYA_GENKA_MEISAI_FILTER, &QAction::trigger);
    RxDBGrid5->installEventFilter(this);
    // This page's work type is not among the stored settings, so the change goes straight to
    // rebuild without storeSettings.
    connect(CB_KOSYU_NAME2, &QComboBox::currentIndexChanged, this,
            [this] { rebuild(&TDaityoPageScreens::A_GYOSYA_GENKA_OPEN); });

    // Strips the tax suffix so one set of rules serves both modes: YOSAN_KOMI becomes YOSAN and
    // GENKA_KOMI becomes GENKA. A month field with tax loses its suffix too but keeps its key, so
    // it still differs from GENKA and stays in the window colour.
    auto base = [](const QString& f) {
        QString b = f;
        if (b.endsWith(kKomi_Fkoji_daityo_pages))
            b.chop(kKomi_Fkoji_daityo_pages.size());
        return b;
    };
    // The total column and all rows from SORT_ID 2 up are decided first, so the name and budget
    // cells of such rows get the read-only colour instead of the grid colour. The right line after
    // the total sets it apart from the budget ratio that follows.
    install(RxDBGrid5, {.background =
                            [base](const ClientDataSet& ds, int row, const QString& f, int, int) {
                                const ProgramSettings& s = ScreenContext::settings();
                                const QString b = base(f);
                                if (b == QStringLiteral("GENKA") || intValue(ds, row, QStringLiteral("SORT_ID")) >= 2)
                                    return colour_Fkoji_daityo_pages(s.ReadOnlyColor);
                                if (b == QStringLiteral("YOSAN"))
                                    return colour_Fkoji_daityo_pages(s.GridColor);
                                if (b == QStringLiteral("YOSAN_HI") || b == QStringLiteral("YOSAN_ZAN"))
                                    return colour_Fkoji_daityo_pages(s.ReadOnlyColor);
                                if (f == QStringLiteral("GYOSYA_NAME_S"))
                                    return colour_Fkoji_daityo_pages(s.GridColor);
                                return colour_Fkoji_daityo_pages(Colors::clWindow);
                            },
                        .centred =
                            [](const ClientDataSet& ds, int row, const QString& f) {
                                return f == QStringLiteral("GYOSYA_NAME_S") && intValue(ds, row, QStringLiteral("SORT_ID")) >= 2;
                            },
                        .boldLine = [](const ClientDataSet& ds,
                                       int row) { return intValue(ds, row, QStringLiteral("SORT_ID")) == 2; },
                        .rightLine = [base](const QString& f, int, int) { return base(f) == QStringLiteral("GENKA"); }});
    A_GYOSYA_GENKA_GRID_INI();
}

// Besides the cost detail this totalling takes the project's id from the conditions. The tax mode
// is handed over negated, as a flag for amounts without tax, the same sense as nuki in
// accountChoice.
void TDaityoPageScreens::A_GYOSYA_GENKA_OPEN()
{
    TDaityoData& d = w_.data();
    if (!d.CDS_GENKA_MEISAI->isActive())
        return;
    pages_->GYOSYA_GENKA_OPEN(*d.CDS_GENKA_MEISAI, d.CDS_KOSYU_GENKA, w_.conditions().kojiId, months(),
                              CB_KOSYU_NAME2->currentText(), !komi());
    A_GYOSYA_GENKA_GRID_INI();
}

void TDaityoPageScreens::A_GYOSYA_GENKA_GRID_INI()
{
    const QString s = komi() ? kKomi_Fkoji_daityo_pages : QString();
    QList<GridColumn> cols{column(QStringLiteral("GYOSYA_NAME_S"), QStringLiteral("仕入先"), 120, Qt::AlignLeft),
                           amountColumn(QStringLiteral("YOSAN") + s, QStringLiteral("実行予算"))};
    for (const QString& k : months().keys())
        cols << amountColumn(QStringLiteral("GENKA") + k + s, daityo::monthTitle(k));
    cols << amountColumn(QStringLiteral("GENKA") + s, QStringLiteral("合計"))
         << amountColumn(QStringLiteral("YOSAN_HI") + s, QStringLiteral("予算比"), 60);
    RxDBGrid5->setColumns(cols);
}

// No column is ruled out here, unlike on the account page: gyosyaDrill receives the field name of
// whichever cell is current, and showDrill does nothing if the answer is empty.
void TDaityoPageScreens::A_GYOSYA_GENKA_MEISAI_FILTERExecute()
{
    const ClientDataSet& ds = *pages_->CDS_GYOSYA_GENKA;
    if (!w_.data().CDS_GENKA_MEISAI->isActive() || !ds.isActive() || !RxDBGrid5->currentIndex().isValid())
        return;
    showDrill(TDaityoPages::gyosyaDrill(ds, RxDBGrid5->fieldNameOfLogical(RxDBGrid5->currentIndex().column()),
                                        CB_KOSYU_NAME2->currentText()));
}

// --- 材料集計

void TDaityoPageScreens::buildMaterialPage(QWidget* page)
{
    auto* v = static_cast<QVBoxLayout*>(page->layout());
    v->setContentsMargins(2, 2, 2, 2);
    auto* bar = new QHBoxLayout;
    CB_KOSYU_NAME3 = combo(page, bar, QStringLiteral("CB_KOSYU_NAME3"), QStringLiteral("工種"),
                           QStringLiteral("表示する工種を選択します。"), 180);
    CB_NOHINSAKI2 = combo(page, bar, QStringLiteral("CB_NOHINSAKI2"), QStringLiteral("納品先"),
                          QStringLiteral("表示する納品先を選択します。"), 180);
    // The level, breakdown and subtotal choices come from the settings only; nothing shows them.
    auto* hidden = new QWidget(page);
    // Hiding this container hides the controls in it, yet they remain the working state:
    // materialChoice and the column layout read them, and storeSettings writes them back to the
    // window.
    hidden->setObjectName(QStringLiteral("P_ZAIRYO_HIDDEN"));
    auto* hb = new QHBoxLayout(hidden);
    hb->setContentsMargins(0, 0, 0, 0);
    CB_LEVEL2 = combo(hidden, hb, QStringLiteral("CB_LEVEL2"), QStringLiteral("集計レベル"),
                      QStringLiteral("集計レベルを選択します。"), 80);
    CB_LEVEL2->addItems({daityo::LevelItem, daityo::LevelPart});
    // A stored level other than 0 or 1 is taken as 摘要.
    CB_LEVEL2->setCurrentIndex(w_.CB_LEVEL2 == 1 ? 1 : 0);
    CB_ZAIRYO = combo(hidden, hb, QStringLiteral("CB_ZAIRYO"), QStringLiteral("推移内訳"),
                      QStringLiteral("月別の推移に表示するデータを選択します。"), 80);
    CB_ZAIRYO->addItems({QStringLiteral("数量"), QStringLiteral("重量")});
    // Entry 1 is weight and entry 0 quantity, an order A_ZAIRYOHI_GRID_INI relies on when it picks
    // the month fields. A stored number other than 1 becomes quantity.
    CB_ZAIRYO->setCurrentIndex(w_.CB_ZAIRYO == 1 ? 1 : 0);
    CB_SYOKEI = new QCheckBox(QStringLiteral("小計表示(&S)"), hidden);
    CB_SYOKEI->setObjectName(QStringLiteral("CB_SYOKEI"));
    CB_SYOKEI->setToolTip(QStringLiteral("同一部材で単位が変わった場合小計を表示します。"));
    CB_SYOKEI->setChecked(w_.CB_SYOKEI);
    hb->addWidget(CB_SYOKEI);
    hidden->hide();
    bar->addWidget(hidden);
    bar->addStretch();
    v->addLayout(bar);
    RxDBGrid6 = pageGrid(page, QStringLiteral("RxDBGrid6"));
    RxDBGrid6->setDataSet(pages_->CDS_ZAIRYO);
    v->addWidget(RxDBGrid6, 1);

    A_ZAIRYO_MEISAI_FILTER = new QAction(QStringLiteral("原価明細"), page);
    A_ZAIRYO_MEISAI_FILTER->setObjectName(QStringLiteral("A_ZAIRYO_MEISAI_FILTER"));
    connect(A_ZAIRYO_MEISAI_FILTER, &QAction::triggered, this,
            [this] { w_.guard([this] { A_ZAIRYO_MEISAI_FILTERExecute(); }); });
    auto* menu = new QMenu(page);
    menu->setObjectName(QStringLiteral("PM_ZAIRYO"));
    menu->addAction(A_ZAIRYO_MEISAI_FILTER);
    RxDBGrid6->PopupMenu = menu;
    connect(RxDBGrid6, &QAbstractItemView::doubleClicked, A_ZAIRYO_MEISAI_FILTER, &QAction::trigger);
    RxDBGrid6->installEventFilter(this);
    for (QComboBox* c : {CB_KOSYU_NAME3, CB_NOHINSAKI2, CB_LEVEL2, CB_ZAIRYO})
        connect(c, &QComboBox::currentIndexChanged, this, [this] {
            storeSettings();
            rebuild(&TDaityoPageScreens::A_ZAIRYOHI_OPEN);
        });
    connect(CB_SYOKEI, &QCheckBox::clicked, this, [this] {
        storeSettings();
        rebuild(&TDaityoPageScreens::A_ZAIRYOHI_OPEN);
    });

    // The 4 stands for the closing columns quantity, unit, average price and amount that
    // A_ZAIRYOHI_GRID_INI appends. At the item level with three month keys there are 1 + 3 + 4 = 8
    // columns, so columns 4 to 7 get the grid colour and 1 to 3 the window colour. Rows with
    // SORT_ID 2 or more are coloured as a whole before this test is reached.
    install(RxDBGrid6, {.background =
                            [](const ClientDataSet& ds, int row, const QString&, int col, int cols) {
                                const ProgramSettings& s = ScreenContext::settings();
                                const int sort = intValue(ds, row, QStringLiteral("SORT_ID"));
                                if (sort == 2)
                                    return colour_Fkoji_daityo_pages(s.GridColor);
                                if (sort >= 3)
                                    return colour_Fkoji_daityo_pages(s.ReadOnlyColor);
                                if (intValue(ds, row, QStringLiteral("TANI_SORT_ID")) > 0 || col == 0 || col >= cols - 4)
                                    return colour_Fkoji_daityo_pages(s.GridColor);
                                return colour_Fkoji_daityo_pages(Colors::clWindow);
                            },
                        .centred =
                            [](const ClientDataSet& ds, int row, const QString& f) {
                                // The part name is centred on one more kind of row than the other
                                // names: a line with SORT_ID 1 but TANI_SORT_ID above 0 has a
                                // centred HIN_NAME and left-aligned item and grade.
                                const int sort = intValue(ds, row, QStringLiteral("SORT_ID"));
                                if (f == QStringLiteral("SAIMOKU_NAME") || f == QStringLiteral("ZAI_NAME"))
                                    return sort > 1;
                                if (f == QStringLiteral("HIN_NAME"))
                                    return sort > 1 || intValue(ds, row, QStringLiteral("TANI_SORT_ID")) > 0;
                                return false;
                            },
                        .boldLine = [](const ClientDataSet& ds,
                                       int row) { return intValue(ds, row, QStringLiteral("SORT_ID")) >= 3; },
                        .rightLine = {}});
    A_ZAIRYOHI_GRID_INI();
}

// Holds what the totalling and the drill-in depend on. Quantity or weight and the tax mode are
// missing on purpose of use: they decide which fields the columns show, in A_ZAIRYOHI_GRID_INI.
TDaityoPages::MaterialChoice TDaityoPageScreens::materialChoice() const
{
    TDaityoPages::MaterialChoice c;
    c.workType = CB_KOSYU_NAME3->currentText();
    c.place = CB_NOHINSAKI2->currentText();
    c.level = CB_LEVEL2->currentText();
    c.subtotals = CB_SYOKEI->isChecked();
    return c;
}

// Totals the materials from the open cost detail, then lays out the columns, since the level adds
// or removes the grade and part columns and the months may differ.
void TDaityoPageScreens::A_ZAIRYOHI_OPEN()
{
    TDaityoData& d = w_.data();
    if (!d.CDS_GENKA_MEISAI->isActive())
        return;
    pages_->ZAIRYOHI_OPEN(*d.CDS_GENKA_MEISAI, months(), materialChoice());
    A_ZAIRYOHI_GRID_INI();
}

void TDaityoPageScreens::A_ZAIRYOHI_GRID_INI()
{
    const bool k = komi();
    const QString s = k ? kKomi_Fkoji_daityo_pages : QString();
    // Month columns hold quantities or weights, so their names are this prefix and the key without
    // a tax suffix; the suffix goes to the average price and the amount alone.
    const QString prefix = CB_ZAIRYO->currentIndex() == 1 ? QStringLiteral("JYURYO") : QStringLiteral("SU");
    QList<GridColumn> cols{column(QStringLiteral("SAIMOKU_NAME"), QStringLiteral("摘要"), 160, Qt::AlignLeft)};
    // At the part level the grade and the part carry the subtotal labels, so they show.
    if (CB_LEVEL2->currentText() == daityo::LevelPart)
        cols << column(QStringLiteral("ZAI_NAME"), QStringLiteral("材質"), 100, Qt::AlignLeft)
             << column(QStringLiteral("HIN_NAME"), QStringLiteral("部材"), 120, Qt::AlignLeft);
    for (const QString& m : months().keys())
        cols << amountColumn(prefix + m, daityo::monthTitle(m), 70);
    // The background rule of this grid counts these columns from the right. Adding or removing one
    // here means changing the 4 there as well.
    cols << amountColumn(QStringLiteral("SU"), QStringLiteral("数量"), 65)
         << column(QStringLiteral("TANI"), QStringLiteral("単位"), 45, Qt::AlignLeft)
         << amountColumn(QStringLiteral("TANKA") + s, QStringLiteral("平均単価"), 70)
         << amountColumn(QStringLiteral("KINGAKU") + s, k ? QStringLiteral("税込金額") : QStringLiteral("税抜金額"), 80);
    RxDBGrid6->setColumns(cols);
}

// Passes the current cell's field name with the same choices the page was totalled by; every
// column is let through, and an empty answer ends in showDrill.
void TDaityoPageScreens::A_ZAIRYO_MEISAI_FILTERExecute()
{
    const ClientDataSet& ds = *pages_->CDS_ZAIRYO;
    if (!w_.data().CDS_GENKA_MEISAI->isActive() || !ds.isActive() || !RxDBGrid6->currentIndex().isValid())
        return;
    showDrill(TDaityoPages::zairyoDrill(ds, RxDBGrid6->fieldNameOfLogical(RxDBGrid6->currentIndex().column()),
                                        materialChoice()));
}

// --- shared

void TDaityoPageScreens::showDrill(const std::optional<daityo::Drill>& d)
{
    // An empty drill means the cell leads nowhere, and the page on screen stays. Otherwise the
    // filter text is stored before it is switched on, because A_GENKA_MEISAI_FILTER_ON takes no
    // argument. The caption is set last, so that it stands whatever the filter step and the page
    // change do to the label.
    if (!d)
        return;
    Screen::BusyCursor busy;
    w_.GENKA_MEISAI_FILTER = d->filter;
    w_.A_GENKA_MEISAI_FILTER_ON();
    w_.L_FILTER->clear();
    w_.PageControl1->setCurrentWidget(w_.TabSheet6);
    w_.L_FILTER->setText(d->caption);
}

// Runs one of the page's OPEN methods after a changed choice. It does nothing while afterRun fills
// the combos, before the dialog's conditions are committed, or with the cost detail closed.
void TDaityoPageScreens::rebuild(void (TDaityoPageScreens::*open)())
{
    if (filling_ || !w_.COMMIT_FLG() || !w_.data().CDS_GENKA_MEISAI->isActive())
        return;
    Screen::BusyCursor busy;
    w_.setEnabled(false);
    // The totalling blocks the event loop, so an ordinary update would wait until it is over;
    // repaint draws the disabled window at once.
    w_.repaint();
    w_.guard([this, open] { (this->*open)(); });
    w_.setEnabled(true);
}

// Brings the pages in line with the window's current months, tax mode and lists, which must be set
// beforehand. The datasets are closed and not refilled here; each page is totalled again when its
// OPEN method next runs. Work type and place fall back to the first entry.
void TDaityoPageScreens::afterRun()
{
    // clear and addItems change the current index and so emit currentIndexChanged; without the
    // flag each combo would start a totalling on half-filled lists. storeSettings still runs for
    // some of them, but it reads none of the controls being refilled.
    filling_ = true;
    pages_->DATASET_CLOSE();
    for (QComboBox* c : {CB_KOSYU_NAME1, CB_KOSYU_NAME2, CB_KOSYU_NAME3}) {
        c->clear();
        // An empty list is replaced by the single entry for all, so currentText always has a
        // choice to hand to the totalling.
        c->addItems(w_.CB_KOSYU_NAME.isEmpty() ? QStringList{daityo::AllChoice} : w_.CB_KOSYU_NAME);
        c->setCurrentIndex(0);
    }
    for (QComboBox* c : {CB_NOHINSAKI, CB_NOHINSAKI2}) {
        c->clear();
        c->addItems(w_.CB_NOHINSAKI.isEmpty() ? QStringList{daityo::AllChoice} : w_.CB_NOHINSAKI);
        c->setCurrentIndex(0);
    }
    filling_ = false;
    // The columns are renewed even though the datasets are closed, so the titles already show the
    // new months and tax mode.
    A_KAMOKU_GENKA_GRID_INI();
    A_GYOSYA_GENKA_GRID_INI();
    A_ZAIRYOHI_GRID_INI();
}

// Copies the choices of the account and material pages together, whichever control changed, so
// both pages must be built. A stored number that was out of range is replaced here by the index
// the combo settled on.
void TDaityoPageScreens::storeSettings()
{
    w_.CB_LEVEL = CB_LEVEL->currentIndex();
    w_.CB_HOJO_KAMOKU_KEI = CB_HOJO_KAMOKU_KEI->isChecked();
    w_.CB_LEVEL2 = CB_LEVEL2->currentIndex();
    w_.CB_ZAIRYO = CB_ZAIRYO->currentIndex();
    w_.CB_SYOKEI = CB_SYOKEI->isChecked();
}

// Enter on a grid, from the main keys or the keypad, opens the cost detail. Only Ctrl is tested,
// so Shift+Enter works too while Ctrl+Enter goes on to the grid. The key is swallowed even when
// the action is disabled, which keeps the grid from giving it a meaning of its own.
bool TDaityoPageScreens::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(event);
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !(k->modifiers() & Qt::ControlModifier)) {
            QAction* a = watched == RxDBGrid4   ? A_KAMOKU_GENKA_MEISAI_FILTER
                         : watched == RxDBGrid5 ? A_GYOSYA_GENKA_MEISAI_FILTER
                         : watched == RxDBGrid6 ? A_ZAIRYO_MEISAI_FILTER
                                                : nullptr;
            if (a) {
                if (a->isEnabled())
                    a->trigger();
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}
