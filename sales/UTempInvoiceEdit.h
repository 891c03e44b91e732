#pragma once
// Changes to a pending document (a work order or a service agreement) made
// on the project-hours screens: its lines added, changed and removed, its
// date and description, and its soft delete. A line change and the
// document's stored totals (`sum`, `vsk`) are written in one transaction, so
// the header always matches its lines.

#include <QDateTime>
#include <QString>

class DbConnection;

class TTempInvoiceEdit {
public:
    struct Line {
        QString vorunr;
        QString voruheiti;
        double verd = 0;      // unit price including VAT
        double magn = 0;      // quantity; hours for project work
        double afslattur = 0; // discount in percent
        int vskFlokkur = 1;   // VAT class id
    };

    /// verd × magn × (1 − afslattur/100).
    static double LineTotal(const Line &line);

    /// Adds a line to document `tempinvoiceID`; returns the line's id. Throws DbError.
    static int AddLine(DbConnection &db, int tempinvoiceID, const Line &line);
    /// Writes line `lineID` of the document anew (its total computed).
    static void UpdateLine(DbConnection &db, int tempinvoiceID, int lineID, const Line &line);
    static void DeleteLine(DbConnection &db, int tempinvoiceID, int lineID);
    /// The document's date and description.
    static void UpdateHeader(DbConnection &db, int tempinvoiceID, const QDateTime &date, const QString &annad);
    /// Marks the document deleted (`stada` 1); rows are never removed.
    static void MarkDeleted(DbConnection &db, int tempinvoiceID);
    /// Recomputes the document's `sum` and `vsk` from its lines.
    static void UpdateTotals(DbConnection &db, int tempinvoiceID);
};
