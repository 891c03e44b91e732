/*
 * Fills the company header fields from one row of the company table, read on the connection given
 * at construction. GetCurrentCompanyInfo binds the id, uses only the first row found, and clears
 * every field when no row matches.
 */
#include "shell/uCurrentCompanyInfo.h"

#include "platform/Db.h"

TCurrentCompanyInfo::TCurrentCompanyInfo(DbConnection *dbConnection)
    : m_connection(dbConnection)
{
}

void TCurrentCompanyInfo::GetCurrentCompanyInfo(const QString &compid)
{
    SqlQuery q(*m_connection, QStringLiteral("select name, id, vsknr, heimilli, simi, Postnr, kennitala "
                                             "from company where id = :id"));
    q.bind(QStringLiteral("id"), compid);
    q.exec();
    if (q.next()) {
        ID = q.asString(QStringLiteral("id"));
        Name = q.asString(QStringLiteral("name"));
        SSN = q.asString(QStringLiteral("kennitala"));
        Address = q.asString(QStringLiteral("heimilli"));
        PostCode = q.asString(QStringLiteral("Postnr"));
        City = PostCode;
        Vatnr = q.asString(QStringLiteral("vsknr"));
        teleph = q.asString(QStringLiteral("simi"));
    } else {
        // All eight fields are cleared, so values of a company loaded before do not linger when
        // the id has no row.
        ID = Name = SSN = Address = PostCode = City = Vatnr = teleph = QString();
    }
}
