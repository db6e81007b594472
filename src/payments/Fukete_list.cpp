/*
 * One picker class serves two lists, and a flag given at construction selects the dataset,
 * captions, widths and opening query. Typing in the search box or a reload leads to LIST_OPEN,
 * which queries by payment date and text and then refreshes count and commands. Creating and
 * editing go through the replaceable receipt slip hooks, which report whether a slip is open,
 * reserve a number and run the slip. The list is queried again only when the slip reports that it
 * was registered.
 */
#include "Fukete_list.h"

#include <controls/MessageBox.h>
#include <controls/Rights.h>
#include <controls/ScreenSupport.h>
#include <data/DMdb_list.h>
#include <data/DMdb_list_notes.h>
#include <data/ReceiptSlip.h>
#include <dataset/ClientDataSet.h>

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QThread>

using namespace Qt::StringLiterals;

TF_ukete_list* F_ukete_list = nullptr;

namespace {

PickerDialog::Declaration declarationOf(bool densai)
{
    // The declaration is made for the base class constructor, so the check comes before any
    // dataset pointer is taken from the module.
    if (!DM_db_list)
        throw std::logic_error("held-note picker without the list data module");
    PickerDialog::Declaration d;
    d.form = densai ? u"F_densai_list"_s : u"F_ukete_list"_s;
    d.settingsKey = densai ? u"Fdensai_list"_s : u"Fukete_list"_s;
    d.caption = densai ? u"でんさいリスト"_s : u"受取手形リスト"_s;
    d.dataset = densai ? DM_db_list->CDS_DENSAI_LIST : DM_db_list->CDS_UKETE_LIST;
    d.keyField = u"N_SYU_ID"_s;
    auto col = [](const QString& field, const QString& caption, int width, Qt::Alignment a) {
        GridColumn c;
        c.fieldName = field;
        c.caption = caption;
        c.width = width;
        c.alignment = a;
        c.titleAlignment = Qt::AlignHCenter;
        c.readOnly = true;
        return c;
    };
    d.columns = {col(u"N_SYU_ID"_s, u"入金No"_s, 60, Qt::AlignHCenter), col(u"CUST_NAME_S"_s, u"顧客名"_s, 120, Qt::AlignLeft),
                 col(u"TEGATA_NO"_s, densai ? u"記録番号"_s : u"手形No"_s, densai ? 180 : 80, Qt::AlignHCenter),
                 col(u"TEGATA_KIJITSU"_s, u"期日"_s, 80, Qt::AlignHCenter),
                 col(u"NYUKIN_KOMI"_s, u"金額"_s, 90, Qt::AlignRight | Qt::AlignVCenter)};
    d.layout.fit = u"CUST_NAME_S"_s;
    d.search.mode = PickerDialog::Search::Timer;
    d.search.clearHint = u"検索入金番号をクリアします。"_s;
    d.sort.rule = PickerDialog::TitleSort::FieldOnly;
    d.commands.when = PickerDialog::RecordCommands::GridFocused;
    d.hints.insert = u"入金伝票を新規登録します。"_s;
    d.hints.edit = u"選択している入金伝票を編集します。"_s;
    d.layout.size = QSize(densai ? 577 : 477, 400);
    d.layout.minimumSize = QSize(densai ? 593 : 493, 100);
    return d;
}

const QString kAlreadyOpen = u"すでに入金伝票画面が開かれています。"_s;

}  // namespace

HeldNoteList::HeldNoteList(QWidget* parent, bool densai) : PickerDialog(parent, declarationOf(densai)), densai_(densai)
{
    // Receipts are made here, never deleted.
    A_DELETE->setShortcut(QKeySequence());
    // Hiding alone is not relied on: shortcut, enabled state and menu entry are each taken away,
    // so no way to the command remains.
    A_DELETE->setEnabled(false);
    A_DELETE->setVisible(false);
    PM_EDIT->removeAction(A_DELETE);
}

bool HeldNoteList::eventFilter(QObject* watched, QEvent* event)
{
    // Only a plain Enter or a double click is swallowed, and only while there are no rows; other
    // events reach the base class, so Escape or typing behaves as usual.
    const bool empty = !listHasRows();
    if (empty && watched == RxDBGrid1 && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && k->modifiers() == Qt::NoModifier)
            return true;
    }
    // Mouse events of an item view arrive at its viewport, key events at the grid itself, hence
    // the two different watched objects.
    if (empty && watched == RxDBGrid1->viewport() && event->type() == QEvent::MouseButtonDblClick)
        return true;
    return PickerDialog::eventFilter(watched, event);
}

void HeldNoteList::LIST_OPEN(const QString& text)
{
    refuseSearch(text);
    Screen::BusyCursor busy;
    if (densai_)
        HeldNotes::DENSAI_LIST_OPEN(*DM_db_list, KESSAI_DATE, text);
    else
        HeldNotes::UKETE_LIST_OPEN(*DM_db_list, KESSAI_DATE, text);
    Record_Count();
    RecordCountCheck();
}

void HeldNoteList::A_INSERTExecute()
{
    if (!listOpen())
        return;
    if (!Rights::hasRight(u"A_NYUKIN"_s, Rights::kNoRight, this))
        return;
    // Asked before a number is reserved, so a slip that is already open costs no number.
    if (ReceiptSlip::isOpen()()) {
        Msg::warn(kAlreadyOpen, nullptr, this);
        return;
    }
    // Without the receipt slip its stand-in says so: no number is reserved for nothing.
    if (!ReceiptSlip::open().ready()) {
        ReceiptSlip::open()(this, {});
        return;
    }
    QString number = ReceiptSlip::reserve()();
    // Both an empty text and the noNumber() mark mean failure. One more attempt follows after a
    // second, during which the window does not respond; a second failure ends the command.
    if (number.isEmpty() || number == ReceiptSlip::noNumber()) {
        QThread::sleep(1);
        number = ReceiptSlip::reserve()();
    }
    if (number.isEmpty() || number == ReceiptSlip::noNumber()) {
        Msg::error(u"入金No取得に失敗しました。再度実行してください。"_s, this);
        return;
    }
    bool registered = false;
    {
        // The block ends the busy cursor as soon as the slip returns, before the list is queried
        // again.
        Screen::BusyCursor busy;
        registered = ReceiptSlip::open()(this, {.nGroupId = number, .isNew = true, .custId = {}});
    }
    if (registered) {
        // Clearing an already empty box emits no change signal and so would start no query; in
        // that case the list is opened directly. With a search text present, clearing it also lets
        // the new receipt show up.
        if (E_ID->text().isEmpty())
            LIST_OPEN(QString());
        else
            E_ID->clear();  // queries again
    }
    Record_Count();
    RecordCountCheck();
}

void HeldNoteList::A_LOADExecute()
{
    if (!listHasRows())
        return;
    if (ReceiptSlip::isOpen()()) {
        Msg::warn(kAlreadyOpen, nullptr, this);
        return;
    }
    if (!Rights::hasRight(u"A_NYUKIN"_s, Rights::kNoRight, this))
        return;
    // Both values are taken before the slip runs: the group id names the slip to open, the line id
    // is the row to return to after a refresh.
    const QString group = list().fieldByName(u"N_GROUP_ID"_s).asString();
    const QVariant here = list().fieldByName(u"N_SYU_ID"_s).value();
    bool registered = false;
    {
        Screen::BusyCursor busy;
        registered = ReceiptSlip::open()(this, {.nGroupId = group, .isNew = false, .custId = {}});
    }
    if (registered)
        refreshAndLocate(here);
}

TF_ukete_list::TF_ukete_list(QWidget* parent) : HeldNoteList(parent, false) {}
