#pragma once
// The held instruments behind the received-note and electronic-receivable pickers, in DM_db_list's
// CDS_UKETE_LIST and CDS_DENSAI_LIST: receipt lines of the kinds flagged UKETE_FLG or DENSAI_FLG not
// yet passed on, received up to the payment date, whose line id, customer short name or note number
// contains the typed text (matched literally), by due date.
#include "MasterTable.h"

#include <QDate>
#include <QString>

class TDM_db_list;

namespace HeldNotes {

ListStatement NOTES_LIST_STATEMENT(bool densai, const QDate& kessaiDate, const QString& text);
void UKETE_LIST_OPEN(TDM_db_list& module, const QDate& kessaiDate, const QString& text);
void DENSAI_LIST_OPEN(TDM_db_list& module, const QDate& kessaiDate, const QString& text);

}  // namespace HeldNotes
