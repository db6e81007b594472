#include "PurchaseScreens.h"

#include "Fdenpyo.h"
#include "Fdenpyo_serch.h"
#include "Fdenpyo_sub.h"
#include "Fshiire_suii.h"
#include "Fshiiretyo.h"
#include "Fsyukko_serch.h"
#include "Fsyukko_sub.h"
#include "Ftsukibetsu_shiire.h"
#include "Fzaiko.h"
#include "Fzaiko_rireki.h"

#include <controls/ConditionDialog.h>
#include <controls/MessageBox.h>
#include <controls/PickerRegistry.h>
#include <controls/ScreenContext.h>
#include <controls/ScreenSupport.h>
#include <data/DMdb_lookup.h>
#include <data/DMdb_shiire.h>
#include <dataset/ClientDataSet.h>
#include <masters/Fbikou_list.h>

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

// Opens the slip dialog modally and returns its COMMIT_FLG. A request with a group id that is not
// a copy edits that slip; a copy runs as a new slip and hands the source's id to the dialog, not
// to the data module.
bool openPurchaseSlip(QWidget* parent, const ScreenContext::SlipOpenRequest& request)
{
    if (!DM_db_shiire)
        return false;
    TF_denpyo_sub dialog(parent);
    const bool existing = !request.groupId.isEmpty() && !request.copy;
    if (existing) {
        // The group id goes into the data module before the dialog is switched to change mode.
        DM_db_shiire->SetDENPYO_GROUP_ID(request.groupId);
        dialog.P_KUBUN->setChange();
    } else {
        dialog.P_KUBUN->setNew();
        if (request.copy)
            dialog.SetDenpyoGroupId(request.groupId);
    }
    if (!request.kubun.isEmpty())
        dialog.P_KUBUN->setText(request.kubun);
    dialog.SetFocusDenpyoId(request.focusDenpyoId);
    // Presets apply to new and copied slips only, so an existing slip keeps its own date and
    // vendor. Just year and month are taken: 2024-05-17 sets 2024 and 5, and the day is dropped.
    if (!existing && request.presetDate.isValid()) {
        dialog.SetDefYear(request.presetDate.year());
        dialog.SetDefMonth(request.presetDate.month());
    }
    if (!existing && !request.presetCode.isEmpty() && DM_db_lookup) {
        // The caller gives a vendor code while the data module wants the id. A look-up without a
        // value becomes an empty id through toString.
        const QVariant id = DM_db_lookup->CDS_T_GYOSYA->lookup(u"GYOSYA_CD"_s, {request.presetCode}, u"GYOSYA_ID"_s);
        DM_db_shiire->SetGYOSYA_ID(id.toString());
    }
    dialog.exec();
    return dialog.COMMIT_FLG;
}

// Until the payment screens exist: the payment slip and the received-notes picker say so.
bool paymentPlaceholder(QWidget* parent, const ScreenContext::SlipOpenRequest&)
{
    Msg::info(u"この機能はまだ利用できません。"_s, parent);
    return false;
}

// Does nothing until exec, which shows the message and returns false as a cancelled picker would;
// the chosen id and values are empty in any case.
class UketePlaceholder : public Picker {
public:
    void open(const QString&) override {}
    void setSearchText(const QString&) override {}
    bool exec() override
    {
        Msg::info(u"この機能はまだ利用できません。"_s, QApplication::activeWindow());
        return false;
    }
    QString chosenId() const override { return {}; }
    QVariant chosenValue(const QString&) const override { return {}; }
};

}  // namespace

void registerPurchaseScreens()
{
    ScreenContext::setSlipOpener(ScreenContext::SlipKind::Purchase, &openPurchaseSlip);
    registerIssueSlip();
    // Checked first so that a payment opener registered earlier is kept; the picker below is
    // treated the same way. The purchase opener is set without such a check.
    if (!ScreenContext::hasSlipOpener(ScreenContext::SlipKind::Payment))
        ScreenContext::setSlipPlaceholder(ScreenContext::SlipKind::Payment, &paymentPlaceholder);
    PickerRegistry& pickers = PickerRegistry::instance();
    if (!pickers.has(PickerKind::UketeList))
        pickers.add(PickerKind::UketeList, [] { return std::make_unique<UketePlaceholder>(); }, [] { return false; });
}

// Must name the same commands as the comparisons in createPurchaseWindow: one listed here but not
// handled there would yield nullptr.
QStringList purchaseWindowCommands()
{
    return {u"A_DENPYO_ICHIRAN1"_s, u"A_KAMOKU_SHIIRE"_s, u"A_ZAIKO_ICHIRAN"_s, u"A_SYUKKO_RIREKI"_s, u"A_SYUKKO_SERCH"_s,
            u"A_SHIIRETYO"_s,       u"A_TSUKIBETSU_SHIIRE"_s, u"A_SHIIRE_SUII"_s};
}

// The first two commands build a new window on each call. The others return the instance in their
// global pointer and build one only while that pointer is null.
QWidget* createPurchaseWindow(const QString& command)
{
    if (command == u"A_DENPYO_ICHIRAN1"_s)
        return new TF_denpyo(nullptr);
    if (command == u"A_KAMOKU_SHIIRE"_s)
        return new TF_denpyo_serch(nullptr);
    if (command == u"A_ZAIKO_ICHIRAN"_s)
        return F_zaiko ? static_cast<QWidget*>(F_zaiko) : new TF_zaiko;
    if (command == u"A_SYUKKO_RIREKI"_s)
        return F_zaiko_rireki ? static_cast<QWidget*>(F_zaiko_rireki) : new TF_zaiko_rireki;
    if (command == u"A_SYUKKO_SERCH"_s)
        return F_syukko_serch ? static_cast<QWidget*>(F_syukko_serch) : new TF_syukko_serch(nullptr);
    if (command == u"A_SHIIRETYO"_s)
        return F_shiiretyo ? static_cast<QWidget*>(F_shiiretyo) : new TF_shiiretyo;
    if (command == u"A_TSUKIBETSU_SHIIRE"_s)
        return F_tsukibetsu_shiire ? static_cast<QWidget*>(F_tsukibetsu_shiire) : new TF_tsukibetsu_shiire;
    if (command == u"A_SHIIRE_SUII"_s)
        return F_shiire_suii ? static_cast<QWidget*>(F_shiire_suii) : new TF_shiire_suii;
    return nullptr;
}

namespace PurchaseLookup {

QString value(ClientDataSet* ds, const QString& keyFields, const QVariantList& keys, const QString& column)
{
    if (!ds || !ds->isActive())
        return {};
    // A std::exception from the look-up, such as one for a column the dataset lacks, counts as no
    // value, so a caller can't tell a failure from an empty column.
    try {
        const QVariant v = ds->lookup(keyFields, keys, column);
        return v.isValid() && !v.isNull() ? v.toString() : QString();
    } catch (const std::exception&) {
        return {};
    }
}

namespace {
// Asks the dataset twice: first for SYAIN_FLG, where "1" ends the search with an empty result,
// then for the wanted column. Without DM_db_lookup the null dataset makes value return empty both
// times.
QString vendorColumn(const QString& code, const QString& column)
{
    ClientDataSet* ds = DM_db_lookup ? DM_db_lookup->CDS_T_GYOSYA : nullptr;
    if (code.isEmpty() || value(ds, u"GYOSYA_CD"_s, {code}, u"SYAIN_FLG"_s) == u"1"_s)
        return {};
    return value(ds, u"GYOSYA_CD"_s, {code}, column);
}
}  // namespace

QString vendorId(const QString& code)
{
    return vendorColumn(code, u"GYOSYA_ID"_s);
}

QString vendorName(const QString& code)
{
    return vendorColumn(code, u"GYOSYA_NAME_S"_s);
}

QString pick(PickerKind kind, const QString& typed, const QString& codeColumn, PickerScope::Partners partners, const QString& kojiId)
{
    // Spaces around the code are removed as well, so " ab1 " is searched as "AB1".
    return PickerRegistry::instance().pickValue(kind, typed.trimmed().toUpper(), codeColumn, {.partners = partners, .kojiId = kojiId});
}

QString pickRemark(const QString& saimokuId)
{
    const auto picker = PickerRegistry::instance().pick(PickerKind::BikouList, QString(), {.lineItemId = saimokuId});
    return picker ? picker->chosenId() : QString();
}

QString pickUnit()
{
    const auto picker = PickerRegistry::instance().pick(PickerKind::TaniList, QString());
    return picker ? picker->chosenId() : QString();
}

}  // namespace PurchaseLookup
