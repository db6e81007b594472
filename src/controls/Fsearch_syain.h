#pragma once
// The find pop-up of the employee lists: a FindPopup labelled "氏名：", its last text kept under
// "Fsearch_syain".
#include "FindPopup.h"

class TF_search_syain : public FindPopup {
    Q_OBJECT

public:
    explicit TF_search_syain(QWidget* owner = nullptr, ShellServices* shell = nullptr);

    // A_SEARCH of the calling screen: the grid takes the focus, the dialog searches the dataset.
    static void Search(QWidget* owner, QWidget* grid, ClientDataSet* dataSet, const QString& keyField,
                       const QString& nameField, ShellServices* shell = nullptr)
    {
        runOver<TF_search_syain>(owner, grid, dataSet, keyField, nameField, shell);
    }
};
