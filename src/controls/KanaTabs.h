#pragma once
// The kana tab row of the master lists and windows (全 あ か さ た な は ま や ら わ). The condition a
// tab puts on a reading column is built by the data layer (ListSearch::kanaTab).
#include <QStringList>
#include <QTabBar>

class KanaTabBar : public QTabBar {
    Q_OBJECT
public:
    explicit KanaTabBar(int tabWidth, QWidget* parent = nullptr);

    // The initials of a tab; none for 全 (index 0) or an index out of range.
    static QStringList initials(int tab);

protected:
    QSize tabSizeHint(int index) const override;

private:
    int tabWidth_;
};
