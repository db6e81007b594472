/*
 * Works on the lines through the dataset's cursor and its Browse, Edit and Insert states. LineRows
 * answers questions about a view row without moving the cursor; LineCommands moves it, edits and
 * posts. Commands that touch several rows hold a DisplaySuspender, and those that only shift or
 * mark values also stop the calculations. A line's values travel as a list in the order of
 * lineFieldIndexes, which readLine and writeLine share.
 */
#include "LineCommands.h"

#include <data/SlipLines.h>
#include <dataset/ClientDataSet.h>
#include <dataset/DisplaySuspender.h>

using namespace Qt::StringLiterals;

// Switches the data module's calculations off for a scope (line moves must not recompute amounts).
struct LineCommands::CalcStop {
    const Rules& d;
    explicit CalcStop(const Rules& rules) : d(rules)
    {
        if (d.calcStop)
            d.calcStop(true);
    }
    // Runs on every way out of the scope, an exception included. No depth is counted: the end of
    // an inner scope would switch the calculations on for the outer one too, so scopes must not be
    // nested.
    ~CalcStop()
    {
        if (d.calcStop)
            d.calcStop(false);
    }
};

// ---- rows ------------------------------------------------------------------------------------------

int LineRows::rowOf(int row) const
{
    return row < 0 ? lines_.currentRow() : row;
}

const Field* LineRows::fieldOfRow(int row, const QString& field) const
{
    // A negative row is refused here, not read as the current one; callers that allow -1 go
    // through rowOf first. The null answer becomes an empty value, so such a row counts as neither
    // subtotal, checked nor new.
    const Field* f = lines_.isActive() ? lines_.field(field) : nullptr;
    return f && row >= 0 && row < lines_.viewRowCount() ? f : nullptr;
}

QVariant LineRows::cellValue(int row, const QString& field) const
{
    const Field* f = fieldOfRow(row, field);
    return f ? lines_.cellValue(row, f->index()) : QVariant();
}

QString LineRows::cellText(int row, const QString& field) const
{
    const Field* f = fieldOfRow(row, field);
    return f ? lines_.cellText(row, f->index(), true) : QString();
}

bool LineRows::isSubtotal(int row) const
{
    return cellValue(rowOf(row), rules_.subtotalFlag).toString() == u"1";
}

bool LineRows::isChecked(int row) const
{
    return cellValue(rowOf(row), rules_.checkFlag).toString() == u"1";
}

bool LineRows::isNewLine(int row) const
{
    return cellValue(rowOf(row), rules_.newFlag).toString() == u"新";
}

bool LineRows::isFixed(int row) const
{
    const int r = rowOf(row);
    // The range is tested first, so the declared function is asked only about rows the view holds.
    return rules_.fixedRow && lines_.isActive() && r >= 0 && r < lines_.viewRowCount() && rules_.fixedRow(r);
}

QList<int> LineCommands::lineFieldIndexes() const
{
    return slip::lineFieldIndexes(lines_, {rules_.keyField, rules_.headerFields, rules_.subtotalFlag});
}

QVariantList LineCommands::readLine() const
{
    QVariantList v;
    for (int i : lineFieldIndexes())
        v << lines_.field(i)->value();
    return v;
}

void LineCommands::writeLine(const QVariantList& values)
{
    const QList<int> idx = lineFieldIndexes();
    // Position k means the same field as in readLine; with a shorter list the remaining fields
    // keep their values.
    for (int k = 0; k < idx.size() && k < values.size(); ++k)
        lines_.field(idx[k])->setValue(values[k]);
}

// ---- commands --------------------------------------------------------------------------------------

void LineCommands::openLine()
{
    if (lines_.isEmpty()) {
        lines_.append();
        return;
    }
    CalcStop stop(rules_);
    slip::openLineAt(lines_, {rules_.keyField, rules_.headerFields, rules_.subtotalFlag});
}

void LineCommands::insertLine()
{
    DisplaySuspender quiet(lines_);
    openLine();
    lines_.edit();
    lines_.fieldByName(rules_.subtotalFlag).clear();
    lines_.fieldByName(rules_.newFlag).setValue(u"新"_s);
}

bool LineCommands::canDelete() const
{
    // The declared condition comes last, so it is asked only with an open set that has a current
    // line.
    return lines_.isActive() && !lines_.isEmpty() && !isFixed() && (!rules_.deletable || rules_.deletable(lines_));
}

QString LineCommands::deleteRefusal() const
{
    return rules_.deleteGuard ? rules_.deleteGuard(lines_) : QString();
}

void LineCommands::deleteLine()
{
    // A line still being inserted is dropped by the cancel alone; going on to deleteRecord would
    // take a stored line as well. An edited line first loses its changes, then goes.
    if (lines_.state() == ClientDataSet::State::Insert) {
        lines_.cancel();
        return;
    }
    if (lines_.state() == ClientDataSet::State::Edit)
        lines_.cancel();
    lines_.deleteRecord();
}

void LineCommands::addSubtotal()
{
    ClientDataSet& ds = lines_;
    DisplaySuspender quiet(ds);
    // With five lines and the cursor on the second, the cursor steps to the third and the blank
    // line opens there, so the subtotal follows line two. On the fifth line, or in an empty set,
    // it is appended.
    if (!ds.isEmpty() && ds.recNo() < ds.recordCount()) {
        ds.next();
        openLine();
        ds.edit();
    } else {
        ds.append();
    }
    ds.fieldByName(rules_.newFlag).clear();
    ds.fieldByName(rules_.subtotalFlag).setValue(u"1"_s);
    {
        CalcStop stop(rules_);  // a subtotal row is not checked
        ds.post();
    }
    // Runs after the post and with the calculations on again, so the new subtotal row is already
    // among the lines.
    if (rules_.subtotals)
        rules_.subtotals();
}

void LineCommands::setChecks(CheckScope scope, bool on)
{
    ClientDataSet& ds = lines_;
    if (!ds.isActive() || ds.isEmpty())
        return;
    // Off is written as null, not as "0"; isChecked knows only "1" as a mark.
    const QVariant value = on ? QVariant(u"1"_s) : QVariant();
    if (scope == CheckScope::Line) {
        // A line already in Edit or Insert stays in that state, so what was typed on it is kept.
        if (ds.state() == ClientDataSet::State::Browse)
            ds.edit();
        ds.fieldByName(rules_.checkFlag).setValue(value);
        return;
    }
    const int here = ds.currentRow();
    int from = 0;
    if (scope == CheckScope::Group) {
        from = here - 1;
        // Searches upward for the subtotal that closes the group before. With subtotals on rows 2
        // and 5 and the cursor on 4, it stops at 2 and the group starts at 3; the loop below marks
        // 3, 4 and 5 and ends there. From row 5 itself the same group results, as the search
        // starts one row higher. Without a subtotal above, the group starts at row 0.
        while (from >= 0 && !isSubtotal(from))
            --from;
        ++from;
    }
    CalcStop stop(rules_);
    DisplaySuspender quiet(ds);
    for (int r = from; r < ds.viewRowCount(); ++r) {
        const bool subtotal = isSubtotal(r);
        ds.setCurrentRow(r);
        ds.edit();
        ds.fieldByName(rules_.checkFlag).setValue(value);
        ds.post();
        if (scope == CheckScope::Group && subtotal)
            break;
    }
    ds.setCurrentRow(here);
}

bool LineCommands::copyable(const QString& field) const
{
    if (!lines_.isActive() || lines_.isEmpty() || isSubtotal() || isFixed())
        return false;
    const int here = lines_.currentRow();
    // A source equal to the current row means there is no line above to copy from.
    if (lines_.state() == ClientDataSet::State::Insert && slip::copySourceRow(here, [this](int r) { return isSubtotal(r); }) == here)
        return false;
    const Field* f = lines_.field(field);
    return f && f->kind() != FieldKind::Lookup && !f->isReadOnly();
}

void LineCommands::copyFromAbove(const QString& field)
{
    ClientDataSet& ds = lines_;
    const int source = slip::copySourceRow(ds.currentRow(), [this](int r) { return isSubtotal(r); });
    const QVariant v = cellValue(source, field);
    if (ds.state() == ClientDataSet::State::Browse)
        ds.edit();
    ds.fieldByName(field).setValue(v);
    if (rules_.afterCopy)
        rules_.afterCopy(ds, field);
}

int LineCommands::copyFrom(const QString& field, int& depth)
{
    ClientDataSet& ds = lines_;
    const int here = ds.currentRow();
    // Counts plain rows, subtotal rows included. From row 3, depth 2 copies row 1; depth 5 would
    // give -2, so row 0 is copied and depth comes back as 4, or as 3 with copyStopsAtFirst.
    int target = here - depth;
    if (target < 0) {
        depth = rules_.copyStopsAtFirst ? here : here + 1;  // the failing step counts, unless declared otherwise
        target = 0;
    }
    if (ds.state() == ClientDataSet::State::Browse)
        ds.edit();
    ds.fieldByName(field).setValue(cellValue(target, field));
    // The accompanying fields come from the same row, so the set stays consistent; a field without
    // an entry yields an empty list.
    for (const QString& also : rules_.copyAlso.value(field))
        ds.fieldByName(also).setValue(cellValue(target, also));
    return target;
}

bool LineCommands::moveLine(int step)
{
    ClientDataSet& ds = lines_;
    if ((step < 0 && ds.recNo() <= 1) || (step > 0 && ds.recNo() >= ds.recordCount()))
        return false;
    CalcStop stop(rules_);
    DisplaySuspender quiet(ds);
    // The two records stay in place and exchange their line values. Both lists are read before the
    // first write, since writing theirs overwrites the current line. The last moveBy leaves the
    // cursor on the line that moved.
    const QVariantList mine = readLine();
    ds.moveBy(step);
    const QVariantList theirs = readLine();
    ds.moveBy(-step);
    ds.edit();
    writeLine(theirs);
    ds.post();
    ds.moveBy(step);
    ds.edit();
    writeLine(mine);
    ds.post();
    return true;
}
