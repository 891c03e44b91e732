-- Staff of the demo shop. Anna (till password 1234) may use the back office
-- (access level 3); the others may not.
INSERT INTO solumenn (id, name, fullnafn, passw, kennitala, heimili, postnr, simi, netfang, stofnad, adgangur) VALUES
 (1, 'anna',   'Anna Sigríður Jónsdóttir', '1234', '1203852349', 'Laugavegur 12', '101 Reykjavík', '8945123', 'anna@hekla.is',   '2021-03-01 09:00:00', 3),
 (2, 'bjarni', 'Bjarni Þór Guðmundsson',   '2345', '0507912389', 'Hverfisgata 40', '101 Reykjavík', '6923344', 'bjarni@hekla.is', '2022-06-15 09:00:00', 1),
 (3, 'gudrun', 'Guðrún Ósk Helgadóttir',   '3456', '2211983079', 'Kópavogsbraut 3', '200 Kópavogur', '7781122', 'gudrun@hekla.is', '2023-01-10 09:00:00', 2),
 (4, 'dadi',   'Daði Már Ásgeirsson',      '4567', '3001002950', 'Strandgata 9', '220 Hafnarfjörður', '8612277', 'dadi@hekla.is', '2024-09-01 09:00:00', 1)
ON DUPLICATE KEY UPDATE name = VALUES(name);
