-- The demo tenant and its user in the cloud `system` database. The tenant's
-- settings text and server list name the demo server, whose port and account
-- exist only while the demo runs: scripts/demo.sh sets @tenant_config,
-- @tenant_servers and @menu before loading this file.
DELETE FROM users WHERE username = 'anna';
DELETE FROM tenants WHERE id = 1;
INSERT INTO tenants (id, name, ConfigInIText, DBServerXML)
VALUES (1, 'Verslunin Hekla ehf.', @tenant_config, @tenant_servers);
INSERT INTO users (username, password, fullname, BackOfficeMenuJSON, tenantid)
VALUES ('anna', 'Hekla-2026', 'Anna Jónsdóttir', @menu, 1);
