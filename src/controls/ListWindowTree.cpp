/*
 * Applies a side tree's chosen node to a list, either as condition text with parameters for the
 * list's statement or as a filter on the rows already loaded. The tree holds the choice and
 * nothing here keeps a copy, so a call works on the node chosen at that moment.
 */
#include "ListWindowTree.h"

#include "SideTree.h"

#include <dataset/ClientDataSet.h>
#include <dataset/DisplaySuspender.h>

#include <QAction>
#include <QMenu>

ListWindowTree::ListWindowTree(const ListDeclaration::Tree& declaration, SideTree& tree, ClientDataSet& rows)
    : decl_(declaration), tree_(tree), rows_(rows)
{
}

void ListWindowTree::joinMenu(QMenu& menu)
{
    // value(0) is null for an empty menu, and inserting before null appends, so the order holds
    // there too.
    QAction* first = menu.actions().value(0);
    menu.insertAction(first, tree_.A_FULLEXPAND);
    menu.insertAction(first, tree_.A_FULLCOLLAPSE);
    menu.insertSeparator(first);
}

void ListWindowTree::buildOnce(const std::function<bool(const std::function<void()>&)>& guard)
{
    if (built_)
        return;
    // Set before the build, so a call arriving while the tree is building returns at once; a
    // failed build is not tried again.
    built_ = true;
    guard([this] { tree_.build(true); });
}

bool ListWindowTree::follows(bool windowActive) const
{
    return windowActive && (decl_.inMemory ? tree_.hasFocus() : rows_.isActive());
}

QString ListWindowTree::condition(QVariantMap& params) const
{
    return tree_.condition(params);
}

void ListWindowTree::filter()
{
    DisplaySuspender hold(rows_);
    const QString filter = tree_.filter();
    if (filter.isEmpty()) {
        rows_.setFiltered(false);
        rows_.setFilter(QString());
    } else {
        rows_.setFilter(filter);
        rows_.setFiltered(true);
    }
    rows_.first();
}

QString ListWindowTree::preset() const
{
    return tree_.level() == 2 ? tree_.value(decl_.preset) : QString();
}
