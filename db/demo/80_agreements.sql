-- The customers' accounting journal, as the bookkeeping writes it: each
-- account invoice a debit on its date, and payments of the invoices that
-- were paid (most of them, some a month later than due). A few recent
-- entries relative to today, so that every age bucket of the receivables
-- screen has something in it whenever the demo runs.
INSERT INTO accountingjournal (CustomerID, Amount, date)
SELECT r.custid, r.payment, r.date
FROM reikningur r
JOIN customers c ON c.id = r.custid AND c.allowCredit = 1;

INSERT INTO accountingjournal (CustomerID, Amount, date)
SELECT r.custid, -r.payment,
       COALESCE(r.eindagi, DATE(r.date)) + INTERVAL (CRC32(CONCAT('paid', r.id)) % 40) DAY + INTERVAL 14 HOUR
FROM reikningur r
JOIN customers c ON c.id = r.custid AND c.allowCredit = 1
WHERE r.greitt = 1 OR CRC32(CONCAT('paid', r.id)) % 5 <> 0;

INSERT INTO accountingjournal (CustomerID, Amount, date)
SELECT c.id,
       1000 * (5 + CRC32(CONCAT('recent', c.id, '.', k.n)) % 90),
       NOW() - INTERVAL (CRC32(CONCAT('age', c.id, '.', k.n)) % ELT(k.n, 30, 120, 900)) DAY
             - INTERVAL (CRC32(CONCAT('hour', c.id, '.', k.n)) % 10) HOUR
FROM customers c
JOIN (SELECT 1 AS n UNION ALL SELECT 2 UNION ALL SELECT 3) k
WHERE c.allowCredit = 1 AND CRC32(CONCAT('owes', c.id)) % 4 <> 0;
