#pragma once
// Where MDI windows open: a window opened before comes back where it was when it closed (maximised or
// at its old place and size); a window opened for the first time fills the area when it is the only
// one, else it is cascaded from the top left. Remembered per form name for the run of the program.
// Nothing throws.
#include <QSize>
#include <QString>

class QMdiArea;
class QMdiSubWindow;
class QWidget;

namespace MdiPlacement {

// Adds widget to the area in a sub-window that deletes itself when closed, placed as above, shown
// and made active. A widget already in a sub-window is brought to the front (restored when minimised).
QMdiSubWindow* show(QMdiArea* area, QWidget* widget, const QSize& size);
// Keeps the sub-window's place under its widget's form name; called when it closes.
void remember(const QMdiSubWindow* sub);
// Forgets every remembered place (tests).
void forget();

}  // namespace MdiPlacement
