-- Configuration database of the management console (DB/Config/Config.zov).

-- Installation settings: stand-alone flag and server location, exactly one row.
CREATE TABLE TBL_Config (
    CFG_IsSingle INTEGER DEFAULT 0,
    CFG_ServerPath TEXT
);

INSERT INTO TBL_Config (CFG_IsSingle, CFG_ServerPath) VALUES (0, '');
