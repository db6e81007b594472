#include "KanaTabs.h"

namespace {

const QStringList& rows()
{
    static const QStringList r = {
        QString(),
        QStringLiteral("あいうえお"),
        QStringLiteral("かきくけこがぎぐげご"),
        QStringLiteral("さしすせそざじずぜぞ"),
        QStringLiteral("たちつてとだぢづでど"),
        QStringLiteral("なにぬねの"),
        QStringLiteral("はひふへほばびぶべぼぱぴぷぺぽ"),
        QStringLiteral("まみむめも"),
        QStringLiteral("やゆよ"),
        QStringLiteral("らりるれろ"),
        QStringLiteral("わをん"),
    };
    return r;
}

}  // namespace

KanaTabBar::KanaTabBar(int tabWidth, QWidget* parent) : QTabBar(parent), tabWidth_(tabWidth)
{
    setObjectName(QStringLiteral("TC_KANA"));
    setDrawBase(false);
    setExpanding(false);
    setUsesScrollButtons(false);
    setElideMode(Qt::ElideNone);
    // Flat and narrow, as the eleven tabs must fit under a small list.
    setStyleSheet(QStringLiteral("QTabBar::tab { padding: 2px 5px; border: 1px solid palette(mid); margin-right: -1px;"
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
    if (tab <= 0 || tab >= rows().size())
        return {};
    QStringList r;
    for (const QChar c : rows().at(tab))
        r << QString(c);
    return r;
}

QString KanaTabBar::condition(int tab, const QString& column, QVariantMap& params)
{
    const QStringList kana = initials(tab);
    if (kana.isEmpty())
        return {};
    QStringList terms;
    for (int i = 0; i < kana.size(); ++i) {
        const QString name = QStringLiteral("KANA%1").arg(i + 1);
        terms << QStringLiteral("%1 LIKE :%2").arg(column, name);
        params.insert(name, kana.at(i) + QLatin1Char('%'));
    }
    return QLatin1Char('(') + terms.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

QSize KanaTabBar::tabSizeHint(int index) const
{
    // The designed width, or what the style needs to show the kana.
    QSize s = QTabBar::tabSizeHint(index);
    s.setWidth(std::max(tabWidth_, s.width()));
    return s;
}
