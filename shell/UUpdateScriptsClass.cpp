/*
 * Loads the published update scripts from the cloud database and checks or runs each one on the
 * company database. TUpdateSoftware finds the key of the given version text and builds one
 * TUpdateScript for each version whose key is not above it. Each TUpdateScript then loads its own
 * row and its scripts, and hands every TUpdateSQL the company connection rather than the cloud
 * one.
 */
#include "shell/UUpdateScriptsClass.h"

#include "platform/Db.h"

namespace {
const char *const kVersionId = "select id from versions where version = :version";
const char *const kVersionsUpTo = "SELECT version FROM versions WHERE versions.id <= :id ORDER BY versions.id";
const char *const kVersion = "select * from versions where version = :version";
const char *const kScripts = "select * from versions_sqlscripts where versionid = :version order by executeOrder, id";
} // namespace

TUpdateSQL::TUpdateSQL(DbConnection *dbConnection)
    : _dbConnection(dbConnection)
{
}

bool TUpdateSQL::AreConditionsMeet()
{
    // The condition runs on the connection given at construction, the company database.
    SqlQuery q(*_dbConnection, sqlcondition);
    q.exec();
    // Needed exactly when the condition yields no first row; any row means the change is already
    // there.
    return !q.next();
}

void TUpdateSQL::RunTheScript()
{
    SqlQuery::executeBatch(*_dbConnection, sqlscript);
}

TUpdateScript::TUpdateScript(const QString &version, DbConnection *LocaldbConnection, DbConnection *dbConnection)
    : _dbConnection(dbConnection)
    , _LocaldbConnection(LocaldbConnection)
{
    PopulateVersion(version);
}

void TUpdateScript::PopulateVersion(const QString &VersionNumber)
{
    SqlQuery v(*_dbConnection, QString::fromLatin1(kVersion));
    v.bind(QStringLiteral("version"), VersionNumber);
    v.exec();
    if (!v.next())
        return; // a version text without a row: an empty entry
    id = v.asInteger(QStringLiteral("id"));
    version = v.asString(QStringLiteral("version"));
    title = v.asString(QStringLiteral("title"));
    description = v.asString(QStringLiteral("description"));

    SqlQuery s(*_dbConnection, QString::fromLatin1(kScripts));
    // Scripts are keyed by the version's numeric id, not its text.
    s.bind(QStringLiteral("version"), id);
    s.exec();
    while (s.next()) {
        // Each script gets the company connection, since conditions and scripts run there.
        auto sql = std::make_unique<TUpdateSQL>(_LocaldbConnection);
        sql->id = s.asInteger(QStringLiteral("id"));
        sql->versionid = s.asInteger(QStringLiteral("versionid"));
        sql->sqlscript = s.asString(QStringLiteral("sqlscript"));
        sql->sqlcondition = s.asString(QStringLiteral("sqlcondition"));
        sql->executeOrder = s.asInteger(QStringLiteral("executeOrder"));
        UpdateSQLList.push_back(std::move(sql));
    }
}

TUpdateSoftware::TUpdateSoftware(const QString &version, DbConnection *LocaldbConnection, DbConnection *dbConnection)
    : _dbConnection(dbConnection)
{
    SqlQuery find(*_dbConnection, QString::fromLatin1(kVersionId));
    find.bind(QStringLiteral("version"), version);
    find.exec();
    // An unknown version text gives 0, and the list then takes only rows whose id is 0 or less.
    const int upTo = find.next() ? find.asInteger(0) : 0;

    SqlQuery list(*_dbConnection, QString::fromLatin1(kVersionsUpTo));
    list.bind(QStringLiteral("id"), upTo);
    list.exec();
    while (list.next())
        VersionList.push_back(std::make_unique<TUpdateScript>(list.asString(0), LocaldbConnection, _dbConnection));
}
