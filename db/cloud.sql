-- The cloud `system` database: the people who may sign in, their tenants
-- (each tenant's settings text and server list), and the published program
-- versions with the SQL scripts that bring a company database up to them.
CREATE TABLE IF NOT EXISTS tenants (
  id            INT          NOT NULL AUTO_INCREMENT,
  name          VARCHAR(150) NOT NULL DEFAULT '',
  ConfigInIText MEDIUMTEXT   NULL,
  DBServerXML   MEDIUMTEXT   NULL,
  PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_icelandic_ci;

CREATE TABLE IF NOT EXISTS users (
  id                 INT          NOT NULL AUTO_INCREMENT,
  username           VARCHAR(100) NOT NULL DEFAULT '',
  password           VARCHAR(100) NOT NULL DEFAULT '',
  fullname           VARCHAR(150) NOT NULL DEFAULT '',
  BackOfficeMenuJSON MEDIUMTEXT   NULL,
  tenantid           INT          NOT NULL DEFAULT 0,
  lastlogindate      DATETIME     NULL,
  lastloginversion   VARCHAR(50)  NOT NULL DEFAULT '',
  PRIMARY KEY (id),
  KEY users_username (username),
  KEY users_tenantid (tenantid)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_icelandic_ci;

CREATE TABLE IF NOT EXISTS versions (
  id          INT          NOT NULL AUTO_INCREMENT,
  version     VARCHAR(50)  NOT NULL DEFAULT '',
  title       VARCHAR(255) NOT NULL DEFAULT '',
  description TEXT         NULL,
  PRIMARY KEY (id),
  KEY versions_version (version)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_icelandic_ci;

CREATE TABLE IF NOT EXISTS versions_sqlscripts (
  id           INT        NOT NULL AUTO_INCREMENT,
  versionid    INT        NOT NULL DEFAULT 0,
  sqlscript    MEDIUMTEXT NULL,
  sqlcondition MEDIUMTEXT NULL,
  executeOrder INT        NOT NULL DEFAULT 0,
  PRIMARY KEY (id),
  KEY versions_sqlscripts_versionid (versionid)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_icelandic_ci;
