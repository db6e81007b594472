#pragma once
// The modal picker lists are screens above this folder; the code entry of the data fields reaches
// them through this opener, which the main window installs at start-up (tests install their own).
#include <QString>
#include <memory>
#include <stdexcept>

enum class PickerKind {
    JyutyuKubunList,  // order kinds: CDS_JYUTYU_KUBUN_LIST
    KKubunList,       // contract kinds: CDS_K_KUBUN_LIST
    CSyozokuList,     // customer categories: CDS_C_SYOZOKU_LIST
    GSyozokuList,     // vendor categories: CDS_G_SYOZOKU_LIST
    CustList,         // customers: CDS_CUST_LIST
    ShikiList,        // weight formulas: CDS_SHIKI_LIST
    HojoKamokuList,   // sub-accounts: CDS_HOJO_KAMOKU_LIST
    GyosyaList,       // vendors and employees: CDS_GYOSYA_LIST
    UkeoiList,        // contracts: CDS_UKEOI_LIST
    SaimokuList,      // cost items: CDS_SAIMOKU_LIST
    HinmeiList1,      // parts: CDS_HINMEI_LIST
    NohinsakiList,    // delivery places: CDS_NOHINSAKI_LIST
    BikouList,        // remark phrases: CDS_BIKOU_LIST (chosenId: the phrase itself)
    KosyuList,        // work types of one project: CDS_KOSYU_LIST
};

// One picker window, alive from create() until the caller drops it. Its list routine loads the
// picker's dataset of DM_db_list and leaves it on the first row; database errors reach the caller.
class Picker {
public:
    virtual ~Picker() = default;
    // Restrictions set before the list is loaded: the vendor picker's list mode ("発注先", "社員"),
    // the contract picker's project.
    virtual void setListMode(const QString& mode) { (void)mode; }
    virtual void setKojiId(const QString& kojiId) { (void)kojiId; }
    // The picker's list routine (JYUTYU_KUBUN_LIST_OPEN …): codes or names containing text, by code.
    virtual void open(const QString& text) = 0;
    // The search edit (E_ID).
    virtual void setSearchText(const QString& text) = 0;
    // Shows the picker modally; true when the user chose a row (SEL_FLG). The chosen row is then the
    // current row of the list dataset.
    virtual bool exec() = 0;
    // The chosen record's id (SEL_KEY); the contract, cost-item and parts pickers answer empty.
    virtual QString chosenId() const = 0;
};

class PickerOpener {
public:
    virtual ~PickerOpener() = default;
    // A new picker of that kind; it counts as existing until it is destroyed.
    virtual std::unique_ptr<Picker> create(PickerKind kind) = 0;
    // True while a picker of that kind exists (one entry already in progress, or opened elsewhere).
    virtual bool exists(PickerKind kind) const = 0;

    static void install(PickerOpener* opener) { slot() = opener; }
    static PickerOpener* installed() { return slot(); }
    // The installed opener; a missing one is a start-up fault.
    static PickerOpener& instance()
    {
        if (!slot())
            throw std::logic_error("no picker opener installed");
        return *slot();
    }

private:
    static PickerOpener*& slot()
    {
        static PickerOpener* opener = nullptr;
        return opener;
    }
};
