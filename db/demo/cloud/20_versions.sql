-- A published program version with one database update script, for the
-- "Update Scripts" screen: the script adds a notes table to the company
-- database; its condition finds the table once it is there.
DELETE FROM versions_sqlscripts WHERE versionid = 1;
DELETE FROM versions WHERE id = 1;
INSERT INTO versions (id, version, title, description)
VALUES (1, '1.0.0.0', 'Fyrsta útgáfa', 'Athugasemdaskrá fyrir verslunina');
INSERT INTO versions_sqlscripts (versionid, sqlscript, sqlcondition, executeOrder)
VALUES (1,
        'CREATE TABLE athugasemdir (id INT NOT NULL AUTO_INCREMENT PRIMARY KEY, texti VARCHAR(255) NOT NULL DEFAULT ''''); INSERT INTO athugasemdir (texti) VALUES (''Uppfært með uppfærsluskriftu'')',
        'select 1 from information_schema.tables where table_schema = database() and table_name = ''athugasemdir''',
        1);
