#pragma once
// The keys of a line grid, on its own widgets (the grids of a pair and their viewports) and, through
// its delegate, on the cell editors: the Enter path with its column skips (one Enter moves on from any
// cell, copying the line above where the setting asks), Tab on the same path and Shift+Tab back on it
// (a read-only column is no stop), Down on the last line, Esc on a new line, the Up/Down copy while a
// cell is edited, the first line an empty grid offers, the check column's Enter, the cell pickers of
// F4 (the typed text handed to the picker, never to the field behind it) and the drop-down lists of F4
// and Alt+Down (Enter there takes the item and goes on). Every handler runs inside the dialog's error
// boundary.
#include "LineCommands.h"

#include <QObject>
#include <QList>
#include <QPersistentModelIndex>
#include <QVariant>
#include <optional>
#include <utility>

class QKeyEvent;
class QLineEdit;
class TMultiTitleRxDBGrid;

class LineNavigation : public QObject, public LineDeclarations {
    Q_OBJECT
public:
    // What the keys need of their grid beyond its declaration and rows: where the focus is, the open
    // cell editors, the posting of a line and the line commands that ask or move the cursor.
    class Host {
    public:
        // The grid of a pair that keys and the cursor go to; the one that takes typing.
        virtual TMultiTitleRxDBGrid* activeGrid() const = 0;
        virtual TMultiTitleRxDBGrid* entryGrid() const = 0;
        virtual bool hasFocus() const = 0;
        // The dialog holding the grid is the active window.
        virtual bool isActiveWindow() const = 0;
        // Runs inside the dialog's error boundary; false when it refused (said).
        virtual bool guard(const std::function<void()>& run) = 0;
        virtual QLineEdit* openEditor() const = 0;
        virtual bool commitEditor(TMultiTitleRxDBGrid* g) = 0;
        virtual void dropEditor() = 0;
        virtual bool postLine() = 0;
        virtual void copyFromAbove() = 0;
        virtual void setChecks(CheckScope scope, bool on) = 0;

    protected:
        ~Host() = default;
    };

    // What the keys read: the grid and its scrolling partner (none), the declaration's keys and check
    // column, the columns and skips as declared, and the commands on the lines (their rows and rules).
    struct Parts {
        TMultiTitleRxDBGrid* grid;
        TMultiTitleRxDBGrid* scroll;
        const Keys& keys;
        const QString& checkColumn;
        const QList<Column>& columns;
        const QList<EnterSkip>& skips;
        LineCommands& commands;
    };

    LineNavigation(Host& host, const Parts& parts, QObject* parent);

    // The column Enter moves to from column from (display order): the next one, passing over read-only
    // columns (except on subtotal rows) and the declared skips that hold; -1 after the last.
    static int enterTarget(const QStringList& fields, const QList<bool>& readOnly, int from, const QList<EnterSkip>& skips,
                           bool subtotalRow, const std::function<bool(const EnterSkip&)>& holds);
    // On to the next column as Enter goes; after the last one the line is posted and the next line (or
    // a new one) follows. False when the cell or the line was refused (said; the cursor stays).
    bool moveToNextColumn();
    void startFirstLine();
    // The keys into the lines, on the current cell (an empty grid offers its first line).
    void takeFocus();

    // A key for the grid g or its cell editor; true when the lines took it.
    bool key(TMultiTitleRxDBGrid* g, QKeyEvent* key);

    // --- pickers
    // Runs the picker of the current cell's column, else opens its drop-down list (F4).
    void pickHere();
    // The text a cell picker starts from: what was typed into the cell when F4 came, else the line's
    // value of codeField; trimmed.
    QString pickStart(const QString& codeField) const;
    // A picked row's fields into the current line, in their order: the line put in edit, the values set
    // (an empty one after the first clears its field), the grid focused, on to the next column.
    // Nothing when the first, the pick itself, is empty.
    void setPicked(const QList<std::pair<QString, QVariant>>& fields);
    void setPicked(const QString& field, const QVariant& value) { setPicked({{field, value}}); }

    // --- the Up/Down copy while a cell is edited
    // How many lines above the value comes from (0: no copy going on) and that line's record number.
    int copyDepth() const { return copyDepth_; }
    int copySource() const { return copySource_; }
    void copyUp();
    void endCopy();
    // Back to no copy, as a freshly opened slip.
    void reset();
    // The cursor of g entered a cell: a column declared so drops its list on a line without a value.
    void cellEntered(TMultiTitleRxDBGrid* g);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The first column of g from where a new line starts that takes typing (display order).
    int firstEntryColumn(const TMultiTitleRxDBGrid* g) const;
    bool gridKey(TMultiTitleRxDBGrid* g, QKeyEvent* key, bool editing);
    bool enterMovesOn(TMultiTitleRxDBGrid* g, QKeyEvent* key) const;
    bool tabKey(TMultiTitleRxDBGrid* g, bool forward);
    bool moveOn(TMultiTitleRxDBGrid* g);
    void toNextLine(TMultiTitleRxDBGrid* g, int column);
    // A new line after the last one; its first entry column carries the line above's value when the
    // Enter-copy setting asks for it (as a default: the line stays one nobody typed into).
    void appendLine(TMultiTitleRxDBGrid* g);
    const Column* columnOf(const QString& field) const;
    void runPicker(const Column& c);
    // The drop-down list of the current cell's column, open (a column with a list); false: none.
    bool openList(TMultiTitleRxDBGrid* g);

    ClientDataSet& lines() const { return p_.commands.lines(); }
    const Rules& rules() const { return p_.commands.rules(); }

    Host& host_;
    const Parts p_;
    QPersistentModelIndex pickedAt_;  // the cell a picker moved to; Enter there goes on
    std::optional<QString> typed_;    // what the cell held when its picker was asked for
    int copyDepth_ = 0;
    int copySource_ = 0;
};
