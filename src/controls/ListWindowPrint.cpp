/*
 * Hands a print request to the print host and afterwards returns to the user's row. labels() only
 * derives a name for list(), list() builds a request from the grid, and rows() does the printing.
 * The request comes as a callback, so it is built after the row is noted and while the window is
 * disabled.
 */
#include "ListWindowPrint.h"

#include "MultiTitleRxDBGrid.h"
#include "PrintRequest.h"
#include "ScreenSupport.h"

#include <dataset/ClientDataSet.h>

ListWindowPrint::ListWindowPrint(const ListDeclaration::Printing& declaration, const Parts& parts) : decl_(declaration), p_(parts) {}

const QString& ListWindowPrint::unavailable()
{
    static const QString t = QStringLiteral("印刷はまだ利用できません。");
    return t;
}

void ListWindowPrint::list(const QString& reportName, const std::function<void(PrintRequest&)>& complete)
{
    rows([&] {
        PrintRequest request = PrintRequest::fromGrid(reportName, p_.grid);
        if (complete)
            complete(request);
        return request;
    });
}

void ListWindowPrint::rows(const std::function<PrintRequest()>& request)
{
    ClientDataSet& ds = p_.rows;
    if (!ds.isActive())
        return;
    const QString& keyField = p_.keyField;
    // Stays invalid without a key field or rows; the record number then serves instead.
    const QVariant key = keyField.isEmpty() || ds.isEmpty() ? QVariant() : ds.fieldByName(keyField).value();
    const int row = ds.recNo();
    {
        Screen::BusyCursor cursor;
        Screen::DisabledWhile off({&p_.window});
        PrintHostOpener::instance().print(&p_.window, request());
    }
    // The host walked the rows; the user's row comes back.
    if (!key.isValid() || !ds.locate(keyField, {key}))
        ds.setRecNo(row);
}

void ListWindowPrint::labels(const std::function<void(PrintRequest&)>& complete)
{
    // The labels of a list go by the list's name without "表" ("顧客一覧").
    QString name = decl_.caption;
    // "顧客一覧表" becomes "顧客一覧"; a caption without the ending is kept whole.
    if (name.endsWith(u'表'))
        name.chop(1);
    list(name, complete);
}
