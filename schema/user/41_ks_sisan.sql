-- Fixed-asset register. GSHOUHOU is the depreciation method: 1 straight-line,
-- 2 declining-balance, 3 deferred (equal amounts), 4 lump-sum, 5 small-amount, 6 lease.
-- Amounts are the money domain; the rate SYOURITU keeps four decimals in it too.
CREATE TABLE KS_SISAN (
  REC                       INTEGER NOT NULL PRIMARY KEY,
  KANRI                     VARCHAR(10) CHARACTER SET ASCII DEFAULT '',
  KCODE                     VARCHAR(6) CHARACTER SET ASCII DEFAULT '',
  SCODE                     VARCHAR(6) CHARACTER SET ASCII DEFAULT '',
  HCODE                     VARCHAR(6) CHARACTER SET ASCII DEFAULT '',
  BCODE                     VARCHAR(6) CHARACTER SET ASCII DEFAULT '',
  GSHOUHOU                  INTEGER DEFAULT 1,
  MEISYOU                   VARCHAR(20) DEFAULT '',
  SURYO                     INTEGER DEFAULT 0,
  JYOKYO                    INTEGER DEFAULT 0,
  SYUTODATE                 DATE,
  SYOUKIKANSTR              INTEGER DEFAULT 0,
  SYOUKIKANEND              INTEGER DEFAULT 0,
  TAIYOUYY                  INTEGER DEFAULT 0,
  SYUTOKIN                  DM_MONEY,
  MATUMISYOUKIN             DM_MONEY,
  SYOUKINKEI                DM_MONEY,
  FUTUSYOUKIN               DM_MONEY,
  WARISYOUKIN               DM_MONEY,
  KISOKIN                   DM_MONEY,
  SYOURITU                  DM_MONEY,
  KAITEISYUTOKUKAGAKU       DM_MONEY DEFAULT 0,
  ISINPKAITEISYUTOKUKAGAKU  INTEGER DEFAULT 0,
  KAITEISYUTOKUKAGAKU_INPUT DM_MONEY DEFAULT 0,
  ZANKAHOSYOUGAKU           DM_MONEY DEFAULT 0,
  TEKIYO                    VARCHAR(40) DEFAULT '',
  HANBAIHIWARIAI            DM_MONEY,
  JIGYOUWARIAI              DM_MONEY
);

CREATE INDEX IX_KS_SISAN_ORDER ON KS_SISAN (KANRI, REC);
