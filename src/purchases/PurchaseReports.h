#pragma once
// What the purchase and stock reports share beside ReportWindow: the vendor master opened from a
// report (the vendors' right asked, the vendor lookup read again after a save), the dates typed in
// their condition dialogs and their boxes of exclusive options.
#include <QDate>
#include <QString>
#include <QWidget>
#include <functional>

class QLineEdit;
class QRadioButton;
class ReportWindow;

namespace PurchaseReports {

// The vendor's master record in change mode over report; after a save, rerun.
void editVendor(ReportWindow& report, const QString& gyosyaId, const QString& gyosyaCd, const std::function<void()>& rerun);
// The date typed in e (short forms completed); invalid when it is none.
QDate dateOf(const QLineEdit* e);
// A titled box of two exclusive options side by side, the first chosen.
QWidget* choice(QWidget* parent, const QString& title, QRadioButton*& a, const QString& aName, const QString& aText,
                QRadioButton*& b, const QString& bName, const QString& bText);
// A check box, radio or push button of a dialog under its form's name.
template <class Button>
Button* named(QWidget* parent, const QString& name, const QString& caption)
{
    auto* b = new Button(caption, parent);
    b->setObjectName(name);
    return b;
}

}  // namespace PurchaseReports
