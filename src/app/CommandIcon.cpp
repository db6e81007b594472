#include "CommandIcon.h"

#include <QFont>
#include <QHash>
#include <QIconEngine>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace CommandIcon {

QPixmap tile(const QString& glyph, const QColor& colour, int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRectF r(0.5, 0.5, size - 1.0, size - 1.0);
    const qreal radius = size / 5.0;
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0.0, colour.lighter(135));
    g.setColorAt(1.0, colour);
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    p.fillPath(path, g);
    p.setPen(QPen(colour.darker(140), 1.0));
    p.drawPath(path);

    QFont f;
    f.setFamilies({QStringLiteral("Noto Sans CJK JP"), f.family()});
    f.setPixelSize(qMax(8, int(size * 0.62)));
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(r, Qt::AlignCenter, glyph);
    return pm;
}

namespace {

// The images of one command, drawn the first time one of them is shown: the program has a hundred
// commands and shows a few of them at start, and drawing every image of every one cost a fifth of the
// start-up. A size drawn exactly (16, 24 or 32: the tool bars' and menus') is drawn alone, in the state
// asked, since an icon holding every image would return that image as it is; any other size or the
// selected state comes from an icon of all the images, which chooses, scales and greys them as before,
// asked at one device pixel a pixel, since the icon that holds this engine has scaled already.
class TileEngine : public QIconEngine {
public:
    TileEngine(const QString& glyph, const QColor& colour) : glyph_(glyph), colour_(colour) {}

    QIconEngine* clone() const override { return new TileEngine(glyph_, colour_); }
    QString key() const override { return QStringLiteral("CommandIcon"); }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State) override
    {
        if (mode == QIcon::Selected)
            return {};
        return {QSize(16, 16), QSize(24, 24), QSize(32, 32)};
    }

    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        if (drawnExactly(size, mode))
            return size;
        return pixmap(size, mode, state).size();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        if (drawnExactly(size, mode)) {
            QPixmap& pm = exact_[{int(mode), size.width()}];
            if (pm.isNull())
                pm = tile(glyph_, colourOf(mode), size.width());
            return pm;
        }
        return icon().pixmap(size, 1.0, mode, state);
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        painter->drawPixmap(rect, pixmap(rect.size() * dpr, mode, state));
    }

private:
    static bool drawnExactly(const QSize& size, QIcon::Mode mode)
    {
        return mode != QIcon::Selected && size.width() == size.height() &&
               (size.width() == 16 || size.width() == 24 || size.width() == 32);
    }

    QColor colourOf(QIcon::Mode mode) const
    {
        switch (mode) {
        case QIcon::Active:
            return colour_.lighter(125);
        case QIcon::Disabled:
            return QColor(0xB8, 0xB8, 0xB8);
        default:
            return colour_;
        }
    }

    const QIcon& icon()
    {
        if (icon_.isNull())
            for (int size : {16, 24, 32})
                for (QIcon::Mode mode : {QIcon::Normal, QIcon::Active, QIcon::Disabled})
                    icon_.addPixmap(tile(glyph_, colourOf(mode), size), mode);
        return icon_;
    }

    QString glyph_;
    QColor colour_;
    QIcon icon_;
    QHash<std::pair<int, int>, QPixmap> exact_;  // by mode and side
};

}  // namespace

QIcon make(const QString& glyph, const QColor& colour)
{
    return QIcon(new TileEngine(glyph, colour));
}

QColor tabColour(const QString& tab)
{
    static const QHash<QString, QColor> colours{
        {QStringLiteral("売上"), QColor(0x2F, 0x6F, 0xB5)},     {QStringLiteral("仕入"), QColor(0x2E, 0x8B, 0x57)},
        {QStringLiteral("在庫"), QColor(0xC0, 0x7A, 0x1E)},     {QStringLiteral("日報"), QColor(0x7B, 0x4F, 0xA0)},
        {QStringLiteral("集計"), QColor(0x1F, 0x86, 0x8A)},     {QStringLiteral("仕入設定"), QColor(0x5E, 0x84, 0x2A)},
        {QStringLiteral("基本設定"), QColor(0x4F, 0x61, 0x7E)}, {QStringLiteral("保守・環境"), QColor(0xA0, 0x4A, 0x48)},
    };
    return colours.value(tab, QColor(0x70, 0x70, 0x70));
}

}  // namespace CommandIcon
