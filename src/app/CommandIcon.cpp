#include "CommandIcon.h"

#include <QFont>
#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace CommandIcon {

namespace {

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

}  // namespace

QIcon make(const QString& glyph, const QColor& colour)
{
    QIcon icon;
    for (int size : {16, 24, 32}) {
        icon.addPixmap(tile(glyph, colour, size), QIcon::Normal);
        icon.addPixmap(tile(glyph, colour.lighter(125), size), QIcon::Active);
        icon.addPixmap(tile(glyph, QColor(0xB8, 0xB8, 0xB8), size), QIcon::Disabled);
    }
    return icon;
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
