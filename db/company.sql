-- Schema of a company database ("m" followed by the company id). The till
-- program owns these tables; tests and the demo load this file into a fresh
-- database. Each section is one group of tables; keep statements idempotent
-- (CREATE ... IF NOT EXISTS) and end procedure bodies with the DELIMITER form
-- the mariadb client reads.

-- ---------------------------------------------------------------------------
-- Staff
-- ---------------------------------------------------------------------------
-- The access level is the eleventh column: the till-password sign-in reads it
-- by position (3 may use the back office).
CREATE TABLE IF NOT EXISTS solumenn (
  id           INT NOT NULL AUTO_INCREMENT,
  name         VARCHAR(50)  NOT NULL DEFAULT '',
  fullnafn     VARCHAR(150) NOT NULL DEFAULT '',
  passw        VARCHAR(50)  NOT NULL DEFAULT '',
  kennitala    VARCHAR(20)  NOT NULL DEFAULT '',
  heimili      VARCHAR(150) NOT NULL DEFAULT '',
  postnr       VARCHAR(100) NOT NULL DEFAULT '',
  simi         VARCHAR(50)  NOT NULL DEFAULT '',
  netfang      VARCHAR(150) NOT NULL DEFAULT '',
  stofnad      DATETIME NULL,
  adgangur     INT NOT NULL DEFAULT 0,
  virkur       TINYINT NOT NULL DEFAULT 1,
  PRIMARY KEY (id),
  KEY passw (passw)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_icelandic_ci;

-- ---------------------------------------------------------------------------
-- Items, prices, barcodes, VAT classes, categories, vendors
-- ---------------------------------------------------------------------------
CREATE TABLE IF NOT EXISTS items (
  id                   VARCHAR(255) NOT NULL,
  name                 VARCHAR(150) NOT NULL DEFAULT '',
  birgi                VARCHAR(50)  NOT NULL DEFAULT '0000000000',
  birgi_vorunr         VARCHAR(150) NOT NULL DEFAULT '',
  birgi_voruheiti      VARCHAR(255) NOT NULL DEFAULT '',
  e_Innkost            DOUBLE NOT NULL DEFAULT 0,
  E_Gjaldmidill        VARCHAR(50)  NOT NULL DEFAULT '',
  cost                 DOUBLE NOT NULL DEFAULT 0,
  cost2                DOUBLE NOT NULL DEFAULT 0,
  inncost              DOUBLE NOT NULL DEFAULT 0,
  cost_vsk             DOUBLE NOT NULL DEFAULT 0,
  cost2_vsk            DOUBLE NOT NULL DEFAULT 0,
  inncost_vsk          DOUBLE NOT NULL DEFAULT 0,
  EAN                  VARCHAR(255) NOT NULL DEFAULT '',
  discount             INT NOT NULL DEFAULT 0,
  discount_locked      INT NOT NULL DEFAULT 0,
  qty                  DOUBLE NOT NULL DEFAULT 0,
  qty_status           INT NOT NULL DEFAULT 0,
  qty_order            INT NOT NULL DEFAULT 0,
  qty_inOrder          INT NOT NULL DEFAULT 0,
  placement            VARCHAR(55)  NOT NULL DEFAULT '',
  voruflokkur1         VARCHAR(30)  NOT NULL DEFAULT 'baaa',
  VSK                  INT NOT NULL DEFAULT 1,
  isPackage            TINYINT NOT NULL DEFAULT 0,
  Ovirk                TINYINT NOT NULL DEFAULT 0,
  gjafabref            TINYINT NOT NULL DEFAULT 0,
  Description          MEDIUMTEXT NULL,
  AskForPrice          TINYINT NOT NULL DEFAULT 0,
  netPrice             DOUBLE NOT NULL DEFAULT 0,
  SpecialNetPrice      DOUBLE NOT NULL DEFAULT 0,
  isNetItem            TINYINT NOT NULL DEFAULT 0,
  isVideoItem          TINYINT NOT NULL DEFAULT 0,
  printInKitchen       TINYINT NOT NULL DEFAULT 0,
  baseUnitOfMeasureId  VARCHAR(10)  NOT NULL DEFAULT '',
  salesUnitOfMeasureId VARCHAR(10)  NOT NULL DEFAULT '',
  itemDiscountGroup    VARCHAR(10)  NOT NULL DEFAULT '',
  GetQtyFromScale      TINYINT NOT NULL DEFAULT 0,
  modified             DATETIME NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (id),
  KEY EAN (EAN(32)),
  KEY birgi (birgi)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_icelandic_ci;

CREATE TABLE IF NOT EXISTS salesprice (
  id              INT NOT NULL AUTO_INCREMENT,
  itemId          VARCHAR(30) NOT NULL DEFAULT '',
  salesType       INT NOT NULL DEFAULT 1,
  salesCode       VARCHAR(30) NOT NULL DEFAULT '',
  startingDate    DATE NULL,
  endingDate      DATE NULL,
  unitPrice       DOUBLE NOT NULL DEFAULT 0,
  minimumQty      DOUBLE NOT NULL DEFAULT 0,
  unitOfMeasureId VARCHAR(10) NOT NULL DEFAULT '',
  modified        DATETIME NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (id),
  KEY itemcode (itemId, salesCode)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_icelandic_ci;

CREATE TABLE IF NOT EXISTS barcodes (
  itemId   VARCHAR(255) NOT NULL DEFAULT '',
  barcode  VARCHAR(255) NOT NULL DEFAULT '',
  modified DATETIME NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  KEY itemId (itemId(64)),
  KEY barcode (barcode(64))
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_icelandic_ci;

CREATE TABLE IF NOT EXISTS vsk_flokkar (
  id   INT NOT NULL,
  name VARCHAR(50) NOT NULL DEFAULT '',
  VSK  DOUBLE NOT NULL DEFAULT 0,
  PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_icelandic_ci;

CREATE TABLE IF NOT EXISTS voruflokkar (
  nr          VARCHAR(30)  NOT NULL,
  heiti       VARCHAR(100) NOT NULL DEFAULT '',
  yfirflokkur VARCHAR(30)  NOT NULL DEFAULT 'a',
  prosenta    DOUBLE NOT NULL DEFAULT 0,
  PRIMARY KEY (nr)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_icelandic_ci;

CREATE TABLE IF NOT EXISTS birgi (
  id            VARCHAR(255) NOT NULL,
  company       VARCHAR(255) NOT NULL DEFAULT '',
  address1      VARCHAR(150) NOT NULL DEFAULT '',
  address2      VARCHAR(150) NOT NULL DEFAULT '',
  address3      VARCHAR(150) NOT NULL DEFAULT '',
  address4      VARCHAR(150) NOT NULL DEFAULT '',
  kennitala     VARCHAR(150) NOT NULL DEFAULT '',
  simi          VARCHAR(150) NOT NULL DEFAULT '',
  fax           VARCHAR(150) NOT NULL DEFAULT '',
  gsm           VARCHAR(150) NOT NULL DEFAULT '',
  reference     VARCHAR(255) NOT NULL DEFAULT '',
  ref_email     VARCHAR(255) NOT NULL DEFAULT '',
  www           VARCHAR(255) NOT NULL DEFAULT '',
  discount      VARCHAR(30)  NOT NULL DEFAULT '',
  Gjaldmidill   VARCHAR(5)   NOT NULL DEFAULT '',
  RemoteStore   TINYINT NOT NULL DEFAULT 0,
  RemoteStoreID TINYINT NOT NULL DEFAULT 0,
  PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_icelandic_ci;

-- ---------------------------------------------------------------------------
-- Till settlements (Z reports) and the account keys of the booking sheet
-- ---------------------------------------------------------------------------
-- One row per Z report, written by the till. Amounts are krónur including VAT;
-- the booking sheet reads them as whole krónur.
CREATE TABLE IF NOT EXISTS uppgjor (
  id               INT NOT NULL AUTO_INCREMENT,
  date             DATETIME NULL,
  kassi_nr         INT NOT NULL DEFAULT 0,
  Afgreidslur      INT NOT NULL DEFAULT 0,
  HEILD_samt_mVsk  DOUBLE NOT NULL DEFAULT 0,
  VskA_samt_mVsk   DOUBLE NOT NULL DEFAULT 0,
  VskB_samt_mVsk   DOUBLE NOT NULL DEFAULT 0,
  VskC_samt_mVsk   DOUBLE NOT NULL DEFAULT 0,
  UtgGjafab_upph   DOUBLE NOT NULL DEFAULT 0,
  InnbReikn_upph   DOUBLE NOT NULL DEFAULT 0,
  PenUrKassa_upph  DOUBLE NOT NULL DEFAULT 0,
  skiptimynt_talid DOUBLE NOT NULL DEFAULT 0,
  leidretting      DOUBLE NOT NULL DEFAULT 0,
  PRIMARY KEY (id),
  KEY date (date),
  KEY kassi_nr (kassi_nr, date)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_icelandic_ci;

-- Counted takings of a Z report per payment type (greidsluform.id); the
-- change money of the drawer is added to type 3 on the booking sheet.
CREATE TABLE IF NOT EXISTS uppgjor_greidsla (
  id              INT NOT NULL AUTO_INCREMENT,
  ZNumer          INT NOT NULL DEFAULT 0,
  Greidsla_Tegund INT NOT NULL DEFAULT 0,
  Greidsla_talid  DOUBLE NOT NULL DEFAULT 0,
  PRIMARY KEY (id),
  KEY ZNumer (ZNumer, Greidsla_Tegund)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_icelandic_ci;

-- Account keys of the booking sheet. Row order matters: the first six rows
-- (by id) are the accounts of VAT A, VAT B and VAT C sales, gift
-- certificates issued, payments on account and cash paid out; rows with a
-- greidslu_ID are the accounts of that payment type.
CREATE TABLE IF NOT EXISTS bokhaldslyklar (
  id          INT NOT NULL AUTO_INCREMENT,
  lykill      VARCHAR(50)  NOT NULL DEFAULT '',
  Texti       VARCHAR(255) NOT NULL DEFAULT '',
  greidslu_ID INT NOT NULL DEFAULT 0,
  PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_icelandic_ci;
