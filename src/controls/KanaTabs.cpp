#include "KanaTabs.h"

#include <data/SearchText.h>

KanaTabBar::KanaTabBar(int tabWidth, QWidget* parent) : QTabBar(parent), tabWidth_(tabWidth)
{
    setObjectName(QStringLiteral("TC_KANA"));
    setDrawBase(false);
    setExpanding(false);
    setUsesScrollButtons(false);
    setElideMode(Qt::ElideNone);
    // Flat and narrow, as the eleven tabs must fit under a small list: a kana and its frame hold in
    // the narrowest designed width (19).
    setStyleSheet(QStringLiteral("QTabBar::tab { padding: 2px 2px; border: 1px solid palette(mid); margin-right: -1px;"
                                 " background: palette(button); }"
                                 "QTabBar::tab:selected { background: palette(base); font-weight: bold; }"));
    for (const QString& t : {QStringLiteral("全"), QStringLiteral("あ"), QStringLiteral("か"), QStringLiteral("さ"),
                             QStringLiteral("た"), QStringLiteral("な"), QStringLiteral("は"), QStringLiteral("ま"),
                             QStringLiteral("や"), QStringLiteral("ら"), QStringLiteral("わ")})
        addTab(t);
    setCurrentIndex(0);
}

QStringList KanaTabBar::initials(int tab)
{
    return SearchText::kanaInitials(tab);
}

QSize KanaTabBar::tabSizeHint(int index) const
{
    // The designed width, or what the style needs to show the kana.
    QSize s = QTabBar::tabSizeHint(index);
    s.setWidth(std::max(tabWidth_, s.width()));
    return s;
}
