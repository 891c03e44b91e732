-- Schema of a portal database: the chain's central database that the stores
-- replicate to. Tests and the demo load this file into a fresh database.
-- Keep statements idempotent (CREATE ... IF NOT EXISTS).

-- ---------------------------------------------------------------------------
-- Access cards: check-ins at the locations and the locations' names
-- ---------------------------------------------------------------------------
-- One row per check-in: where the card was presented (`StoreID`, a
-- `storenames`.`storeid`), the card product's name, the location that sold
-- the card, when, and whether entry was granted (1) or not (0).
CREATE TABLE IF NOT EXISTS accesslog (
  id           INT NOT NULL AUTO_INCREMENT,
  StoreID      INT NOT NULL DEFAULT 0,
  ItemName     VARCHAR(150) NOT NULL DEFAULT '',
  soldStoreID  INT NOT NULL DEFAULT 0,
  `when`       DATETIME NULL,
  Granted      INT NOT NULL DEFAULT 0,
  AccessCardId VARCHAR(100) NOT NULL DEFAULT '',
  PRIMARY KEY (id),
  KEY ix_accesslog_when (`when`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_icelandic_ci;

CREATE TABLE IF NOT EXISTS storenames (
  storeid   INT NOT NULL,
  storename VARCHAR(150) NOT NULL DEFAULT '',
  PRIMARY KEY (storeid)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_icelandic_ci;

-- ---------------------------------------------------------------------------
-- Items and prices of the chain. The retail price of an item is its
-- `salesprice` row with the empty price code.
-- ---------------------------------------------------------------------------
CREATE TABLE IF NOT EXISTS items (
  id       VARCHAR(255) NOT NULL,
  name     VARCHAR(150) NOT NULL DEFAULT '',
  qty      DOUBLE NOT NULL DEFAULT 0,
  modified DATETIME NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_icelandic_ci;

CREATE TABLE IF NOT EXISTS salesprice (
  id        INT NOT NULL AUTO_INCREMENT,
  itemId    VARCHAR(30) NOT NULL DEFAULT '',
  salesCode VARCHAR(30) NOT NULL DEFAULT '',
  unitPrice DOUBLE NOT NULL DEFAULT 0,
  modified  DATETIME NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (id),
  KEY itemcode (itemId, salesCode)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_icelandic_ci;

-- ---------------------------------------------------------------------------
-- Transfers between the stores and the portal: one row per run, written by
-- the runs themselves. `transferType` 1 sent to the portal, 2 fetched from it.
-- ---------------------------------------------------------------------------
CREATE TABLE IF NOT EXISTS replicationlog (
  id           INT NOT NULL AUTO_INCREMENT,
  storeId      INT NOT NULL DEFAULT 0,
  tillNo       INT NOT NULL DEFAULT 0,
  tableName    VARCHAR(50) NOT NULL DEFAULT '',
  updateTime   DATETIME NULL,
  updateStart  DATETIME NULL,
  updateEnd    DATETIME NULL,
  response     SMALLINT NOT NULL DEFAULT 0,
  responseMsg  VARCHAR(255) NOT NULL DEFAULT '',
  itemsText    LONGTEXT NULL,
  transferType INT NOT NULL DEFAULT 0,
  PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_icelandic_ci;

CREATE TABLE IF NOT EXISTS stores (
  id        INT NOT NULL,
  StoreName VARCHAR(100) NOT NULL DEFAULT '',
  PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_icelandic_ci;
