#pragma once
// The customer record: one row of `customers` with its flags from
// `customer_options`. The record keeps no connection; every operation that
// touches the database is given one.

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
    /// changes its options row; both or neither. Throws DbError, writing
    /// nothing, when no customer has that `id` (deleted meanwhile).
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
};
