#pragma once
// The title-click sort of a list window and of a report: descending and ascending in turn, by the
// column's own field or the one declared for it, ties by the key or the declared fields, the summary
// rows (subtotal, tax, total) kept last, rows declared to share a place kept under the row before.
#include "ListDeclaration.h"

#include <QString>

class ClientDataSet;
class TMultiTitleRxDBGrid;

class ListWindowSort {
public:
    // What the next title click applies: descending while none was clicked yet (Unset) and after an
    // ascending click, ascending after a descending one.
    enum class Next { Unset, Descending, Ascending };
    // As a setting keeps it: "", "降順", "昇順".
    static QString text(Next next);

    // order is the window's SORT_ORDER; a screen may set it back.
    ListWindowSort(const ListDeclaration::Sort& declaration, ClientDataSet& rows, const QString& keyField,
                   TMultiTitleRxDBGrid& grid, Next& order);

    // The in-memory field the descending sort numbers the rows in, added to rows when they lack it.
    static void prepare(ClientDataSet& rows);

    // A click on the title of the column showing fieldName: the rows in the new order, read from their
    // top, the mark on the column.
    void titleClicked(const QString& fieldName);

private:
    static const QString& columnField();
    bool isSummary() const;

    const ListDeclaration::Sort& decl_;
    ClientDataSet& rows_;
    const QString& keyField_;
    TMultiTitleRxDBGrid& grid_;
    Next& order_;
};
