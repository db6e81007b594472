/*
 * Runs the project ledger window, which spreads one project's header, contracts, costs, monthly
 * tables, cost lines and invoice lines over tab pages. The conditions lead to A_EXECSQLRun, which
 * has the data object compute the ledger, binds columns and header boxes to the plain or the
 * with-tax fields and forgets which pages were loaded. The monthly and invoice pages then load
 * when they are first shown or printed, tracked in loaded_. Changing a slip or the project from
 * here runs the ledger again. Callers elsewhere enter through openLedger, which hands a new window
 * its project through pending_.
 */
#include "Fkoji_daityo.h"

#include "Fkoji_daityo_pages.h"
#include "Fkoji_daityo_print.h"

#include <controls/FormRows.h>
#include <controls/DBEdit.h>
#include <controls/MessageBox.h>
#include <controls/Rights.h>
#include <controls/ScreenContext.h>
#include <controls/ScreenSupport.h>
#include <controls/GridExport.h>
#include <data/DMdb_syukei.h>
#include <data/DaityoPages.h>
#include <dataset/DisplaySuspender.h>
#include <platform/Settings.h>

#include <QAction>
#include <QScopedValueRollback>
#include <QCheckBox>
#include <QMenu>
#include <QRadioButton>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

TF_koji_daityo* F_koji_daityo = nullptr;

namespace {

// Suffix of the with-tax twin of an amount field: KEIYAKU holds the plain amount, KEIYAKU_KOMI the
// one with tax.
const QString kKomi_Fkoji_daityo = QStringLiteral("_KOMI");

QColor colour_Fkoji_daityo(TColor c)
{
    return ProgramSettings::color(c);
}

ReportWindow::ReportColumn amount(const QString& field, const QString& caption, int width = 80)
{
    return {field, caption, width, Qt::AlignRight | Qt::AlignVCenter, {}, true};
}

ReportWindow::ReportColumn text(const QString& field, const QString& caption, int width,
                                Qt::Alignment a = Qt::AlignLeft | Qt::AlignVCenter)
{
    return {field, caption, width, a, {}, false};
}

GridColumn detailColumn(const QString& field, const QString& caption, int width, Qt::Alignment a)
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

// These columns serve twice: the cost detail grid is built from them, and ledgerPrintRequest takes
// its list of cost-line fields from them. A column added or removed here therefore also changes
// what is handed to printing.
QList<GridColumn> detailColumns()
{
    const Qt::Alignment l = Qt::AlignLeft, c = Qt::AlignHCenter, r = Qt::AlignRight;
    return {detailColumn(QStringLiteral("HAIFU_FLG"), QStringLiteral("配賦"), 35, c),
            detailColumn(QStringLiteral("NOHIN_DATE"), QStringLiteral("日付"), 80, c),
            detailColumn(QStringLiteral("GYOSYA_NAME_S"), QStringLiteral("仕入先"), 120, l),
            detailColumn(QStringLiteral("KAMOKU_NAME"), QStringLiteral("科目"), 50, c),
            detailColumn(QStringLiteral("HOJO_KAMOKU_NAME"), QStringLiteral("補助科目"), 100, l),
            detailColumn(QStringLiteral("SAIMOKU_NAME"), QStringLiteral("摘要"), 120, l),
            detailColumn(QStringLiteral("DENPYO_BIKOU"), QStringLiteral("備考"), 160, l),
            detailColumn(QStringLiteral("SU"), QStringLiteral("数量"), 60, r),
            detailColumn(QStringLiteral("TANI"), QStringLiteral("単位"), 45, l),
            detailColumn(QStringLiteral("TANKA"), QStringLiteral("単価"), 65, r),
            detailColumn(QStringLiteral("KINGAKU"), QStringLiteral("税抜金額"), 80, r),
            detailColumn(QStringLiteral("TAX"), QStringLiteral("消費税"), 65, r),
            detailColumn(QStringLiteral("KINGAKU_KOMI"), QStringLiteral("合計"), 80, r),
            detailColumn(QStringLiteral("KOSYU_NAME"), QStringLiteral("工種"), 120, l),
            detailColumn(QStringLiteral("NOHINSAKI_NAME"), QStringLiteral("納品先"), 120, l)};
}

// Amount cells: blank for 0, red below 0; summary rows on the read-only colour_Fkoji_daityo, their names centred.
// The first page's grids: background by row and column, whole numbers with blank zeros and red
// negatives, the summary rows' names centred, and the panel-border lines under the rows that close
// a block and right of the last column.
struct AmountPaint {
    // May be left empty, and then no row counts as a summary row. Where it answers true,
    // background is not asked for that row.
    std::function<bool(const ClientDataSet&, int row)> isSummary;
    QString nameField;
    std::function<QColor(const ClientDataSet&, int row, const QString& field)> background;
    // Rows for which this is true get a line along their bottom edge, selected or not.
    std::function<bool(const ClientDataSet&, int row)> closesBlock;
    // Every number as a whole one with digit grouping, whatever the field's own format (ratios).
    bool wholeNumbers = false;
};

// Installs the cell painter of an amount grid. The options are captured by value, so the caller's
// temporaries may go away, while the dataset and the colour settings are looked up at each
// painting and follow later changes.
void paintAmounts(TMultiTitleRxDBGrid* grid, AmountPaint p)
{
    grid->OnDrawColumnCell = [grid, p](int row, const GridColumn& col, GridCellStyle& st) {
        ClientDataSet* ds = grid->dataSet();
        if (!ds || !ds->isActive())
            return;
        Field* f = ds->field(col.fieldName);
        if (!f)
            return;
        const bool summary = p.isSummary && p.isSummary(*ds, row);
        // Selection wins over the summary colour, and the summary colour over the column colour.
        if (!st.selected) {
            if (summary)
                st.background = colour_Fkoji_daityo(ScreenContext::settings().ReadOnlyColor);
            else if (p.background)
                st.background = p.background(*ds, row, col.fieldName);
        }
        if (f->type() == FieldType::Double || f->type() == FieldType::Money) {
            const QVariant v = ds->cellValue(row, f->index());
            const double x = v.toDouble();
            if (x < 0)
                st.text = Qt::red;
            // Blanking tests the exact value, not the rounded one. With wholeNumbers, -1234.6
            // rounds to -1235 and shows as a red -1,235, while 0.3 is not zero and shows as 0.
            if (!v.isValid() || v.isNull() || x == 0)
                st.content = QString();
            else if (p.wholeNumbers)
                st.content = QLocale(QLocale::English).toString(qint64(std::llround(x)));
        }
        if (summary && col.fieldName == p.nameField)
            st.alignment = Qt::AlignCenter;
        const QColor border = colour_Fkoji_daityo(ScreenContext::settings().PanelBorderColor);
        if (p.closesBlock && p.closesBlock(*ds, row))
            st.bottomLine = border;
        // The last column is worked out while painting, since the column sets are rebuilt after a
        // run and the last field can differ.
        if (grid->columnOfField(col.fieldName) == grid->columnCount() - 1)
            st.rightLine = border;
    };
}

// A field the dataset lacks gives empty text instead of an error, so a painter's comparison simply
// fails for it.
QString fieldValueText(const ClientDataSet& ds, int row, const QString& name)
{
    const Field* f = ds.field(name);
    return f ? ds.cellValue(row, f->index()).toString() : QString();
}

// A missing field, a null or text that is no number all come out as 0. The painters' tests for 1,
// 2, 5 or above 5 then answer false.
int fieldValueInt(const ClientDataSet& ds, int row, const QString& name)
{
    const Field* f = ds.field(name);
    return f ? ds.cellValue(row, f->index()).toInt() : 0;
}

TMultiTitleRxDBGrid* reportGrid(QWidget* parent, const QString& name)
{
    auto* g = new TMultiTitleRxDBGrid(parent);
    g->setObjectName(name);
    g->setRowSelect(true);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Sorting by title is switched off in the grid itself. The contract and work-type grids
    // connect their own title handlers, which keep SORT_ID as the leading key.
    g->setTitleSort(false);
    // Focus and title colours of the program's settings, as every grid of the window.
    g->applySettings(ScreenContext::settings());
    return g;
}

}  // namespace

// Builds the window around the base class's single grid. The order matters: dialog_ and data_ come
// first because the pages and column sets read them, the commands come before the pages because a
// button there is connected to one, and the pages come before the column sets because those need
// the grids.
TF_koji_daityo::TF_koji_daityo(QWidget* parent)
    : ReportWindow(parent, {.form = QStringLiteral("F_koji_daityo"),
                            .caption = QStringLiteral("工事台帳"),
                            .menuCaption = QStringLiteral("工事台帳(&A)"),
                            .dataset = TDaityoData::of(*DM_db_syukei).CDS_GENKA_MEISAI,
                            .keyField = QStringLiteral("DENPYO_ID"),
                            .columns = detailColumns(),
                            .actions = Conditions | Excel | Print | Text,
                            .conditions = [this] { return new TF_koji_daityo_sql(this); },
                            .layout = {.size = QSize(1000, 680),
                                       .wrapGrid =
                                           [](QWidget* parent, QWidget* gridPart) {
                                               // The base class asks for a widget around its grid
                                               // part. The name P_PAGES is how the constructor
                                               // finds this holder again to put the tabs in it.
                                               auto* holder = new QWidget(parent);
                                               holder->setObjectName(QStringLiteral("P_PAGES"));
                                               auto* v = new QVBoxLayout(holder);
                                               v->setContentsMargins(0, 0, 0, 0);
                                               v->addWidget(gridPart);
                                               return holder;
                                           }},
                            .commands = {.conditionsCaption = QStringLiteral("集計")},
                            .hints = {.conditions = QStringLiteral("工事台帳を作成します。"),
                                      .grid = QStringLiteral("行ダブルクリックで入力した伝票を呼び出します。"),
                                      .status = QStringLiteral("行ダブルクリックで入力した伝票を呼び出します。")}})
{
    F_koji_daityo = this;
    setAttribute(Qt::WA_DeleteOnClose);
    // The cast relies on the conditions factory in the initialiser list creating exactly this
    // dialog class. Change both together.
    dialog_ = static_cast<TF_koji_daityo_sql*>(conditionDialog());
    F_koji_daityo_sql = dialog_;
    data_ = &TDaityoData::of(*DM_db_syukei);
    RxDBGrid8 = RxDBGrid1;
    A_NINKU = addCommand({.name = QStringLiteral("A_NINKU"), .caption = QStringLiteral("人工表"), .key = Qt::Key_F2, .place = Command::Tool,
                          .label = QStringLiteral("人工表 ［F2］"), .icon = QStyle::SP_FileDialogDetailedView},
                         [this] { A_NINKUExecute(); });
    A_DENPYO_LOAD = addCommand({.name = QStringLiteral("A_DENPYO_LOAD"), .caption = QStringLiteral("伝票(&D)"), .place = Command::Tool,
                                .icon = QStyle::SP_FileIcon},
                               [this] { A_DENPYO_LOADExecute(); });
    A_KOJI_LOAD = addCommand({.name = QStringLiteral("A_KOJI_LOAD"), .caption = QStringLiteral("工事(&K)"), .place = Command::Tool,
                              .icon = QStyle::SP_DirIcon},
                             [this] { A_KOJI_LOADExecute(); });
    A_GENKA_MEISAI_FILTER_OFF = addCommand({.name = QStringLiteral("A_GENKA_MEISAI_FILTER_OFF"), .caption = QStringLiteral("すべて表示(&A)"),
                                            .hint = QStringLiteral("全行表示します。")},
                                           [this] { A_GENKA_MEISAI_FILTER_OFFExecute(); });
    // Nothing can be opened before a run; afterCommandCheck switches these on later.
    for (QAction* a : {A_NINKU, A_DENPYO_LOAD, A_KOJI_LOAD})
        a->setEnabled(false);
    leadMenuGroup({A_NINKU, A_DENPYO_LOAD, A_KOJI_LOAD});
    // Double click and Enter on a cost line open its slip.
    setRowCommand(A_DENPYO_LOAD);
    auto* menu = new QMenu(this);
    menu->addAction(A_GENKA_MEISAI_FILTER_OFF);
    menu->addSeparator();
    menu->addAction(A_DENPYO_LOAD);
    RxDBGrid8->PopupMenu = menu;
    // Only the closing line is asked for: with 40 lines in view, row 39 gets it. There are no
    // summary rows or column colours in this grid.
    paintAmounts(RxDBGrid8, {.closesBlock = [](const ClientDataSet& ds, int row) { return row == ds.viewRowCount() - 1; }});

    // The grid's place holds the pages; the cost detail grid moves onto its own page.
    auto* holder = findChild<QWidget*>(QStringLiteral("P_PAGES"));
    // The grid part is the first and only item put into the holder, so index 0 finds it.
    QWidget* gridPart = holder->layout()->itemAt(0)->widget();
    // This takes the widget out of the layout but leaves it alive under its old parent.
    // buildCostDetailPage then moves it to its own page.
    holder->layout()->removeWidget(gridPart);
    holder->layout()->addWidget(buildPages(holder, gridPart));

    const auto s = settings();
    // These choices are kept as members while the window lives and written back by the destructor
    // under the same keys.
    CB_LEVEL = s->value(QStringLiteral("CB_LEVEL"), 1).toInt();
    CB_LEVEL2 = s->value(QStringLiteral("CB_LEVEL2"), 0).toInt();
    CB_ZAIRYO = s->value(QStringLiteral("CB_ZAIRYO"), 0).toInt();
    CB_SYOKEI = s->value(QStringLiteral("CB_SYOKEI"), false).toBool();
    CB_HOJO_KAMOKU_KEI = s->value(QStringLiteral("CB_HOJO_KAMOKU_KEI"), false).toBool();

    pages_ = new TDaityoPageScreens(*this);

    // Stays set until firstLoad has either opened the conditions or taken over a pending project.
    AUTO_SQL_FLG = true;
    // Gives the empty grids their titles before any run. A_EXECSQLRun sets the same columns again,
    // since the tax choice may have changed by then.
    A_KOJI_SEIKYU_GRID_INI();
    A_KOSYU_GENKA_GRID_INI();
    A_KOJI_SEIKYU_MEISAI_GRID_INI();
    PageControl1Change();
}

TF_koji_daityo::~TF_koji_daityo()
{
    if (const auto s = settings()) {
        s->setValue(QStringLiteral("CB_LEVEL"), CB_LEVEL);
        s->setValue(QStringLiteral("CB_LEVEL2"), CB_LEVEL2);
        s->setValue(QStringLiteral("CB_ZAIRYO"), CB_ZAIRYO);
        s->setValue(QStringLiteral("CB_SYOKEI"), CB_SYOKEI);
        s->setValue(QStringLiteral("CB_HOJO_KAMOKU_KEI"), CB_HOJO_KAMOKU_KEI);
    }
    // The data object is reached by reference through the data module and is not owned by the
    // window, so its datasets are closed here and not deleted.
    if (data_)
        data_->DATASET_CLOSE();
    // Cleared only if it still points to this window's dialog, so another window's dialog is left
    // in place.
    if (F_koji_daityo_sql == dialog_)
        F_koji_daityo_sql = nullptr;
}

// --- pages

QWidget* TF_koji_daityo::buildPages(QWidget* parent, QWidget* gridPart)
{
    // Creates the heading line and the tabs, and puts the given grid part on the cost detail page.
    // The tabs stand in the order 1, 3, 4, 5, 6, 2, so code must compare page widgets and not tab
    // indexes.
    auto* box = new QWidget(parent);
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(4, 4, 4, 0);
    v->setSpacing(4);
    auto* head = new QHBoxLayout;
    L_KOJI_NAME = new QLabel(box);
    L_KOJI_NAME->setObjectName(QStringLiteral("L_KOJI_NAME"));
    QFont big = L_KOJI_NAME->font();
    big.setPointSizeF(big.pointSizeF() * 1.2);
    big.setBold(true);
    L_KOJI_NAME->setFont(big);
    L_TAX_FLG = new QLabel(box);
    L_TAX_FLG->setObjectName(QStringLiteral("L_TAX_FLG"));
    L_TAX_FLG->setFont(big);
    head->addWidget(L_KOJI_NAME);
    head->addStretch();
    head->addWidget(L_TAX_FLG);
    v->addLayout(head);

    PageControl1 = new QTabWidget(box);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet1 = buildBasicPage();
    PageControl1->addTab(TabSheet1, QStringLiteral("基本情報(&B)"));
    const QStringList monthly{QStringLiteral("科目別原価推移(&K)"), QStringLiteral("仕入先別原価推移(&G)"),
                              QStringLiteral("材料集計(&Z)")};
    // Addresses of the page members, so one loop can create the three monthly pages and store each
    // in its named member as well as in monthlyPageWidget.
    QWidget** sheets[] = {&TabSheet3, &TabSheet4, &TabSheet5};
    for (int i = 0; i < 3; ++i) {
        auto* page = new QWidget;
        // The names start at 3: i = 0 gives TabSheet3 and i = 2 gives TabSheet5.
        // ledgerPrintRequest receives such an object name as the sheet to print.
        page->setObjectName(QStringLiteral("TabSheet%1").arg(i + 3));
        new QVBoxLayout(page);
        *sheets[i] = page;
        monthlyPageWidget[size_t(i)] = page;
        PageControl1->addTab(page, monthly[i]);
    }
    TabSheet6 = buildCostDetailPage(gridPart);
    PageControl1->addTab(TabSheet6, QStringLiteral("原価明細(&M)"));
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    auto* p2 = new QVBoxLayout(TabSheet2);
    p2->setContentsMargins(0, 0, 0, 0);
    RxDBGrid3 = reportGrid(TabSheet2, QStringLiteral("RxDBGrid3"));
    RxDBGrid3->setDataSet(data_->CDS_KOJI_SEIKYU_MEISAI);
    p2->addWidget(RxDBGrid3);
    PageControl1->addTab(TabSheet2, QStringLiteral("請求・入金明細(&N)"));
    v->addWidget(PageControl1, 1);
    // Connected after the tabs are added, because QTabWidget already signals a change when its
    // first tab goes in, and PageControl1Change would then run in a half-built window.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { guard([this] { PageControl1Change(); }); });

    // Project totals read-only, contract totals in the grid colour, the lines by column; on a total
    // line an invoiced or received figure that differs from the contract is red.
    paintAmounts(
        RxDBGrid3,
        {.isSummary = [](const ClientDataSet& ds, int row) { return fieldValueInt(ds, row, QStringLiteral("SORT_ID")) > 5; },
         .nameField = QStringLiteral("K_NAME"),
         .background =
             [](const ClientDataSet& ds, int row, const QString& f) {
                 const ProgramSettings& s = ScreenContext::settings();
                 // These tests run for rows with SORT_ID up to 5, since paintAmounts colours the
                 // higher ones itself. The SYOKEI_ID test comes before the prefixes so that a
                 // contract total line has one colour across all columns.
                 if (f == QStringLiteral("SEIKYU_DATE") || f == QStringLiteral("K_NAME") || f == QStringLiteral("K_KUBUN") ||
                     fieldValueInt(ds, row, QStringLiteral("SYOKEI_ID")) != 0)
                     return colour_Fkoji_daityo(s.GridColor);
                 if (f.startsWith(QStringLiteral("KEIYAKU")))
                     return colour_Fkoji_daityo(s.ColKColor);
                 if (f.startsWith(QStringLiteral("SEIKYU")))
                     return colour_Fkoji_daityo(s.ColSColor);
                 if (f.startsWith(QStringLiteral("NYUKIN")))
                     return colour_Fkoji_daityo(s.ColNColor);
                 return colour_Fkoji_daityo(Colors::clWindow);
             },
         .closesBlock =
             [](const ClientDataSet& ds, int row) {
                 const int sort = fieldValueInt(ds, row, QStringLiteral("SORT_ID"));
                 return sort == 5 || sort == 8;
             },
         .wholeNumbers = true});
    RxDBGrid3->addCellStyle([this](int row, const GridColumn& col, GridCellStyle& st) {
        const ClientDataSet& ds = *data_->CDS_KOJI_SEIKYU_MEISAI;
        // Lines with SYOKEI_ID 0 are single entries and are not compared with the contract.
        if (!ds.isActive() || fieldValueInt(ds, row, QStringLiteral("SYOKEI_ID")) == 0)
            return;
        // Values go through Money before they are compared, so the test is made on amounts and not
        // on raw doubles.
        auto value = [&](const QString& f) { return Money(ds.cellValue(row, ds.fieldByName(f).index()).toDouble()); };
        const QString& f = col.fieldName;
        bool differs = false;
        if (f == QStringLiteral("SEIKYU"))
            differs = value(QStringLiteral("KEIYAKU")) != value(QStringLiteral("SEIKYU"));
        else if (f == QStringLiteral("SEIKYU_KOMI"))
            differs = value(QStringLiteral("KEIYAKU_KOMI")) != value(QStringLiteral("SEIKYU_KOMI"));
        else if (f.startsWith(QStringLiteral("NYUKIN")))
            differs = value(QStringLiteral("KEIYAKU")) != value(QStringLiteral("NYUKIN")) ||
                      value(QStringLiteral("KEIYAKU_KOMI")) != value(QStringLiteral("NYUKIN_KOMI"));
        if (differs)
            st.text = Qt::red;
        if (f == QStringLiteral("K_NAME"))
            st.alignment = Qt::AlignCenter;
    });
    return box;
}

// Builds the first page: the project's header boxes on the left, and the contract grid above the
// work-type cost grid on the right. The boxes are bound to CDS_DAITYO, and A_DBEDIT_INI later
// rebinds the amounts among them.
QWidget* TF_koji_daityo::buildBasicPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet1"));
    auto* h = new QHBoxLayout(page);
    h->setContentsMargins(4, 4, 4, 4);

    auto* form = new QWidget(page);
    auto* g = new QGridLayout(form);
    g->setContentsMargins(0, 0, 0, 0);
    g->setVerticalSpacing(3);
    ClientDataSet* header = data_->CDS_DAITYO;
    auto edit = [&](const QString& field, bool money) {
        auto* e = new DBEdit(form);
        e->setObjectName(QStringLiteral("DBE_") + field);
        e->setDataField(header, field);
        if (money)
            e->setAlignment(Qt::AlignRight);
        FormRows::readOnlyLook(e);
        // The key is the plain field name, and it stays so when the box is bound to the with-tax
        // field. A_DBEDIT_INI finds the box by it.
        headerEdits.insert(field, e);
        return e;
    };
    // One row of the form. A null rightLabel means there is no second box, and the left one then
    // spans the remaining three columns.
    struct Line {
        const char* leftLabel;
        const char* leftField;
        const char* rightLabel;
        const char* rightField;
        bool money;
    };
    const Line lines[] = {{"受注区分", "JYUTYU_KUBUN", "原価配賦区分", "HAIFU_FLG", false},
                          {"正式名", "KOJI_NAME_STR", nullptr, nullptr, false},
                          {"工事場所", "KOJI_BASYO_STR", nullptr, nullptr, false},
                          {"顧客名", "CUST_NAME_S", nullptr, nullptr, false},
                          {"工事区分", "KOJI_KUBUN_NAME1", nullptr, nullptr, false},
                          {"注文者区分", "TYUMONSYA_KUBUN_NAME", nullptr, nullptr, false},
                          {"営業担当者", "EIGYO_NAME", nullptr, nullptr, false},
                          {"工事担当者", "TANTO_NAME", nullptr, nullptr, false},
                          {"配置技術者", "GIJYUTSUSYA_NAME", nullptr, nullptr, false},
                          {"ＪＶ", "JV", "着工日", "KOKI_S", false},
                          {"進捗状況", "KANSEI", "完成（予定）日", "KOKI_E", false},
                          {"請負金額", "KEIYAKU", "実行予算", "YOSAN", true},
                          {"請求金額", "SEIKYU", "原価", "GENKA", true},
                          {"入金額", "NYUKIN", "請負粗利益", "K_RIEKI", true},
                          {"値引金額", "NEBIKI", "請負利益率", "K_RIEKI_RITSU", true},
                          {"未請求金額", "MISEIKYU", "請求粗利益", "S_RIEKI", true},
                          {"未収入金額", "MISYU", "請求利益率", "S_RIEKI_RITSU", true}};
    int row = 0;
    for (const Line& l : lines) {
        g->addWidget(new QLabel(QString::fromUtf8(l.leftLabel), form), row, 0);
        DBEdit* left = edit(QString::fromLatin1(l.leftField), l.money);
        if (l.rightLabel) {
            g->addWidget(left, row, 1);
            // Labels are converted as UTF-8 because they hold Japanese text, while the field names
            // are plain ASCII and pass through Latin-1.
            g->addWidget(new QLabel(QString::fromUtf8(l.rightLabel), form), row, 2);
            g->addWidget(edit(QString::fromLatin1(l.rightField), l.money), row, 3);
        } else {
            g->addWidget(left, row, 1, 1, 3);
        }
        ++row;
    }
    // The remark keeps the lines it was entered with.
    g->addWidget(new QLabel(QStringLiteral("備考"), form), row, 0, Qt::AlignTop);
    // This box has no data field. showHeader fills and clears it by hand, so it needs its own line
    // there.
    DBM_KOJI_BIKOU = new QPlainTextEdit(form);
    DBM_KOJI_BIKOU->setObjectName(QStringLiteral("DBM_KOJI_BIKOU"));
    DBM_KOJI_BIKOU->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    FormRows::readOnlyLook(DBM_KOJI_BIKOU);
    g->addWidget(DBM_KOJI_BIKOU, row, 1, 1, 3);
    // After the 17 rows of the table, row is 17, the remark's own row, and it takes the spare
    // height of the form.
    g->setRowStretch(row, 1);
    form->setMinimumWidth(380);
    form->setMaximumWidth(440);

    auto* right = new QSplitter(Qt::Vertical, page);
    RxDBGrid_KEIYAKU = reportGrid(right, QStringLiteral("RxDBGrid_KEIYAKU"));
    RxDBGrid_KEIYAKU->setDataSet(data_->CDS_KOJI_SEIKYU);
    RxDBGrid2 = reportGrid(right, QStringLiteral("RxDBGrid2"));
    RxDBGrid2->setDataSet(data_->CDS_KOSYU_GENKA);
    right->addWidget(RxDBGrid_KEIYAKU);
    right->addWidget(RxDBGrid2);
    h->addWidget(form);
    h->addWidget(right, 1);

    // Rows whose id equals this text get the closing line in both grids. It is compared as text,
    // so the id field must deliver it with exactly these digits.
    const QString totalId = QStringLiteral("9999999999");
    paintAmounts(
        RxDBGrid_KEIYAKU,
        {.isSummary = [](const ClientDataSet& ds, int row) { return fieldValueInt(ds, row, QStringLiteral("SORT_ID")) == 1; },
         .nameField = QStringLiteral("K_NAME"),
         .background =
             [](const ClientDataSet&, int, const QString& f) {
                 const ProgramSettings& s = ScreenContext::settings();
                 // Prefix tests let the plain and the _KOMI field share a colour. MI_SEIKYU does
                 // not start with SEIKYU and so reaches the MI test further down.
                 if (f.startsWith(QStringLiteral("KEIYAKU")))
                     return colour_Fkoji_daityo(s.ColKColor);
                 if (f.startsWith(QStringLiteral("SEIKYU")))
                     return colour_Fkoji_daityo(s.ColSColor);
                 if (f.startsWith(QStringLiteral("NYUKIN")) || f.startsWith(QStringLiteral("NEBIKI")))
                     return colour_Fkoji_daityo(s.ColNColor);
                 if (f.startsWith(QStringLiteral("MI")) || f == QStringLiteral("K_NAME") || f == QStringLiteral("K_KUBUN"))
                     return colour_Fkoji_daityo(s.GridColor);
                 return colour_Fkoji_daityo(Colors::clWindow);
             },
         .closesBlock = [totalId](const ClientDataSet& ds, int row) {
             return fieldValueText(ds, row, QStringLiteral("K_ID")) == totalId;
         },
         .wholeNumbers = true});
    paintAmounts(
        RxDBGrid2,
        {.isSummary = [](const ClientDataSet& ds, int row) { return fieldValueInt(ds, row, QStringLiteral("SORT_ID")) == 2; },
         .nameField = QStringLiteral("KOSYU_NAME"),
         .background =
             [](const ClientDataSet&, int, const QString& f) {
                 const ProgramSettings& s = ScreenContext::settings();
                 // GENKA also starts with G, so it has to be tested before the single letter.
                 // GENKA_KOMI takes the grid colour here, and G410 falls through to the cost
                 // colour.
                 if (f.startsWith(QStringLiteral("GENKA")))
                     return colour_Fkoji_daityo(s.GridColor);
                 if (f.startsWith(QStringLiteral("G")))
                     return colour_Fkoji_daityo(s.ColGColor);
                 if (f.startsWith(QStringLiteral("YOSAN")) || f == QStringLiteral("K_NAME") || f == QStringLiteral("KOSYU_NAME"))
                     return colour_Fkoji_daityo(s.GridColor);
                 return colour_Fkoji_daityo(Colors::clWindow);
             },
         .closesBlock = [totalId](const ClientDataSet& ds, int row) {
             return fieldValueText(ds, row, QStringLiteral("KOSYU_ID")) == totalId;
         },
         .wholeNumbers = true});
    // Title clicks sort within the work types, the added rows and the summary rows.
    connect(RxDBGrid_KEIYAKU, &TMultiTitleRxDBGrid::titleBtnClick, this, [this](int, const QString& f) {
        // A click on KEIYAKU gives SORT_ID;KEIYAKU;K_ID: the summary rows stay in their group, and
        // K_ID settles equal amounts. Setting an index on a closed dataset is avoided.
        if (data_->CDS_KOJI_SEIKYU->isActive() && !f.isEmpty())
            data_->CDS_KOJI_SEIKYU->setIndexFieldNames(QStringLiteral("SORT_ID;") + f + QStringLiteral(";K_ID"));
    });
    connect(RxDBGrid2, &TMultiTitleRxDBGrid::titleBtnClick, this, [this](int, const QString& f) {
        if (data_->CDS_KOSYU_GENKA->isActive() && !f.isEmpty())
            data_->CDS_KOSYU_GENKA->setIndexFieldNames(QStringLiteral("SORT_ID;") + f + QStringLiteral(";KOSYU_ID"));
    });
    return page;
}

// Builds the page around the base class's grid part: the filter caption and the show-all button
// above it, three total boxes below.
QWidget* TF_koji_daityo::buildCostDetailPage(QWidget* gridPart)
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet6"));
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    auto* bar = new QHBoxLayout;
    L_FILTER = new QLabel(page);
    L_FILTER->setObjectName(QStringLiteral("L_FILTER"));
    QPalette p = L_FILTER->palette();
    p.setColor(QPalette::WindowText, QColor(0, 0, 128));
    L_FILTER->setPalette(p);
    SpeedButton1 = new QPushButton(QStringLiteral("すべて表示(&A)"), page);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setFlat(true);
    SpeedButton1->setToolTip(QStringLiteral("全行表示します。"));
    // Without focus of its own the button leaves the keyboard in the grid when it is clicked.
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    connect(SpeedButton1, &QPushButton::clicked, A_GENKA_MEISAI_FILTER_OFF, &QAction::trigger);
    bar->addWidget(L_FILTER, 1);
    bar->addWidget(SpeedButton1);
    v->addLayout(bar);
    // The grid part still belongs to the old holder at this point. The new parent makes it live
    // and show with this page.
    gridPart->setParent(page);
    v->addWidget(gridPart, 1);

    auto* totals = new QGridLayout;
    totals->setColumnStretch(0, 1);
    ClientDataSet* header = data_->CDS_DAITYO;
    // boxes and fields run in parallel: entry i of one belongs to entry i of the other, so a new
    // total has to be added to both at the same place.
    const std::pair<const char*, DBEdit**> boxes[] = {{"税抜金額", &E_MEISAI_KINGAKU},
                                                      {"消費税", &E_MEISAI_TAX},
                                                      {"合計", &E_MEISAI_KINGAKU_KOMI}};
    const char* fields[] = {"MEISAI_KINGAKU", "MEISAI_TAX", "MEISAI_KINGAKU_KOMI"};
    for (int i = 0; i < 3; ++i) {
        auto* e = new DBEdit(page);
        e->setObjectName(QStringLiteral("DBE_") + QString::fromLatin1(fields[i]));
        FormRows::readOnlyLook(e);
        e->setAlignment(Qt::AlignRight);
        e->setFixedWidth(110);
        e->setDataField(header, QString::fromLatin1(fields[i]));
        *boxes[i].second = e;
        // Column 0 takes the spare width, so the boxes start at column 1 and stand at the right
        // edge.
        totals->addWidget(new QLabel(QString::fromUtf8(boxes[i].first), page), 0, i + 1, Qt::AlignHCenter);
        totals->addWidget(e, 1, i + 1);
    }
    v->addLayout(totals);
    return page;
}

// --- columns

void TF_koji_daityo::A_KOJI_SEIKYU_GRID_INI()
{
    // The column list names the plain fields in both tax modes, and the choice is handed to
    // A_GRID_INI as komi. The other column methods follow the same pattern.
    const bool komi = dialog_->RB_KOMI && dialog_->RB_KOMI->isChecked();
    RxDBGrid_KEIYAKU->setColumns(A_GRID_INI({text(QStringLiteral("K_NAME"), QStringLiteral("請負名"), 120),
                                             text(QStringLiteral("K_KUBUN"), QStringLiteral("区分"), 60, Qt::AlignCenter),
                                             amount(QStringLiteral("KEIYAKU"), QStringLiteral("請負金額")),
                                             amount(QStringLiteral("SEIKYU"), QStringLiteral("請求金額")),
                                             amount(QStringLiteral("NYUKIN"), QStringLiteral("入金額")),
                                             amount(QStringLiteral("NEBIKI"), QStringLiteral("値引金額")),
                                             amount(QStringLiteral("MI_SEIKYU"), QStringLiteral("未請求金額")),
                                             amount(QStringLiteral("MI_NYUKIN"), QStringLiteral("未収入金額")),
                                             text(QStringLiteral("K_BIKOU"), QStringLiteral("備考"), 300)},
                                            komi, {}));
}

void TF_koji_daityo::A_KOSYU_GENKA_GRID_INI()
{
    const bool komi = dialog_->RB_KOMI && dialog_->RB_KOMI->isChecked();
    RxDBGrid2->setColumns(A_GRID_INI({text(QStringLiteral("K_NAME"), QStringLiteral("請負名"), 120),
                                      text(QStringLiteral("KOSYU_NAME"), QStringLiteral("工種"), 120),
                                      amount(QStringLiteral("YOSAN"), QStringLiteral("実行予算")),
                                      amount(QStringLiteral("G410"), QStringLiteral("材料費")),
                                      amount(QStringLiteral("G420"), QStringLiteral("外注費")),
                                      amount(QStringLiteral("G430"), QStringLiteral("労務費")),
                                      amount(QStringLiteral("G450"), QStringLiteral("経費")),
                                      amount(QStringLiteral("GENKA"), QStringLiteral("原価計")),
                                      amount(QStringLiteral("YOSAN_HI"), QStringLiteral("予算比"), 60)},
                                     komi, {}));
}

// Sets the invoice and receipt columns, part of which depend on the loaded rows. It therefore runs
// again after each loading; with no rows only the fixed columns appear.
void TF_koji_daityo::A_KOJI_SEIKYU_MEISAI_GRID_INI()
{
    const bool komi = dialog_->RB_KOMI && dialog_->RB_KOMI->isChecked();
    const QString s = komi ? kKomi_Fkoji_daityo : QString();
    QList<ReportColumn> cols{text(QStringLiteral("SEIKYU_DATE"), QStringLiteral("日付"), 80, Qt::AlignCenter),
                             text(QStringLiteral("K_NAME"), QStringLiteral("請負名"), 140),
                             text(QStringLiteral("K_KUBUN"), QStringLiteral("区分"), 60, Qt::AlignCenter)};
    ClientDataSet& ds = *data_->CDS_KOJI_SEIKYU_MEISAI;
    // A kind has a column when its total with tax is not 0 (the last line holds it in both twins).
    auto kindColumns = [&](const QList<TDaityoData::Kind>& kinds, const QString& prefix) {
        if (!ds.isActive() || ds.isEmpty())
            return;
        // The test reads the current record, so the cursor is moved to the last line and brought
        // back to the first one when the kinds are done.
        ds.last();
        for (const TDaityoData::Kind& k : kinds) {
            Field* f = ds.field(prefix + k.id + s);
            // The test above read the suffixed field, but the column is added under its plain name
            // like the fixed ones. With tax, a kind is thus judged by its _KOMI total while the
            // list stays free of suffixes.
            if (f && f->asMoney().orZero() != Money::zero())
                cols << ReportColumn{prefix + k.id, k.name, 80, Qt::AlignRight | Qt::AlignVCenter, {}, true};
        }
        ds.first();
    };
    // The kinds are inserted here so that the contract kinds stand before the invoiced amount and
    // the receipt kinds before the received total.
    kindColumns(data_->contractKinds, QStringLiteral("KEIYAKU"));
    cols << amount(QStringLiteral("SEIKYU"), QStringLiteral("請求金額"));
    kindColumns(data_->receiptKinds, QStringLiteral("NYUKIN"));
    cols << amount(QStringLiteral("NYUKIN"), QStringLiteral("入金額"))
         << text(QStringLiteral("K_BIKOU"), QStringLiteral("備考"), 80);
    RxDBGrid3->setColumns(A_GRID_INI(cols, komi, {}));
}

// Points the amount boxes of the header at the plain or the with-tax fields. With RB_KOMI checked
// the box keyed KEIYAKU reads KEIYAKU_KOMI, and a later run without it returns the box to KEIYAKU.
// Other header boxes, such as names and dates, are left as they were bound.
void TF_koji_daityo::A_DBEDIT_INI()
{
    const bool komi = dialog_->RB_KOMI && dialog_->RB_KOMI->isChecked();
    for (const char* f : {"KEIYAKU", "SEIKYU", "NYUKIN", "NEBIKI", "MISEIKYU", "MISYU", "YOSAN", "GENKA", "K_RIEKI",
                          "K_RIEKI_RITSU", "S_RIEKI", "S_RIEKI_RITSU"}) {
        const QString name = QString::fromLatin1(f);
        if (DBEdit* e = headerEdits.value(name))
            e->setDataField(data_->CDS_DAITYO, komi ? name + kKomi_Fkoji_daityo : name);
    }
}

// --- the run

void TF_koji_daityo::runConditions()
{
    A_EXECSQLRun();
    // Set after the run has returned, so a run that throws does not reach this line and the
    // commands that wait for the first result stay off.
    ran_ = true;
}

// Recomputes the ledger and refreshes what depends on it. runConditions calls it for new
// conditions, and the slip and project commands call it after a saved change. Columns and boxes
// are bound anew before showHeader fills them, because the tax choice decides which fields they
// read.
void TF_koji_daityo::A_EXECSQLRun()
{
    DM_db_syukei->HaifuTaxFlg = ScreenContext::settings().HaifuTaxFlg;
    const daityo::Conditions c = conditions();
    // The pages were built from the previous result, so they have to load again when next shown.
    loaded_.clear();
    L_FILTER->clear();
    // The drill-down filter belongs to the old result. A_DENPYO_LOADExecute saves it beforehand
    // and puts it back after the run.
    GENKA_MEISAI_FILTER.clear();
    const TDaityoData::RunResult r = data_->run(c);
    // The period is kept as the run resolved it; A_NINKUExecute makes its dates from these
    // members.
    DENPYO_S_Y = r.period.sY;
    DENPYO_S_M = r.period.sM;
    DENPYO_E_Y = r.period.eY;
    DENPYO_E_M = r.period.eM;
    DENPYO_M_CNT = r.period.count;
    CB_NOHINSAKI = r.deliveryPlaces;
    CB_KOSYU_NAME = r.workTypes;
    pages_->afterRun();
    A_DBEDIT_INI();
    A_KOJI_SEIKYU_GRID_INI();
    A_KOSYU_GENKA_GRID_INI();
    A_KOJI_SEIKYU_MEISAI_GRID_INI();
    showHeader();
    A_KOJI_LOAD->setEnabled(true);
    // When the window had a result before, this loads the page on screen at once, since its
    // loaded_ entry is gone.
    PageControl1Change();
}

// Fills the heading and the header boxes from CDS_DAITYO. With no project found, the heading and
// the remark are emptied by hand, as they are not bound to a field.
void TF_koji_daityo::showHeader()
{
    ClientDataSet& h = *data_->CDS_DAITYO;
    if (!h.isActive() || h.isEmpty()) {
        L_KOJI_NAME->clear();
        L_TAX_FLG->clear();
        DBM_KOJI_BIKOU->clear();
        return;
    }
    L_KOJI_NAME->setText(h.fieldByName(QStringLiteral("KOJI_CD")).asString() + QStringLiteral("　") +
                         h.fieldByName(QStringLiteral("KOJI_NAME_S")).asString());
    L_TAX_FLG->setText(h.fieldByName(QStringLiteral("TAX_FLG")).asString());
    for (DBEdit* e : headerEdits)
        e->reload();
    DBM_KOJI_BIKOU->setPlainText(h.fieldByName(QStringLiteral("KOJI_BIKOU")).asString());
    // The three totals of the cost detail page are not in headerEdits, so they are reloaded
    // separately.
    for (DBEdit* e : {E_MEISAI_KINGAKU, E_MEISAI_TAX, E_MEISAI_KINGAKU_KOMI})
        e->reload();
}

// Reacts to a change of page and also ends a run. It refreshes the commands in any case, then
// loads the page on screen if conditions were confirmed, a result exists and the page has not been
// loaded since the last run.
void TF_koji_daityo::PageControl1Change()
{
    QWidget* page = PageControl1->currentWidget();
    CommandCheck();
    if (!dialog_->COMMIT_FLG || !ran_)
        return;
    if (page == TabSheet6) {
        // The cost lines come with the run itself, so only the filter is left to do. A filter text
        // stored while another page was up takes effect here.
        if (!GENKA_MEISAI_FILTER.isEmpty())
            A_GENKA_MEISAI_FILTER_ON();
        RxDBGrid8->setFocus();
        return;
    }
    // The first page is filled by the run and by showHeader and has nothing to load.
    if (page == TabSheet1 || loaded_.value(page, false))
        return;
    Screen::BusyCursor busy;
    Screen::DisabledWhile off({this});
    // Marked before the loading starts, so a nested call for the same page returns at the test
    // above.
    loaded_[page] = true;
    if (page == TabSheet2) {
        A_KOJI_SEIKYU_MEISAI_OPEN();
        return;
    }
    for (size_t i = 0; i < monthlyPageWidget.size(); ++i)
        if (page == monthlyPageWidget[i] && monthlyPage[i])
            monthlyPage[i](*this);
}

void TF_koji_daityo::afterCommandCheck()
{
    // A_NINKU is the first command the constructor creates; before it exists there is nothing to
    // switch. The tests of PageControl1 below cover the time between the commands and the tabs.
    if (!A_NINKU)
        return;
    const bool onDetail = PageControl1 && PageControl1->currentWidget() == TabSheet6;
    A_PRINT->setEnabled(ran_);
    A_NINKU->setEnabled(ran_);
    A_KOJI_LOAD->setEnabled(ran_ && data_->CDS_DAITYO->isActive());
    // A slip is opened from the current cost line, so the command is on only while the cost detail
    // page is showing.
    A_DENPYO_LOAD->setEnabled(ran_ && dialog_->COMMIT_FLG && onDetail);
    // The exports take the grid of the page on screen; 基本情報 has none. The text file stays on
    // and writes nothing where there is no table (基本情報, a page not yet run).
    const bool onBasic = !PageControl1 || PageControl1->currentWidget() == TabSheet1;
    A_EXCEL->setEnabled(!onBasic && ran_);
    A_CSV_OUT->setEnabled(true);
}

void TF_koji_daityo::A_KOJI_SEIKYU_MEISAI_OPEN()
{
    data_->KOJI_SEIKYU_MEISAI_OPEN(conditions());
    // The columns of the single kinds depend on the totals just loaded, so they can be set only
    // after the data is open.
    A_KOJI_SEIKYU_MEISAI_GRID_INI();
}

void TF_koji_daityo::A_GENKA_MEISAI_FILTER_ON()
{
    data_->GENKA_MEISAI_FILTER_ON(GENKA_MEISAI_FILTER);
    // The number of lines in view has changed, so the count is taken again.
    Record_Count();
}

// Clears the caption and the stored text along with the dataset's filter. Were the text kept,
// PageControl1Change and A_PRINTExecute would apply the filter again.
void TF_koji_daityo::A_GENKA_MEISAI_FILTER_OFFExecute()
{
    L_FILTER->clear();
    GENKA_MEISAI_FILTER.clear();
    data_->GENKA_MEISAI_FILTER_OFF();
    Record_Count();
}

// --- ways out

void TF_koji_daityo::A_DENPYO_LOADExecute()
{
    ClientDataSet& ds = *data_->CDS_GENKA_MEISAI;
    if (!A_DENPYO_LOAD->isEnabled() || !ds.isActive() || ds.isEmpty())
        return;
    // The values are copied out because the run after a saved change rebuilds this dataset, and
    // they are needed afterwards to find the line again.
    const int sortId = ds.fieldByName(QStringLiteral("SORT_ID")).asInt();
    const QString group = ds.fieldByName(QStringLiteral("DENPYO_GROUP_ID")).asString();
    const QString id = ds.fieldByName(QStringLiteral("DENPYO_ID")).asString();
    const QString nippo = ds.fieldByName(QStringLiteral("NIPPO_FLG")).asString();
    ScreenContext::SlipKind kind = ScreenContext::SlipKind::Purchase;
    QString rights = QStringLiteral("A_DENPYO_ICHIRAN1");
    QString message = QStringLiteral("伝票を呼び出す権限がありません。");
    // SORT_ID is tested first, so a line with SORT_ID 1 opens as a payment whatever its NIPPO_FLG
    // says. A line that matches none of the tests stays a purchase slip.
    if (sortId == 1) {
        kind = ScreenContext::SlipKind::Payment;
        rights = QStringLiteral("A_SHIHARAI_ICHIRAN");
    } else if (nippo == QStringLiteral("1")) {
        kind = ScreenContext::SlipKind::DailyReport;
        rights = QStringLiteral("A_NIPPO_ICHIRAN");
        message = QStringLiteral("日報を呼び出す権限がありません。");
    } else if (nippo == QStringLiteral("2")) {
        kind = ScreenContext::SlipKind::StockIssue;
        rights = QStringLiteral("A_ZAIKO_ICHIRAN");
    }
    if (!hasRight(rights, message))
        return;
    // A_EXECSQLRun empties both the filter and its caption, so they are kept here for restoring.
    const QString filter = GENKA_MEISAI_FILTER, caption = L_FILTER->text();
    ScreenContext::SlipOpenRequest request;
    request.groupId = group;
    // A stock issue opens on the receipt line it was taken from.
    if (kind == ScreenContext::SlipKind::StockIssue) {
        Screen::BusyCursor busy;
        request.groupId = TDaityoPages::of(*DM_db_syukei).issueReceiptLine(group);
    }
    request.focusDenpyoId = id;
    request.kubun = QStringLiteral("修正");
    // A false result means there is nothing to recompute, and the ledger keeps its rows, filter
    // and cursor.
    if (!ScreenContext::openSlip(kind, this, request))
        return;
    // A registered change: total again and come back to the same line and filter.
    Screen::BusyCursor busy;
    A_EXECSQLRun();
    if (!filter.isEmpty()) {
        GENKA_MEISAI_FILTER = filter;
        L_FILTER->setText(caption);
        A_GENKA_MEISAI_FILTER_ON();
    }
    // The search uses the group id of the cost line, not request.groupId, which a stock issue
    // replaced with the receipt line's. If the line is gone or hidden by the filter, the first one
    // becomes current.
    if (!ds.locate(QStringLiteral("SORT_ID;DENPYO_GROUP_ID;DENPYO_ID"), {sortId, group, id}))
        ds.first();
}

// Opens the ledger's project for editing and runs the ledger again if the editor reports a change,
// since the header shows the project's own data. It does nothing when no project is loaded.
void TF_koji_daityo::A_KOJI_LOADExecute()
{
    ClientDataSet& h = *data_->CDS_DAITYO;
    if (!h.isActive() || h.isEmpty())
        return;
    if (!hasRight(QStringLiteral("A_M_KOJI"), QStringLiteral("工事を呼び出す権限がありません。")))
        return;
    ScreenContext::ProjectEditRequest r;
    r.kojiId = h.fieldByName(QStringLiteral("KOJI_ID")).asString();
    r.kojiCd = h.fieldByName(QStringLiteral("KOJI_CD")).asString();
    if (ScreenContext::projectEdit(this, r)) {
        Screen::BusyCursor busy;
        A_EXECSQLRun();
    }
}

// Opens the man-day table for the ledger's project and for the period of the last run, kept in the
// DENPYO_ members.
void TF_koji_daityo::A_NINKUExecute()
{
    if (!data_->CDS_DAITYO->isActive())
        return;
    if (!hasRight(QStringLiteral("A_NINKU"), QStringLiteral("人工表を呼び出す権限がありません。")))
        return;
    ClientDataSet& h = *data_->CDS_DAITYO;
    ScreenContext::ManDayRequest r;
    r.kojiCd = h.isEmpty() ? QString() : h.fieldByName(QStringLiteral("KOJI_CD")).asString();
    r.cumulative = dialog_->RB_S_RUIKEI->isChecked();
    // A cumulative ledger passes no dates.
    if (!r.cumulative) {
        r.from = QDate(DENPYO_S_Y, DENPYO_S_M, 1);
        const QDate e(DENPYO_E_Y, DENPYO_E_M, 1);
        // Moves from the first to the last day of the end month: for February 2024, 29 days give
        // the 1st plus 28, the 29th.
        r.to = e.addDays(e.daysInMonth() - 1);
    }
    Screen::BusyCursor busy;
    LOAD_FLG = true;
    // Resets LOAD_FLG when the method is left, also by an exception, so the flag cannot stay set.
    struct Clear {
        bool& f;
        ~Clear() { f = false; }
    } clear{LOAD_FLG};
    if (!ScreenContext::openManDays(this, r))
        Msg::info(QStringLiteral("人工表はまだ利用できません。"), this);
}

// --- printing and export

std::pair<TMultiTitleRxDBGrid*, QString> TF_koji_daityo::exportGrid() const
{
    // Pairs the page on screen with its grid and sheet title. The basic page has no single table
    // and yields a null grid, which both export commands test before doing anything.
    QWidget* page = PageControl1 ? PageControl1->currentWidget() : nullptr;
    if (page == TabSheet2)
        return {RxDBGrid3, QStringLiteral("請求・入金明細")};
    if (page == TabSheet3)
        return {pages_->RxDBGrid4, QStringLiteral("科目別原価推移")};
    if (page == TabSheet4)
        return {pages_->RxDBGrid5, QStringLiteral("仕入先別原価推移")};
    if (page == TabSheet5)
        return {pages_->RxDBGrid6, QStringLiteral("材料集計")};
    if (page == TabSheet6)
        return {RxDBGrid8, QStringLiteral("原価明細")};
    return {nullptr, QString()};
}

void TF_koji_daityo::A_EXCELExecute()
{
    // The sheet's name, then what the page shows above its table (the project, the tax mode, the
    // page's choices).
    if (auto [grid, title] = exportGrid(); grid)
        ScreenContext::exporter().EXCEL_EXPORT(grid, exportHeading(title, grid));
}

void TF_koji_daityo::A_CSV_OUTExecute()
{
    if (auto [grid, title] = exportGrid(); grid)
        ScreenContext::exporter().CSV_EXPORT(title, grid);
}

// Gathers what the print side needs: titles, choices, paper sizes, and the grids and datasets as
// they stand now. Pages to be printed must be open and the filter applied before the call;
// A_PRINTExecute sees to both.
PrintRequest TF_koji_daityo::ledgerPrintRequest(const QString& sheet) const
{
    PrintRequest r;
    r.REPORT_NAME = QStringLiteral("工事台帳");
    // A file printed or saved from the preview is named by the project and the period.
    const daityo::Conditions c = conditions();
    // For a ledger up to March 2024 the second part reads 2024年3月まで; a cumulative one has no month
    // and says 累計 instead.
    r.heading = {L_KOJI_NAME->text(), c.cumulative ? QStringLiteral("累計")
                                                   : QStringLiteral("%1年%2月まで").arg(c.endYear).arg(c.endMonth)};
    r.COMMAND = QStringLiteral("A_KOJI_DAITYO");
    r.DAITYO_SHEET = sheet;
    r.KOMI_SUFFIX = dialog_->RB_KOMI && dialog_->RB_KOMI->isChecked() ? QStringLiteral("_KOMI") : QString();
    ClientDataSet& h = *data_->CDS_DAITYO;
    // Without a project the text is empty, and the parameter lines below start directly with the
    // page's choices.
    const QString head = h.isActive() && !h.isEmpty()
                             ? h.fieldByName(QStringLiteral("KOJI_CD")).asString() + QStringLiteral("　") +
                                   h.fieldByName(QStringLiteral("KOJI_NAME_STR")).asString() + QStringLiteral("　　")
                             : QString();
    // Each parameter line repeats the choices of its own page, so the boxes differ: the second
    // line has no delivery place because it names a work type alone.
    r.PARAM_1 = head + QStringLiteral("工種：　") + pages_->CB_KOSYU_NAME1->currentText() + QStringLiteral("　納品先：　") +
                pages_->CB_NOHINSAKI->currentText();
    r.PARAM_2 = head + QStringLiteral("工種：　") + pages_->CB_KOSYU_NAME2->currentText();
    r.PARAM_3 = head + QStringLiteral("工種：　") + pages_->CB_KOSYU_NAME3->currentText() + QStringLiteral("　納品先：　") +
                pages_->CB_NOHINSAKI2->currentText();
    r.PARAM_4 = head + L_FILTER->text();
    if (const auto s = settings()) {
        r.flags.insert(QStringLiteral("DAITYO_ALL_FLG"), s->value(QStringLiteral("DAITYO_ALL_FLG")).toString());
        // The names come from the print dialog's own list, so a flag added there is passed on
        // without a change here.
        for (const char* f : TF_koji_daityo_print::FlagNames)
            r.flags.insert(QString::fromLatin1(f), s->value(QString::fromLatin1(f)).toString());
        // The paper of the four sheets that offer B4, as the settings dialog keeps it.
        for (const char* f : {"PrintSize_daityo_k", "PrintSize_daityo_g", "PrintSize_daityo_z", "PrintSize_daityo_n"})
            r.papers.insert(QString::fromLatin1(f), paper(QString::fromLatin1(f)));
    }
    // The grids with every column and their datasets' rows in view; the header, contract, work-type
    // and cost-detail datasets (under the drill-down filter) as the ledger holds them.
    r.grids.insert(QStringLiteral("DAITYO_GRID_K"), PrintRequest::Sheet::ofGrid(*pages_->RxDBGrid4));
    r.grids.insert(QStringLiteral("DAITYO_GRID_G"), PrintRequest::Sheet::ofGrid(*pages_->RxDBGrid5));
    r.grids.insert(QStringLiteral("DAITYO_GRID_Z"), PrintRequest::Sheet::ofGrid(*pages_->RxDBGrid6));
    r.grids.insert(QStringLiteral("DAITYO_GRID_N"), PrintRequest::Sheet::ofGrid(*RxDBGrid3));
    r.grids.insert(QStringLiteral("CDS_DAITYO"), PrintRequest::Sheet::ofDataSet(*data_->CDS_DAITYO));
    r.grids.insert(QStringLiteral("CDS_KOJI_SEIKYU"), PrintRequest::Sheet::ofDataSet(*data_->CDS_KOJI_SEIKYU));
    r.grids.insert(QStringLiteral("CDS_KOSYU_GENKA"), PrintRequest::Sheet::ofDataSet(*data_->CDS_KOSYU_GENKA));
    // The cost lines carry the detail grid's fields, which are what their sheet prints: the lines' other
    // fields (ids, codes) would triple the copy of a long ledger for nothing.
    QStringList detailFields;
    for (const GridColumn& c : detailColumns())
        detailFields << c.fieldName;
    r.grids.insert(QStringLiteral("CDS_GENKA_MEISAI"), PrintRequest::Sheet::ofDataSet(*data_->CDS_GENKA_MEISAI, detailFields));
    return r;
}

// Prints the ledger: asks for the sheets, loads the pages among them that are not open yet, holds
// the displays still and sends the request. It does nothing before the first run or while a print
// is already under way.
void TF_koji_daityo::A_PRINTExecute()
{
    if (BUSY_FLG || !ran_)
        return;
    // Not available: said before the sheets are chosen.
    if (!PrintHostOpener::ready(this, QStringLiteral("工事台帳")))
        return;
    bool all = false, thisPage = false;
    // The choices are copied out because the dialog is destroyed at the end of the block below,
    // before the loading starts.
    std::array<bool, 6> ticked{};
    {
        TF_koji_daityo_print dialog(this);
        dialog.exec();
        repaint();
        if (!dialog.COMMIT_FLG)
            return;
        all = dialog.RB_ALL->isChecked();
        thisPage = dialog.RB_THIS->isChecked();
        // The position in this array is the box number used in toLoad: index 1 is CheckBox2, which
        // belongs to TabSheet3.
        const QCheckBox* boxes[6] = {dialog.CheckBox1, dialog.CheckBox2, dialog.CheckBox3,
                                     dialog.CheckBox4, dialog.CheckBox5, dialog.CheckBox6};
        for (size_t i = 0; i < 6; ++i)
            ticked[i] = boxes[i]->isChecked();
    }
    // Set for the rest of the method and put back on leaving it, so a second print command in the
    // meantime returns at the first test.
    QScopedValueRollback<bool> busyFlag(BUSY_FLG, true);
    Screen::BusyCursor busy;
    QWidget* current = PageControl1->currentWidget();
    TDaityoPages& pages = pages_->data();
    // The monthly pages and the invoice lines load when they are printed and not yet built.
    struct Page {
        QWidget* sheet;
        size_t box;
        ClientDataSet* ds;
        std::function<void()> open;
    };
    const Page toLoad[] = {
        {TabSheet3, 1, pages.CDS_KAMOKU_GENKA, [this] { pages_->A_KAMOKU_GENKA_OPEN(); }},
        {TabSheet4, 2, pages.CDS_GYOSYA_GENKA, [this] { pages_->A_GYOSYA_GENKA_OPEN(); }},
        {TabSheet5, 3, pages.CDS_ZAIRYO, [this] { pages_->A_ZAIRYOHI_OPEN(); }},
        {TabSheet2, 4, data_->CDS_KOJI_SEIKYU_MEISAI, [this] { A_KOJI_SEIKYU_MEISAI_OPEN(); }}};
    for (const Page& p : toLoad) {
        // Three ways to be printed: all sheets, the page on screen, or a ticked box. With this
        // page chosen and TabSheet4 showing, only the supplier table is opened, whatever is
        // ticked.
        const bool printed = all || (thisPage && current == p.sheet) || (!all && !thisPage && ticked[p.box]);
        if (printed && !p.ds->isActive()) {
            p.open();
            // The page now holds its data, so PageControl1Change need not load it again when it is
            // shown.
            loaded_[p.sheet] = true;
        }
    }
    // The holders live until the method ends, so the displays stay suspended while the request is
    // built and handed over.
    std::vector<std::unique_ptr<DisplaySuspender>> holds;
    for (ClientDataSet* ds : {data_->CDS_KOJI_SEIKYU, data_->CDS_KOSYU_GENKA, pages.CDS_KAMOKU_GENKA, pages.CDS_GYOSYA_GENKA,
                              pages.CDS_ZAIRYO, data_->CDS_GENKA_MEISAI, data_->CDS_KOJI_SEIKYU_MEISAI})
        holds.push_back(std::make_unique<DisplaySuspender>(*ds));
    // Applied again so that the cost sheet carries the same lines as the filtered page.
    if (!GENKA_MEISAI_FILTER.isEmpty())
        A_GENKA_MEISAI_FILTER_ON();
    PrintRequest request = ledgerPrintRequest(thisPage && current ? current->objectName() : QString());
    request.PRINT_KUBUN = PRINT_KUBUN;
    PrintHostOpener::instance().print(this, request);
}

// --- opening

void TF_koji_daityo::firstLoad()
{
    if (pending_) {
        // Copied and reset before the run, so the request is used once and a later call takes the
        // normal way.
        const Pending p = *pending_;
        pending_.reset();
        AUTO_SQL_FLG = false;
        takeOver(p.kojiCd, p.haifu);
        return;
    }
    // The conditions open by themselves a moment after the window is visible.
    ReportWindow::firstLoad();
    AUTO_SQL_FLG = false;
}

// Runs the ledger for a given project without showing the conditions: it writes the values into
// the dialog and marks it as confirmed, which PageControl1Change requires before it loads a page.
// The dialog's other conditions stay as they are.
void TF_koji_daityo::takeOver(const QString& kojiCd, bool haifu)
{
    dialog_->E_KOJI_CD->setText(kojiCd);
    dialog_->CB_HAIFU->setChecked(haifu);
    dialog_->COMMIT_FLG = true;
    Screen::BusyCursor busy;
    runConditions();
    Record_Count();
    // The check inside the run took place before ran_ was set. On a first run, this one is what
    // enables printing and the man-day table.
    CommandCheck();
}

// Entry point for other windows. An open ledger is brought up and switched to the project;
// otherwise a new window is made. Returns null when the user lacks the right.
TF_koji_daityo* TF_koji_daityo::openLedger(const QString& kojiCd, bool haifu)
{
    if (!Rights::hasRight(QStringLiteral("A_DAITYO"), QStringLiteral("工事台帳を呼び出す権限がありません。")))
        return nullptr;
    if (!F_koji_daityo) {
        auto* w = new TF_koji_daityo(nullptr);
        // Stored before the window is shown, because firstLoad looks at it to decide between this
        // project and the condition dialog.
        w->pending_ = Pending{kojiCd, haifu};
        w->showInMdi();
        return w;
    }
    TF_koji_daityo* w = F_koji_daityo;
    w->showInMdi();
    // The call comes from outside the window's own command handlers, so it is wrapped in guard as
    // they are.
    w->guard([&] { w->takeOver(kojiCd, haifu); });
    return w;
}
