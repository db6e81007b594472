#pragma once
// What the report screen tests share: a click on a grid title and the grid's fields in order, and a
// counter of the progress dialogs shown (one per run).
#include <Gestures.h>
#include <controls/Fprogress.h>
#include <controls/MultiTitleRxDBGrid.h>

#include <QEvent>
#include <QHeaderView>
#include <QObject>
#include <QStringList>
#include <QTest>

namespace reportgesture {

// Counts the progress dialogs shown: one per run.
class RunCounter : public QObject {
public:
    int runs = 0;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (qobject_cast<TF_progress*>(watched) && event->type() == QEvent::Show)
            ++runs;
        return false;
    }
};

// A click on the middle of the title of the column showing field.
inline void clickTitle(TMultiTitleRxDBGrid* grid, const QString& field)
{
    const int display = grid->columnOfField(field);
    QVERIFY2(display >= 0, qPrintable(field));
    QHeaderView* h = grid->horizontalHeader();
    const int logical = grid->logicalColumn(display);
    const QPoint at(h->sectionViewportPosition(logical) + h->sectionSize(logical) / 2, h->height() / 2);
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, at);
    gesture::settle();
}

inline QStringList fieldsOf(const TMultiTitleRxDBGrid* grid)
{
    QStringList out;
    for (const GridColumn& c : grid->columns())
        out << c.fieldName;
    return out;
}

}  // namespace reportgesture
