#pragma once
// The row of a list window found again after its rows were read again (a refresh, a rerun, a record
// saved): by the values of the declared fields (refresh.returnTo, else the key) it stood on, or those
// of the record just saved; the first row when it is gone.
#include "ListDeclaration.h"

#include <QString>
#include <QVariantList>
#include <functional>

class ClientDataSet;

class ListWindowReturn {
public:
    ListWindowReturn(const ListDeclaration::Refreshing& declaration, ClientDataSet& rows, const QString& keyField);

    // The fields that find the row (";" between them).
    QString fields() const;
    // Their values on the current row (none on no row).
    QVariantList current() const;
    // The row the next keep() stands on (the record just saved).
    void returnTo(const QVariantList& values) { returnTo_ = values; }
    // Runs run and stands again on the row of fields' values: those given by returnTo(), else the
    // current row's.
    void keep(const QString& fields, const std::function<void()>& run);

private:
    QVariantList valuesOf(const QString& fields) const;

    const ListDeclaration::Refreshing& decl_;
    ClientDataSet& rows_;
    const QString& keyField_;
    QVariantList returnTo_;
};
