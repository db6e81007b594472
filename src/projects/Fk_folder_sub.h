#pragma once
// The folder dialog (フォルダ): a folder's name and icon. A new folder ("新規") is created under the
// folder whose link and level the host hands over and takes its id from the folder generator; the
// root's name cannot be changed, only its icon. Owned by its host; F_k_folder_sub points at it while
// it exists.
#include <controls/EditDialog.h>
#include <platform/GlobalInstance.h>

class QListWidget;
class TF_k_folder_sub;
extern TF_k_folder_sub* F_k_folder_sub;

class TF_k_folder_sub : public EditDialog {
    Q_OBJECT
public:
    explicit TF_k_folder_sub(QWidget* parent = nullptr);

    // A new folder's parent link and level (KEY_ID "-999").
    QString P_LINK_ID;
    int NODE_LEVEL = 1;

    DBEdit* DBE_NAME = nullptr;
    QListWidget* JvImageListViewer1 = nullptr;

protected:
    void newRecord() override;
    void afterOpen() override;
    void beforeSave() override;

private:
    GlobalInstance<TF_k_folder_sub> global_{F_k_folder_sub, this};
};
