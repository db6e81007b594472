/*
 * Shows the program's settings on five tabs and writes them back when OK is pressed. The
 * constructor builds the controls, loads a KankyoValues and lets setValues spread it over them; OK
 * goes the other way, from values() through validation into the main window's ProgramSettings and
 * then into the settings store. The controls thus hold a draft, and Cancel simply drops it. The
 * two buttons that reset grid layouts and window positions are different: they act at once,
 * whatever closes the dialog later. Several lists are matched by position, so the order of tabs,
 * swatches and paper rows is part of how it works.
 */
#include "Fkankyo.h"

#include "Fmain.h"

#include <controls/ColourSwatch.h>
#include <controls/MessageBox.h>
#include <controls/SharedDialogs.h>
#include <controls/ShellServices.h>
#include <printing/xlsx/TXlsReport.h>

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The shading of the total-row list, as the printed reports' palette shows it (none: white).
QColor totalRowColour(qint32 number)
{
    return TXlsReport::paletteColor(number).value_or(QColor(Qt::white));
}

// Draws a small framed colour sample for the entries of a list.
QIcon colourIcon(const QColor& c)
{
    QPixmap pm(24, 14);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.fillRect(pm.rect().adjusted(0, 0, -1, -1), c);
    p.setPen(Qt::black);
    // A one-pixel outline covers one pixel more than the rectangle's width and height. The 24 by
    // 14 area is therefore reduced to 23 by 13, so that the right and bottom edges fall inside the
    // picture instead of being cut off.
    p.drawRect(pm.rect().adjusted(0, 0, -1, -1));
    return QIcon(pm);
}

// Returns the widget with its own type, so creating and naming fit in one expression. The names
// are more than labels: Button1Click finds the field to correct by its object name, so renaming
// one means renaming it where the validation refers to it.
template <class W>
W* named(W* w, const char* name, const QString& hint = {})
{
    w->setObjectName(QString::fromLatin1(name));
    if (!hint.isEmpty())
        w->setToolTip(hint);
    return w;
}

// The dialog reads and sets these lists by index, so the order of the items decides the meaning of
// the stored choice.
QComboBox* list_Fkankyo(QWidget* parent, const char* name, const QStringList& items, const QString& hint, TImeMode ime = imClose)
{
    auto* c = named(new QComboBox(parent), name, hint);
    c->addItems(items);
    ShellServices::setImeMode(c, ime);
    return c;
}

// QSpinBox moves a value outside its range to the nearest limit. A stored 0 for a range of 2 to 50
// is shown as 2, and OK then saves 2.
QSpinBox* spin(QWidget* parent, const char* name, int min, int max, const QString& hint)
{
    auto* s = named(new QSpinBox(parent), name, hint);
    s->setRange(min, max);
    s->setMinimumWidth(70);
    ShellServices::setImeMode(s, imClose);
    return s;
}

// Digits only: a dot cannot be typed into a part of the address, nor a sign into a count.
QLineEdit* digits(QWidget* parent, const char* name, const QString& hint, int width)
{
    auto* e = named(new QLineEdit(parent), name, hint);
    // The pattern restricts the characters, not the size or the presence: 999 can be typed, and
    // the field can be left empty. One static expression serves every field made here, while the
    // validator belongs to its own line edit.
    static const QRegularExpression re(QStringLiteral("[0-9]*"));
    e->setValidator(new QRegularExpressionValidator(re, e));
    e->setFixedWidth(width);
    ShellServices::setImeMode(e, imClose);
    return e;
}

QGroupBox* group(QWidget* parent, const QString& title)
{
    return new QGroupBox(title, parent);
}

}  // namespace

// The order matters: the controls must exist before the loop over the buttons and before setValues
// writes into them. The owner is used without a test, both here and in the slots, so a main window
// has to be given.
TF_kankyo::TF_kankyo(TF_main* owner) : QDialog(owner), ScreenBase(this, QStringLiteral("Fkankyo")), main_(owner)
{
    setObjectName(QStringLiteral("F_kankyo"));
    setWindowTitle(QStringLiteral("環境設定"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    createControls();
    // No button is pressed by an Enter that is not on it: the options take Enter to move on, and the
    // first button of the dialog would otherwise be its default (グリッドの初期化, which resets layouts).
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setAutoDefault(false);
    useFocusColour();
    useEnterNavigation();
    addAction(QStringLiteral("A_CONNECTION_FIELDS"), QStringLiteral("接続の設定"), Qt::Key_F1, &TF_kankyo::showConnectionFields);

    // Stays false until Button1Click has saved, so closing the window by any other way reads as no
    // change.
    OK_FLG = false;
    const auto store = Settings::open();
    // The values come from two sources, the settings the main window is running with and the
    // stored ones.
    setValues(KankyoSettings::load(main_->settings(), *store));
    // The tool bars take the form of the setting once more.
    applyToolBarForm(main_->MenuTab);
    PageControl1->setCurrentIndex(0);
    // The dialog opens on its first option, not on a button that resets layouts.
    CB_HINT->setFocus(Qt::OtherFocusReason);
    Screen::centreOnMainWindow(this);
}

TF_kankyo::~TF_kankyo() = default;

// Creates the pages and the two closing buttons. The position of a tab counts: the validation
// names the tab to show by its index, and showConnectionFields compares the index with TabServer,
// so a new tab cannot simply be put in between.
void TF_kankyo::createControls()
{
    PageControl1 = named(new QTabWidget(this), "PageControl1");
    PageControl1->addTab(createDisplayTab(), QStringLiteral("表示(&V)"));
    PageControl1->addTab(createColourTab(), QStringLiteral("色(&I)"));
    PageControl1->addTab(createPrintTab(), QStringLiteral("帳票(&D)"));
    PageControl1->addTab(createBackupTab(), QStringLiteral("バックアップ(&B)"));
    PageControl1->addTab(createServerTab(), QStringLiteral("サーバ(&S)"));

    Button1 = named(new QPushButton(QStringLiteral("OK"), this), "Button1");
    Button2 = named(new QPushButton(QStringLiteral("キャンセル"), this), "Button2");
    for (QPushButton* b : {Button1, Button2})
        b->setMinimumWidth(90);
    connect(Button1, &QPushButton::clicked, this, &TF_kankyo::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TF_kankyo::Button2Click);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addLayout(buttons);
    // The dialog keeps to the size its content asks for. The user cannot resize it, and it grows
    // by itself when showConnectionFields reveals more rows.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// A new check box on this page needs three entries: its creation here, its place in the list that
// fills the grid, and a line in flags(), without which it would be neither loaded nor saved.
QWidget* TF_kankyo::createDisplayTab()
{
    auto* page = new QWidget;
    auto* box = group(page, QStringLiteral(" 表示 "));
    auto check = [box](const char* name, const QString& caption, const QString& hint) {
        return named(new QCheckBox(caption, box), name, hint);
    };
    CB_HINT = check("CB_HINT", QStringLiteral("ヒントを表示する(&H)"), QStringLiteral("各画面でのヒントの表示を切り替えます。"));
    CB_REFRESH = check("CB_REFRESH", QStringLiteral("画面表示時にデータを自動的に更新する(&R)"),
                       QStringLiteral("集計画面等で画面を切り替えた時、自動的に再集計するか選択します。"));
    CB_EKDATA = check("CB_EKDATA", QStringLiteral("起動時にデータ選択ダイアログを表示する(&U)"),
                      QStringLiteral("サンプルデータと入力用データを切り替える画面を表示するか選択します。"));
    CB_MENU = check("CB_MENU", QStringLiteral("メニュータブを表示する(&M)"),
                    QStringLiteral("メイン画面の上部のメニュータブの表示を切り替えます。"));
    CB_USESEIKYUSYO = check("CB_USESEIKYUSYO", QStringLiteral("請求金額の入力に請求書を使用する(&T)"),
                            QStringLiteral("請求伝票と請求書を切り替えます。"));
    CB_GRID = check("CB_GRID", QStringLiteral("グリッドの状態を保存する(&G)"), QStringLiteral("グリッドの各列の位置や幅を保存します。"));
    CB_ENTER_COPY = check("CB_ENTER_COPY", QStringLiteral("Enterキーで直前の項目を複写する(&C)"),
                          QStringLiteral("Enterキーで直前の項目を複写します。"));
    CB_GRAPH_FIRST_FLG = check("CB_GRAPH_FIRST_FLG", QStringLiteral("グラフを先に表示する(&F)"),
                               QStringLiteral("未成工事集計表・完成工事集計表でグラフを先に表示します。"));
    CB_NIPPO_TANKA_FLG = check("CB_NIPPO_TANKA_FLG", QStringLiteral("日報入力時に単価列をスキップする(&N)"),
                               QStringLiteral("日報入力時に単価列で止まらないようにします。"));
    CB_TAX_RITSU_FLG = check("CB_TAX_RITSU_FLG", QStringLiteral("請求書出力時に内訳に消費税率を表示する(&T)"),
                             QStringLiteral("請求書出力時に内訳に消費税率を表示します。"));
    CB_EXCELFORMATCURRFLG = check("CB_EXCELFORMATCURRFLG", QStringLiteral("Excel出力時に数値の小数点以下を表示に合わせる(&E)"),
                                  QStringLiteral("Excel出力時に数値の小数点以下を表示に合わせます。"));
    CB_CALC_NET_SEIKYU_FLG = check("CB_CALC_NET_SEIKYU_FLG", QStringLiteral("出来高請求書で実質請求額を自動計算する(&J)"),
                                   QStringLiteral("出来高請求書で実質請求額を自動計算します。"));
    CB_SUB_FOLDER_UNION_FLG = check("CB_SUB_FOLDER_UNION_FLG", QStringLiteral("子フォルダのデータも表示する(&A)"),
                                    QStringLiteral("一覧画面で子フォルダのデータも表示します。"));
    VNE_GRAPH_SU = spin(box, "VNE_GRAPH_SU", 2, 50, QStringLiteral("画面に表示するグラフの数を入力します。"));
    // The member's name speaks of a height, but the label and the hint present the value to the
    // user as the graph's width.
    VNE_GRAPH_HEIGHT = spin(box, "VNE_GRAPH_HEIGHT", 2, 100, QStringLiteral("グラフの幅を入力します。"));
    CB_HAIFU = list_Fkankyo(box, "CB_HAIFU", KankyoSettings::haifuItems(),
                    QStringLiteral("配賦計算を税込金額で行うか税抜金額で行うか選択します。"), imOpen);
    Button4 = named(new QPushButton(QStringLiteral("グリッドの初期化(&V)"), box), "Button4",
                    QStringLiteral("グリッドの表示を初期化します。"));
    Button5 = named(new QPushButton(QStringLiteral("フォームの初期化(&L)"), box), "Button5",
                    QStringLiteral("フォームの表示位置を初期化します。"));
    connect(Button4, &QPushButton::clicked, this, &TF_kankyo::Button4Click);
    connect(Button5, &QPushButton::clicked, this, &TF_kankyo::Button5Click);

    auto* grid = new QGridLayout(box);
    // One counter runs through the page. The 13 check boxes take rows 0 to 12, the three labelled
    // fields rows 13 to 15, and the reset buttons row 16.
    int row = 0;
    for (QCheckBox* c : {CB_HINT, CB_REFRESH, CB_EKDATA, CB_MENU, CB_USESEIKYUSYO, CB_GRID, CB_ENTER_COPY,
                         CB_GRAPH_FIRST_FLG, CB_NIPPO_TANKA_FLG, CB_TAX_RITSU_FLG, CB_EXCELFORMATCURRFLG,
                         CB_CALC_NET_SEIKYU_FLG, CB_SUB_FOLDER_UNION_FLG})
        grid->addWidget(c, row++, 0, 1, 3);
    // The buddy makes the & key of the caption jump to the control, since a label cannot take the
    // focus itself. The counter is raised in the second call, after label and control have been
    // put in the same row.
    auto field = [&](const QString& caption, QWidget* w) {
        auto* l = new QLabel(caption, box);
        l->setBuddy(w);
        grid->addWidget(l, row, 0);
        grid->addWidget(w, row++, 1, Qt::AlignLeft);
    };
    field(QStringLiteral("1ページに表示するグラフ数(&P)"), VNE_GRAPH_SU);
    field(QStringLiteral("グラフの幅(&W)"), VNE_GRAPH_HEIGHT);
    field(QStringLiteral("共通原価の配賦計算(&K)"), CB_HAIFU);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button4);
    buttons->addWidget(Button5);
    buttons->addStretch(1);
    grid->addLayout(buttons, row, 0, 1, 3);
    grid->setColumnStretch(2, 1);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(box);
    layout->addStretch(1);
    return page;
}

// Builds the colour swatches from a table and then hands them to their members by position.
QWidget* TF_kankyo::createColourTab()
{
    auto* page = new QWidget;
    auto* box = group(page, QStringLiteral(" 色 "));
    auto* grid = new QGridLayout(box);
    // The order of these rows has to agree with the assignments from made[] below; exchanging two
    // rows here alone would put a caption beside the wrong colour.
    const QList<QPair<const char*, QString>> rows{
        {"P_C_TITLE_FROM", QStringLiteral("見出し（上端）")}, {"P_C_TITLE", QStringLiteral("見出し（下端）")},
        {"P_C_READONLY", QStringLiteral("編集不可欄")},       {"P_C_TITLE_FONT", QStringLiteral("見出し（文字）")},
        {"P_C_119", QStringLiteral("グリッド")},              {"P_C_201", QStringLiteral("入力欄")},
    };
    // The size is fixed at six while the loop runs over the table, so both have to change
    // together.
    std::array<ColourSwatch*, 6> made{};
    for (int i = 0; i < rows.size(); ++i) {
        made[size_t(i)] = named(new ColourSwatch(box), rows.at(i).first);
        made[size_t(i)]->setFixedSize(120, 22);
        grid->addWidget(new QLabel(rows.at(i).second, box), i, 0);
        grid->addWidget(made[size_t(i)], i, 1, Qt::AlignLeft);
    }
    P_C_TITLE_FROM = made[0];
    P_C_TITLE = made[1];
    P_C_READONLY = made[2];
    P_C_TITLE_FONT = made[3];
    P_C_119 = made[4];
    P_C_201 = made[5];
    Button3 = named(new QPushButton(QStringLiteral("色の初期化(&I)"), box), "Button3", QStringLiteral("設定した色を初期化します。"));
    connect(Button3, &QPushButton::clicked, this, &TF_kankyo::Button3Click);
    // The swatches use grid rows 0 to 5, so the size of the table is the first free row.
    grid->addWidget(Button3, int(rows.size()), 0, 1, 2, Qt::AlignLeft);
    grid->setColumnStretch(2, 1);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(box);
    layout->addStretch(1);
    return page;
}

// Builds the page for the printed reports: a pair of paper sizes for each report, the colour of
// the total rows and the chart sizes. The pairs are generated from KankyoSettings::paperSizeRows,
// so that list decides how many there are.
QWidget* TF_kankyo::createPrintTab()
{
    auto* page = new QWidget;
    auto* box = group(page, QStringLiteral(" 帳票 "));
    auto* papers = new QGridLayout;
    papers->setHorizontalSpacing(8);
    papers->setVerticalSpacing(2);
    const QList<KankyoSettings::PaperSizeRow>& rows = KankyoSettings::paperSizeRows();
    // Two columns of rows; the project ledger's four rows stand together under one label.
    const int perColumn = (int(rows.size()) + 1) / 2;
    for (int i = 0; i < rows.size(); ++i) {
        const KankyoSettings::PaperSizeRow& r = rows.at(i);
        const int gridRow = i % perColumn;
        const int col = (i / perColumn) * 5;
        auto* a4 = new QRadioButton(QStringLiteral("A4"), box);
        auto* b4 = new QRadioButton(QStringLiteral("B4"), box);
        a4->setObjectName(QStringLiteral("RB_A4_%1").arg(i + 1));
        b4->setObjectName(QStringLiteral("RB_B4_%1").arg(i + 1));
        // All these radio buttons share one parent, and without a group of its own for each pair
        // Qt would allow a single choice for all the reports together.
        auto* pair = new QButtonGroup(box);
        pair->addButton(a4);
        pair->addButton(b4);
        // Both lists grow in step with the table of rows. Position i means the same report in
        // paperA4, in paperB4 and in the stored values, which values() and setValues rely on.
        paperA4 << a4;
        paperB4 << b4;
        // Consecutive rows with the same label show it once, at the first of them; the sub label
        // tells the rows apart.
        const bool firstOfLabel = i == 0 || rows.at(i - 1).label != r.label;
        if (firstOfLabel)
            papers->addWidget(new QLabel(r.label, box), gridRow, col);
        if (!r.subLabel.isEmpty())
            papers->addWidget(new QLabel(r.subLabel, box), gridRow, col + 1);
        papers->addWidget(a4, gridRow, col + 2);
        papers->addWidget(b4, gridRow, col + 3);
    }
    // Grid column 4 holds no widget: it is the gap between the two blocks, each using label, sub
    // label, A4 and B4.
    papers->setColumnMinimumWidth(4, 24);

    CBE_COLOR = named(new QComboBox(box), "CBE_COLOR");
    // The choice is stored as the position in this list, so the entries have to be added in the
    // order of totalColours, without sorting.
    for (const KankyoSettings::TotalColour& c : KankyoSettings::totalColours())
        CBE_COLOR->addItem(colourIcon(totalRowColour(c.number)), c.text);
    // Every colour's name whole, in the box and in its list.
    CBE_COLOR->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    CBE_COLOR->view()->setTextElideMode(Qt::ElideNone);
    // Measured after the entries were added, since the column's width comes from them. Twice the
    // frame width covers both edges, and 8 pixels are spare room.
    CBE_COLOR->view()->setMinimumWidth(CBE_COLOR->view()->sizeHintForColumn(0) + 2 * CBE_COLOR->view()->frameWidth() + 8);
    ShellServices::setImeMode(CBE_COLOR, imClose);

    const QString sizeHint = QStringLiteral("グラフの印刷サイズを入力します。");
    // The upper limits keep a chart smaller than the sheet laid crosswise: A4 is 297 by 210 mm and
    // the limit is 270 by 180.
    E_A4_YOKO = spin(box, "E_A4_YOKO", 10, 270, sizeHint);
    E_A4_TATE = spin(box, "E_A4_TATE", 10, 180, sizeHint);
    E_B4_YOKO = spin(box, "E_B4_YOKO", 10, 340, sizeHint);
    E_B4_TATE = spin(box, "E_B4_TATE", 10, 230, sizeHint);
    // The spin boxes were created as children of the outer box; adding them to this layout moves
    // them into the group, so ownership and visibility follow the group from then on.
    auto sizes = [&](const QString& title, QSpinBox* yoko, QSpinBox* tate) {
        auto* g = group(box, title);
        auto* l = new QGridLayout(g);
        l->addWidget(new QLabel(QStringLiteral("横："), g), 0, 0);
        l->addWidget(yoko, 0, 1);
        l->addWidget(new QLabel(QStringLiteral("mm"), g), 0, 2);
        l->addWidget(new QLabel(QStringLiteral("縦："), g), 1, 0);
        l->addWidget(tate, 1, 1);
        l->addWidget(new QLabel(QStringLiteral("mm"), g), 1, 2);
        return g;
    };
    auto* charts = group(box, QStringLiteral(" グラフサイズ "));
    auto* chartLayout = new QHBoxLayout(charts);
    chartLayout->addWidget(sizes(QStringLiteral(" A4 "), E_A4_YOKO, E_A4_TATE));
    chartLayout->addWidget(sizes(QStringLiteral(" B4 "), E_B4_YOKO, E_B4_TATE));
    chartLayout->addStretch(1);

    auto* colourRow = new QHBoxLayout;
    auto* colourLabel = new QLabel(QStringLiteral("合計行の色(&T)："), box);
    colourLabel->setBuddy(CBE_COLOR);
    colourRow->addWidget(colourLabel);
    colourRow->addWidget(CBE_COLOR);
    colourRow->addStretch(1);

    auto* layout = new QVBoxLayout(box);
    layout->addLayout(papers);
    layout->addWidget(new QLabel(QStringLiteral("※その他の帳票はすべてA4"), box));
    layout->addLayout(colourRow);
    layout->addWidget(charts);

    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->addWidget(box);
    pageLayout->addStretch(1);
    return page;
}

// The folder can be typed or chosen with the button beside it; both end in E_BACKUP_PASS, which is
// the one that is read.
QWidget* TF_kankyo::createBackupTab()
{
    auto* page = new QWidget;
    auto* box = group(page, QStringLiteral(" バックアップ "));
    CB_BACKUP = named(new QCheckBox(QStringLiteral("システム終了時に自動バックアップを行う(&A)"), box), "CB_BACKUP");
    VNE_MAX_SU = digits(box, "VNE_MAX_SU", QStringLiteral("自動バックアップで作成するバックアップ数を入力します。"), 60);
    E_BACKUP_PASS = named(new QLineEdit(box), "E_BACKUP_PASS", QStringLiteral("バックアップファイルの保存先フォルダを選択します。"));
    E_BACKUP_PASS->setMinimumWidth(320);
    ShellServices::setImeMode(E_BACKUP_PASS, imClose);
    BT_BACKUP_PASS = named(new QToolButton(box), "BT_BACKUP_PASS", QStringLiteral("バックアップファイルの保存先フォルダを選択します。"));
    BT_BACKUP_PASS->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    // Keeps the button out of the tab order, so the keyboard goes from the path straight to the
    // next option.
    BT_BACKUP_PASS->setFocusPolicy(Qt::NoFocus);
    connect(BT_BACKUP_PASS, &QToolButton::clicked, this, &TF_kankyo::BT_BACKUP_PASSClick);
    CB_AUTOBACKUPDISPLAY = list_Fkankyo(box, "CB_AUTOBACKUPDISPLAY", KankyoSettings::autoBackUpDisplayItems(),
                                QStringLiteral("バックアップ画面の表示・非表示を選択します。"));

    auto* grid = new QGridLayout(box);
    grid->addWidget(CB_BACKUP, 0, 0, 1, 3);
    // The row is given by the caller here, because two of the lines hold a layout of several
    // widgets, which cannot be passed as a single control.
    auto label = [&](const QString& caption, QWidget* buddy, int row) {
        auto* l = new QLabel(caption, box);
        l->setBuddy(buddy);
        grid->addWidget(l, row, 0);
    };
    label(QStringLiteral("作成数(&C)"), VNE_MAX_SU, 1);
    auto* count = new QHBoxLayout;
    count->addWidget(VNE_MAX_SU);
    count->addWidget(new QLabel(QStringLiteral("個"), box));
    count->addStretch(1);
    grid->addLayout(count, 1, 1);
    label(QStringLiteral("保存先(&F)"), E_BACKUP_PASS, 2);
    auto* folder = new QHBoxLayout;
    folder->setSpacing(2);
    folder->addWidget(E_BACKUP_PASS, 1);
    folder->addWidget(BT_BACKUP_PASS);
    grid->addLayout(folder, 2, 1);
    label(QStringLiteral("画面(&D)"), CB_AUTOBACKUPDISPLAY, 3);
    grid->addWidget(CB_AUTOBACKUPDISPLAY, 3, 1, Qt::AlignLeft);
    grid->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(box);
    layout->addStretch(1);
    return page;
}

// Builds the choice of the server by computer name or address, along with connection options that
// start hidden.
QWidget* TF_kankyo::createServerTab()
{
    auto* page = new QWidget;
    auto* box = group(page, QStringLiteral(" サーバ "));
    CB_CONNECT = list_Fkankyo(box, "CB_CONNECT", KankyoSettings::connectItems(), QStringLiteral("サーバの指定方法を選択します。"));
    CB_SV_NAME = named(new QComboBox(box), "CB_SV_NAME", QStringLiteral("サーバのコンピュータ名を入力します。"));
    // The name can be typed freely and localhost is just an offer. For that reason values() reads
    // the text of this box, not its index.
    CB_SV_NAME->setEditable(true);
    CB_SV_NAME->addItem(QStringLiteral("localhost"));
    CB_SV_NAME->setMinimumWidth(220);
    ShellServices::setImeMode(CB_SV_NAME, imClose);
    // The parts are named VNE_IP1 to VNE_IP4 while the array counts from 0. The byte array
    // outlives the call that uses its pointer, and the name is copied into the widget.
    for (int i = 0; i < 4; ++i) {
        const QByteArray name = "VNE_IP" + QByteArray::number(i + 1);
        VNE_IP[size_t(i)] = digits(box, name.constData(), QStringLiteral("サーバのIPアドレスを入力します。"), 48);
    }
    CB_OS = list_Fkankyo(box, "CB_OS", KankyoSettings::osItems(), QStringLiteral("OSを選択します。"));
    L_SETSUZOKU = named(new QLabel(QStringLiteral("接続(&L)"), box), "L_SETSUZOKU");
    CB_SERVER = list_Fkankyo(box, "CB_SERVER", KankyoSettings::serverItems(), QStringLiteral("サーバへの接続方法を選択します。"));
    L_PROTOCOL = named(new QLabel(QStringLiteral("プロトコル(&P)"), box), "L_PROTOCOL");
    CB_PROTOCOL = list_Fkankyo(box, "CB_PROTOCOL", KankyoSettings::protocolItems(), QStringLiteral("接続プロトコルを選択します。"));
    L_SETSUZOKU->setBuddy(CB_SERVER);
    L_PROTOCOL->setBuddy(CB_PROTOCOL);
    // Hidden until F1 is pressed on this tab. They are still loaded by setValues and read by
    // values(), so a stored choice survives an OK from a user who never saw them.
    for (QWidget* w : std::initializer_list<QWidget*>{L_SETSUZOKU, CB_SERVER, L_PROTOCOL, CB_PROTOCOL})
        w->setVisible(false);

    auto* grid = new QGridLayout(box);
    int row = 0;
    auto field = [&](const QString& caption, QWidget* w) {
        auto* l = new QLabel(caption, box);
        l->setBuddy(w);
        grid->addWidget(l, row, 0);
        grid->addWidget(w, row++, 1, Qt::AlignLeft);
    };
    field(QStringLiteral("指定(&M)"), CB_CONNECT);
    field(QStringLiteral("コンピュータ名(&N)"), CB_SV_NAME);
    auto* address = new QHBoxLayout;
    address->setSpacing(2);
    for (int i = 0; i < 4; ++i) {
        // The separator goes before every part except the first, which gives three for four parts.
        if (i > 0)
            address->addWidget(new QLabel(QStringLiteral("．"), box));
        address->addWidget(VNE_IP[size_t(i)]);
    }
    address->addStretch(1);
    auto* addressLabel = new QLabel(QStringLiteral("IPアドレス(&A)"), box);
    addressLabel->setBuddy(VNE_IP[0]);
    grid->addWidget(addressLabel, row, 0);
    grid->addLayout(address, row++, 1);
    // The Windows word size of the server's paths has no meaning here: kept, not shown.
    CB_OS->setVisible(false);
    // Hidden widgets take no room in a grid layout, so these two rows can be placed now and open
    // up once they are shown.
    grid->addWidget(L_SETSUZOKU, row, 0);
    grid->addWidget(CB_SERVER, row++, 1, Qt::AlignLeft);
    grid->addWidget(L_PROTOCOL, row, 0);
    grid->addWidget(CB_PROTOCOL, row++, 1, Qt::AlignLeft);
    grid->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(box);
    layout->addStretch(1);
    return page;
}

// The position of a swatch is its index in KankyoValues::colours and in the result of
// resetColours. A changed order here would load, save and reset colours under the wrong setting.
std::array<ColourSwatch*, 6> TF_kankyo::swatches() const
{
    return {P_C_TITLE_FROM, P_C_TITLE, P_C_READONLY, P_C_TITLE_FONT, P_C_119, P_C_201};
}

// Pairs every check box of the display tab with its member in KankyoValues. Loading and saving
// both walk this table, so the two directions cannot drift apart. CB_BACKUP is not in it and is
// copied by hand in values() and setValues.
std::array<std::pair<QCheckBox*, bool KankyoValues::*>, 13> TF_kankyo::flags() const
{
    return {{{CB_HINT, &KankyoValues::ShowHint},
             {CB_REFRESH, &KankyoValues::AutoRefresh},
             {CB_EKDATA, &KankyoValues::DataSelectFlg},
             {CB_MENU, &KankyoValues::MenuTab},
             {CB_USESEIKYUSYO, &KankyoValues::UseSeikyusyo},
             {CB_GRID, &KankyoValues::GridSave},
             {CB_ENTER_COPY, &KankyoValues::EnterKeyCopyFlg},
             {CB_GRAPH_FIRST_FLG, &KankyoValues::GRAPH_FIRST_FLG},
             {CB_NIPPO_TANKA_FLG, &KankyoValues::NIPPO_TANKA_FLG},
             {CB_TAX_RITSU_FLG, &KankyoValues::SeikyuTaxRitsuOutFlg},
             {CB_EXCELFORMATCURRFLG, &KankyoValues::ExcelFormatCurrFlg},
             {CB_CALC_NET_SEIKYU_FLG, &KankyoValues::CalcNetSeikyuFlg},
             {CB_SUB_FOLDER_UNION_FLG, &KankyoValues::SUB_FOLDER_UNION_FLG}}};
}

// Collects the state of the controls into a new object and changes no setting. Numbers are taken
// as text, so the validation sees what the user left in the field, an empty one included.
KankyoValues TF_kankyo::values() const
{
    KankyoValues v;
    for (const auto& [box, member] : flags())
        v.*member = box->isChecked();
    // A spin box emptied by the user reads as its empty text, which the checks refuse.
    v.GraphPerPage = VNE_GRAPH_SU->cleanText();
    v.GraphHeight = VNE_GRAPH_HEIGHT->cleanText();
    v.haifu = CB_HAIFU->currentIndex();

    const auto s = swatches();
    for (size_t i = 0; i < s.size(); ++i)
        v.colours[i] = s[i]->colour();

    // One flag is enough for a pair: true means A4 and false means B4, so the B4 buttons need not
    // be read.
    for (QRadioButton* a4 : paperA4)
        v.paperA4 << a4->isChecked();
    v.totalColour = CBE_COLOR->currentIndex();
    v.GRAPH_A4_YOKO = E_A4_YOKO->cleanText();
    v.GRAPH_A4_TATE = E_A4_TATE->cleanText();
    v.GRAPH_B4_YOKO = E_B4_YOKO->cleanText();
    v.GRAPH_B4_TATE = E_B4_TATE->cleanText();

    v.AutoBackUp = CB_BACKUP->isChecked();
    v.BackUpCountMax = VNE_MAX_SU->text();
    v.BACKUPPath = E_BACKUP_PASS->text();
    v.autoBackUpDisplay = CB_AUTOBACKUPDISPLAY->currentIndex();

    v.connect = CB_CONNECT->currentIndex();
    // These are read whether or not the chosen way of naming the server uses them, so changing
    // CB_CONNECT does not lose the other entry.
    v.SV_NAME = CB_SV_NAME->currentText();
    for (size_t i = 0; i < VNE_IP.size(); ++i)
        v.SV_IP[i] = VNE_IP[i]->text();
    v.os = CB_OS->currentIndex();
    v.server = CB_SERVER->currentIndex();
    v.protocol = CB_PROTOCOL->currentIndex();
    return v;
}

// The reverse of values(): a setting added to one needs its line in the other, or it would be
// shown wrongly or lost on OK.
void TF_kankyo::setValues(const KankyoValues& v)
{
    for (const auto& [box, member] : flags())
        box->setChecked(v.*member);
    // Text that is no number converts to 0, which the spin box then raises to its minimum. An
    // empty stored value therefore appears as 2 here and as 10 in the chart sizes below.
    VNE_GRAPH_SU->setValue(v.GraphPerPage.toInt());
    VNE_GRAPH_HEIGHT->setValue(v.GraphHeight.toInt());
    CB_HAIFU->setCurrentIndex(v.haifu);

    const auto s = swatches();
    for (size_t i = 0; i < s.size(); ++i)
        s[i]->setColour(v.colours[i]);

    // Asking for a position past the end of the list gives false, so a report without a stored
    // value gets B4. Checking one button releases the other through their group.
    for (int i = 0; i < paperA4.size(); ++i)
        (v.paperA4.value(i) ? paperA4.at(i) : paperB4.at(i))->setChecked(true);
    CBE_COLOR->setCurrentIndex(v.totalColour);
    E_A4_YOKO->setValue(v.GRAPH_A4_YOKO.toInt());
    E_A4_TATE->setValue(v.GRAPH_A4_TATE.toInt());
    E_B4_YOKO->setValue(v.GRAPH_B4_YOKO.toInt());
    E_B4_TATE->setValue(v.GRAPH_B4_TATE.toInt());

    CB_BACKUP->setChecked(v.AutoBackUp);
    VNE_MAX_SU->setText(v.BackUpCountMax);
    E_BACKUP_PASS->setText(v.BACKUPPath);
    CB_AUTOBACKUPDISPLAY->setCurrentIndex(v.autoBackUpDisplay);

    CB_CONNECT->setCurrentIndex(v.connect);
    // Sets the text directly, because the stored name need not be among the entries of the list.
    CB_SV_NAME->setEditText(v.SV_NAME);
    for (size_t i = 0; i < VNE_IP.size(); ++i)
        VNE_IP[i]->setText(v.SV_IP[i]);
    CB_OS->setCurrentIndex(v.os);
    CB_SERVER->setCurrentIndex(v.server);
    CB_PROTOCOL->setCurrentIndex(v.protocol);
}

// Shows either the menu tabs or the menu button, never both. Each is tested first, so a main
// window that has not made one of them is left as it is.
void TF_kankyo::applyToolBarForm(bool menuTab)
{
    if (main_->P_MENU)
        main_->P_MENU->setVisible(menuTab);
    if (main_->B_MENU)
        main_->B_MENU->setVisible(!menuTab);
}

// Checks, applies, stores and closes, in that order. With a problem it returns before any setting
// is touched, and the dialog stays open with the entries as they are.
void TF_kankyo::Button1Click()
{
    const KankyoValues v = values();
    if (const auto problem = KankyoSettings::validate(v)) {
        // The tab is changed before the message, so that the control in question is on the visible
        // page when the warning refers to it.
        PageControl1->setCurrentIndex(problem->tab);
        // An empty name means that the problem belongs to no particular control, so no search is
        // made and the warning gets a null field.
        QWidget* field = problem->field.isEmpty() ? nullptr : findChild<QWidget*>(problem->field);
        Msg::warn(problem->message, field, this);
        update();
        return;
    }
    ProgramSettings& s = main_->settings();
    // The running settings take the new values first. The save below works from them, and the tool
    // bars are set from s.MenuTab, which by then is the new choice.
    KankyoSettings::apply(v, s);
    // Custom colours defined in the colour dialog are kept with the settings.
    main_->shellServices().storeCustomColors();
    const auto store = Settings::open();
    KankyoSettings::save(s, v, *store);
    applyToolBarForm(s.MenuTab);
    // Set after the storing is done and just before closing, so a caller that finds it true can
    // count on the settings having been applied.
    OK_FLG = true;
    accept();
}

// The controls' contents are dropped, but grid layouts or window positions already reset with
// their buttons stay reset.
void TF_kankyo::Button2Click()
{
    OK_FLG = false;
    reject();
}

// Changes the swatches alone. The colours become settings with OK, so Cancel still brings back the
// former ones.
void TF_kankyo::Button3Click()
{
    const auto reset = KankyoSettings::resetColours();
    const auto s = swatches();
    for (size_t i = 0; i < s.size(); ++i)
        s[i]->setColour(reset[i]);
}

// Deletes the saved layouts in the main window's grid folder as soon as the user agrees, without
// waiting for OK.
void TF_kankyo::Button4Click()
{
    if (!Msg::ask(QStringLiteral("グリッドの設定を初期化してよろしいですか？"), QMessageBox::Yes, this))
        return;
    update();
    // Declared after the question, so the busy cursor does not cover the message; it ends by
    // itself when the method returns.
    Screen::BusyCursor busy;
    KankyoSettings::deleteGridLayouts(main_->GRIDPass);
}

// Like the grid reset this takes effect at once, here directly in the settings store.
void TF_kankyo::Button5Click()
{
    if (!Msg::ask(QStringLiteral("すべてのフォームの位置を初期化してよろしいですか？"), QMessageBox::Yes, this))
        return;
    update();
    const auto store = Settings::open();
    KankyoSettings::forgetWindowPositions(*store);
}

// The folder dialog starts from the path now in the field. An empty result means nothing was
// chosen and leaves that path alone.
void TF_kankyo::BT_BACKUP_PASSClick()
{
    const QString chosen = SharedDialogs::folder(this, QStringLiteral("フォルダの選択"), E_BACKUP_PASS->text());
    // Qt returns paths with forward slashes; on Windows "D:/Backup" becomes "D:\Backup", the form
    // a user would type.
    if (!chosen.isEmpty())
        E_BACKUP_PASS->setText(QDir::toNativeSeparators(chosen));
}

// The F1 command belongs to the whole dialog, hence the test of the tab: on the other pages the
// key does nothing. Once shown, the fields remain for as long as this dialog lives.
void TF_kankyo::showConnectionFields()
{
    if (PageControl1->currentIndex() != KankyoSettings::TabServer)
        return;
    for (QWidget* w : std::initializer_list<QWidget*>{L_SETSUZOKU, CB_SERVER, L_PROTOCOL, CB_PROTOCOL})
        w->setVisible(true);
}
