#pragma once
// The list of a list window saved: as a workbook (F8) headed by what the window shows above its grid
// and the conditions of its rows, and as a text file (the import's own file where the window imports).
#include "GridExport.h"

#include <QString>
#include <QStringList>

class ClientDataSet;
class QWidget;
class TMultiTitleRxDBGrid;

class ListWindowExport {
public:
    struct Parts {
        QWidget& window;  // whose labels and chosen list entries head a sheet
        TMultiTitleRxDBGrid& grid;
        ClientDataSet& rows;
        const QString& caption;     // names the text file
        const QString& importKind;  // set: the text file is the one the import of that kind reads
    };

    explicit ListWindowExport(const Parts& parts);

    // What is shown around the grid and heads no sheet (the title strip, the totals bar), and the
    // texts above the grid as declared, for a window not laid out on a screen.
    void setFrame(const QWidget* titleStrip, const QWidget* totalBar, QWidget* gridHeader);

    // The heading of a sheet of grid under title: the texts shown above that grid (labels and chosen
    // list entries, a caption ending in "：" or naming a list joined with its choice), then held, what
    // the conditions of the rows hold.
    GridExport::Heading heading(const QString& title, const QWidget* grid, const QStringList& held) const;
    void workbook(const GridExport::Heading& heading) const;
    void textFile() const;

private:
    QList<QWidget*> shownAbove(const QWidget* grid) const;

    const Parts p_;
    const QWidget* titleStrip_ = nullptr;
    const QWidget* totalBar_ = nullptr;
    QWidget* gridHeader_ = nullptr;
};
