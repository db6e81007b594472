/*
 * Opens widgets as MDI sub-windows and puts them back where they last closed. show() hangs a
 * CloseWatch on a sub-window it creates; on the close event that calls remember(), which stores
 * the place under the widget's object name for the next show() to find. Widgets without an object
 * name take no part in this.
 */
#include "MdiPlacement.h"

#include <QEvent>
#include <QHash>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRect>

namespace {

struct Place {
    QRect geometry;
    bool maximized = false;
};

QHash<QString, Place>& places()
{
    static QHash<QString, Place> p;
    return p;
}

// Remembers the place when the sub-window closes, whoever closes it.
class CloseWatch : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The filter runs before the sub-window handles the event, so its widget and geometry can
        // still be read; returning false lets the close go on.
        if (event->type() == QEvent::Close)
            MdiPlacement::remember(static_cast<QMdiSubWindow*>(watched));
        return false;
    }
};

}  // namespace

namespace MdiPlacement {

QMdiSubWindow* show(QMdiArea* area, QWidget* widget, const QSize& size)
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(widget->parentWidget())) {
        if (sub->isMinimized())
            sub->showNormal();
        if (QMdiArea* a = sub->mdiArea())
            a->setActiveSubWindow(sub);
        sub->raise();
        return sub;
    }
    // Counted before the new window is added, so 0 means it will be the only one.
    const int others = int(area->subWindowList().size());
    QMdiSubWindow* sub = area->addSubWindow(widget);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->installEventFilter(new CloseWatch(sub));
    const auto known = places().constFind(widget->objectName());
    if (known != places().constEnd() && !widget->objectName().isEmpty()) {
        // The normal geometry is set first, so that a maximised window has a size to go back to.
        sub->setGeometry(known->geometry);
        if (known->maximized)
            sub->showMaximized();
        else
            sub->showNormal();
    } else {
        if (size.isValid())
            sub->resize(size);
        // Cascaded from the top left rather than wherever the area finds room.
        const int step = 24 * (others % 10);
        // With 3 others open the window goes to (72, 72); with 10 the cascade starts again at 0.
        sub->move(step, step);
        if (others == 0)
            sub->showMaximized();
        else
            sub->show();
    }
    area->setActiveSubWindow(sub);
    sub->raise();
    return sub;
}

void remember(const QMdiSubWindow* sub)
{
    const QWidget* w = sub ? sub->widget() : nullptr;
    if (!w || w->objectName().isEmpty())
        return;
    Place p;
    p.maximized = sub->isMaximized();
    p.geometry = p.maximized ? sub->normalGeometry() : sub->geometry();
    if (!p.geometry.isValid())
        p.geometry = sub->geometry();
    places().insert(w->objectName(), p);
}

void forget()
{
    places().clear();
}

}  // namespace MdiPlacement
