-- Demo pending documents: work orders of project work (kinds "W" and "V") with
-- their work-order rows and status history, and service agreements ("P").
--
-- Built from the customers, items and sales already loaded; choices are made
-- with CRC32 of fixed texts, so every load gives the same rows.
--   * work orders that a later account invoice settled (their sale carries an
--     invoice number, so the work-order list shows them as delivered)
--   * open work orders of November and December in every status, a few of
--     them registered through the project-hours screen (work number 0,
--     status "vinnsla", one line of hours), a few soft-deleted (`stada` 1)
--   * service agreements of companies with monthly lines; some have given
--     notice (a dates row), some have ended (`stada` 1)
-- Rows of these tables are never deleted by the system.

-- Work-order statuses, in the order users pick them.
INSERT INTO options (OptionType, Ctrl2, Value) VALUES
 ('miniworkstatus', 1, 'Móttekið'),
 ('miniworkstatus', 2, 'vinnsla'),
 ('miniworkstatus', 3, 'Bíður varahluta'),
 ('miniworkstatus', 4, 'Bíður viðskiptavinar'),
 ('miniworkstatus', 5, 'Tilbúið'),
 ('miniworkstatus', 6, 'Afhent');

CREATE TEMPORARY TABLE demo_parts AS
SELECT ROW_NUMBER() OVER (ORDER BY i.id) AS n, i.id, i.name, i.cost_vsk, i.VSK
FROM items i
WHERE i.Ovirk = 0 AND i.gjafabref = 0 AND i.cost_vsk > 0 AND i.id <> '1000';
ALTER TABLE demo_parts ADD PRIMARY KEY (n);
SELECT COUNT(*) INTO @demo_nparts FROM demo_parts;

CREATE TEMPORARY TABLE demo_people AS
SELECT ROW_NUMBER() OVER (ORDER BY id) AS n, id FROM customers WHERE country = 'Ísland';
ALTER TABLE demo_people ADD PRIMARY KEY (n);
SELECT COUNT(*) INTO @demo_npeople FROM demo_people;

SELECT COALESCE(MAX(id), 0) INTO @demo_wo0 FROM temp_kvittanir;

-- The work orders: those an account invoice settled, then open ones.
CREATE TEMPORARY TABLE demo_work (
  seed      VARCHAR(30) NOT NULL,
  customer  VARCHAR(50) NOT NULL,
  regdate   DATETIME NOT NULL,
  sale      INT NOT NULL,
  level     INT NOT NULL,          -- how far along: 1 received .. 6 delivered
  viaScreen INT NOT NULL,          -- registered through the project-hours screen
  kind      VARCHAR(1) NOT NULL,
  stada     INT NOT NULL
);

INSERT INTO demo_work
SELECT CONCAT('s', k.id), k.customer,
       k.date - INTERVAL (2 + CRC32(CONCAT('lead', k.id)) % 18) DAY - INTERVAL (CRC32(CONCAT('min', k.id)) % 300) MINUTE,
       k.id, 6, 0,
       CASE WHEN CRC32(CONCAT('kindw', k.id)) % 10 = 0 THEN 'V' ELSE 'W' END,
       0
FROM kvittanir k
WHERE k.isReikningur = 1 AND k.sum > 0 AND k.Sma_SEQ <> '' AND CRC32(CONCAT('wo', k.id)) % 5 = 0;

INSERT INTO demo_work
SELECT CONCAT('o', s.seq),
       (SELECT p.id FROM demo_people p WHERE p.n = 1 + CRC32(CONCAT('cust', s.seq)) % @demo_npeople),
       TIMESTAMP('2026-11-01') + INTERVAL (CRC32(CONCAT('day', s.seq)) % 46) DAY
         + INTERVAL (28800 + CRC32(CONCAT('sec', s.seq)) % 32400) SECOND,
       0,
       CASE WHEN s.seq % 6 = 0 THEN 2 ELSE 1 + CRC32(CONCAT('lvl', s.seq)) % 5 END,
       CASE WHEN s.seq % 6 = 0 THEN 1 ELSE 0 END,
       CASE WHEN CRC32(CONCAT('kindo', s.seq)) % 8 = 0 THEN 'V' ELSE 'W' END,
       CASE WHEN s.seq % 13 = 0 THEN 1 ELSE 0 END
FROM seq_1_to_48 s;

CREATE TEMPORARY TABLE demo_wo AS
SELECT @demo_wo0 + ROW_NUMBER() OVER (ORDER BY w.regdate, w.seed) AS id, w.*,
       ELT(1 + CRC32(CONCAT('clerk', w.seed)) % 5, 'Anna', 'Bjarki', 'Guðrún', 'Hlynur', 'Sólveig') AS salesman,
       ELT(1 + CRC32(CONCAT('tech', w.seed)) % 4, 'Hlynur', 'Bjarki', 'Einar', 'Kári') AS worker,
       1 + CRC32(CONCAT('task', w.seed)) % 12 AS task
FROM demo_work w;
ALTER TABLE demo_wo ADD PRIMARY KEY (id);

INSERT INTO temp_kvittanir (id, name, date, customer, salesperson, sum, vsk, to_date, trygging, nafn, heimilisfang,
                            simi, gsm, tegund, stada, annad)
SELECT w.id, COALESCE(c.name, ''), w.regdate, w.customer, w.salesman, 0, 0, w.regdate, '', COALESCE(c.name, ''),
       CASE WHEN w.viaScreen = 1 THEN '' ELSE COALESCE(c.address, '') END,
       CASE WHEN w.viaScreen = 1 THEN '' ELSE COALESCE(c.phoneNo, '') END,
       CASE WHEN w.viaScreen = 1 THEN '' ELSE COALESCE(c.mobileNo, '') END,
       w.kind, w.stada,
       ELT(w.task,
           'Vélin fer ekki í gang eftir veturinn. Skoða kerti og blöndung.',
           'Prentarinn dregur ekki inn blöð. Hreinsa og skipta um valsa ef þarf.',
           'Rafgeymir tæmist yfir nótt. Mæla hleðslu og leka.',
           'Árleg þjónustuskoðun samkvæmt samningi.',
           'Hurð dregst við gólf og læsing stendur á sér.',
           'Setja upp þráðlaust net á tveimur hæðum og tengja prentara.',
           'Þakrenna lekur við niðurfall á norðurhlið.',
           'Skipta um bremsuklossa að framan og athuga diska.',
           'Leggja parket á 24 fermetra stofu, fjarlægja gamalt teppi.',
           'Fartölva ofhitnar og slekkur á sér. Hreinsa viftu og skipta um kælikrem.',
           'Brýna keðju og stilla keðjusög.',
           'Skipta um rúðu í útidyrahurð.')
FROM demo_wo w LEFT JOIN customers c ON c.id = w.customer
ORDER BY w.id;

-- Lines: the hours of work at the labour rate, then up to three parts.
INSERT INTO temp_kvittanir_items (kvitt_name, vorunr, voruheiti, verd, afslattur, magn, samtals, vskFlokkur,
                                  deliverySlipNr)
SELECT w.id, '1000', 'Útseld Vinna', 21210, 0,
       (1 + CRC32(CONCAT('hours', w.seed)) % 16) / 2,
       21210 * (1 + CRC32(CONCAT('hours', w.seed)) % 16) / 2,
       1, 0
FROM demo_wo w
ORDER BY w.id;

INSERT INTO temp_kvittanir_items (kvitt_name, vorunr, voruheiti, verd, afslattur, magn, samtals, vskFlokkur,
                                  deliverySlipNr)
SELECT x.id, p.id, p.name, p.cost_vsk, x.afsl, x.magn, p.cost_vsk * x.magn * (100 - x.afsl) / 100, p.VSK, 0
FROM (SELECT w.id, l.seq,
             1 + CRC32(CONCAT('part', w.seed, '.', l.seq)) % @demo_nparts AS partno,
             1 + CRC32(CONCAT('pqty', w.seed, '.', l.seq)) % 3 AS magn,
             CASE WHEN CRC32(CONCAT('pdisc', w.seed, '.', l.seq)) % 6 = 0 THEN 10 ELSE 0 END AS afsl
      FROM demo_wo w
      JOIN seq_1_to_3 l ON l.seq <= CRC32(CONCAT('parts', w.seed)) % 4
      WHERE w.viaScreen = 0) x
JOIN demo_parts p ON p.n = x.partno
ORDER BY x.id, x.seq;

-- Work-order rows. Work registered through the screen has work number 0;
-- the rest are numbered per month as the tills number them.
INSERT INTO miniworkoptions (temp_kvittanir_id, offer_id, kvittanir_id, workid, salesman, worker, Status, Position,
                             Comments, Phone, Title, contact, optional)
SELECT w.id, 0, w.sale,
       CASE WHEN w.viaScreen = 1 THEN 0
            ELSE CAST(CONCAT(DATE_FORMAT(w.regdate, '%Y%m'),
                             LPAD(ROW_NUMBER() OVER (PARTITION BY w.viaScreen, DATE_FORMAT(w.regdate, '%Y%m')
                                                     ORDER BY w.id), 4, '0')) AS SIGNED) END,
       w.salesman,
       CASE WHEN w.viaScreen = 1 THEN w.salesman ELSE w.worker END,
       CASE WHEN w.viaScreen = 1 THEN 'vinnsla'
            ELSE ELT(w.level, 'Móttekið', 'vinnsla', 'Bíður varahluta', 'Bíður viðskiptavinar', 'Tilbúið', 'Afhent') END,
       CASE WHEN w.viaScreen = 1 THEN ''
            ELSE CONCAT(ELT(1 + CRC32(CONCAT('shelf', w.seed)) % 3, 'A', 'B', 'C'), '-', 1 + CRC32(CONCAT('slot', w.seed)) % 8) END,
       t.annad,
       CASE WHEN w.viaScreen = 1 THEN '' ELSE COALESCE(NULLIF(c.mobileNo, ''), c.phoneNo, '') END,
       CASE WHEN w.viaScreen = 1 THEN ''
            ELSE ELT(w.task, 'Viðgerð á sláttuvél', 'Viðgerð á prentara', 'Rafgeymir og hleðsla', 'Þjónustuskoðun',
                     'Lagfæring á hurð', 'Uppsetning á netkerfi', 'Viðgerð á þakrennu', 'Bremsuklossar',
                     'Parketlögn', 'Viðgerð á fartölvu', 'Keðjusög', 'Rúðuskipti') END,
       CASE WHEN w.viaScreen = 1 THEN ''
            ELSE COALESCE(NULLIF(c.contactName, ''), c.name, '') END,
       ''
FROM demo_wo w
JOIN temp_kvittanir t ON t.id = w.id
LEFT JOIN customers c ON c.id = w.customer
ORDER BY w.id;

-- Status history of the numbered work orders: one row per step reached, a
-- day or two apart; a settled work order was delivered when it was invoiced.
INSERT INTO miniworklog (workid, timestamp, salespersonName, statusName)
SELECT m.workid,
       CASE WHEN s.seq = 6 AND w.sale > 0 THEN k.date
            ELSE w.regdate + INTERVAL (s.seq - 1) * (20 + CRC32(CONCAT('gap', w.seed)) % 30) HOUR END,
       CASE WHEN s.seq = 1 THEN w.salesman ELSE w.worker END,
       ELT(s.seq, 'Móttekið', 'vinnsla', 'Bíður varahluta', 'Bíður viðskiptavinar', 'Tilbúið', 'Afhent')
FROM demo_wo w
JOIN miniworkoptions m ON m.temp_kvittanir_id = w.id
JOIN seq_1_to_6 s ON s.seq <= w.level
LEFT JOIN kvittanir k ON k.id = w.sale
WHERE m.workid <> 0
  AND (s.seq IN (1, 2, 5, 6) OR CRC32(CONCAT('step', w.seed, '.', s.seq)) % 2 = 0 OR s.seq = w.level)
ORDER BY m.workid, s.seq;

-- Service agreements of companies with credit: a base fee and up to two
-- more services a month.
CREATE TEMPORARY TABLE demo_agreements AS
SELECT ROW_NUMBER() OVER (ORDER BY c.id) AS rn, c.id AS customer, c.name
FROM customers c
WHERE c.allowCredit = 1 AND c.country = 'Ísland' AND SUBSTRING(c.id, 1, 1) IN ('4', '5', '6', '7')
  AND CRC32(CONCAT('agreement', c.id)) % 3 <> 0;

SELECT COALESCE(MAX(id), 0) INTO @demo_p0 FROM temp_kvittanir;

INSERT INTO temp_kvittanir (id, name, date, customer, salesperson, sum, vsk, to_date, trygging, nafn, heimilisfang,
                            simi, gsm, tegund, stada, annad)
SELECT @demo_p0 + a.rn, a.name,
       TIMESTAMP('2024-01-15') + INTERVAL (CRC32(CONCAT('since', a.customer)) % 700) DAY + INTERVAL 10 HOUR,
       a.customer, 'Sólveig', 0, 0,
       TIMESTAMP('2024-01-15') + INTERVAL (CRC32(CONCAT('since', a.customer)) % 700) DAY + INTERVAL 10 HOUR,
       '', a.name, '', '', '', 'P',
       CASE WHEN a.rn % 7 = 3 THEN 1 ELSE 0 END,
       ELT(1 + a.rn % 4, 'Þjónustusamningur um tölvukerfi og afritun.',
           'Mánaðarleg þjónusta og eftirlit með búnaði.',
           'Rekstrarþjónusta: vöktun, uppfærslur og notendaaðstoð.',
           'Þjónustusamningur með forgangi í viðgerðir.')
FROM demo_agreements a
ORDER BY a.rn;

INSERT INTO temp_kvittanir_items (kvitt_name, vorunr, voruheiti, verd, afslattur, magn, samtals, vskFlokkur,
                                  deliverySlipNr)
SELECT @demo_p0 + a.rn, s.vorunr, s.voruheiti, s.verd, 0, s.magn, s.verd * s.magn, 1, 0
FROM demo_agreements a
JOIN (SELECT 1 AS k, 'S100' AS vorunr, 'Þjónustusamningur - grunngjald' AS voruheiti, 14900 AS verd, 1 AS magn
      UNION ALL SELECT 2, 'S110', 'Afritun gagna', 4900, 1
      UNION ALL SELECT 3, 'S120', 'Notendaaðstoð á mann', 2490, 5) s
  ON s.k = 1 OR CRC32(CONCAT('service', a.customer, '.', s.k)) % 2 = 0
ORDER BY a.rn, s.k;

-- Notice given: ended agreements, and a few still running out their notice.
INSERT INTO temp_kvittanir_options (kvitt_name, optionDate1, optionDate2)
SELECT @demo_p0 + a.rn,
       DATE('2026-03-10') + INTERVAL (a.rn * 37) % 270 DAY,
       LAST_DAY(DATE('2026-03-10') + INTERVAL (a.rn * 37) % 270 DAY) + INTERVAL 1 DAY + INTERVAL 3 MONTH
FROM demo_agreements a
WHERE a.rn % 7 = 3
UNION ALL
SELECT @demo_p0 + a.rn, DATE('2026-11-20') + INTERVAL a.rn % 20 DAY, DATE('2027-03-01')
FROM demo_agreements a
WHERE a.rn % 7 = 5
ORDER BY 1;

-- Totals of every new document from its lines.
UPDATE temp_kvittanir t
JOIN (SELECT i.kvitt_name, SUM(i.samtals) AS s, SUM(i.samtals * r.rate / (100 + r.rate)) AS v
      FROM temp_kvittanir_items i
      JOIN (SELECT DISTINCT i2.vskFlokkur AS id,
                   COALESCE(v.VSK, CASE i2.vskFlokkur WHEN 1 THEN 24 WHEN 2 THEN 11 ELSE 0 END) AS rate
            FROM temp_kvittanir_items i2 LEFT JOIN vsk_flokkar v ON v.id = i2.vskFlokkur) r ON r.id = i.vskFlokkur
      GROUP BY i.kvitt_name) l ON l.kvitt_name = t.id
SET t.sum = l.s, t.vsk = l.v
WHERE t.id > @demo_wo0;

DROP TEMPORARY TABLE demo_agreements;
DROP TEMPORARY TABLE demo_wo;
DROP TEMPORARY TABLE demo_work;
DROP TEMPORARY TABLE demo_people;
DROP TEMPORARY TABLE demo_parts;
