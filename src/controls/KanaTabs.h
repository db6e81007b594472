#pragma once
// The kana tab row of the master lists and windows (全 あ か さ た な は ま や ら わ) and the condition
// each tab puts on a reading column: the reading begins with one of the hiragana of the tab's row,
// voiced and semi-voiced kana included. Small kana and katakana belong to no tab.
#include <QStringList>
#include <QTabBar>
#include <QVariantMap>

class KanaTabBar : public QTabBar {
    Q_OBJECT
public:
    explicit KanaTabBar(int tabWidth, QWidget* parent = nullptr);

    // The initials of a tab; none for 全 (index 0) or an index out of range.
    static QStringList initials(int tab);
    // "(COL LIKE :KANA1 OR COL LIKE :KANA2 …)" with the patterns bound in params; empty for 全.
    static QString condition(int tab, const QString& column, QVariantMap& params);

protected:
    QSize tabSizeHint(int index) const override;

private:
    int tabWidth_;
};
