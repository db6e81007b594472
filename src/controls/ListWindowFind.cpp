// ListWindow: the find pop-up over the name field (Ctrl+F).
#include "ListWindow.h"

#include "FindPopup.h"

#include <QString>

namespace {

// The find pop-up over the window's name field, its label and settings key from the window.
class NameFind : public FindPopup {
public:
    NameFind(const QString& label, const QString& key, QWidget* owner) : FindPopup(label, key, owner, ScreenContext::shell()) {}
    static void run(QWidget* owner, QWidget* grid, ClientDataSet* ds, const QString& keyField, const QString& nameField,
                    const QString& label, const QString& key)
    {
        if (grid)
            grid->setFocus(Qt::OtherFocusReason);
        NameFind dlg(label, key, owner);
        dlg.DataSet = ds;
        dlg.KeyField = keyField;
        dlg.NameField = nameField;
        dlg.exec();
    }
};

}  // namespace

void ListWindow::A_SERCHExecute()
{
    if (decl_.nameField.isEmpty() || !decl_.dataset->isActive())
        return;
    // The text typed last is offered again in every list whose pop-up searches the same names.
    QString key = FindPopup::sharedKey(decl_.findLabel);
    if (key.isEmpty())
        key = settingsGroup() + QStringLiteral("_serch");
    NameFind::run(this, RxDBGrid1, decl_.dataset, decl_.keyField, decl_.nameField, decl_.findLabel, key);
}
