-- Demo till settlements (Z reports) and the account keys of the booking sheet.
--
-- One Z report per till and day, built from the receipts themselves so the
-- settlements always match the sales: VAT-class totals from the lines, the
-- counted takings per payment type from the payments. The last day of sales
-- is left open, as a shop's current day is. The Z report closes its receipts
-- (`isLokid` = its id on the receipt, its lines and its payments).
-- Only receipts no Z report has closed yet are settled, so loading this file
-- again adds nothing.

-- Account keys. The first six rows are, in this order, the accounts of
-- VAT A, VAT B and VAT C sales, gift certificates issued, payments on
-- account and cash paid out; then one row per payment type.
INSERT IGNORE INTO bokhaldslyklar (id, lykill, Texti, greidslu_ID) VALUES
 (1, '3010', 'Sala með 24% VSK', 0),
 (2, '3020', 'Sala með 11% VSK', 0),
 (3, '3030', 'Sala án VSK', 0),
 (4, '5510', 'Útgefin gjafabréf', 0),
 (5, '7610', 'Innborganir á reikninga', 0),
 (6, '4990', 'Greitt úr kassa', 0);

INSERT IGNORE INTO bokhaldslyklar (id, lykill, Texti, greidslu_ID)
SELECT 10 + f.id,
       CASE f.Nafn
         WHEN 'Peningar'   THEN '7810'
         WHEN 'Debetkort'  THEN '7820'
         WHEN 'Kreditkort' THEN '7830'
         WHEN 'Gjafabréf'  THEN '5510'
         WHEN 'Inneign'    THEN '5520'
         WHEN 'Netgíró'    THEN '7840'
         WHEN 'Reikningur' THEN '7600'
         ELSE CONCAT('79', LPAD(f.id, 2, '0')) END,
       f.Nafn, f.id
FROM greidsluform f
WHERE f.id > 0
ORDER BY f.id;

-- The booking sheet adds the change money left in the drawer to payment
-- type 3; it is set aside only when type 3 is the cash type.
SELECT COUNT(*) > 0 INTO @demo_cash3 FROM greidsluform WHERE id = 3 AND Nafn = 'Peningar';

SELECT COALESCE(MAX(id), 0) INTO @demo_z0 FROM uppgjor;
SELECT DATE(MAX(date)) INTO @demo_lastday FROM kvittanir;

INSERT INTO uppgjor (date, kassi_nr, Afgreidslur, HEILD_samt_mVsk, VskA_samt_mVsk, VskB_samt_mVsk,
                     VskC_samt_mVsk, UtgGjafab_upph, InnbReikn_upph, PenUrKassa_upph, skiptimynt_talid,
                     leidretting)
SELECT MAX(k.date) + INTERVAL (10 + CRC32(CONCAT('z', k.NrKassa, DATE(k.date))) % 30) MINUTE,
       k.NrKassa, COUNT(*), ROUND(SUM(k.sum * k.HAfslattur)), 0, 0, 0, 0, 0, 0, 0, 0
FROM kvittanir k
WHERE k.isLokid = 0 AND k.date < @demo_lastday
GROUP BY DATE(k.date), k.NrKassa
ORDER BY DATE(k.date), k.NrKassa;

-- The new Z reports close their receipts.
UPDATE kvittanir k
JOIN uppgjor u ON u.id > @demo_z0 AND u.kassi_nr = k.NrKassa AND DATE(u.date) = DATE(k.date)
SET k.isLokid = u.id
WHERE k.isLokid = 0 AND k.date < @demo_lastday;

UPDATE kvittanir_items i JOIN kvittanir k ON k.id = i.kvitt_id
SET i.isLokid = k.isLokid
WHERE k.isLokid > @demo_z0;

UPDATE kvittanir_greidsla g JOIN kvittanir k ON k.id = g.kvittun_nr
SET g.isLokid = k.isLokid
WHERE k.isLokid > @demo_z0;

-- Sales per VAT class (1 = A, 2 = B, 3 = C), including VAT, from the lines,
-- after the whole-receipt discount (what the customer paid).
UPDATE uppgjor u
JOIN (SELECT k.isLokid AS z,
             ROUND(SUM(CASE WHEN i.vskFlokkur = 1 THEN i.samtals * k.HAfslattur ELSE 0 END)) AS a,
             ROUND(SUM(CASE WHEN i.vskFlokkur = 2 THEN i.samtals * k.HAfslattur ELSE 0 END)) AS b,
             ROUND(SUM(CASE WHEN i.vskFlokkur NOT IN (1, 2) THEN i.samtals * k.HAfslattur ELSE 0 END)) AS c
      FROM kvittanir_items i JOIN kvittanir k ON k.id = i.kvitt_id
      WHERE k.isLokid > @demo_z0
      GROUP BY k.isLokid) t ON t.z = u.id
SET u.VskA_samt_mVsk = t.a, u.VskB_samt_mVsk = t.b, u.VskC_samt_mVsk = t.c;

-- Counted takings per payment type: what the payments say.
INSERT INTO uppgjor_greidsla (ZNumer, Greidsla_Tegund, Greidsla_talid)
SELECT k.isLokid, g.greidslu_nr, ROUND(SUM(g.upphaed))
FROM kvittanir_greidsla g JOIN kvittanir k ON k.id = g.kvittun_nr
WHERE k.isLokid > @demo_z0
GROUP BY k.isLokid, g.greidslu_nr
ORDER BY k.isLokid, g.greidslu_nr;

-- Up to 15.000 kr. of the cash stays in the drawer as change money; the rest
-- is counted out.
UPDATE uppgjor u
JOIN uppgjor_greidsla g ON g.ZNumer = u.id AND g.Greidsla_Tegund = 3
SET u.skiptimynt_talid = LEAST(15000, GREATEST(g.Greidsla_talid, 0))
WHERE u.id > @demo_z0 AND @demo_cash3;

UPDATE uppgjor_greidsla g
JOIN uppgjor u ON u.id = g.ZNumer
SET g.Greidsla_talid = g.Greidsla_talid - u.skiptimynt_talid
WHERE u.id > @demo_z0 AND g.Greidsla_Tegund = 3 AND @demo_cash3;

-- Rounding to whole krónur per class and per payment type leaves a krónu or
-- two between sales and takings: the till books it as a correction.
UPDATE uppgjor u
JOIN (SELECT ZNumer, SUM(Greidsla_talid) AS talid FROM uppgjor_greidsla GROUP BY ZNumer) p ON p.ZNumer = u.id
SET u.leidretting = p.talid + u.skiptimynt_talid
                    - (u.VskA_samt_mVsk + u.VskB_samt_mVsk + u.VskC_samt_mVsk)
WHERE u.id > @demo_z0;
