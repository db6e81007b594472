#pragma once
// The schema upgrade run at every connection (DB_UPDATE of the lookup module): a table of steps,
// oldest first, each probing whether its change is there and applying it only when missing, so an
// up-to-date database is left untouched and an old one is brought forward. The database records the
// level a complete run reached (the generator GEN_SCHEMA_LEVEL, the number of steps): one query
// recognises a database at the current level, and a lower level runs the steps from there on. A
// database without the record runs them all. The first step that fails stops the run with its
// sentence (TDM_db_lookup::upgradeError()) and records nothing; nothing is shown from here.
#include "DMdb_lookup.h"

#include <QString>
#include <functional>
#include <initializer_list>
#include <utility>
#include <span>

class SchemaUpgrade {
public:
    explicit SchemaUpgrade(TDM_db_lookup& db) : db_(db) {}

    struct Step {
        const char* name;  // the version it brings, for the log
        bool (SchemaUpgrade::*apply)();
    };
    // Only ever appended to: a recorded level counts the steps a database has had.
    static std::span<const Step> steps();
    static int currentLevel();

    // The steps above the recorded level in order, then the new level; false at the first step that fails.
    bool run();
    // The level the database records; 0 when it records none.
    int recordedLevel();

private:
    // A probe that fails (the query itself errs, rather than finding nothing) is reported like its step's failure.
    int probeExists(const QString& sqlText, const QString& message);  // 1, 0, or -1 on failure
    int probeSize(const QString& sqlText, const QString& message);    // the size, or -1 on failure
    bool exec(const QString& sqlText, const QString& message);
    bool script(const QStringList& lines, const QString& message);
    bool batch(const QList<TDM_db_lookup::BatchStatement>& statements, const QString& message);
    bool fail(const QString& message);
    bool newIndexes(const char* version, std::initializer_list<std::pair<const char*, const char*>> indexes);
    bool recordLevel(int to);
    // A new command: "not allowed" for every account, all allowed for the hidden one, then andThen.
    bool newAction(const QString& id, const QString& name, int sortId, const QString& kubun, const QString& kinou,
                   const QString& bikou, const QString& ver, const std::function<bool()>& andThen = {});

    bool taxRates();
    bool longerTexts();
    bool electronicReceivables();
    bool orderKindsAndNames();
    bool deleteCommand();
    bool importColumns();
    bool purchaseTrendCommand();
    bool deletedProjectRows();
    bool contractListCommand();
    bool registrationNumbersAndFolders();
    bool passwordHashes();
    bool textCodes();
    bool issueReceiptIndex();
    bool memberRangeBounds();
    bool customerDateIndexes();
    bool costLineIndex();
    bool vendorDateIndexes();

    TDM_db_lookup& db_;
};
