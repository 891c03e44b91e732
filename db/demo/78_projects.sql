-- Demo saved grid filters and a few more registrations of project hours.
--   * saved filters of the project-hours list ("Tf_CustomerProjects") and of
--     the work-order list ("F_POS_ALLWorks"), in the grid's filter document
--   * hours registered this month for two companies through the project-hours
--     screen (work number 0, status "vinnsla"), one of them with a second line
--     of driving, their stored totals matching their lines

INSERT INTO filters (formName, Filter, FilterDescription) VALUES
 ('Tf_CustomerProjects', '{"gridFilter":1,"conditions":[{"column":"kvittanir_id","text":"0"}]}', 'Óreikningsfært'),
 ('Tf_CustomerProjects', '{"gridFilter":1,"conditions":[{"column":"description","text":"%viðgerð%"}]}', 'Viðgerðir'),
 ('F_POS_ALLWorks', '{"gridFilter":1,"conditions":[{"column":"statusinn","text":"vinnsla"}]}', 'Í vinnslu'),
 ('F_POS_ALLWorks', '{"gridFilter":1,"conditions":[{"column":"statusinn","text":"bíður%"}]}', 'Bíður'),
 ('F_POS_ALLWorks', '{"gridFilter":1,"conditions":[{"column":"statusinn","text":"Afgreitt"}]}', 'Afgreitt');

CREATE TEMPORARY TABLE demo_hours AS
SELECT ROW_NUMBER() OVER (ORDER BY c.id) AS rn, c.id, c.name
FROM customers c
WHERE c.allowCredit = 1 AND SUBSTRING(c.id, 1, 1) IN ('4', '5', '6', '7')
ORDER BY c.id
LIMIT 2;

SELECT COALESCE(MAX(id), 0) INTO @demo_h0 FROM temp_kvittanir;

INSERT INTO temp_kvittanir (id, name, date, customer, salesperson, sum, vsk, to_date, trygging, nafn, heimilisfang,
                            simi, gsm, tegund, stada, annad)
SELECT @demo_h0 + h.rn, h.name, TIMESTAMP('2026-12-14 16:30:00') + INTERVAL h.rn DAY, h.id, 'Anna', 0, 0,
       TIMESTAMP('2026-12-14 16:30:00') + INTERVAL h.rn DAY, '', h.name, '', '', '', 'W', 0,
       ELT(h.rn, 'Viðgerð á afgreiðslukassa og uppfærsla á hugbúnaði.', 'Uppsetning á nýjum prentara í móttöku.')
FROM demo_hours h;

INSERT INTO temp_kvittanir_items (kvitt_name, vorunr, voruheiti, verd, afslattur, magn, samtals, vskFlokkur,
                                  deliverySlipNr)
SELECT @demo_h0 + h.rn, '1000', 'Útseld Vinna', 21210, 0, ELT(h.rn, 3.5, 1.5), 21210 * ELT(h.rn, 3.5, 1.5), 1, 0
FROM demo_hours h;
INSERT INTO temp_kvittanir_items (kvitt_name, vorunr, voruheiti, verd, afslattur, magn, samtals, vskFlokkur,
                                  deliverySlipNr)
SELECT @demo_h0 + h.rn, '1000', 'Útseld Vinna', 21210, 50, 1, 10605, 1, 0
FROM demo_hours h WHERE h.rn = 1;

UPDATE temp_kvittanir t
SET t.sum = (SELECT SUM(l.samtals) FROM temp_kvittanir_items l WHERE l.kvitt_name = t.id),
    t.vsk = (SELECT SUM(l.samtals) * 24 / 124 FROM temp_kvittanir_items l WHERE l.kvitt_name = t.id)
WHERE t.id > @demo_h0;

INSERT INTO miniworkoptions (temp_kvittanir_id, offer_id, kvittanir_id, workid, salesman, worker, Status, Position,
                             Comments, Phone, Title, contact, optional)
SELECT t.id, 0, 0, 0, 'Anna', 'Anna', 'vinnsla', '', t.annad, '', '', '', ''
FROM temp_kvittanir t WHERE t.id > @demo_h0;

DROP TEMPORARY TABLE demo_hours;
