/*
 * Loads pending documents and their lines from `temp_kvittanir` and `temp_kvittanir_items`, adds
 * the `miniworkoptions` row for project work, and reads the work-order statuses from `options`.
 * TMiniWork builds on TTempInvoice: LoadMiniWorkFromDB runs the base load first, and
 * ChangeWorkStatus relies on the temp_kvittanir_id that load stored. The status list uses the
 * connection given at construction, while the document loads take one per call.
 */
#include "sales/UTempInvoice.h"

#include "platform/Db.h"

// ---------------------------------------------------------------------------
// TTempInvoice
// ---------------------------------------------------------------------------

TTempInvoice::TTempInvoice(DbConnection &dbconnection)
    : _dbconnection(&dbconnection)
{
}

// Defaulted here, so the destructor frees every line owned through the unique_ptrs in
// TempInvoiceLinesList.
TTempInvoice::~TTempInvoice() = default;

void TTempInvoice::LoadTempInvoiceFromDB(DbConnection &dbConnection, int tempinvoiceID)
{
    {
        // The header query sits in its own block so that the name q can be reused for the lines
        // query below.
        SqlQuery q(dbConnection, QStringLiteral(
            "select id, name, date, stada, tegund, gsm, simi, heimilisfang, nafn, trygging, to_date, vsk, sum, "
            "salesperson, customer, annad from temp_kvittanir where id = :tempinvoiceid"));
        q.bind(QStringLiteral("tempinvoiceid"), tempinvoiceID);
        q.exec();
        // Only the first row is read. With none, every header field keeps its earlier value, while
        // the lines are still loaded.
        if (q.next()) {
            id = q.asInteger(QStringLiteral("id"));
            name = q.asString(QStringLiteral("name"));
            date = q.asDateTime(QStringLiteral("date"));
            stada = q.asInteger(QStringLiteral("stada"));
            tegund = q.asString(QStringLiteral("tegund"));
            gsm = q.asString(QStringLiteral("gsm"));
            simi = q.asString(QStringLiteral("simi"));
            heimilisfang = q.asString(QStringLiteral("heimilisfang"));
            nafn = q.asString(QStringLiteral("nafn"));
            trygging = q.asString(QStringLiteral("trygging"));
            to_date = q.asDateTime(QStringLiteral("to_date"));
            vsk = q.asFloat(QStringLiteral("vsk"));
            sum = q.asFloat(QStringLiteral("sum"));
            salesperson = q.asString(QStringLiteral("salesperson"));
            customer = q.asString(QStringLiteral("customer"));
            annad = q.asString(QStringLiteral("annad"));
        }
    }

    // A second load replaces the lines instead of adding a second copy.
    TempInvoiceLinesList.clear();

    SqlQuery q(dbConnection, QStringLiteral(
        "select id, kvitt_name, vorunr, voruheiti, verd, afslattur, magn, samtals, vskFlokkur, deliverySlipNr "
        "from temp_kvittanir_items where kvitt_name = :tempinvoiceid order by id"));
    q.bind(QStringLiteral("tempinvoiceid"), tempinvoiceID);
    q.exec();
    while (q.next()) {
        // Each line is allocated on the heap and owned by the list from the push_back on.
        auto line = std::make_unique<TTempInvoiceLines>();
        line->id = q.asInteger(QStringLiteral("id"));
        line->kvitt_name = q.asInteger(QStringLiteral("kvitt_name"));
        line->vorunr = q.asString(QStringLiteral("vorunr"));
        line->voruheiti = q.asString(QStringLiteral("voruheiti"));
        line->verd = q.asFloat(QStringLiteral("verd"));
        line->afslattur = q.asFloat(QStringLiteral("afslattur"));
        line->magn = q.asFloat(QStringLiteral("magn"));
        line->samtals = q.asFloat(QStringLiteral("samtals"));
        line->vskFlokkur = q.asString(QStringLiteral("vskFlokkur"));
        line->deliverySlipNr = q.asInteger(QStringLiteral("deliverySlipNr"));
        TempInvoiceLinesList.push_back(std::move(line));
    }
}

// ---------------------------------------------------------------------------
// TMiniWork
// ---------------------------------------------------------------------------

TMiniWork::TMiniWork(DbConnection &dbconnection)
    : TTempInvoice(dbconnection)
{
}

void TMiniWork::LoadMiniWorkFromDB(DbConnection &dbConnection, int tempinvoiceID)
{
    // The header and lines are loaded, and replaced, even when no work-order row follows.
    LoadTempInvoiceFromDB(dbConnection, tempinvoiceID);

    SqlQuery q(dbConnection, QStringLiteral(
        "select temp_kvittanir_id, offer_id, kvittanir_id, workid, salesman, worker, Status, contact, Position, "
        "Comments, Phone, Title, optional from miniworkoptions where temp_kvittanir_id = :tempinvoiceid"));
    q.bind(QStringLiteral("tempinvoiceid"), tempinvoiceID);
    q.exec();
    // Without a row, none of the work-order fields is touched, temp_kvittanir_id included.
    if (!q.next())
        return;
    temp_kvittanir_id = q.asInteger(QStringLiteral("temp_kvittanir_id"));
    offer_id = q.asInteger(QStringLiteral("offer_id"));
    kvittanir_id = q.asInteger(QStringLiteral("kvittanir_id"));
    workid = q.asInteger(QStringLiteral("workid"));
    salesman = q.asString(QStringLiteral("salesman"));
    worker = q.asString(QStringLiteral("worker"));
    Status = q.asString(QStringLiteral("Status"));
    contact = q.asString(QStringLiteral("contact"));
    Position = q.asString(QStringLiteral("Position"));
    Comments = q.asString(QStringLiteral("Comments"));
    Phone = q.asString(QStringLiteral("Phone"));
    Title = q.asString(QStringLiteral("Title"));
    optional = q.asString(QStringLiteral("optional"));
}

void TMiniWork::ChangeWorkStatus(DbConnection &dbConnection, const QString &workstatusname)
{
    // Targets the row whose temp_kvittanir_id was stored by the last LoadMiniWorkFromDB; on an
    // unloaded object that id is 0. The Status member is not changed here, so it shows the old
    // value until the next load.
    SqlQuery q(dbConnection, QStringLiteral(
        "update miniworkoptions set Status = :newstatus where temp_kvittanir_id = :tempid"));
    q.bind(QStringLiteral("newstatus"), workstatusname);
    q.bind(QStringLiteral("tempid"), temp_kvittanir_id);
    q.exec();
}

// ---------------------------------------------------------------------------
// Statuses
// ---------------------------------------------------------------------------

TMiniWorkStatusList::TMiniWorkStatusList(DbConnection &dbconnection)
    : _dbconnection(&dbconnection)
{
}

// Uses the connection stored at construction, which must outlive the list.
void TMiniWorkStatusList::LoadFromDB()
{
    // Statuses sharing an id come in name order, the same on every run.
    SqlQuery q(*_dbconnection, QStringLiteral(
        "select Ctrl2, Value from options where OptionType = :optiontype order by Ctrl2, Value"));
    q.bind(QStringLiteral("optiontype"), QStringLiteral("miniworkstatus"));
    q.exec();
    // The list is cleared only after exec, so a query that throws leaves the earlier list in
    // place.
    MiniWorkStatusList.clear();
    while (q.next()) {
        auto status = std::make_unique<TMiniWorkStatus>();
        status->statusid = q.asInteger(QStringLiteral("Ctrl2"));
        status->statusname = q.asString(QStringLiteral("Value"));
        MiniWorkStatusList.push_back(std::move(status));
    }
}

// The field order matches the order of the values in appendRow: the id first, then the name.
DataSet TMiniWorkStatusList::DataSetMiniWorkStatusList() const
{
    DataSet ds;
    ds.addField(QStringLiteral("statusid"), QMetaType::Int);
    ds.addField(QStringLiteral("statusname"), QMetaType::QString);
    for (const auto &status : MiniWorkStatusList)
        ds.appendRow({status->statusid, status->statusname});
    return ds;
}
