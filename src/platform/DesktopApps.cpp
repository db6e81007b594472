#include "DesktopApps.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTextStream>
#include <QUrl>

namespace DesktopApps {

namespace {

using Group = QHash<QString, QString>;
using KeyFile = QHash<QString, Group>;

// A desktop entry or mimeapps.list: [groups] of key=value lines; comments and localised keys are
// kept as they come (only plain keys are asked for).
KeyFile readKeyFile(const QString& path)
{
    KeyFile out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return out;
    QTextStream in(&f);
    in.setEncoding(QStringConverter::Utf8);
    QString group;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            group = line.mid(1, line.size() - 2);
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (eq <= 0 || group.isEmpty())
            continue;
        const QString key = line.left(eq).trimmed();
        if (!out[group].contains(key))
            out[group].insert(key, line.mid(eq + 1).trimmed());
    }
    return out;
}

// A value's escapes (\s \n \t \r \\) undone.
QString unescapeValue(const QString& v)
{
    QString out;
    for (qsizetype i = 0; i < v.size(); ++i) {
        if (v.at(i) != u'\\' || i + 1 >= v.size()) {
            out += v.at(i);
            continue;
        }
        const QChar c = v.at(++i);
        out += c == u's' ? QChar(u' ') : c == u'n' ? QChar(u'\n') : c == u't' ? QChar(u'\t') : c == u'r' ? QChar(u'\r') : c;
    }
    return out;
}

// A ";"-separated list (an escaped "\;" stays in its item).
QStringList listValue(const QString& v)
{
    QStringList out;
    QString item;
    for (qsizetype i = 0; i < v.size(); ++i) {
        if (v.at(i) == u'\\' && i + 1 < v.size() && v.at(i + 1) == u';') {
            item += u';';
            ++i;
        } else if (v.at(i) == u';') {
            if (!item.trimmed().isEmpty())
                out << item.trimmed();
            item.clear();
        } else {
            item += v.at(i);
        }
    }
    if (!item.trimmed().isEmpty())
        out << item.trimmed();
    return out;
}

// The Exec line's words: spaces separate them, double quotes group them, and inside quotes a backslash
// keeps the next of " ` $ \ as it is. nullopt for a line left inside quotes.
std::optional<QStringList> execWords(const QString& exec)
{
    QStringList words;
    QString word;
    bool quoted = false, any = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        if (quoted) {
            if (c == u'\\' && i + 1 < exec.size() && QStringLiteral("\"`$\\").contains(exec.at(i + 1)))
                word += exec.at(++i);
            else if (c == u'"')
                quoted = false;
            else
                word += c;
        } else if (c == u'"') {
            quoted = any = true;
        } else if (c == u' ' || c == u'\t') {
            if (any || !word.isEmpty())
                words << word;
            word.clear();
            any = false;
        } else {
            word += c;
        }
    }
    if (quoted)
        return std::nullopt;
    if (any || !word.isEmpty())
        words << word;
    return words;
}

struct Entry {
    QString path;
    Group group;
};

class Index {
public:
    explicit Index(const Places& places) : places_(places) {}

    // The entry of a desktop-file id, the first data folder that holds it; nullptr when none does.
    const Entry* entry(const QString& id)
    {
        load();
        const auto it = entries_.constFind(id);
        return it == entries_.constEnd() ? nullptr : &*it;
    }
    // The ids whose entry declares one of the types, in the folders' order.
    QStringList declaring(const QSet<QString>& types)
    {
        load();
        QStringList out;
        for (const QString& id : std::as_const(order_))
            for (const QString& t : listValue(entries_.value(id).group.value(QStringLiteral("MimeType"))))
                if (types.contains(t.toLower())) {
                    out << id;
                    break;
                }
        return out;
    }

private:
    void load()
    {
        if (loaded_)
            return;
        loaded_ = true;
        for (const QString& data : places_.dataDirs) {
            const QString root = QDir(data).filePath(QStringLiteral("applications"));
            QStringList found;
            QDirIterator it(root, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext())
                found << it.next();
            found.sort();
            for (const QString& path : std::as_const(found)) {
                // The id is the path below applications/ with "/" as "-".
                const QString id = QDir(root).relativeFilePath(path).replace(u'/', u'-');
                if (entries_.contains(id))
                    continue;
                entries_.insert(id, {path, readKeyFile(path).value(QStringLiteral("Desktop Entry"))});
                order_ << id;
            }
        }
    }

    const Places& places_;
    bool loaded_ = false;
    QHash<QString, Entry> entries_;
    QStringList order_;
};

QString executable(const QString& program)
{
    if (program.isEmpty())
        return {};
    if (QDir::isAbsolutePath(program))
        return QFileInfo(program).isExecutable() ? program : QString();
    return QStandardPaths::findExecutable(program);
}

// The command line of an entry with the file in it; nullopt for an entry that cannot open it (hidden,
// not an application, run in a terminal, its program missing).
std::optional<Launch> launchOf(const QString& id, const Entry& e, const QString& path)
{
    const Group& g = e.group;
    if (g.value(QStringLiteral("Type")) != u"Application" || g.value(QStringLiteral("Hidden")) == u"true" ||
        g.value(QStringLiteral("Terminal")) == u"true")
        return std::nullopt;
    if (g.contains(QStringLiteral("TryExec")) && executable(unescapeValue(g.value(QStringLiteral("TryExec")))).isEmpty())
        return std::nullopt;
    const std::optional<QStringList> words = execWords(unescapeValue(g.value(QStringLiteral("Exec"))));
    // The program is the first word as written: a field code there would make the file the program.
    if (!words || words->isEmpty() || words->first().contains(u'%'))
        return std::nullopt;
    const QString url = QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
    QStringList args;
    bool placed = false;
    for (const QString& w : *words) {
        // Field codes: the file as a path or a URL; the icon, name and entry codes are left out.
        if (w == u"%f" || w == u"%F" || w == u"%u" || w == u"%U") {
            args << (w.at(1).toLower() == u'f' ? path : url);
            placed = true;
            continue;
        }
        if (w == u"%i" || w == u"%c" || w == u"%k")
            continue;
        QString out;
        for (qsizetype i = 0; i < w.size(); ++i) {
            if (w.at(i) != u'%' || i + 1 >= w.size()) {
                out += w.at(i);
                continue;
            }
            const QChar code = w.at(++i);
            if (code == u'%')
                out += u'%';
            else if (code == u'f' || code == u'F') {
                out += path;
                placed = true;
            } else if (code == u'u' || code == u'U') {
                out += url;
                placed = true;
            }
        }
        // A word of codes that are left out is no argument at all.
        if (!out.isEmpty())
            args << out;
    }
    const QString program = executable(args.takeFirst());
    if (program.isEmpty())
        return std::nullopt;
    if (!placed)
        args << path;
    return Launch{id, program, args};
}

// The mimeapps.list files in precedence order: per folder the desktops' own lists before the general
// one; the user's configuration, the system's, then the data folders' (with their older defaults.list).
QStringList mimeappsFiles(const Places& places)
{
    QStringList out;
    const auto add = [&](const QString& dir) {
        for (const QString& d : places.desktops)
            out << QDir(dir).filePath(d + QStringLiteral("-mimeapps.list"));
        out << QDir(dir).filePath(QStringLiteral("mimeapps.list"));
    };
    for (const QString& c : places.configDirs)
        add(c);
    for (const QString& d : places.dataDirs) {
        const QString apps = QDir(d).filePath(QStringLiteral("applications"));
        add(apps);
        out << QDir(apps).filePath(QStringLiteral("defaults.list"));
    }
    return out;
}

QStringList listed(const KeyFile& file, const QString& group, const QSet<QString>& types)
{
    QStringList out;
    const Group g = file.value(group);
    for (auto it = g.cbegin(); it != g.cend(); ++it)
        if (types.contains(it.key().toLower()))
            out << listValue(it.value());
    return out;
}

}  // namespace

Places Places::fromEnvironment()
{
    Places p;
    // Qt reads the XDG folders with their defaults, the user's first.
    p.configDirs = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    p.dataDirs = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    for (const QString& d : qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':', Qt::SkipEmptyParts))
        p.desktops << d.toLower();
    return p;
}

std::optional<Launch> handlerFor(const QString& mimeType, const QString& path, const Places& places)
{
    QSet<QString> types{mimeType.toLower()};
    const QMimeType t = QMimeDatabase().mimeTypeForName(mimeType);
    for (const QString& a : t.aliases())
        types.insert(a.toLower());
    if (t.isValid())
        types.insert(t.name().toLower());

    Index index(places);
    QList<KeyFile> files;
    for (const QString& f : mimeappsFiles(places))
        files << readKeyFile(f);
    const auto usable = [&](const QString& id, const QSet<QString>& removed) -> std::optional<Launch> {
        if (removed.contains(id))
            return std::nullopt;
        const Entry* e = index.entry(id);
        return e ? launchOf(id, *e, path) : std::nullopt;
    };

    // The defaults; a removal in a file counts for the files after it.
    QSet<QString> removed;
    for (const KeyFile& f : std::as_const(files)) {
        for (const QString& id : listed(f, QStringLiteral("Default Applications"), types))
            if (auto l = usable(id, removed))
                return l;
        for (const QString& id : listed(f, QStringLiteral("Removed Associations"), types))
            removed.insert(id);
    }
    // The associations the lists add, then the entries that declare the type.
    removed.clear();
    for (const KeyFile& f : std::as_const(files)) {
        for (const QString& id : listed(f, QStringLiteral("Added Associations"), types))
            if (auto l = usable(id, removed))
                return l;
        for (const QString& id : listed(f, QStringLiteral("Removed Associations"), types))
            removed.insert(id);
    }
    for (const QString& id : index.declaring(types))
        if (auto l = usable(id, removed))
            return l;
    return std::nullopt;
}

std::optional<Launch> handlerFor(const QString& path, const Places& places)
{
    const QMimeType t = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    if (!t.isValid() || t.isDefault())
        return std::nullopt;
    return handlerFor(t.name(), path, places);
}

bool open(const QString& path, const Places& places)
{
    const std::optional<Launch> l = handlerFor(path, places);
    return l && QProcess::startDetached(l->program, l->arguments, QFileInfo(path).absolutePath());
}

std::optional<Launch> folderHandler(const QString& folder, const Places& places)
{
    return handlerFor(QStringLiteral("inode/directory"), folder, places);
}

bool openFolder(const QString& folder, const Places& places)
{
    const std::optional<Launch> l = folderHandler(folder, places);
    return l && QProcess::startDetached(l->program, l->arguments, folder);
}

}  // namespace DesktopApps
