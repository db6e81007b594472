#pragma once
// The record count of a list window's status bar and the boxes of its declared totals below the grid
// ("E_<field>", aggregates of the rows, formatted), both shown again on every count.
#include "ListDeclaration.h"

#include <QHash>
#include <QList>
#include <QString>

class ClientDataSet;
class QLabel;
class QLineEdit;
class QWidget;
class TMultiTitleRxDBGrid;

class ListWindowCount {
public:
    ListWindowCount(const ListDeclaration::Counting& declaration, const QList<ListDeclaration::Total>& totals, ClientDataSet& rows);

    // "1234 件" / "1,234 件"
    static QString text(int n, ListDeclaration::Count rule);

    // The bar of the totals' boxes ("P_TOTAL"), made once with parent as its parent; none without totals.
    QWidget* createTotalBar(QWidget* parent);
    QWidget* totalBar() const { return totalBar_; }
    // The box of a declared total (nullptr for another field).
    QLineEdit* totalBox(const QString& field) const { return boxes_.value(field); }

    // The count into label and the totals into their boxes; the grid's scroll bar only from two rows.
    void show(TMultiTitleRxDBGrid& grid, QLabel& label);

private:
    const ListDeclaration::Counting& decl_;
    const QList<ListDeclaration::Total>& totals_;
    ClientDataSet& rows_;
    QWidget* totalBar_ = nullptr;
    QHash<QString, QLineEdit*> boxes_;
};
