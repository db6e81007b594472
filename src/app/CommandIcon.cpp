#include "CommandIcon.h"

#include <QApplication>
#include <QFont>
#include <QHash>
#include <QIconEngine>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>

#include <map>
#include <tuple>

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

// The tiles of one command, each drawn the first time it is shown: the program has a hundred commands
// and shows a few of their images at start, and drawing every image of every one cost a fifth of the
// start-up. Drawn at 16, 24 and 32 pixels and chosen and scaled as an icon of those images would be.
class TileEngine : public QIconEngine {
public:
    TileEngine(const QString& glyph, const QColor& colour) : glyph_(glyph), colour_(colour) {}

    QIconEngine* clone() const override { return new TileEngine(glyph_, colour_); }
    QString key() const override { return QStringLiteral("CommandIcon"); }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {{16, 16}, {24, 24}, {32, 32}}; }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return shownSize(size); }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override
    {
        if (size.isEmpty())
            return {};
        const QPixmap pm = drawn(drawnSide(size), mode);
        const QSize shown = shownSize(size);
        return shown == pm.size() ? pm : pm.scaled(shown, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        painter->drawPixmap(rect, pixmap(rect.size() * dpr, mode, state));
    }

private:
    // The drawn size an icon of 16, 24 and 32 pixel images picks: the smallest not smaller than asked,
    // else the largest.
    static int drawnSide(const QSize& size)
    {
        const int want = std::max(size.width(), size.height());
        for (int side : {16, 24, 32})
            if (side >= want)
                return side;
        return 32;
    }

    // An image larger than asked is scaled down to fit; a smaller one is shown at its size.
    static QSize shownSize(const QSize& size)
    {
        const int side = drawnSide(size);
        const QSize drawnSize(side, side);
        return side > size.width() || side > size.height() ? drawnSize.scaled(size, Qt::KeepAspectRatio) : drawnSize;
    }

    QPixmap drawn(int side, QIcon::Mode mode)
    {
        const auto key = std::pair(side, int(mode));
        if (const auto it = cache_.find(key); it != cache_.end())
            return it->second;
        QPixmap pm;
        switch (mode) {
        case QIcon::Normal: pm = tile(glyph_, colour_, side); break;
        case QIcon::Active: pm = tile(glyph_, colour_.lighter(125), side); break;
        case QIcon::Disabled: pm = tile(glyph_, QColor(0xB8, 0xB8, 0xB8), side); break;
        case QIcon::Selected: {
            // Made from the normal image by the style, as for an icon without an image of its own.
            pm = drawn(side, QIcon::Normal);
            if (const QStyle* style = QApplication::style()) {
                QStyleOption opt;
                opt.palette = QApplication::palette();
                pm = style->generatedIconPixmap(QIcon::Selected, pm, &opt);
            }
            break;
        }
        }
        cache_.emplace(key, pm);
        return pm;
    }

    QString glyph_;
    QColor colour_;
    std::map<std::pair<int, int>, QPixmap> cache_;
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
