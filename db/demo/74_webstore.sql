-- Demo web-store mirror: the store's attributes and their terms as the web
-- item card offers them (they come from outside this program, which only
-- reads the terms), and one web item, the gift cards, already
-- created on the store with its two variations.

INSERT INTO attributes (id, name, slug, order_by) VALUES
 ('21','Litur','pa_litur','menu_order'),
 ('22','Stærð','pa_staerd','menu_order'),
 ('23','Upphæð','pa_upphaed','menu_order');

INSERT INTO attributesterms (id, name, slug, menu_order, description, attribID) VALUES
 ('211','Rauður','raudur','0','','21'),
 ('212','Blár','blar','1','','21'),
 ('213','Grænn','graenn','2','','21'),
 ('214','Svartur','svartur','3','','21'),
 ('221','S','s','0','Lítil','22'),
 ('222','M','m','1','Miðlungs','22'),
 ('223','L','l','2','Stór','22'),
 ('224','small/medium','small-medium','3','Lítil til miðlungs','22'),
 ('231','5.000 kr.','5-000-kr','0','','23'),
 ('232','10.000 kr.','10-000-kr','1','','23');

INSERT INTO internetheaditem (itemid, itemname, description, webstoreid) VALUES
 ('VEF-100','Gjafabréf Verslunarinnar Heklu','<p>Gjafabréf sem gildir í verslun og vefverslun.</p>','1201');

INSERT INTO internetheaditemvariations (internetheadid, itemid, terms0, terms1, webstoreid) VALUES
 ('VEF-100','1003','231','0','1202'),
 ('VEF-100','1004','232','0','1203');
