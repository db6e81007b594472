#pragma once
// What the list window and the picker share around a master's records: the declarations of a concrete
// list (edit dialog, usage checks, lookup, deletion question and routine, the company's id block, a
// reserved key), the deletion with its refusals, a new record started as a copy of the current row
// (F5 コピー) or preset from the list's state, and the grid, record menu, side splitter and status bar
// both build alike.
#include "MasterCommands.h"
#include "MultiTitleRxDBGrid.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <functional>
#include <utility>

class QLabel;
class QMenu;
class QSplitter;
class QStatusBar;

// The record commands' hints of a list or picker declaration whose records are called noun.
template <class Declaration>
void recordHints(Declaration& d, const QString& noun)
{
    d.hints.insert = noun + QStringLiteral("を新規登録します。");
    d.hints.edit = QStringLiteral("選択している") + noun + QStringLiteral("を編集します。");
    d.hints.remove = QStringLiteral("選択している") + noun + QStringLiteral("を削除します。");
}

class RecordList {
public:
    MasterCommands& commands() { return commands_; }

protected:
    // --- declarations of a concrete list
    void editDialog(std::function<std::unique_ptr<EditDialog>()> factory) { commands_.editDialog = std::move(factory); }
    void usage(const QString& table, const QString& column, const QString& message)
    {
        commands_.usages << MasterCommands::Usage{table, column, message};
    }
    void lookup(const QString& name) { commands_.lookup = name; }
    void deleteQuestion(std::function<QString(ClientDataSet&)> question) { commands_.deleteQuestion = std::move(question); }
    void deleteRoutine(std::function<bool(const QString&)> routine, const QString& failure)
    {
        commands_.deleteRoutine = std::move(routine);
        commands_.deleteFailure = failure;
    }
    // Records of another member's id block may be picked and copied but neither edited nor deleted.
    void memberRange() { commands_.memberRange = true; }
    // A new record's key reserved before its dialog opens (one retry after a second; reserve answers
    // empty when it got none); the refusal shown when both attempts fail.
    void reserveKey(std::function<QString()> reserve, const QString& failure)
    {
        reserve_ = std::move(reserve);
        reserveFailure_ = failure;
    }

    // --- routines of the bases
    bool reservesKey() const { return bool(reserve_); }
    // The reserved key, empty after the refusal was shown; busy: the hourglass while it is reserved.
    QString reservedKey(QWidget* parent, bool busy) const;
    // The current row deleted after the refusals (another block, in use) and the question; false
    // when it was refused before the question.
    bool deleteRow(QWidget* parent, ClientDataSet& list, const QString& keyField) const;
    // F5 コピー: runs the new-record command with the current row as its start.
    void insertCopy(const std::function<void()>& insert);
    // The new record's inputs: a copy of the list's current row while insertCopy() runs, else the
    // presets (field, value; empty values left out).
    void prepareNewRecord(MasterCommands::EditRequest& request, ClientDataSet* list,
                          const QList<QPair<QString, QString>>& presets) const;

    // --- the parts both build alike
    static void setUpGrid(TMultiTitleRxDBGrid* grid, const QList<GridColumn>& columns, ClientDataSet* dataset,
                          const QString& hint, QWidget* owner, std::function<void(int, const QString&)> titleClicked);
    static QMenu* recordMenu(QWidget* owner, QAction* insert, QAction* load, QAction* remove);
    // The status bar: an optional panel, the count, the hint.
    static QStatusBar* statusBar(QWidget* owner, QLabel* panel, QLabel*& count, const QString& hint);
    // A splitter with the side widget on the left (made with the splitter as its parent) and body (made
    // likewise) taking the rest.
    static QSplitter* besideSide(QWidget* owner, const std::function<QWidget*(QWidget*)>& side, QWidget*& created,
                                 const std::function<QWidget*(QWidget*)>& body, int handleWidth, int sideWidth, int width);

    MasterCommands commands_;

private:
    std::function<QString()> reserve_;
    QString reserveFailure_;
    bool copying_ = false;
};
