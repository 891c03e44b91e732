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

-- Clock-ins and clock-outs of the staff, one row per shift, written by the
-- tills (`salesperson` holds `solumenn`.`name`; `timi_ut` stays NULL while the
-- employee is at work). The back office only reads them, and corrects one
-- row at a time from the working-hours screen.
CREATE TABLE IF NOT EXISTS timaskraning (
  id            INT NOT NULL AUTO_INCREMENT,
  salesperson   VARCHAR(50)  NOT NULL DEFAULT '',
  timi_in       DATETIME NULL,
  timi_ut       DATETIME NULL,
  ath           VARCHAR(255) NOT NULL DEFAULT '',
  timi_sum      INT NOT NULL DEFAULT 0,
  sentToPortal  TINYINT NOT NULL DEFAULT 0,
  PRIMARY KEY (id),
  KEY ix_timaskraning_in (timi_in),
  KEY ix_timaskraning_person (salesperson, timi_in)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_icelandic_ci;

-- The day-work window of each weekday (DAYOFWEEK numbering: 1 Sunday ... 7
-- Saturday). Time outside the window, and all weekend time, is overtime.
-- The tills keep one row per weekday; no key enforces it, so the back office
-- checks for a weekday given twice before it computes anything.
CREATE TABLE IF NOT EXISTS timaskraningworkinghours (
  DayOfTheWeekInNumber  INT NOT NULL,
  DayOfTheWeekInText    VARCHAR(50) NOT NULL DEFAULT '',
  StartTime             TIME NOT NULL DEFAULT '00:00:00',
  EndTime               TIME NOT NULL DEFAULT '00:00:00',
  KEY ix_workinghours_day (DayOfTheWeekInNumber)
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

-- A barcode names one item: the server refuses a barcode already in use.
CREATE TABLE IF NOT EXISTS barcodes (
  itemId   VARCHAR(255) NOT NULL DEFAULT '',
  barcode  VARCHAR(255) NOT NULL DEFAULT '',
  modified DATETIME NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  KEY itemId (itemId(64)),
  UNIQUE KEY barcode (barcode)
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
-- Web-store mirror: web items created on the web store from this system, the
-- local items attached to them as variations, and the store's attributes and
-- their terms. Ids of the web store are kept as text.
-- ---------------------------------------------------------------------------
-- One row per product created on the store; `itemid` is the web item's SKU.
CREATE TABLE IF NOT EXISTS internetheaditem (
  itemid      VARCHAR(255) NOT NULL DEFAULT '',
  itemname    VARCHAR(255) NOT NULL DEFAULT '',
  description MEDIUMTEXT NULL,
  webstoreid  VARCHAR(30)  NOT NULL DEFAULT '',
  KEY itemid (itemid(64))
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_icelandic_ci;

-- Local items (`items`.`id`) attached to a web item as its variations;
-- `terms0`/`terms1` hold the chosen term ids ("0" = none), `webstoreid` the
-- variation's id on the store once it is created. No key is checked: an item
-- may be attached to two web items.
CREATE TABLE IF NOT EXISTS internetheaditemvariations (
  internetheadid VARCHAR(255) NOT NULL DEFAULT '',
  itemid         VARCHAR(255) NOT NULL DEFAULT '',
  terms0         VARCHAR(30)  NOT NULL DEFAULT '0',
  terms1         VARCHAR(30)  NOT NULL DEFAULT '0',
  webstoreid     VARCHAR(30)  NOT NULL DEFAULT '',
  KEY internetheadid (internetheadid(64)),
  KEY itemid (itemid(64))
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_icelandic_ci;

-- The attributes created on the store from this system.
CREATE TABLE IF NOT EXISTS attributes (
  id       VARCHAR(30)  NOT NULL DEFAULT '',
  name     VARCHAR(255) NOT NULL DEFAULT '',
  slug     VARCHAR(255) NOT NULL DEFAULT '',
  order_by VARCHAR(50)  NOT NULL DEFAULT '',
  KEY id (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_icelandic_ci;

-- The terms of each attribute (`attribID`) that the web item card offers.
CREATE TABLE IF NOT EXISTS attributesterms (
  id          VARCHAR(30)  NOT NULL DEFAULT '',
  name        VARCHAR(255) NOT NULL DEFAULT '',
  slug        VARCHAR(255) NOT NULL DEFAULT '',
  menu_order  VARCHAR(30)  NOT NULL DEFAULT '',
  description TEXT NULL,
  attribID    VARCHAR(30)  NOT NULL DEFAULT '',
  KEY id (id),
  KEY attribID (attribID)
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
-- change money of the drawer is added to type 3 on the booking sheet. The
-- period sheet sums the takings of years of Z reports from the key
-- ix_uppgjor_greidsla_counted alone, without reading the rows.
CREATE TABLE IF NOT EXISTS uppgjor_greidsla (
  id              INT NOT NULL AUTO_INCREMENT,
  ZNumer          INT NOT NULL DEFAULT 0,
  Greidsla_Tegund INT NOT NULL DEFAULT 0,
  Greidsla_talid  DOUBLE NOT NULL DEFAULT 0,
  PRIMARY KEY (id),
  KEY ZNumer (ZNumer, Greidsla_Tegund),
  KEY ix_uppgjor_greidsla_counted (ZNumer, Greidsla_Tegund, Greidsla_talid)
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

-- ---------------------------------------------------------------------------
-- Customers, their options, discount groups and price groups
-- ---------------------------------------------------------------------------
-- The customer list orders by `modified`; the database stamps it on insert
-- and on every change of the row. Aged receivables lists the customers
-- allowed credit (`allowCredit`).
CREATE TABLE IF NOT EXISTS customers (
  id                    VARCHAR(50)  NOT NULL,
  name                  VARCHAR(150) NOT NULL DEFAULT '',
  address               VARCHAR(150) NOT NULL DEFAULT '',
  postCode              VARCHAR(20)  NOT NULL DEFAULT '',
  city                  VARCHAR(100) NOT NULL DEFAULT '',
  country               VARCHAR(100) NOT NULL DEFAULT '',
  ssn                   VARCHAR(20)  NOT NULL DEFAULT '',
  phoneNo               VARCHAR(50)  NOT NULL DEFAULT '',
  faxNo                 VARCHAR(50)  NOT NULL DEFAULT '',
  mobileNo              VARCHAR(50)  NOT NULL DEFAULT '',
  email                 VARCHAR(150) NOT NULL DEFAULT '',
  contactName           VARCHAR(150) NOT NULL DEFAULT '',
  discount              VARCHAR(20)  NOT NULL DEFAULT '0',
  creditLimit           INT NOT NULL DEFAULT 0,
  isHeildsali           INT NOT NULL DEFAULT 0,
  allowCredit           INT NOT NULL DEFAULT 0,
  discountClubMember    INT NOT NULL DEFAULT 0,
  discountClubPoints    DOUBLE NOT NULL DEFAULT 0,
  contactLocation       VARCHAR(150) NOT NULL DEFAULT '',
  note                  TEXT NULL,
  utkeyrsla             INT NOT NULL DEFAULT 0,
  utibu                 INT NOT NULL DEFAULT 0,
  PaymentRuleID         INT NOT NULL DEFAULT 0,
  useKrofupott          INT NOT NULL DEFAULT 0,
  customerDiscountGroup VARCHAR(30)  NOT NULL DEFAULT '',
  customerPriceGroup    VARCHAR(30)  NOT NULL DEFAULT '',
  modified              DATETIME NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (id),
  KEY ix_customers_name (name),
  KEY ix_customers_modified (modified),
  KEY ix_customers_allowcredit (allowCredit)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_icelandic_ci;

-- At most one row per customer.
CREATE TABLE IF NOT EXISTS customer_options (
  id        VARCHAR(50) NOT NULL,
  isForeign INT NOT NULL DEFAULT 0,
  option_1  INT NOT NULL DEFAULT 0,
  option_5  INT NOT NULL DEFAULT 0,
  PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_icelandic_ci;

CREATE TABLE IF NOT EXISTS CustomerDiscountGroup (
  id VARCHAR(30) NOT NULL,
  PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_icelandic_ci;

CREATE TABLE IF NOT EXISTS customerpricegroup (
  id          VARCHAR(30)  NOT NULL,
  description VARCHAR(150) NOT NULL DEFAULT '',
  PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_icelandic_ci;

-- ---------------------------------------------------------------------------
-- Sales (receipts), their lines and payments; account invoices
-- ---------------------------------------------------------------------------
-- `isLokid` is 0 until a Z report closes the sale, then that report's id.
CREATE TABLE IF NOT EXISTS kvittanir (
  id           INT NOT NULL AUTO_INCREMENT,
  date         DATETIME NULL,
  customer     VARCHAR(50) NOT NULL DEFAULT '',
  salesperson  VARCHAR(50) NOT NULL DEFAULT '',
  sum          DOUBLE NOT NULL DEFAULT 0,
  vsk          DOUBLE NOT NULL DEFAULT 0,
  VSKA         DOUBLE NOT NULL DEFAULT 0,
  VSKB         DOUBLE NOT NULL DEFAULT 0,
  VSKC         DOUBLE NOT NULL DEFAULT 0,
  isLokid      INT NOT NULL DEFAULT 0,
  isReikningur INT NOT NULL DEFAULT 0,
  afh_nr       INT NOT NULL DEFAULT 0,
  HAfslattur   DOUBLE NOT NULL DEFAULT 1,
  NrKassa      INT NOT NULL DEFAULT 0,
  Sma_SEQ      VARCHAR(30) NOT NULL DEFAULT '',
  Heil_SEQ     INT NOT NULL DEFAULT 0,
  PunktarInn   INT NOT NULL DEFAULT 0,
  PunktarUt    INT NOT NULL DEFAULT 0,
  PRIMARY KEY (id),
  KEY ix_kvittanir_date (date, sum),
  KEY ix_kvittanir_customer (customer),
  KEY ix_kvittanir_islokid (isLokid),
  KEY ix_kvittanir_sma_seq (Sma_SEQ)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_icelandic_ci;

CREATE TABLE IF NOT EXISTS kvittanir_items (
  id            INT NOT NULL AUTO_INCREMENT,
  date          DATETIME NULL,
  kvitt_id      INT NOT NULL DEFAULT 0,
  vorunr        VARCHAR(255) NOT NULL DEFAULT '',
  voruheiti     VARCHAR(255) NOT NULL DEFAULT '',
  verd          DOUBLE NOT NULL DEFAULT 0,
  afslattur     DOUBLE NOT NULL DEFAULT 0,
  magn          DOUBLE NOT NULL DEFAULT 0,
  vskFlokkur    INT NOT NULL DEFAULT 0,
  samtals       DOUBLE NOT NULL DEFAULT 0,
  Voruflokkur   VARCHAR(30) NOT NULL DEFAULT '',
  Yfirflokkur   VARCHAR(30) NOT NULL DEFAULT '',
  Kostnadarverd DOUBLE NOT NULL DEFAULT 0,
  VSKProsenta   DOUBLE NOT NULL DEFAULT 0,
  isLokid       INT NOT NULL DEFAULT 0,
  PRIMARY KEY (id),
  KEY ix_kvittanir_items_kvitt_id (kvitt_id),
  KEY ix_kvittanir_items_vorunr (vorunr(64), date),
  KEY ix_kvittanir_items_date (date)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_icelandic_ci;

-- `greidslu_nr` is a `greidsluform`.`id`; 7 is a sale on account.
CREATE TABLE IF NOT EXISTS kvittanir_greidsla (
  id           INT NOT NULL AUTO_INCREMENT,
  date         DATETIME NULL,
  kvittun_nr   INT NOT NULL DEFAULT 0,
  greidslu_nr  INT NOT NULL DEFAULT 0,
  gjafabref_nr VARCHAR(50) NOT NULL DEFAULT '',
  inneign_nr   VARCHAR(50) NOT NULL DEFAULT '',
  upphaed      DOUBLE NOT NULL DEFAULT 0,
  isLokid      INT NOT NULL DEFAULT 0,
  slip         TEXT NULL,
  PRIMARY KEY (id),
  KEY ix_kvittanir_greidsla_kvittun_nr (kvittun_nr),
  KEY ix_kvittanir_greidsla_greidslu_nr (greidslu_nr, kvittun_nr),
  KEY ix_kvittanir_greidsla_date (date)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_icelandic_ci;

CREATE TABLE IF NOT EXISTS greidsluform (
  id   INT NOT NULL,
  Nafn VARCHAR(100) NOT NULL DEFAULT '',
  PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_icelandic_ci;

-- One row per account invoice. The posting inserts by position: keep the
-- thirteen columns in this order.
CREATE TABLE IF NOT EXISTS reikningur (
  id          INT NOT NULL AUTO_INCREMENT,
  reikn_nr    VARCHAR(30)  NOT NULL DEFAULT '',
  date        DATETIME NULL,
  custid      VARCHAR(50)  NOT NULL DEFAULT '',
  payment     BIGINT NOT NULL DEFAULT 0,
  gironr      VARCHAR(50)  NOT NULL DEFAULT '',
  gjalddagi   DATE NULL,
  eindagi     DATE NULL,
  greitt      INT NOT NULL DEFAULT 0,
  Athugasemd  VARCHAR(1000) NOT NULL DEFAULT '',
  bakfaerdur  VARCHAR(10)  NOT NULL DEFAULT '0',
  SMAreikn_nr VARCHAR(30)  NOT NULL DEFAULT '0',
  KvittunID   INT NOT NULL DEFAULT 0,
  PRIMARY KEY (id),
  KEY ix_reikningur_date (date),
  KEY ix_reikningur_kvittunid (KvittunID),
  KEY ix_reikningur_custid (custid)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_icelandic_ci;

-- The customer-account entry of an account invoice; seven columns written by
-- position, in this order.
CREATE TABLE IF NOT EXISTS reikninga_faerslur (
  id          INT NOT NULL AUTO_INCREMENT,
  dags        DATETIME NULL,
  afh_nr      VARCHAR(30) NOT NULL DEFAULT '',
  kvittun_nr  INT NOT NULL DEFAULT 0,
  upphaed     BIGINT NOT NULL DEFAULT 0,
  reikningsnr INT NOT NULL DEFAULT 0,
  cust_id     VARCHAR(50) NOT NULL DEFAULT '',
  PRIMARY KEY (id),
  KEY ix_reikninga_faerslur_kvittun_nr (kvittun_nr),
  KEY ix_reikninga_faerslur_reikningsnr (reikningsnr),
  KEY ix_reikninga_faerslur_cust_id (cust_id, dags)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_icelandic_ci;

-- Deliveries to the branches of customers marked `utibu` = 1: the branch a
-- sale went to, and the branches' names and addresses (the invoice prints
-- the branch instead of the customer's own address).
CREATE TABLE IF NOT EXISTS dry_pantanir (
  id      INT NOT NULL AUTO_INCREMENT,
  kvittid INT NOT NULL DEFAULT 0,
  utibu   INT NOT NULL DEFAULT 0,
  PRIMARY KEY (id),
  KEY ix_dry_pantanir_kvittid (kvittid)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_icelandic_ci;

CREATE TABLE IF NOT EXISTS dry_utibu (
  id    INT NOT NULL AUTO_INCREMENT,
  name  VARCHAR(150) NOT NULL DEFAULT '',
  addr1 VARCHAR(150) NOT NULL DEFAULT '',
  Addr2 VARCHAR(150) NOT NULL DEFAULT '',
  PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_icelandic_ci;

-- ---------------------------------------------------------------------------
-- Pending sales documents: project work ("W", "V"), service agreements ("P"),
-- work orders, their status history and the work-order statuses
-- ---------------------------------------------------------------------------
-- Rows of these tables are never deleted: `stada` 1 marks a deleted or ended
-- document. temp_kvittanir, temp_kvittanir_items and temp_kvittanir_options
-- are written by position: keep their columns in this order.
CREATE TABLE IF NOT EXISTS temp_kvittanir (
  id           INT NOT NULL AUTO_INCREMENT,
  name         VARCHAR(150) NOT NULL DEFAULT '',
  date         DATETIME NULL,
  customer     VARCHAR(50)  NOT NULL DEFAULT '',
  salesperson  VARCHAR(50)  NOT NULL DEFAULT '',
  sum          DOUBLE NOT NULL DEFAULT 0,
  vsk          DOUBLE NOT NULL DEFAULT 0,
  to_date      DATETIME NULL,
  trygging     VARCHAR(50)  NOT NULL DEFAULT '',
  nafn         VARCHAR(150) NOT NULL DEFAULT '',
  heimilisfang VARCHAR(150) NOT NULL DEFAULT '',
  simi         VARCHAR(50)  NOT NULL DEFAULT '',
  gsm          VARCHAR(50)  NOT NULL DEFAULT '',
  tegund       VARCHAR(1)   NOT NULL DEFAULT 'W',
  stada        INT NOT NULL DEFAULT 0,
  annad        TEXT NULL,
  PRIMARY KEY (id),
  KEY ix_temp_kvittanir_kind (tegund, stada, date),
  KEY ix_temp_kvittanir_date (date),
  KEY ix_temp_kvittanir_customer (customer)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_icelandic_ci;

-- `kvitt_name` is the owning temp_kvittanir.id. The lists of documents sum
-- each document's hours and totals from ix_temp_kvittanir_items_sums alone,
-- without reading the lines (an index of the back office, not of the tills).
CREATE TABLE IF NOT EXISTS temp_kvittanir_items (
  id             INT NOT NULL AUTO_INCREMENT,
  kvitt_name     INT NOT NULL DEFAULT 0,
  vorunr         VARCHAR(255) NOT NULL DEFAULT '',
  voruheiti      VARCHAR(255) NOT NULL DEFAULT '',
  verd           DOUBLE NOT NULL DEFAULT 0,
  afslattur      DOUBLE NOT NULL DEFAULT 0,
  magn           DOUBLE NOT NULL DEFAULT 0,
  samtals        DOUBLE NOT NULL DEFAULT 0,
  vskFlokkur     INT NOT NULL DEFAULT 1,
  deliverySlipNr INT NOT NULL DEFAULT 0,
  PRIMARY KEY (id),
  KEY ix_temp_kvittanir_items_kvitt_name (kvitt_name),
  KEY ix_temp_kvittanir_items_sums (kvitt_name, magn, samtals)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_icelandic_ci;

-- The notice and end dates of a service agreement.
CREATE TABLE IF NOT EXISTS temp_kvittanir_options (
  id          INT NOT NULL AUTO_INCREMENT,
  kvitt_name  INT NOT NULL DEFAULT 0,
  optionDate1 DATE NULL,
  optionDate2 DATE NULL,
  PRIMARY KEY (id),
  KEY ix_temp_kvittanir_options_kvitt_name (kvitt_name)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_icelandic_ci;

-- One work-order row per pending document of project work. `kvittanir_id` is
-- the sale that invoiced the work, 0 until then; `workid` 0 for work
-- registered by this system.
CREATE TABLE IF NOT EXISTS miniworkoptions (
  temp_kvittanir_id INT NOT NULL,
  offer_id          INT NOT NULL DEFAULT 0,
  kvittanir_id      INT NOT NULL DEFAULT 0,
  workid            INT NOT NULL DEFAULT 0,
  salesman          VARCHAR(50)  NOT NULL DEFAULT '',
  worker            VARCHAR(50)  NOT NULL DEFAULT '',
  Status            VARCHAR(50)  NOT NULL DEFAULT '',
  Position          VARCHAR(50)  NOT NULL DEFAULT '',
  Comments          TEXT NULL,
  Phone             VARCHAR(50)  NOT NULL DEFAULT '',
  Title             VARCHAR(255) NOT NULL DEFAULT '',
  contact           VARCHAR(150) NOT NULL DEFAULT '',
  optional          TEXT NULL,
  PRIMARY KEY (temp_kvittanir_id),
  KEY ix_miniworkoptions_kvittanir_id (kvittanir_id),
  KEY ix_miniworkoptions_workid (workid)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_icelandic_ci;

-- Status history of work orders, written by the tills.
CREATE TABLE IF NOT EXISTS miniworklog (
  workid          INT NOT NULL DEFAULT 0,
  timestamp       DATETIME NULL,
  salespersonName VARCHAR(100) NOT NULL DEFAULT '',
  statusName      VARCHAR(100) NOT NULL DEFAULT '',
  KEY ix_miniworklog_workid (workid, timestamp)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_icelandic_ci;

-- General option rows; the work-order statuses are those of OptionType
-- 'miniworkstatus' (`Ctrl2` the status id, `Value` its name).
CREATE TABLE IF NOT EXISTS options (
  OptionType VARCHAR(50)  NOT NULL DEFAULT '',
  Ctrl2      INT NOT NULL DEFAULT 0,
  Value      VARCHAR(255) NOT NULL DEFAULT '',
  KEY ix_options_type (OptionType, Ctrl2)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_icelandic_ci;

-- ---------------------------------------------------------------------------
-- Sales journal
-- ---------------------------------------------------------------------------
-- SalesJournalRows(datefrom, dateto, zNumber): the sales stamped from
-- `datefrom` up to, not including, `dateto`, one row per sale, oldest first;
-- with a `zNumber`, only the sales that Z report closed (`isLokid`), so the
-- server reads that report's sales by its index instead of the whole range.
-- `sum` is what the customer paid (the lines' total after the whole-receipt
-- discount, as the Z report counts it); `textiPayment` names the sale's
-- payment types in the order paid; a salesperson the staff table does not
-- know is shown by the name on the sale. The sales journal binds these
-- columns by name.
DELIMITER $$
CREATE OR REPLACE PROCEDURE SalesJournalRows(IN datefrom DATETIME, IN dateto DATETIME, IN zNumber INT)
BEGIN
  SELECT k.date,
         k.Sma_SEQ,
         COALESCE(NULLIF((SELECT s.fullnafn FROM solumenn s WHERE s.name = k.salesperson ORDER BY s.id LIMIT 1), ''),
                  k.salesperson) AS fullnafn,
         COALESCE((SELECT GROUP_CONCAT(COALESCE(f.Nafn, g.greidslu_nr) ORDER BY g.id SEPARATOR ', ')
                   FROM kvittanir_greidsla g LEFT JOIN greidsluform f ON f.id = g.greidslu_nr
                   WHERE g.kvittun_nr = k.id), '') AS textiPayment,
         k.sum * k.HAfslattur AS sum,
         k.isLokid,
         COALESCE(NULLIF(c.ssn, ''), k.customer) AS Kennitala,
         k.NrKassa,
         k.salesperson,
         k.isReikningur,
         COALESCE(c.name, '') AS Nafn,
         COALESCE((SELECT s.name FROM solumenn s WHERE s.name = k.salesperson ORDER BY s.id LIMIT 1),
                  k.salesperson) AS salespersonname
  FROM kvittanir k
  LEFT JOIN customers c ON c.id = k.customer
  WHERE k.date >= datefrom AND k.date < dateto AND (zNumber IS NULL OR k.isLokid = zNumber)
  ORDER BY k.date, k.id;
END$$
DELIMITER ;

-- TodaySales(datefrom, dateto): every sale of the range (SalesJournalRows).
DELIMITER $$
CREATE OR REPLACE PROCEDURE TodaySales(IN datefrom DATETIME, IN dateto DATETIME)
BEGIN
  CALL SalesJournalRows(datefrom, dateto, NULL);
END$$
DELIMITER ;

-- TodaySalesOfZ(datefrom, dateto, zNumber): the sales of the range that one
-- Z report closed (the Z-report list's look into the journal).
DELIMITER $$
CREATE OR REPLACE PROCEDURE TodaySalesOfZ(IN datefrom DATETIME, IN dateto DATETIME, IN zNumber INT)
BEGIN
  CALL SalesJournalRows(datefrom, dateto, zNumber);
END$$
DELIMITER ;

-- ---------------------------------------------------------------------------
-- Posting a sale: counters, stock movements, small invoices, the invoice
-- queue and the ids of an external accounting system
-- ---------------------------------------------------------------------------
-- Named counters; the row 'INVOICE_SEQ' holds the last sale number used.
CREATE TABLE IF NOT EXISTS constants (
  constant VARCHAR(50) NOT NULL,
  intvalue BIGINT NOT NULL DEFAULT 0,
  PRIMARY KEY (constant)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_icelandic_ci;

-- Stock movements; written by position (eight columns, in this order).
-- `tegund` 4 is a sale, `pontun` the sale's number.
CREATE TABLE IF NOT EXISTS items_INN (
  id        INT NOT NULL AUTO_INCREMENT,
  vorunr    VARCHAR(255) NOT NULL DEFAULT '',
  magn      DOUBLE NOT NULL DEFAULT 0,
  fyrir     DOUBLE NOT NULL DEFAULT 0,
  eftir     DOUBLE NOT NULL DEFAULT 0,
  dags      DATETIME NULL,
  tegund    INT NOT NULL DEFAULT 0,
  pontun    VARCHAR(30) NOT NULL DEFAULT '',
  PRIMARY KEY (id),
  KEY ix_items_inn_vorunr (vorunr(64), dags)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_icelandic_ci;

CREATE TABLE IF NOT EXISTS SMAReikn_seq (
  id INT NOT NULL AUTO_INCREMENT,
  PRIMARY KEY (id)
) ENGINE=InnoDB;

-- Small invoices registered for receipts; written by position (eleven
-- columns, in this order). `numer` is "T" followed by a number.
CREATE TABLE IF NOT EXISTS sma_reikningur (
  id          INT NOT NULL AUTO_INCREMENT,
  numer       VARCHAR(30) NOT NULL DEFAULT '',
  dags        DATETIME NULL,
  custid      VARCHAR(50) NOT NULL DEFAULT '',
  kvittun_id  VARCHAR(30) NOT NULL DEFAULT '',
  upphaed     BIGINT NOT NULL DEFAULT 0,
  texti1      VARCHAR(255) NOT NULL DEFAULT '',
  dags1       DATE NULL,
  dags2       DATE NULL,
  dags3       DATE NULL,
  texti       VARCHAR(1000) NOT NULL DEFAULT '',
  PRIMARY KEY (id),
  UNIQUE KEY ix_sma_reikningur_numer (numer)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_icelandic_ci;

CREATE TABLE IF NOT EXISTS sma_reikninga_SEQ (
  id INT NOT NULL AUTO_INCREMENT,
  PRIMARY KEY (id)
) ENGINE=InnoDB;

-- Receipts waiting to be invoiced; written by position (five columns).
CREATE TABLE IF NOT EXISTS invoiceque (
  id       INT NOT NULL AUTO_INCREMENT,
  tegund   INT NOT NULL DEFAULT 0,
  stada    INT NOT NULL DEFAULT 0,
  texti    VARCHAR(30) NOT NULL DEFAULT '',
  kvittnr  VARCHAR(30) NOT NULL DEFAULT '',
  PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_icelandic_ci;

-- Payment types and VAT classes as an external accounting system knows them.
CREATE TABLE IF NOT EXISTS extconnectionpaymenttable (
  KPOSPaymentID VARCHAR(30) NOT NULL,
  ExtPaymentID  VARCHAR(50) NOT NULL DEFAULT '',
  PRIMARY KEY (KPOSPaymentID)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_icelandic_ci;

CREATE TABLE IF NOT EXISTS extconnectionvattable (
  KPOSVatID VARCHAR(30) NOT NULL,
  ExtVatID  VARCHAR(50) NOT NULL DEFAULT '',
  PRIMARY KEY (KPOSVatID)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_icelandic_ci;

-- Entries of the customers' accounts, written by the till. The balance
-- index covers what aged receivables sums (by customer, date and amount),
-- so the entries are read from it alone.
CREATE TABLE IF NOT EXISTS accountingjournal (
  id         INT NOT NULL AUTO_INCREMENT,
  CustomerID VARCHAR(50) NOT NULL DEFAULT '',
  Amount     DOUBLE NOT NULL DEFAULT 0,
  date       DATETIME NULL,
  PRIMARY KEY (id),
  KEY ix_accountingjournal_balance (CustomerID, date, Amount)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_icelandic_ci;

-- Further tables of the till that a posting locks while it runs (gift
-- certificates, credit notes, deliveries, rentals, serial numbers, tables of
-- a restaurant, foreign prices ...). This program writes none of them; they
-- exist so that the posting's lock list names only tables that are there.
CREATE TABLE IF NOT EXISTS kvittanir_SEQ (id INT NOT NULL AUTO_INCREMENT, PRIMARY KEY (id)) ENGINE=InnoDB;
CREATE TABLE IF NOT EXISTS afhnr_SEQ (id INT NOT NULL AUTO_INCREMENT, PRIMARY KEY (id)) ENGINE=InnoDB;
CREATE TABLE IF NOT EXISTS Reikninga_Seq (id INT NOT NULL AUTO_INCREMENT, PRIMARY KEY (id)) ENGINE=InnoDB;
CREATE TABLE IF NOT EXISTS Dry_pantanir_SEQ (id INT NOT NULL AUTO_INCREMENT, PRIMARY KEY (id)) ENGINE=InnoDB;
CREATE TABLE IF NOT EXISTS gjafabref (id INT NOT NULL AUTO_INCREMENT, PRIMARY KEY (id)) ENGINE=InnoDB;
CREATE TABLE IF NOT EXISTS inneignir (id INT NOT NULL AUTO_INCREMENT, PRIMARY KEY (id)) ENGINE=InnoDB;
CREATE TABLE IF NOT EXISTS Dry_utkeyrsla (id INT NOT NULL AUTO_INCREMENT, PRIMARY KEY (id)) ENGINE=InnoDB;
CREATE TABLE IF NOT EXISTS Dry_pantanir_Items (id INT NOT NULL AUTO_INCREMENT, PRIMARY KEY (id)) ENGINE=InnoDB;
CREATE TABLE IF NOT EXISTS video_rent (id INT NOT NULL AUTO_INCREMENT, PRIMARY KEY (id)) ENGINE=InnoDB;
CREATE TABLE IF NOT EXISTS saleslinediscount (id INT NOT NULL AUTO_INCREMENT, PRIMARY KEY (id)) ENGINE=InnoDB;
CREATE TABLE IF NOT EXISTS kvittanir_ath (id INT NOT NULL AUTO_INCREMENT, PRIMARY KEY (id)) ENGINE=InnoDB;
CREATE TABLE IF NOT EXISTS items_returns (id INT NOT NULL AUTO_INCREMENT, PRIMARY KEY (id)) ENGINE=InnoDB;
CREATE TABLE IF NOT EXISTS customerOffers (id INT NOT NULL AUTO_INCREMENT, PRIMARY KEY (id)) ENGINE=InnoDB;
CREATE TABLE IF NOT EXISTS smasolugeyma (id INT NOT NULL AUTO_INCREMENT, PRIMARY KEY (id)) ENGINE=InnoDB;
CREATE TABLE IF NOT EXISTS items_serial (id INT NOT NULL AUTO_INCREMENT, PRIMARY KEY (id)) ENGINE=InnoDB;
CREATE TABLE IF NOT EXISTS serial_history (id INT NOT NULL AUTO_INCREMENT, PRIMARY KEY (id)) ENGINE=InnoDB;
CREATE TABLE IF NOT EXISTS kvittanir_contacts (id INT NOT NULL AUTO_INCREMENT, PRIMARY KEY (id)) ENGINE=InnoDB;
CREATE TABLE IF NOT EXISTS customers_contacts (id INT NOT NULL AUTO_INCREMENT, PRIMARY KEY (id)) ENGINE=InnoDB;
CREATE TABLE IF NOT EXISTS kvittanir_items_options (id INT NOT NULL AUTO_INCREMENT, PRIMARY KEY (id)) ENGINE=InnoDB;
CREATE TABLE IF NOT EXISTS items_options (id INT NOT NULL AUTO_INCREMENT, PRIMARY KEY (id)) ENGINE=InnoDB;
CREATE TABLE IF NOT EXISTS kvittanir_options (id INT NOT NULL AUTO_INCREMENT, PRIMARY KEY (id)) ENGINE=InnoDB;
CREATE TABLE IF NOT EXISTS bord_items (id INT NOT NULL AUTO_INCREMENT, PRIMARY KEY (id)) ENGINE=InnoDB;
CREATE TABLE IF NOT EXISTS kvittanir_foreignPrice (id INT NOT NULL AUTO_INCREMENT, PRIMARY KEY (id)) ENGINE=InnoDB;
CREATE TABLE IF NOT EXISTS gengistafla (id INT NOT NULL AUTO_INCREMENT, PRIMARY KEY (id)) ENGINE=InnoDB;
CREATE TABLE IF NOT EXISTS internetorderInvoices (id INT NOT NULL AUTO_INCREMENT, PRIMARY KEY (id)) ENGINE=InnoDB;

-- ---------------------------------------------------------------------------
-- The value of the stock on a reference date
-- ---------------------------------------------------------------------------
-- One row per item of the vendor (`VendorID` is a LIKE pattern, "%" for all)
-- whose stock on `destDate` is at least `itemQty`: the stock on hand plus
-- what was sold after that day (the sales' stock movements, type 4), the
-- price of group `salesPriceCode` valid that day (the latest start wins; 0
-- when the group has none), with VAT when `includeVAT` is not 0 and without
-- it otherwise, `Vaskur` the VAT rate in percent and `total` price × stock.
DELIMITER $$
CREATE OR REPLACE PROCEDURE GetInventoryWorth(IN salesPriceCode VARCHAR(30), IN VendorID VARCHAR(255),
                                              IN itemQty INT, IN destDate DATE, IN includeVAT INT)
BEGIN
  SELECT x.id AS vorunr,
         x.name AS itemName,
         COALESCE(v.VSK, 0) AS Vaskur,
         IF(includeVAT <> 0, x.price, x.price / (1 + COALESCE(v.VSK, 0) / 100)) AS unitPrice,
         x.stock AS qty,
         IF(includeVAT <> 0, x.price, x.price / (1 + COALESCE(v.VSK, 0) / 100)) * x.stock AS total
  FROM (SELECT i.id, i.name, i.VSK,
               i.qty + COALESCE((SELECT SUM(m.magn) FROM items_INN m
                                 WHERE m.vorunr = i.id AND m.tegund = 4
                                   AND m.dags >= destDate + INTERVAL 1 DAY), 0) AS stock,
               COALESCE((SELECT sp.unitPrice FROM salesprice sp
                         WHERE sp.itemId = i.id AND sp.salesCode = salesPriceCode
                           AND (sp.startingDate IS NULL OR sp.startingDate <= destDate)
                           AND (sp.endingDate IS NULL OR sp.endingDate >= destDate)
                         ORDER BY sp.startingDate DESC, sp.id DESC LIMIT 1), 0) AS price
        FROM items i
        WHERE i.birgi LIKE VendorID) x
  LEFT JOIN vsk_flokkar v ON v.id = x.VSK
  WHERE x.stock >= itemQty
  ORDER BY x.id;
END$$
DELIMITER ;

-- ---------------------------------------------------------------------------
-- Saved grid filters
-- ---------------------------------------------------------------------------
-- One row per filter a user saved on a list screen; `formName` names the
-- screen, `Filter` is the grid's filter document (our own JSON). Inserted by
-- position: keep the columns in this order.
CREATE TABLE IF NOT EXISTS filters (
  id                INT NOT NULL AUTO_INCREMENT,
  formName          VARCHAR(100) NOT NULL DEFAULT '',
  Filter            MEDIUMTEXT NULL,
  FilterDescription VARCHAR(255) NOT NULL DEFAULT '',
  PRIMARY KEY (id),
  KEY ix_filters_formName (formName)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_icelandic_ci;
