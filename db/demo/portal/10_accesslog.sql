-- Demo check-ins at the two pools of the demo chain: about 40 a day over the
-- last 60 days, from 06:30 to 21:30, a few refused entries. Deterministic
-- (CRC32 of fixed texts instead of RAND()).
INSERT INTO storenames (storeid, storename) VALUES (1, 'Laugardalslaug'), (2, 'Vesturbæjarlaug');

INSERT INTO accesslog (StoreID, ItemName, soldStoreID, `when`, Granted, AccessCardId)
WITH RECURSIVE d AS (SELECT 0 AS k UNION ALL SELECT k + 1 FROM d WHERE k < 59),
     n AS (SELECT d.k * 40 + e.k AS i FROM d JOIN d e ON e.k < 40)
SELECT 1 + CRC32(CONCAT('store', i)) % 2,
       ELT(1 + CRC32(CONCAT('item', i)) % 3, '10 miða kort', 'Árskort', 'Mánaðarkort'),
       1 + CRC32(CONCAT('sold', i)) % 2,
       TIMESTAMP(CURDATE() - INTERVAL (i DIV 40) DAY,
                 SEC_TO_TIME(23400 + CRC32(CONCAT('time', i)) % 54000)),
       IF(CRC32(CONCAT('granted', i)) % 25 = 0, 0, 1),
       CONCAT('50', LPAD(CRC32(CONCAT('card', i)) % 60, 2, '0'))
FROM n;
