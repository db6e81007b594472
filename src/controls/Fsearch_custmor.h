#pragma once
// The find pop-up of the customer lists: a FindPopup labelled "顧客名：", its last text kept under
// "Fsearch_custmor".
#include "FindPopup.h"

class TF_search_custmor : public FindPopup {
    Q_OBJECT

public:
    explicit TF_search_custmor(QWidget* owner = nullptr, ShellServices* shell = nullptr);

    // A_SEARCH of the calling screen: the grid takes the focus, the dialog searches the dataset.
    static void Search(QWidget* owner, QWidget* grid, ClientDataSet* dataSet, const QString& keyField,
                       const QString& nameField, ShellServices* shell = nullptr)
    {
        runOver<TF_search_custmor>(owner, grid, dataSet, keyField, nameField, shell);
    }
};
