/*
 * Splits text drawing into a costly step that is cached and a cheap one that is repeated. Drawing
 * and measuring both fetch a layout from the cache, made on a miss without regard to box position
 * or height, and then fit it into the box at hand. Texts whose flags or characters fall outside
 * what is handled here are cached as not plain, so drawing hands them to the painter and measuring
 * reports nothing. Widths of single strings go through a second cache of their own.
 */
#include "TextLayouts.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace {

// The flags laid out here; anything else (mnemonics, tab stops, justification, no clipping) is left to
// drawText itself.
constexpr int OwnFlags = Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter | Qt::AlignTop | Qt::AlignBottom |
                         Qt::AlignVCenter | Qt::TextWordWrap;

}  // namespace

TextLayouts::Laid TextLayouts::layOut(const QFont& font, const QString& source, int flags, double width)
{
    Laid out;
    // Underlines and strokes are drawn per line by drawText; tabs, carriage returns and length variants
    // are rewritten by it: those texts stay with it.
    if ((flags & ~OwnFlags) != 0 || font.underline() || font.strikeOut() || font.overline() || source.isEmpty() ||
        source.contains(u'\t') || source.contains(u'\r') || source.contains(QChar(0x9c))) {
        out.plain = false;
        return out;
    }
    QString text = source;
    // QTextLayout does not break a line at a newline character, only at the Unicode separator.
    text.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(text, font);
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    option.setAlignment(Qt::AlignLeft);  // aligned line by line below
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    // Unwrapped lines are as wide as drawText makes them: too wide to break.
    const double lineWidth = (flags & Qt::TextWordWrap) ? std::max(0.0, width) : double(0x01000000);
    const double leading = QFontMetricsF(font).leading();
    double height = -leading;
    layout.beginLayout();
    for (;;) {
        QTextLine l = layout.createLine();
        if (!l.isValid())
            break;
        l.setLineWidth(lineWidth);
        height += leading;
        l.setPosition(QPointF(0., height));
        height += l.ascent() + l.descent();
        Line line;
        line.advance = l.horizontalAdvance();
        line.natural = l.naturalTextWidth();
        line.bottom = height;
        line.runs = l.glyphRuns();
        out.lines.push_back(std::move(line));
    }
    layout.endLayout();
    return out;
}

// The reference points into the hash, so it holds only until the next call, which may insert or
// clear.
const TextLayouts::Laid& TextLayouts::laid(const QFont& font, const QRectF& r, int flags, const QString& text)
{
    if (laid_.size() >= MaxTexts)
        laid_.clear();
    // Without wrapping the width is keyed as 0, so boxes of different widths share one entry.
    const Key key{font, text, flags, (flags & Qt::TextWordWrap) ? r.width() : 0.0};
    auto it = laid_.find(key);
    if (it == laid_.end())
        it = laid_.insert(key, layOut(font, text, flags, key.width));
    return *it;
}

TextLayouts::Placed TextLayouts::place(const Laid& laid, const QRectF& r, int flags)
{
    Placed p;
    // drawText stops laying out lines at the first that reaches the box's bottom.
    double width = 0, height = 0;
    // The line that reaches the bottom still counts: bottoms of 14 and 30 in a box 20 high place
    // both lines, and centring then gives a yoff of -5.
    for (const Line& line : laid.lines) {
        ++p.lines;
        width = std::max(width, line.natural);
        height = line.bottom;
        if (height >= r.height())
            break;
    }
    double xoff = 0;
    if (flags & Qt::AlignBottom)
        p.yoff = r.height() - height;
    else if (flags & Qt::AlignVCenter)
        p.yoff = (r.height() - height) / 2;
    if (flags & Qt::AlignRight)
        xoff = r.width() - width;
    else if (flags & Qt::AlignHCenter)
        xoff = (r.width() - width) / 2;
    p.bounds = QRectF(r.x() + xoff, r.y() + p.yoff, width, height);
    return p;
}

std::optional<QRectF> TextLayouts::extent(const QPainter& painter, const QRectF& box, int flags, const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    const Laid& l = laid(painter.font(), box, flags, text);
    if (!l.plain)
        return std::nullopt;
    return place(l, box, flags).bounds;
}

void TextLayouts::draw(QPainter& painter, const QRectF& r, int flags, const QString& text)
{
    if (text.isEmpty())
        return;
    const Laid& l = laid(painter.font(), r, flags, text);
    if (!l.plain) {
        painter.drawText(r, flags, text);
        return;
    }
    const Placed p = place(l, r, flags);
    // Clipped to the box only where the text overruns it, as drawText does.
    const bool clip = !r.contains(p.bounds);
    if (clip) {
        painter.save();
        painter.setClipRect(r, Qt::IntersectClip);
    }
    // Glyph positions already include each line's height within the layout, so one yoff serves all
    // lines.
    for (qsizetype i = 0; i < p.lines; ++i) {
        const Line& line = l.lines[i];
        // Each line is aligned by its own advance, trailing spaces included, whereas the bounds
        // use the widest natural width.
        double xoff = 0;
        if (flags & Qt::AlignRight)
            xoff = r.width() - line.advance;
        else if (flags & Qt::AlignHCenter)
            xoff = (r.width() - line.advance) / 2;
        for (const QGlyphRun& run : line.runs)
            painter.drawGlyphRun(QPointF(r.x() + xoff, r.y() + p.yoff), run);
    }
    if (clip)
        painter.restore();
}

double TextLayouts::advance(const QFont& font, const QString& text)
{
    // Tested before the lookup, so a full cache is emptied even when it holds this text.
    if (advances_.size() >= MaxTexts)
        advances_.clear();
    AdvanceKey key{font, text};
    auto it = advances_.find(key);
    if (it == advances_.end())
        it = advances_.insert(key, QFontMetricsF(font).horizontalAdvance(text));
    return *it;
}
