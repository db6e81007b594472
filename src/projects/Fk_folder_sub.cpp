/*
 * Edits a folder's name and icon on top of EditDialog, which is configured by the declaration
 * built here. The name goes through an edit declared for its field, while the icon list has no
 * field of its own: afterOpen loads IMG into it and beforeSave writes it back. A new folder takes
 * P_LINK_ID and NODE_LEVEL from the dialog's members, so these must be set before newRecord runs.
 */
#include "Fk_folder_sub.h"

#include "FolderTree.h"

#include <controls/DBEdit.h>
#include <controls/FormRows.h>
#include <controls/ScreenSupport.h>
#include <data/DMdb_m.h>
#include <data/ProjectFolders.h>

#include <QListWidget>

using namespace Qt::StringLiterals;

TF_k_folder_sub* F_k_folder_sub = nullptr;

namespace {

// Called while the base class is being constructed, so it is a free function that uses no member
// of the dialog. The data module must already exist.
EditDialog::Declaration declareFk_folder_sub()
{
    if (!DM_db_m)
        throw std::logic_error("folder dialog without the main data module");
    EditDialog::Declaration s;
    s.form = u"F_k_folder_sub"_s;
    s.caption = u"フォルダ"_s;
    s.dataset = DM_db_m->CDS_K_FOLDER;
    s.keyField = u"K_FOLDER_ID"_s;
    s.table = u"T_K_FOLDER"_s;
    s.trimmed = {u"K_FOLDER_NAME"_s};
    s.key = EditDialog::Key::AtRegister;
    // The folder's apply fails only when the row changed or went meanwhile.
    s.registerError = Screen::conflictText();
    s.fieldWidth = 260;
    s.saveQuestion = u"変更を保存しますか？"_s;
    s.askSaveWhenChanged = true;
    return s;
}

}  // namespace

TF_k_folder_sub::TF_k_folder_sub(QWidget* parent) : EditDialog(parent, declareFk_folder_sub())
{
    P_KUBUN->hide();
    DBE_NAME = addEdit(u"DBE_NAME"_s, u"フォルダ名"_s, u"K_FOLDER_NAME"_s, u"フォルダ名を入力します。"_s, imOpen);
    JvImageListViewer1 = new QListWidget(this);
    JvImageListViewer1->setObjectName(u"JvImageListViewer1"_s);
    JvImageListViewer1->setViewMode(QListView::IconMode);
    JvImageListViewer1->setIconSize(QSize(16, 16));
    JvImageListViewer1->setGridSize(QSize(24, 24));
    JvImageListViewer1->setMovement(QListView::Static);
    JvImageListViewer1->setResizeMode(QListView::Adjust);
    JvImageListViewer1->setToolTip(u"アイコンを選択します。"_s);
    JvImageListViewer1->setFixedSize(262, 130);
    // Items are added in icon order, so the row number is the icon number stored in IMG. The list
    // given to the constructor takes ownership of each item.
    for (int i = 0; i < FolderIcons::kCount; ++i)
        new QListWidgetItem(FolderIcons::icon(i), QString(), JvImageListViewer1);
    addRow(u"アイコン"_s, JvImageListViewer1);
    // The list is not tied to a field, so a changed selection has to be reported by hand for the
    // dialog to count as changed. Connected after filling, so adding the items does not trigger
    // it.
    connect(JvImageListViewer1, &QListWidget::currentRowChanged, this, [this] { markDirty(); });
    require(DBE_NAME, u"フォルダ名を入力してください。"_s);
}

void TF_k_folder_sub::newRecord()
{
    ClientDataSet& ds = dataSet();
    ds.fieldByName(u"P_LINK_ID"_s).setValue(P_LINK_ID);
    ds.fieldByName(u"NODE_LEVEL"_s).setValue(NODE_LEVEL);
    // A new folder starts with the first icon.
    ds.fieldByName(u"IMG"_s).setValue(0);
}

void TF_k_folder_sub::afterOpen()
{
    // Without the blocker, selecting the stored icon would mark the dialog as changed before the
    // user has done anything.
    const QSignalBlocker quiet(JvImageListViewer1);
    // A stored number outside the list is clamped, for example -1 to 0. Saving then stores the
    // clamped number, as beforeSave takes the current row.
    JvImageListViewer1->setCurrentRow(qBound(0, dataSet().fieldByName(u"IMG"_s).asInt(), FolderIcons::kCount - 1));
    // The root keeps its name; only its icon can change.
    const bool root = !isNewRecord() && KEY_ID == ProjectFolders::kRootId;
    if (root)
        FormRows::readOnlyLook(DBE_NAME);
    // For the root the focus goes to the icons, the part that can be edited. The cast gives both
    // branches a common pointer type.
    startFocus(root ? static_cast<QWidget*>(JvImageListViewer1) : DBE_NAME);
}

void TF_k_folder_sub::beforeSave()
{
    // currentRow() is -1 when nothing is selected; that is saved as icon 0.
    dataSet().fieldByName(u"IMG"_s).setValue(qMax(0, JvImageListViewer1->currentRow()));
}
