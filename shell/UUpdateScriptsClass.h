#pragma once
// Database update scripts: published in the cloud database per program
// version (`versions`, `versions_sqlscripts`), each with a condition query
// run on the company database; the script is needed when the condition finds
// no rows (it looks for the trace the change leaves).

#include <QString>
#include <memory>
#include <vector>

class DbConnection;

class TUpdateSQL {
public:
    explicit TUpdateSQL(DbConnection *dbConnection);

    /// True when the condition query returns no rows (the script is needed).
    bool AreConditionsMeet();
    /// Runs the script as one batch on the company database; every
    /// statement's result is read and the first failing one throws DbError.
    void RunTheScript();

    int id = 0;
    int versionid = 0;
    QString sqlscript;
    QString sqlcondition;
    int executeOrder = 0;

private:
    DbConnection *_dbConnection;
};

class TUpdateScript {
public:
    TUpdateScript() = default;
    TUpdateScript(const QString &version, DbConnection *LocaldbConnection, DbConnection *dbConnection);

    /// Loads the `versions` row of that version text and its scripts in
    /// `executeOrder`, then key order.
    void PopulateVersion(const QString &VersionNumber);

    int id = 0;
    QString version;
    QString title;
    QString description;
    std::vector<std::unique_ptr<TUpdateSQL>> UpdateSQLList;

private:
    DbConnection *_dbConnection = nullptr;
    DbConnection *_LocaldbConnection = nullptr;
};

class TUpdateSoftware {
public:
    /// Loads every published version up to and including `version`, in key order.
    TUpdateSoftware(const QString &version, DbConnection *LocaldbConnection, DbConnection *dbConnection);

    std::vector<std::unique_ptr<TUpdateScript>> VersionList;

private:
    DbConnection *_dbConnection;
};
