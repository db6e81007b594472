// ListWindow: the print path, the listed rows handed to the print host with the window disabled.
#include "ListWindow.h"

#include "PrintRequest.h"
#include "ScreenSupport.h"

#include <dataset/ClientDataSet.h>

const QString& ListWindow::printUnavailable()
{
    static const QString t = QStringLiteral("印刷はまだ利用できません。");
    return t;
}

void ListWindow::printList(const QString& reportName, const std::function<void(PrintRequest&)>& complete)
{
    printRows([&] {
        PrintRequest request = PrintRequest::fromGrid(reportName, *RxDBGrid1);
        if (complete)
            complete(request);
        return request;
    });
}

void ListWindow::printRows(const std::function<PrintRequest()>& request)
{
    ClientDataSet& ds = list();
    if (!ds.isActive())
        return;
    const QString& keyField = decl_.keyField;
    const QVariant key = keyField.isEmpty() || ds.isEmpty() ? QVariant() : ds.fieldByName(keyField).value();
    const int row = ds.recNo();
    {
        Screen::BusyCursor cursor;
        Screen::DisabledWhile off({this});
        PrintHostOpener::instance().print(this, request());
    }
    // The host walked the rows; the user's row comes back.
    if (!key.isValid() || !ds.locate(keyField, {key}))
        ds.setRecNo(row);
}

void ListWindow::A_PRINTExecute()
{
    printList(decl_.print.caption);
}

void ListWindow::A_P_LABELExecute()
{
    printLabels({});
}

void ListWindow::printLabels(const std::function<void(PrintRequest&)>& complete)
{
    // The labels of a list go by the list's name without "表" ("顧客一覧").
    QString name = decl_.print.caption;
    if (name.endsWith(u'表'))
        name.chop(1);
    printList(name, complete);
}
