// ListWindow: the record count of the status bar, the totals below the grid and the command states.
#include "ListWindow.h"

#include <dataset/ClientDataSet.h>
#include <dataset/ValueText.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>

QString ListWindow::countText(int n)
{
    return countText(n, Count::Plain);
}

QString ListWindow::countText(int n, Count rule)
{
    const QString number = rule == Count::Thousands ? QLocale(QLocale::Japanese, QLocale::Japan).toString(n) : QString::number(n);
    return number + QStringLiteral(" 件");
}

void ListWindow::Record_Count()
{
    const int n = decl_.dataset->isActive() ? decl_.dataset->recordCount() : 0;
    RxDBGrid1->setVerticalScrollBarPolicy(n >= 2 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    SB_COUNT->setText(countText(n, decl_.count.rule));
    for (const Declaration::Total& t : decl_.layout.totals) {
        QVariant v;
        try {
            if (n > 0)
                v = decl_.dataset->aggregate(t.field);
        } catch (const std::exception&) {
            v.clear();  // a dataset without that sum shows none
        }
        totals_.value(t.field)->setText(v.isValid() && !v.isNull() ? ValueText::formatNumber(v.toDouble(), t.format) : QString());
    }
}

void ListWindow::CommandCheck()
{
    const bool open = decl_.dataset->isActive();
    const int n = open ? decl_.dataset->recordCount() : 0;
    A_INSERT->setEnabled(open || (conditions_ && !decl_.commands.insertAfterQuery));
    A_LOAD->setEnabled(n >= 1);
    // A master's last remaining record cannot be deleted from the window.
    A_DELETE->setEnabled(n >= (decl_.commands.keepLastRow ? 2 : 1));
    A_PRINT->setEnabled((n >= 1 || (open && decl_.print.empty)) && printEnabled_);
    A_P_LABEL->setEnabled(A_PRINT->isEnabled() && !decl_.print.labels.isEmpty());
    A_SERCH->setEnabled(n >= 1 && !decl_.nameField.isEmpty());
    // Nothing to export before the list was loaded or its conditions run (no rows after a run is a
    // result that exports).
    A_EXCEL->setEnabled(open);
    if (A_INS_COPY)
        A_INS_COPY->setEnabled(n >= 1);
    afterCommandCheck();
}
