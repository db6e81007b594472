/*
 * Holds an expected text against a description by reading both into sections of indented lines,
 * kept as trees. Each expected section is looked up by title, and its lines are paired with shown
 * lines whose words contain theirs in order and whose indented lines match as well. Some sections
 * are compared in sequence, others in free order, where no shown line serves two expected ones.
 * Checking a block, testing whether a line fits and wording a failure call one another down the
 * tree, and the failures come back as messages, so an empty list means that all agree.
 */
#include "ExpectedScreen.h"

#include <QSet>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace expected {

namespace {

// One line with the lines indented under it; the number is its 1-based place in the file, for
// messages.
struct Node {
    QString text;
    int line = 0;
    QList<Node> children;
};

struct Section {
    QString title;
    QList<Node> nodes;
};

// Sections whose lines follow one another: a walk, what came in turn, menus and bars as arranged.
bool ordered(const QString& section)
{
    // Compared with the whole title, so a section whose title differs in a single letter is
    // matched in free order.
    static const QStringList inTurn{u"Tab path"_s, u"Enter path"_s, u"on the way"_s, u"keys tried"_s, u"menus"_s,
                                    u"pop-up menus"_s, u"tool bars"_s, u"status bar"_s, u"print"_s};
    return inTurn.contains(section);
}

int indentOf(const QString& line)
{
    // Only spaces count: a line that starts with a tab has indent 0 and is reported by parse().
    int n = 0;
    while (n < line.size() && line.at(n) == u' ')
        ++n;
    return n;
}

// The lines from at on that are indented deeper than above, as a tree.
QList<Node> block(const QStringList& lines, const QList<int>& numbers, qsizetype& at, int above)
{
    QList<Node> out;
    while (at < lines.size()) {
        const int indent = indentOf(lines.at(at));
        if (indent <= above)
            break;
        Node n{lines.at(at).trimmed(), numbers.at(at), {}};
        ++at;
        // The nested call moves the shared position past the lines it takes. Indents 2, 4, 4, 2
        // give a node with two children and then a second node; the loop goes on at the last line.
        n.children = block(lines, numbers, at, indent);
        out << n;
    }
    return out;
}

// Reads expected texts and descriptions alike. A misplaced line is reported and left out, and
// reading goes on, so one run shows all such lines.
QList<Section> parse(const QString& text, QStringList& errors, const QString& file)
{
    QList<Section> out;
    QStringList lines;
    QList<int> numbers;
    QString title;
    bool inSection = false;
    const auto flush = [&] {
        // The first title has no section before it to store.
        if (!inSection)
            return;
        qsizetype at = 0;
        // Lines without indent were turned away below, so a limit of 0 lets block() take every
        // collected line.
        out << Section{title, block(lines, numbers, at, 0)};
        lines.clear();
        numbers.clear();
    };
    const QStringList all = text.split(u'\n');
    for (int i = 0; i < all.size(); ++i) {
        const QString& l = all.at(i);
        if (l.startsWith(u"== "_s)) {
            flush();
            title = l.mid(3).trimmed();
            inSection = true;
            continue;
        }
        if (l.trimmed().isEmpty())
            continue;
        if (!inSection) {
            // The description opens with a "#" line and a "way:" line; both may stand before the
            // first section.
            if (!l.startsWith(u'#') && !l.startsWith(u"way:"_s))
                errors << u"%1 line %2: 「%3」 stands before the first section"_s.arg(file).arg(i + 1).arg(l);
            continue;
        }
        if (indentOf(l) == 0) {
            errors << u"%1 line %2: 「%3」 is not indented under its section"_s.arg(file).arg(i + 1).arg(l);
            continue;
        }
        lines << l;
        // Kept beside the lines, because blank lines are dropped and a position in the list no
        // longer tells the line in the file.
        numbers << i + 1;
    }
    flush();
    return out;
}

// want's words in have's, in order.
bool holds(const QStringList& have, const QStringList& want)
{
    // Taking the earliest match for each word is enough: "a c" is held by "a b c", "c a" is not.
    // An empty list is held by any line.
    qsizetype j = 0;
    for (const QString& w : want) {
        while (j < have.size() && have.at(j) != w)
            ++j;
        if (j == have.size())
            return false;
        ++j;
    }
    return true;
}

// How many of want's words have holds in order: the nearest line is the one that holds most.
int common(const QStringList& have, const QStringList& want)
{
    // t[i][j] is the longest common sequence of have from i and want from j, filled from the end;
    // the extra row and column of zeros stand for nothing left. "OK button enabled" against "OK
    // enabled" gives 2.
    std::vector<std::vector<int>> t(size_t(have.size() + 1), std::vector<int>(size_t(want.size() + 1), 0));
    for (qsizetype i = have.size() - 1; i >= 0; --i)
        for (qsizetype j = want.size() - 1; j >= 0; --j)
            t[size_t(i)][size_t(j)] = have.at(i) == want.at(j) ? t[size_t(i + 1)][size_t(j + 1)] + 1
                                                               : std::max(t[size_t(i + 1)][size_t(j)], t[size_t(i)][size_t(j + 1)]);
    return t[0][0];
}

// An expected line as it is matched: plain, "not: …", or a kept difference "≠ text ⇒ program «rule: why»".
struct Want {
    QString text;         // the words looked for
    bool absent = false;  // must not be shown
    QString kept;         // the text's own line, for a kept difference
    // Set when the line is malformed: it is then reported and not matched.
    QString error;
    bool open = false;    // not met yet: must still differ, or the mark is dropped
};

// The marks are tried in turn and a line without one is taken as it stands. It is called again
// wherever a line is needed, as nodes keep only the raw text.
Want wantOf(const QString& line)
{
    static const QStringList rules{u"obvious fault"_s, u"contradiction"_s, u"platform"_s, u"unsafe request"_s};
    if (line.startsWith(u"not: "_s))
        return {line.mid(5).trimmed(), true, {}, {}};
    if (line.startsWith(u"open: "_s))
        return {line.mid(6).trimmed(), false, {}, {}, true};
    if (!line.startsWith(u"≠ "_s))
        return {line, false, {}, {}};
    const qsizetype arrow = line.indexOf(u" ⇒ "_s);
    // The last " «" counts, so the program's line may hold that mark itself.
    const qsizetype rule = line.lastIndexOf(u" «"_s);
    if (arrow < 0 || rule < arrow || !line.endsWith(u'»'))
        return {{}, false, {}, u"a kept difference is written 「≠ <the text's line> ⇒ <the program's line> «<rule>: <why>»」"_s};
    // Skips the blank and the opening mark and leaves off the closing one. In "≠ A ⇒ B «platform:
    // x»" arrow is 3, rule is 7 and the size 21, so why is the 11 characters "platform: x",
    // theText "A" and program "B".
    const QString why = line.mid(rule + 2, line.size() - rule - 3);
    bool known = false;
    // The rule stands alone or is followed by a colon: "platform" and "platform: x" pass,
    // "platforms" does not.
    for (const QString& r : rules)
        known = known || why.startsWith(r + u':') || why == r;
    if (!known)
        return {{}, false, {}, u"a kept difference names its rule: "_s + rules.join(u", "_s)};
    const QString theText = line.mid(2, arrow - 2).trimmed();
    const QString program = line.mid(arrow + 3, rule - arrow - 3).trimmed();
    // The program shows nothing in its place, so the check is that the text's line is absent.
    if (program == u"(nothing)"_s)
        return {theText, true, theText, {}};
    return {program, false, theText, {}};
}

// Compares the lines of one section; the file and section names serve only the messages.
class Comparison {
public:
    Comparison(QString file, QString section) : file_(std::move(file)), section_(std::move(section)) {}

    // The failures of want's lines among have's. Fitting (whether a block is the one it was written
    // for): an open line is passed over; an open line that is met fails only once its block is placed.
    QStringList check(const QList<Node>& want, const QList<Node>& have, bool inTurn, bool fitting = false) const
    {
        QStringList failures;
        // Positions in want of the lines that must each find a shown line. Malformed, open and
        // "not:" lines claim none.
        QList<qsizetype> plain;
        for (qsizetype i = 0; i < want.size(); ++i) {
            const Want w = wantOf(want.at(i).text);
            if (!w.error.isEmpty()) {
                failures << where(want.at(i)) + w.error;
            } else if (w.open) {
                if (fitting)
                    continue;
                for (const Node& d : have)
                    if (fits(want.at(i), w, d)) {
                        failures << where(want.at(i)) + u"「%1」 is shown now: drop its open: mark"_s.arg(w.text);
                        break;
                    }
            } else if (w.absent) {
                // Looked for by its words alone in every line of this level, including those that
                // other expected lines match.
                for (const Node& d : have)
                    if (holds(words(d.text), words(w.text))) {
                        failures << where(want.at(i)) + u"「%1」 is shown, the text says it is not: 「%2」"_s.arg(w.text, d.text);
                        break;
                    }
            } else {
                plain << i;
            }
        }
        if (inTurn) {
            qsizetype from = 0;
            for (qsizetype i : plain) {
                const Want w = wantOf(want.at(i).text);
                qsizetype found = -1;
                for (qsizetype j = from; j < have.size() && found < 0; ++j)
                    if (fits(want.at(i), w, have.at(j)))
                        found = j;
                if (found >= 0) {
                    // The next search starts behind the match. A line not found leaves this
                    // unmoved: with A, B, C expected and A, C shown, only B fails.
                    from = found + 1;
                    // fits() has already accepted the lines below, so this pass can only add open
                    // lines that are now shown.
                    if (!fitting)
                        failures << check(want.at(i).children, have.at(found).children, true);
                } else {
                    failures << missing(want.at(i), w, have);
                }
            }
            return failures;
        }
        // Free order, each expected line on a line of its own: a matching by augmenting paths.
        std::vector<std::vector<qsizetype>> candidates(size_t(plain.size()));
        for (qsizetype k = 0; k < plain.size(); ++k) {
            const Want w = wantOf(want.at(plain.at(k)).text);
            for (qsizetype j = 0; j < have.size(); ++j)
                if (fits(want.at(plain.at(k)), w, have.at(j)))
                    candidates[size_t(k)].push_back(j);
        }
        // For each shown line the index in plain of the expected line that holds it, or -1 while
        // it is free.
        std::vector<qsizetype> takenBy(size_t(have.size()), -1);
        std::function<bool(qsizetype, std::vector<char>&)> place = [&](qsizetype k, std::vector<char>& seen) {
            for (qsizetype j : candidates[size_t(k)]) {
                // Each shown line is tried once per search, which also ends the recursion.
                if (seen[size_t(j)])
                    continue;
                seen[size_t(j)] = 1;
                // A taken line is freed if its holder can move. With "A" and "A B" expected and "A
                // B" and "A C" shown, "A" first takes "A B", then moves to "A C" when "A B" needs
                // its only candidate.
                if (takenBy[size_t(j)] < 0 || place(takenBy[size_t(j)], seen)) {
                    takenBy[size_t(j)] = k;
                    return true;
                }
            }
            return false;
        };
        for (qsizetype k = 0; k < plain.size(); ++k) {
            std::vector<char> seen(size_t(have.size()), 0);
            if (!place(k, seen)) {
                const Want w = wantOf(want.at(plain.at(k)).text);
                // No candidate means that nothing fits; candidates that are all taken mean too few
                // such lines are shown.
                failures << (candidates[size_t(k)].empty() ? missing(want.at(plain.at(k)), w, have)
                                                           : where(want.at(plain.at(k))) + u"「%1」 is written more often than the program shows it"_s.arg(w.text));
            }
        }
        // Only now is the pairing settled, as placing a later line can still move an earlier one.
        if (!fitting)
            for (qsizetype j = 0; j < have.size(); ++j)
                if (takenBy[size_t(j)] >= 0)
                    failures << check(want.at(plain.at(takenBy[size_t(j)])).children, have.at(j).children, true);
        return failures;
    }

private:
    bool fits(const Node& e, const Want& w, const Node& d) const
    {
        // Lines below are compared in sequence whatever the section, and with fitting set, so an
        // open line among them does not spoil the match.
        return holds(words(d.text), words(w.text)) && check(e.children, d.children, true, true).isEmpty();
    }

    QString where(const Node& e) const { return u"%1 line %2, section 「%3」: "_s.arg(file_).arg(e.line).arg(section_); }

    QString missing(const Node& e, const Want& w, const QList<Node>& have) const
    {
        const QStringList want = words(w.text);
        const Node* nearest = nullptr;
        // Among the lines whose own words hold, the one whose lines under it differ least (of two grids
        // the one the block was written for); else the line that holds the most words.
        qsizetype fewest = -1;
        for (qsizetype j = 0; j < have.size(); ++j) {
            if (!holds(words(have.at(j).text), want))
                continue;
            // The number of failures below measures how far the block is off; on a tie the first
            // line stays.
            const qsizetype n = check(e.children, have.at(j).children, true, true).size();
            if (fewest < 0 || n < fewest) {
                fewest = n;
                nearest = &have.at(j);
            }
        }
        int best = 0;
        for (qsizetype j = 0; j < have.size() && !nearest; ++j) {
            const int n = common(words(have.at(j).text), want);
            if (n > best) {
                best = n;
                nearest = &have.at(j);
            }
        }
        QString out = where(e) + u"expected 「%1」"_s.arg(w.text);
        if (!w.kept.isEmpty())
            out += u" (kept in place of 「%1」)"_s.arg(w.kept);
        if (!nearest) {
            out += have.isEmpty() ? u"; the program shows nothing here"_s : u"; the program shows nothing like it"_s;
            return out;
        }
        out += u"; the program shows 「%1」"_s.arg(nearest->text);
        // Its own words hold: a line under it is what differs.
        if (holds(words(nearest->text), want)) {
            // Empty when the block matches too but stands before the place an ordered section has
            // reached; the message then names the line alone.
            const QStringList under = check(e.children, nearest->children, true);
            if (!under.isEmpty())
                out += u"\n    under it: "_s + under.join(u"\n    "_s);
        }
        return out;
    }

    QString file_;
    QString section_;
};

}  // namespace

// Quoted text joins the word it touches, so a name directly followed by 「a b」 stays one word.
QStringList words(const QString& line)
{
    QStringList out;
    QString word;
    const auto flush = [&] {
        // Punctuation at the end of a word is dropped, so "OK," and "OK" are equal; a comma inside
        // quotes stays.
        while (word.endsWith(u',') || word.endsWith(u';'))
            word.chop(1);
        if (!word.isEmpty())
            out << word;
        word.clear();
    };
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c == u' ') {
            flush();
            continue;
        }
        if (c == u'「' || c == u'"') {
            // To the closing mark, spaces and all (「」 may hold 「」).
            const QChar close = c == u'「' ? u'」' : u'"';
            // In 「a 「b」 c」 the depth goes 1, 2, 1, 0 and the outer mark closes. A plain quote ends
            // at the next one.
            int depth = 1;
            qsizetype j = i + 1;
            for (; j < line.size(); ++j) {
                if (c == u'「' && line.at(j) == u'「')
                    ++depth;
                else if (line.at(j) == close && --depth == 0)
                    break;
            }
            // A mark that is never closed is an ordinary character, and the spaces behind it split
            // words again.
            if (j < line.size()) {
                word += line.mid(i, j - i + 1);
                // On the closing mark; the loop's own step moves past it.
                i = j;
                continue;
            }
        }
        word += c;
    }
    flush();
    return out;
}

QStringList compare(const QString& expectedText, const QString& description, const QString& file)
{
    QStringList failures;
    const QList<Section> want = parse(expectedText, failures, file);
    // Only the expected text is judged for its form; stray lines in the description are dropped
    // silently.
    QStringList ignored;
    const QList<Section> have = parse(description, ignored, u"the description"_s);
    QSet<QString> seen;
    for (const Section& s : want) {
        if (seen.contains(s.title))
            failures << u"%1: section 「%2」 is written twice"_s.arg(file, s.title);
        seen.insert(s.title);
        const Section* shown = nullptr;
        for (const Section& h : have)
            if (h.title == s.title)
                shown = &h;
        if (!shown) {
            // A section not shown is passed over when all its top lines are open, which also holds
            // for one with no lines.
            const bool allOpen = std::all_of(s.nodes.cbegin(), s.nodes.cend(), [](const Node& n) { return wantOf(n.text).open; });
            if (allOpen)
                continue;
            QStringList titles;
            for (const Section& h : have)
                titles << h.title;
            failures << u"%1: section 「%2」 is not in the description (it has: %3)"_s.arg(file, s.title, titles.join(u", "_s));
            continue;
        }
        // The title decides the order of the top lines only.
        failures << Comparison(file, s.title).check(s.nodes, shown->nodes, ordered(s.title));
    }
    return failures;
}

}  // namespace expected
