#pragma once
// The header data of the connected company (the letterhead of invoices and
// booking sheets), read from `system`.`company`.

#include <QString>

class DbConnection;

class TCurrentCompanyInfo {
public:
    /// Keeps the connection (to the database "system"); reads nothing yet.
    explicit TCurrentCompanyInfo(DbConnection *dbConnection);

    /// Loads the company row of that id; no row gives empty fields. Throws
    /// DbError when the query fails.
    void GetCurrentCompanyInfo(const QString &compid);

    QString ID;
    QString Name;
    QString SSN;
    QString Address;
    QString PostCode;
    QString City; // the table has no town column: the post code line is used
    QString Vatnr;
    QString teleph;

private:
    DbConnection *m_connection;
};
