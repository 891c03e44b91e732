-- Demo transfer runs of the two stores: items and prices sent to the portal
-- every hour, sales fetched, a few failed runs and one of an unknown store.
INSERT INTO stores (id, StoreName) VALUES (1, 'Verslunin Hekla'), (2, 'Hekla Akureyri');

INSERT INTO replicationlog (storeId, tillNo, tableName, updateTime, updateStart, updateEnd, response, responseMsg,
                            itemsText, transferType)
WITH RECURSIVE n AS (SELECT 0 AS i UNION ALL SELECT i + 1 FROM n WHERE i < 719)
SELECT IF(i % 97 = 0, 9, 1 + i % 2),
       1 + i % 3,
       ELT(1 + i % 4, 'items', 'salesprice', 'kvittanir', 'barcodes'),
       NOW() - INTERVAL (720 - i) HOUR + INTERVAL 3 SECOND,
       NOW() - INTERVAL (720 - i) HOUR,
       NOW() - INTERVAL (720 - i) HOUR + INTERVAL (2 + i % 40) SECOND,
       IF(i % 53 = 0, 500, 200),
       IF(i % 53 = 0, 'Tenging rofnaði', 'OK'),
       CONCAT('Færslur: ', 1 + CRC32(CONCAT('n', i)) % 200, '\nVörunúmer: 10', i % 90, ', 11', i % 50),
       IF(i % 4 = 2, 2, 1)
FROM n;
