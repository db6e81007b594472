/*
 * Keeps a factory and an existence test for each picker kind and runs the modal choice for a typed
 * code. pick() creates the picker, gives it the scope, opens it at the code and executes it; the
 * caller then reads the chosen row from the returned picker. The scope has to come before the
 * opening, because it restricts what the list loads. The adapter at the end forwards these steps
 * to the PickerDialog it owns.
 */
#include "PickerRegistry.h"

#include "ScreenSupport.h"

#include <data/Openers.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <stdexcept>

PickerRegistry& PickerRegistry::instance()
{
    static PickerRegistry registry;
    return registry;
}

void PickerRegistry::add(PickerKind kind, Factory create, Exists exists)
{
    // Registering a kind again replaces its earlier entry, as QHash::insert overwrites the value
    // of an existing key.
    entries_.insert(int(kind), Entry{std::move(create), std::move(exists)});
}

QString PickerRegistry::kindName(PickerKind kind)
{
    // No default: a new kind without its name here is a compiler warning.
    switch (kind) {
    case PickerKind::JyutyuKubunList: return QStringLiteral("JyutyuKubunList");
    case PickerKind::KKubunList: return QStringLiteral("KKubunList");
    case PickerKind::CSyozokuList: return QStringLiteral("CSyozokuList");
    case PickerKind::GSyozokuList: return QStringLiteral("GSyozokuList");
    case PickerKind::CustList: return QStringLiteral("CustList");
    case PickerKind::ShikiList: return QStringLiteral("ShikiList");
    case PickerKind::HojoKamokuList: return QStringLiteral("HojoKamokuList");
    case PickerKind::GyosyaList: return QStringLiteral("GyosyaList");
    case PickerKind::UkeoiList: return QStringLiteral("UkeoiList");
    case PickerKind::SaimokuList: return QStringLiteral("SaimokuList");
    case PickerKind::HinmeiList1: return QStringLiteral("HinmeiList1");
    case PickerKind::NohinsakiList: return QStringLiteral("NohinsakiList");
    case PickerKind::BikouList: return QStringLiteral("BikouList");
    case PickerKind::ZaishitsuList: return QStringLiteral("ZaishitsuList");
    case PickerKind::KosyuNameList: return QStringLiteral("KosyuNameList");
    case PickerKind::KosyuList: return QStringLiteral("KosyuList");
    case PickerKind::KojiList: return QStringLiteral("KojiList");
    case PickerKind::UketeList: return QStringLiteral("UketeList");
    case PickerKind::DensaiList: return QStringLiteral("DensaiList");
    case PickerKind::TaniList: return QStringLiteral("TaniList");
    case PickerKind::KNameList: return QStringLiteral("KNameList");
    case PickerKind::SHinmeiList: return QStringLiteral("SHinmeiList");
    case PickerKind::MinyukinList: return QStringLiteral("MinyukinList");
    case PickerKind::NyukinKubunList: return QStringLiteral("NyukinKubunList");
    }
    // Reached only by a value without a case above; the empty name is what ends the declaring loop
    // below.
    return {};
}

namespace {

// Walks the kinds from 0 up to the first without a name, so it relies on the enumerators being
// numbered without gaps: a hole would leave the kinds after it undeclared. The lambdas take k by
// value because they are called after the loop variable has gone.
[[maybe_unused]] const bool pickerKindsDeclared = [] {
    for (int k = 0;; ++k) {
        const QString name = PickerRegistry::kindName(PickerKind(k));
        if (name.isEmpty())
            break;
        Openers::declare({QStringLiteral("PickerRegistry::") + name,
                          [k] { return PickerRegistry::instance().has(PickerKind(k)); },
                          [k] { PickerRegistry::instance().remove(PickerKind(k)); }});
    }
    return true;
}();

}  // namespace

std::unique_ptr<Picker> PickerRegistry::create(PickerKind kind)
{
    const auto it = entries_.constFind(int(kind));
    if (it == entries_.cend())
        throw std::logic_error("no picker registered for this kind");
    std::unique_ptr<Picker> picker = it->create();
    // Must be set before setScope(), whose default asks the scope for the list mode of kind_;
    // otherwise every picker would be treated as a JyutyuKubunList.
    if (picker)
        picker->kind_ = kind;
    return picker;
}

std::unique_ptr<Picker> PickerRegistry::pick(PickerKind kind, const QString& code, const PickerScope& scope)
{
    // create() throws for an unregistered kind, so asking first turns that case into a null
    // answer.
    if (!has(kind))
        return nullptr;
    std::unique_ptr<Picker> picker;
    {
        // The inner block destroys the busy cursor before exec(), so it spans creation and loading
        // but not the time the user takes to choose.
        Screen::BusyCursor busy;
        picker = create(kind);
        PickerScope s = scope;
        // A typed code is looked for among all the projects.
        if (!code.isEmpty())
            s.progress = PickerScope::Progress::All;
        picker->setScope(s);
        picker->openAt(code, scope.narrowToCode);
    }
    if (!picker->exec())
        return nullptr;
    return picker;
}

QString PickerRegistry::pickValue(PickerKind kind, const QString& code, const QString& column, const PickerScope& scope)
{
    const std::unique_ptr<Picker> picker = pick(kind, code, scope);
    // An empty answer can also come from a chosen row whose column is null or empty, so it does
    // not prove that nothing was chosen.
    return picker ? picker->chosenValue(column).toString() : QString();
}

bool PickerRegistry::exists(PickerKind kind) const
{
    const auto it = entries_.constFind(int(kind));
    // An entry may be registered without a test; its kind then counts as not existing, and the
    // empty function is not called.
    return it != entries_.cend() && it->exists && it->exists();
}

void Picker::setScope(const PickerScope& scope)
{
    // An empty mode or project id is not passed on, so the picker keeps what it was built with.
    if (const QString mode = scope.listMode(kind_); !mode.isEmpty())
        setListMode(mode);
    if (!scope.kojiId.isEmpty())
        setKojiId(scope.kojiId);
}

void Picker::openAt(const QString& code, bool /*narrowed*/)
{
    open(code);
    if (!code.isEmpty())
        setSearchText(code);
}

void PickerDialogAdapter::openAt(const QString& code, bool narrowed)
{
    narrowed ? dialog_->openFiltered(code) : dialog_->openAt(code);
}

void PickerDialogAdapter::startInProgress(QComboBox* progress)
{
    // Handlers of the combo's change signals stay quiet until the blocker goes out of scope. On a
    // combo that is not editable, setCurrentText() changes nothing if it has no such item.
    const QSignalBlocker quiet(progress);
    progress->setCurrentText(QStringLiteral("未成"));
}

PickerDialogAdapter::PickerDialogAdapter(std::unique_ptr<PickerDialog> dialog) : dialog_(std::move(dialog))
{
    // The flags are passed along because setParent() with a parent alone resets them, which would
    // embed the dialog in the active window instead of keeping it a window. Qt's parent deletes
    // its children too, so the adapter must be destroyed before that window.
    if (QWidget* active = QApplication::activeWindow(); active && !dialog_->parentWidget())
        dialog_->setParent(active, dialog_->windowFlags());
}

void PickerDialogAdapter::setListMode(const QString& mode)
{
    dialog_->setListMode(mode);
}

void PickerDialogAdapter::open(const QString& text)
{
    dialog_->LIST_OPEN(text);
}

void PickerDialogAdapter::setSearchText(const QString& text)
{
    dialog_->E_ID->setText(text);
}

bool PickerDialogAdapter::exec()
{
    // The result code of exec() is ignored; SEL_FLG alone tells whether a row was chosen.
    dialog_->exec();
    return dialog_->SEL_FLG;
}

QString PickerDialogAdapter::chosenId() const
{
    return dialog_->SEL_KEY;
}

QVariant PickerDialogAdapter::chosenValue(const QString& column) const
{
    ClientDataSet& list = dialog_->list();
    // Reads the current row, so the answer is the choice only while nothing moves the list's
    // cursor after exec().
    if (!list.isActive() || list.isEmpty())
        return {};
    return list.fieldByName(column).value();
}
