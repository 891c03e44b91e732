-- The demo company's row in the `system` database of its server.
REPLACE INTO company (id, name, kennitala, heimilli, Postnr, vsknr, simi) VALUES
 ('6502871239', 'Verslunin Hekla ehf.', '650287-1239', 'Laugavegur 120', '105 Reykjavík', '102934', '551 2345');
