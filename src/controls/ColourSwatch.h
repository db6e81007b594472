#pragma once
// A colour setting shown as a panel with a single border and a hand cursor (the P_C_… panels of the
// settings dialogs); a click, or Space while it has the focus, picks a new colour through the shared
// colour dialog. Holds the setting's value ($BBGGRR or a system colour) as it will be stored.
#include <platform/Colors.h>

#include <QFrame>

class QGridLayout;

class ColourSwatch : public QFrame {
    Q_OBJECT
public:
    explicit ColourSwatch(QWidget* parent = nullptr);

    TColor colour() const { return colour_; }
    void setColour(TColor colour);

    // Runs the shared colour dialog; true when the user chose a colour (now shown).
    bool pick();
    // The dialog opens on the panel's own colour instead of the one it returned last.
    void setPickFromOwnColour(bool own) { ownColour_ = own; }

    // A labelled swatch of the settings dialogs' colour boxes: the label in column 0 of the grid's row,
    // an 80 × 22 panel named name in column 1.
    static ColourSwatch* inGrid(QGridLayout* grid, int row, const QString& label, const QString& name);

    // The custom colours defined in the shared colour dialog, kept in the program's settings and
    // written (ColorA … ColorP) with the colours an OK stores.
    static void storeCustomColours();

signals:
    void colourChanged(TColor colour);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    TColor colour_ = Colors::clWhite;
    bool ownColour_ = false;
};
