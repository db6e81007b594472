// ListWindow: the list as a workbook (F8) and as a text file, with what the window shows above it.
#include "ListWindow.h"

#include <QComboBox>
#include <QLabel>

void ListWindow::A_EXCELExecute()
{
    ScreenContext::exporter().EXCEL_EXPORT(RxDBGrid1, exportHeading());
}

GridExport::Heading ListWindow::exportHeading() const
{
    GridExport::Heading h{decl_.caption, {}};
    if (!gridHeader_)
        return h;
    QList<QWidget*> shown{gridHeader_};
    shown << gridHeader_->findChildren<QWidget*>();
    QString caption;
    for (QWidget* w : std::as_const(shown)) {
        if (w != gridHeader_ && !w->isVisibleTo(gridHeader_))
            continue;
        QString t;
        if (auto* l = qobject_cast<QLabel*>(w))
            t = l->text().trimmed();
        else if (auto* c = qobject_cast<QComboBox*>(w); c && !c->isEditable())
            t = c->currentText().trimmed();
        if (t.isEmpty())
            continue;
        if (!caption.isEmpty()) {
            h.lines << caption + t;
            caption.clear();
        } else if (t.endsWith(u'：') || t.endsWith(u':')) {
            caption = t;
        } else {
            h.lines << t;
        }
    }
    if (!caption.isEmpty())
        h.lines << caption;
    return h;
}

void ListWindow::A_CSV_OUTExecute()
{
    if (!decl_.commands.importKind.isEmpty()) {
        // The file the import reads back: every field of the listed rows.
        ScreenContext::exporter().CSV_EXPORT3(decl_.caption, decl_.dataset);
        return;
    }
    ScreenContext::exporter().CSV_EXPORT(decl_.caption, RxDBGrid1);
}
