#include "ListWindowFind.h"

#include "FindPopup.h"
#include "ScreenContext.h"

#include <utility>

namespace {

// The find pop-up over the window's name field, its label and settings key from the window.
class NameFind : public FindPopup {
public:
    NameFind(const QString& label, const QString& key, QWidget* owner) : FindPopup(label, key, owner, ScreenContext::shell()) {}
};

}  // namespace

ListWindowFind::ListWindowFind(Parts parts) : p_(std::move(parts)) {}

void ListWindowFind::run()
{
    if (p_.nameField.isEmpty() || !p_.rows.isActive())
        return;
    // The text typed last is offered again in every list whose pop-up searches the same names.
    QString key = FindPopup::sharedKey(p_.label);
    if (key.isEmpty())
        key = p_.ownKey;
    p_.grid.setFocus(Qt::OtherFocusReason);
    NameFind dlg(p_.label, key, &p_.window);
    dlg.DataSet = &p_.rows;
    dlg.KeyField = p_.keyField;
    dlg.NameField = p_.nameField;
    dlg.exec();
}
