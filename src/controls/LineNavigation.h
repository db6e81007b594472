#pragma once
// The keys of a line grid, on its own widgets (the grids of a pair and their viewports) and, through
// its delegate, on the cell editors: the Enter path with its column skips (one Enter moves on from any
// cell, copying the line above where the setting asks), Tab past the last column, Down on the last
// line, Esc on a new line, the Up/Down copy while a cell is edited, the first line an empty grid
// offers, the check column's Enter, the cell pickers of F4 (the typed text handed to the picker, never
// to the field behind it) and the drop-down lists of F4 and Alt+Down. Every handler runs inside the
// dialog's error boundary.
#include "LineDeclarations.h"

#include <QObject>
#include <QList>
#include <QPersistentModelIndex>
#include <QVariant>
#include <optional>
#include <utility>

class LineGrid;
class QKeyEvent;
class QLineEdit;
class TMultiTitleRxDBGrid;

class LineNavigation : public QObject, public LineDeclarations {
    Q_OBJECT
public:
    explicit LineNavigation(LineGrid& lines);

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
    QString pickStart(const QString& codeField) const;
    void setPicked(const QList<std::pair<QString, QVariant>>& fields);

    // --- the Up/Down copy while a cell is edited
    // How many lines above the value comes from (0: no copy going on) and that line's record number.
    int copyDepth() const { return copyDepth_; }
    int copySource() const { return copySource_; }
    void copyUp();
    void endCopy();
    // False while the last key moved the cursor by an arrow (a row change by arrows is no Enter).
    bool movedByEnter() const { return enterMove_; }
    // Back to no copy and no move, as a freshly opened slip.
    void reset();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The first column of g from where a new line starts that takes typing (display order).
    int firstEntryColumn(const TMultiTitleRxDBGrid* g) const;
    bool gridKey(TMultiTitleRxDBGrid* g, QKeyEvent* key, bool editing);
    bool enterMovesOn(TMultiTitleRxDBGrid* g, QKeyEvent* key) const;
    bool tabKey(TMultiTitleRxDBGrid* g, bool editing);
    void toNextLine(TMultiTitleRxDBGrid* g, int column);
    void runPicker(const Column& c);
    // The drop-down list of the current cell's column, open (a column with a list); false: none.
    bool openList(TMultiTitleRxDBGrid* g);

    LineGrid& l_;
    QPersistentModelIndex pickedAt_;  // the cell a picker moved to; Enter there goes on
    std::optional<QString> typed_;    // what the cell held when its picker was asked for
    int copyDepth_ = 0;
    int copySource_ = 0;
    bool enterMove_ = true;
};
