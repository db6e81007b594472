#pragma once
// The outcome of writing change logs. Writing stops at the first failed row; the dataset shows no
// message, the screen chooses its sentence from kind.
#include <QString>
#include <QtGlobal>

#include <stdexcept>

class ClientDataSet;

struct ApplyResult {
    enum class Kind { None, Conflict, KeyViolation, Other };

    int errorCount = 0;
    ClientDataSet* dataSet = nullptr;  // the dataset whose row failed
    quint64 row = 0;                   // bookmark of the failed row
    int recNo = 0;                     // its position in that dataset's view, 0 when not visible (deleted)
    Kind kind = Kind::None;
    QString message;                   // the server's message; ours when the row was not found

    bool ok() const { return errorCount == 0; }
};

// Thrown by a save routine whose rows another user changed, deleted or holds since they were read:
// the screens' error boundary shows the one conflict sentence for every save.
class ApplyConflict : public std::runtime_error {
public:
    explicit ApplyConflict(const QString& detail) : std::runtime_error(detail.toStdString()) {}
};
