// ListWindow: its controls, title strip, grid part and side tree.
#include "ListWindow.h"

#include "ConditionDialog.h"
#include "KanaTabs.h"
#include "ListWindowCount.h"
#include "ListWindowExport.h"
#include "ListWindowTree.h"
#include "ScreenSupport.h"
#include "SideTree.h"

#include <dataset/ClientDataSet.h>
#include <platform/Settings.h>

#include <QAction>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

// Makes the controls without placing them. createParts() needs the grid made here and
// layoutControls() needs both the controls and the parts, so the order is createControls(),
// createParts(), layoutControls().
void ListWindow::createControls()
{
    createCommands();
    createMenu();
    createToolBar();
    createTitle();

    RxDBGrid1 = new TMultiTitleRxDBGrid(this);
    setUpGrid(RxDBGrid1, decl_.columns, decl_.dataset, decl_.hints.grid, this,
              [this](int display, const QString& field) { titleClicked(display, field); });
    RxDBGrid1->setFrameShape(QFrame::NoFrame);
    PM_EDIT = recordMenu(this, A_INSERT, A_LOAD, A_DELETE);
    RxDBGrid1->PopupMenu = PM_EDIT;
    // A_INS_COPY is null in a window without the copy command; prepareNew() tests the same
    // pointer.
    if (A_INS_COPY) {
        PM_EDIT->addAction(A_INS_COPY);
        addToolCommand(A_INS_COPY, QStringLiteral("コピー ［F5］"), QStyle::SP_FileDialogNewFolder);
    }

    SB_PANEL0 = new QLabel(this);
    SB_PANEL0->setFixedWidth(100);
    SB_SHITA = statusBar(this, SB_PANEL0, SB_COUNT, decl_.hints.status);
}

// The title strip's caption "【…】" and the kana tabs.
void ListWindow::createTitle()
{
    TitleLabel = new QLabel(QStringLiteral("【") + decl_.caption + QStringLiteral("】"), this);
    TitleLabel->setObjectName(QStringLiteral("TitleLabel"));
    QFont tf = TitleLabel->font();
    tf.setBold(true);
    // Scaled from the label's own font, so a 10 pt font gives a 13 pt caption.
    tf.setPointSizeF(tf.pointSizeF() * 1.3);
    TitleLabel->setFont(tf);
    // A label paints no background of its own by default; without this the white set below would
    // not show.
    TitleLabel->setAutoFillBackground(true);
    TitleLabel->setContentsMargins(12, 3, 12, 3);
    QPalette tp = TitleLabel->palette();
    tp.setColor(QPalette::Window, Qt::white);
    tp.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0x80));
    TitleLabel->setPalette(tp);

    // A width of 0 means no kana tabs; layoutControls() then leaves out their row.
    if (decl_.layout.kanaTabWidth > 0) {
        TC_KANA = new KanaTabBar(decl_.layout.kanaTabWidth, this);
        TC_KANA->setToolTip(QStringLiteral("ふりがなで一覧を絞り込みます。"));
        // A click on a tab leaves the keyboard focus where it was.
        TC_KANA->setFocusPolicy(Qt::NoFocus);
    }
}

// Stacks the window from top to bottom: menu, title strip, tool bar, kana tabs, grid part, totals
// bar, status bar. count_ and export_ are dereferenced here, so createParts() must have run.
void ListWindow::layoutControls()
{
    auto* strip = new GradientPanel(QString(), this);
    titleStrip_ = strip;
    strip->setObjectName(QStringLiteral("LMDSimplePanel1"));
    auto* stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(8, 5, 8, 5);
    stripLayout->addWidget(TitleLabel);
    stripLayout->addStretch();

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->setMenuBar(MainMenu1);
    root->addWidget(strip);
    root->addWidget(ToolBar1);
    if (TC_KANA)
        root->addWidget(TC_KANA);
    // gridPart is built from the inside out: the bare grid, then the grid under its declared
    // header, then whatever wrapGrid returns. Each step takes the widget of the step before, so
    // their order decides the nesting.
    QWidget* gridPart = RxDBGrid1;
    if (decl_.layout.gridHeader) {
        gridPart = new QWidget(this);
        gridPart->setObjectName(QStringLiteral("P_GRID"));
        auto* v = new QVBoxLayout(gridPart);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(2);
        gridHeader_ = decl_.layout.gridHeader(gridPart);
        v->addWidget(gridHeader_);
        v->addWidget(RxDBGrid1, 1);
    }
    if (decl_.layout.wrapGrid)
        gridPart = decl_.layout.wrapGrid(this, gridPart);
    if (decl_.layout.side) {
        root->addWidget(besideSide(this, decl_.layout.side, side_, [gridPart](QWidget*) { return gridPart; }, 2, decl_.layout.sideWidth,
                                   decl_.layout.size.width()),
                        1);
        // Reads side_, which besideSide() is handed above, so it cannot come earlier.
        attachTree();
    } else {
        // The stretch of 1 gives the spare height to the grid part; the strips and bars around it
        // are added with none.
        root->addWidget(gridPart, 1);
    }
    if (QWidget* bar = count_->createTotalBar(this))
        root->addWidget(bar);
    root->addWidget(SB_SHITA);
    // Comes last because the totals bar and the grid header are made in the steps above. Either
    // may be null, and the export tests each before use.
    export_->setFrame(titleStrip_, count_->totalBar(), gridHeader_);
}

// Runs after the declared columns are set up, as the stored layout is applied over them. With
// declaredColumns, only the widths survive from the stored layout.
void ListWindow::restoreGridLayout()
{
    if (!RxDBGrid1->restoreLayout(ScreenContext::settings(), decl_.form) || !decl_.layout.declaredColumns)
        return;
    // The declared columns stay; the file gives the widths of those it names.
    QHash<QString, int> widths;
    for (const GridColumn& c : RxDBGrid1->columns())
        widths.insert(c.fieldName, c.width);
    // With A 80 and B 120 declared and B 150 and X 60 restored, the result is A 80 and B 150: X is
    // dropped and the declared order holds.
    QList<GridColumn> columns = decl_.columns;
    for (GridColumn& c : columns)
        c.width = widths.value(c.fieldName, c.width);
    RxDBGrid1->setColumns(columns);
}

// A side widget that is no SideTree leaves tree_ null, and the code that uses the tree tests for
// that.
void ListWindow::attachTree()
{
    auto* tree = qobject_cast<SideTree*>(side_);
    if (!tree)
        return;
    tree_ = std::make_unique<ListWindowTree>(decl_.tree, *tree, *decl_.dataset);
    if (QMenu* m = MainMenu1->findChild<QMenu*>())
        tree_->joinMenu(*m);
    connect(tree, &SideTree::nodeChosen, this, [this] {
        // Only the active window follows its tree.
        if (!tree_->follows(isActiveWindow()))
            return;
        // An in-memory tree only filters the rows already loaded. Otherwise the list is queried
        // again, and A_ALLExecute() puts the tree's condition into the statement.
        guard([this] {
            if (tree_->inMemory())
                applyTreeFilter();
            else
                A_ALLExecute();
        });
    });
}

// Called for a chosen node and after a full load. The count and the commands depend on the rows
// left, so both follow the filter.
void ListWindow::applyTreeFilter()
{
    if (!tree_ || !decl_.dataset->isActive())
        return;
    Screen::BusyCursor busy;
    tree_->filter();
    Record_Count();
    CommandCheck();
}
