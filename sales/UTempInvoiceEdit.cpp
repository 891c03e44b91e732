#include "sales/UTempInvoiceEdit.h"

#include "platform/Db.h"

namespace {

const char *const SqlInsertLine =
    "insert into temp_kvittanir_items (kvitt_name, vorunr, voruheiti, verd, afslattur, magn, samtals, vskFlokkur) "
    "values (:kvitt_name, :vorunr, :voruheiti, :verd, :afslattur, :magn, :samtals, :vskFlokkur)";
const char *const SqlUpdateLine =
    "update temp_kvittanir_items set vorunr = :vorunr, voruheiti = :voruheiti, verd = :verd, afslattur = :afslattur, "
    "magn = :magn, samtals = :samtals, vskFlokkur = :vskFlokkur where id = :id and kvitt_name = :kvitt_name";
const char *const SqlDeleteLine = "delete from temp_kvittanir_items where id = :id and kvitt_name = :kvitt_name";
// The VAT share of each line's gross total: amount × r / (100 + r), r the
// rate of the line's VAT class (a class that is not there counts no VAT).
const char *const SqlTotals =
    "update temp_kvittanir set "
    "sum = (select coalesce(sum(l.samtals), 0) from temp_kvittanir_items l where l.kvitt_name = :id1), "
    "vsk = (select coalesce(sum(l.samtals * v.VSK / (100 + v.VSK)), 0) from temp_kvittanir_items l "
    "join vsk_flokkar v on v.id = l.vskFlokkur where l.kvitt_name = :id2) "
    "where id = :id3";
const char *const SqlHeader = "update temp_kvittanir set date = :date, annad = :annad where id = :id";
const char *const SqlMarkDeleted = "update temp_kvittanir set stada = :status where id = :id";

void bindLine(SqlQuery &q, int tempinvoiceID, const TTempInvoiceEdit::Line &line)
{
    q.bind(QStringLiteral("kvitt_name"), tempinvoiceID);
    q.bind(QStringLiteral("vorunr"), line.vorunr);
    q.bind(QStringLiteral("voruheiti"), line.voruheiti);
    q.bind(QStringLiteral("verd"), line.verd);
    q.bind(QStringLiteral("afslattur"), line.afslattur);
    q.bind(QStringLiteral("magn"), line.magn);
    q.bind(QStringLiteral("samtals"), TTempInvoiceEdit::LineTotal(line));
    q.bind(QStringLiteral("vskFlokkur"), line.vskFlokkur);
}

} // namespace

double TTempInvoiceEdit::LineTotal(const Line &line) { return line.verd * line.magn * (1 - line.afslattur / 100); }

void TTempInvoiceEdit::UpdateTotals(DbConnection &db, int tempinvoiceID)
{
    SqlQuery q(db, QString::fromLatin1(SqlTotals));
    q.bind(QStringLiteral("id1"), tempinvoiceID);
    q.bind(QStringLiteral("id2"), tempinvoiceID);
    q.bind(QStringLiteral("id3"), tempinvoiceID);
    q.exec();
}

int TTempInvoiceEdit::AddLine(DbConnection &db, int tempinvoiceID, const Line &line)
{
    DbTransaction transaction(db);
    SqlQuery q(db, QString::fromLatin1(SqlInsertLine));
    bindLine(q, tempinvoiceID, line);
    q.exec();
    const int id = int(SqlQuery::lastInsertId(db));
    UpdateTotals(db, tempinvoiceID);
    transaction.commit();
    return id;
}

void TTempInvoiceEdit::UpdateLine(DbConnection &db, int tempinvoiceID, int lineID, const Line &line)
{
    DbTransaction transaction(db);
    SqlQuery q(db, QString::fromLatin1(SqlUpdateLine));
    bindLine(q, tempinvoiceID, line);
    q.bind(QStringLiteral("id"), lineID);
    q.exec();
    UpdateTotals(db, tempinvoiceID);
    transaction.commit();
}

void TTempInvoiceEdit::DeleteLine(DbConnection &db, int tempinvoiceID, int lineID)
{
    DbTransaction transaction(db);
    SqlQuery q(db, QString::fromLatin1(SqlDeleteLine));
    q.bind(QStringLiteral("id"), lineID);
    q.bind(QStringLiteral("kvitt_name"), tempinvoiceID);
    q.exec();
    UpdateTotals(db, tempinvoiceID);
    transaction.commit();
}

void TTempInvoiceEdit::UpdateHeader(DbConnection &db, int tempinvoiceID, const QDateTime &date, const QString &annad)
{
    SqlQuery q(db, QString::fromLatin1(SqlHeader));
    q.bind(QStringLiteral("date"), date);
    q.bind(QStringLiteral("annad"), annad);
    q.bind(QStringLiteral("id"), tempinvoiceID);
    q.exec();
}

void TTempInvoiceEdit::MarkDeleted(DbConnection &db, int tempinvoiceID)
{
    SqlQuery q(db, QString::fromLatin1(SqlMarkDeleted));
    q.bind(QStringLiteral("status"), 1);
    q.bind(QStringLiteral("id"), tempinvoiceID);
    q.exec();
}
