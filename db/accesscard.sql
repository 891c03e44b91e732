-- Schema of an access-card database: the cards sold (one row each, in the
-- till's option table), their owners and the locations that sell them.
-- Tests and the demo load this file into a fresh database.

-- One row per sold card. `storeId` is the location where it was bought,
-- `OptionString8` the owner (`customers`.`id`), `kvittanir_ItemId` the card
-- number (also its barcode), `OptionDateTime1` the expiry date,
-- `OptionInteger2` the visits bought and `OptionInteger3` the visits used;
-- `OptionString7` is a further text of the sale.
CREATE TABLE IF NOT EXISTS invoicelinesoptions (
  id               INT NOT NULL AUTO_INCREMENT,
  storeId          INT NOT NULL DEFAULT 0,
  OptionString7    VARCHAR(255) NOT NULL DEFAULT '',
  OptionString8    VARCHAR(50)  NOT NULL DEFAULT '',
  kvittanir_ItemId VARCHAR(100) NOT NULL DEFAULT '',
  OptionDateTime1  DATETIME NULL,
  OptionInteger2   INT NOT NULL DEFAULT 0,
  OptionInteger3   INT NOT NULL DEFAULT 0,
  PRIMARY KEY (id),
  KEY ix_invoicelinesoptions_owner (OptionString8),
  KEY ix_invoicelinesoptions_card (kvittanir_ItemId)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_icelandic_ci;

CREATE TABLE IF NOT EXISTS customers (
  id   VARCHAR(50)  NOT NULL,
  name VARCHAR(150) NOT NULL DEFAULT '',
  PRIMARY KEY (id),
  KEY ix_customers_name (name)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_icelandic_ci;

CREATE TABLE IF NOT EXISTS accesscardlocations (
  id   INT NOT NULL,
  name VARCHAR(150) NOT NULL DEFAULT '',
  PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_icelandic_ci;
