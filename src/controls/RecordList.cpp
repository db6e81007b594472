/*
 * Common working parts for screens that show master records in a grid: they reserve a key, delete
 * the current row, start a new record and build the widgets around the grid. insertCopy() and
 * prepareNewRecord() work together through copying_: the flag is up only while the insert command
 * runs, and prepareNewRecord() reads it to choose between a copy and presets. Refusals and
 * deletion are left to commands_. The builders are static, keep no state and leave ownership with
 * the Qt parent.
 */
#include "RecordList.h"

#include "EditDialog.h"
#include "MessageBox.h"
#include "ScreenSupport.h"

#include <dataset/ClientDataSet.h>

#include <QEventLoop>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <optional>

// reserve_ must have been set by reserveKey(), since calling an empty std::function throws;
// reservesKey() is the test for that.
QString RecordList::reservedKey(QWidget* parent, bool busy) const
{
    // The optional keeps the cursor object to the end of the function, so it spans both attempts
    // and the wait between them.
    std::optional<Screen::BusyCursor> hourglass;
    if (busy)
        hourglass.emplace();
    QString key = reserve_();
    if (key.isEmpty()) {
        // Another PC may hold the numbering for a moment: one more try after a second.
        QEventLoop wait;
        QTimer::singleShot(1000, &wait, &QEventLoop::quit);
        // Clicks and keys are held back during the wait, so no second command starts in the middle
        // of this one, while timers and repaints go on.
        wait.exec(QEventLoop::ExcludeUserInputEvents);
        key = reserve_();
    }
    if (key.isEmpty())
        Msg::error(reserveFailure_, parent);
    return key;
}

bool RecordList::deleteRow(QWidget* parent, ClientDataSet& list, const QString& keyField) const
{
    const QString id = list.fieldByName(keyField).asString();
    if (commands_.notOwn(parent, id, true))
        return false;
    if (commands_.inUse(parent, id))
        return false;
    // From here the answer is true even if the user declines: whether the row is gone is not
    // passed back.
    commands_.deleteCurrent(parent, list, keyField);
    return true;
}

void RecordList::insertCopy(const std::function<void()>& insert)
{
    copying_ = true;
    try {
        insert();
    } catch (...) {
        // The flag must fall on an exception too, or the next ordinary new record would open as a
        // copy.
        copying_ = false;
        throw;
    }
    copying_ = false;
}

void RecordList::prepareNewRecord(MasterCommands::EditRequest& r, ClientDataSet* list,
                                  const QList<QPair<QString, QString>>& presets) const
{
    // A new record opens on no stored row.
    r.keyId = QStringLiteral("0000000000");
    // The flag is read now, not when the dialog opens. The prepare function keeps only the
    // pointer, so list must still exist when it runs.
    if (copying_) {
        r.prepare = [list](EditDialog& dlg) { dlg.startAsCopyOf(list); };
        return;
    }
    r.prepare = [presets](EditDialog& dlg) {
        for (const auto& [field, value] : presets)
            if (!value.isEmpty())
                dlg.preset(field, value);
    };
}

void RecordList::setUpGrid(TMultiTitleRxDBGrid* grid, const QList<GridColumn>& columns, ClientDataSet* dataset,
                           const QString& hint, QWidget* owner, std::function<void(int, const QString&)> titleClicked)
{
    grid->setObjectName(QStringLiteral("RxDBGrid1"));
    grid->setToolTip(hint);
    grid->setColumns(columns);
    grid->setDataSet(dataset);
    grid->setRowSelect(true);
    grid->setListPainting(true);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setTitleSort(false);
    // Keys arrive at the grid but mouse events at its viewport, so the owner has to filter both.
    grid->installEventFilter(owner);
    grid->viewport()->installEventFilter(owner);
    QObject::connect(grid, &TMultiTitleRxDBGrid::titleBtnClick, owner, [owner, titleClicked](int display, const QString& field) {
        Screen::guard(owner, [&] { titleClicked(display, field); });
    });
}

QMenu* RecordList::recordMenu(QWidget* owner, QAction* insert, QAction* load, QAction* remove)
{
    auto* menu = new QMenu(owner);
    menu->setObjectName(QStringLiteral("PM_EDIT"));
    // addAction() does not take ownership: the menu belongs to owner, the three actions stay with
    // whoever made them.
    menu->addAction(insert);
    menu->addAction(load);
    menu->addAction(remove);
    return menu;
}

QStatusBar* RecordList::statusBar(QWidget* owner, QLabel* panel, QLabel*& count, const QString& hint)
{
    auto* bar = new QStatusBar(owner);
    bar->setObjectName(QStringLiteral("SB_SHITA"));
    bar->setSizeGripEnabled(false);
    count = new QLabel(owner);
    count->setObjectName(QStringLiteral("SB_COUNT"));
    count->setAlignment(Qt::AlignCenter);
    count->setFixedWidth(100);
    if (panel)
        bar->addWidget(panel);
    bar->addWidget(count);
    auto* hintPanel = new QLabel(hint, owner);
    hintPanel->setObjectName(QStringLiteral("SB_HINT"));
    bar->addWidget(hintPanel, 1);
    return bar;
}

QSplitter* RecordList::besideSide(QWidget* owner, const std::function<QWidget*(QWidget*)>& side, QWidget*& created,
                                  const std::function<QWidget*(QWidget*)>& body, int handleWidth, int sideWidth, int width)
{
    auto* splitter = new QSplitter(Qt::Horizontal, owner);
    splitter->setObjectName(QStringLiteral("Splitter1"));
    splitter->setChildrenCollapsible(false);
    splitter->setHandleWidth(handleWidth);
    // The side widget goes in first and so has index 0; the stretch factor for index 1 below
    // relies on this order.
    created = side(splitter);
    splitter->addWidget(created);
    splitter->addWidget(body(splitter));
    splitter->setStretchFactor(1, 1);
    // With sideWidth 200 a width of 800 gives 200 and 600; a width of 250 gives 200 and 100, as
    // the body never starts below 100.
    splitter->setSizes({sideWidth, qMax(100, width - sideWidth)});
    return splitter;
}
