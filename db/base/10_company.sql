/*
 * Company record, user accounts, rights, command list, tax classes and
 * cost accounts.
 *
 * Conventions of every base table: the database character set is SJIS_0208,
 * so VARCHAR(n) holds n characters (2n bytes as the program reads it).
 * Record ids are ten single-byte digits in a VARCHAR(5) column.
 */

/* The one company record. No key: the table always holds exactly one row. */
CREATE TABLE T_KAISYA (
    KAISYA_NAME        VARCHAR(50),
    HOJIN_KUBUN        VARCHAR(4),
    DAIHYOSYA          VARCHAR(60),
    TEL                VARCHAR(12),
    FAX                VARCHAR(12),
    EIGYO_NENDO        SMALLINT,
    KISYU              TIMESTAMP,
    KISYU_YEAR         SMALLINT,
    KISYU_MONTH        SMALLINT,
    KISYU_DAY          SMALLINT,
    KIMATSU            TIMESTAMP,
    KYOKA_CHIJI        VARCHAR(20),
    KYOKA_KEN          VARCHAR(10),
    KYOKA_KUBUN        VARCHAR(6),
    KYOKA_NEN          SMALLINT,
    KYOKA_NO           VARCHAR(10),
    YUBIN              VARCHAR(8),
    ADDRESS            VARCHAR(100),
    TAX_KUBUN          VARCHAR(4),
    BIKOU              VARCHAR(200),
    L_PASSWORD         VARCHAR(10),
    TAX_RITSU          DOUBLE PRECISION,
    SHIMEBI            VARCHAR(4),
    KESSAI_TSUKI       VARCHAR(10),
    KESSAIBI           VARCHAR(4),
    K_SHIMEBI          VARCHAR(4),
    K_KESSAI_TSUKI     VARCHAR(10),
    K_KESSAIBI         VARCHAR(4),
    SEIKYU_BIKOU       VARCHAR(400),
    SEIKYU_SYOKEI      VARCHAR(10),
    SEIKYU_SYUTYU      VARCHAR(20),
    SEIKYU_JISYA_DATA  VARCHAR(400),
    NINKU_JIKAN        DOUBLE PRECISION,
    NIPPO_KIN_FLG      VARCHAR(1),
    MEMBER_ID          SMALLINT
);

/* User accounts; "0000000000" is the hidden built-in account. */
CREATE TABLE T_ACCOUNT (
    ACCOUNT_ID    VARCHAR(5) NOT NULL,
    ACCOUNT_CD    VARCHAR(5) NOT NULL,
    ACCOUNT_NAME  VARCHAR(100),
    PASS_WORD     VARCHAR(10),
    BIKOU         VARCHAR(100),
    CONSTRAINT PK_T_ACCOUNT PRIMARY KEY (ACCOUNT_ID)
);

/* Rights: one row per account and command, "許可" or "不許可". */
CREATE TABLE T_ACC_ACTION (
    ACCOUNT_ID  VARCHAR(5) NOT NULL,
    ACTION_ID   VARCHAR(5) NOT NULL,
    KYOKA       VARCHAR(10),
    CONSTRAINT PK_T_ACC_ACTION PRIMARY KEY (ACCOUNT_ID, ACTION_ID)
);

/* Commands that rights switch; ACTION_NAME is the main window's action. */
CREATE TABLE T_ACTION (
    ACTION_ID    VARCHAR(5) NOT NULL,
    ACTION_NAME  VARCHAR(50),
    SORT_ID      SMALLINT,
    KUBUN        VARCHAR(50),
    KINOU        VARCHAR(50),
    BIKOU        VARCHAR(100),
    CONSTRAINT PK_T_ACTION PRIMARY KEY (ACTION_ID)
);

/* Tax classes (read only). TAX_RITSU is the old per-class rate; the rate now
   lives on each line and the upgrade drops this column. */
CREATE TABLE T_TAX (
    TAX_ID     VARCHAR(5) NOT NULL,
    TAX_NAME   VARCHAR(20),
    TAX_RITSU  DOUBLE PRECISION,
    TAX_BIKOU  VARCHAR(200),
    CONSTRAINT PK_T_TAX PRIMARY KEY (TAX_ID)
);

/* Cost accounts (read only): 410, 420, 430, 450. */
CREATE TABLE T_KAMOKU (
    KAMOKU_ID     VARCHAR(5) NOT NULL,
    KAMOKU_NAME   VARCHAR(20),
    KAMOKU_BIKOU  VARCHAR(200),
    CONSTRAINT PK_T_KAMOKU PRIMARY KEY (KAMOKU_ID)
);

COMMIT;
