-- Demo access cards: sixty cards of three kinds sold at the two pools to
-- twenty owners, some used up, some expired.
INSERT INTO accesscardlocations (id, name) VALUES (1, 'Laugardalslaug'), (2, 'Vesturbæjarlaug');

INSERT INTO customers (id, name) VALUES
 ('0101302989','Þórður Ásgeirsson'), ('1203755559','Þóra Björk Jónsdóttir'), ('2304861119','Ásta Þórðardóttir'),
 ('0512692219','Guðmundur Ólafsson'), ('1708794039','Sigríður Kristjánsdóttir'), ('2201883329','Jón Þór Einarsson'),
 ('0909903479','Ólöf Helga Árnadóttir'), ('1311724149','Einar Páll Sævarsson'), ('3003655819','Kristín Ýr Gunnarsdóttir'),
 ('2710014190','Ægir Örn Hauksson'), ('1402842379','Bryndís Ósk Pétursdóttir'), ('0606773599','Haraldur Þorsteinsson'),
 ('2112962239','Védís Hrönn Magnúsdóttir'), ('1801683449','Björn Ævar Sigurðsson'), ('0403923129','Íris Dögg Halldórsdóttir'),
 ('2509746649','Úlfar Snær Baldursson'), ('1010875439','Elín Rós Stefánsdóttir'), ('0207634189','Davíð Örn Jóhannsson'),
 ('1905812789','Hrefna Lind Ásgeirsdóttir'), ('2808956399','Snorri Freyr Kárason');

INSERT INTO invoicelinesoptions (storeId, OptionString7, OptionString8, kvittanir_ItemId, OptionDateTime1,
                                 OptionInteger2, OptionInteger3)
WITH RECURSIVE n AS (SELECT 0 AS i UNION ALL SELECT i + 1 FROM n WHERE i < 59)
SELECT 1 + i % 2,
       ELT(1 + i % 3, '10 miða kort', 'Árskort', 'Mánaðarkort'),
       c.id,
       CONCAT('50', LPAD(i, 2, '0')),
       CURDATE() + INTERVAL CAST(CRC32(CONCAT('exp', i)) % 400 AS SIGNED) - 60 DAY,
       ELT(1 + i % 3, 10, 365, 30),
       CRC32(CONCAT('used', i)) % ELT(1 + i % 3, 12, 200, 31)
FROM n JOIN (SELECT id, ROW_NUMBER() OVER (ORDER BY id) - 1 AS k FROM customers) c ON c.k = n.i % 20;
