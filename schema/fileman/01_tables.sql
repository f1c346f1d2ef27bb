-- File-manager database (zdfileman.fdb) beside the system database: the register of the
-- files the suite's file manager keeps. The program only connects to it.
CREATE TABLE FILEMAN (
  REC      INTEGER NOT NULL PRIMARY KEY,
  FILENAME VARCHAR(255) DEFAULT '' NOT NULL,
  FILEPATH VARCHAR(255) DEFAULT '' NOT NULL,
  FILESIZE BIGINT DEFAULT 0,
  UPDDATE  TIMESTAMP
);
