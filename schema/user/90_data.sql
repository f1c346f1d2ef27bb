-- Rows every data set starts with. The version row is 10.0.0 here and raised to the
-- current version by 91_version.optional.sql.
INSERT INTO ACCVERSION (REC, MAJOR, MINOR1, MINOR2) VALUES (1, 10, 0, 0);
