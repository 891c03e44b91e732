#pragma once
// The customer record: one row of `customers` with its flags from
// `customer_options`. The record keeps no connection; every operation that
// touches the database is given one. A record read from the database
// remembers what it read, so its update writes only what was changed on it
// and refuses to overwrite a change someone else made meanwhile.

#include "platform/LoadedRow.h"

#include <QDateTime>
#include <QString>

class DbConnection;

class TCustomer {
public:
    /// A new customer: discount "0", `modified` now, everything else empty.
    TCustomer();
    /// An empty record (discount "" and no `modified`), then getCustomerByID.
    TCustomer(const QString &customerid, DbConnection &dbConnection);

    /// Loads the customer; an unknown number leaves the record as it was and
    /// `Found` unchanged. Throws DbError.
    void getCustomerByID(const QString &customerid, DbConnection &dbConnection);
    /// Inserts the record as a new customer with its options row, both or
    /// neither. A new customer starts without discount-club points.
    void CreateNewToDB(DbConnection &dbConnection);
    /// Writes the record over the customer with the same `id`, and creates or
    /// changes its options row; both or neither. A record read with
    /// getCustomerByID writes only the fields changed since, and throws
    /// StaleRowError (a DbError), writing nothing, when one of them was
    /// changed by someone else meanwhile; a record that was not read writes
    /// every field. Throws StaleRowError, writing nothing, when no customer
    /// has that `id` (deleted meanwhile).
    /// Both writers throw DbError naming the field, writing nothing, when a
    /// text is longer than its column holds.
    void UpdateToDB(DbConnection &dbConnection);

    QString id;
    QString name;
    QString address;
    QString postCode;
    QString city;
    QString country;
    QString ssn;
    QString phoneNo;
    QString faxNo;
    QString mobileNo;
    QString email;
    QString contactName;
    QString discount;
    int creditLimit = 0;
    int isHeildsali = 0;
    int allowCredit = 0;
    int discountClubMember = 0;
    double discountClubPoints = 0;
    QString contactLocation;
    QString note;
    int utkeyrsla = 0;
    int utibu = 0;
    int PaymentRuleID = 0;
    int useKrofupott = 0;
    QString customerDiscountGroup;
    QString customerPriceGroup;
    QDateTime modified;
    bool Found = false;
    bool isForeign = false;
    bool sendInvoiceToEmail = false;
    int exchangeRate = 0;

private:
    ColumnValues updateValues() const;
    ColumnValues optionValues() const;
    void rememberOptions();
    QString changedMeanwhile(const QStringList &columns) const;

    LoadedRow m_read;        // the `customers` row as read
    LoadedRow m_readOptions; // its `customer_options` row (0s when it had none)
};
