#pragma once
// How the rest of the program reaches the project screens of this folder without including them, and
// what these screens use of later folders without including those: the work-type picker registered by
// kind for code entry, the work-type-name picker of the masters, and the invoice and
// receipt dialogs of the sales screens, installed at start-up. Unset, a later screen is a placeholder
// that says it is not available yet.
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <optional>

class PickerRegistry;
class QWidget;

// Registers the project picker (KojiList) and the work-type picker (KosyuList) (the contract picker
// UkeoiList comes with the sales screens), and installs the project dialog (ScreenContext::setProjectEdit) and the folder chooser.
// The main window calls it once at start-up.
void registerProjectPickers(PickerRegistry& registry);
void registerProjectPickers();  // the program's registry

// The project windows of the main window's commands ("A_M_KOJI"): the commands and a new window of one
// (nullptr for another command). The window deletes itself when closed.
QStringList projectWindowCommands();
QWidget* createProjectWindow(const QString& command);

class MasterCommands;

namespace ProjectScreens {

// The project records' commands shared by the project list and the picker: the edit dialog, the
// uses that refuse a deletion (in this order), the lookup, the question and KOJI_DELETE.
void declareProjectCommands(MasterCommands& commands);
// INSERT_T_KOJI's new id, empty when none was had; and the refusal after the retry.
QString reserveProjectId();
const QString& reserveProjectFailure();

// The project merge, opened from the project list.
// Unset: the notice that the screen is not built yet.
using MergeScreen = std::function<void(QWidget* parent)>;
void setMergeScreen(MergeScreen screen);
void openMerge(QWidget* parent);

// The track record over the project list's conditions: the WHERE fragment (" AND …" with "?" for each
// value) and the values in order, as TF_koji_sql::MakeSqlStr / MakeParams give them. Unset: the notice.
using TrackRecord = std::function<void(QWidget* parent, const QString& where, const QVariantList& values)>;
void setTrackRecord(TrackRecord screen);
void openTrackRecord(QWidget* parent, const QString& where, const QVariantList& values);

// The folder chooser of the project folders: the chosen folder, nothing when cancelled or none is
// installed.
using FolderChooser = std::function<std::optional<QString>(QWidget* parent, const QString& current)>;
void setFolderChooser(FolderChooser chooser);
std::optional<QString> chooseFolder(QWidget* parent, const QString& current);

// An invoice or receipt slip opened from the project dialog: the kind ("請求書・出来高", "請求書・一般",
// "請求書" or "入金伝票"), the slip's id (empty for a new one), the project and customer presets.
struct SlipRequest {
    QString kind;
    QString id;
    QString kojiId;
    QString custId;
    bool isNew = true;
};
struct SalesHooks {
    // Shows the dialog modally; true when the slip was registered. The new slip's id is written to
    // request.id when the dialog reserved one.
    std::function<bool(QWidget* parent, SlipRequest& request)> open;
    // Deletes an invoice (kind "請求書") or a whole receipt slip ("入金伝票") in its own transaction; with
    // seen (header columns as the dialog's row showed them) only while the stored header still holds
    // them, ApplyConflict otherwise.
    std::function<bool(const QString& kind, const QString& id, const QVariantMap& seen)> remove;
    // The slip chooser's invoice: the input-method dialog before the very first invoice (false when
    // it was cancelled there), and the layout chooser of the detailed invoices ("請求書・一般",
    // "請求書・出来高", empty when closed without a choice).
    std::function<bool(QWidget* parent)> formatSelect;
    std::function<QString(QWidget* parent)> chooseLayout;
};
void setSalesHooks(SalesHooks slips);
const SalesHooks& salesHooks();
// "…はまだ利用できません。": the placeholder's information while the sales screens are missing.
void notAvailable(QWidget* parent);

// Each of the above is an entry of Openers (data/Openers.h), "ProjectScreens::folderChooser" …;
// registerProjectPickers installs all but the sales slips, which come with the sales screens.

}  // namespace ProjectScreens
