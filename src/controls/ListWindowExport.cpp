#include "ListWindowExport.h"

#include "MultiTitleRxDBGrid.h"
#include "ScreenContext.h"

#include <data/DMdb_import.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <cstdlib>

namespace {

// The texts of labels and chosen list entries in reading order: a caption ending in "：" joins the
// text after it, a label naming a list its choice ("工種：" + the chosen 工種).
QStringList shownTexts(QList<QWidget*> widgets)
{
    QStringList lines;
    QString caption;
    QList<const QWidget*> joined;
    for (QWidget* w : std::as_const(widgets)) {
        // A note beside the list (what it leaves out) is no heading of the sheet.
        if (joined.contains(w) || w->property("headingNote").toBool())
            continue;
        QString t;
        if (auto* l = qobject_cast<QLabel*>(w)) {
            t = l->text().trimmed();
            if (auto* c = qobject_cast<QComboBox*>(l->buddy()); c && !c->isEditable() && widgets.contains(c)) {
                joined << c;
                if (t.isEmpty())
                    continue;
                if (!t.endsWith(u'：') && !t.endsWith(u':'))
                    t += u'：';
                lines << t + c->currentText().trimmed();
                continue;
            }
        } else if (auto* c = qobject_cast<QComboBox*>(w); c && !c->isEditable()) {
            t = c->currentText().trimmed();
        }
        if (t.isEmpty())
            continue;
        if (!caption.isEmpty()) {
            lines << caption + t;
            caption.clear();
        } else if (t.endsWith(u'：') || t.endsWith(u':')) {
            caption = t;
        } else {
            lines << t;
        }
    }
    if (!caption.isEmpty())
        lines << caption;
    return lines;
}

}  // namespace

ListWindowExport::ListWindowExport(const Parts& parts) : p_(parts) {}

void ListWindowExport::setFrame(const QWidget* titleStrip, const QWidget* totalBar, QWidget* gridHeader)
{
    titleStrip_ = titleStrip;
    totalBar_ = totalBar;
    gridHeader_ = gridHeader;
}

QList<QWidget*> ListWindowExport::shownAbove(const QWidget* grid) const
{
    const QWidget* window = &p_.window;
    QList<QWidget*> shown;
    if (grid && grid->isVisibleTo(window)) {
        // Everything shown between the title strip and the grid (the labels of a run, a page's
        // choices), top to bottom and left to right.
        const int gridTop = grid->mapTo(window, QPoint(0, 0)).y();
        for (QWidget* w : window->findChildren<QWidget*>()) {
            if (!qobject_cast<QLabel*>(w) && !qobject_cast<QComboBox*>(w))
                continue;
            if (w->window() != window->window() || !w->isVisibleTo(window) || (titleStrip_ && titleStrip_->isAncestorOf(w)) ||
                (totalBar_ && totalBar_->isAncestorOf(w)) || w->mapTo(window, QPoint(0, 0)).y() >= gridTop)
                continue;
            shown << w;
        }
        std::stable_sort(shown.begin(), shown.end(), [window](const QWidget* a, const QWidget* b) {
            const QPoint pa = a->mapTo(window, QPoint(0, 0)), pb = b->mapTo(window, QPoint(0, 0));
            const int ca = pa.y() + a->height() / 2, cb = pb.y() + b->height() / 2;
            // One line when their middles are within each other's height.
            if (std::abs(ca - cb) > std::min(a->height(), b->height()) / 2)
                return ca < cb;
            return pa.x() < pb.x();
        });
    } else if (gridHeader_) {
        // A window not laid out on a screen: its labels above the grid as declared.
        for (QWidget* w : gridHeader_->findChildren<QWidget*>())
            if (w->isVisibleTo(gridHeader_))
                shown << w;
    }
    return shown;
}

GridExport::Heading ListWindowExport::heading(const QString& title, const QWidget* grid, const QStringList& held) const
{
    GridExport::Heading h{title, shownTexts(shownAbove(grid))};
    h.lines << held;
    return h;
}

void ListWindowExport::workbook(const GridExport::Heading& heading) const
{
    ScreenContext::exporter().EXCEL_EXPORT(&p_.grid, heading);
}

void ListWindowExport::textFile() const
{
    if (!p_.importKind.isEmpty()) {
        // The file the import reads back: the fields it takes, of every listed row, under the captions
        // it links by.
        if (DM_db_import)
            DM_db_import->MARK_EXPORT_FIELDS(p_.rows, p_.importKind);
        ScreenContext::exporter().CSV_EXPORT3(p_.caption, &p_.rows);
        return;
    }
    ScreenContext::exporter().CSV_EXPORT(p_.caption, &p_.grid);
}
