#pragma once
// Pending sales documents: registered project work (kinds "W" and "V") and
// service agreements ("P"), one `temp_kvittanir` header with its lines in
// `temp_kvittanir_items`; project work also has its work-order row in
// `miniworkoptions`. The statuses a work order can take are rows of
// `options`. These classes only read, except ChangeWorkStatus; the rows are
// never deleted (`stada` 1 marks a deleted or ended document).

#include "platform/DataSet.h"

#include <QDateTime>
#include <QString>
#include <memory>
#include <vector>

class DbConnection;

/// One line of a pending document.
class TTempInvoiceLines {
public:
    int id = 0;
    int kvitt_name = 0; // the owning temp_kvittanir.id
    QString vorunr;
    QString voruheiti;
    double verd = 0;
    double afslattur = 0; // percent, with its decimals as stored (12.5)
    double magn = 0;
    double samtals = 0;
    QString vskFlokkur;
    int deliverySlipNr = 0;

private:
    DbConnection *_dbconnection = nullptr; // set by nothing; kept for the record's shape
};

/// A pending document with its lines.
class TTempInvoice {
public:
    enum TTempInvoiceType { iWork, sContract };

    explicit TTempInvoice(DbConnection &dbconnection);
    virtual ~TTempInvoice();
    TTempInvoice(const TTempInvoice &) = delete;
    TTempInvoice &operator=(const TTempInvoice &) = delete;

    /// Reads header `tempinvoiceID` (the fields keep their values when there
    /// is no such row) and its lines. A second load replaces the lines of the
    /// first instead of adding to them. Throws DbError.
    void LoadTempInvoiceFromDB(DbConnection &dbConnection, int tempinvoiceID);

    int id = 0;
    QString name;
    QDateTime date;
    QString customer;
    QString salesperson;
    double sum = 0;
    double vsk = 0;
    QDateTime to_date;
    QString trygging;
    QString nafn;
    QString heimilisfang;
    QString simi;
    QString gsm;
    QString tegund; // "W" or "V" project work, "P" service agreement
    int stada = 0;  // 0 live, 1 deleted or ended
    QString annad;
    TTempInvoiceType tempInvoiceType = iWork; // neither set nor read by any operation
    std::vector<std::unique_ptr<TTempInvoiceLines>> TempInvoiceLinesList;

    DbConnection &dbconnection() const { return *_dbconnection; }

private:
    DbConnection *_dbconnection;
};

/// A pending document of project work with its work-order row.
class TMiniWork : public TTempInvoice {
public:
    explicit TMiniWork(DbConnection &dbconnection);

    /// LoadTempInvoiceFromDB, then the `miniworkoptions` row; without one the
    /// work-order fields keep their values.
    void LoadMiniWorkFromDB(DbConnection &dbConnection, int tempinvoiceID);
    /// Sets the work order's `Status` in the database (no history row).
    void ChangeWorkStatus(DbConnection &dbConnection, const QString &workstatusname);

    int temp_kvittanir_id = 0;
    int offer_id = 0;
    int kvittanir_id = 0; // the sale that invoiced the work; 0 until invoiced
    int workid = 0;
    QString salesman;
    QString worker;
    QString Status;
    QString contact;
    QString Position;
    QString Comments;
    QString Phone;
    QString Title;
    QString optional;
};

/// One work-order status.
class TMiniWorkStatus {
public:
    TMiniWorkStatus() = default;
    int statusid = 0;
    QString statusname;
};

/// The work-order statuses, in ascending status id.
class TMiniWorkStatusList {
public:
    explicit TMiniWorkStatusList(DbConnection &dbconnection);

    /// Reads the statuses; a second load replaces the first. Throws DbError.
    void LoadFromDB();
    /// A new dataset with the fields "statusid" and "statusname", one row per
    /// status in list order; the caller owns it.
    DataSet DataSetMiniWorkStatusList() const;

    std::vector<std::unique_ptr<TMiniWorkStatus>> MiniWorkStatusList;

private:
    DbConnection *_dbconnection;
};
