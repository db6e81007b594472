#pragma once
// The folder chooser (フォルダの一括変更 / フォルダの変更): a read-only folder tree from which one folder
// is chosen, for the project list's bulk move (KUBUN "工事", which asks before it closes) and the
// project dialog (KUBUN "工事登録"). Owned by its caller; F_folder_change points at it while it exists.
#include <platform/GlobalInstance.h>

#include <QDialog>
#include <optional>

class KojiFolderTree;
class QLabel;
class QPushButton;
class TF_folder_change;
extern TF_folder_change* F_folder_change;

class TF_folder_change : public QDialog {
    Q_OBJECT
public:
    explicit TF_folder_change(QWidget* parent = nullptr);

    QString KUBUN;        // "工事" or "工事登録"
    QString K_FOLDER_ID;  // focused when the tree is built
    int ROW_COUNT = 0;    // with "工事": the rows of the project list that move
    bool SEL_FLG = false;
    QString SEL_KEY;

    QLabel* L_CAPTION = nullptr;
    KojiFolderTree* VST = nullptr;
    QPushButton* BB_OK = nullptr;
    QPushButton* BB_CANCEL = nullptr;

    void OKClick();

    // The project dialog's chooser: the chosen folder, nothing when cancelled.
    static std::optional<QString> choose(QWidget* parent, const QString& current);

protected:
    void showEvent(QShowEvent* event) override;

private:
    GlobalInstance<TF_folder_change> global_{F_folder_change, this};
};
