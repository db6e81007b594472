#pragma once
// Creates the shipped database files from the SQL sources of db/: the base schema and seed rows
// (base/), the sample company (sample/) and the postal-code dictionary (zip/, filled from Japan Post's
// data by PostalPackage when the set-up could fetch them).
#include <sql/Connection.h>

#include <QString>

namespace dbbuild {

// Base: the schema level the upgrade starts from (for the upgrade's own tests). Zip: the postal-code
// dictionary, empty (the set-up fills it from Japan Post's data when it has them); ZipSample: the
// same with the few rows of zip/KEN_ALL_SAMPLE.CSV (for tests).
enum class Kind { Base, Company, Sample, Zip, ZipSample };

// Creates the file at path (which must not exist) and fills it. Throws sql::DbError on failure,
// leaving no half-built file behind.
void createDatabase(Kind kind, const QString& sourceDir, const QString& path);

// Runs every *.sql file of a folder, in name order, as one script each.
void runScriptFolder(sql::Connection& conn, const QString& folder);

// Replaces the postal-code rows with a national-format CSV file (Shift-JIS) through the program's
// postal update; returns the number of rows. Throws sql::DbError.
int loadZipCsv(sql::Connection& conn, const QString& csvPath);

// Connection parameters for a local file, with the administrator account of the settings.
sql::ConnectionParams localParams(const QString& path);

}  // namespace dbbuild
