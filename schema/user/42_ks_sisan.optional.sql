-- Register columns of newer data versions: the 250% / 200% declining-balance flags and
-- the adjusted acquisition cost of the 200% switch.
ALTER TABLE KS_SISAN
  ADD TEIRITU250 INTEGER DEFAULT 0,
  ADD TEIRITU200 INTEGER DEFAULT 0,
  ADD SYUTOKUKAGAKUCHOSEI DM_MONEY;
