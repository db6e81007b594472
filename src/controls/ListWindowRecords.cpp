// ListWindow: the record commands (new, copy, edit, delete, code width, import).
#include "ListWindow.h"

#include "EditDialog.h"
#include "Rights.h"
#include "ScreenSupport.h"
#include "ListWindowTree.h"

#include <dataset/ClientDataSet.h>

#include <QAction>

// Serves both new and edit. An edit takes its key from the current row, a new record from the
// reservation, if the window reserves keys.
void ListWindow::openEdit(bool isNew)
{
    ClientDataSet& ds = *decl_.dataset;
    MasterCommands::EditRequest r;
    r.isNew = isNew;
    if (isNew)
        prepareNew(r);
    if (!isNew) {
        r.keyId = ds.fieldByName(decl_.keyField).asString();
        if (!decl_.codeField.isEmpty())
            r.keyCd = ds.fieldByName(decl_.codeField).asString();
    } else if (reservesKey()) {
        r.keyId = reservedKey(this, false);
        // No reserved key means no dialog at all, and the count and commands stay as they are.
        if (r.keyId.isEmpty())
            return;
    }
    const MasterCommands::Outcome out = commands_.openEdit(this, r);
    if (out.committed) {
        afterCommit(out);
        commands_.refreshLookup();
        if (ds.isActive()) {
            // The refresh comes before locate() so that a record just added is among the rows to
            // be found. An invalid key skips the search.
            ds.refresh();
            if (out.key.isValid())
                ds.locate(decl_.keyField, {out.key});
        }
    }
    // Reached after a cancelled dialog too.
    Record_Count();
    CommandCheck();
}

// Only windows with the copy command prepare a record. The tree's member goes into the preset
// field, and is empty without a tree.
void ListWindow::prepareNew(MasterCommands::EditRequest& r)
{
    if (!A_INS_COPY)
        return;
    const QString member = tree_ ? tree_->preset() : QString();
    prepareNewRecord(r, decl_.dataset, {{decl_.tree.preset, member}});
}

void ListWindow::A_INS_COPYExecute()
{
    if (!decl_.dataset->isActive() || decl_.dataset->isEmpty())
        return;
    // The copy goes through the normal insert, so its rights check and key reservation apply here
    // too.
    insertCopy([this] { A_INSERTExecute(); });
}

void ListWindow::A_INSERTExecute()
{
    // An empty rights name means that no right is asked for. Unlike edit and delete, an insert
    // needs an open list but no row in it.
    if (!decl_.commands.rights.isEmpty() && !hasRight(decl_.commands.rights))
        return;
    if (decl_.dataset->isActive())
        openEdit(true);
}

void ListWindow::A_LOADExecute()
{
    if (!decl_.dataset->isActive() || decl_.dataset->isEmpty())
        return;
    // Stops before the dialog opens when notOwn() reports true for this key.
    if (commands_.notOwn(this, decl_.dataset->fieldByName(decl_.keyField).asString(), false))
        return;
    openEdit(false);
}

void ListWindow::A_DELETEExecute()
{
    ClientDataSet& ds = *decl_.dataset;
    if (!ds.isActive() || ds.isEmpty())
        return;
    if (!decl_.commands.rights.isEmpty() && !hasRight(decl_.commands.rights))
        return;
    // The window's own refusal comes after the rights check and before deleteRow(), so a refused
    // row is never touched.
    if (refuseDelete())
        return;
    if (!deleteRow(this, ds, decl_.keyField))
        return;
    Record_Count();
    CommandCheck();
}

void ListWindow::A_CD_FORMATExecute()
{
    // A false result skips both the rows' refresh and the lookup's.
    if (!ScreenContext::codeUpdate(this, decl_.commands.codeUpdate))
        return;
    if (decl_.dataset->isActive())
        decl_.dataset->refresh();
    commands_.refreshLookup();
}

void ListWindow::A_IMPORTExecute()
{
    // The empty kind is tested first, so importRecords() is not called in a window that imports
    // nothing.
    if (decl_.commands.importKind.isEmpty() || !ScreenContext::importRecords(this, decl_.commands.importKind))
        return;
    commands_.refreshLookup();
    if (decl_.dataset->isActive())
        decl_.dataset->refresh();
    Record_Count();
    CommandCheck();
    RxDBGrid1->viewport()->update();
}
