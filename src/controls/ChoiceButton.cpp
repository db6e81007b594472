/*
 * Draws a push button with its icon stacked over its caption, leaving the side-by-side form to
 * QPushButton. The size hint and the painting both build on the icon size, kGap and the font
 * height, so a change to the stacking in one has to be made in the other.
 */
#include "ChoiceButton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace {
const int kGap = 4;  // between the glyph and the caption
}

ChoiceButton::ChoiceButton(const QIcon& icon, const QString& caption, Glyph glyph, QWidget* parent)
    : QPushButton(icon, caption, parent), glyph_(glyph)
{
    setIconSize(QSize(32, 32));
}

QSize ChoiceButton::sizeHint() const
{
    if (glyph_ == Glyph::Beside)
        return QPushButton::sizeHint();
    QStyleOptionButton option;
    initStyleOption(&option);
    const QSize caption = fontMetrics().size(Qt::TextShowMnemonic, text());
    // A 32x32 icon over an 80x16 caption needs 80x52: the wider of the two, and 32 + 4 + 16. The
    // style then adds its own margins.
    const QSize content(std::max(iconSize().width(), caption.width()), iconSize().height() + kGap + caption.height());
    return style()->sizeFromContents(QStyle::CT_PushButton, &option, content, this);
}

void ChoiceButton::paintEvent(QPaintEvent* event)
{
    if (glyph_ == Glyph::Beside)
        return QPushButton::paintEvent(event);
    QStylePainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // The bevel and focus as a push button draws them, the glyph and caption placed by hand.
    const QString caption = option.text;
    // Emptied after the caption was copied, so the style draws no label of its own beneath the
    // stacked one.
    option.text.clear();
    option.icon = QIcon();
    p.drawControl(QStyle::CE_PushButton, option);
    const QRect area = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    const int textHeight = fontMetrics().height();
    // Centres the pair vertically: in an area 60 high with 16 of text, (60 - 32 - 4 - 16) / 2
    // leaves 4 above the icon.
    const int top = area.top() + (area.height() - iconSize().height() - kGap - textHeight) / 2;
    const QRect glyph(area.left() + (area.width() - iconSize().width()) / 2, top, iconSize().width(), iconSize().height());
    icon().paint(&p, glyph, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
    // QRect::bottom() is the last row inside the rectangle, hence the + 1 before the gap.
    const QRect line(area.left(), glyph.bottom() + 1 + kGap, area.width(), textHeight);
    p.drawItemText(line, Qt::AlignHCenter | Qt::AlignTop | Qt::TextShowMnemonic, option.palette, isEnabled(), caption,
                   QPalette::ButtonText);
}
