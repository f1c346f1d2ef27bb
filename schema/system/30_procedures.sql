-- Server-side procedures the program calls.
SET TERM ^ ;

-- Logon of an operator of a group from a computer.
-- NUM: -1 unknown code or wrong password; -3 the operator is logged on from another
-- computer; 0 logged on; 1 logged on again from the same computer (the old record is
-- replaced). On success the logon is recorded in LOGONUSERLIST with OPCODE = the operator
-- id (GROUPID*10000 + code) and OPERATORCODE = the code.
-- Firebird 3 offers no cryptographic hash in PSQL, so the password is compared with the
-- stored text.
CREATE PROCEDURE LOGONUSERTEST (
  PCNAME     VARCHAR(64),
  GROUPID    INTEGER,
  OPCODE     INTEGER,
  APPVERSION INTEGER,
  PASWORD    VARCHAR(32))
RETURNS (
  NUM       INTEGER,
  LOGINCODE INTEGER,
  JOBLEVEL  INTEGER)
AS
DECLARE VARIABLE STORED VARCHAR(32);
DECLARE VARIABLE LEVEL INTEGER;
DECLARE VARIABLE OPID INTEGER;
BEGIN
  NUM = -1;
  LOGINCODE = 0;
  JOBLEVEL = 0;
  SELECT PASWORD, JOBLEVEL FROM OPERATOR
   WHERE GROUPID = :GROUPID AND OPCODE = :OPCODE
    INTO :STORED, :LEVEL;
  -- Text comparison ignores trailing blanks; the byte lengths must agree as well.
  IF (ROW_COUNT = 0 OR COALESCE(STORED, '') <> COALESCE(PASWORD, '')
      OR OCTET_LENGTH(COALESCE(STORED, '')) <> OCTET_LENGTH(COALESCE(PASWORD, ''))) THEN
  BEGIN
    SUSPEND;
    EXIT;
  END
  OPID = GROUPID * 10000 + OPCODE;
  IF (EXISTS (SELECT 1 FROM LOGONUSERLIST L
               WHERE L.GROUPID = :GROUPID AND L.OPCODE = :OPID
                 AND L.PCNAME <> COALESCE(:PCNAME, ''))) THEN
  BEGIN
    NUM = -3;
    SUSPEND;
    EXIT;
  END
  NUM = 0;
  IF (EXISTS (SELECT 1 FROM LOGONUSERLIST L
               WHERE L.GROUPID = :GROUPID AND L.OPCODE = :OPID)) THEN
    NUM = 1;
  DELETE FROM LOGONUSERLIST L WHERE L.GROUPID = :GROUPID AND L.OPCODE = :OPID;
  INSERT INTO LOGONUSERLIST (GROUPID, OPCODE, OPERATORCODE, PCNAME, APPVERSION, LOGONTIME)
  VALUES (:GROUPID, :OPID, :OPCODE, COALESCE(:PCNAME, ''), :APPVERSION, CURRENT_TIMESTAMP);
  LOGINCODE = OPCODE;
  JOBLEVEL = COALESCE(LEVEL, 0);
  SUSPEND;
END^

-- File operations on the database server's own file system.
-- FEXIST answers whether FILEPATH1 is a database the server can open (it tries an
-- attachment to it); PSQL has no other access to files. FCOPY and FDEL cannot be done by
-- the engine and answer 0 (not done), so callers report the failure.
CREATE PROCEDURE FILEOPERATION (
  MODE      VARCHAR(10),
  FILEPATH1 VARCHAR(255),
  FILEPATH2 VARCHAR(255))
RETURNS (
  WBOOL INTEGER)
AS
DECLARE VARIABLE DUMMY INTEGER;
BEGIN
  WBOOL = 0;
  IF (UPPER(MODE) = 'FEXIST' AND COALESCE(FILEPATH1, '') <> '') THEN
  BEGIN
    BEGIN
      EXECUTE STATEMENT 'SELECT 1 FROM RDB$DATABASE'
        ON EXTERNAL DATA SOURCE FILEPATH1
        INTO :DUMMY;
      WBOOL = 1;
      WHEN ANY DO
        WBOOL = 0;
    END
  END
  SUSPEND;
END^

-- Folder operations on the database server. The engine cannot test, create or remove
-- folders, so DEXIST, MKDIR and RMDIR answer 0 (not done).
CREATE PROCEDURE DIRECTORYTEST (
  MODE      VARCHAR(10),
  FILEPATH1 VARCHAR(255))
RETURNS (
  WBOOL INTEGER)
AS
BEGIN
  WBOOL = 0;
  SUSPEND;
END^

-- Short (8.3) form of a path on the database server: this platform has no short names,
-- so the path is its own short form.
CREATE PROCEDURE LONGTOSHORTFILENAME (
  LONGNAME VARCHAR(255))
RETURNS (
  SHORTNAME VARCHAR(255))
AS
BEGIN
  SHORTNAME = LONGNAME;
  SUSPEND;
END^

SET TERM ; ^
