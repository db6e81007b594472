/*
 * Prints the purchase, payment and stock reports and the purchase ledger 仕入帳. execute maps the
 * report name to a command; the commands here use runRows for plain lists, ColumnLists::printer
 * for column tables and LedgerPages for the ledger. The ledger takes a second choice, because one
 * report name covers both the single and the batch print. The result travels back through shown_.
 */
#include "Fap_shiire.h"

#include "ColumnBlockPrinter.h"
#include "LedgerPages.h"
#include "RowReport.h"

using namespace Qt::StringLiterals;

TF_ap_shiire* F_ap_shiire = nullptr;

TF_ap_shiire::TF_ap_shiire(QWidget* caller) : PrintHost("TF_ap_shiire", caller)
{
    F_ap_shiire = this;
}

const QMap<QString, TF_ap_shiire::Command>& TF_ap_shiire::commands()
{
    static const QMap<QString, Command> map = {
        {u"仕入伝票一覧表"_s, &TF_ap_shiire::A_DENPYO_ICHIRANExecute},
        {u"債務管理表"_s, &TF_ap_shiire::A_SHITEExecute},
        {u"支払予定表"_s, &TF_ap_shiire::A_KESSAI_YOTEIExecute},
        {u"区分別支払表"_s, &TF_ap_shiire::A_KESSAI_SYUExecute},
        {u"支払一覧表"_s, &TF_ap_shiire::A_KESSAIExecute},
        {u"月別仕入集計表"_s, &TF_ap_shiire::A_TSUKI_SHIIREExecute},
        {u"未払金一覧表"_s, &TF_ap_shiire::A_MIHARAI_ICHIRANExecute},
        {u"仕入推移表"_s, &TF_ap_shiire::A_SHIIRE_SUIIExecute},
        {u"仕入伝票チェックリスト"_s, &TF_ap_shiire::A_DENPYO_CHK_LISTExecute},
        {u"仕入検索"_s, &TF_ap_shiire::A_DENPYO_SERCHExecute},
        {u"出庫検索"_s, &TF_ap_shiire::A_SYUKKO_SERCHExecute},
        {u"在庫一覧表"_s, &TF_ap_shiire::A_ZAIKO_ICHIRANExecute},
        {u"入出庫履歴"_s, &TF_ap_shiire::A_ZAIKO_RIREKIExecute},
        {u"仕入帳"_s, &TF_ap_shiire::A_SHIIRETYO_COMMANDExecute},
    };
    return map;
}

bool TF_ap_shiire::execute()
{
    const Command command = commands().value(REPORT_NAME);
    if (!command)
        return false;
    (this->*command)();
    return shown_;
}

void TF_ap_shiire::A_DENPYO_ICHIRANExecute()
{
    shown_ = runRows();
}

void TF_ap_shiire::A_SHITEExecute()
{
    shown_ = runRows();
}

void TF_ap_shiire::A_KESSAI_YOTEIExecute()
{
    shown_ = runRows();
}

void TF_ap_shiire::A_KESSAI_SYUExecute()
{
    shown_ = runRows();
}

void TF_ap_shiire::A_KESSAIExecute()
{
    shown_ = ColumnLists::printer(request()).print(*this);
}

void TF_ap_shiire::A_TSUKI_SHIIREExecute()
{
    shown_ = ColumnLists::printer(request()).print(*this);
}

void TF_ap_shiire::A_MIHARAI_ICHIRANExecute()
{
    shown_ = ColumnLists::printer(request()).print(*this);
}

void TF_ap_shiire::A_SHIIRE_SUIIExecute()
{
    shown_ = ColumnLists::printer(request()).print(*this);
}

void TF_ap_shiire::A_SHIIRETYO_COMMANDExecute()
{
    // Only the exact text A_SHIIRETYO_IKKATSU selects the batch print; every other COMMAND, an
    // empty one included, prints a single ledger. Whichever runs sets shown_, so this method need
    // not.
    if (request().COMMAND == u"A_SHIIRETYO_IKKATSU")
        A_SHIIRETYO_IKKATSUExecute();
    else
        A_SHIIRETYOExecute();
}

void TF_ap_shiire::A_SHIIRETYOExecute()
{
    shown_ = LedgerPages::of(LedgerPages::Kind::Purchase).printOne(*this);
}

void TF_ap_shiire::A_SHIIRETYO_IKKATSUExecute()
{
    shown_ = LedgerPages::of(LedgerPages::Kind::Purchase).printBatch(*this);
}

// Writes ledger pages for the account in PARAM_1 without setting shown_, unlike the two commands
// above. No entry in commands leads here, so execute cannot select it by report name.
void TF_ap_shiire::A_SHIIRETYO_SUBExecute()
{
    const PrintRequest& r = request();
    // Both switches are exact text matches: ShiiretyoKaiPage counts as on for "True" but not for
    // "true" or "1". The sort default applies only when SORT_KUBUN is missing, which gives true; a
    // key that is present but empty compares unequal and gives false.
    LedgerPages::of(LedgerPages::Kind::Purchase)
        .write(*this, r, PARAM_1, r.flags.value(u"ShiiretyoKaiPage"_s) == u"True",
               r.flags.value(u"SORT_KUBUN"_s, u"伝票日付順"_s) == u"伝票日付順");
}
