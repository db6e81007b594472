/*
 * Carries out the record commands of a master list: opening its edit dialog and reading the result
 * back, testing whether a record is used elsewhere or may be changed, and deleting the current
 * row. What differs between masters comes from the public members, read at the time of the call.
 * deleteCurrent() calls neither inUse() nor notOwn(), so a caller that needs those checks makes
 * them first.
 */
#include "MasterCommands.h"

#include "EditDialog.h"
#include "MessageBox.h"
#include "ScreenSupport.h"

#include <data/DMdb_lookup.h>
#include <data/MasterTable.h>
#include <data/MemberRange.h>
#include <dataset/ClientDataSet.h>

#include <QApplication>
#include <QDebug>

#include <stdexcept>


MasterCommands::Outcome MasterCommands::openEdit(QWidget* parent, const EditRequest& request) const
{
    Outcome out;
    // A list that offers its record commands without the dialog behind them is a fault of its
    // declaration, said rather than left as a key that does nothing.
    if (!editDialog)
        throw std::logic_error("record command of a list without an edit dialog");
    std::unique_ptr<EditDialog> dlg;
    {
        // The busy cursor covers creating and filling the dialog only; the block ends before
        // exec(), so the user does not work under it.
        Screen::BusyCursor busy;
        dlg = editDialog();
        // A window of the opener's, so that the opener is in front again once the dialog closes.
        if (parent && !dlg->parentWidget())
            dlg->setParent(parent->window(), dlg->windowFlags());
        dlg->KEY_ID = request.keyId;
        dlg->KEY_CD = request.keyCd;
        dlg->KEY_NAME = request.keyName;
        if (request.isNew)
            dlg->P_KUBUN->setNew();
        else
            dlg->P_KUBUN->setChange();
        // Runs last, so it finds the keys and the new or change mode already set and may alter
        // them.
        if (request.prepare)
            request.prepare(*dlg);
    }
    dlg->exec();
    if (parent)
        parent->update();
    // Read while dlg still exists, as it is destroyed on return; without a commit, key and code
    // stay empty.
    out.committed = dlg->COMMIT_FLG;
    if (out.committed) {
        out.key = dlg->recordKey();
        out.code = dlg->recordCode();
    }
    return out;
}

bool MasterCommands::inUse(QWidget* parent, const QString& id) const
{
    for (const Usage& u : usages) {
        if (MasterTable::countUses(u.table, u.column, id) > 0) {
            Msg::warn(u.message, nullptr, parent);
            return true;
        }
    }
    return false;
}

bool MasterCommands::notOwn(QWidget* parent, const QString& id, bool forDelete) const
{
    // Without memberRange no record is refused, whatever its id.
    if (!memberRange || MemberRange::canEdit(id))
        return false;
    Msg::warn(forDelete ? MemberRange::deleteRefusal() : MemberRange::editRefusal(), nullptr, parent);
    return true;
}

void MasterCommands::refreshLookup() const
{
    if (DM_db_lookup && !lookup.isEmpty())
        DM_db_lookup->refreshLookup(lookup);
}

bool MasterCommands::deleteCurrent(QWidget* parent, ClientDataSet& list, const QString& keyField) const
{
    const QString id = list.fieldByName(keyField).asString();
    if (deleteQuestion && !Msg::ask(deleteQuestion(list), QMessageBox::Yes, parent))
        return false;
    if (parent)
        parent->repaint();
    Screen::BusyCursor busy;
    if (deleteRoutine) {
        if (!deleteRoutine(id)) {
            Msg::error(deleteFailure, parent);
            return false;
        }
        refreshLookup();
        list.refresh();
        return true;
    }
    // The deletion is pending in the list until applyUpdates() writes it; when that is refused,
    // cancelUpdates() withdraws it.
    list.deleteRecord();
    const ApplyResult r = list.applyUpdates();
    if (!r.ok()) {
        qInfo().noquote() << "deletion refused:" << r.message;
        list.cancelUpdates();
        Msg::error(deleteFailure, parent);
        return false;
    }
    list.refresh();
    refreshLookup();
    return true;
}
