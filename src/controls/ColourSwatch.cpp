/*
 * Shows one colour as a filled frame and lets the user change it by click or Space. Both ways go
 * through pick(), which asks the shared colour dialog and passes the answer to setColour(), the
 * one place that stores, repaints and signals. The dialog's custom colours are saved separately by
 * storeCustomColours().
 */
#include "ColourSwatch.h"

#include "ScreenContext.h"
#include "SharedDialogs.h"

#include <platform/Settings.h>

#include <QColorDialog>
#include <QGridLayout>
#include <QLabel>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

ColourSwatch::ColourSwatch(QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::Box);
    setFrameShadow(QFrame::Plain);
    setLineWidth(1);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(60, 20);
}

void ColourSwatch::setColour(TColor colour)
{
    // An equal colour causes no repaint and no signal, so listeners hear of real changes only,
    // whether they come from the user or from code.
    if (colour_ == colour)
        return;
    colour_ = colour;
    update();
    emit colourChanged(colour_);
}

bool ColourSwatch::pick()
{
    // The dialog is given the current colour only when ownColour_ is set.
    const std::optional<QColor> chosen = ownColour_
                                             ? SharedDialogs::colour(window(), Colors::toQColor(colour_, palette()))
                                             : SharedDialogs::colour(window());
    // Nothing chosen: the colour stays and the caller gets false. True means a colour was picked,
    // even the same one as before.
    if (!chosen)
        return false;
    window()->update();
    setColour(Colors::toTColor(*chosen));
    return true;
}

// Puts the label in column 0 and the swatch in column 1 of the row. The grid must already belong
// to a widget, which becomes the parent and so the owner of both.
ColourSwatch* ColourSwatch::inGrid(QGridLayout* grid, int row, const QString& label, const QString& name)
{
    QWidget* box = grid->parentWidget();
    grid->addWidget(new QLabel(label, box), row, 0);
    auto* s = new ColourSwatch(box);
    s->setObjectName(name);
    s->setFixedSize(80, 22);
    grid->addWidget(s, row, 1);
    return s;
}

void ColourSwatch::storeCustomColours()
{
    ProgramSettings& s = ScreenContext::settings();
    QList<QColor> colours;
    for (int i = 0; i < QColorDialog::customCount(); ++i)
        colours << QColorDialog::customColor(i);
    // The settings take the whole list first; saveValue is then called for each name from ColorA
    // to ColorP, 16 in all, matching Qt's 16 custom colours.
    s.setCustomColors(colours);
    for (char c = 'A'; c <= 'P'; ++c)
        s.saveValue(QStringLiteral("Color") + QLatin1Char(c));
}

void ColourSwatch::paintEvent(QPaintEvent* event)
{
    {
        // The inner block ends this painter before QFrame::paintEvent opens its own, as a widget
        // takes one active painter at a time. The frame is thus drawn after the fill.
        QPainter p(this);
        const QColor fill = Colors::toQColor(colour_, palette());
        p.fillRect(contentsRect(), fill);
        // The focus mark the style gives every control the keyboard reaches.
        if (hasFocus()) {
            QStyleOptionFocusRect mark;
            mark.initFrom(this);
            mark.rect = contentsRect().adjusted(1, 1, -1, -1);
            mark.backgroundColor = fill;
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &mark, &p, this);
        }
    }
    QFrame::paintEvent(event);
}

void ColourSwatch::mouseReleaseEvent(QMouseEvent* event)
{
    // Releasing outside the swatch picks nothing, so a press can be abandoned by dragging away.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        pick();
    QFrame::mouseReleaseEvent(event);
}

void ColourSwatch::keyPressEvent(QKeyEvent* event)
{
    // Space with a modifier, like other keys, is left to the base class.
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
        pick();
        return;
    }
    QFrame::keyPressEvent(event);
}
