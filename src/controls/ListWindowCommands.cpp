// ListWindow: its commands, their states by the rows, its menu and tool bar.
#include "ListWindow.h"

#include "ListWindowConditions.h"
#include "ListWindowFind.h"
#include "ToolBarGroups.h"

#include <dataset/ClientDataSet.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

// Hands ToolBar1 on to Command::toolButton(), so the bar must exist before a command is placed.
// createToolBar(), addToolCommand() and addToolCommandBeside() get their buttons here.
QWidget* ListWindow::toolButton(QAction* a, const QString& caption, int standardIcon)
{
    return Command::toolButton(a, caption, standardIcon, ToolBar1);
}

// Puts a command on the tool bar unless it is declared for keys alone. The button takes the
// declared label, or the caption when the label is empty, and lands behind the record commands
// through addToolCommand().
void ListWindow::placeCommand(QAction* action, const Command& command)
{
    if (command.place == Command::Keys)
        return;
    addToolCommand(action, command.label.isEmpty() ? command.caption : command.label, command.icon, command.separatorBefore);
}

namespace {

// The window's menu: the first of its menu bar.
QMenu* windowMenu(const QMenuBar* bar)
{
    return bar && !bar->actions().isEmpty() ? bar->actions().first()->menu() : nullptr;
}

}  // namespace

// Inserts the action right after another one. If `after` is not in the menu, indexOf() gives -1
// and the position becomes 0, the top; if it stands last, the successor is null and insertAction()
// appends.
void ListWindow::addToMenu(QAction* action, QAction* after, bool ownGroup)
{
    QMenu* m = windowMenu(MainMenu1);
    if (!m)
        return;
    const QList<QAction*> items = m->actions();
    qsizetype at = items.indexOf(after) + 1;
    // A group of its own is opened where `after` is directly followed by a separator. From A,
    // separator, B with `after` = A, at is 1 and before is B, which yields A, separator, action,
    // separator, B. Elsewhere ownGroup has no effect and the action goes straight behind `after`.
    if (ownGroup && at > 0 && at < items.size() && items.at(at)->isSeparator()) {
        QAction* before = items.value(at + 1);
        m->insertAction(before, action);
        m->insertSeparator(before);
        return;
    }
    m->insertAction(items.value(at), action);
}

void ListWindow::leadMenuGroup(std::initializer_list<QAction*> actions)
{
    QMenu* m = windowMenu(MainMenu1);
    if (!m)
        return;
    // Fixed before the loop: inserting each action in front of the same old first item keeps the
    // order given, and the separator then falls between them and that item. An empty menu gives
    // null, so everything is appended.
    QAction* first = m->actions().value(0);
    for (QAction* a : actions)
        m->insertAction(first, a);
    m->insertSeparator(first);
}

// Moves actions of the menu into a new submenu that stands where `first` stood. Nothing changes
// when `first` is not in the menu.
void ListWindow::groupInMenu(const QString& caption, QAction* first, std::initializer_list<QAction*> others)
{
    QMenu* m = windowMenu(MainMenu1);
    if (!m || !m->actions().contains(first))
        return;
    auto* group = new QMenu(caption, m);
    // The submenu goes in while `first` is still there to mark the place. removeAction() merely
    // detaches an action, so it can be added to the submenu afterwards.
    m->insertMenu(first, group);
    m->removeAction(first);
    group->addAction(first);
    for (QAction* a : others) {
        m->removeAction(a);
        group->addAction(a);
    }
}

void ListWindow::addToolCommand(QAction* action, const QString& caption, int standardIcon, bool separatorBefore)
{
    const QList<QAction*> placed = ToolBar1->actions();
    // The place is behind the last record button or the last command added here. With that one at
    // index 2, the new button goes in front of index 3; with none yet, at is 0 and it opens the
    // bar.
    const qsizetype at = toolRecordsEnd_ ? placed.indexOf(toolRecordsEnd_) + 1 : 0;
    QAction* before = at < placed.size() ? placed.at(at) : nullptr;
    if (separatorBefore)
        ToolBar1->insertSeparator(before);
    // Separator and button are inserted before the same action, so the separator ends up in front
    // of the button. Moving the mark to the new button makes repeated calls line up in call order
    // instead of reversed.
    toolRecordsEnd_ = ToolBar1->insertWidget(before, toolButton(action, caption, standardIcon));
}

// Places a button directly before or after that of another command, found by its object name: TB_
// plus the name of the action. toolRecordsEnd_ stays where it is. If the neighbour has no such
// button, the command goes behind the record commands instead.
void ListWindow::addToolCommandBeside(QAction* action, const QString& caption, int standardIcon, QAction* neighbour, bool before)
{
    const QList<QAction*> placed = ToolBar1->actions();
    for (qsizetype i = 0; i < placed.size(); ++i) {
        QWidget* b = ToolBar1->widgetForAction(placed.at(i));
        if (!b || b->objectName() != QStringLiteral("TB_") + neighbour->objectName())
            continue;
        // Behind the last item value() gives null, and insertWidget() then appends.
        QAction* at = before ? placed.at(i) : placed.value(i + 1);
        ToolBar1->insertWidget(at, toolButton(action, caption, standardIcon));
        return;
    }
    addToolCommand(action, caption, standardIcon);
}

// Every command of the window, those it does not use hidden and without their keys.
void ListWindow::createCommands()
{
    auto action = [this](const char* name, const QString& caption, const QKeySequence& key, const QString& hint,
                         std::function<void()> slot) {
        return addCommand({.name = QString::fromLatin1(name), .caption = caption, .key = key, .hint = hint}, std::move(slot));
    };
    const unsigned used = decl_.actions;
    A_INSERT = action("A_INSERT", QStringLiteral("新規"), Qt::Key_F1, decl_.hints.insert, [this] { A_INSERTExecute(); });
    A_LOAD = action("A_LOAD", QStringLiteral("編集"), Qt::Key_F2, decl_.hints.edit, [this] { A_LOADExecute(); });
    A_DELETE = action("A_DELETE", QStringLiteral("削除"), Qt::Key_F3, decl_.hints.remove, [this] { A_DELETEExecute(); });
    // The conditions are dropped before the load, so held() already answers with an empty list
    // while A_ALLExecute() runs.
    A_ALL = action("A_ALL", QStringLiteral("全件表示"), QKeySequence(), decl_.hints.all, [this] {
        // Every row, whatever the conditions hold.
        conditions_->dropped();
        A_ALLExecute();
    });
    A_EXECSQL = action("A_EXECSQL", decl_.commands.conditionsCaption, Qt::Key_F5, decl_.hints.conditions, [this] { A_EXECSQLExecute(); });
    A_KANKYO = action("A_KANKYO", QStringLiteral("設定"), Qt::Key_F6, decl_.hints.settings, [this] { A_KANKYOExecute(); });
    A_EXCEL = action("A_EXCEL", QStringLiteral("Excel出力"), Qt::Key_F8,
                     QStringLiteral("表示している一覧をExcelに書き出します。"), [this] { A_EXCELExecute(); });
    A_PRINT = action("A_PRINT", decl_.print.caption, Qt::Key_F9, decl_.print.hint, [this] { A_PRINTExecute(); });
    // One declared text decides everything here: when it is empty the command gets no key and is
    // hidden, and createToolBar() gives it no button.
    A_P_LABEL = action("A_P_LABEL", QStringLiteral("宛名ラベル"), decl_.print.labels.isEmpty() ? QKeySequence() : QKeySequence(Qt::Key_F10),
                       decl_.print.labels, [this] { A_P_LABELExecute(); });
    A_P_LABEL->setVisible(!decl_.print.labels.isEmpty());
    // PM_FILE is created at the end of this method. The slot reads the member when it runs, not
    // now, so the order does no harm.
    A_FILE = action("A_FILE", QStringLiteral("ファイル(&F)"), QKeySequence(),
                    QStringLiteral("CSVファイルのインポート・エクスポートを行います。"), [this] {
                        // The button's own menu drops down; from a key the menu opens where the button is.
                        PM_FILE->exec(ToolBar1->mapToGlobal(QPoint(0, ToolBar1->height())));
                    });
    A_FILE->setVisible(!decl_.commands.importKind.isEmpty());
    A_SERCH = action("A_SERCH", QStringLiteral("検索"), QKeySequence(QStringLiteral("Ctrl+F")), QString(),
                     [this] { A_SERCHExecute(); });
    A_CLOSE = action("A_CLOSE", QStringLiteral("閉じる"), Qt::Key_F12, QStringLiteral("この画面を閉じます。"),
                     [this] { A_CLOSEExecute(); });
    A_CSV_OUT = action("A_CSV_OUT", decl_.commands.importKind.isEmpty() ? QStringLiteral("テキストファイル出力") : QStringLiteral("エクスポート"),
                       QKeySequence(), QString(),
                       [this] { A_CSV_OUTExecute(); });
    A_CD_FORMAT = action("A_CD_FORMAT", QStringLiteral("CodeNoの桁数変更"), QKeySequence(), QString(),
                         [this] { A_CD_FORMATExecute(); });
    // With a table declared but no code update in ScreenContext, the command is shown greyed.
    // A_IMPORT follows the same pattern.
    A_CD_FORMAT->setEnabled(ScreenContext::hasCodeUpdate() && !decl_.commands.codeUpdate.table.isEmpty());
    // A window whose codes are not renumbered has no such command at all.
    A_CD_FORMAT->setVisible(!decl_.commands.codeUpdate.table.isEmpty());
    A_IMPORT = action("A_IMPORT", QStringLiteral("インポート"), QKeySequence(), QString(), [this] { A_IMPORTExecute(); });
    A_IMPORT->setEnabled(ScreenContext::hasImportRecords() && !decl_.commands.importKind.isEmpty());
    A_IMPORT->setVisible(!decl_.commands.importKind.isEmpty());
    // Created only when declared, so A_INS_COPY can be null and is tested before use. It has the
    // same key as A_EXECSQL, which loses F5 in the loop below when the window lacks the Conditions
    // flag.
    if (!decl_.commands.copy.isEmpty())
        A_INS_COPY = action("A_INS_COPY", QStringLiteral("コピー"), Qt::Key_F5, decl_.commands.copy, [this] { A_INS_COPYExecute(); });
    // A command the window does not use has no key either.
    const std::pair<QAction*, unsigned> optional[] = {
        {A_INSERT, Insert}, {A_LOAD, Edit},  {A_DELETE, Delete}, {A_EXECSQL, Conditions}, {A_KANKYO, Settings},
        {A_EXCEL, Excel},   {A_PRINT, Print}, {A_SERCH, Search},  {A_CSV_OUT, Text},       {A_ALL, All}};
    // Unused commands are hidden rather than left out, so CommandCheck() and the menus can use
    // their pointers without a null test.
    for (const auto& [a, flag] : optional) {
        if (!(used & flag)) {
            a->setShortcut(QKeySequence());
            a->setVisible(false);
        }
    }
    if (!(used & All))
        A_ALL->setVisible(true);  // kept as a command for the first load, never in the menu
    // Has to follow the loop above, which clears the key of A_ALL when its flag is missing; set
    // earlier, a declared key would be lost in such a window.
    if (!decl_.commands.allKey.isEmpty())
        A_ALL->setShortcut(decl_.commands.allKey);
    if (!decl_.commands.allCaption.isEmpty())
        A_ALL->setText(decl_.commands.allCaption);
    // createToolBar() hands this menu to the file button, so createCommands() must have run by
    // then.
    PM_FILE = new QMenu(this);
    PM_FILE->setObjectName(QStringLiteral("PM_FILE"));
    PM_FILE->addAction(A_IMPORT);
    PM_FILE->addAction(A_CSV_OUT);
}

// The window's menu: the commands it uses in groups, 閉じる last.
void ListWindow::createMenu()
{
    const unsigned used = decl_.actions;
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    QMenu* m = MainMenu1->addMenu(decl_.menuCaption);
    // Adds the actions whose flag is set and closes with a separator only if there was one, so an
    // unused group leaves no stray line.
    auto group = [m, used](std::initializer_list<std::pair<QAction*, unsigned>> actions) {
        bool any = false;
        for (const auto& [a, flag] : actions) {
            if (used & flag) {
                m->addAction(a);
                any = true;
            }
        }
        if (any)
            m->addSeparator();
    };
    group({{A_INSERT, Insert}, {A_LOAD, Edit}, {A_DELETE, Delete}});
    // Goes between delete and the separator: with new, edit, delete, separator, indexOf() is 2 and
    // the copy is inserted before index 3. Without delete in the menu the index becomes 0 and the
    // copy leads the menu.
    if (A_INS_COPY)
        m->insertAction(m->actions().value(m->actions().indexOf(A_DELETE) + 1), A_INS_COPY);
    group({{A_EXECSQL, Conditions}, {A_SERCH, Search}, {A_KANKYO, Settings}});
    if (!decl_.commands.importKind.isEmpty()) {
        // Export and import of the records' file side by side, as the masters with an import have them.
        if (used & Text)
            m->addAction(A_CSV_OUT);
        m->addAction(A_IMPORT);
        m->addSeparator();
        // Added without asking for the Excel flag; createCommands() has hidden the action if the
        // window does not use it.
        m->addAction(A_EXCEL);
        if (used & Print) {
            if (decl_.print.labels.isEmpty()) {
                m->addAction(A_PRINT);
            } else {
                QMenu* print = m->addMenu(QStringLiteral("印刷"));
                print->setToolTip(QStringLiteral("印刷します。"));
                print->addAction(A_PRINT);
                print->addAction(A_P_LABEL);
            }
        }
        m->addSeparator();
    } else {
        // A flag of 0 matches no bit of `used`, so print stays out of the menu unless inMenu is
        // set. The branch with an import does not ask for inMenu.
        group({{A_CSV_OUT, Text}, {A_EXCEL, Excel}, {A_PRINT, decl_.print.inMenu ? unsigned(Print) : 0u}});
    }
    if (!decl_.commands.codeUpdate.table.isEmpty() || (used & All)) {
        if (!decl_.commands.codeUpdate.table.isEmpty())
            m->addAction(A_CD_FORMAT);
        if (used & All)
            m->addAction(A_ALL);
        m->addSeparator();
    }
    m->addAction(A_CLOSE);
}

void ListWindow::createToolBar()
{
    const unsigned used = decl_.actions;
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setIconSize(QSize(24, 24));
    // A list without record commands opens its bar with a group a screen may add later (the ledger's).
    ToolBarGroups::keep(ToolBar1);
    // Flag 0 means the button is placed unconditionally. The last of the record buttons is
    // remembered in toolRecordsEnd_, behind which addToolCommand() later inserts; without any of
    // them it is not set here.
    auto button = [this, used](QAction* a, unsigned flag, const QString& caption, QStyle::StandardPixmap icon) {
        if (flag && !(used & flag))
            return;
        QAction* placed = ToolBar1->addWidget(toolButton(a, caption, icon));
        if (flag == Insert || flag == Edit || flag == Delete)
            toolRecordsEnd_ = placed;
    };
    button(A_INSERT, Insert, QStringLiteral("新規 ［F1］"), QStyle::SP_FileIcon);
    button(A_LOAD, Edit, QStringLiteral("編集 ［F2］"), QStyle::SP_FileDialogContentsView);
    button(A_DELETE, Delete, QStringLiteral("削除 ［F3］"), QStyle::SP_TrashIcon);
    // Find has no button: a window without 抽出 and 設定 has one separator after the record commands.
    if (used & (Conditions | Settings))
        ToolBar1->addSeparator();
    button(A_EXECSQL, Conditions, decl_.commands.conditionsCaption + QStringLiteral(" ［F5］"), QStyle::SP_FileDialogDetailedView);
    button(A_KANKYO, Settings, QStringLiteral("設定 ［F6］"), QStyle::SP_FileDialogInfoView);
    ToolBar1->addSeparator();
    if (!decl_.commands.importKind.isEmpty()) {
        auto* file = new QToolButton(ToolBar1);
        file->setObjectName(QStringLiteral("TB_FILE"));
        // The & in this caption makes setText() give the button Alt+F, so the shortcut has to be
        // cleared after it, not before.
        file->setText(A_FILE->text());
        file->setShortcut(QKeySequence());  // Alt+F belongs to A_FILE
        file->setToolTip(A_FILE->toolTip());
        file->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
        file->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        file->setMinimumSize(73, 43);
        file->setFocusPolicy(Qt::NoFocus);
        file->setMenu(PM_FILE);
        // A click opens PM_FILE at once and does not trigger A_FILE, whose slot serves the key.
        file->setPopupMode(QToolButton::InstantPopup);
        ToolBar1->addWidget(file);
        ToolBar1->addSeparator();
    }
    button(A_EXCEL, Excel, QStringLiteral("Excel [F8]"), QStyle::SP_DialogSaveButton);
    button(A_PRINT, Print, decl_.print.button, QStyle::SP_FileDialogListView);
    if (!decl_.print.labels.isEmpty())
        button(A_P_LABEL, 0, QStringLiteral("ラベル [F10]"), QStyle::SP_FileDialogDetailedView);
    ToolBar1->addSeparator();
    button(A_CLOSE, 0, QStringLiteral("閉じる ［F12］"), QStyle::SP_DialogCloseButton);
}

// Sets the commands' enabled states from the dataset: whether it is open and how many rows it has,
// a closed one counting as 0. It has to run again whenever either changes.
void ListWindow::CommandCheck()
{
    const bool open = decl_.dataset->isActive();
    const int n = open ? decl_.dataset->recordCount() : 0;
    // With a condition dialog the list may still be closed because no query has run; new records
    // are allowed even then, unless insertAfterQuery asks for the query first.
    A_INSERT->setEnabled(open || (conditionDialog() && !decl_.commands.insertAfterQuery));
    A_LOAD->setEnabled(n >= 1);
    // A master's last remaining record cannot be deleted from the window.
    A_DELETE->setEnabled(n >= (decl_.commands.keepLastRow ? 2 : 1));
    A_PRINT->setEnabled(print_->printable(open, n));
    // Reads the state just given to A_PRINT, so it must stay below that line.
    A_P_LABEL->setEnabled(A_PRINT->isEnabled() && !decl_.print.labels.isEmpty());
    A_SERCH->setEnabled(find_->usable(n));
    // Nothing to export before the list was loaded or its conditions run (no rows after a run is a
    // result that exports).
    A_EXCEL->setEnabled(open);
    if (A_INS_COPY)
        A_INS_COPY->setEnabled(n >= 1);
    // Called last, so that states it sets are not overwritten by the ones above.
    afterCommandCheck();
}
