#pragma once
// The work-type rows of the work-in-progress and completed-work reports (工種別原価内訳): under a project
// row of CDS_MISEI or CDS_KANSEI, one copy of the row per work type of the project with that work
// type's cost per account in the KOSYU_ columns, opened and closed again by the same call. The cost is
// the cost engine's over the months the report's run used for the project.
#include <QString>

class ClientDataSet;
class TDM_db_syukei;

namespace periodrun {

// The months the run totalled the project's cost over, as the result's conditions say.
struct BreakdownMonths {
    bool singleMonth = false;  // the end month alone (work in progress, 単月)
    int endKey = 0;            // the last month (costing::monthKey)
    bool allocate = true;      // the run allocated common cost (各工事に配賦する)
};

enum class Breakdown { Nothing, Opened, Closed };

// Opens the work-type rows of the report's current project row, or closes them when they are open;
// a summary, common-cost or work-type row is left alone. The cursor ends on the project row. A failure
// (database error) removes the rows added so far and clears the project's flag before it is rethrown.
Breakdown toggleWorkTypes(TDM_db_syukei& dm, ClientDataSet& report, const BreakdownMonths& months);

// A row the breakdown may open: neither a summary row, nor a common-cost row, nor a work-type row.
bool isProjectRow(const ClientDataSet& report);

}  // namespace periodrun
