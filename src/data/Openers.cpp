/*
 * Keeps one program-wide list of named hooks and answers questions about it by running each
 * entry's own functions, so a hook's state stays with its owner.
 */
#include "Openers.h"

#include <QDebug>
#include <QList>
#include <algorithm>

namespace Openers {

namespace {

// Built on the first declaration, so it outlives every entry declared after it.
QList<Entry>& entries()
{
    static QList<Entry> all;
    return all;
}

}  // namespace

// Nothing removes an entry, and an Opener's entry holds its address, so the Opener must outlive
// later calls of missing and clear.
void declare(Entry entry)
{
    entries() << std::move(entry);
}

QStringList missing()
{
    QStringList names;
    for (const Entry& e : entries())
        if (!e.installed())
            names << e.name;
    std::sort(names.begin(), names.end());
    return names;
}

QStringList names()
{
    QStringList names;
    for (const Entry& e : entries())
        names << e.name;
    std::sort(names.begin(), names.end());
    return names;
}

bool clear(const QString& name)
{
    bool found = false;
    for (const Entry& e : entries())
        if (e.name == name) {
            e.clear();
            found = true;
        }
    return found;
}

void calledUnset(const QString& name)
{
    qInfo().noquote() << "nothing installed for" << name;
}

}  // namespace Openers
