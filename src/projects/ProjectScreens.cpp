/*
 * Connects the project screens to the rest of the program through registries and replaceable
 * functions, so that callers need not include the dialogs. Adapters wrap the project and work-type
 * lists as pickers and pass the caller's scope into the dialog. registerProjectPickers fills the
 * registry and the openers; the set and open functions in the namespace below only store a
 * function or forward to the stored one. The sales hooks are the exception in form: they sit
 * together in one static struct that slips() returns.
 */
#include "ProjectScreens.h"

#include "Ffolder_change.h"
#include "Fkeirekisyo.h"
#include "Fkoji.h"
#include "Fkoji_gappei.h"
#include "Fkoji_list.h"
#include "Fkoji_sub.h"
#include "Fkosyu_list.h"

#include <controls/MasterCommands.h>
#include <controls/MessageBox.h>
#include <controls/PickerRegistry.h>
#include <controls/ScreenContext.h>
#include <data/Openers.h>

#include <QComboBox>
#include <QSignalBlocker>
#include <data/DMdb_m.h>
#include <data/ProjectLists.h>
#include <dataset/ClientDataSet.h>

using namespace Qt::StringLiterals;

namespace {

// The adapters hand the caller's project to the picker before its list is loaded.
class KosyuPicker : public PickerDialogAdapter {
public:
    KosyuPicker() : PickerDialogAdapter(std::make_unique<TF_kosyu_list>()) {}
    // The cast holds because the constructor above puts a TF_kosyu_list into the adapter; changing
    // the dialog type there means changing it here too.
    void setKojiId(const QString& kojiId) override { static_cast<TF_kosyu_list&>(dialog()).KOJI_ID = kojiId; }
};

Opener<std::optional<QString>(QWidget*, const QString&)> folderChooser{u"ProjectScreens::folderChooser"_s};
Opener<void(QWidget*)> mergeScreen{u"ProjectScreens::mergeScreen"_s,
                                   [](QWidget* parent) { Msg::info(u"「工事合併」の画面は準備中です。"_s, parent); }};
Opener<void(QWidget*, const QString&, const QVariantList&)> trackRecord{
    u"ProjectScreens::trackRecord"_s,
    [](QWidget* parent, const QString&, const QVariantList&) { Msg::info(u"「工事経歴書」の画面は準備中です。"_s, parent); }};

// The project picker for code entry: the caller's reserved projects and customer come as the scope.
class KojiPicker : public PickerDialogAdapter {
public:
    KojiPicker() : PickerDialogAdapter(std::make_unique<TF_koji_list>()) {}
    void setScope(const PickerScope& scope) override
    {
        // The scope is copied into the dialog's public fields. With Progress::All neither branch
        // below runs, and the completion box keeps the state the dialog gave it.
        auto& d = static_cast<TF_koji_list&>(dialog());
        d.GENKA_IGAI_FLG = scope.genkaIgai;
        d.ZAIKO_FLG = scope.zaiko;
        d.KYOTSU_FLG = scope.kyotsu;
        d.CUST_ID = scope.custId;
        if (scope.progress == PickerScope::Progress::InProgress)
            startInProgress(d.CB_KANSEI);
        else if (scope.progress == PickerScope::Progress::Completed)
            d.CB_KANSEI->setCurrentText(u"完成"_s);  // its completion dates switched on with it
    }
    QString chosenId() const override { return static_cast<TF_koji_list&>(dialog()).SEL_KOJI_ID; }
};

// The project dialog on a reserved new project or an existing one.
bool editProject(QWidget* parent, const ScreenContext::ProjectEditRequest& r)
{
    TF_koji_sub dialog(parent);
    dialog.KEY_ID = r.kojiId;
    dialog.KEY_CD = r.kojiCd;
    // The customer is a preset for new projects only; for an existing project a passed custId is
    // ignored, so it cannot compete with the stored customer.
    if (!r.custId.isEmpty() && r.isNew)
        dialog.CUST_ID = r.custId;
    // The ids are set before the mode is chosen, and both before exec, because exec returns only
    // once the dialog has closed.
    r.isNew ? dialog.P_KUBUN->setNew() : dialog.P_KUBUN->setChange();
    dialog.exec();
    return dialog.COMMIT_FLG;
}

ProjectScreens::SalesHooks& slips()
{
    // A static inside the function is built on first use, so the start-up declaration below and
    // later callers get a constructed object whatever the initialisation order between source
    // files.
    static ProjectScreens::SalesHooks s;
    return s;
}

// The project dialog checks the sales slips' functions itself and says when they are missing.
[[maybe_unused]] const bool salesSlipsDeclared = [] {
    // The constant exists only so that this call runs during static initialisation. The entry
    // counts as installed when both open and remove are set; formatSelect and chooseLayout are not
    // part of that test. The last function empties the whole struct.
    Openers::declare({u"ProjectScreens::salesSlips"_s, [] { return slips().open && slips().remove; },
                      [] { slips() = {}; }});
    return true;
}();

}  // namespace

void registerProjectPickers(PickerRegistry& registry)
{
    // The second function tells the registry whether a project list already exists, using the
    // global pointer that is set while one does.
    registry.add(PickerKind::KojiList, [] { return std::make_unique<KojiPicker>(); }, [] { return F_koji_list != nullptr; });
    ScreenContext::setProjectEdit(&editProject, [] { return F_koji_sub != nullptr; });
    ProjectScreens::setFolderChooser(&TF_folder_change::choose);
    // The list's merge and track-record commands, and the merge dialog's own project picker.
    ProjectScreens::setMergeScreen([](QWidget* parent) { TF_koji_gappei::runMerge(parent); });
    ProjectScreens::setTrackRecord([](QWidget* parent, const QString& where, const QVariantList& values) {
        TF_keirekisyo::run(parent, {where, values});
    });
    // The merge dialog describes its wish with texts, the registry with a PickerScope; this
    // function translates one way and turns the picked row back into a project and customer id.
    TF_koji_gappei::setProjectPicker(
        [](QWidget*, const TF_koji_gappei::PickRequest& request) -> std::optional<TF_koji_gappei::PickedProject> {
            using Progress = PickerScope::Progress;
            // The texts must match exactly: 未成 gives InProgress, 完成 gives Completed, and anything
            // else, an empty text included, searches all projects.
            const Progress progress = request.progress == u"未成"_s   ? Progress::InProgress
                                      : request.progress == u"完成"_s ? Progress::Completed
                                                                      : Progress::All;
            const PickerScope scope{.custId = request.custId, .progress = progress};
            const std::unique_ptr<Picker> picker = PickerRegistry::instance().pick(PickerKind::KojiList, QString(), scope);
            // No picker and a picker without a chosen id are treated alike, as nothing picked, so
            // the merge dialog never receives an empty project id.
            if (!picker || picker->chosenId().isEmpty())
                return std::nullopt;
            return TF_koji_gappei::PickedProject{picker->chosenId(), picker->chosenValue(u"CUST_ID"_s).toString()};
        });
    registry.add(PickerKind::KosyuList, [] { return std::make_unique<KosyuPicker>(); },
                 [] { return F_kosyu_list != nullptr; });
}

void registerProjectPickers()
{
    registerProjectPickers(PickerRegistry::instance());
}

QStringList projectWindowCommands()
{
    return {u"A_M_KOJI"_s};
}

QWidget* createProjectWindow(const QString& command)
{
    if (command != u"A_M_KOJI"_s)
        return nullptr;
    // The window has no parent, so no other widget deletes it.
    return new TF_koji;
}

namespace ProjectScreens {

void declareProjectCommands(MasterCommands& c)
{
    c.editDialog = [] { return std::make_unique<TF_koji_sub>(); };
    // Each entry gives a table, the column holding the project's id and the message shown when
    // that table still uses the project.
    c.usages = {{u"T_S_MIDASHI"_s, u"KOJI_ID"_s, u"請求が発生しているので削除できません。"_s},
                {u"T_NYUKIN"_s, u"KOJI_ID"_s, u"入金が発生しているので削除できません。"_s},
                {u"T_DENPYO"_s, u"KOJI_ID"_s, u"仕入・日報が発生しているので削除できません。"_s},
                {u"T_KES_NEBIKI"_s, u"KOJI_ID"_s, u"支払値引が発生しているので削除できません。"_s}};
    c.lookup = u"CDS_T_KOJI"_s;
    c.deleteQuestion = [](ClientDataSet&) { return u"選択している工事を削除してよろしいですか？"_s; };
    // Deletion goes through the data module's routine with the id alone; the question above
    // likewise ignores the dataset it is handed, so its text is the same for every project.
    c.deleteRoutine = [](const QString& id) { return DM_db_m->KOJI_DELETE(id); };
    c.deleteFailure = u"工事削除に失敗しました。"_s;
}

QString reserveProjectId()
{
    const QString id = DM_db_m->INSERT_T_KOJI();
    // A formatted zero is the mark for a failed insert. It becomes an empty string here, so
    // callers test isEmpty() and need not know the id format.
    return id == TDM_db_m::formatId(0) ? QString() : id;
}

const QString& reserveProjectFailure()
{
    // The text is static because a reference to it is returned.
    static const QString text = u"工事No取得に失敗しました。再度実行してください。"_s;
    return text;
}

void setMergeScreen(MergeScreen screen)
{
    mergeScreen.install(std::move(screen));
}

void openMerge(QWidget* parent)
{
    mergeScreen(parent);
}

void setTrackRecord(TrackRecord screen)
{
    trackRecord.install(std::move(screen));
}

void openTrackRecord(QWidget* parent, const QString& where, const QVariantList& values)
{
    trackRecord(parent, where, values);
}

void setFolderChooser(FolderChooser chooser)
{
    folderChooser.install(std::move(chooser));
}

std::optional<QString> chooseFolder(QWidget* parent, const QString& current)
{
    return folderChooser(parent, current);
}

void setSalesHooks(SalesHooks s)
{
    // The whole set is replaced, so a function left empty in s also clears the one installed
    // before.
    slips() = std::move(s);
}

const SalesHooks& salesHooks()
{
    // The reference points at the shared struct itself; a caller that keeps it sees hooks
    // installed later.
    return slips();
}

void notAvailable(QWidget* parent)
{
    Msg::info(u"請求・入金の画面はまだ利用できません。"_s, parent);
}

}  // namespace ProjectScreens
