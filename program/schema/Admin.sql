-- Business database of the management console (DB/Admin.zov).
-- Column order matters: several tables are read by field position.
-- Dates and date-times are kept as ISO text (YYYY-MM-DD, YYYY-MM-DD HH:MM:SS).

-- Console users: role, password hash and logon-list flags.
CREATE TABLE TBL_Admin_User (
    USR_Id INTEGER PRIMARY KEY AUTOINCREMENT,
    USR_Name TEXT COLLATE NOCASE,
    USR_Pwd TEXT,
    USR_Auth INTEGER,
    USR_Desc TEXT,
    -- a new user is not preselected at logon but is listed
    USR_Default INTEGER DEFAULT 0,
    USR_Display INTEGER DEFAULT 1
);

-- Company information of the agency itself, at most one row.
CREATE TABLE TBL_ProxyCompInfo (
    PROXY_CompName TEXT,
    PROXY_CompCorporation TEXT,
    PROXY_CompTel TEXT,
    PROXY_CompAddress TEXT,
    PROXY_CompFax TEXT,
    PROXY_CompPostcode TEXT,
    PROXY_CompEmail TEXT
);

-- Errand records of the field staff, one row per client company.
CREATE TABLE TBL_For_Com_Detail (
    -- header, interleaved from the two header grids of the editor
    FCD_ConsignerName TEXT,
    FCD_Tel TEXT,
    FCD_CompanyName TEXT,
    FCD_BargainDate TEXT,
    FCD_RegistedAddress TEXT,
    FCD_MainOperation TEXT,
    -- planned standard time per errand
    FCD_StdTimePreNaming TEXT,
    FCD_StdTimePreBusiness TEXT,
    FCD_StdTimePreBusinessAdd TEXT,
    FCD_StdTimePreBusinessPro TEXT,
    FCD_StdTimePreBusinessProHouseTax TEXT,
    FCD_StdTimePreBusinessStampTax TEXT,
    FCD_StdTimePreBusinessCap TEXT,
    FCD_StdTimePreBusinessCapStampTax TEXT,
    FCD_StdTimePreBusinessConst TEXT,
    FCD_StdTimePreReport TEXT,
    FCD_StdTimePreOrgCode TEXT,
    FCD_StdTimePreCounTaxReg TEXT,
    FCD_StdTimePreCounTaxReport TEXT,
    FCD_StdTimePreCounTaxDecTax TEXT,
    FCD_StdTimePreCounTaxEaa TEXT,
    FCD_StdTimePreLandTaxReg TEXT,
    FCD_StdTimePreLandTaxRep TEXT,
    FCD_StdTimePreLandTaxEaa TEXT,
    FCD_StdTimePreLandTaxTickMaker TEXT,
    FCD_StdTimePreBankOpAccount TEXT,
    -- government charge per errand, kept as the two-decimal cell text
    FCD_GovDeptChargeNaming TEXT,
    FCD_GovDeptChargeBusiness TEXT,
    FCD_GovDeptChargeBusinessAdd TEXT,
    FCD_GovDeptChargeBusinessPro TEXT,
    FCD_GovDeptChargeBusinessProHouseTax TEXT,
    FCD_GovDeptChargeBusinessStampTax TEXT,
    FCD_GovDeptChargeBusinessCap TEXT,
    FCD_GovDeptChargeBusinessCapStampTax TEXT,
    FCD_GovDeptChargeBusinessConst TEXT,
    FCD_GovDeptChargeReport TEXT,
    FCD_GovDeptChargeOrgCode TEXT,
    FCD_GovDeptChargeCounTaxReg TEXT,
    FCD_GovDeptChargeCounTaxReport TEXT,
    FCD_GovDeptChargeCounTaxDecTax TEXT,
    FCD_GovDeptChargeCounTaxEaa TEXT,
    FCD_GovDeptChargeLandTaxReg TEXT,
    FCD_GovDeptChargeLandTaxRep TEXT,
    FCD_GovDeptChargeLandTaxEaa TEXT,
    FCD_GovDeptChargeLandTaxTickMaker TEXT,
    FCD_GovDeptChargeBankOpAccount TEXT,
    -- handler per errand
    FCD_TransacterNaming TEXT,
    FCD_TransacterBusiness TEXT,
    FCD_TransacterBusinessAdd TEXT,
    FCD_TransacterBusinessPro TEXT,
    FCD_TransacterBusinessProHouseTax TEXT,
    FCD_TransacterBusinessStampTax TEXT,
    FCD_TransacterBusinessCap TEXT,
    FCD_TransacterBusinessCapStampTax TEXT,
    FCD_TransacterBusinessConst TEXT,
    FCD_TransacterReport TEXT,
    FCD_TransacterOrgCode TEXT,
    FCD_TransacterCounTaxReg TEXT,
    FCD_TransacterCounTaxReport TEXT,
    FCD_TransacterCounTaxDecTax TEXT,
    FCD_TransacterCounTaxEaa TEXT,
    FCD_TransacterLandTaxReg TEXT,
    FCD_TransacterLandTaxRep TEXT,
    FCD_TransacterLandTaxEaa TEXT,
    FCD_TransacterLandTaxTickMaker TEXT,
    FCD_TransacterBankOpAccount TEXT,
    -- actual completion date per errand (YYYY-MM-DD)
    FCD_CompDateNaming TEXT,
    FCD_CompDateBusiness TEXT,
    FCD_CompDateBusinessAdd TEXT,
    FCD_CompDateBusinessPro TEXT,
    FCD_CompDateBusinessProHouseTax TEXT,
    FCD_CompDateBusinessStampTax TEXT,
    FCD_CompDateBusinessCap TEXT,
    FCD_CompDateBusinessCapStampTax TEXT,
    FCD_CompDateBusinessConst TEXT,
    FCD_CompDateReport TEXT,
    FCD_CompDateOrgCode TEXT,
    FCD_CompDateCounTaxReg TEXT,
    FCD_CompDateCounTaxReport TEXT,
    FCD_CompDateCounTaxDecTax TEXT,
    FCD_CompDateCounTaxEaa TEXT,
    FCD_CompDateLandTaxReg TEXT,
    FCD_CompDateLandTaxRep TEXT,
    FCD_CompDateLandTaxEaa TEXT,
    FCD_CompDateLandTaxTickMaker TEXT,
    FCD_CompDateBankOpAccount TEXT,
    -- remark per errand
    FCD_RemarkNaming TEXT,
    FCD_RemarkBusiness TEXT,
    FCD_RemarkBusinessAdd TEXT,
    FCD_RemarkBusinessPro TEXT,
    FCD_RemarkBusinessProHouseTax TEXT,
    FCD_RemarkBusinessStampTax TEXT,
    FCD_RemarkBusinessCap TEXT,
    FCD_RemarkBusinessCapStampTax TEXT,
    FCD_RemarkBusinessConst TEXT,
    FCD_RemarkReport TEXT,
    FCD_RemarkOrgCode TEXT,
    FCD_RemarkCounTaxReg TEXT,
    FCD_RemarkCounTaxReport TEXT,
    FCD_RemarkCounTaxDecTax TEXT,
    FCD_RemarkCounTaxEaa TEXT,
    FCD_RemarkLandTaxReg TEXT,
    FCD_RemarkLandTaxRep TEXT,
    FCD_RemarkLandTaxEaa TEXT,
    FCD_RemarkLandTaxTickMaker TEXT,
    FCD_RemarkBankOpAccount TEXT,
    -- hand-over to the accounting department
    FCD_AccCounTaxDecDate TEXT,
    FCD_AccCounTaxDecWay TEXT,
    FCD_AccLandTaxDecDate TEXT,
    FCD_AccLandTaxDecWay TEXT,
    FCD_AccAssociate TEXT,
    -- hand-over to the field department
    FCD_ForTaxTicketGet TEXT,
    FCD_ForTaxTicketGive TEXT,
    FCD_ForSubmitTax TEXT,
    FCD_ForAssociate TEXT,
    -- the key comes last: rows are read by position
    FCD_AutoNumber INTEGER PRIMARY KEY AUTOINCREMENT
);
-- The query window lists by the start of the company name, sorted by it, without regard to case.
CREATE INDEX IX_For_Com_Detail_CompanyName ON TBL_For_Com_Detail (FCD_CompanyName COLLATE NOCASE);

-- Registration process records of the field staff, one row per client company.
CREATE TABLE TBL_For_Com_Flow (
    FCF_AutoNumber INTEGER PRIMARY KEY AUTOINCREMENT,
    -- header
    FCF_CompanyName TEXT,
    FCF_Tel TEXT,
    FCF_ContactMan TEXT,
    FCF_MainOperation TEXT,
    FCF_ChargeState TEXT,
    FCF_Date TEXT,
    -- state per step
    FCF_StateBusinessRegDrawLic TEXT,
    FCF_StateBusinessRegDrawOrgCode TEXT,
    FCF_StateBusinessRegCachet TEXT,
    FCF_StateBusinessRegDrawStat TEXT,
    FCF_StateBusinessRegBusReg TEXT,
    FCF_StateBusinessRegStat TEXT,
    FCF_StateBusinessRegOther TEXT,
    FCF_StateCounTaxRegDrawTaxOriginal TEXT,
    FCF_StateCounTaxRegDrawTaxCopy TEXT,
    FCF_StateCounTaxRegBuyCA TEXT,
    FCF_StateCounTaxRegCounTaxRep TEXT,
    FCF_StateCounTaxRegTaxDcl TEXT,
    FCF_StateCounTaxRegTradeProce TEXT,
    FCF_StateCounTaxRegAppNormalTaxpayer TEXT,
    FCF_StateCounTaxRegAppDecTax TEXT,
    FCF_StateCounTaxRegOther TEXT,
    FCF_StateLandTaxRegLandKind TEXT,
    FCF_StateLandTaxRegDrawTaxCopy TEXT,
    FCF_StateLandTaxRegBuyCA TEXT,
    FCF_StateLandTaxRegTenancyBargain TEXT,
    FCF_StateLandTaxRegTaxfreeProve TEXT,
    FCF_StateLandTaxRegCodeBadge TEXT,
    FCF_StateLandTaxRegSignNetPro TEXT,
    FCF_StateLandTaxRegDrawDecPass TEXT,
    FCF_StateLandTaxRegDrawLandTaxCon TEXT,
    FCF_StateLandTaxRegLandTaxRep TEXT,
    FCF_StateLandTaxRegStreetRep TEXT,
    FCF_StateLandTaxRegTaxDecMonth TEXT,
    FCF_StateLandTaxRegLandTaxProce TEXT,
    FCF_StateLandTaxRegOther TEXT,
    FCF_StateBankOpAccount TEXT,
    FCF_StateOther TEXT,
    -- date handling started per step
    FCF_TranDateBusinessRegDrawLic TEXT,
    FCF_TranDateBusinessRegDrawOrgCode TEXT,
    FCF_TranDateBusinessRegCachet TEXT,
    FCF_TranDateBusinessRegDrawStat TEXT,
    FCF_TranDateBusinessRegBusReg TEXT,
    FCF_TranDateBusinessRegStat TEXT,
    FCF_TranDateBusinessRegOther TEXT,
    FCF_TranDateCounTaxRegDrawTaxOriginal TEXT,
    FCF_TranDateCounTaxRegDrawTaxCopy TEXT,
    FCF_TranDateCounTaxRegBuyCA TEXT,
    FCF_TranDateCounTaxRegCounTaxRep TEXT,
    FCF_TranDateCounTaxRegTaxDcl TEXT,
    FCF_TranDateCounTaxRegTradeProce TEXT,
    FCF_TranDateCounTaxRegAppNormalTaxpayer TEXT,
    FCF_TranDateCounTaxRegAppDecTax TEXT,
    FCF_TranDateCounTaxRegOther TEXT,
    FCF_TranDateLandTaxRegLandKind TEXT,
    FCF_TranDateLandTaxRegDrawTaxCopy TEXT,
    FCF_TranDateLandTaxRegBuyCA TEXT,
    FCF_TranDateLandTaxRegTenancyBargain TEXT,
    FCF_TranDateLandTaxRegTaxfreeProve TEXT,
    FCF_TranDateLandTaxRegCodeBadge TEXT,
    FCF_TranDateLandTaxRegSignNetPro TEXT,
    FCF_TranDateLandTaxRegDrawDecPass TEXT,
    FCF_TranDateLandTaxRegDrawLandTaxCon TEXT,
    FCF_TranDateLandTaxRegLandTaxRep TEXT,
    FCF_TranDateLandTaxRegStreetRep TEXT,
    FCF_TranDateLandTaxRegTaxDecMonth TEXT,
    FCF_TranDateLandTaxRegLandTaxProce TEXT,
    FCF_TranDateLandTaxRegOther TEXT,
    FCF_TranDateBankOpAccount TEXT,
    FCF_TranDateOther TEXT,
    -- date the licence was issued or collected per step
    FCF_LicDateBusinessRegDrawLic TEXT,
    FCF_LicDateBusinessRegDrawOrgCode TEXT,
    FCF_LicDateBusinessRegCachet TEXT,
    FCF_LicDateBusinessRegDrawStat TEXT,
    FCF_LicDateBusinessRegBusReg TEXT,
    FCF_LicDateBusinessRegStat TEXT,
    FCF_LicDateBusinessRegOther TEXT,
    FCF_LicDateCounTaxRegDrawTaxOriginal TEXT,
    FCF_LicDateCounTaxRegDrawTaxCopy TEXT,
    FCF_LicDateCounTaxRegBuyCA TEXT,
    FCF_LicDateCounTaxRegCounTaxRep TEXT,
    FCF_LicDateCounTaxRegTaxDcl TEXT,
    FCF_LicDateCounTaxRegTradeProce TEXT,
    FCF_LicDateCounTaxRegAppNormalTaxpayer TEXT,
    FCF_LicDateCounTaxRegAppDecTax TEXT,
    FCF_LicDateCounTaxRegOther TEXT,
    FCF_LicDateLandTaxRegLandKind TEXT,
    FCF_LicDateLandTaxRegDrawTaxCopy TEXT,
    FCF_LicDateLandTaxRegBuyCA TEXT,
    FCF_LicDateLandTaxRegTenancyBargain TEXT,
    FCF_LicDateLandTaxRegTaxfreeProve TEXT,
    FCF_LicDateLandTaxRegCodeBadge TEXT,
    FCF_LicDateLandTaxRegSignNetPro TEXT,
    FCF_LicDateLandTaxRegDrawDecPass TEXT,
    FCF_LicDateLandTaxRegDrawLandTaxCon TEXT,
    FCF_LicDateLandTaxRegLandTaxRep TEXT,
    FCF_LicDateLandTaxRegStreetRep TEXT,
    FCF_LicDateLandTaxRegTaxDecMonth TEXT,
    FCF_LicDateLandTaxRegLandTaxProce TEXT,
    FCF_LicDateLandTaxRegOther TEXT,
    FCF_LicDateBankOpAccount TEXT,
    FCF_LicDateOther TEXT,
    -- fee per step, kept as the two-decimal cell text
    FCF_MoneyBusinessRegDrawLic TEXT,
    FCF_MoneyBusinessRegDrawOrgCode TEXT,
    FCF_MoneyBusinessRegCachet TEXT,
    FCF_MoneyBusinessRegDrawStat TEXT,
    FCF_MoneyBusinessRegBusReg TEXT,
    FCF_MoneyBusinessRegStat TEXT,
    FCF_MoneyBusinessRegOther TEXT,
    FCF_MoneyCounTaxRegDrawTaxOriginal TEXT,
    FCF_MoneyCounTaxRegDrawTaxCopy TEXT,
    FCF_MoneyCounTaxRegBuyCA TEXT,
    FCF_MoneyCounTaxRegCounTaxRep TEXT,
    FCF_MoneyCounTaxRegTaxDcl TEXT,
    FCF_MoneyCounTaxRegTradeProce TEXT,
    FCF_MoneyCounTaxRegAppNormalTaxpayer TEXT,
    FCF_MoneyCounTaxRegAppDecTax TEXT,
    FCF_MoneyCounTaxRegOther TEXT,
    FCF_MoneyLandTaxRegLandKind TEXT,
    FCF_MoneyLandTaxRegDrawTaxCopy TEXT,
    FCF_MoneyLandTaxRegBuyCA TEXT,
    FCF_MoneyLandTaxRegTenancyBargain TEXT,
    FCF_MoneyLandTaxRegTaxfreeProve TEXT,
    FCF_MoneyLandTaxRegCodeBadge TEXT,
    FCF_MoneyLandTaxRegSignNetPro TEXT,
    FCF_MoneyLandTaxRegDrawDecPass TEXT,
    FCF_MoneyLandTaxRegDrawLandTaxCon TEXT,
    FCF_MoneyLandTaxRegLandTaxRep TEXT,
    FCF_MoneyLandTaxRegStreetRep TEXT,
    FCF_MoneyLandTaxRegTaxDecMonth TEXT,
    FCF_MoneyLandTaxRegLandTaxProce TEXT,
    FCF_MoneyLandTaxRegOther TEXT,
    FCF_MoneyBankOpAccount TEXT,
    FCF_MoneyOther TEXT,
    -- who pays the fee per step
    FCF_PayManBusinessRegDrawLic TEXT,
    FCF_PayManBusinessRegDrawOrgCode TEXT,
    FCF_PayManBusinessRegCachet TEXT,
    FCF_PayManBusinessRegDrawStat TEXT,
    FCF_PayManBusinessRegBusReg TEXT,
    FCF_PayManBusinessRegStat TEXT,
    FCF_PayManBusinessRegOther TEXT,
    -- the old table spells this one without the C, and readers depend on it
    FCF_PayManounTaxRegDrawTaxOriginal TEXT,
    FCF_PayManCounTaxRegDrawTaxCopy TEXT,
    FCF_PayManCounTaxRegBuyCA TEXT,
    FCF_PayManCounTaxRegCounTaxRep TEXT,
    FCF_PayManCounTaxRegTaxDcl TEXT,
    FCF_PayManCounTaxRegTradeProce TEXT,
    FCF_PayManCounTaxRegAppNormalTaxpayer TEXT,
    FCF_PayManCounTaxRegAppDecTax TEXT,
    FCF_PayManCounTaxRegOther TEXT,
    FCF_PayManLandTaxRegLandKind TEXT,
    FCF_PayManLandTaxRegDrawTaxCopy TEXT,
    FCF_PayManLandTaxRegBuyCA TEXT,
    FCF_PayManLandTaxRegTenancyBargain TEXT,
    FCF_PayManLandTaxRegTaxfreeProve TEXT,
    FCF_PayManLandTaxRegCodeBadge TEXT,
    FCF_PayManLandTaxRegSignNetPro TEXT,
    FCF_PayManLandTaxRegDrawDecPass TEXT,
    FCF_PayManLandTaxRegDrawLandTaxCon TEXT,
    FCF_PayManLandTaxRegLandTaxRep TEXT,
    FCF_PayManLandTaxRegStreetRep TEXT,
    FCF_PayManLandTaxRegTaxDecMonth TEXT,
    FCF_PayManLandTaxRegLandTaxProce TEXT,
    FCF_PayManLandTaxRegOther TEXT,
    FCF_PayManBankOpAccount TEXT,
    FCF_PayManOther TEXT,
    -- who handled the step
    FCF_TransacterBusinessRegDrawLic TEXT,
    FCF_TransacterBusinessRegDrawOrgCode TEXT,
    FCF_TransacterBusinessRegCachet TEXT,
    FCF_TransacterBusinessRegDrawStat TEXT,
    FCF_TransacterBusinessRegBusReg TEXT,
    FCF_TransacterBusinessRegStat TEXT,
    FCF_TransacterBusinessRegOther TEXT,
    FCF_TransacterCounTaxRegDrawTaxOriginal TEXT,
    FCF_TransacterCounTaxRegDrawTaxCopy TEXT,
    FCF_TransacterCounTaxRegBuyCA TEXT,
    FCF_TransacterCounTaxRegCounTaxRep TEXT,
    FCF_TransacterCounTaxRegTaxDcl TEXT,
    FCF_TransacterCounTaxRegTradeProce TEXT,
    FCF_TransacterCounTaxRegAppNormalTaxpayer TEXT,
    FCF_TransacterCounTaxRegAppDecTax TEXT,
    FCF_TransacterCounTaxRegOther TEXT,
    FCF_TransacterLandTaxRegLandKind TEXT,
    FCF_TransacterLandTaxRegDrawTaxCopy TEXT,
    FCF_TransacterLandTaxRegBuyCA TEXT,
    FCF_TransacterLandTaxRegTenancyBargain TEXT,
    FCF_TransacterLandTaxRegTaxfreeProve TEXT,
    FCF_TransacterLandTaxRegCodeBadge TEXT,
    FCF_TransacterLandTaxRegSignNetPro TEXT,
    FCF_TransacterLandTaxRegDrawDecPass TEXT,
    FCF_TransacterLandTaxRegDrawLandTaxCon TEXT,
    FCF_TransacterLandTaxRegLandTaxRep TEXT,
    FCF_TransacterLandTaxRegStreetRep TEXT,
    FCF_TransacterLandTaxRegTaxDecMonth TEXT,
    FCF_TransacterLandTaxRegLandTaxProce TEXT,
    FCF_TransacterLandTaxRegOther TEXT,
    FCF_TransacterBankOpAccount TEXT,
    FCF_TransacterOther TEXT,
    -- footer
    FCF_Customer TEXT,
    FCF_CustomerManager TEXT,
    FCF_CounLandTaxTransacter TEXT,
    FCF_Time TEXT
);
CREATE INDEX IX_For_Com_Flow_CompanyName ON TBL_For_Com_Flow (FCF_CompanyName COLLATE NOCASE);

-- Billing customers and their fee terms. Rows are supplied from outside the console.
CREATE TABLE TBL_Income_Basic (
    CUS_Id INTEGER PRIMARY KEY,
    CUS_Name TEXT,
    -- 1 monthly, 2 quarterly, 3 half-yearly, 4 yearly
    CUS_PayMethod INTEGER,
    CUS_MonthlyPay REAL,
    CUS_ContractValidBegin TEXT,
    CUS_ContractValidEnd TEXT
);

-- Amounts received, one row per customer, year and month.
CREATE TABLE TBL_Income_Detail (
    DET_CusId INTEGER,
    DET_Year INTEGER,
    DET_Month INTEGER,
    DET_Fare REAL
);
-- A customer's receipts are summed for the fee list and read by year and month for the ledger;
-- not unique, as nothing stops a month from being stored twice.
CREATE INDEX IX_Income_Detail_Customer ON TBL_Income_Detail (DET_CusId, DET_Year, DET_Month, DET_Fare);

-- Filed contracts and the path of each stored copy.
CREATE TABLE TBL_Contract_Mag (
    CON_NO TEXT COLLATE NOCASE,
    CON_CustomerName TEXT,
    CON_Path TEXT,
    CON_ContractDate TEXT
);
-- A number is filed once, whatever its letter case; the index also serves the search by number.
CREATE UNIQUE INDEX IX_Contract_Mag_NO ON TBL_Contract_Mag (CON_NO);

-- Operation log imported from the upload files of the accounting clients.
CREATE TABLE TBL_Log (
    log_logid INTEGER PRIMARY KEY AUTOINCREMENT,
    LOG_GuestName TEXT,
    LOG_LogDate TEXT,
    LOG_LogUserName TEXT,
    LOG_LogOp TEXT,
    LOG_LogState TEXT
);
-- The window lists by date and the filter narrows by date; each import replaces one client's rows.
CREATE INDEX IX_Log_LogDate ON TBL_Log (LOG_LogDate);
CREATE INDEX IX_Log_GuestName ON TBL_Log (LOG_GuestName);

-- Monthly workload per accountant and account set, filled from outside the console.
CREATE TABLE TBL_Accountant_Stat (
    ACC_Name TEXT,
    ACC_AccountWrapName TEXT,
    ACC_Year INTEGER,
    ACC_Month INTEGER,
    ACC_BillCount INTEGER,
    ACC_ReceiptCount INTEGER,
    -- refers to TBL_Kind.KND_ID
    ACC_Industry INTEGER,
    ACC_Location TEXT,
    ACC_ReceiptFlag INTEGER DEFAULT 0
);
-- The handover sheet looks account sets up by name, letter case aside.
CREATE INDEX IX_Accountant_Stat_WrapName ON TBL_Accountant_Stat (ACC_AccountWrapName COLLATE NOCASE);
-- The workload statistics read one year by accountant and by account set, in that order.
CREATE INDEX IX_Accountant_Stat_YearName ON TBL_Accountant_Stat (ACC_Year, ACC_Name, ACC_AccountWrapName, ACC_Month);
CREATE INDEX IX_Accountant_Stat_YearWrap ON TBL_Accountant_Stat (ACC_Year, ACC_AccountWrapName, ACC_Name, ACC_Month);

-- Industry names for the workload statistics.
CREATE TABLE TBL_Kind (
    KND_ID INTEGER PRIMARY KEY,
    KND_Name TEXT
);
