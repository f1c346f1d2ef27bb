-- Account master: the account name the depreciation schedules print and the user code
-- shown for the system accounts.
CREATE TABLE KAMOKUMST (
  KCODE    VARCHAR(6) CHARACTER SET ASCII NOT NULL PRIMARY KEY,
  KNAME    VARCHAR(20) DEFAULT '',
  USERCODE VARCHAR(10) CHARACTER SET ASCII DEFAULT ''
);
