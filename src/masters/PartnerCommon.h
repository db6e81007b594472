#pragma once
// What the customer, vendor and employee screens share: each partner master as one declaration (its
// table and fields, its category list, the usage checks before a deletion, the reservation and the
// deletion of a row, its edit dialog), read alike by its window, its pickers, its condition dialog and
// its edit dialog; the mail command, the closing-day and payment-month lists, and a read-only name
// field beside a code.
#include <controls/MasterCommands.h>
#include <data/CodeEntry.h>
#include <data/PartnerLists.h>

#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>

class ClientDataSet;
class DBEdit;
class EditDialog;
class QWidget;

namespace PartnerCommon {

using PartnerLists::Partner;

// One partner master. Vendors and employees share T_GYOSYA, its fields and its categories.
struct Master {
    Partner partner = Partner::Customer;
    QString noun;           // "顧客", "仕入先", "社員": captions, hints and messages
    QString table;          // "T_CUSTMOR"
    QString prefix;         // "CUST": the fields <prefix>_ID, _CD, _NAME_S, _NAME, _NAME_KANA, _BIKOU
    QString rightsCommand;  // the main window's command of the master ("A_M_CUSTMOR")
    QString lookup;         // the lookup refreshed after a change ("CDS_T_CUSTMOR")
    QString categoryTable;  // "T_C_SYOZOKU"
    std::function<ClientDataSet*()> categories;                              // the categories' lookup
    PickerKind categoryPicker = PickerKind::CSyozokuList;                  // the categories' picker
    QList<MasterCommands::Usage> usages;                                     // in the order they are checked
    std::function<QString()> reserve;                                        // a new row's id; empty: none had
    std::function<bool(const QString& id)> remove;                           // deletes a row (and gives a reserved one back)
    std::function<ClientDataSet*()> record;                                  // the edit dialog's row
    std::function<ClientDataSet*()> prices;                                  // unit prices per cost item; unset: none
    std::function<bool()> commit;                                            // saves the row (and its prices) at once
    QString dialogForm;     // the edit dialog's form ("F_custmor_sub"); its caption is "<noun>登録"
    QStringList trimmed;    // fields the dialog stores without surrounding blanks
    int fieldWidth = 260;   // the dialog's usual field width
    std::function<std::unique_ptr<EditDialog>()> editDialog;
    std::function<bool()> editDialogOpen;

    QString field(const char* suffix) const { return prefix + u'_' + QLatin1String(suffix); }
    QString reserveFailure() const;  // "顧客No取得に失敗しました。再度実行してください。"
    QString alreadyOpen() const;     // "すでに顧客登録画面が開かれています。"
    // The record commands of a list or window: usages, lookup, edit dialog, deletion question and routine.
    void declare(MasterCommands& commands) const;
};

const Master& master(Partner partner);

// "mailto:" and the address percent-encoded, so that nothing typed can add a header or a command.
QUrl mailUrl(const QString& address);
// Hands the mail URL to the desktop (never to a shell).
void openMail(const QString& address);

QStringList days();    // "1" … "31", 末日
QStringList months();  // 当月 … 6ヶ月後


}  // namespace PartnerCommon
