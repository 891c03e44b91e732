-- Demo sales: the tills' receipts from 1 September to 17 December 2026, with
-- their lines, payments and, for credit customers, account invoices.
--
-- Everything is derived from the items and customers already loaded, so the
-- lines always name items that exist. Choices are made with CRC32 of fixed
-- texts rather than RAND(), so every load gives the same rows.
--   * 15 to 45 receipts a day (busy Saturdays, quiet Sundays, a December rush)
--   * most receipts without a customer; some for a known customer; about one
--     in seven on account (payment type 7) for a customer with credit, each
--     with its `reikningur` row and customer-account entry
--   * the customer's fixed discount on unlocked items, a few promotions,
--     a few returns (negative quantities) and credit invoices
--   * payments in cash, debit and credit card, Netgíró, a few part-paid with a
--     gift certificate; totals and VAT per class computed from the lines
-- Payment types (`greidsluform`): 3 is cash, the type to which the booking
-- sheet adds the change money; 7 is a sale on account.
-- The receipts are left open (`isLokid` 0); the demo Z reports close them.

INSERT INTO greidsluform (id, Nafn) VALUES
 (1,'Kreditkort'),
 (2,'Debetkort'),
 (3,'Peningar'),
 (4,'Gjafabréf'),
 (5,'Inneign'),
 (6,'Netgíró'),
 (7,'Reikningur');

-- Items that can be sold from the shelf, numbered 1..n.
CREATE TEMPORARY TABLE demo_items AS
SELECT ROW_NUMBER() OVER (ORDER BY i.id) AS n,
       i.id, i.name, i.cost_vsk, i.VSK, i.voruflokkur1, i.inncost, i.discount, i.discount_locked,
       COALESCE(v.VSK, CASE i.VSK WHEN 1 THEN 24 WHEN 2 THEN 11 ELSE 0 END) AS rate,
       COALESCE(f.yfirflokkur, '') AS parent
FROM items i
LEFT JOIN vsk_flokkar v ON v.id = i.VSK
LEFT JOIN voruflokkar f ON f.nr = i.voruflokkur1
WHERE i.Ovirk = 0 AND i.gjafabref = 0 AND i.cost_vsk > 0;
ALTER TABLE demo_items ADD PRIMARY KEY (n);
SELECT COUNT(*) INTO @demo_nitems FROM demo_items;

CREATE TEMPORARY TABLE demo_customers AS
SELECT ROW_NUMBER() OVER (ORDER BY id) AS n, id FROM customers;
ALTER TABLE demo_customers ADD PRIMARY KEY (n);
SELECT COUNT(*) INTO @demo_ncustomers FROM demo_customers;

CREATE TEMPORARY TABLE demo_credit AS
SELECT ROW_NUMBER() OVER (ORDER BY id) AS n, id FROM customers WHERE allowCredit = 1;
ALTER TABLE demo_credit ADD PRIMARY KEY (n);
SELECT COUNT(*) INTO @demo_ncredit FROM demo_credit;

-- The receipts of each day: day d (0 = 1 September), receipt r of that day.
CREATE TEMPORARY TABLE demo_receipts AS
SELECT d.seq AS d, r.seq AS r,
       TIMESTAMP(DATE('2026-09-01') + INTERVAL d.seq DAY)
         + INTERVAL (32400 + CRC32(CONCAT('time', d.seq, '.', r.seq)) % 32400) SECOND AS dt,
       CRC32(CONCAT('kind', d.seq, '.', r.seq)) % 100 AS kind,
       CRC32(CONCAT('who', d.seq, '.', r.seq)) AS who
FROM seq_0_to_107 d
JOIN seq_1_to_60 r
WHERE r.seq <= 18 + CRC32(CONCAT('count', d.seq)) % 10
        + CASE DAYOFWEEK(DATE('2026-09-01') + INTERVAL d.seq DAY) WHEN 7 THEN 10 WHEN 1 THEN -12 ELSE 0 END
        + CASE WHEN d.seq >= 91 THEN 15 ELSE 0 END;

INSERT INTO kvittanir (date, customer, salesperson, isReikningur, HAfslattur, NrKassa, Sma_SEQ, Heil_SEQ)
SELECT x.dt,
       COALESCE(CASE WHEN x.kind >= 86 THEN (SELECT c.id FROM demo_credit c WHERE c.n = 1 + x.who % @demo_ncredit)
                     WHEN x.kind >= 70 THEN (SELECT c.id FROM demo_customers c WHERE c.n = 1 + x.who % @demo_ncustomers)
                END, ''),
       ELT(1 + CRC32(CONCAT('clerk', x.d, '.', x.r)) % 5, 'Anna', 'Bjarki', 'Guðrún', 'Hlynur', 'Sólveig'),
       CASE WHEN x.kind >= 86 AND @demo_ncredit > 0 THEN 1 ELSE 0 END,
       CASE WHEN x.kind < 86 AND CRC32(CONCAT('whole', x.d, '.', x.r)) % 60 = 0 THEN 0.9 ELSE 1 END,
       CASE WHEN x.kind >= 86 THEN 1 ELSE 1 + CRC32(CONCAT('till', x.d, '.', x.r)) % 2 END,
       CAST(41000 + x.rn AS CHAR),
       x.rn
FROM (SELECT t.*, ROW_NUMBER() OVER (ORDER BY t.dt, t.d, t.r) AS rn FROM demo_receipts t) x
ORDER BY x.rn;

-- Lines: one to four per receipt, more on account. A receipt is a return
-- (every quantity negative) about once in 150, and an account invoice is a
-- credit invoice about once in 40. Items locked against discounts get none;
-- others get the largest of the item's, the customer's and a promotion's.
CREATE TEMPORARY TABLE demo_lines AS
SELECT k.id AS kid, k.date, l.seq AS ln,
       1 + CRC32(CONCAT('item', k.id, '.', l.seq)) % @demo_nitems AS itemno,
       CASE WHEN (k.isReikningur = 0 AND CRC32(CONCAT('return', k.id)) % 150 = 0)
              OR (k.isReikningur = 1 AND CRC32(CONCAT('credit', k.id)) % 40 = 0) THEN -1 ELSE 1 END
       * CASE WHEN CRC32(CONCAT('qty', k.id, '.', l.seq)) % 100 < 70 THEN 1
              WHEN CRC32(CONCAT('qty', k.id, '.', l.seq)) % 100 < 90 THEN 2
              ELSE 2 + CRC32(CONCAT('qty', k.id, '.', l.seq)) % 5 + 3 * k.isReikningur END AS magn,
       COALESCE(c.discount + 0, 0) AS customerDiscount,
       CASE WHEN CRC32(CONCAT('promo', k.id, '.', l.seq)) % 25 = 0 THEN 10 ELSE 0 END AS promo
FROM kvittanir k
JOIN seq_1_to_7 l ON l.seq <= 1 + CRC32(CONCAT('lines', k.id)) % 4 + 2 * k.isReikningur
LEFT JOIN customers c ON c.id = k.customer;
ALTER TABLE demo_lines ADD KEY (itemno);

INSERT INTO kvittanir_items (date, kvitt_id, vorunr, voruheiti, verd, afslattur, magn, vskFlokkur, samtals,
                             Voruflokkur, Yfirflokkur, Kostnadarverd, VSKProsenta, isLokid)
SELECT y.date, y.kid, y.id, y.name, y.cost_vsk, y.afsl, y.magn, y.VSK,
       y.cost_vsk * y.magn * (100 - y.afsl) / 100,
       y.voruflokkur1, y.parent, y.inncost, y.rate, 0
FROM (SELECT x.kid, x.date, x.ln, x.magn, i.id, i.name, i.cost_vsk, i.VSK, i.voruflokkur1, i.parent, i.inncost, i.rate,
             CASE WHEN i.discount_locked = 1 THEN 0
                  ELSE GREATEST(i.discount, x.customerDiscount, x.promo) END AS afsl
      FROM demo_lines x JOIN demo_items i ON i.n = x.itemno) y
ORDER BY y.kid, y.ln;

-- Without sellable items there is nothing to sell.
DELETE FROM kvittanir WHERE NOT EXISTS (SELECT 1 FROM kvittanir_items l WHERE l.kvitt_id = kvittanir.id);

-- Totals and the VAT of each class, from the lines.
UPDATE kvittanir k
JOIN (SELECT kvitt_id,
             SUM(samtals) AS s,
             SUM(CASE WHEN vskFlokkur = 1 THEN samtals * VSKProsenta / (100 + VSKProsenta) ELSE 0 END) AS a,
             SUM(CASE WHEN vskFlokkur = 2 THEN samtals * VSKProsenta / (100 + VSKProsenta) ELSE 0 END) AS b,
             SUM(CASE WHEN vskFlokkur = 3 THEN samtals * VSKProsenta / (100 + VSKProsenta) ELSE 0 END) AS c
      FROM kvittanir_items GROUP BY kvitt_id) t ON t.kvitt_id = k.id
SET k.sum = t.s, k.VSKA = t.a, k.VSKB = t.b, k.VSKC = t.c, k.vsk = t.a + t.b + t.c;

-- Discount-club members earn a point per 100 kr.
UPDATE kvittanir k JOIN customers c ON c.id = k.customer
SET k.PunktarInn = FLOOR(k.sum / 100)
WHERE c.discountClubMember = 1 AND k.sum > 0;

-- Wholesale customers' receipts go on numbered delivery notes.
UPDATE kvittanir k
JOIN (SELECT k2.id, ROW_NUMBER() OVER (ORDER BY k2.id) AS rn
      FROM kvittanir k2 JOIN customers c ON c.id = k2.customer
      WHERE c.isHeildsali = 1) t ON t.id = k.id
SET k.afh_nr = 3000 + t.rn;

-- Payments: one per receipt, of the amount after the whole-receipt discount
-- (`sum` × `HAfslattur`); about one in twelve larger receipts is part-paid
-- with a gift certificate of 5.000 kr.
INSERT INTO kvittanir_greidsla (date, kvittun_nr, greidslu_nr, gjafabref_nr, inneign_nr, upphaed, isLokid, slip)
SELECT k.date, k.id, p.type, '', '',
       k.sum * k.HAfslattur - CASE WHEN p.gift THEN 5000 ELSE 0 END,
       0,
       CASE p.type
         WHEN 2 THEN CONCAT('Debetkort ****', LPAD(CRC32(CONCAT('card', k.id)) % 10000, 4, '0'),
                            ' Heimild ', LPAD(CRC32(CONCAT('auth', k.id)) % 1000000, 6, '0'))
         WHEN 1 THEN CONCAT(ELT(1 + CRC32(CONCAT('brand', k.id)) % 2, 'VISA', 'Mastercard'), ' ****',
                            LPAD(CRC32(CONCAT('card', k.id)) % 10000, 4, '0'),
                            ' Heimild ', LPAD(CRC32(CONCAT('auth', k.id)) % 1000000, 6, '0'))
         ELSE '' END
FROM kvittanir k
JOIN (SELECT k3.id,
             CASE WHEN k3.isReikningur = 1 THEN 7
                  ELSE ELT(1 + CRC32(CONCAT('pay', k3.id)) % 20, 3,3,3,2,2,2,2,2,2,2,2,1,1,1,1,1,1,6,6,2) END AS type,
             (k3.isReikningur = 0 AND k3.sum * k3.HAfslattur > 8000 AND CRC32(CONCAT('gift', k3.id)) % 12 = 0) AS gift
      FROM kvittanir k3) p ON p.id = k.id
ORDER BY k.id;

INSERT INTO kvittanir_greidsla (date, kvittun_nr, greidslu_nr, gjafabref_nr, inneign_nr, upphaed, isLokid, slip)
SELECT k.date, k.id, 4, CONCAT('G', 7000 + ROW_NUMBER() OVER (ORDER BY k.id)), '', 5000, 0, ''
FROM kvittanir k
WHERE k.isReikningur = 0 AND k.sum * k.HAfslattur > 8000 AND CRC32(CONCAT('gift', k.id)) % 12 = 0
ORDER BY k.id;

-- Account invoices: a cash invoice falls due in 14 days; a monthly invoice
-- on the 1st of the next month with its final due date ten days later.
-- Invoices whose final due date has passed are mostly paid.
INSERT INTO reikningur (reikn_nr, date, custid, payment, gironr, gjalddagi, eindagi, greitt, Athugasemd,
                        bakfaerdur, SMAreikn_nr, KvittunID)
SELECT '', z.date, z.custid, z.payment, z.gironr, z.gjalddagi, z.eindagi,
       CASE WHEN z.eindagi < '2026-12-17' AND CRC32(CONCAT('paid', z.kid)) % 8 <> 0 THEN 1 ELSE 0 END,
       z.note, '0', '0', z.kid
FROM (SELECT k.id AS kid, k.date + INTERVAL 1 MINUTE AS date, k.customer AS custid, ROUND(k.sum) AS payment,
             CASE WHEN c.useKrofupott = 1 THEN CONCAT('0133-66-', LPAD(k.id, 6, '0')) ELSE '' END AS gironr,
             CASE WHEN c.PaymentRuleID = 1 THEN LAST_DAY(k.date) + INTERVAL 1 DAY
                  ELSE DATE(k.date) + INTERVAL 14 DAY END AS gjalddagi,
             CASE WHEN c.PaymentRuleID = 1 THEN LAST_DAY(k.date) + INTERVAL 11 DAY
                  ELSE DATE(k.date) + INTERVAL 14 DAY END AS eindagi,
             ELT(1 + CRC32(CONCAT('note', k.id)) % 12, '', '', '', '', '', '', '',
                 CONCAT('Pöntun nr. ', 4000 + k.id % 1000), 'Afhent á verkstað', 'Sótt af bílstjóra',
                 'Verk nr. 12', 'Vinsamlegast greiðið fyrir eindaga') AS note
      FROM kvittanir k JOIN customers c ON c.id = k.customer
      WHERE k.isReikningur = 1) z
ORDER BY z.kid;

INSERT INTO reikninga_faerslur (dags, afh_nr, kvittun_nr, upphaed, reikningsnr, cust_id)
SELECT r.date, '', r.KvittunID, -r.payment, r.id, r.custid FROM reikningur r ORDER BY r.id;

DROP TEMPORARY TABLE demo_lines;
DROP TEMPORARY TABLE demo_receipts;
DROP TEMPORARY TABLE demo_credit;
DROP TEMPORARY TABLE demo_customers;
DROP TEMPORARY TABLE demo_items;
