#pragma once
// Typed codes in data fields. The data module resolves a typed code by itself (resolveCode); a code
// it cannot take at once is handed up as a CodePickRequest thrown from the field's text entry, and the
// widget or grid that wrote the text shows the master's picker (src/controls CodeEntry) and stores the
// choice. Nothing here shows anything.
#include <QDate>
#include <QString>
#include <QVariant>
#include <QStringList>
#include <QVariantMap>
#include <exception>
#include <functional>

class Field;

// The masters whose codes are typed into data fields, named after their pickers.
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
    ZaishitsuList,    // material grades: CDS_ZAISHITSU_LIST
    KosyuNameList,    // work-type names: CDS_KOSYU_NAME_LIST (chosenId: the name itself)
    KosyuList,        // work types of one project: CDS_KOSYU_LIST
    KojiList,         // projects: CDS_KOJI_LIST
    UketeList,        // received notes to hand on (upTo: notes received up to that day)
    DensaiList,       // electronic receivables to hand on (upTo as UketeList)
    TaniList,         // units: CDS_TANI_LIST (chosenId: the unit itself)
    KNameList,        // contract names: CDS_K_NAME_LIST (chosenId: the name itself)
    SHinmeiList,      // invoice item names: CDS_S_HINMEI_LIST (chosen row: HINMEI, TANI)
    MinyukinList,     // a customer's contracts with balances (custId; upTo: the day; chosen row: KOJI_ID, K_ID)
    NyukinKubunList,  // receipt kinds: CDS_NYUKIN_KUBUN_LIST; the last kind
};

// What a picker lists, set before its list is loaded; each kind reads the members that concern it.
struct PickerScope {
    // Where the project and contract lists start when opened without a code (a typed code is looked
    // for among all of them): every project, those in progress, or (the project merge) completed ones.
    enum class Progress { All, InProgress, Completed };

    // Whose rows the vendor and employee list holds.
    enum class Partners {
        All,
        OrderVendors,  // 発注先: a budget line's vendors
        Suppliers,     // 仕入: vendors of purchases and payments
        Employees,     // 社員: the person fields of a project
        DailyWorkers,  // 日報: the workers of daily reports
    };
    // Who opens the cost-item list, which decides the accounts it offers.
    enum class CostCaller {
        Any,
        PartsMaster,   // 部材登録: materials only
        PurchaseSlip,  // 仕入伝票: no labour
        DailyReport,   // 日報: by the person's employee flag
    };

    Partners partners = Partners::All;
    CostCaller caller = CostCaller::Any;
    QString lineItemId;  // the parts and remark lists' line item (SAIMOKU_ID); empty: every one
    QString kojiId;  // the contract and work-type lists' project
    QString custId;  // the project and contract lists' customer; empty: every customer
    // The reserved projects the project list offers first; kyotsu also the contract list's common ones.
    bool genkaIgai = false;  // 原価以外
    bool zaiko = false;      // 在庫
    bool kyotsu = false;     // 全工事共通
    Progress progress = Progress::All;
    // The held-notes and balance lists' last day; null: the list's own default.
    QDate upTo;
    QString syainFlg;  // the cost-item list of a person's daily report: the person's employee flag
    // Where the list opens: by default on all its rows with the cursor on the code (else on the rows
    // containing it); narrowed, on the rows containing the code, the code in the search field, as a
    // code typed into a field or a line opens it.
    bool narrowToCode = false;

    // The project list of a purchase, issue or payment line: the reserved projects first, in progress.
    static PickerScope slipProjects() { return {.genkaIgai = true, .zaiko = true, .kyotsu = true, .progress = Progress::InProgress}; }
    // The list modes the lists' own routines read (the vendor list's LIST_KUBUN, the cost-item list's
    // caller); empty for All and Any.
    static QString partnersText(Partners p)
    {
        switch (p) {
        case Partners::OrderVendors: return QStringLiteral("発注先");
        case Partners::Suppliers: return QStringLiteral("仕入");
        case Partners::Employees: return QStringLiteral("社員");
        case Partners::DailyWorkers: return QStringLiteral("日報");
        case Partners::All: break;
        }
        return {};
    }
    static QString callerText(CostCaller c)
    {
        switch (c) {
        case CostCaller::PartsMaster: return QStringLiteral("部材登録");
        case CostCaller::PurchaseSlip: return QStringLiteral("仕入伝票");
        case CostCaller::DailyReport: return QStringLiteral("日報");
        case CostCaller::Any: break;
        }
        return {};
    }
    // The list mode the picker of kind takes from this scope; empty: the list's own.
    QString listMode(PickerKind kind) const
    {
        switch (kind) {
        case PickerKind::GyosyaList: return partnersText(partners);
        case PickerKind::SaimokuList: return callerText(caller);
        case PickerKind::HinmeiList1:
        case PickerKind::BikouList: return lineItemId;
        default: return {};
        }
    }
    // The same scope opened narrowed to the code.
    PickerScope narrowed() const
    {
        PickerScope s = *this;
        s.narrowToCode = true;
        return s;
    }
};

// What a typed code comes to. The code is taken at once when the first row of the master's picker
// list for it (codes or names containing it, in the list's order) has exactly that code; a record
// whose code merely contains it and sorts first ("01" before "1") leaves the choice to the picker.
struct CodeResolution {
    enum class Status {
        Empty,        // nothing typed: the field is cleared
        Found,        // id and code of that first row
        NeedsPicker,  // the picker decides
    };
    Status status = Status::Empty;
    QString code;  // the typed text, upper-cased
    QVariant id;
};

// Thrown by the text entry of a data field when the typed code needs the picker. The field keeps its
// value; the catcher shows the picker of kind with code and stores the choice into field (the
// chosen record's id, or the column storeColumn of the chosen row), or clears it when none is chosen.
class CodePickRequest : public std::exception {
public:
    PickerKind kind = PickerKind::JyutyuKubunList;
    QString code;
    PickerScope scope;
    Field* field = nullptr;
    QString storeColumn;  // empty: the chosen id
    // A code typed while a picker of this kind is open is dropped rather than opening a second one.
    bool dropWhilePickerOpen = false;
    // Further columns of the chosen row handed to onChosen after the field is stored.
    QStringList chosenColumns;
    std::function<void(const QVariantMap& row)> onChosen;

    const char* what() const noexcept override { return "typed code needs the picker"; }
};
