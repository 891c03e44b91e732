#pragma once
// What every benchmark prints: each timing taken several times, side by side
// with its floor in the same run, as min / median / max, and the ratio of
// the medians. Also the floor of a list: the same statement's rows fetched
// raw with MariaDB Connector/C (mysql_use_result) and thrown away.

#include "platform/Db.h"

#include <QElapsedTimer>
#include <QSqlDriver>
#include <QVariant>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mariadb/mysql.h>
#include <vector>

struct Timings {
    std::vector<double> ms;
    void add(double v) { ms.push_back(v); }
    double min() const { return *std::min_element(ms.begin(), ms.end()); }
    double max() const { return *std::max_element(ms.begin(), ms.end()); }
    double median() const
    {
        std::vector<double> s = ms;
        std::sort(s.begin(), s.end());
        const size_t n = s.size();
        return n % 2 ? s[n / 2] : (s[n / 2 - 1] + s[n / 2]) / 2;
    }
};

inline double timeMs(const std::function<void()> &work)
{
    QElapsedTimer t;
    t.start();
    work();
    return t.nsecsElapsed() / 1e6;
}

/// Runs `ours` and `floor` `runs` times each, alternating, after one warm-up
/// of each.
inline void sideBySide(int runs, const std::function<void()> &ours, const std::function<void()> &floor, Timings &o,
                       Timings &f)
{
    ours();
    floor();
    for (int i = 0; i < runs; ++i) {
        o.add(timeMs(ours));
        f.add(timeMs(floor));
    }
}

/// Prints one comparison; returns the ratio of the medians.
inline double report(const char *what, const Timings &ours, const char *floorName, const Timings &floor)
{
    const double ratio = ours.median() / floor.median();
    std::printf("%s\n", what);
    std::printf("  ours    min %9.1f  median %9.1f  max %9.1f ms\n", ours.min(), ours.median(), ours.max());
    std::printf("  %-7s min %9.1f  median %9.1f  max %9.1f ms\n", floorName, floor.min(), floor.median(), floor.max());
    std::printf("  ratio (medians) %.2f\n", ratio);
    return ratio;
}

/// The client library handle of a connection (the benchmark's floor runs on
/// the screen's own connection); nullptr, said on stderr, when it has none.
inline MYSQL *handleOf(DbConnection &connection)
{
    const QVariant h = connection.database().driver()->handle();
    if (!h.typeName() || (std::strcmp(h.typeName(), "MYSQL*") != 0 && std::strcmp(h.typeName(), "st_mysql*") != 0)) {
        std::fprintf(stderr, "No client library handle\n");
        return nullptr;
    }
    return *static_cast<MYSQL *const *>(h.constData());
}

/// Fetches every row of `sql` unbuffered and discards it; the row count,
/// or -1 on an error (printed). Reads every result of a CALL.
inline long long rawFetch(MYSQL *mysql, const QByteArray &sql)
{
    if (mysql_real_query(mysql, sql.constData(), static_cast<unsigned long>(sql.size())) != 0) {
        std::fprintf(stderr, "raw fetch failed: %s\n", mysql_error(mysql));
        return -1;
    }
    long long rows = 0;
    do {
        if (MYSQL_RES *r = mysql_use_result(mysql)) {
            while (mysql_fetch_row(r))
                ++rows;
            mysql_free_result(r);
        }
    } while (mysql_more_results(mysql) && mysql_next_result(mysql) == 0);
    return rows;
}

/// Prints the server's plan of `sql`, a line per table, and tells whether
/// every table with a condition or a join is read through an index: false
/// when one is read whole and its rows tested against a condition or held in
/// a join buffer (a range or a key no index served).
inline bool printPlan(MYSQL *mysql, const QByteArray &sql)
{
    const QByteArray explain = "EXPLAIN " + sql;
    if (mysql_real_query(mysql, explain.constData(), static_cast<unsigned long>(explain.size())) != 0) {
        std::fprintf(stderr, "EXPLAIN failed: %s\n", mysql_error(mysql));
        return false;
    }
    MYSQL_RES *r = mysql_store_result(mysql);
    if (!r)
        return false;
    // Columns: id select_type table type possible_keys key key_len ref rows Extra
    bool indexed = true;
    while (MYSQL_ROW row = mysql_fetch_row(r)) {
        auto cell = [&row](int i) { return row[i] ? row[i] : "NULL"; };
        const bool whole = std::strcmp(cell(3), "ALL") == 0;
        const bool narrowed = std::strstr(cell(9), "Using where") || std::strstr(cell(9), "join buffer");
        std::printf("    plan: %-20s %-7s key %-24s rows %-8s %s%s\n", cell(2), cell(3), cell(5), cell(8), cell(9),
                    whole && narrowed ? "  <- read whole" : "");
        indexed = indexed && !(whole && narrowed);
    }
    mysql_free_result(r);
    return indexed;
}
