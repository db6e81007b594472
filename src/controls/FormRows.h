#pragma once
// The rows of a form of fields (a slip's header and footer, an invoice's columns): caption panels, edits
// bound to a dataset, read-only figures, combo boxes and memos on one grid, every field of the form one
// height where it declares one. What the builder makes is parented to the form's widget in the order it
// is asked for, so the order of the calls is the Tab order.
#include "ShellServices.h"

#include <QList>
#include <QMargins>
#include <QString>

class ClientDataSet;
class DBEdit;
class GradientPanel;
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

class FormRows {
public:
    // A field of the form.
    struct Field {
        QString name;                // object name
        QString field;               // bound to this field of the form's dataset; empty: not bound
        int width = 0;               // 0: as wide as its cell lets it
        QString hint = {};
        TImeMode ime = imDontCare;   // imDontCare: the input method left as it is
        Qt::Alignment alignment = Qt::AlignLeft;
        bool readOnly = false;       // shown, not typed into (readOnlyLook)
        bool upperCase = false;      // a code
        bool idleFigures = false;    // separators shown outside the focus
    };

    // The form on grid (inside parent); its fields bound to dataset; every caption and field height
    // high (0: as high as it asks).
    FormRows(QWidget* parent, QGridLayout* grid, ClientDataSet* dataset = nullptr, int height = 0);
    // A grid of the form's own on parent (its layout).
    static QGridLayout* gridOn(QWidget* parent, const QMargins& margins, int horizontal, int vertical);
    // A field shown, not typed into: read-only, on the read-only colour, outside the tab order, not
    // painted as the field being typed in.
    static void readOnlyLook(QLineEdit* edit);
    static void readOnlyLook(QPlainTextEdit* memo);

    QWidget* parent() const { return parent_; }
    QGridLayout* grid() const { return grid_; }

    // A caption panel of width at row and column (spanning rowSpan rows), named panelName.
    GradientPanel* caption(const QString& text, const QString& panelName, int width, int row, int column, int rowSpan = 1,
                           Qt::Alignment alignment = {});
    DBEdit* edit(const Field& f);
    // A figure of the form's own (not bound): right-aligned, read-only.
    QLineEdit* figure(const QString& name, int width);
    // A combo box; an editable one completes what is typed from its items only when completes is set.
    QComboBox* combo(const QString& name, bool editable, int width, const QString& hint = {}, TImeMode ime = imDontCare,
                     bool completes = false);
    // A memo whose Tab moves on; 0 width or height: as large as its cell lets it.
    QPlainTextEdit* memo(const QString& name, const QString& hint, int width = 0, int height = 0, TImeMode ime = imOpen);
    // Widgets side by side in the cell at row and column, the rest of the cell left empty.
    QHBoxLayout* line(int row, int column, const QList<QWidget*>& widgets, int spacing);

private:
    QWidget* parent_;
    QGridLayout* grid_;
    ClientDataSet* dataset_;
    int height_;
};
