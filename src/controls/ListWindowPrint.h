#pragma once
// The print path of a list window: the listed rows (or a request the window makes) handed to the print
// host under the report's name with the window disabled and the hourglass shown, the user's row found
// again afterwards, also when the print fails; F9 and the address labels of F10 by declaration, and
// whether printing is allowed now (the conditions changed without a run stop it).
#include "ListDeclaration.h"

#include <QString>
#include <functional>

class ClientDataSet;
class QWidget;
class TMultiTitleRxDBGrid;
struct PrintRequest;

class ListWindowPrint {
public:
    struct Parts {
        QWidget& window;  // disabled while the host prints, and the host's parent
        TMultiTitleRxDBGrid& grid;
        ClientDataSet& rows;
        const QString& keyField;  // finds the user's row again
    };

    ListWindowPrint(const ListDeclaration::Printing& declaration, const Parts& parts);

    // The print protocol's answer until printing exists.
    static const QString& unavailable();

    // The grid's rows and values under reportName (complete adds the window's own values first).
    void list(const QString& reportName, const std::function<void(PrintRequest&)>& complete = {});
    // The same protocol around the request a window makes itself.
    void rows(const std::function<PrintRequest()>& request);
    // The labels of the list, under the print caption without its "表" ("顧客一覧").
    void labels(const std::function<void(PrintRequest&)>& complete);

    // Off once the conditions changed without a run, on again after a load that used them.
    bool allowed() const { return allowed_; }
    void setAllowed(bool on) { allowed_ = on; }
    // F9 over count rows of a list that is open or not: a row (or a run that found none where the
    // window prints those too) while printing is allowed.
    bool printable(bool open, int count) const { return (count >= 1 || (open && decl_.empty)) && allowed_; }

private:
    const ListDeclaration::Printing& decl_;
    const Parts p_;
    bool allowed_ = true;
};
