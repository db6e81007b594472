#pragma once
// Texts laid out once and drawn many times. A report of a thousand pages draws the same headings,
// dates, names and amounts over and over, and QPainter::drawText lays each one out afresh (itemizing
// and shaping it), which was most of the time a long report took to become a PDF. Here a text is laid
// out the way drawText(rect, flags, text) lays it out, once per font, text, flags and (when it wraps)
// width, and drawn from its glyphs: the same glyphs at the same places, and on a PDF still text that is
// found and copied as printed (the writer maps glyphs back to characters through the font).
//
// A cache belongs to one thread (the glyphs hold the thread's font engines) and stays bounded: it
// starts afresh when it holds too many texts.
#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QList>
#include <QRectF>
#include <QString>

#include <optional>

class QPainter;

class TextLayouts {
public:
    // As painter.drawText(box, flags, text) with the painter's font; flags as drawText takes them.
    void draw(QPainter& painter, const QRectF& box, int flags, const QString& text);
    // Where draw() puts the text's lines in the box (their laid-out extent, which the glyphs keep
    // within), null for an empty text and one drawText draws itself.
    std::optional<QRectF> extent(const QPainter& painter, const QRectF& box, int flags, const QString& text);
    // As QFontMetricsF(font).horizontalAdvance(text).
    double advance(const QFont& font, const QString& text);

    // How many texts are kept before the cache starts afresh.
    static constexpr int MaxTexts = 50000;

private:
    struct Line {
        QList<QGlyphRun> runs;
        double advance = 0;  // the line's advance, trailing spaces included
        double natural = 0;  // its natural width
        double bottom = 0;   // the laid-out height to the line's bottom
    };
    struct Laid {
        QList<Line> lines;
        bool plain = true;  // false: drawn by drawText itself
    };
    struct Key {
        QFont font;
        QString text;
        int flags = 0;
        double width = 0;
        bool operator==(const Key& o) const
        {
            return flags == o.flags && width == o.width && text == o.text && font == o.font;
        }
    };
    struct AdvanceKey {
        QFont font;
        QString text;
        bool operator==(const AdvanceKey& o) const { return text == o.text && font == o.font; }
    };
    friend size_t qHash(const Key& k, size_t seed) { return qHashMulti(seed, k.font, k.text, k.flags, k.width); }
    friend size_t qHash(const AdvanceKey& k, size_t seed) { return qHashMulti(seed, k.font, k.text); }

    struct Placed {
        qsizetype lines = 0;  // the lines drawn
        double yoff = 0;
        QRectF bounds;
    };
    static Laid layOut(const QFont& font, const QString& text, int flags, double width);
    const Laid& laid(const QFont& font, const QRectF& box, int flags, const QString& text);
    static Placed place(const Laid& laid, const QRectF& box, int flags);

    QHash<Key, Laid> laid_;
    QHash<AdvanceKey, double> advances_;
};
