#pragma once
// What the master lists, pickers and windows share beyond their layout: the usage checks before a deletion (in their order, each with its refusal),
// the deletion itself (through a delete routine of the data module or the list's own apply, then
// the list and the lookup refreshed) and the opening of the master's edit dialog with KEY_ID,
// KEY_CD, P_KUBUN and the read-back of COMMIT_FLG. Database errors reach the caller's guard.
#include <data/SearchText.h>

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

class ClientDataSet;
class EditDialog;
class QWidget;


class MasterCommands {
public:
    // The master's edit dialog, created per use (owner: the application).
    std::function<std::unique_ptr<EditDialog>()> editDialog;
    struct Usage {
        QString table;
        QString column;
        QString message;
    };
    QList<Usage> usages;                 // checked in this order before a deletion
    QString lookup;                      // lookup dataset of DM_db_lookup refreshed after a change
    // The deletion question for the list's current row.
    std::function<QString(ClientDataSet& list)> deleteQuestion;
    // Deletes through a routine of the data module (its own transaction); unset: the list's apply.
    std::function<bool(const QString& id)> deleteRoutine;
    QString deleteFailure = QStringLiteral("削除エラーが発生しました。");
    // Records outside the company's id block are picked and copied but not changed or deleted.
    bool memberRange = false;
    // With memberRange: a record of another block is warned (edit or delete refusal) and true.
    bool notOwn(QWidget* parent, const QString& id, bool forDelete) const;

    struct EditRequest {
        bool isNew = true;
        QString keyId;
        QString keyCd;
        QString keyName;
        std::function<void(EditDialog&)> prepare;  // further inputs before the show
    };
    struct Outcome {
        bool committed = false;
        QVariant key;   // the record's key as registered (the dialog's edit dataset)
        QString code;   // its code (or the dialog's search field), when the master has one
    };
    // Creates the dialog, shows it modally, reads COMMIT_FLG and the record and frees it again, also
    // when the show ends in an exception. Without an edit dialog declared: std::logic_error.
    Outcome openEdit(QWidget* parent, const EditRequest& request) const;

    // The first use found is warned and true; false when the record is free.
    bool inUse(QWidget* parent, const QString& id) const;

    // Asks, deletes the list's current row and refreshes the list and the lookup; a failed deletion
    // shows deleteFailure and leaves the row (a failed apply is cancelled). True when the row is gone.
    bool deleteCurrent(QWidget* parent, ClientDataSet& list, const QString& keyField) const;

    void refreshLookup() const;
};
