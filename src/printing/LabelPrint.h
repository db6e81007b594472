#pragma once
// Address labels: no template, a blank A4 workbook whose page margins come from the label sheet, and per
// label a text box of five lines (postal code in OCR-B, the address in two lines, a narrow spacer, the
// name with its honorific) at its place on the sheet. The request carries the sheet as the label dialog
// left it (record: LABEL_SIZE, LABEL_COL … FONT_SIZE), the range (flags RB_ALL "True": every row, else
// the row CURRENT_ROW, repeated over the whole sheet) and the rows' values.
#include <platform/Money.h>

#include <QString>
#include <QVariantMap>

class PrintHost;
struct PrintRequest;

namespace LabelPrint {

// The sheet in millimetres, read as fixed-point numbers with four decimals.
struct Sheet {
    QString size;
    int columns = 0, rows = 0;
    Money width, height, top, left, gap;
    int writeLeft = 0, writeTop = 0;
    int fontSize = 0;

    static Sheet from(const QVariantMap& record);
    // The paper of the size (A4: 210 × 297).
    double paperWidth() const { return 210; }
    double paperHeight() const { return 297; }
};

// Whole-millimetre page margins: left trunc(L), top trunc(T); right and bottom are what the labels leave
// of the paper, their column gaps counted, so that no label reaches into a margin.
struct Margins {
    int left = 0, right = 0, top = 0, bottom = 0;
};
Margins margins(const Sheet& sheet);

// The text box of the label at row r, column c, in mm from the top-left of the area inside the margins.
struct Box {
    double x = 0, y = 0, width = 0, height = 0;
};
Box box(const Sheet& sheet, int row, int column);

// The five lines of one label: text, font, size.
struct Line {
    QString text;
    QString font;
    double size = 0;
};
QList<Line> lines(const PrintRequest& request, int row, const QString& nameField, int fontSize);

// The command body: the labels of the request on as many pages as they take, run under the host's frame.
bool print(PrintHost& host, const QString& nameField);

}  // namespace LabelPrint
