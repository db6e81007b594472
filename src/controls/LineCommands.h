#pragma once
// The line commands of a line grid on its dataset, without widgets: what a row is (subtotal, checked,
// new, fixed), a blank line opened at the cursor, a new line inserted, the guarded delete, a subtotal
// row added, check marks on a line, a subtotal group or every line, a value copied from a line above
// and a line moved up or down. The line grid asks its questions and moves its cursor around them.
#include "LineDeclarations.h"

class ClientDataSet;

// What a row of the lines is, by the rules of its grid (-1: the current row); nothing for a row the
// view does not hold. The grid, its cells and its keys ask these; the rules are read, never copied.
class LineRows : public LineDeclarations {
public:
    LineRows(ClientDataSet& lines, const Rules& rules) : lines_(lines), rules_(rules) {}

    ClientDataSet& lines() const { return lines_; }
    const Rules& rules() const { return rules_; }
    QVariant cellValue(int row, const QString& field) const;
    QString cellText(int row, const QString& field) const;
    bool isSubtotal(int row = -1) const;
    bool isChecked(int row = -1) const;
    bool isNewLine(int row = -1) const;
    bool isFixed(int row = -1) const;

protected:
    const class Field* fieldOfRow(int row, const QString& field) const;
    int rowOf(int row) const;

    ClientDataSet& lines_;
    const Rules& rules_;
};

class LineCommands : public LineRows {
public:
    using LineRows::LineRows;

    // --- commands
    // A blank new line at the cursor, in edit, flagged new.
    void insertLine();
    // The current line may be deleted at all (not a fixed row, the declaration's own conditions).
    bool canDelete() const;
    // Why the current line may not be deleted (the declaration's guard), else empty.
    QString deleteRefusal() const;
    // Deletes the current line (a new one is only dropped).
    void deleteLine();
    // A subtotal row after the current line (at the end after the last), the subtotals recomputed.
    void addSubtotal();
    // Check marks on the current line (left in edit), its subtotal group or every line (each posted).
    void setChecks(CheckScope scope, bool on);
    // The field takes a copy from above on the current line. A new line with no line above it has
    // nothing to copy: it stays a line nobody typed into.
    bool copyable(const QString& field) const;
    // The line above's value (one subtotal line passed over; the first line keeps its own) into field.
    void copyFromAbove(const QString& field);
    // The value depth lines above into field (and the fields copied with it); depth stops at the first
    // line. Answers the row copied from.
    int copyFrom(const QString& field, int& depth);
    // Swaps the current line with the one step lines away and follows it; false past either end.
    bool moveLine(int step);

private:
    // A blank line at the cursor, the values of the following lines moved down (an empty set: appended).
    void openLine();
    struct CalcStop;
    QList<int> lineFieldIndexes() const;
    QVariantList readLine() const;
    void writeLine(const QVariantList& values);
};
