#pragma once
// The find pop-up of the screens that list projects (検索, "工事名："): moves the caller's dataset to the
// next row whose project name contains the text; the last text is kept under "Fsearch_koji" for the
// next use in any screen. Created and freed by the calling screen; F_search_koji points at it meanwhile.
#include <controls/FindPopup.h>
#include <platform/GlobalInstance.h>

class TF_search_koji;
extern TF_search_koji* F_search_koji;

class TF_search_koji : public FindPopup {
    Q_OBJECT
public:
    explicit TF_search_koji(QWidget* owner = nullptr, ShellServices* shell = nullptr);

    // The caller's protocol (A_SEARCH): the grid focused, the dialog over dataSet, modal, freed.
    // keyField "KOJI_ID" unless the caller names another.
    static void Search(QWidget* owner, QWidget* grid, ClientDataSet* dataSet, const QString& keyField = QStringLiteral("KOJI_ID"),
                       const QString& nameField = QStringLiteral("KOJI_NAME_S"), ShellServices* shell = nullptr)
    {
        runOver<TF_search_koji>(owner, grid, dataSet, keyField.isEmpty() ? QStringLiteral("KOJI_ID") : keyField, nameField, shell);
    }

private:
    GlobalInstance<TF_search_koji> global_{F_search_koji, this};
};
