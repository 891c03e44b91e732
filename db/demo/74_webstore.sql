-- Demo web-store mirror: the store's attributes and their terms as the web
-- item card offers them (they come from outside this program, which only
-- reads the terms), and one web item, the gift cards, already
-- created on the store with its two variations. The card shows the first
-- two attributes in the order of their ids, so the gift cards' amount comes
-- first. The demo's web store holds the same (db/demo/webstore/store.json).

INSERT INTO attributes (id, name, slug, order_by) VALUES
 ('21','Upphæð','pa_upphaed','menu_order'),
 ('22','Litur','pa_litur','menu_order'),
 ('23','Stærð','pa_staerd','menu_order');

INSERT INTO attributesterms (id, name, slug, menu_order, description, attribID) VALUES
 ('211','5.000 kr.','5-000-kr','0','','21'),
 ('212','10.000 kr.','10-000-kr','1','','21'),
 ('221','Rauður','raudur','0','','22'),
 ('222','Blár','blar','1','','22'),
 ('223','Grænn','graenn','2','','22'),
 ('224','Svartur','svartur','3','','22'),
 ('231','S','s','0','Lítil','23'),
 ('232','M','m','1','Miðlungs','23'),
 ('233','L','l','2','Stór','23'),
 ('234','small/medium','small-medium','3','Lítil til miðlungs','23');

INSERT INTO internetheaditem (itemid, itemname, description, webstoreid) VALUES
 ('VEF-100','Gjafabréf Verslunarinnar Heklu','<p>Gjafabréf sem gildir í verslun og vefverslun.</p>','1201');

INSERT INTO internetheaditemvariations (internetheadid, itemid, terms0, terms1, webstoreid) VALUES
 ('VEF-100','1003','211','0','1202'),
 ('VEF-100','1004','212','0','1203');
