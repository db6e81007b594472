#include "ToolBarGroups.h"

#include <QAction>
#include <QEvent>
#include <QTimer>
#include <QToolBar>

void ToolBarGroups::keep(QToolBar* bar)
{
    if (!bar || bar->findChild<ToolBarGroups*>(QString(), Qt::FindDirectChildrenOnly))
        return;
    auto* keeper = new ToolBarGroups(bar);
    keeper->tidy();
}

ToolBarGroups::ToolBarGroups(QToolBar* bar) : QObject(bar), bar_(bar)
{
    bar->installEventFilter(this);
}

bool ToolBarGroups::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != bar_)
        return false;
    switch (event->type()) {
    case QEvent::Show:
        tidy();
        break;
    case QEvent::ActionAdded:
    case QEvent::ActionRemoved:
    case QEvent::ActionChanged:
        // The bar has not placed the action yet: tidy once it has.
        if (!pending_) {
            pending_ = true;
            QTimer::singleShot(0, this, [this] {
                pending_ = false;
                tidy();
            });
        }
        break;
    default:
        break;
    }
    return false;
}

void ToolBarGroups::tidy()
{
    const QList<QAction*> actions = bar_->actions();
    bool shownBefore = false;  // a shown command since the last shown separator (or the start)
    for (qsizetype i = 0; i < actions.size(); ++i) {
        QAction* a = actions.at(i);
        if (!a->isSeparator()) {
            shownBefore = shownBefore || a->isVisible();
            continue;
        }
        bool groupAfter = false;  // a command follows before the next separator
        bool groupShown = false;  // and one of them is shown
        for (qsizetype j = i + 1; j < actions.size() && !actions.at(j)->isSeparator(); ++j) {
            groupAfter = true;
            groupShown = groupShown || actions.at(j)->isVisible();
        }
        const bool show = shownBefore && (groupShown || !groupAfter);
        if (a->isVisible() != show)
            a->setVisible(show);
        if (show)
            shownBefore = false;
    }
}
