-- The `system` database of a company database server: one row per company on
-- the server. The till's programs own it; this system only reads it.
CREATE TABLE IF NOT EXISTS company (
  id        VARCHAR(120) NOT NULL,
  name      VARCHAR(150) NOT NULL DEFAULT '',
  kennitala VARCHAR(20)  NOT NULL DEFAULT '',
  heimilli  VARCHAR(255) NOT NULL DEFAULT '',
  Postnr    VARCHAR(100) NOT NULL DEFAULT '',
  vsknr     VARCHAR(20)  NOT NULL DEFAULT '',
  simi      VARCHAR(50)  NOT NULL DEFAULT '',
  PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_icelandic_ci;
